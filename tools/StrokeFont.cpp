/*
 * Draws capital letters, digits and a few signs as pen strokes on a 4 x 6 grid scaled to the
 * requested height. Glyph turns a character into a string of grid points. DrawGlyph parses that
 * string into polylines and dots, drawn with the painter's current pen. Draw moves the origin a
 * fixed six grid units per character. Width gives the span Draw covers, and DrawCentred uses it to
 * put the middle of the text on the rotated centre.
 */
#include "StrokeFont.h"

#include <QPainter>
#include <QPolygonF>
#include <cctype>

namespace StrokeFont {
namespace {

// Each glyph is a list of strokes separated by '|'; a stroke is a list of grid points
// "xy" (x 0..4 to the right, y 0..6 downwards). A one-point stroke is a dot.
const char *Glyph(char c) {
    // Upper-casing before the switch lets lower-case letters use the capital glyphs; the cast to
    // unsigned char keeps toupper defined for negative char values.
    switch (std::toupper(static_cast<unsigned char>(c))) {
    case '0':
        // The extra stroke from 14 to 32 is the slash through the zero, the only difference from
        // the letter O.
        return "10 30 41 45 36 16 05 01 10|14 32";
    case '1':
        return "11 20 26|16 36";
    case '2':
        return "01 10 30 41 42 06 46";
    case '3':
        return "01 10 30 41 42 33 13|33 44 45 36 16 05";
    case '4':
        return "36 30 03 43";
    case '5':
        return "40 00 02 32 43 45 36 16 05";
    case '6':
        return "41 30 10 01 05 16 36 45 44 33 13 04";
    case '7':
        return "00 40 41 16";
    case '8':
        return "13 02 01 10 30 41 42 33 13 04 05 16 36 45 44 33";
    case '9':
        return "05 16 36 45 41 30 10 01 02 13 33 42";
    case 'A':
        return "06 02 20 42 46|04 44";
    case 'B':
        return "06 00 30 41 42 33 03|33 44 45 36 06";
    case 'C':
        return "41 30 10 01 05 16 36 45";
    case 'D':
        return "00 30 41 45 36 06 00";
    case 'E':
        return "40 00 06 46|03 33";
    case 'F':
        return "40 00 06|03 33";
    case 'G':
        return "41 30 10 01 05 16 36 45 43 23";
    case 'H':
        return "00 06|40 46|03 43";
    case 'I':
        return "10 30|20 26|16 36";
    case 'J':
        return "40 45 36 16 05";
    case 'K':
        return "00 06|40 04|22 46";
    case 'L':
        return "00 06 46";
    case 'M':
        return "06 00 23 40 46";
    case 'N':
        return "06 00 46 40";
    case 'O':
        return "10 30 41 45 36 16 05 01 10";
    case 'P':
        return "06 00 30 41 42 33 03";
    case 'Q':
        return "10 30 41 45 36 16 05 01 10|24 46";
    case 'R':
        return "06 00 30 41 42 33 03|23 46";
    case 'S':
        return "41 30 10 01 02 13 33 44 45 36 16 05";
    case 'T':
        return "00 40|20 26";
    case 'U':
        return "00 05 16 36 45 40";
    case 'V':
        return "00 26 40";
    case 'W':
        return "00 16 23 36 40";
    case 'X':
        return "00 46|40 06";
    case 'Y':
        return "00 23 40|23 26";
    case 'Z':
        return "00 40 06 46";
    case '-':
        return "13 33";
    case '+':
        return "03 43|21 25";
    case '.':
        return "26";
    case ':':
        return "22|25";
    case '/':
        return "06 40";
    case '(':
        return "30 12 14 36";
    case ')':
        return "10 32 34 16";
    case '=':
        return "02 42|04 44";
    case '#':
        return "10 16|30 36|02 42|04 44";
    // Characters with no case here, the space included, return null: Draw draws nothing for them
    // but still advances, leaving a gap.
    default:
        return nullptr;
    }
}

// Grid rows run from y 0 to 6, so one unit is height / 6 pixels; e.g. height 12 gives a unit of 2
// pixels.
constexpr double GridHeight = 6.0;
constexpr double Advance = 6.0; // four units of glyph and two of spacing

void DrawGlyph(QPainter &painter, QPointF origin, double unit, const char *glyph) {
    QPolygonF stroke;
    // flush draws the points gathered since the last '|' and empties the list: one point becomes a
    // dot, two or more a polyline, and none draws nothing.
    auto flush = [&] {
        if (stroke.size() == 1)
            painter.drawPoint(stroke.front());
        else if (stroke.size() > 1)
            painter.drawPolyline(stroke);
        stroke.clear();
    };
    for (const char *p = glyph; *p; ++p) {
        if (*p == '|') {
            flush();
        } else if (std::isdigit(static_cast<unsigned char>(p[0])) &&
                   std::isdigit(static_cast<unsigned char>(p[1]))) {
            // Each point is two adjacent digits, x then y, scaled by unit from origin; e.g. "14"
            // at unit 2 and origin (10,0) lands at (12,8). Spaces and other characters between
            // points are skipped.
            stroke << origin + QPointF(p[0] - '0', p[1] - '0') * unit;
            // Steps over the y digit, so the loop's own increment moves past the pair.
            ++p;
        }
    }
    // The last stroke has no '|' after it, so it is drawn here.
    flush();
}

} // namespace

double Width(double height, std::string_view text) {
    // Empty text is zero wide, not the -2 units the formula would give.
    if (text.empty()) return 0;
    const double unit = height / GridHeight;
    // Each character takes six units, but the trailing two units of spacing after the last one are
    // not counted; e.g. "AB" at height 12 (unit 2) is (12 - 2) * 2 = 20 pixels.
    return (Advance * static_cast<double>(text.size()) - 2.0) * unit;
}

void Draw(QPainter &painter, QPointF origin, double height, std::string_view text) {
    const double unit = height / GridHeight;
    for (char c : text) {
        if (const char *glyph = Glyph(c)) DrawGlyph(painter, origin, unit, glyph);
        // The origin moves on even for characters without a glyph.
        origin.rx() += Advance * unit;
    }
}

void DrawCentred(QPainter &painter, QPointF centre, double height, std::string_view text,
                 double angle) {
    painter.save();
    painter.translate(centre);
    painter.rotate(angle);
    // After the translate and rotate, the text box spans -Width/2..Width/2 and
    // -height/2..height/2, so its middle lands on centre at any angle; save and restore keep the
    // transform out of the caller's painter.
    Draw(painter, QPointF(-Width(height, text) / 2, -height / 2), height, text);
    painter.restore();
}

} // namespace StrokeFont
