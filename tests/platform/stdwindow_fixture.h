// A small program with a standard window, for the frame, menu and scroll bar
// tests: a client class that notes the messages a program cares about, and a
// fixture that starts the window system on the headless host and ends it.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "gpi/gpi.h"
#include "testbed/testbed.h"
#include "pm_gpi.h"
#include "pm_win.h"

namespace fixture {

// Runs a program's standard window on the headless host and records what its client procedure
// receives. SetUp resets the recorded state and starts the window system, CreateMain builds the
// frame and client, and messages then pass through ClientProc, which notes some, offers them to
// the test's hook, and paints or hands on the rest. The list, creation snapshot, hook and colour
// are function statics, shared by the tests of one process, so each test depends on that reset.
struct Noted {
    USHORT msg;
    MPARAM mp1;
    MPARAM mp2;
};

inline std::vector<Noted>& Received() {
    static std::vector<Noted> list;
    return list;
}

// What the client found of its frame while it was being created.
struct AtCreate {
    bool seen = false;
    HWND hwndParent = NULLHANDLE;
    HWND hwndVert = NULLHANDLE;
    HWND hwndHorz = NULLHANDLE;
    HWND hwndMenu = NULLHANDLE;
};
inline AtCreate& Created() {
    static AtCreate at;
    return at;
}

// A test may answer a message itself: return true with the result in *mr.
using Hook = std::function<bool(HWND, USHORT, MPARAM, MPARAM, MRESULT*)>;
inline Hook& ClientHook() {
    static Hook hook;
    return hook;
}

inline LONG& ClientColor() {
    static LONG color = CLR_WHITE;
    return color;
}

inline bool IsNoted(USHORT msg) {
    switch (msg) {
    case WM_CREATE: case WM_SIZE: case WM_SETFOCUS: case WM_COMMAND: case WM_HELP:
    case WM_SYSCOMMAND: case WM_INITMENU: case WM_VSCROLL: case WM_HSCROLL: case WM_CLOSE:
    case WM_BUTTON1DOWN: case WM_BUTTON1UP: case WM_CHAR:
        return true;
    default:
        return false;
    }
}

inline MRESULT EXPENTRY ClientProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    // Noted before the hook runs, so a message the hook answers itself is in the list too.
    if (IsNoted(msg)) Received().push_back(Noted{msg, mp1, mp2});
    if (msg == WM_CREATE) {
        AtCreate& at = Created();
        at.seen = true;
        // The frame is asked for its controls while the client is still being created: one that
        // does not exist yet comes back as NULLHANDLE, so a test can check the order of creation.
        at.hwndParent = WinQueryWindow(hwnd, QW_PARENT, FALSE);
        at.hwndVert = WinWindowFromID(at.hwndParent, FID_VERTSCROLL);
        at.hwndHorz = WinWindowFromID(at.hwndParent, FID_HORZSCROLL);
        at.hwndMenu = WinWindowFromID(at.hwndParent, FID_MENU);
    }
    MRESULT mr = 0;
    // Calling an empty std::function throws, so it is tested first. A hook that returns true
    // without setting its result answers 0.
    if (ClientHook() && ClientHook()(hwnd, msg, mp1, mp2, &mr)) return mr;
    if (msg == WM_PAINT) {
        RECTL rcl;
        // The begin and end calls validate the update region; without them WM_PAINT would keep
        // coming back.
        HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &rcl);
        WinFillRect(hps, &rcl, ClientColor());
        WinEndPaint(hps);
        return 0;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// Messages of one kind, in order.
inline std::vector<Noted> Only(USHORT msg) {
    std::vector<Noted> out;
    for (const Noted& n : Received())
        if (n.msg == msg) out.push_back(n);
    return out;
}

// Covers the same messages as IsNoted; one added only there would print as "?".
inline const char* MsgName(USHORT msg) {
    switch (msg) {
    case WM_CREATE: return "WM_CREATE";
    case WM_SIZE: return "WM_SIZE";
    case WM_SETFOCUS: return "WM_SETFOCUS";
    case WM_COMMAND: return "WM_COMMAND";
    case WM_HELP: return "WM_HELP";
    case WM_SYSCOMMAND: return "WM_SYSCOMMAND";
    case WM_INITMENU: return "WM_INITMENU";
    case WM_VSCROLL: return "WM_VSCROLL";
    case WM_HSCROLL: return "WM_HSCROLL";
    case WM_CLOSE: return "WM_CLOSE";
    case WM_BUTTON1DOWN: return "WM_BUTTON1DOWN";
    case WM_BUTTON1UP: return "WM_BUTTON1UP";
    case WM_CHAR: return "WM_CHAR";
    default: return "?";
    }
}

}  // namespace fixture

