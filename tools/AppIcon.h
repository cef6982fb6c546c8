#pragma once
// The program's window icon: a 32 x 32, 16-colour picture of the card, and its .ico
// encoding (one BMP image, 4 bits per pixel, with its AND mask). The launcher's icon is
// drawn apart, as SVG (assets/launcher-icon.svg).

#include <QImage>
#include <cstdint>
#include <vector>

namespace AppIcon {

constexpr int Size = 32;

// The icon as an ARGB picture, transparent where the mask is set.
QImage Image();

// The complete .ico file.
std::vector<uint8_t> IcoFile();

} // namespace AppIcon
