// A small program for the dialog, control and message box tests: an owner
// window that fills the desktop and paints itself white, a dialog procedure
// that notes what a program would look at, and a fixture that starts the
// window system on the headless host and ends it.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "testbed/testbed.h"
#include "pm_gpi.h"
#include "pm_win.h"

namespace dlgtest {

// A message as a window received it.
struct Noted {
    HWND   hwnd;
    USHORT msg;
    MPARAM mp1;
    MPARAM mp2;
};

inline std::vector<Noted>& Log() {
    static std::vector<Noted> log;
    return log;
}

// Only the messages the tests compare are noted.
inline bool IsNoted(USHORT msg) {
    switch (msg) {
    case WM_INITDLG: case WM_COMMAND: case WM_CONTROL: case WM_SETFOCUS: case WM_ACTIVATE:
    case WM_ENABLE: case WM_CHAR: case WM_HELP:
        return true;
    default:
        return false;
    }
}

// The owner counts its paints so a test can see it repainted under a dialog.
inline int& OwnerPaints() {
    static int n = 0;
    return n;
}

inline MRESULT EXPENTRY OwnerProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    if (IsNoted(msg)) Log().push_back(Noted{hwnd, msg, mp1, mp2});
    if (msg == WM_PAINT) {
        RECTL rcl;
        HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &rcl);
        WinQueryWindowRect(hwnd, &rcl);
        WinFillRect(hps, &rcl, CLR_WHITE);
        WinEndPaint(hps);
        ++OwnerPaints();
        return 0;
    }
    if (msg == WM_CHAR) return TRUE;
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// A test may answer a dialog message itself: return true with the result.
using Hook = std::function<bool(HWND, USHORT, MPARAM, MPARAM, MRESULT*)>;
inline Hook& DialogHook() {
    static Hook hook;
    return hook;
}

inline MRESULT EXPENTRY TestDlgProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    if (IsNoted(msg)) Log().push_back(Noted{hwnd, msg, mp1, mp2});
    MRESULT mr = 0;
    if (DialogHook() && DialogHook()(hwnd, msg, mp1, mp2, &mr)) return mr;
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

// Messages of one kind, in order.
inline std::vector<Noted> LogOf(USHORT msg) {
    std::vector<Noted> out;
    for (const Noted& n : Log())
        if (n.msg == msg) out.push_back(n);
    return out;
}

// Commands the dialog received, in order.
inline std::vector<USHORT> Commands() {
    std::vector<USHORT> out;
    for (const Noted& n : LogOf(WM_COMMAND)) out.push_back(SHORT1FROMMP(n.mp1));
    return out;
}

// Notifications (WM_CONTROL) from one control, in order.
inline std::vector<USHORT> Notifications(USHORT id) {
    std::vector<USHORT> out;
    for (const Noted& n : LogOf(WM_CONTROL))
        if (SHORT1FROMMP(n.mp1) == id) out.push_back(SHORT2FROMMP(n.mp1));
    return out;
}

inline int Count(const std::vector<USHORT>& v, USHORT value) {
    int n = 0;
    for (USHORT x : v) n += x == value;
    return n;
}

// A window's rectangle on the desktop.
inline RECTL DesktopRect(HWND hwnd) {
    RECTL rcl;
    WinQueryWindowRect(hwnd, &rcl);
    POINTL pts[2] = {{rcl.xLeft, rcl.yBottom}, {rcl.xRight, rcl.yTop}};
    WinMapWindowPoints(hwnd, HWND_DESKTOP, pts, 2);
    return RECTL{pts[0].x, pts[0].y, pts[1].x, pts[1].y};
}

// The middle of a window on the desktop, where a click lands on it.
inline POINTL Centre(HWND hwnd) {
    const RECTL r = DesktopRect(hwnd);
    return POINTL{(r.xLeft + r.xRight) / 2, (r.yBottom + r.yTop) / 2};
}

inline void ClickOn(HWND hwnd) {
    const POINTL p = Centre(hwnd);
    HeadlessClick(p.x, p.y);
}

// Posts from a script step: the host wakes for input only, so a harmless
// pointer move follows the message to end the wait.
inline void PostFromScript(HWND hwnd, USHORT msg) {
    WinPostMsg(hwnd, msg, 0, 0);
    HeadlessMouseMove(1, 1);
}

inline std::string TextOf(HWND hwnd) {
    char buf[512];
    WinQueryWindowText(hwnd, sizeof buf, buf);
    return buf;
}

// The window system on the headless host with the owner window in front.
class DialogTest : public ::testing::Test {
protected:
    HAB hab = NULLHANDLE;
    HMQ hmq = NULLHANDLE;
    HWND hwndOwner = NULLHANDLE;

    void SetUp() override {
        HeadlessSetDesktopSize(800, 600);
        hab = WinInitialize(0);
        ASSERT_NE(hab, NULLHANDLE);
        hmq = WinCreateMsgQueue(hab, 0);
        ASSERT_NE(hmq, NULLHANDLE);
        ASSERT_TRUE(WinRegisterClass(hab, "DLGTESTOWNER", OwnerProc, 0, 0));
        hwndOwner = WinCreateWindow(HWND_DESKTOP, "DLGTESTOWNER", "", WS_VISIBLE, 0, 0,
                                    (SHORT)HeadlessWidth(), (SHORT)HeadlessHeight(), NULLHANDLE, HWND_TOP, 1,
                                    nullptr, nullptr);
        ASSERT_NE(hwndOwner, NULLHANDLE);
        WinSetFocus(HWND_DESKTOP, hwndOwner);
        HeadlessRunUntilIdle();
        Log().clear();
        DialogHook() = nullptr;
        OwnerPaints() = 0;
        HeadlessClearRecords();
    }

    void TearDown() override {
        HeadlessSetScript({});
        DialogHook() = nullptr;
        if (hwndOwner) WinDestroyWindow(hwndOwner);
        WinDestroyMsgQueue(hmq);
        WinTerminate(hab);
    }

    // A modeless dialog from the test's resources, painted and idle.
    HWND Load(USHORT id, PVOID params = nullptr) {
        HWND hwnd = WinLoadDlg(HWND_DESKTOP, hwndOwner, TestDlgProc, NULLHANDLE, id, params);
        HeadlessRunUntilIdle();
        return hwnd;
    }
};

}  // namespace dlgtest
