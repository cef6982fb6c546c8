#include "AppIcon.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace AppIcon {
namespace {

// The standard 16-colour palette, in palette order.
constexpr std::array<QRgb, 16> Palette{
    0xFF000000, 0xFF800000, 0xFF008000, 0xFF808000, 0xFF000080, 0xFF800080, 0xFF008080, 0xFFC0C0C0,
    0xFF808080, 0xFFFF0000, 0xFF00FF00, 0xFFFFFF00, 0xFF0000FF, 0xFFFF00FF, 0xFF00FFFF, 0xFFFFFFFF,
};

// One letter per palette entry; '.' is transparent.
constexpr std::string_view Letters = "KrgypbtwdRGYBMCW";

// A card seen from above: serial connectors at the sides, the controller in the middle,
// jumpers with blue shunts, and the two rows of bus pins along the bottom.
constexpr std::array<std::string_view, Size> Picture{
    "................................", //
    "................................", //
    "................................", //
    "................................", //
    ".KKKKKKKKKKKKKKKKKKKKKKKKKKKKKK.", //
    ".KggggggggggggggggggggggggggggK.", //
    ".KgwggggggggggggggggggggggggwgK.", //
    ".KgggggggggggwgwgwggggggggggggK.", //
    ".KgKKKKgggggKKKKKKKggggggKKKKgK.", //
    ".KgKYYKggggwKdKKKKKwgggggKYYKgK.", //
    ".KgKKKKgggggKKKKKKKggggggKKKKgK.", //
    ".KgKYYKGGGGwKKKKKKKwGGGGGKYYKgK.", //
    ".KgKKKKgggggKKKKKKKggggggKKKKgK.", //
    ".KgKYYKGGGGwKKKKKKKwGGGGGKYYKgK.", //
    ".KgKKKKgggggKKKKKKKggggggKKKKgK.", //
    ".KgKYYKggggggwgwgwgggggggKYYKgK.", //
    ".KgKKKKggggggggggggggggggKKKKgK.", //
    ".KgKYYKgKBKBKBKYKYKggggggKYYKgK.", //
    ".KgKKKKgKBKBKBKKKKKggggggKKKKgK.", //
    ".KggggggKBKBKBKYKYKgggggggggggK.", //
    ".KggggggggggggggggggggggggggggK.", //
    ".KggKKKKKKKKKKKKKKKKKKKKKKKKggK.", //
    ".KggKYKYKYKYKYKYKYKYKYKYKYKKggK.", //
    ".KggKKKKKKKKKKKKKKKKKKKKKKKKggK.", //
    ".KggKYKYKYKYKYKYKYKYKYKYKYKKggK.", //
    ".KggKKKKKKKKKKKKKKKKKKKKKKKKggK.", //
    ".KgwggggggggggggggggggggggggwgK.", //
    ".KKKKKKKKKKKKKKKKKKKKKKKKKKKKKK.", //
    "................................", //
    "................................", //
    "................................", //
    "................................", //
};

// Palette index of a pixel, or -1 where the icon is transparent.
int IndexAt(int x, int y) {
    const char c = Picture[static_cast<size_t>(y)][static_cast<size_t>(x)];
    const size_t i = Letters.find(c);
    return i == std::string_view::npos ? -1 : static_cast<int>(i);
}

void Put16(std::vector<uint8_t> &out, unsigned v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(std::vector<uint8_t> &out, unsigned v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

} // namespace

QImage Image() {
    QImage image(Size, Size, QImage::Format_ARGB32);
    for (int y = 0; y < Size; ++y)
        for (int x = 0; x < Size; ++x) {
            const int i = IndexAt(x, y);
            image.setPixel(x, y, i < 0 ? 0u : Palette[static_cast<size_t>(i)]);
        }
    return image;
}

std::vector<uint8_t> IcoFile() {
    constexpr unsigned HeaderBytes = 6 + 16, InfoBytes = 40, PaletteBytes = 16 * 4;
    constexpr unsigned ColourRow = Size / 2, MaskRow = 4; // both already multiples of 4
    constexpr unsigned ImageBytes = InfoBytes + PaletteBytes + (ColourRow + MaskRow) * Size;

    std::vector<uint8_t> out;
    // Directory with one entry.
    Put16(out, 0);
    Put16(out, 1);
    Put16(out, 1);
    out.push_back(Size);
    out.push_back(Size);
    out.push_back(16); // colours
    out.push_back(0);
    Put16(out, 1); // planes
    Put16(out, 4); // bits per pixel
    Put32(out, ImageBytes);
    Put32(out, HeaderBytes);

    // The bitmap header counts the colour and mask images together: twice the height.
    Put32(out, InfoBytes);
    Put32(out, Size);
    Put32(out, 2 * Size);
    Put16(out, 1);
    Put16(out, 4);
    Put32(out, 0); // uncompressed
    Put32(out, (ColourRow + MaskRow) * Size);
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 16);
    Put32(out, 0);
    for (QRgb c : Palette) {
        out.push_back(static_cast<uint8_t>(qBlue(c)));
        out.push_back(static_cast<uint8_t>(qGreen(c)));
        out.push_back(static_cast<uint8_t>(qRed(c)));
        out.push_back(0);
    }
    // Rows bottom-up; a transparent pixel is black in the colour image and set in the mask.
    for (int y = Size - 1; y >= 0; --y)
        for (int x = 0; x < Size; x += 2) {
            const int hi = std::max(IndexAt(x, y), 0), lo = std::max(IndexAt(x + 1, y), 0);
            out.push_back(static_cast<uint8_t>(hi << 4 | lo));
        }
    for (int y = Size - 1; y >= 0; --y)
        for (int x = 0; x < Size; x += 8) {
            uint8_t bits = 0;
            for (int b = 0; b < 8; ++b)
                if (IndexAt(x + b, y) < 0) bits |= static_cast<uint8_t>(0x80 >> b);
            out.push_back(bits);
        }
    return out;
}

} // namespace AppIcon
