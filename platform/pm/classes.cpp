// Window classes: the program's (WinRegisterClass) and the built-in ones the
// controls add from their static initialisers (pm::AddBuiltinClass).
#include <cstring>

#include "window_table.h"

namespace {

// Built-in classes may be added before main, in any order of static
// initialisation, so the list is a function-local static.
std::vector<pm::Class>& Builtins() {
    static std::vector<pm::Class> list;
    return list;
}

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

bool AddBuiltinClass(PCSZ name, PFNWP proc, ULONG style, USHORT cbWindowData) {
    if (!name || !*name || !proc) return false;
    for (Class& c : Builtins()) {
        if (c.name == name) {
            c.proc = proc;
            c.style = style;
            c.cbWindowData = cbWindowData;
            return true;
        }
    }
    Builtins().push_back(Class{name, proc, style, cbWindowData});
    // A class added after WinInitialize is usable at once.
    if (S().initialized) Register(name, proc, style, cbWindowData);
    return true;
}

void RegisterBuiltinClasses() {
    for (const Class& c : Builtins()) Register(c.name.c_str(), c.proc, c.style, c.cbWindowData);
}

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
