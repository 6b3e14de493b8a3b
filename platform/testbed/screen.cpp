// Reading the headless screen: PNG snapshots, text in character cells, and
// text of the system font anywhere on the desktop.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <map>

#include "gpi.h"
#include "pm/pm_internal.h"
#include "screenshot.h"
#include "testbed.h"

namespace {

// The desktop as the display would show it: with the caret shown since the
// last frame.
const gpi::Surface& Shown() {
    pm::CaretSettle();
    return gpi::Desktop();
}

int ChannelDistance(uint32_t a, uint32_t b) {
    int d = 0;
    for (int shift : {0, 8, 16}) d = std::max(d, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
    return d;
}

// The order in which bytes are tried: the printable ones first, so that a
// symbol that two bytes share (the pilcrow, the section sign) reads as the
// ordinary character.
std::array<UCHAR, 255> ReadOrder() {
    std::array<UCHAR, 255> order{};
    size_t n = 0;
    for (int b = 0x20; b <= 0xFE; ++b)
        if (b != 0x7F) order[n++] = static_cast<UCHAR>(b);
    for (int b = 0x01; b < 0x20; ++b) order[n++] = static_cast<UCHAR>(b);
    order[n++] = 0x7F;
    order[n++] = 0xFF;
    return order;
}

// Rounding, and a foreground worked out from one pixel, allow two steps.
constexpr int kCellTolerance = 2;
// Overlapping glyphs of proportional text blend twice; allow for it.
constexpr int kTextTolerance = 8;

}  // namespace

LONG HeadlessWidth() { return gpi::Desktop().cx; }
LONG HeadlessHeight() { return gpi::Desktop().cy; }
uint32_t HeadlessPixel(LONG x, LONG y) { return Shown().At(x, y); }

bool HeadlessSavePng(const std::string& path) { return WritePng(path, Shown()); }

namespace {

// The foreground that puts pixel `p` over `bg` at coverage `a`.
uint32_t ForegroundFrom(uint32_t bg, uint32_t p, uint32_t a) {
    uint32_t fg = 0;
    for (int shift : {0, 8, 16}) {
        int b = static_cast<int>((bg >> shift) & 0xFF), v = static_cast<int>((p >> shift) & 0xFF);
        int f = b + static_cast<int>(std::lround((v - b) * 255.0 / a));
        fg |= static_cast<uint32_t>(std::clamp(f, 0, 255)) << shift;
    }
    return fg;
}

bool CellMatches(const std::vector<uint32_t>& px, const std::vector<uint8_t>& cov, uint32_t bg, uint32_t fg) {
    for (size_t k = 0; k < px.size(); ++k)
        if (ChannelDistance(px[k], gpi::Blend(bg, fg, cov[k])) > kCellTolerance) return false;
    return true;
}

}  // namespace

std::string HeadlessReadCells(LONG x, LONG y, LONG cxCell, LONG cyCell, int count, const char* face) {
    gpi::FontId font = gpi::FontByFace(face);
    if (!font || cxCell <= 0 || cyCell <= 0 || count <= 0) return std::string(std::max(count, 0), '?');
    LONG fcx, fcy, descent;
    gpi::FontCell(font, &fcx, &fcy, &descent);
    static const std::array<UCHAR, 255> order = ReadOrder();
    std::array<std::vector<uint8_t>, 256> cells;
    std::array<size_t, 256> strongest{};  // each glyph's most covered pixel
    for (UCHAR b : order) {
        cells[b] = gpi::GlyphCell(font, b, cxCell, cyCell, descent);
        strongest[b] = static_cast<size_t>(std::max_element(cells[b].begin(), cells[b].end()) - cells[b].begin());
    }
    const gpi::Surface& s = Shown();
    // The cells' pixels, rows from the top as glyph cells are, and the
    // colours of the whole row: a cell of one colour (a shade, a full block)
    // is told from the background by them.
    std::vector<std::vector<uint32_t>> px(static_cast<size_t>(count));
    std::map<uint32_t, int> rowCounts;
    for (int i = 0; i < count; ++i) {
        px[i].resize(static_cast<size_t>(cxCell * cyCell));
        for (LONG r = 0; r < cyCell; ++r)
            for (LONG c = 0; c < cxCell; ++c) {
                uint32_t p = s.At(x + i * cxCell + c, y + cyCell - 1 - r);
                px[i][r * cxCell + c] = p;
                ++rowCounts[p];
            }
    }
    auto mostCommon = [](const std::map<uint32_t, int>& counts) {
        return std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
    };
    uint32_t rowBg = mostCommon(rowCounts), rowFg = rowBg;
    for (auto& [colour, n] : rowCounts)
        if (ChannelDistance(colour, rowBg) > ChannelDistance(rowFg, rowBg)) rowFg = colour;

    std::string out;
    for (int i = 0; i < count; ++i) {
        std::map<uint32_t, int> counts;
        for (uint32_t p : px[i]) ++counts[p];
        char found = '?';
        if (counts.size() == 1) {
            if (px[i][0] == rowBg) {
                out += ' ';
                continue;
            }
            for (UCHAR b : order)
                if (CellMatches(px[i], cells[b], rowBg, rowFg)) {
                    found = static_cast<char>(b);
                    break;
                }
            out += found;
            continue;
        }
        // The row's background where the cell shows it: a glyph with more
        // ink than paper (the lower half block) would otherwise read as its
        // inverse. A cell without it (a highlight) has its own.
        std::vector<uint32_t> backgrounds;
        if (counts.count(rowBg)) backgrounds.push_back(rowBg);
        if (mostCommon(counts) != rowBg) backgrounds.push_back(mostCommon(counts));
        for (uint32_t bg : backgrounds) {
            for (UCHAR b : order) {
                uint32_t a = cells[b][strongest[b]];
                if (a == 0) continue;
                uint32_t fg = ForegroundFrom(bg, px[i][strongest[b]], a);
                if (CellMatches(px[i], cells[b], bg, fg)) {
                    found = static_cast<char>(b);
                    break;
                }
            }
            if (found != '?') break;
        }
        out += found;
    }
    return out;
}

bool HeadlessFindText(const std::string& cp850, LONG* px, LONG* py) {
    std::string text;
    for (char c : cp850)
        if (c != '~') text += c;  // mnemonic marks are not drawn
    gpi::FontId font = gpi::SystemFont();
    LONG w, h, baseline, xStart;
    std::vector<uint8_t> mask = gpi::TextMask(font, text.data(), static_cast<LONG>(text.size()), &w, &h, &baseline, &xStart);
    if (w <= 0 || h <= 0) return false;
    // The anchor: the first fully covered pixel; the background sample: the
    // first blank pixel at or above the baseline.
    size_t anchor = mask.size(), blank = mask.size();
    for (size_t k = 0; k < mask.size(); ++k) {
        LONG row = static_cast<LONG>(k) / w;
        if (anchor == mask.size() && mask[k] == 255) anchor = k;
        if (blank == mask.size() && mask[k] == 0 && row < h - baseline) blank = k;
    }
    if (anchor == mask.size()) anchor = static_cast<size_t>(std::max_element(mask.begin(), mask.end()) - mask.begin());
    if (blank == mask.size()) return false;
    const gpi::Surface& s = Shown();
    LONG ax = static_cast<LONG>(anchor) % w, ay = static_cast<LONG>(anchor) / w;
    LONG bx = static_cast<LONG>(blank) % w, by = static_cast<LONG>(blank) / w;
    // Candidate boxes: top row `top` (desktop y of the mask's first row), left edge `left`.
    for (LONG top = s.cy - 1; top - (h - 1) >= 0; --top) {
        for (LONG left = 0; left + w <= s.cx; ++left) {
            uint32_t fg = s.At(left + ax, top - ay);
            uint32_t bg = s.At(left + bx, top - by);
            // Two nearly equal greys would let any mask match a blank area.
            if (ChannelDistance(fg, bg) < 64) continue;
            bool match = true;
            for (LONG r = 0; r < h && match; ++r) {
                const uint32_t* row = s.Row(top - r) + left;
                bool belowBaseline = r >= h - baseline;
                for (LONG c = 0; c < w; ++c) {
                    uint8_t a = mask[r * w + c];
                    // Below the baseline a mnemonic's underline may be drawn.
                    if (a == 0 && belowBaseline) continue;
                    if (ChannelDistance(row[c], gpi::Blend(bg, fg, a)) > kTextTolerance) {
                        match = false;
                        break;
                    }
                }
            }
            if (match) {
                if (px) *px = left + xStart;
                if (py) *py = top - (h - 1) + baseline;
                return true;
            }
        }
    }
    return false;
}
