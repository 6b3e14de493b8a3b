// The rectangle helpers of the window manager's API. Rectangles include
// their left and bottom edges and exclude their right and top edges.
#include "pm_win.h"
#include "gpi.h"

BOOL WinSetRect(HAB, PRECTL prcl, SHORT xLeft, SHORT yBottom, SHORT xRight, SHORT yTop) {
    if (!prcl) return FALSE;
    *prcl = RECTL{xLeft, yBottom, xRight, yTop};
    return TRUE;
}

BOOL WinSetRectEmpty(HAB, PRECTL prcl) {
    if (!prcl) return FALSE;
    *prcl = RECTL{0, 0, 0, 0};
    return TRUE;
}

BOOL WinCopyRect(HAB, PRECTL prclDst, const RECTL* prclSrc) {
    if (!prclDst || !prclSrc) return FALSE;
    *prclDst = *prclSrc;
    return TRUE;
}

BOOL WinIsRectEmpty(HAB, const RECTL* prcl) {
    return !prcl || gpi::RectEmpty(*prcl) ? TRUE : FALSE;
}

BOOL WinEqualRect(HAB, const RECTL* prcl1, const RECTL* prcl2) {
    if (!prcl1 || !prcl2) return FALSE;
    // All empty rectangles are equal.
    if (gpi::RectEmpty(*prcl1) || gpi::RectEmpty(*prcl2))
        return gpi::RectEmpty(*prcl1) && gpi::RectEmpty(*prcl2) ? TRUE : FALSE;
    return prcl1->xLeft == prcl2->xLeft && prcl1->yBottom == prcl2->yBottom &&
                   prcl1->xRight == prcl2->xRight && prcl1->yTop == prcl2->yTop
               ? TRUE : FALSE;
}

BOOL WinIntersectRect(HAB, PRECTL prclDst, const RECTL* prcl1, const RECTL* prcl2) {
    if (!prclDst || !prcl1 || !prcl2) return FALSE;
    *prclDst = gpi::RectIntersect(*prcl1, *prcl2);
    return gpi::RectEmpty(*prclDst) ? FALSE : TRUE;
}

BOOL WinUnionRect(HAB, PRECTL prclDst, const RECTL* prcl1, const RECTL* prcl2) {
    if (!prclDst || !prcl1 || !prcl2) return FALSE;
    *prclDst = gpi::RectUnion(*prcl1, *prcl2);
    return gpi::RectEmpty(*prclDst) ? FALSE : TRUE;
}

BOOL WinOffsetRect(HAB, PRECTL prcl, SHORT cx, SHORT cy) {
    if (!prcl) return FALSE;
    *prcl = gpi::RectOffset(*prcl, cx, cy);
    return TRUE;
}

BOOL WinInflateRect(HAB, PRECTL prcl, SHORT cx, SHORT cy) {
    if (!prcl) return FALSE;
    prcl->xLeft -= cx;
    prcl->xRight += cx;
    prcl->yBottom -= cy;
    prcl->yTop += cy;
    return TRUE;
}

BOOL WinPtInRect(HAB, const RECTL* prcl, const POINTL* pptl) {
    if (!prcl || !pptl) return FALSE;
    return gpi::RectContains(*prcl, pptl->x, pptl->y) ? TRUE : FALSE;
}
