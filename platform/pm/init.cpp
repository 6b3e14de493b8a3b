// Start and end: the anchor block, the host window and the message queue.
#include <sys/resource.h>

#include <cstdio>
#include <system_error>
#include <thread>

#include "host/signals.h"
#include "pm_kernel.h"
#include "window_table.h"

namespace {

constexpr HAB kHab = 1;
constexpr HMQ kHmq = 1;

// The host window starts with room for 80 x 25 cells of the editor's font,
// plus the vertical scroll bar beside them and the menu bar and horizontal
// scroll bar above and below them.
void InitialHostSize(LONG* cx, LONG* cy) {
    FONTMETRICS fm{};
    gpi::QueryMetrics(gpi::FixedFont(), &fm);
    LONG cxChar = fm.lAveCharWidth > 0 ? fm.lAveCharWidth : 8;
    LONG cyChar = fm.lMaxBaselineExt > 0 ? fm.lMaxBaselineExt : 16;
    *cx = 80 * cxChar + pm::SysValue(SV_CXVSCROLL);
    *cy = 25 * cyChar + pm::SysValue(SV_CYMENU) + pm::SysValue(SV_CYHSCROLL);
}

// Whether the fonts and the display's connection can take handles at once
// without either running short.
bool HandlesToSpare() {
    rlimit limit{};
    return getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur >= 64;
}

std::unique_ptr<pm::Window> MakeRoot(HWND hwnd, bool visible) {
    auto w = std::make_unique<pm::Window>();
    w->hwnd = hwnd;
    w->proc = pm::DesktopWindowProc;
    w->style = visible ? WS_VISIBLE : 0;
    return w;
}

void ResetAll() {
    pm::State& s = pm::S();
    pm::ResetCaret();
    pm::ResetTimers();
    pm::ResetPaint();
    pm::ResetInput();
    pm::ResetAccel();
    pm::ClearWindowTable();
    s.posted.clear();
    s.input.clear();
    s.displayLost = false;
    s.focus = s.active = s.capture = s.mainFrame = s.focusBeforeHostLeft = NULLHANDLE;
    s.hmq = NULLHANDLE;
    s.desktop.reset();
    s.object.reset();
    s.classes.clear();
}

}  // namespace

HAB pm::Initialize() {
    pm::State& s = pm::S();
    if (s.initialized) return kHab;
    LONG cx, cy;
    // Fonts built now are written to the glyph cache once the first frame
    // is on the screen, not before the window opens.
    gpi::DeferFontCache(true);
    // The window's size waits for the fonts, the display's connection (a
    // dozen round trips) need not: with handles to spare for both, it is
    // made on a thread of its own meanwhile.
    std::string error;
    bool connected = false, apart = false;
    std::thread connecting;
    if (HandlesToSpare()) {
        try {
            connecting = std::thread([&] { connected = host::Connect(&error); });
            apart = true;
        } catch (const std::system_error&) {
        }
    }
    InitialHostSize(&cx, &cy);
    // The window's memory takes its pages meanwhile.
    if (apart) host::PrepareMemory(cx, cy);
    if (apart) connecting.join();
    // Taken before the display's connection, when it is made here, and the
    // signals' descriptor, which could otherwise use up a small allowance
    // of handles.
    DosKeepSpareHandle();
    if (!apart) connected = host::Connect(&error);
    if (!connected || !host::Open(cx, cy, &error)) {
        std::fprintf(stderr, "velmar: %s\n", error.empty() ? "cannot open the display" : error.c_str());
        host::Close();
        return NULLHANDLE;
    }
    // From now on a signal that asks the program to end is only noted, and
    // the message loop ends the session (session.cpp).
    hostsignals::Watch();
    host::Size(&cx, &cy);
    gpi::Desktop().memory = host::LendMemory;
    gpi::Desktop().memoryKept = host::LentMemoryKept;
    gpi::Desktop().lenderReading = host::ReadingLentMemory;
    gpi::Desktop().hostMove = host::MoveOnScreen;
    gpi::Desktop().deferMoves = host::DefersMoves();
    // The desktop is drawn whole before the first frame: nothing to fill.
    gpi::Desktop().Renew(cx, cy, gpi::ResolveColor(CLR_DARKCYAN));
    s.desktop = MakeRoot(HWND_DESKTOP, true);
    s.desktop->cx = cx;
    s.desktop->cy = cy;
    s.object = MakeRoot(HWND_OBJECT, false);
    pm::LayoutChanged();
    s.initialized = true;
    s.framebufferDirty = true;
    s.desktop->invalid = gpi::Region(RECTL{0, 0, cx, cy});
    return kHab;
}

HAB pm::AnchorBlock() { return S().initialized ? kHab : NULLHANDLE; }

BOOL WinTerminate(HAB hab) {
    pm::State& s = pm::S();
    if (!s.initialized || hab != kHab) return FALSE;
    // Whatever had to be kept is kept by now: a further ending signal may
    // end the program at once.
    hostsignals::Kept();
    // A session that never went idle still leaves its fonts for the next.
    if (!hostsignals::Ending()) gpi::WriteFontCache();
    gpi::DeferFontCache(false);
    // Top-level windows first (their owned windows go with them), then any
    // window left under the object window.
    while (s.desktop && !s.desktop->children.empty()) {
        HWND top = s.desktop->children.back();
        if (!WinDestroyWindow(top)) break;
    }
    while (s.object && !s.object->children.empty()) {
        HWND top = s.object->children.back();
        if (!WinDestroyWindow(top)) break;
    }
    ResetAll();
    s.initialized = false;
    // Memory the host lent goes with its window.
    gpi::Surface& desktop = gpi::Desktop();
    if (desktop.lent) desktop = gpi::Surface{};
    desktop.memory = nullptr;
    desktop.memoryKept = nullptr;
    desktop.lenderReading = nullptr;
    desktop.Settle();
    desktop.hostMove = nullptr;
    desktop.deferMoves = false;
    host::Close();
    // What runs after the end may need a handle of its own (a closed
    // display is not always given back): the spare goes when none is free.
    DosUseSpareHandle();
    return TRUE;
}

HMQ WinCreateMsgQueue(HAB hab, SHORT cmsg) {
    pm::State& s = pm::S();
    if (!s.initialized || hab != kHab || s.hmq) return NULLHANDLE;
    s.hmq = kHmq;
    s.queueLimit = cmsg > 0 ? static_cast<size_t>(cmsg) : 1024;
    return s.hmq;
}

BOOL WinDestroyMsgQueue(HMQ hmq) {
    pm::State& s = pm::S();
    if (!s.initialized || !s.hmq || hmq != s.hmq) return FALSE;
    s.posted.clear();
    s.hmq = NULLHANDLE;
    return TRUE;
}
