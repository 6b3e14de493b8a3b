// The client window procedure: one handler per message.
#include "core/view.h"
#include "window/commands.h"
#include "window/handlers.h"
#include "window/recovery.h"

// Messages arrive at WNDPROC, which hands each one it has a case for to a handler and returns that
// handler's result; WM_CHAR first passes through OnKey, which sorts presses into characters and
// virtual keys.
static MRESULT OnKey(HWND hwnd, MPARAM mp1, MPARAM mp2) {
    USHORT fs = SHORT1FROMMP(mp1);
    // A release never edits: the press already did.
    if (fs & KC_KEYUP) return FALSE;
    // Tested before KC_VIRTUALKEY, so a press carrying both flags goes to OnChar alone and is not
    // acted on twice.
    if (fs & KC_CHAR) return OnChar(hwnd, mp1, mp2);
    if (fs & KC_VIRTUALKEY) return OnVirtualKey(hwnd, mp1, mp2);
    // A press with neither flag counts as unprocessed, and WinDefWindowProc does not see it
    // either.
    return FALSE;
}

MRESULT EXPENTRY WNDPROC(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    case WM_CREATE:   return OnCreate(hwnd);
    case WM_SIZE:     return OnSize(hwnd, mp2);
    case WM_SETFOCUS: return OnSetFocus(hwnd, mp2);
    case WM_COMMAND:  return OnCommand(hwnd, mp1);
    case WM_HELP:     return OnHelp();
    case WM_PAINT:    return OnPaint(hwnd);
    case WM_VSCROLL:  return OnVScroll(hwnd, mp2);
    case WM_HSCROLL:  return OnHScroll(hwnd, mp2);
    case WM_INITMENU: return OnInitMenu(mp1);
    case WM_CHAR:     return OnKey(hwnd, mp1, mp2);
    case WM_TIMER:    return OnTimer(hwnd, msg, mp1, mp2);
    case WM_SAVEAPPLICATION: return OnSaveApplication(mp1);
    // WM_CLOSE has no case and lands here; the default processing posts WM_QUIT, which ends the
    // loop in EditorMain.
    default:          return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}
