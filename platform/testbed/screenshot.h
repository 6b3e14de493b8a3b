// Screenshots of the headless desktop as PNG files, written by libpng.
#pragma once

#include <string>

#include "gpi.h"

// Writes the surface to `path` through a temporary file renamed over it, so
// a failed write never leaves half an image. False when it cannot be written.
bool WritePng(const std::string& path, const gpi::Surface& surface);
