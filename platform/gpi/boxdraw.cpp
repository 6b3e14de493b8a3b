// Box-drawing and block characters, drawn by the layer to fill the whole
// cell so that frames and shaded areas join without gaps between cells.
#include "gpi_internal.h"

#include <algorithm>

namespace gpi {

namespace {

enum Weight : uint8_t { kNone = 0, kLight = 1, kHeavy = 2, kDouble = 3 };

struct BoxChar {
    char32_t cp;
    uint8_t left, right, up, down;
};

// The lines the layer draws itself: single, heavy and double, not mixed.
constexpr BoxChar kBoxChars[] = {
    {0x2500, 1, 1, 0, 0}, {0x2501, 2, 2, 0, 0}, {0x2502, 0, 0, 1, 1}, {0x2503, 0, 0, 2, 2},
    {0x250C, 0, 1, 0, 1}, {0x250F, 0, 2, 0, 2}, {0x2510, 1, 0, 0, 1}, {0x2513, 2, 0, 0, 2},
    {0x2514, 0, 1, 1, 0}, {0x2517, 0, 2, 2, 0}, {0x2518, 1, 0, 1, 0}, {0x251B, 2, 0, 2, 0},
    {0x251C, 0, 1, 1, 1}, {0x2523, 0, 2, 2, 2}, {0x2524, 1, 0, 1, 1}, {0x252B, 2, 0, 2, 2},
    {0x252C, 1, 1, 0, 1}, {0x2533, 2, 2, 0, 2}, {0x2534, 1, 1, 1, 0}, {0x253B, 2, 2, 2, 0},
    {0x253C, 1, 1, 1, 1}, {0x254B, 2, 2, 2, 2},
    {0x2550, 3, 3, 0, 0}, {0x2551, 0, 0, 3, 3}, {0x2554, 0, 3, 0, 3}, {0x2557, 3, 0, 0, 3},
    {0x255A, 0, 3, 3, 0}, {0x255D, 3, 0, 3, 0}, {0x2560, 0, 3, 3, 3}, {0x2563, 3, 0, 3, 3},
    {0x2566, 3, 3, 0, 3}, {0x2569, 3, 3, 3, 0}, {0x256C, 3, 3, 3, 3},
    {0x2574, 1, 0, 0, 0}, {0x2575, 0, 0, 1, 0}, {0x2576, 0, 1, 0, 0}, {0x2577, 0, 0, 0, 1},
};

// Coverage rows from the top; the cell is cx by cy.
struct Cell {
    LONG cx, cy;
    std::vector<uint8_t>* cov;
    void Fill(LONG x0, LONG y0, LONG x1, LONG y1, uint8_t a) {
        x0 = std::max<LONG>(x0, 0); y0 = std::max<LONG>(y0, 0);
        x1 = std::min(x1, cx); y1 = std::min(y1, cy);
        for (LONG y = y0; y < y1; ++y)
            for (LONG x = x0; x < x1; ++x) (*cov)[y * cx + x] = a;
    }
};

// Solid bars of single or heavy lines meeting in the middle.
void BoxDrawBars(const BoxChar& b, Cell& cell, LONG t) {
    LONG c = cell.cx / 2, m = cell.cy / 2;
    auto thick = [t](uint8_t w) { return w == kHeavy ? 2 * t : t; };
    LONG wh = thick(std::max(b.left, b.right)), wv = thick(std::max(b.up, b.down));
    bool hasH = b.left || b.right, hasV = b.up || b.down;
    // Each arm runs from its edge to the far side of the crossing line.
    LONG vx0 = c - wv / 2, vx1 = vx0 + wv;          // columns of the vertical line
    LONG hy0 = m - wh / 2, hy1 = hy0 + wh;          // rows of the horizontal line
    LONG hx0 = hasV ? vx0 : c - wh / 2, hx1 = hasV ? vx1 : c - wh / 2 + wh;
    LONG vy0 = hasH ? hy0 : m - wv / 2, vy1 = hasH ? hy1 : m - wv / 2 + wv;
    if (b.left) cell.Fill(0, hy0, hx1, hy1, 255);
    if (b.right) cell.Fill(hx0, hy0, cell.cx, hy1, 255);
    if (b.up) cell.Fill(vx0, 0, vx1, vy1, 255);
    if (b.down) cell.Fill(vx0, vy0, vx1, cell.cy, 255);
}

// Double lines: each arm is a band of two strokes around a channel; the ink
// is the union of the bands less the union of the channels, which joins the
// strokes of corners and crossings the way they are drawn by hand.
void BoxDrawDouble(const BoxChar& b, Cell& cell, LONG t) {
    LONG c = cell.cx / 2, m = cell.cy / 2, g = std::max<LONG>(1, t);
    LONG bx0 = c - t, bx1 = c + g + t, cx0 = c, cx1 = c + g;  // vertical band and channel
    LONG by0 = m - t, by1 = m + g + t, cy0 = m, cy1 = m + g;  // horizontal band and channel
    bool hasH = b.left || b.right, hasV = b.up || b.down;
    std::vector<uint8_t> channel(static_cast<size_t>(cell.cx * cell.cy), 0);
    Cell chan{cell.cx, cell.cy, &channel};
    // Along its own axis an arm reaches the perpendicular band (or, alone, the middle).
    LONG hb0 = hasV ? bx0 : c, hb1 = hasV ? bx1 : c + 1, hc0 = hasV ? cx0 : c, hc1 = hasV ? cx1 : c + 1;
    LONG vb0 = hasH ? by0 : m, vb1 = hasH ? by1 : m + 1, vc0 = hasH ? cy0 : m, vc1 = hasH ? cy1 : m + 1;
    if (b.left) { cell.Fill(0, by0, hb1, by1, 255); chan.Fill(0, cy0, hc1, cy1, 1); }
    if (b.right) { cell.Fill(hb0, by0, cell.cx, by1, 255); chan.Fill(hc0, cy0, cell.cx, cy1, 1); }
    if (b.up) { cell.Fill(bx0, 0, bx1, vb1, 255); chan.Fill(cx0, 0, cx1, vc1, 1); }
    if (b.down) { cell.Fill(bx0, vb0, bx1, cell.cy, 255); chan.Fill(cx0, vc0, cx1, cell.cy, 1); }
    for (size_t i = 0; i < channel.size(); ++i)
        if (channel[i]) (*cell.cov)[i] = 0;
}

// Block elements: eighths, halves, quadrants and shades.
bool BoxDrawBlock(char32_t cp, Cell& cell) {
    LONG cx = cell.cx, cy = cell.cy;
    auto rows = [cy](int eighths) { return (cy * eighths + 4) / 8; };
    auto cols = [cx](int eighths) { return (cx * eighths + 4) / 8; };
    if (cp == 0x2580) { cell.Fill(0, 0, cx, cy - rows(4), 255); return true; }
    if (cp >= 0x2581 && cp <= 0x2588) { cell.Fill(0, cy - rows(static_cast<int>(cp - 0x2580)), cx, cy, 255); return true; }
    if (cp >= 0x2589 && cp <= 0x258F) { cell.Fill(0, 0, cols(8 - static_cast<int>(cp - 0x2588)), cy, 255); return true; }
    if (cp == 0x2590) { cell.Fill(cols(4), 0, cx, cy, 255); return true; }
    if (cp >= 0x2591 && cp <= 0x2593) {
        static constexpr uint8_t kShade[3] = {64, 128, 191};
        cell.Fill(0, 0, cx, cy, kShade[cp - 0x2591]);
        return true;
    }
    if (cp == 0x2594) { cell.Fill(0, 0, cx, rows(1), 255); return true; }
    if (cp == 0x2595) { cell.Fill(cx - cols(1), 0, cx, cy, 255); return true; }
    if (cp >= 0x2596 && cp <= 0x259F) {
        // Quadrants: 1 upper left, 2 upper right, 4 lower left, 8 lower right.
        static constexpr uint8_t kQuads[10] = {4, 8, 1, 1 | 4 | 8, 1 | 8, 1 | 2 | 4, 1 | 2 | 8, 2, 2 | 4, 2 | 4 | 8};
        uint8_t q = kQuads[cp - 0x2596];
        LONG xm = cols(4), ym = cy - rows(4);
        if (q & 1) cell.Fill(0, 0, xm, ym, 255);
        if (q & 2) cell.Fill(xm, 0, cx, ym, 255);
        if (q & 4) cell.Fill(0, ym, xm, cy, 255);
        if (q & 8) cell.Fill(xm, ym, cx, cy, 255);
        return true;
    }
    return false;
}

}  // namespace

bool DrawCellGlyph(char32_t cp, LONG cx, LONG cy, std::vector<uint8_t>* coverage) {
    if (cp < 0x2500 || cp > 0x259F || cx <= 0 || cy <= 0) return false;
    coverage->assign(static_cast<size_t>(cx * cy), 0);
    Cell cell{cx, cy, coverage};
    if (cp >= 0x2580) return BoxDrawBlock(cp, cell);
    // Lines one pixel thick in cells of ordinary size, thicker in large ones.
    LONG t = std::max<LONG>(1, cx / 9);
    for (const BoxChar& b : kBoxChars) {
        if (b.cp != cp) continue;
        bool isDouble = b.left == kDouble || b.right == kDouble || b.up == kDouble || b.down == kDouble;
        if (isDouble) BoxDrawDouble(b, cell, t); else BoxDrawBars(b, cell, t);
        return true;
    }
    return false;
}

}  // namespace gpi
