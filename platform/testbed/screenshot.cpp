// PNG files from a surface: 8-bit RGB rows, top first, through libpng's
// simplified writer.
#include "screenshot.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <vector>

bool WritePng(const std::string& path, const gpi::Surface& surface) {
    if (surface.cx <= 0 || surface.cy <= 0) return false;
    // The surface's rows go upwards from the bottom; a PNG's go down.
    std::vector<uint8_t> rgb;
    rgb.reserve(static_cast<size_t>(surface.cy) * 3 * static_cast<size_t>(surface.cx));
    for (LONG y = surface.cy - 1; y >= 0; --y) {
        const uint32_t* row = surface.Row(y);
        for (LONG x = 0; x < surface.cx; ++x) {
            rgb.push_back(static_cast<uint8_t>(row[x] >> 16));
            rgb.push_back(static_cast<uint8_t>(row[x] >> 8));
            rgb.push_back(static_cast<uint8_t>(row[x]));
        }
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(surface.cx);
    image.height = static_cast<png_uint_32>(surface.cy);
    image.format = PNG_FORMAT_RGB;

    std::string tmp = path + ".tmp";
    bool ok = png_image_write_to_file(&image, tmp.c_str(), 0, rgb.data(), 0, nullptr) != 0;
    png_image_free(&image);
    if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}
