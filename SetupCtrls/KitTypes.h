#pragma once
// What the kit's controls share: the highlight kinds with their colours and strengths,
// the shading of a highlight's look, and the text forms of a highlight's title.

#include "vcl/Types.h"
#include <cstddef>
#include <cstdint>

enum THighlightType : uint8_t { htOptions = 0, htSettings = 1, htCalibration = 2 };

struct HighlightStyle {
    TColor Color;
    float RestStrength;
    float LitStrength;
    float GlowStrength;
    const char *MenuCaption;
};

// Blue for information, yellow for jumper and switch setup, red for calibration.
const HighlightStyle &StyleOf(THighlightType kind);

// Tints the ellipse inscribed in a 32-bit blue-green-red-x image with color: a faint
// inner disc and a ring peaking at radius 0.875. The glow variant doubles the ring and
// gives it a white core. Pixels outside the ellipse stay as they are. The image must be
// at least 2 x 2.
void ShadeEllipse(uint8_t *bits, int width, int height, std::ptrdiff_t bytesPerLine, TColor color,
                  float strength, bool glow);

// The text with every '&' removed.
String StripAmpersands(const String &text);
// A menu's caption in the user's language: every menu caption is translated in the context
// "Menu" (QT_TRANSLATE_NOOP("Menu", ...)), so the kit finds the main window's menus by it.
String MenuText(const char *caption);
// The text as an identifier: unchanged when it is one already, otherwise without leading
// characters that cannot start one and without any later character that is not an ASCII
// letter, digit or '_'. "Control Base Address" gives "ControlBaseAddress".
String MakeIdentifier(const String &text);
