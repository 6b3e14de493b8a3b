// The look shared by the built-in controls: light grey 3-D edges, push
// buttons, the dotted focus mark, mnemonic text and the system font's
// dialog units.
//
//  1. Edges and the focus mark
//  2. Push buttons and text
//  3. System font metrics and dialog units
#include "controls/look.h"

#include <cstring>

#include "gpi/gpi.h"

namespace look {

namespace {

void FillBox(HPS hps, LONG xLeft, LONG yBottom, LONG xRight, LONG yTop, LONG color) {
    if (xRight <= xLeft || yTop <= yBottom) return;
    RECTL r{xLeft, yBottom, xRight, yTop};
    WinFillRect(hps, &r, color);
}

RECTL Inset(const RECTL& r, LONG d) {
    return RECTL{r.xLeft + d, r.yBottom + d, r.xRight - d, r.yTop - d};
}

}  // namespace

// ============================================================================
// 1. Edges and the focus mark
// ============================================================================

void DrawBevel(HPS hps, const RECTL& rcl, bool raised, LONG width) {
    // Light from the upper left: a raised edge is light on top and left.
    const LONG clrTopLeft = raised ? SYSCLR_BUTTONLIGHT : SYSCLR_BUTTONDARK;
    const LONG clrBottomRight = raised ? SYSCLR_BUTTONDARK : SYSCLR_BUTTONLIGHT;
    RECTL r = rcl;
    for (LONG i = 0; i < width; ++i) {
        if (r.xRight - r.xLeft < 2 || r.yTop - r.yBottom < 2) break;
        FillBox(hps, r.xLeft, r.yTop - 1, r.xRight - 1, r.yTop, clrTopLeft);
        FillBox(hps, r.xLeft, r.yBottom + 1, r.xLeft + 1, r.yTop - 1, clrTopLeft);
        FillBox(hps, r.xLeft, r.yBottom, r.xRight, r.yBottom + 1, clrBottomRight);
        FillBox(hps, r.xRight - 1, r.yBottom + 1, r.xRight, r.yTop, clrBottomRight);
        r = Inset(r, 1);
    }
}

void DrawSunkenBorder(HPS hps, const RECTL& rcl) {
    DrawBevel(hps, rcl, false, 1);
    const RECTL r = Inset(rcl, 1);
    FillBox(hps, r.xLeft, r.yTop - 1, r.xRight, r.yTop, SYSCLR_WINDOWFRAME);
    FillBox(hps, r.xLeft, r.yBottom, r.xLeft + 1, r.yTop, SYSCLR_WINDOWFRAME);
    FillBox(hps, r.xLeft, r.yBottom, r.xRight, r.yBottom + 1, SYSCLR_BUTTONMIDDLE);
    FillBox(hps, r.xRight - 1, r.yBottom, r.xRight, r.yTop, SYSCLR_BUTTONMIDDLE);
}

void DrawFocusMark(HPS hps, const RECTL& rcl, LONG color) {
    // Every other pixel along the edge, starting at the corners, so the mark
    // reads as dotted.
    for (LONG x = rcl.xLeft; x < rcl.xRight; x += 2) {
        FillBox(hps, x, rcl.yTop - 1, x + 1, rcl.yTop, color);
        FillBox(hps, x, rcl.yBottom, x + 1, rcl.yBottom + 1, color);
    }
    for (LONG y = rcl.yBottom + 2; y < rcl.yTop - 1; y += 2) {
        FillBox(hps, rcl.xLeft, y, rcl.xLeft + 1, y + 1, color);
        FillBox(hps, rcl.xRight - 1, y, rcl.xRight, y + 1, color);
    }
}

// ============================================================================
// 2. Push buttons and text
// ============================================================================

void DrawMnemonicText(HPS hps, const RECTL& rcl, PCSZ text, LONG color, USHORT dtFlags) {
    if (!text || !*text) return;
    RECTL r = rcl;
    WinDrawText(hps, (SHORT)std::strlen(text), text, &r, color, SYSCLR_DIALOGBACKGROUND,
                (USHORT)(dtFlags | DT_MNEMONIC));
}

void DrawPushButton(HPS hps, const RECTL& rcl, PCSZ text, bool pressed, bool isDefault,
                    bool focused, bool enabled) {
    if (rcl.xRight - rcl.xLeft < 4 || rcl.yTop - rcl.yBottom < 4) {
        WinFillRect(hps, &rcl, SYSCLR_BUTTONMIDDLE);
        return;
    }
    // Corners stay the dialog's grey, which rounds the outline a little.
    WinFillRect(hps, &rcl, SYSCLR_DIALOGBACKGROUND);
    RECTL r = rcl;
    const LONG outline = isDefault ? 2 : 1;
    for (LONG i = 0; i < outline; ++i) {
        FillBox(hps, r.xLeft + 1, r.yTop - 1, r.xRight - 1, r.yTop, SYSCLR_WINDOWFRAME);
        FillBox(hps, r.xLeft + 1, r.yBottom, r.xRight - 1, r.yBottom + 1, SYSCLR_WINDOWFRAME);
        FillBox(hps, r.xLeft, r.yBottom + 1, r.xLeft + 1, r.yTop - 1, SYSCLR_WINDOWFRAME);
        FillBox(hps, r.xRight - 1, r.yBottom + 1, r.xRight, r.yTop - 1, SYSCLR_WINDOWFRAME);
        r = Inset(r, 1);
    }
    WinFillRect(hps, &r, SYSCLR_BUTTONMIDDLE);
    RECTL rText = r;
    if (pressed) {
        // Pressed: the face sinks, the shadow moves to the top and left.
        FillBox(hps, r.xLeft, r.yTop - 1, r.xRight, r.yTop, SYSCLR_BUTTONDARK);
        FillBox(hps, r.xLeft, r.yBottom, r.xLeft + 1, r.yTop - 1, SYSCLR_BUTTONDARK);
        rText = gpi::RectOffset(rText, 1, -1);
    } else {
        DrawBevel(hps, r, true, 2);
    }
    DrawMnemonicText(hps, rText, text, enabled ? SYSCLR_WINDOWTEXT : SYSCLR_DISABLEDTEXT,
                     DT_CENTER | DT_VCENTER);
    if (focused) {
        RECTL rMark = Inset(rText, 2);
        if (rMark.xRight - rMark.xLeft > 2 && rMark.yTop - rMark.yBottom > 2) DrawFocusMark(hps, rMark);
    }
}

// ============================================================================
// 3. System font metrics and dialog units
// ============================================================================

namespace {

FONTMETRICS SystemMetrics() {
    FONTMETRICS fm{};
    gpi::QueryMetrics(gpi::SystemFont(), &fm);
    return fm;
}

// Scales without losing the sign: dialog units can be negative offsets.
LONG Scale(LONG value, LONG mul, LONG div) {
    const LONG product = value * mul;
    return product >= 0 ? product / div : -((-product) / div);
}

}  // namespace

LONG SystemCharWidth() {
    const LONG w = SystemMetrics().lAveCharWidth;
    return w > 0 ? w : 7;
}

LONG SystemCharHeight() {
    const LONG h = SystemMetrics().lMaxBaselineExt;
    return h > 0 ? h : 16;
}

LONG DluToPixelsX(LONG dlu) { return Scale(dlu, SystemCharWidth(), 4); }
LONG DluToPixelsY(LONG dlu) { return Scale(dlu, SystemCharHeight(), 8); }

UCHAR MnemonicOf(PCSZ text) {
    if (!text) return 0;
    for (const char* p = text; *p; ++p) {
        if (*p != '~') continue;
        if (p[1] == '~') { ++p; continue; }  // "~~" is a plain tilde
        if (!p[1]) return 0;
        CHAR letter[2] = {p[1], 0};
        WinUpper(0, 0, 0, letter);
        return (UCHAR)letter[0];
    }
    return 0;
}

}  // namespace look
