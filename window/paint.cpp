// Painting: black Courier text on white, read through the line table, so the
// line in the edit buffer shows as it stands.
#include <algorithm>

#include "core/editor.h"
#include "core/view.h"
#include "store/store.h"
#include "window/handlers.h"

MRESULT OnPaint(HWND hwnd) {
    RECTL rcl;
    HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &rcl);

    GpiCreateLogFont(hps, nullptr, LCID_EDITOR, &fattrs);
    GpiSetCharSet(hps, LCID_EDITOR);
    // The text paints its own cells' paper; only the paper beside and below
    // it is filled.
    GpiSetColor(hps, CLR_BLACK);
    GpiSetBackColor(hps, CLR_WHITE);
    GpiSetBackMix(hps, BM_OVERPAINT);

    // A row the rectangle only touches is drawn whole; the platform clips.
    LONG first = (cyClient - rcl.yTop) / cyChar + topLine;
    LONG last = std::min<LONG>((cyClient - rcl.yBottom) / cyChar + topLine, lastLine);
    first = std::max<LONG>(first, 0);
    LONG rowTop = cyClient - (first - topLine) * cyChar;
    POINTL ptl = {-LONG(leftCol) * cxChar, rowTop - cyChar + cyDesc};
    auto paper = [&](LONG xLeft, LONG yBottom, LONG yTop) {
        RECTL r = {std::max(xLeft, rcl.xLeft), std::max(yBottom, rcl.yBottom), rcl.xRight, std::min(yTop, rcl.yTop)};
        if (r.xLeft < r.xRight && r.yBottom < r.yTop) WinFillRect(hps, &r, CLR_WHITE);
    };
    for (LONG line = first; line <= last; line++) {
        SHORT cch = LineLength(SHORT(line));
        if (cch != 0) GpiCharStringAt(hps, &ptl, cch, LineBytes(SHORT(line)));
        paper(ptl.x + LONG(cch) * cxChar, rowTop - cyChar, rowTop);
        ptl.y -= cyChar;
        rowTop -= cyChar;
    }
    paper(rcl.xLeft, rcl.yBottom, rowTop);

    GpiSetBackMix(hps, BM_LEAVEALONE);
    GpiSetCharSet(hps, LCID_DEFAULT);
    GpiDeleteSetId(hps, LCID_EDITOR);
    WinEndPaint(hps);
    return 0;
}

// Repaints the given rectangle of the client window before returning.
static void RepaintNow(LONG xLeft, LONG yBottom, LONG xRight, LONG yTop) {
    RECTL rcl = {xLeft, yBottom, xRight, yTop};
    WinInvalidateRect(hwndClient, &rcl, FALSE);
    WinUpdateWindow(hwndClient);
}

void InvalidateCells(SHORT fromCol, SHORT toCol) {
    LONG yBottom = cyClient - (curLine - topLine + 1) * cyChar;
    LONG xRight = std::min<LONG>((toCol - leftCol) * cxChar, cxClient);
    RepaintNow((fromCol - leftCol) * cxChar, yBottom, xRight, yBottom + cyChar);
}

void InvalidateFromCursorRow() {
    RepaintNow(0, 0, cxClient, cyClient - (curLine - topLine) * cyChar);
}
