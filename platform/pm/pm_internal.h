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

// Brings up the window manager: the host window, the desktop and the object
// window. WinInitialize (controls/classes.cpp) calls it, then registers the
// built-in classes. The anchor block, or null when the host cannot be opened
// (said on standard error).
HAB Initialize();
// The program's anchor block, or null before WinInitialize.
HAB AnchorBlock();

// The program's resources (ModuleResources), found by type and identifier;
// null when absent.
const void* FindResource(USHORT type, USHORT id);

// The frame that stands for the host window: the first standard window
// created with a title bar. Its text is the host window's title.
HWND MainFrame();
void SetMainFrame(HWND hwndFrame);
void SetHostTitle(PCSZ cp850);
// A message box is noted to the host, which writes one it cannot show (and
// the headless host records for tests); the box is shown only while the
// host window is open.
void NoteMessageBox(PCSZ captionCp850, PCSZ textCp850, USHORT style);
bool HostWindowOpen();

// The owner will move its window `moves` times by one distance, painting
// what each move uncovers (the lines of a wheel notch): the screen makes
// them as one move. EndScrolls once they are told, made or not.
void ExpectScrolls(int moves);
void EndScrolls();

// Inverts the caret shown since it was last hidden: called before the
// desktop's pixels are read (a frame sent, a test looking at the screen).
void CaretSettle();

// The window's accelerator table, used when translating keys for windows
// inside it (set by WinSetAccelTable).
HACCEL QueryAccel(HWND hwndFrame);

// The text the window manager keeps for a window (WinQueryWindowText reads
// it). A control that edits its own text (the entry field) stores it here
// without the WM_SETWINDOWPARAMS that WinSetWindowText sends; length < 0
// means up to the NUL.
PCSZ WindowText(HWND hwnd);
bool StoreWindowText(HWND hwnd, PCSZ text, LONG length);

// How the window manager behaves where the controls depend on it:
// - WinCreateWindow sends WM_CREATE, then WM_SIZE (mp1 0,0; mp2 cx,cy) when
//   the window was given a non-zero size, and shows a WS_VISIBLE window
//   without WM_SHOW. WinSetWindowPos sends WM_SIZE (mp1 old, mp2 new size)
//   when the size changes, then WM_MOVE when the position changes, and
//   repaints the whole window.
// - WinSetWindowText stores the text, then sends WM_SETWINDOWPARAMS with mp1
//   the stored text (PCSZ); the main frame's text is also the host's title.
// - A second press of a button on the same window within SV_DBLCLKTIME ms
//   and SV_CXDBLCLK/SV_CYDBLCLK pixels arrives as WM_BUTTONnDBLCLK in place
//   of WM_BUTTONnDOWN. Mouse messages: mp1 MPFROM2SHORT(x, y) in window
//   coordinates, mp2 MPFROM2SHORT(0, KC_SHIFT/KC_CTRL/KC_ALT held).
// - No mouse or key input reaches a window that is disabled or lies in a
//   disabled window, nor any window of a top-level window inside which a
//   disabled window owns a showing top-level window (a modal dialog's owner).
// - WinDefWindowProc passes WM_CHAR, WM_HELP and PMM_MOUSEWHEEL of a child
//   window to its owner, or to its parent when it has no owner; top-level
//   windows keep them.
// - With the focus in a top-level window that has no FID_MENU child (a
//   dialog, a pull-down), F10, Alt and Alt+letter arrive as plain WM_CHAR.
// - System values: SV_CXVSCROLL = SV_CYHSCROLL = 16; SV_CYMENU is the system
//   font's cell height + 6. The host window starts 80 x 25 Courier cells
//   plus SV_CXVSCROLL wide and SV_CYMENU + SV_CYHSCROLL high.
// - Window words hold a pointer in sizeof(PVOID) bytes (8 on this host).

}  // namespace pm
