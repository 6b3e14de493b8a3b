// The host: what the window system needs from the machine it runs on. One
// window that shows the desktop framebuffer, input events, a clock, a beep.
// Implemented by the X11 host (a real window) and the headless host (tests).
// Exactly one of them is linked into a program.
#pragma once

#include <cstdint>
#include <string>

#include "pm_types.h"

namespace gpi { struct Surface; }

namespace host {

enum class EventType {
    None,
    Key,          // one keystroke, already in the window system's terms
    MouseMove,
    MouseDown,
    MouseUp,
    Wheel,
    Resize,       // the host window's drawable area changed
    Close,        // the user closed the host window
    FocusIn,
    FocusOut,
    Expose,       // the host lost some of the window's pixels; present them again
    Terminate,    // the program must end: a signal, or the display went away
};

struct Event {
    EventType type = EventType::None;
    // Key: the fields of WM_CHAR. fs holds KC_* (KC_KEYUP on release),
    // ch the code-page-850 character (or the letter, for Ctrl+letter), vk a VK_*.
    USHORT fs = 0;
    UCHAR  repeat = 1;
    UCHAR  scan = 0;
    USHORT ch = 0;
    USHORT vk = 0;
    // Mouse: desktop pixels, origin bottom left. button 1 left, 2 right, 3 middle.
    LONG   x = 0;
    LONG   y = 0;
    int    button = 0;
    // Wheel: lines, positive away from the user (up). horizontal with Shift.
    int    wheel = 0;
    bool   horizontal = false;
    USHORT keyState = 0;  // KC_SHIFT, KC_CTRL, KC_ALT held during a mouse event
    // Resize: the new drawable size in desktop pixels. Expose: the area lost,
    // from (x, y) at its lower left; none for the whole window.
    LONG   cx = 0;
    LONG   cy = 0;
    // Terminate: the signal number (SIGTERM, SIGHUP, SIGINT), or 0 when the
    // connection to the display was lost; after that nothing is shown again.
    int    signal = 0;
};

// Connects to the display, so that Open has only the window to make; Open
// connects itself when this was not done. The same failures as Open. It
// may run on another thread while this one builds the fonts, as long as
// nothing else of the host is called meanwhile.
bool Connect(std::string* error);
// The memory a window of cx by cy desktop pixels will be lent, begun while
// Connect runs on another thread (it touches nothing Connect does).
void PrepareMemory(LONG cx, LONG cy);
// Opens the host window with a drawable area of cx by cy desktop pixels.
// On failure returns false and says why in *error, a whole sentence for
// standard error ("cannot open the display: :3").
bool Open(LONG cx, LONG cy, std::string* error);
void Close();
bool IsOpen();

// The drawable size in desktop pixels (after a resize, the new one).
void Size(LONG* cx, LONG* cy);

// The frame's text, code page 850, shown as the window's title.
void SetTitle(const char* cp850);

// Shows the framebuffer. The surface has the size the host last reported.
void Present(const gpi::Surface& surface);

// Memory of cx by cy pixels for the desktop to draw into, rows `*stride`
// pixels apart, so that presenting copies nothing; null when the host has
// none to lend (the desktop then keeps its own). What was lent before may
// be taken back by this call.
uint32_t* LendMemory(LONG cx, LONG cy, LONG* stride);
// True when what LendMemory last returned is the memory lent before, its
// pixels kept, only shaped anew: a freed block handed out again is not.
bool LentMemoryKept();
// True while the host still reads the memory it lent (the display copying
// it to the screen): nothing may draw into it then.
bool ReadingLentMemory();
// Waits until the host no longer reads the memory it lent (bounded as any
// wait on the display).
void WaitLentMemory();
// The host reads the memory it lends only to present it, so a move of the
// desktop's pixels may be put off until its rows are presented or read.
bool DefersMoves();
// Moves the window's pixels of `part` (desktop pixels) by dx, dy on the
// screen, before anything presented later: true when done, so that only
// what is painted afterwards needs presenting.
bool MoveOnScreen(const RECTL& part, LONG dx, LONG dy);
// Before a present: true when the host must have its lent memory back (the
// display refused to read it); the desktop then keeps its own pixels.
bool TakesBackMemory();
// Before a present: true when the host shows nothing of a desktop of this
// size yet, so the whole of it is presented.
bool NeedsWholeFrame(LONG cx, LONG cy);

// Takes the next event, waiting at most timeoutMs (negative: forever).
// Returns false when nothing arrived in that time.
bool WaitEvent(Event* event, int timeoutMs);

// Milliseconds since some fixed point; the headless host's clock only moves
// when a test moves it.
ULONG Ticks();

void Beep(USHORT type);

// A message box that cannot be shown on the screen is written here; the
// headless host also records every message box for tests.
void NoteMessageBox(const char* captionCp850, const char* textCp850, USHORT style);

}  // namespace host
