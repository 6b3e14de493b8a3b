// The program's icon: a small editor window in the system's colours, black
// frame, dark blue title bar, grey menu bar, and a white page with lines of
// text and the caret. Every edge is on a whole pixel, so it stays sharp at
// 16, 32, 48 and 256 pixels; the SVG in packaging/ is the same drawing at 256.
#include "icon.h"

#include <algorithm>

namespace hosticon {
namespace {

constexpr uint32_t kClear = 0x00000000u;
constexpr uint32_t kFrame = 0xFF000000u;    // window frame
constexpr uint32_t kTitle = 0xFF000080u;    // active title bar
constexpr uint32_t kTitleBox = 0xFFC0C0C0u; // system menu box on the title bar
constexpr uint32_t kMenu = 0xFFC0C0C0u;     // menu bar
constexpr uint32_t kPage = 0xFFFFFFFFu;     // window background
constexpr uint32_t kText = 0xFF000000u;     // window text
constexpr uint32_t kCaret = 0xFF000080u;

struct Canvas {
    int size;
    uint32_t* argb;

    // Fills [x0, x1) by [y0, y1), rows counted from the top, clipped to the icon.
    void Fill(int x0, int y0, int x1, int y1, uint32_t color) const {
        x0 = std::max(x0, 0), y0 = std::max(y0, 0);
        x1 = std::min(x1, size), y1 = std::min(y1, size);
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) argb[y * size + x] = color;
    }
};

// The text lines' lengths, in 1/8 of the page's text width, top to bottom;
// the caret stands after the last line drawn.
constexpr int kLineEighths[] = {8, 6, 7, 8, 3, 7, 5, 8, 6, 4};

}  // namespace

void Draw(int size, uint32_t* argb) {
    Canvas c{size, argb};
    c.Fill(0, 0, size, size, kClear);
    if (size <= 0) return;

    // Proportions of the 256-pixel drawing, never thinner than a pixel.
    const int margin = size / 32;
    const int border = std::max(1, size / 64);
    const int titleHeight = std::max(3, size * 3 / 16);
    const int menuHeight = size >= 32 ? size / 16 : 0;
    const int stroke = std::max(1, size / 24);

    const int left = margin, top = margin, right = size - margin, bottom = size - margin;
    c.Fill(left, top, right, bottom, kFrame);
    const int inLeft = left + border, inRight = right - border, inBottom = bottom - border;

    int y = top + border;
    c.Fill(inLeft, y, inRight, y + titleHeight, kTitle);
    if (size >= 32) {
        int inset = titleHeight / 4;
        int box = titleHeight - 2 * inset;
        c.Fill(inLeft + inset, y + inset, inLeft + inset + box, y + inset + box, kTitleBox);
    }
    y += titleHeight + border;
    if (menuHeight > 0) {
        c.Fill(inLeft, y, inRight, y + menuHeight, kMenu);
        y += menuHeight + border;
    }
    c.Fill(inLeft, y, inRight, inBottom, kPage);

    // Lines of text, one stroke thick with a stroke of space between.
    const int textLeft = inLeft + 2 * stroke, textRight = inRight - 2 * stroke;
    const int width = textRight - textLeft;
    int lineTop = y + 2 * stroke, lastEnd = textLeft, lastTop = lineTop;
    for (int eighths : kLineEighths) {
        if (lineTop + stroke > inBottom - 3 * stroke) break;
        lastEnd = textLeft + width * eighths / 8;
        lastTop = lineTop;
        c.Fill(textLeft, lineTop, lastEnd, lineTop + stroke, kText);
        lineTop += 2 * stroke;
    }
    // The caret: as tall as a line and its gap above, after the last line.
    if (size >= 32)
        c.Fill(lastEnd + stroke, lastTop - stroke, lastEnd + 2 * stroke, lastTop + stroke, kCaret);
}

}  // namespace hosticon
