#pragma once
// The application icon: a 32 x 32, 16-colour picture of the card, and its .ico encoding
// (one BMP image, 4 bits per pixel, with its AND mask).

#include <QImage>
#include <cstdint>
#include <string>
#include <vector>

namespace AppIcon {

constexpr int Size = 32;

// The icon as an ARGB picture, transparent where the mask is set.
QImage Image();

// The same picture at size x size pixels, for the desktop's icon theme. Multiples of 32
// keep every pixel square and sharp; other sizes are drawn at a common multiple and
// averaged down, so edges that fall between pixels blend instead of doubling.
QImage Image(int size);

// The same picture as SVG on its 32 x 32 grid: one rectangle per run of a colour in a row.
std::string Svg();

// The complete .ico file.
std::vector<uint8_t> IcoFile();

} // namespace AppIcon
