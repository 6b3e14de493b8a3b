// Static controls (WC_STATIC): text on the dialog's grey, message box icons,
// filled rectangles and frames. Also the text layout the dialogs share.
#include <algorithm>
#include <cstring>
#include <string>

#include "controls/classes.h"
#include "controls/controls_internal.h"
#include "controls/look.h"
#include "gpi/gpi.h"
#include "pm/pm_internal.h"

// ============================================================================
// Text layout
// ============================================================================

namespace ctl {

LONG TextWidth(const char* text, int count) {
    if (!text || count <= 0) return 0;
    return gpi::TextWidth(gpi::SystemFont(), text, count);
}

// Measures the text as it looks once the mnemonic markers are gone: a lone '~' is dropped and "~~"
// counts as one tilde. So "~Save" is as wide as "Save", and "a~~b" as "a~b".
LONG MnemonicTextWidth(const char* text) {
    if (!text) return 0;
    std::string plain;
    for (const char* p = text; *p; ++p) {
        if (*p == '~') {
            // For a '~' that ends the text, p[1] is the terminator, so the marker is dropped and
            // the loop stops there.
            if (p[1] != '~') continue;
            ++p;
        }
        plain += *p;
    }
    return TextWidth(plain.data(), (int)plain.size());
}

// The lines are offsets into `text`, not copies, so the caller keeps the text alive while using
// them. There is always at least one line: null or empty text gives one of length 0, and "ab\n"
// gives "ab" and an empty line.
std::vector<TextLine> WrapText(const char* text, LONG maxWidth) {
    std::vector<TextLine> lines;
    if (!text) text = "";
    const int total = (int)std::strlen(text);
    int start = 0;
    while (true) {
        int end = start;
        while (end < total && text[end] != '\n') ++end;
        // One paragraph: [start, end). Fill lines greedily.
        int pos = start;
        // The body runs once even for an empty paragraph, so a blank line in the text keeps its
        // place.
        do {
            int lineEnd = pos;      // after the last byte that fits
            int lastBreak = -1;     // the blank where the line may end
            while (lineEnd < end) {
                int next = lineEnd + 1;
                // The first byte is taken even when it alone is wider than maxWidth; otherwise
                // `pos` would stand still and the loop would not end.
                if (TextWidth(text + pos, next - pos) > maxWidth && lineEnd > pos) break;
                if (text[lineEnd] == ' ') lastBreak = lineEnd;
                lineEnd = next;
            }
            // Go back to the last blank only when the line stopped inside a word. If 9 bytes of
            // "one two three" fit, lineEnd is 9, within "three", so it returns to the blank at 7
            // and the next line starts at 8. A word with no blank before it is split where it
            // stopped fitting.
            if (lineEnd < end && lastBreak > pos && text[lineEnd] != ' ') lineEnd = lastBreak;
            int visibleEnd = lineEnd;
            while (visibleEnd > pos && (text[visibleEnd - 1] == ' ' || text[visibleEnd - 1] == '\r')) --visibleEnd;
            lines.push_back(TextLine{pos, visibleEnd - pos});
            // Blanks at the break belong to neither line. Those that open a paragraph stay, since
            // skipping comes only after a line.
            pos = lineEnd;
            while (pos < end && text[pos] == ' ') ++pos;
        } while (pos < end);
        if (end >= total) break;
        start = end + 1;
    }
    return lines;
}

}  // namespace ctl

// ============================================================================
// The static window procedure
// ============================================================================