class StdWindowTest : public ::testing::Test {
protected:
    static constexpr LONG kDesktopCx = 640;
    static constexpr LONG kDesktopCy = 480;
    static constexpr ULONG kStyle = WS_VISIBLE | FS_ACCELTABLE;
    static constexpr ULONG kFlags = 0x0CFF;

    void SetUp() override {
        fixture::Received().clear();
        fixture::Created() = fixture::AtCreate{};
        fixture::ClientHook() = nullptr;
        fixture::ClientColor() = CLR_WHITE;
        HeadlessSetDesktopSize(kDesktopCx, kDesktopCy);
        hab = WinInitialize(0);
        ASSERT_NE(hab, NULLHANDLE);
        hmq = WinCreateMsgQueue(hab, 0);
        ASSERT_NE(hmq, NULLHANDLE);
        ASSERT_TRUE(WinRegisterClass(hab, "TESTCLIENT", fixture::ClientProc, 0, 0));
    }

    void TearDown() override {
        // Dropped before the frame is destroyed: messages sent during destruction would otherwise
        // run a test's lambda, whose captured locals are gone by now.
        fixture::ClientHook() = nullptr;
        // The handle is null if the test made no window, and stale if the test destroyed it.
        // Windows go before the queue, the queue before the anchor block.
        if (hwndFrame && WinIsWindow(hab, hwndFrame)) WinDestroyWindow(hwndFrame);
        WinDestroyMsgQueue(hmq);
        WinTerminate(hab);
    }

    // The standard window as the editor makes it, with resources id 1.
    void CreateMain(ULONG flStyle = kStyle, ULONG flags = kFlags, USHORT idResources = 1, PCSZ title = "",
                    bool keepReceived = false) {
        ULONG fl = flags;
        hwndFrame = WinCreateStdWindow(HWND_DESKTOP, flStyle, &fl, "TESTCLIENT", title, 0, NULLHANDLE,
                                       idResources, &hwndClient);
        ASSERT_NE(hwndFrame, NULLHANDLE);
        ASSERT_NE(hwndClient, NULLHANDLE);
        hwndMenu = WinWindowFromID(hwndFrame, FID_MENU);
        hwndVert = WinWindowFromID(hwndFrame, FID_VERTSCROLL);
        hwndHorz = WinWindowFromID(hwndFrame, FID_HORZSCROLL);
        WinSetFocus(HWND_DESKTOP, hwndClient);
        // Messages left over from creation and the focus change are handled before the list is
        // cleared, so the test starts with an empty one. That drops WM_CREATE too, unless
        // keepReceived is set; Created() keeps its snapshot.
        HeadlessRunUntilIdle();
        if (!keepReceived) fixture::Received().clear();
    }

    // A window's rectangle on the desktop.
    static RECTL DesktopRectOf(HWND hwnd) {
        RECTL r{};
        WinQueryWindowRect(hwnd, &r);
        // Two opposite corners are enough: a window 100 by 50 at (10, 20) goes from {0, 0, 100,
        // 50} to {10, 20, 110, 70}.
        POINTL pts[2] = {{r.xLeft, r.yBottom}, {r.xRight, r.yTop}};
        WinMapWindowPoints(hwnd, HWND_DESKTOP, pts, 2);
        return RECTL{pts[0].x, pts[0].y, pts[1].x, pts[1].y};
    }

    // Counts the pixels of a colour inside a desktop rectangle.
    static int CountColor(const RECTL& r, uint32_t rgb) {
        int n = 0;
        // The top and right edges are outside: {10, 20, 13, 22} covers 3 * 2 = 6 pixels, and an
        // empty rectangle gives 0.
        for (LONG y = r.yBottom; y < r.yTop; ++y)
            for (LONG x = r.xLeft; x < r.xRight; ++x)
                if (HeadlessPixel(x, y) == rgb) ++n;
        return n;
    }

    static uint32_t Color(LONG clr) { return gpi::ResolveColor(clr); }

    HAB hab = NULLHANDLE;
    HMQ hmq = NULLHANDLE;
    HWND hwndFrame = NULLHANDLE;
    HWND hwndClient = NULLHANDLE;
    HWND hwndMenu = NULLHANDLE;
    HWND hwndVert = NULLHANDLE;
    HWND hwndHorz = NULLHANDLE;
};
