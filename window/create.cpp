// The client's creation: the editor's font and its cell, and the frame's
// scroll bars.
#include <algorithm>
#include <iterator>

#include "core/editor.h"
#include "core/view.h"
#include "window/handlers.h"
#include "window/startup.h"

MRESULT OnCreate(HWND hwnd) {
    GpiLoadFonts(hab, szFontFile);

    HPS hps = WinGetPS(hwnd);
    FONTMETRICS fm{};
    LONG cFonts = 1;
    GpiQueryFonts(hps, QF_PRIVATE, szFontFace, &cFonts, sizeof fm, &fm);
    cxChar = SHORT(fm.lAveCharWidth);
    cyChar = SHORT(fm.lMaxBaselineExt);
    cyDesc = SHORT(fm.lMaxDescender);

    fattrs = FATTRS{};
    fattrs.usRecordLength = sizeof(FATTRS);
    fattrs.fsSelection = fm.fsSelection;
    fattrs.lMatch = fm.lMatch;
    std::copy(std::begin(fm.szFacename), std::end(fm.szFacename), fattrs.szFacename);
    fattrs.idRegistry = fm.idRegistry;
    fattrs.usCodePage = fm.usCodePage;
    fattrs.lMaxBaselineExt = fm.lMaxBaselineExt;
    fattrs.lAveCharWidth = fm.lAveCharWidth;
    fattrs.fsType = FATTR_TYPE_FIXED;
    fattrs.fsFontUse = 0;
    WinReleasePS(hps);

    // Every position on the screen is a multiple of the cell size.
    if (cxChar <= 0 || cyChar <= 0) FatalError("no Courier font");

    HWND hwndParent = WinQueryWindow(hwnd, QW_PARENT, FALSE);
    hwndHScroll = WinWindowFromID(hwndParent, FID_HORZSCROLL);
    hwndVScroll = WinWindowFromID(hwndParent, FID_VERTSCROLL);
    return 0;
}
