#include "Graphics.h"

#include <QFontDatabase>
#include <cmath>

TColor ColorToRGB(TColor color) {
    if (!(color & clSystemColor)) return color & 0xFFFFFF;
    switch (color & 0xFF) {
    case 0x05: // window
    case 0x0E: // highlight text
        return 0xFFFFFF;
    case 0x08: // window text
    case 0x07: // menu text
    case 0x12: // button text
        return 0x000000;
    case 0x0D: // highlight
        return 0x6A240A;
    case 0x10: // button shadow
        return 0x808080;
    case 0x14: // button highlight
        return 0xFFFFFF;
    case 0x11: // grey text
        return 0x808080;
    default: // button face and the rest of the 3-D family
        return 0xF0F0F0;
    }
}

QColor ToQColor(TColor color) {
    const TColor rgb = ColorToRGB(color);
    return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

TColor FromQRgb(unsigned rgb) {
    return ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
}

int TFont::Size() const {
    // Height in pixels at 96 dpi to points, as the component library converts it.
    return static_cast<int>(std::lround(-Height * 72.0 / 96.0));
}

void TFont::SetSize(int points) {
    Height = -static_cast<int>(std::lround(points * 96.0 / 72.0));
}

QFont TFont::ToQFont() const {
    QFont font;
    // The layout names Windows families; fontconfig picks the nearest one installed.
    font.setFamilies({Name, QStringLiteral("DejaVu Sans")});
    if (Height < 0)
        font.setPixelSize(-Height);
    else if (Height > 0)
        font.setPixelSize(Height * 8 / 10);
    font.setBold(Style & fsBold);
    font.setItalic(Style & fsItalic);
    font.setUnderline(Style & fsUnderline);
    font.setStrikeOut(Style & fsStrikeOut);
    return font;
}
