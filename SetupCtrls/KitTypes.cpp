/*
 * Holds the style of each highlight kind and the pixel work behind a highlight's look.
 * ShadeEllipse finds a weight for each pixel inside the ellipse and passes each colour byte to
 * Blend, which mixes and rounds in single precision. The text helpers test only ASCII letters,
 * digits and '_'.
 */
#include "SetupCtrls/KitTypes.h"

#include <QCoreApplication>
#include <cmath>

namespace {
// Indexed by THighlightType. Each colour keeps red in its low byte, as ShadeEllipse reads it, so
// 0xFF0000 is blue.
const HighlightStyle kStyles[] = {
    // Menu captions are translated in one context, "Menu", wherever they are made or looked
    // for, so that the kit finds the main window's menus in any language.
    {0xFF0000, 0.25f, 0.5f, 1.0f, QT_TRANSLATE_NOOP("Menu", "&Options")},
    {0x00FFFF, 0.5f, 0.75f, 1.0f, QT_TRANSLATE_NOOP("Menu", "&Settings")},
    {0x0000FF, 0.5f, 0.75f, 1.0f, QT_TRANSLATE_NOOP("Menu", "&Calibration")},
};

bool IsAsciiLetter(QChar c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}
bool IsAsciiDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}
bool CanStartIdentifier(QChar c) {
    return IsAsciiLetter(c) || c == u'_';
}
bool CanContinueIdentifier(QChar c) {
    return CanStartIdentifier(c) || IsAsciiDigit(c);
}

uint8_t Blend(uint8_t old, uint8_t target, float weight) {
    // Single precision throughout; halves round to even. Adding and taking away 1.5 * 2^23
    // leaves no fraction bits, so the float addition itself rounds to the nearest even
    // integer, without a call into the maths library for every pixel.
    constexpr float kRoundingShift = 12582912.0f;
    const float mixed = float(old) * (1.0f - weight) + float(target) * weight;
    return static_cast<uint8_t>((mixed + kRoundingShift) - kRoundingShift);
}
} // namespace

const HighlightStyle &StyleOf(THighlightType kind) {
    // Values past htCalibration fall back to the settings style instead of reading past the table.
    return kStyles[kind <= htCalibration ? kind : htSettings];
}

void ShadeEllipse(uint8_t *bits, int width, int height, std::ptrdiff_t bytesPerLine, TColor color,
                  float strength, bool glow) {
    // At a side of 1, width - 1 would be zero in the scale factors below.
    if (width < 2 || height < 2) return;
    const uint8_t red = color & 0xFF, green = (color >> 8) & 0xFF, blue = (color >> 16) & 0xFF;
    // Maps column 0 to -1 and column width - 1 to +1, so u and v give the pixel's place in the
    // unit circle.
    const float sx = 2.0f / float(width - 1);
    const float sy = 2.0f / float(height - 1);
    for (int y = 0; y < height; ++y) {
        uint8_t *pixel = bits + y * bytesPerLine;
        const float v = float(y) * sy - 1.0f;
        for (int x = 0; x < width; ++x, pixel += 4) {
            const float u = float(x) * sx - 1.0f;
            const float d = u * u + v * v;
            if (d >= 1.0f) continue;
            float w;
            // 0.5929 is 0.77 squared. At radius 0.77 the ring formula gives 1 - 8 * 0.105 = 0.16,
            // so the inner disc's weight meets the ring without a step.
            if (d < 0.5929f) {
                w = 0.16f;
            } else {
                w = 1.0f - 8.0f * std::fabs(std::sqrt(d) - 0.875f);
                // Doubling makes w exceed 1 within 0.0625 of radius 0.875. Those pixels are first
                // set to white, and 2 - w then fades the tint to nothing at the peak, where w = 2
                // leaves pure white.
                if (glow) {
                    w *= 2.0f;
                    if (w > 1.0f) {
                        pixel[0] = pixel[1] = pixel[2] = 0xFF;
                        pixel[3] = 0;
                        w = 2.0f - w;
                    }
                }
            }
            w *= strength;
            pixel[0] = Blend(pixel[0], blue, w);
            pixel[1] = Blend(pixel[1], green, w);
            pixel[2] = Blend(pixel[2], red, w);
        }
    }
}

String MenuText(const char *caption) {
    return QCoreApplication::translate("Menu", caption);
}

String StripAmpersands(const String &text) {
    String stripped = text;
    stripped.remove(u'&');
    return stripped;
}

String MakeIdentifier(const String &text) {
    bool isIdentifier = !text.isEmpty() && CanStartIdentifier(text[0]);
    for (qsizetype i = 1; isIdentifier && i < text.size(); ++i)
        isIdentifier = CanContinueIdentifier(text[i]);
    if (text.isEmpty() || isIdentifier) return text;

    // When no character can start an identifier, first reaches the end and the result is empty.
    // "3D scan" gives "Dscan".
    qsizetype first = 0;
    while (first < text.size() && !CanStartIdentifier(text[first]))
        ++first;
    String identifier = text.mid(first, 1);
    for (qsizetype i = first + 1; i < text.size(); ++i)
        if (CanContinueIdentifier(text[i])) identifier += text[i];
    return identifier;
}
