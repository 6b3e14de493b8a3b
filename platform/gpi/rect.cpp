// The rectangle helpers of the window manager's API. Rectangles include
// their left and bottom edges and exclude their right and top edges.
#include "pm_win.h"
#include "gpi.h"

BOOL WinPtInRect(HAB, const RECTL* prcl, const POINTL* pptl) {
    if (!prcl || !pptl) return FALSE;
    return gpi::RectContains(*prcl, pptl->x, pptl->y) ? TRUE : FALSE;
}
