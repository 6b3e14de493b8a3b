// What the built-in controls (platform/controls) need from the window manager
// beyond the public calls. Nothing here is seen by programs.
#pragma once

#include "pm_win.h"

// ---- Internal messages ------------------------------------------------------
// The wheel turned over a window: mp1 SHORT lines (positive: up or left),
// mp2 TRUE when horizontal (Shift held). WinDefWindowProc passes it to the
// parent, so it reaches the first window that scrolls (a frame, a list box).
#define PMM_MOUSEWHEEL    0x0F01
// F10 or a lone Alt: the menu bar enters menu mode with its first item
// selected and no pull-down open. Sent to the frame's FID_MENU window.
#define PMM_MENUENTER     0x0F02
// Alt+letter: mp1 the letter (code page 850, either case). The menu bar opens
// the item with that mnemonic and returns TRUE, or returns FALSE.
#define PMM_MENUMNEMONIC  0x0F03
// Sent to a frame when the host window was resized: mp1 MPFROM2SHORT(cx, cy)
// of the desktop. The frame that stands for the host window fills it.
#define PMM_HOSTRESIZE    0x0F04

namespace pm {

// Built-in window classes register themselves from static initialisers; every
// anchor block gets them in WinInitialize.
bool AddBuiltinClass(PCSZ name, PFNWP proc, ULONG style, USHORT cbWindowData);

// The program's resources (ModuleResources), found by type and identifier;
// null when absent.
const void* FindResource(USHORT type, USHORT id);

// The frame that stands for the host window: the first standard window
// created with a title bar. Its text is the host window's title.
HWND MainFrame();
void SetMainFrame(HWND hwndFrame);
void SetHostTitle(PCSZ cp850);

// The window's accelerator table, used when translating keys for windows
// inside it (set by WinSetAccelTable).
HACCEL QueryAccel(HWND hwndFrame);

}  // namespace pm
