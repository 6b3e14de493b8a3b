// What the files of the graphics engine share beyond gpi.h.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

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
// Whether a font is fixed-pitch, every glyph inside its cell; and a count
// that changes whenever the fonts are made again (keys of glyph caches).
bool FontFixed(FontId font);
unsigned FontsGeneration();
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

// A font as built from the host's font file: its cell and every glyph of
// code page 850, so that drawing needs nothing of FreeType.
struct Font {
    std::string face;
    std::string source = "built-in";
    bool fixed = false;
    bool bold = false;
    LONG pixels = 0;
    LONG cellCx = 0;      // the cell width of a fixed font, the average width otherwise
    LONG cellCy = 0;
    LONG descent = 0;     // rows of the cell below the baseline
    LONG maxAdvance = 0;
    LONG xHeight = 0;
    LONG lowerAscent = 0;
    LONG lowerDescent = 0;
    std::array<GlyphImage, 256> glyphs;
};

// The glyph cache file: the fonts built at an earlier start, valid while
// the font files, the fontconfig configuration and `recipe` (what was asked
// for) are as they were then. A missing, stale or damaged file loads
// nothing and is written again; writing is atomic and may fail quietly.
bool FontCacheLoad(const std::string& recipe, std::vector<std::unique_ptr<Font>>* fonts);
void FontCacheSave(const std::string& recipe, const std::vector<std::unique_ptr<Font>>& fonts);
// The user's own fontconfig settings and font folders, there or not.
std::vector<std::string> UserFontconfigPaths();
// The cache file's path, or empty when there is no home to keep it in.
std::string FontCachePath();
// Whether the fonts in use came from the cache file (for tests).
bool FontsFromCache();
// The FreeType and fontconfig files opened while the fonts are built; a
// test points one at a file that is not there.
extern const char* fontLibraryFiles[2];
// The folder of the font files taken without fontconfig (font.cpp); a test
// points it at files of its own.
extern const char* packagedFontFolder;

// Box-drawing and block characters (U+2500-U+259F) drawn to fill a cell of
// cx by cy pixels; false when the character is not one the layer draws.
bool DrawCellGlyph(char32_t cp, LONG cx, LONG cy, std::vector<uint8_t>* coverage);

}  // namespace gpi
