// Window classes: the program's and the built-in ones, which WinInitialize
// registers (platform/controls/classes.cpp).
#include <cstring>

#include "window_table.h"

namespace {

bool Register(PCSZ name, PFNWP proc, ULONG style, USHORT cb) {
    pm::State& s = pm::S();
    for (pm::Class& c : s.classes) {
        if (c.name == name) {
            // Registering again replaces the procedure and style, as a program
            // that registers its class twice expects.
            c.proc = proc;
            c.style = style;
            c.cbWindowData = cb;
            return true;
        }
    }
    s.classes.push_back(pm::Class{name, proc, style, cb});
    return true;
}

}  // namespace

namespace pm {

const Class* FindClass(PCSZ name) {
    if (!name) return nullptr;
    for (const Class& c : S().classes)
        if (c.name == name) return &c;
    return nullptr;
}

// The desktop paints its background; everything else is default handling.
MRESULT EXPENTRY DesktopWindowProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_PAINT) {
        RECTL rcl;
        HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &rcl);
        if (hps) {
            WinFillRect(hps, &rcl, CLR_DARKCYAN);
            WinEndPaint(hps);
        }
        return 0;
    }
    if (msg == WM_CLOSE) return 0;
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace pm

BOOL WinRegisterClass(HAB /*hab*/, PCSZ pszClassName, PFNWP pfnWndProc, ULONG flStyle, USHORT cbWindowData) {
    if (!pm::S().initialized || !pszClassName || !*pszClassName) return FALSE;
    // A null procedure would crash the first message; use the default one.
    if (!pfnWndProc) pfnWndProc = WinDefWindowProc;
    return Register(pszClassName, pfnWndProc, flStyle, cbWindowData) ? TRUE : FALSE;
}
