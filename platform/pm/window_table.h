// The window manager's own shared state: the window table, classes, the
// queue, focus and activation, and the hooks the pm files call on each other.
// Nothing here is seen by the controls (they use pm_internal.h) or programs.
//
//  1. Classes and windows
//  2. The anchor block's state
//  3. Cross-file hooks, by file
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "gpi/gpi.h"
#include "host/host.h"
#include "pm_internal.h"
#include "pm_win.h"

namespace pm {

// ============================================================================
// 1. Classes and windows
// ============================================================================

struct Class {
    std::string name;
    PFNWP       proc = nullptr;
    ULONG       style = 0;
    USHORT      cbWindowData = 0;
};

struct Window {
    HWND   hwnd = NULLHANDLE;
    const Class* cls = nullptr;
    PFNWP  proc = nullptr;
    HWND   parent = NULLHANDLE;
    HWND   owner = NULLHANDLE;
    std::vector<HWND> children;     // bottom of the z-order first
    ULONG  style = 0;
    USHORT id = 0;
    LONG   x = 0, y = 0, cx = 0, cy = 0;  // relative to the parent
    std::string text;
    std::vector<uint8_t> words;
    gpi::Region invalid;            // window coordinates
    HACCEL accel = NULLHANDLE;
    HWND   lastFocus = NULLHANDLE;  // top-level: where the focus goes back on activation
    bool   destroying = false;
    // WS_SAVEBITS top-level windows: the desktop pixels they cover.
    bool   bitsValid = false;
    RECTL  bitsRect{};
    std::vector<uint32_t> bits;
    // VisibleRegion's last answers, without and with the children cut out,
    // good while the layout they were made at holds.
    mutable unsigned visLayout[2] = {0, 0};
    mutable gpi::Region vis[2];
};

// ============================================================================
// 2. The anchor block's state
// ============================================================================

struct State {
    bool   initialized = false;
    HMQ    hmq = NULLHANDLE;
    size_t queueLimit = 1024;

    std::unique_ptr<Window> desktop;
    std::unique_ptr<Window> object;
    std::vector<std::unique_ptr<Window>> slots;   // index 0 unused
    std::vector<USHORT> generations;
    std::deque<USHORT> freeSlots;                 // oldest first, so handles are reused late
    std::deque<Class> classes;                    // a deque keeps Class pointers stable

    HWND focus = NULLHANDLE;
    HWND active = NULLHANDLE;
    HWND capture = NULLHANDLE;
    HWND mainFrame = NULLHANDLE;
    HWND focusBeforeHostLeft = NULLHANDLE;

    std::deque<QMSG> posted;
    std::deque<host::Event> input;                // taken from the host, not yet handed out
    POINTL pointer{0, 0};
    bool   framebufferDirty = true;
    // The host window is changing size and the desktop kept its pixels at
    // the top left: what each window must paint is worked out afterwards.
    bool   keepingPixels = false;
    // What windows invalidated meanwhile, in their own coordinates: clipped
    // once every window has its new place, not by siblings half moved.
    struct Deferred {
        HWND hwnd;
        gpi::Region area;
        bool includeChildren;
    };
    std::vector<Deferred> deferredInvalid;
    bool   displayLost = false;                   // the host can show nothing any more
    // Counts the changes to where windows are, their order, which of them
    // show and which exist: what every visible region is made of.
    unsigned layout = 1;
};

State& S();

// Any window was made, freed, moved, sized, shown, hidden or restacked.
inline void LayoutChanged() {
    if (++S().layout == 0) S().layout = 1;  // 0 is no window's layout
}

// ============================================================================
// 3. Cross-file hooks
// ============================================================================

// handles.cpp: the window table.
Window* Lookup(HWND hwnd);                  // null for a stale or foreign handle
Window* NewWindow();                        // a fresh slot with its handle set
void    FreeWindow(HWND hwnd);
void    ClearWindowTable();
template <typename F> void ForEachWindow(F f);  // every live window, desktop roots excluded

// classes.cpp
const Class* FindClass(PCSZ name);
MRESULT EXPENTRY DesktopWindowProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);

