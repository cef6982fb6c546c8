#pragma once
// Board lettering: single-stroke glyphs on a 4 x 6 grid, the way silkscreen and laser
// marking are plotted, so the artwork needs no installed font and comes out the same
// everywhere.

#include <QPointF>
#include <string_view>

class QPainter;

namespace StrokeFont {

// Width in pixels of text drawn with glyphs height pixels tall.
double Width(double height, std::string_view text);

// Draws text with the top-left of its first glyph at origin, using the painter's pen.
// Lower-case letters are drawn as capitals; characters without a glyph leave a gap.
void Draw(QPainter &painter, QPointF origin, double height, std::string_view text);

// Draws text centred on centre, turned by angle degrees (clockwise, as QPainter turns).
void DrawCentred(QPainter &painter, QPointF centre, double height, std::string_view text,
                 double angle = 0);

} // namespace StrokeFont
