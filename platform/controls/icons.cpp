// The message box icons, drawn from rectangles: information and question
// marks in a blue disc, an exclamation mark in a yellow triangle, and a red
// stop disc for errors.
#include <algorithm>
#include <cstring>

#include "controls/controls_internal.h"
#include "gpi/gpi.h"

namespace {

// 5 x 7 marks, top row first.
constexpr const char* kMarkInformation[7] = {"..#..", ".....", ".##..", "..#..", "..#..", "..#..", ".###."};
constexpr const char* kMarkQuestion[7] = {".###.", "#...#", "....#", "...#.", "..#..", ".....", "..#.."};
constexpr const char* kMarkExclamation[7] = {"..#..", "..#..", "..#..", "..#..", "..#..", ".....", "..#.."};

void Fill(HPS hps, LONG x0, LONG y0, LONG x1, LONG y1, LONG color) {
    if (x1 <= x0 || y1 <= y0) return;
    RECTL r{x0, y0, x1, y1};
    WinFillRect(hps, &r, color);
}

// The whole part of the square root of n.
LONG ISqrt(LONG n) {
    LONG s = 0;
    while ((s + 1) * (s + 1) <= n) ++s;
    return s;
}

// A disc of the given diameter with its lower left corner at x, y, one row
// of pixels at a time: each row spans the pixel centres nearest the circle,
// in whole numbers (the row's half chord doubled is the square root of q).
void FillDisc(HPS hps, LONG x, LONG y, LONG size, LONG color) {
    for (LONG row = 0; row < size; ++row) {
        const LONG d = 2 * row + 1 - size;
        const LONG q = std::max<LONG>(0, size * size - d * d);
        const LONG s = ISqrt(q);
        const LONG x0 = x + (s * s == q ? (size + 1 - s) / 2 : (size - s) / 2);
        const LONG x1 = x + (size + 1 + s) / 2;
        Fill(hps, x0, y + row, x1, y + row + 1, color);
    }
}

// A triangle standing on its base, apex up: each row half a pixel narrower
// on either side, halves rounded up.
void FillTriangle(HPS hps, LONG x, LONG y, LONG size, LONG color) {
    for (LONG row = 0; row < size; ++row) {
        const LONG x0 = x + (row + 1) / 2;
        const LONG x1 = x + (2 * size - row + 1) / 2;
        Fill(hps, x0, y + row, x1, y + row + 1, color);
    }
}

// A mark scaled to cells of `cell` pixels, centred on (cx, cy).
void DrawMark(HPS hps, const char* const mark[7], LONG cx, LONG cy, LONG cell, LONG color) {
    const LONG x0 = cx - 5 * cell / 2;
    const LONG yTop = cy + 7 * cell / 2;
    for (int row = 0; row < 7; ++row)
        for (int col = 0; col < 5; ++col)
            if (mark[row][col] == '#')
                Fill(hps, x0 + col * cell, yTop - (row + 1) * cell, x0 + (col + 1) * cell, yTop - row * cell, color);
}

}  // namespace

namespace ctl {

void DrawIcon(HPS hps, const RECTL& rcl, const char* iconText) {
    if (!iconText) return;
    const LONG size = std::min<LONG>(32, std::min(rcl.xRight - rcl.xLeft, rcl.yTop - rcl.yBottom));
    if (size < 8) return;
    const LONG x = rcl.xLeft + (rcl.xRight - rcl.xLeft - size) / 2;
    const LONG y = rcl.yBottom + (rcl.yTop - rcl.yBottom - size) / 2;
    const LONG cx = x + size / 2, cy = y + size / 2;
    const LONG cell = std::max<LONG>(1, size / 10);
    if (std::strcmp(iconText, ICONTEXT_INFORMATION) == 0 || std::strcmp(iconText, ICONTEXT_QUESTION) == 0) {
        FillDisc(hps, x, y, size, RGB_COLOR(0, 0, 96));
        FillDisc(hps, x + 1, y + 1, size - 2, RGB_COLOR(0, 64, 192));
        const bool info = std::strcmp(iconText, ICONTEXT_INFORMATION) == 0;
        DrawMark(hps, info ? kMarkInformation : kMarkQuestion, cx, cy, cell, CLR_WHITE);
    } else if (std::strcmp(iconText, ICONTEXT_WARNING) == 0) {
        FillTriangle(hps, x, y, size, CLR_BLACK);
        FillTriangle(hps, x + 2, y + 1, size - 4, RGB_COLOR(255, 216, 0));
        DrawMark(hps, kMarkExclamation, cx, y + (size * 2) / 5, std::max<LONG>(1, size / 12), CLR_BLACK);
    } else if (std::strcmp(iconText, ICONTEXT_ERROR) == 0) {
        // A stop sign: a red disc with a white bar across it.
        FillDisc(hps, x, y, size, RGB_COLOR(96, 0, 0));
        FillDisc(hps, x + 1, y + 1, size - 2, RGB_COLOR(208, 0, 0));
        const LONG barHalf = std::max<LONG>(1, size / 10);
        Fill(hps, x + size / 5, cy - barHalf, x + size - size / 5, cy + barHalf, CLR_WHITE);
    }
}

}  // namespace ctl
