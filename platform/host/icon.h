// The program's icon, drawn in code so that the window, the desktop entry's
// PNGs and the package all show the same picture.
#pragma once

#include <cstdint>

namespace hosticon {

// Draws the icon at size by size pixels into argb (size*size values,
// 0xAARRGGBB, rows from the top).
void Draw(int size, uint32_t* argb);

}  // namespace hosticon
