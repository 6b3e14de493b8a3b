// Writes the program's icon at one size as a PNG, for the desktop's icon
// theme: iconpng SIZE FILE. The picture is the one the window shows.
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "icon.h"

namespace {

// Non-premultiplied 8-bit RGBA rows, as PNG keeps them.
std::vector<png_byte> ToRgba(const std::vector<uint32_t>& argb) {
    std::vector<png_byte> rgba;
    rgba.reserve(argb.size() * 4);
    for (uint32_t p : argb) {
        rgba.push_back(static_cast<png_byte>(p >> 16));
        rgba.push_back(static_cast<png_byte>(p >> 8));
        rgba.push_back(static_cast<png_byte>(p));
        rgba.push_back(static_cast<png_byte>(p >> 24));
    }
    return rgba;
}

bool WritePng(const char* path, int size, const std::vector<png_byte>& rgba) {
    FILE* f = std::fopen(path, "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = png && info;
    if (ok && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, f);
        png_set_IHDR(png, info, size, size, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_set_compression_level(png, 9);
        png_write_info(png, info);
        for (int y = 0; y < size; ++y) png_write_row(png, rgba.data() + static_cast<size_t>(y) * size * 4);
        png_write_end(png, info);
    } else {
        ok = false;
    }
    png_destroy_write_struct(&png, &info);
    return (std::fclose(f) == 0) && ok;
}

}  // namespace

int main(int argc, char* argv[]) {
    int size = argc == 3 ? std::atoi(argv[1]) : 0;
    if (size < 1 || size > 1024) {
        std::fprintf(stderr, "usage: iconpng SIZE FILE (SIZE from 1 to 1024)\n");
        return 2;
    }
    std::vector<uint32_t> argb(static_cast<size_t>(size) * size);
    hosticon::Draw(size, argb.data());

    // Written beside the target and renamed, so a failed run leaves no half file.
    std::string tmp = std::string(argv[2]) + ".tmp";
    if (!WritePng(tmp.c_str(), size, ToRgba(argb)) || std::rename(tmp.c_str(), argv[2]) != 0) {
        std::remove(tmp.c_str());
        std::fprintf(stderr, "iconpng: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
