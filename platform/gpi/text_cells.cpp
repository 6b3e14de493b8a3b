// Text over its own background: for the fixed-pitch font every character
// is a whole cell of final pixels, made once for each colour pair in use and
// copied row by row, so a line of text costs no fill under it and no
// blending; the damage is recorded once for the run.
#include "gpi_internal.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <list>

namespace gpi {

namespace {

// The cells of one font in one foreground and background, made as they are
// first drawn.
struct CellSet {
    FontId font = 0;
    unsigned generation = 0;
    uint32_t fg = 0, bg = 0;
    LONG cx = 0, cy = 0, descent = 0;
    std::vector<uint32_t> pixels;  // 256 cells of cx by cy, rows from the top
    std::array<bool, 256> made{};

    const uint32_t* Cell(UCHAR ch) {
        uint32_t* cell = pixels.data() + static_cast<size_t>(ch) * static_cast<size_t>(cx * cy);
        if (!made[ch]) {
            // What filling the cell with bg and drawing the glyph in fg gives.
            const std::vector<uint8_t> cover = GlyphCell(font, ch, cx, cy, descent);
            for (size_t i = 0; i < cover.size(); ++i)
                cell[i] = cover[i] == 0 ? bg : cover[i] == 255 ? fg : Blend(bg, fg, cover[i]);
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
    for (const RECTL& c : clip.Rects()) {
        const RECTL i = RectIntersect(area, c);
        if (RectEmpty(i)) continue;
        const LONG first = (i.xLeft - x) / cx, last = (i.xRight - 1 - x) / cx;
        for (LONG py = i.yBottom; py < i.yTop; ++py) {
            const LONG row = run.yTop - 1 - py;  // from the cells' top
            uint32_t* out = s.Row(py, i.xLeft, i.xRight);
            for (LONG k = first; k <= last; ++k) {
                const LONG left = x + k * cx;
                const LONG x0 = std::max(i.xLeft, left), x1 = std::min(i.xRight, left + cx);
                std::memcpy(out + x0, set.Cell(static_cast<UCHAR>(text[k])) + row * cx + (x0 - left),
                            sizeof(uint32_t) * static_cast<size_t>(x1 - x0));
            }
        }
        s.Damage(i);
    }
    return cx * count;
}

}  // namespace gpi
