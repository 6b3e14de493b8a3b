// Sending and dispatching messages, and the default window procedure.
#include "window_table.h"

namespace {

// A chain of owners that loops back on itself must not recurse forever.
int passUpDepth = 0;

MRESULT PassUp(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    pm::Window* w = pm::Lookup(hwnd);
    if (!w || pm::IsRoot(w)) return 0;
    pm::Window* p = pm::Lookup(w->parent);
    if (!p || pm::IsRoot(p)) return 0;  // top-level windows keep what they do not use
    HWND up = pm::Lookup(w->owner) ? w->owner : w->parent;
    if (up == hwnd || passUpDepth > 32) return 0;
    ++passUpDepth;
    MRESULT r = WinSendMsg(up, msg, mp1, mp2);
    --passUpDepth;
    return r;
}

}  // namespace

MRESULT WinSendMsg(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    pm::Window* w = pm::Lookup(hwnd);
    if (!w || !w->proc) return 0;
    return w->proc(hwnd, msg, mp1, mp2);
}

MRESULT WinDispatchMsg(HAB /*hab*/, PQMSG pqmsg) {
    if (!pqmsg) return 0;
    pm::Window* w = pm::Lookup(pqmsg->hwnd);
    if (!w) return 0;
    if (pqmsg->msg != WM_PAINT) return WinSendMsg(pqmsg->hwnd, pqmsg->msg, pqmsg->mp1, pqmsg->mp2);
    gpi::Region before = w->invalid;
    MRESULT r = WinSendMsg(pqmsg->hwnd, WM_PAINT, pqmsg->mp1, pqmsg->mp2);
    pm::ValidateIfUnpainted(pqmsg->hwnd, before);
    return r;
}

MRESULT WinDefWindowProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    case WM_CLOSE:
        pm::PostInternal(NULLHANDLE, WM_QUIT, 0, 0, true);
        return 0;
    case WM_CHAR:
    case WM_HELP:
    case PMM_MOUSEWHEEL:
        return PassUp(hwnd, msg, mp1, mp2);
    case WM_PAINT:
        WinValidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_ERASEBACKGROUND:
        return FALSE;
    default:
        return 0;
    }
}
