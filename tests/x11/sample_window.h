// A frame-less window for comparing the X11 host with the headless host: it
// fills the desktop and shows system-font text, Courier text with box
// drawing, the characters typed so far with a caret after them, and a mark
// at every click.
#pragma once

#include "pm_win.h"

// Registers the class and creates the window over the whole desktop, with
// the focus. Returns the window, or NULLHANDLE.
HWND CreateSampleWindow(HAB hab);

// The window's text, code page 850 (0x90 is a capital E with acute).
constexpr const char* kSampleTitle = "Velmar - CAF\x90.TXT";

// Where the sample puts a click mark, for a click at (x, y) in the window.
constexpr LONG kSampleMarkSize = 6;
