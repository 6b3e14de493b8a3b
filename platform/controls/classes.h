// The built-in window classes' procedures. WinInitialize registers them all,
// from one list (classes.cpp).
#pragma once

#include "pm_win.h"

namespace frame {
MRESULT EXPENTRY FrameWndProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);
}  // namespace frame

namespace menu {
MRESULT EXPENTRY MenuWndProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);
}  // namespace menu

namespace ctl {
MRESULT EXPENTRY ScrollBarWndProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);
MRESULT EXPENTRY StaticWndProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);
MRESULT EXPENTRY ButtonWndProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);
MRESULT EXPENTRY EntryFieldWndProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);
MRESULT EXPENTRY ListBoxWndProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);
MRESULT EXPENTRY DialogFrameWndProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);
}  // namespace ctl
