// The modal dialogs' procedures. Each works directly on the shared document
// and view state (window/editor.h); the templates are in resources/.
#pragma once

#include "pm.h"

MRESULT EXPENTRY ABOUTPROC(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);   // 256
MRESULT EXPENTRY SAVEASPROC(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);  // 257
MRESULT EXPENTRY FINDPROC(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);    // 258
MRESULT EXPENTRY GOTOPROC(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);    // 259
MRESULT EXPENTRY OPENPROC(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);    // 260
