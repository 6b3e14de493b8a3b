// The window manager's drawing calls that work on a presentation space:
// filled and inverted rectangles, formatted text and borders.
#include "gpi_internal.h"

#include "pm_win.h"

#include <algorithm>
#include <cstring>
#include <string>

using gpi::Region;

// The rectangle in desktop coordinates and the region it may draw in.
static bool WtTarget(HPS hps, const RECTL* prcl, RECTL* desk, const Region** clip) {
    POINTL origin;
    if (!prcl || !gpi::PsDrawTarget(hps, &origin, clip)) return false;
    *desk = gpi::RectOffset(*prcl, origin.x, origin.y);
    return true;
}

BOOL WinFillRect(HPS hps, const RECTL* prcl, LONG lColor) {
    RECTL r;
    const Region* clip;
    if (!WtTarget(hps, prcl, &r, &clip) || !gpi::ColorValid(lColor)) return FALSE;
    gpi::FillRect(r, gpi::ResolveColor(lColor), *clip);
    return TRUE;
}

// ---- WinDrawText ------------------------------------------------------------

namespace {

struct WtLine {
    LONG end = 0;       // characters of the line, before any line end
    LONG consumed = 0;  // what the call reports: the line, its break and line end
};

// Width of source characters as shown: "~" is not shown when it marks a mnemonic.
LONG WtShownWidth(gpi::FontId font, const char* s, LONG n, bool mnemonic) {
    LONG w = 0;
    for (LONG i = 0; i < n; ++i) {
        if (mnemonic && s[i] == '~') continue;
        w += gpi::TextWidth(font, s + i, 1);
    }
    return w;
}

// The first line of the text: up to a line end, or with word breaking as
// many whole words as fit in `width` (at least one character, so a caller's
// loop always moves on).
WtLine WtSplitLine(gpi::FontId font, const char* s, LONG n, LONG width, bool wordBreak, bool mnemonic) {
    WtLine line;
    LONG end = 0;
    while (end < n && s[end] != '\r' && s[end] != '\n') ++end;
    line.end = end;
    if (wordBreak && WtShownWidth(font, s, end, mnemonic) > width) {
        LONG lastBreak = -1, w = 0, fit = 0;
        for (LONG i = 0; i < end; ++i) {
            if (s[i] == ' ') lastBreak = i;
            if (!(mnemonic && s[i] == '~')) w += gpi::TextWidth(font, s + i, 1);
            if (w > width) break;
            fit = i + 1;
        }
        if (lastBreak > 0 && lastBreak <= fit) {
            line.end = lastBreak;
            LONG next = lastBreak;
            while (next < n && s[next] == ' ') ++next;
            line.consumed = next;
        } else {
            line.end = std::max<LONG>(fit, 1);
            line.consumed = line.end;
        }
        // Trailing spaces of the shown part are not drawn.
        while (line.end > 0 && s[line.end - 1] == ' ') --line.end;
        return line;
    }
    line.consumed = end;
    if (end < n && s[end] == '\r') ++line.consumed;
    if (line.consumed < n && s[line.consumed] == '\n') ++line.consumed;
    return line;
}

}  // namespace

SHORT WinDrawText(HPS hps, SHORT cchText, PCSZ pchText, PRECTL prcl, LONG clrFore, LONG clrBack, USHORT rgfCmd) {
    RECTL desk;
    const Region* psClip;
    if (!pchText || !WtTarget(hps, prcl, &desk, &psClip)) return 0;
    LONG n = cchText < 0 ? static_cast<LONG>(std::strlen(pchText)) : cchText;
    gpi::FontId font = gpi::PsFont(hps);
    const bool mnemonic = rgfCmd & DT_MNEMONIC;
    WtLine line = WtSplitLine(font, pchText, n, prcl->xRight - prcl->xLeft, rgfCmd & DT_WORDBREAK, mnemonic);

    // What is shown, and which shown character is underlined.
    std::string shown;
    LONG underline = -1;
    for (LONG i = 0; i < line.end; ++i) {
        if (mnemonic && pchText[i] == '~') {
            if (i + 1 < line.end && underline < 0) underline = static_cast<LONG>(shown.size());
            continue;
        }
        shown.push_back(pchText[i]);
    }
    LONG cx, cy, desc;
    gpi::FontCell(font, &cx, &cy, &desc);
    LONG width = gpi::TextWidth(font, shown.data(), static_cast<LONG>(shown.size()));

    LONG x = prcl->xLeft;
    if (rgfCmd & DT_CENTER) x = prcl->xLeft + (prcl->xRight - prcl->xLeft - width) / 2;
    else if (rgfCmd & DT_RIGHT) x = prcl->xRight - width;
    LONG baseline;
    if (rgfCmd & DT_VCENTER) baseline = prcl->yBottom + (prcl->yTop - prcl->yBottom - cy) / 2 + desc;
    else if (rgfCmd & DT_BOTTOM) baseline = prcl->yBottom + desc;
    else baseline = prcl->yTop - (cy - desc);

    SHORT result = static_cast<SHORT>(std::min<LONG>(line.consumed, 0x7FFF));
    if (rgfCmd & DT_QUERYEXTENT) {
        *prcl = RECTL{x, baseline - desc, x + width, baseline - desc + cy};
        return result;
    }

    if (rgfCmd & DT_TEXTATTRS) {
        clrFore = gpi::PsColor(hps);
        clrBack = CLR_DEFAULT;
    }
    uint32_t fore = clrFore == CLR_DEFAULT ? gpi::ResolveColor(SYSCLR_WINDOWTEXT) : gpi::ResolveColor(clrFore);
    uint32_t back = clrBack == CLR_DEFAULT ? gpi::ResolveColor(SYSCLR_WINDOW) : gpi::ResolveColor(clrBack);
    if (rgfCmd & DT_HALFTONE) fore = gpi::ResolveColor(SYSCLR_DISABLEDTEXT);

    // Text stays inside its rectangle.
    Region clip(*psClip);
    clip.Intersect(desk);
    if (rgfCmd & DT_ERASERECT) gpi::FillRect(desk, back, clip);
    POINTL origin{desk.xLeft - prcl->xLeft, desk.yBottom - prcl->yBottom};
    LONG dx = origin.x + x, dy = origin.y + baseline;
    gpi::DrawText(font, dx, dy, shown.data(), static_cast<LONG>(shown.size()), fore, clip);

    LONG underRow = dy - std::min<LONG>(2, desc);
    if (underline >= 0 && underline < static_cast<LONG>(shown.size())) {
        LONG ux = dx + gpi::TextWidth(font, shown.data(), underline);
        LONG uw = gpi::TextWidth(font, shown.data() + underline, 1);
        gpi::FillRect(RECTL{ux, underRow, ux + uw, underRow + 1}, fore, clip);
    }
    if (rgfCmd & DT_UNDERSCORE) gpi::FillRect(RECTL{dx, underRow, dx + width, underRow + 1}, fore, clip);
    if (rgfCmd & DT_STRIKEOUT) {
        FONTMETRICS fm;
        gpi::QueryMetrics(font, &fm);
        LONG row = dy + std::max<LONG>(1, fm.lXHeight / 2);
        gpi::FillRect(RECTL{dx, row, dx + width, row + 1}, fore, clip);
    }
    return result;
}