// geometry.cpp: where windows are, and which ones can be seen or used.
POINTL DesktopOrigin(const Window* w);
RECTL  DesktopRect(const Window* w);
RECTL  WindowRect(const Window* w);          // 0, 0, cx, cy
bool   IsShowing(const Window* w);           // it and every ancestor visible
bool   AcceptsInput(const Window* w);        // neither it nor an ancestor disabled
bool   IsRoot(const Window* w);              // the desktop or the object window
HWND   TopLevelOf(HWND hwnd);                // the ancestor whose parent is a root
bool   IsInside(HWND hwnd, HWND ancestor);   // hwnd is ancestor or below it
HWND   WindowAt(Window* parent, LONG x, LONG y);  // deepest showing window, parent coordinates

// visregion.cpp: visible regions (desktop coordinates) and invalidation.
gpi::Region VisibleRegion(const Window* w, bool clipChildren = true);
void InvalidateRegion(Window* w, const gpi::Region& windowArea, bool includeChildren);
void InvalidateDesktopArea(const gpi::Region& area);

// savebits.cpp
void NoteChangeBeneath(HWND changed, const gpi::Region& area);  // drops stale saved pixels
void SaveBitsUnder(Window* w);
bool RestoreBitsUnder(Window* w, const gpi::Region& wasVisible);
bool IsAbove(HWND upper, HWND lower);        // top-level z-order

// windowpos.cpp
void ShowWindowInternal(Window* w, bool show, bool redraw, bool notify = true);
void RaiseTopLevel(HWND topLevel);
// A change of the host window's size that keeps the desktop's pixels at the
// top left, as the host window keeps its own.
class KeptResize {
public:
    // When only the main frame shows, filling the desktop, and nothing waits
    // to be painted: the desktop takes the new size with its pixels kept.
    // False, with nothing kept, otherwise.
    bool Begin(LONG cx, LONG cy, uint32_t fill);
    // Once the windows have their new places: each paints only what it did
    // not show before, where it shows it now, and the caret comes back.
    void End();

private:
    struct Shown {
        HWND hwnd;
        RECTL rect;          // desktop coordinates
        gpi::Region pixels;  // its own, children clipped
    };
    void Uncovered(Window* w) const;
    std::vector<Shown> before_;
    LONG dy_ = 0;
};

// focus.cpp
void SetFocusInternal(HWND hwndNew);
void MoveFocusOutOf(HWND subtree);           // before a window is hidden or destroyed
void ForgetWindowInFocus(HWND hwnd);
void HostFocusChanged(bool gained);

// queue.cpp
bool PostInternal(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2, bool ignoreLimit);
void PurgeWindowMessages(HWND hwnd);
void Present(bool force);

// input.cpp
// Turns the oldest host event into a message; false when it produced none
// (handled inside, or filtered out). The event is consumed either way.
bool TakeInput(QMSG* qmsg);
void HandleWindowEvent(const host::Event& ev);   // resize, close, focus, expose, the end

// session.cpp: the session ends (a signal, or 0: the display went away); the
// program's main window hears it, then the process ends. Never returns.
[[noreturn]] void EndSession(int signal);
bool IsInputEvent(const host::Event& ev);
void InputWindowDestroyed(HWND hwnd);
void ResetInput();

// paint.cpp
bool FindPaint(QMSG* qmsg, HWND hwndFilter);
void ValidateIfUnpainted(HWND hwnd, const gpi::Region& before);
void ResetPaint();

// caret.cpp: the caret is inverted, so every change to the framebuffer is
// bracketed by CaretHide/CaretShow (they nest).
void CaretHide();
void CaretShow();
void CaretWindowDestroyed(HWND hwnd);
void CaretFocusChanged();
void CaretDesktopReset();
// The desktop's pixels moved up by dy, the caret's with them.
void CaretDesktopMoved(LONG dy);
void ResetCaret();

// timers.cpp
typedef void (*SystemTimerProc)();
void StartSystemTimer(int id, ULONG interval, SystemTimerProc proc);
void StopSystemTimer(int id);
bool RunSystemTimers();                      // true when one ran
bool TakeDueTimer(QMSG* qmsg, HWND hwndFilter, bool remove);
LONG MsUntilNextTimer();                     // -1: no timer
void TimersWindowDestroyed(HWND hwnd);
void ResetTimers();

// accel.cpp
void AccelWindowDestroyed(Window* w);
void ResetAccel();

// sysvalues.cpp
LONG SysValue(SHORT index);

// ---- Template bodies --------------------------------------------------------
template <typename F> void ForEachWindow(F f) {
    State& s = S();
    for (size_t i = 1; i < s.slots.size(); ++i)
        if (s.slots[i]) f(s.slots[i].get());
}

}  // namespace pm
