// Text over its own background: for the fixed-pitch font every character
// is a whole cell of final pixels, made once for each colour pair in use and
// copied row by row, so a line of text costs no fill under it and no
// blending; the damage is recorded once for the run.
#include "gpi_internal.h"
#include "stream_copy.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <list>
#include <vector>

namespace gpi {

namespace {

// The cells of one font in one foreground and background, made as they are
// first drawn.
struct CellSet {
    FontId font = 0;
    unsigned generation = 0;
    uint32_t fg = 0, bg = 0;
    LONG cx = 0, cy = 0, descent = 0;
    // Row by row, from the top, each row the 256 cells' rows side by side:
    // a line of text reads one short strip for each of its pixel rows.
    std::vector<uint32_t> pixels;
    std::array<bool, 256> made{};

    LONG Stride() const { return 256 * cx; }

    // The cell's top row; the next row is Stride() further on.
    const uint32_t* Cell(UCHAR ch) {
        uint32_t* cell = pixels.data() + static_cast<size_t>(ch) * static_cast<size_t>(cx);
        if (!made[ch]) {
            // What filling the cell with bg and drawing the glyph in fg gives.
            const std::vector<uint8_t> cover = GlyphCell(font, ch, cx, cy, descent);
            for (LONG r = 0; r < cy; ++r)
                for (LONG c = 0; c < cx; ++c) {
                    const uint8_t a = cover[static_cast<size_t>(r * cx + c)];
                    cell[r * Stride() + c] = a == 0 ? bg : a == 255 ? fg : Blend(bg, fg, a);
                }
            made[ch] = true;
        }
        return cell;
    }
};

// The pairs in use, the latest first; a few are kept.
CellSet& Cells(FontId font, uint32_t fg, uint32_t bg, LONG cx, LONG cy, LONG descent) {
    constexpr size_t kPairs = 4;
    static std::list<CellSet> sets;
    const unsigned generation = FontsGeneration();
    for (auto it = sets.begin(); it != sets.end(); ++it)
        if (it->font == font && it->generation == generation && it->fg == fg && it->bg == bg && it->cx == cx &&
            it->cy == cy && it->descent == descent) {
            sets.splice(sets.begin(), sets, it);
            return sets.front();
        }
    if (sets.size() >= kPairs) sets.pop_back();
    CellSet set;
    set.font = font;
    set.generation = generation;
    set.fg = fg;
    set.bg = bg;
    set.cx = cx;
    set.cy = cy;
    set.descent = descent;
    set.pixels.resize(256 * static_cast<size_t>(cx) * static_cast<size_t>(cy));
    sets.push_front(std::move(set));
    return sets.front();
}

// One row of `count` whole cells of n pixels, side by side from `out`: with
// the width known when compiled, each cell's row is a few vector moves.
template <LONG n>
void CellRows(uint32_t* out, const uint32_t* const* cell, LONG count, LONG rowAt) {
    for (LONG k = 0; k < count; ++k, out += n) std::memcpy(out, cell[k] + rowAt, sizeof(uint32_t) * n);
}

typedef void (*CellRowsFn)(uint32_t*, const uint32_t* const*, LONG, LONG);

// The copy for cells of width n, or null for a width without its own (its
// cells then go through the general copy, as cut ones do).
CellRowsFn CellRowsFor(LONG n) {
    switch (n) {
        case 6: return CellRows<6>;
        case 7: return CellRows<7>;
        case 8: return CellRows<8>;
        case 9: return CellRows<9>;
        case 10: return CellRows<10>;
        case 11: return CellRows<11>;
        case 12: return CellRows<12>;
        case 13: return CellRows<13>;
        case 14: return CellRows<14>;
        case 16: return CellRows<16>;
        default: return nullptr;
    }
}

}  // namespace

LONG DrawTextOpaque(FontId font, LONG x, LONG y, const char* text, LONG count, uint32_t fg, uint32_t bg,
                    const Region& clip) {
    if (!text || count <= 0) return 0;
    LONG cx = 0, cy = 0, descent = 0;
    FontCell(font, &cx, &cy, &descent);
    if (!FontFixed(font) || cx <= 0 || cy <= 0) {
        FillRect(RECTL{x, y - descent, x + TextWidth(font, text, count), y - descent + cy}, bg, clip);
        return DrawText(font, x, y, text, count, fg, clip);
    }
    Surface& s = Desktop();
    const RECTL run{x, y - descent, x + cx * count, y - descent + cy};
    const RECTL area = RectIntersect(run, RECTL{0, 0, s.cx, s.cy});
    if (RectEmpty(area)) return cx * count;
    CellSet& set = Cells(font, fg, bg, cx, cy, descent);
    // The cells of the characters on the surface, looked up once for all rows.
    static std::vector<const uint32_t*> cells;
    const LONG shownFirst = (area.xLeft - x) / cx, shownLast = (area.xRight - 1 - x) / cx;
    cells.resize(static_cast<size_t>(shownLast - shownFirst + 1));
    for (LONG k = shownFirst; k <= shownLast; ++k)
        cells[static_cast<size_t>(k - shownFirst)] = set.Cell(static_cast<UCHAR>(text[k]));
    const CellRowsFn whole = CellRowsFor(cx);
    // A long row of whole cells is made aside, in the cache, and streamed.
    static std::vector<uint32_t> aside;
    bool streamedAny = false;
    for (const RECTL& c : clip.Rects()) {
        const RECTL i = RectIntersect(area, c);
        if (RectEmpty(i)) continue;
        // The cells from `first` to `last` meet the rectangle; those from
        // `inFirst` up to `inEnd` lie wholly inside it, the rest are cut.
        const LONG first = (i.xLeft - x) / cx, last = (i.xRight - 1 - x) / cx;
        const LONG inFirst = (i.xLeft - x + cx - 1) / cx, inEnd = std::max(inFirst, (i.xRight - x) / cx);
        const size_t wholeWidth = static_cast<size_t>(std::max<LONG>(inEnd - inFirst, 0) * cx);
        const bool streamed = whole && wholeWidth >= kStreamPixels;
        if (streamed && aside.size() < wholeWidth) aside.resize(wholeWidth);
        streamedAny = streamedAny || streamed;
        auto cell = [&](LONG k) { return cells.data() + (k - shownFirst); };
        auto cut = [&](uint32_t* out, LONG k, LONG rowAt) {
            const LONG left = x + k * cx;
            const LONG x0 = std::max(i.xLeft, left), x1 = std::min(i.xRight, left + cx);
            std::memcpy(out + x0, *cell(k) + rowAt + (x0 - left), sizeof(uint32_t) * static_cast<size_t>(x1 - x0));
        };
        for (LONG py = i.yBottom; py < i.yTop; ++py) {
            const LONG rowAt = (run.yTop - 1 - py) * set.Stride();  // the row from the cells' top
            uint32_t* out = s.Row(py, i.xLeft, i.xRight);
            if (first < inFirst) cut(out, first, rowAt);
            if (streamed) {
                whole(aside.data(), cell(inFirst), inEnd - inFirst, rowAt);
                StreamCopy(out + x + inFirst * cx, aside.data(), wholeWidth);
            } else if (whole && inFirst < inEnd)
                whole(out + x + inFirst * cx, cell(inFirst), inEnd - inFirst, rowAt);
            else
                for (LONG k = inFirst; k < inEnd; ++k) cut(out, k, rowAt);  // a width without its own copy
            // The last cell, cut at the right, unless it is the one cut at the left.
            if (last >= inEnd && last >= inFirst) cut(out, last, rowAt);
        }
        s.Damage(i);
    }
    if (streamedAny) StreamFence();
    return cx * count;
}

}  // namespace gpi
