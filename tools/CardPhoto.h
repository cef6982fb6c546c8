#pragma once
// The photograph of the card's component side, drawn: 600 x 555 pixels, with every feature
// the main window's highlight circles point at lying under its circle.

#include <QImage>
#include <QRectF>
#include <vector>

namespace CardPhoto {

constexpr int Width = 600;
constexpr int Height = 555;

// Where the highlight circles of the main window lie, in photograph pixels.
struct Spot {
    const char *Name;
    QRectF Rect;
};
std::vector<Spot> HighlightSpots();

QImage Draw();

// The photograph with the highlight rectangles outlined, to check the placement by eye.
QImage CheckImage(const QImage &photo);

} // namespace CardPhoto