// ---- WinDrawBorder ----------------------------------------------------------

// The four edges of a border cx wide at the sides and cy at top and bottom.
static void WdbEdges(const RECTL& r, LONG cx, LONG cy, RECTL out[4]) {
    out[0] = RECTL{r.xLeft, r.yTop - cy, r.xRight, r.yTop};                // top
    out[1] = RECTL{r.xLeft, r.yBottom, r.xRight, r.yBottom + cy};          // bottom
    out[2] = RECTL{r.xLeft, r.yBottom + cy, r.xLeft + cx, r.yTop - cy};    // left
    out[3] = RECTL{r.xRight - cx, r.yBottom + cy, r.xRight, r.yTop - cy};  // right
}

BOOL WinDrawBorder(HPS hps, const RECTL* prcl, SHORT cx, SHORT cy, LONG clrFore, LONG clrBack, USHORT rgfCmd) {
    RECTL r;
    const Region* clip;
    if (!WtTarget(hps, prcl, &r, &clip) || cx < 0 || cy < 0) return FALSE;
    if (!gpi::ColorValid(clrFore) || !gpi::ColorValid(clrBack)) return FALSE;
    if (rgfCmd & DB_STANDARD) {
        cx = static_cast<SHORT>(cx * 1);  // the system border is one pixel
        cy = static_cast<SHORT>(cy * 1);
    }
    // A border wider than the rectangle fills it.
    cx = static_cast<SHORT>(std::min<LONG>(cx, (r.xRight - r.xLeft + 1) / 2));
    cy = static_cast<SHORT>(std::min<LONG>(cy, (r.yTop - r.yBottom + 1) / 2));
    uint32_t fore = gpi::ResolveColor(clrFore), back = gpi::ResolveColor(clrBack);
    if (rgfCmd & DB_INTERIOR)
        gpi::FillRect(RECTL{r.xLeft + cx, r.yBottom + cy, r.xRight - cx, r.yTop - cy}, back, *clip);
    RECTL edges[4];
    if (rgfCmd & DB_DLGBORDER) {
        // A raised dialog frame: the outline, light top and left, dark bottom
        // and right, the dialog grey between.
        WdbEdges(r, cx, cy, edges);
        for (const RECTL& e : edges) gpi::FillRect(e, gpi::ResolveColor(SYSCLR_DIALOGBACKGROUND), *clip);
        WdbEdges(r, 1, 1, edges);
        for (const RECTL& e : edges) gpi::FillRect(e, fore, *clip);
        if (cx >= 2 && cy >= 2) {
            RECTL in{r.xLeft + 1, r.yBottom + 1, r.xRight - 1, r.yTop - 1};
            WdbEdges(in, 1, 1, edges);
            uint32_t light = gpi::ResolveColor(SYSCLR_BUTTONLIGHT), dark = gpi::ResolveColor(SYSCLR_BUTTONDARK);
            gpi::FillRect(edges[0], light, *clip);
            gpi::FillRect(edges[2], light, *clip);
            gpi::FillRect(edges[1], dark, *clip);
            gpi::FillRect(edges[3], dark, *clip);
        }
        return TRUE;
    }
    WdbEdges(r, cx, cy, edges);
    for (const RECTL& e : edges) {
        if ((rgfCmd & DB_ROP) == DB_PATINVERT || (rgfCmd & DB_ROP) == DB_DESTINVERT)
            gpi::InvertRect(e, *clip);
        else
            gpi::FillRect(e, fore, *clip);
    }
    return TRUE;
}
