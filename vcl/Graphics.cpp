#include "vcl/Graphics.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>
#include <QPalette>
#include <cmath>

namespace {
// The palette colour that stands for a system colour: the inverse of how Qt fills its
// palette from a desktop's system colours. Forms and panels wear Qt's window face, so the
// window text drawn on them stays readable under any scheme.
QColor PaletteColor(TColor color) {
    const QPalette palette = QGuiApplication::palette();
    switch (color) {
    case clWindow:
        return palette.color(QPalette::Base);
    case clWindowText:
    case clMenuText:
        return palette.color(QPalette::WindowText);
    case clBtnText:
        return palette.color(QPalette::ButtonText);
    case clHighlight:
        return palette.color(QPalette::Highlight);
    case clHighlightText:
        return palette.color(QPalette::HighlightedText);
    case clBtnShadow:
        return palette.color(QPalette::Dark);
    case clBtnHighlight:
        return palette.color(QPalette::Light);
    case clGrayText:
        return palette.color(QPalette::Disabled, QPalette::WindowText);
    default: // button face, menu and the rest of the 3-D family
        return palette.color(QPalette::Window);
    }
}
} // namespace

TColor ColorToRGB(TColor color) {
    if (!(color & clSystemColor)) return color & 0xFFFFFF;
    return FromQRgb(PaletteColor(color).rgb());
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

namespace {
// The installed family that draws a family name of the layout: the name itself when it is
// installed, else DejaVu Sans (a package dependency), else the desktop's font. Resolved
// once per name: a font naming a family that is not installed would otherwise send Qt
// through fontconfig's fall-back search for every size and style. The list of installed
// families is read once; Qt has it at hand as soon as its font database is loaded, whereas
// asking for one family at a time runs fontconfig's substitution rules for each name.
const String &InstalledFamily(const String &name) {
    static QHash<String, String> resolved;
    auto found = resolved.constFind(name);
    if (found != resolved.constEnd()) return *found;
    static const QStringList installed = QFontDatabase::families();
    const String fallback = QStringLiteral("DejaVu Sans");
    auto isInstalled = [](const String &family) {
        return installed.contains(family, Qt::CaseInsensitive);
    };
    String family = isInstalled(name) ? name
                    : isInstalled(fallback)
                        ? fallback
                        : QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    return *resolved.insert(name, family);
}
} // namespace

QFont TFont::ToQFont() const {
    QFont font;
    font.setFamily(InstalledFamily(Name));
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
