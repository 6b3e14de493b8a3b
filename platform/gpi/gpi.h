// The graphics engine inside the layer: the desktop framebuffer, rectangles and
// regions, presentation spaces, fonts and drawing. The window manager (pm/)
// creates presentation spaces for windows through this header; programs reach
// the same engine through the Gpi* and WinFillRect-style calls of pm_gpi.h and
// pm_win.h.
//
// All coordinates here are desktop pixels, origin bottom left, y up; rectangles
// exclude their right and top edges.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pm_gpi.h"
#include "pm_types.h"

namespace gpi {

// ---- Framebuffer ------------------------------------------------------------
// Pixels are 0x00RRGGBB. Rows are stored top row first, as hosts present them,
// `stride` pixels apart: in the surface's own storage, or in memory a host
// lends it (its window's framebuffer), so that showing them copies nothing.
struct Surface {
    // Memory of cx by cy pixels the host lends for a size, with its rows'
    // stride; null to keep the pixels in the surface's own storage.
    typedef uint32_t* (*MemorySource)(LONG cx, LONG cy, LONG* stride);

    LONG cx = 0;
    LONG cy = 0;
    LONG stride = 0;
    uint32_t* lent = nullptr;        // the host's memory, or null for `storage`
    std::vector<uint32_t> storage;
    MemorySource memory = nullptr;   // asked by Resize for the new size
    // True when what `memory` last returned is the memory lent before, with
    // its pixels, only shaped anew: a freed block handed out again is not.
    bool (*memoryKept)() = nullptr;
    // True while the host still reads the lent memory (the server copying
    // it to the screen): nothing may draw into it then. Debug builds check.
    bool (*lenderReading)() = nullptr;
    // What was drawn since the host last presented: a few rectangles, so
    // that a keystroke sends a cell rather than the whole window.
    std::vector<RECTL> damage;

