// What the files of the graphics engine share beyond gpi.h.
#pragma once

#include "gpi.h"

namespace gpi {

constexpr LONG kMaxLcidValue = 254;

// The desktop origin and clip region of a presentation space; false for a
// handle that is not one.
bool PsDrawTarget(HPS hps, POINTL* origin, const Region** clip);
// The font selected in a PS (the system font by default).
FontId PsFont(HPS hps);
LONG PsColor(HPS hps);

// Fonts of the public or private list, optionally of one face.
std::vector<FontId> ListFonts(ULONG flOptions, const char* face);
// Draws text by inverting the pixels that the glyphs mostly cover.
LONG DrawTextInverted(FontId font, LONG x, LONG y, const char* text, LONG count, const Region& clip);

// A glyph's coverage: w by h bytes, rows from the top; its top left pixel is
// `left` right of the pen and `top` rows above the baseline.
struct GlyphImage {
    LONG left = 0;
    LONG top = 0;
    LONG w = 0;
    LONG h = 0;
    LONG advance = 0;
    std::vector<uint8_t> coverage;
};

// Box-drawing and block characters (U+2500-U+259F) drawn to fill a cell of
// cx by cy pixels; false when the character is not one the layer draws.
bool DrawCellGlyph(char32_t cp, LONG cx, LONG cy, std::vector<uint8_t>* coverage);

}  // namespace gpi