namespace {

// Drops the higher bits, so the DT_ flags that StaticPaintText takes from the same style do not
// disturb the choice of kind.
USHORT StaticKind(ULONG style) { return (USHORT)(style & 0x00FF); }

void StaticPaintText(HPS hps, HWND hwnd, const RECTL& rcl, ULONG style) {
    // A message box's text can be long: take all of it.
    std::string buffer((size_t)std::clamp<int>(WinQueryWindowTextLength(hwnd) + 1, 1, 0x7FFF), '\0');
    // The clamp above keeps the size within a SHORT, with one byte for the terminator.
    WinQueryWindowText(hwnd, (SHORT)buffer.size(), buffer.data());
    const char* text = buffer.c_str();
    const LONG clr = WinIsWindowEnabled(hwnd) ? SYSCLR_WINDOWTEXT : SYSCLR_DISABLEDTEXT;
    const USHORT horz = (USHORT)(style & (DT_CENTER | DT_RIGHT));
    const USHORT vert = (USHORT)(style & (DT_VCENTER | DT_BOTTOM));
    const USHORT mnemonic = (USHORT)(style & DT_MNEMONIC);
    // A newline alone leads to the block layout, where lines are also wrapped to the width without
    // DT_WORDBREAK.
    if (!(style & DT_WORDBREAK) && !std::strchr(text, '\n')) {
        RECTL r = rcl;
        if (mnemonic) {
            look::DrawMnemonicText(hps, r, text, clr, (USHORT)(horz | vert));
        } else if (*text) {
            WinDrawText(hps, (SHORT)std::strlen(text), text, &r, clr, SYSCLR_DIALOGBACKGROUND,
                        (USHORT)(horz | vert));
        }
        return;
    }
    // Several lines: lay them out as a block, aligned as a whole.
    const std::vector<ctl::TextLine> lines = ctl::WrapText(text, rcl.xRight - rcl.xLeft);
    const LONG cyLine = look::SystemCharHeight();
    const LONG cyBlock = cyLine * (LONG)lines.size();
    LONG yTop = rcl.yTop;
    // y grows upward. With yTop 100, yBottom 0 and three lines of 16, the block starts at 100 -
    // (100 - 48) / 2 = 74 and ends at 26. A block taller than the control sticks out equally above
    // and below.
    if (vert == DT_VCENTER) yTop = rcl.yTop - (rcl.yTop - rcl.yBottom - cyBlock) / 2;
    else if (vert == DT_BOTTOM) yTop = rcl.yBottom + cyBlock;
    for (const ctl::TextLine& line : lines) {
        RECTL r{rcl.xLeft, yTop - cyLine, rcl.xRight, yTop};
        // An empty line draws nothing but still moves yTop down.
        if (line.length > 0)
            WinDrawText(hps, (SHORT)line.length, text + line.start, &r, clr, SYSCLR_DIALOGBACKGROUND,
                        (USHORT)(horz | DT_TOP));
        yTop -= cyLine;
    }
}

void StaticOnPaint(HWND hwnd) {
    RECTL rclUpdate;
    HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &rclUpdate);
    if (!hps) return;
    RECTL rcl;
    WinQueryWindowRect(hwnd, &rcl);
    const ULONG style = WinQueryWindowStyle(hwnd);
    switch (StaticKind(style)) {
    case SS_FGNDRECT:
        WinFillRect(hps, &rcl, SYSCLR_WINDOWFRAME);
        break;
    case SS_HALFTONERECT:
        WinFillRect(hps, &rcl, SYSCLR_BUTTONDARK);
        break;
    case SS_BKGNDRECT:
        WinFillRect(hps, &rcl, SYSCLR_WINDOW);
        break;
    case SS_FGNDFRAME:
    case SS_HALFTONEFRAME:
    case SS_BKGNDFRAME:
        WinFillRect(hps, &rcl, SYSCLR_DIALOGBACKGROUND);
        look::DrawBevel(hps, rcl, false, 1);
        break;
    case SS_GROUPBOX: {
        WinFillRect(hps, &rcl, SYSCLR_DIALOGBACKGROUND);
        // An etched frame whose top edge runs through the middle of the title.
        const LONG cyText = look::SystemCharHeight();
        // With cyText 16 and yTop 100 the frame's top is at 92, halfway up the title's band from
        // 84 to 100.
        RECTL rFrame{rcl.xLeft, rcl.yBottom, rcl.xRight, rcl.yTop - cyText / 2};
        look::DrawBevel(hps, rFrame, false, 1);
        // A second bevel one pixel further in, with the opposite flag, makes the etched look.
        RECTL rInner{rFrame.xLeft + 1, rFrame.yBottom + 1, rFrame.xRight - 1, rFrame.yTop - 1};
        look::DrawBevel(hps, rInner, true, 1);
        char text[256];
        WinQueryWindowText(hwnd, sizeof text, text);
        if (*text) {
            // The 4 extra pixels leave 2 on each side of the centred title.
            const LONG cx = ctl::MnemonicTextWidth(text) + 4;
            RECTL rText{rcl.xLeft + 6, rcl.yTop - cyText, rcl.xLeft + 6 + cx, rcl.yTop};
            // Clears the frame's edge behind the title, so it must follow both bevels and precede
            // the text.
            WinFillRect(hps, &rText, SYSCLR_DIALOGBACKGROUND);
            look::DrawMnemonicText(hps, rText, text, SYSCLR_WINDOWTEXT, DT_CENTER | DT_TOP);
        }
        break;
    }
    case SS_ICON: {
        WinFillRect(hps, &rcl, SYSCLR_DIALOGBACKGROUND);
        // For an icon the window text is not shown but tells DrawIcon what to draw; 15 characters
        // fit.
        char text[16];
        WinQueryWindowText(hwnd, sizeof text, text);
        ctl::DrawIcon(hps, rcl, text);
        break;
    }
    default:  // SS_TEXT and anything unknown
        WinFillRect(hps, &rcl, SYSCLR_DIALOGBACKGROUND);
        StaticPaintText(hps, hwnd, rcl, style);
        break;
    }
    WinEndPaint(hps);
}

}  // namespace

MRESULT EXPENTRY ctl::StaticWndProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    case WM_PAINT:
        StaticOnPaint(hwnd);
        return 0;
    case WM_SETWINDOWPARAMS:
    case WM_ENABLE:
        // Both the text and its colour may have changed, so the whole control is repainted. The
        // message still goes on to WinDefWindowProc.
        WinInvalidateRect(hwnd, nullptr, FALSE);
        break;
    case WM_QUERYDLGCODE:
        return DLGC_STATIC;
    default:
        break;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}