    // Keeps what overlaps, anchored at the lower left; the rest is `fill`.
    // Lent memory may be taken back by the host once `memory` is asked.
    // A size that cannot be had (absurd, or its memory refused) leaves the
    // surface's size and pixels as they were, and returns false.
    bool Resize(LONG cx, LONG cy, uint32_t fill);
    // A new size with nothing kept: for a desktop about to be drawn whole,
    // so no pixels are copied out of lent memory and back, and lent memory
    // is not filled (own storage is, with `fill`). False as for Resize.
    // With keptTopLeft: when the host reshapes the memory it lent in place,
    // the pixels that overlap are kept anchored at the top left, as the host
    // window keeps its own, the new strips are left undrawn, only damage not
    // yet presented stays (moved with its pixels), and *keptTopLeft is set.
    bool Renew(LONG cx, LONG cy, uint32_t fill, bool* keptTopLeft = nullptr);
    // Moves lent pixels into the surface's own storage, before the host
    // takes its memory back.
    void Keep();
    // Adds to `damage`; rectangles that meet are joined where that sends
    // little more, and past a few of them the closest two become one.
    void Damage(const RECTL& r);
    uint32_t* Pixels() { return lent ? lent : storage.data(); }
    const uint32_t* Pixels() const { return lent ? lent : storage.data(); }
    // y from the bottom; the offset in 64 bits, whatever the size.
    uint32_t* Row(LONG y) { return Pixels() + static_cast<ptrdiff_t>(cy - 1 - y) * stride; }
    const uint32_t* Row(LONG y) const { return Pixels() + static_cast<ptrdiff_t>(cy - 1 - y) * stride; }
    uint32_t At(LONG x, LONG y) const;  // 0 outside
};

// The desktop's framebuffer, which the host presents.
Surface& Desktop();

// ---- Rectangles and regions -------------------------------------------------
bool RectEmpty(const RECTL& r);
RECTL RectIntersect(const RECTL& a, const RECTL& b);   // empty when they do not meet
RECTL RectUnion(const RECTL& a, const RECTL& b);       // bounding box
RECTL RectOffset(const RECTL& r, LONG dx, LONG dy);
bool RectContains(const RECTL& r, LONG x, LONG y);

// A set of pixels as non-overlapping rectangles.
class Region {
public:
    Region() = default;
    explicit Region(const RECTL& r);
    bool Empty() const { return rects_.empty(); }
    RECTL Bounds() const;
    const std::vector<RECTL>& Rects() const { return rects_; }
    void Clear() { rects_.clear(); }
    void Add(const RECTL& r);            // union
    void Add(const Region& r);
    void Subtract(const RECTL& r);
    void Subtract(const Region& r);
    void Intersect(const RECTL& r);
    void Intersect(const Region& r);
    void Offset(LONG dx, LONG dy);
    bool Contains(LONG x, LONG y) const;
    bool Intersects(const RECTL& r) const;
private:
    std::vector<RECTL> rects_;
};

// ---- Colours ----------------------------------------------------------------
// CLR_*, SYSCLR_* and RGB_COLOR values to 0x00RRGGBB.
uint32_t ResolveColor(LONG color);
// True for the values ResolveColor knows (GpiSetColor refuses the others).
bool ColorValid(LONG color);
// The colour drawn where a glyph covers a pixel by `a` of 255: the same
// arithmetic as text drawing, so tests can predict pixels exactly.
inline uint32_t Blend(uint32_t bg, uint32_t fg, uint32_t a) {
    uint32_t na = 255 - a;
    uint32_t rb = (fg & 0xFF00FF) * a + (bg & 0xFF00FF) * na + 0x800080;
    uint32_t g = (fg & 0x00FF00) * a + (bg & 0x00FF00) * na + 0x008000;
    rb = ((rb + ((rb >> 8) & 0xFF00FF)) >> 8) & 0xFF00FF;
    g = ((g + ((g >> 8) & 0x00FF00)) >> 8) & 0x00FF00;
    return rb | g;
}

// ---- Drawing on the desktop, clipped to a region ----------------------------
void FillRect(const RECTL& r, uint32_t rgb, const Region& clip);
void InvertRect(const RECTL& r, const Region& clip);
// Moves the pixels of `area` by dx, dy; only pixels inside `clip` are written.
void ScrollPixels(const RECTL& area, LONG dx, LONG dy, const Region& clip);

// ---- Fonts ------------------------------------------------------------------
// Fonts are numbered from 1. The system proportional font and the host's
// fixed-pitch Courier are always available; "Courier" becomes a private font
// of the program through GpiLoadFonts.
typedef int FontId;
FontId SystemFont();                       // the proportional font of menus and dialogs
FontId FixedFont();                        // Courier at the editor's size
// Loads a font file by its platform name; known names map to host fonts.
bool LoadFontFile(const char* platformName);
bool PrivateFontLoaded(const char* face);
// Fills the metrics of a font (integral cell width and height; descender).
void QueryMetrics(FontId font, FONTMETRICS* fm);
// The font a FATTRS asks for, or 0 when nothing matches.
FontId MatchFont(const FATTRS& attrs);
// Width in pixels of the bytes in a font.
LONG TextWidth(FontId font, const char* text, LONG count);
// Draws code-page-850 bytes with the baseline at (x, y); returns the advance.
LONG DrawText(FontId font, LONG x, LONG y, const char* text, LONG count, uint32_t rgb, const Region& clip);
// The same over each character's cell painted in `bg` first: for the
// fixed-pitch font, cells of final pixels made once per colour pair and
// copied row by row, the damage recorded once for the run.
LONG DrawTextOpaque(FontId font, LONG x, LONG y, const char* text, LONG count, uint32_t fg, uint32_t bg,
                    const Region& clip);
// The coverage bitmap of one glyph in its cell: cxCell * cyCell bytes, rows
// from the top, 0 blank to 255 full (for reading text back in tests).
std::vector<uint8_t> GlyphCell(FontId font, UCHAR ch, LONG cxCell, LONG cyCell, LONG baseline);
// The font of a face name ("Courier", the system font's face), or 0.
FontId FontByFace(const char* face);
// The cell of a font: integral width (average width of a proportional font),
// height, and the descender (the baseline's height above the cell bottom).
void FontCell(FontId font, LONG* cx, LONG* cy, LONG* descender);
// What the font is on this host: the file it came from, or "built-in".
std::string FontSource(FontId font);
// The coverage of text exactly as DrawText puts it down, in a box of
// *cx by *cy pixels, rows from the top; the baseline is *baseline rows above
// the box's bottom and the drawing started *xStart pixels right of its left
// edge (more than 0 when a glyph reaches left of the start point).
std::vector<uint8_t> TextMask(FontId font, const char* text, LONG count, LONG* cx, LONG* cy,
                              LONG* baseline, LONG* xStart);
// For tests: forget every font and look them up again, from the host's fonts
// or, with hostFonts false, as on a machine without any (the fixed-pitch
// fallback). Presentation spaces keep their font numbers.
void ResetFonts(bool hostFonts);
// Fonts built from the font files are kept in the glyph cache for the next
// start. A host that shows a window asks for the file, and the closing of
// FreeType and fontconfig, to wait until it is idle (after the first
// frame), then does both with WriteFontCache; true when there was something
// to do.
void DeferFontCache(bool defer);
bool WriteFontCache();

// ---- Presentation spaces ----------------------------------------------------
// A presentation space draws into the desktop for one window: coordinates
// given to it are relative to `origin` (the window's lower left corner on the
// desktop), and every pixel is clipped to `clip` (desktop coordinates).
HPS  CreatePS(POINTL origin, const Region& clip);
void SetPSClip(HPS hps, POINTL origin, const Region& clip);
bool DestroyPS(HPS hps);
bool ValidPS(HPS hps);
// The window a PS belongs to, stored for the window manager's use.
void SetPSOwner(HPS hps, uint32_t owner);
uint32_t PSOwner(HPS hps);

}  // namespace gpi
