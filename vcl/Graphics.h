#pragma once
// Colours, fonts, pens and brushes: plain values, mapped to Qt where drawing happens.

#include "vcl/Types.h"
#include <QColor>
#include <QFont>

// A system colour (high bit set) resolves to the application palette's colour at the
// moment it is used, so the program follows the desktop's scheme; other values are
// 0x00BBGGRR and stay as given.
TColor ColorToRGB(TColor color);
QColor ToQColor(TColor color);
TColor FromQRgb(unsigned rgb);

enum TFontStyle : uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = uint8_t;

// Maps to QFont. Height is in pixels the way the component library stores it: a negative
// height is the character height (the point size at 96 dpi), a positive one the cell height.
class TFont {
public:
    String Name = QStringLiteral("MS Sans Serif");
    int Height = -11;
    TFontStyles Style = 0;
    TColor Color = clWindowText;

    int Size() const;
    void SetSize(int points);
    QFont ToQFont() const;
    bool operator==(const TFont &) const = default;
};

enum TPenStyle : uint8_t { psSolid, psDash, psDot, psClear };
class TPen {
public:
    TColor Color = clBlack;
    TPenStyle Style = psSolid;
    int Width = 1;
    bool operator==(const TPen &) const = default;
};

enum TBrushStyle : uint8_t { bsSolid, bsClear };
class TBrush {
public:
    TColor Color = clWhite;
    TBrushStyle Style = bsSolid;
    bool operator==(const TBrush &) const = default;
};
