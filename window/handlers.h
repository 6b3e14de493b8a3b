// The handlers the window procedure (wndproc.cpp) hands its messages to, and
// the routines they share, by the file that holds them. The view's handlers
// are in core/view.h, the commands' in window/commands.h.
#pragma once

#include "pm.h"

// wndproc.cpp
MRESULT EXPENTRY WNDPROC(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);

// create.cpp
MRESULT OnCreate(HWND hwnd);

// paint.cpp
MRESULT OnPaint(HWND hwnd);
void    InvalidateCells(SHORT fromCol, SHORT toCol);
void    InvalidateFromCursorRow();

// scroll.cpp
MRESULT OnVScroll(HWND hwnd, MPARAM mp2);
MRESULT OnHScroll(HWND hwnd, MPARAM mp2);
void    RefreshView();

// keys.cpp
MRESULT OnChar(HWND hwnd, MPARAM mp1, MPARAM mp2);
MRESULT OnVirtualKey(HWND hwnd, MPARAM mp1, MPARAM mp2);

// menustate.cpp
MRESULT OnInitMenu(MPARAM mp1);

// emergency.cpp
// The session ends (mp1: the signal, 0 when the display went away): writes
// the emergency copy of a modified document and exits with 128 + the
// signal, or 1. Never returns.
[[noreturn]] MRESULT OnSaveApplication(MPARAM mp1);
