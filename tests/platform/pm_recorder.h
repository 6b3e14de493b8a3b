// For the window manager's own tests: a window class that records every
// message it gets, per-window reactions, sequences written as constant tables,
// and a fixture that starts the window system on the headless host.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "gpi/gpi.h"
#include "testbed/testbed.h"
#include "pm_gpi.h"
#include "pm_internal.h"
#include "pm_win.h"

namespace rec {

struct Seen {
    HWND   hwnd;
    USHORT msg;
    MPARAM mp1;
    MPARAM mp2;
};

inline std::vector<Seen>& Log() {
    static std::vector<Seen> log;
    return log;
}

// A window's own reaction to a message; return true when it handled it.
using Reaction = std::function<bool(HWND, USHORT, MPARAM, MPARAM, MRESULT*)>;
inline std::map<HWND, Reaction>& Reactions() {
    static std::map<HWND, Reaction> map;
    return map;
}
// Set before WinCreateWindow: a reaction for the window being created (it has
// no handle yet when WM_CREATE arrives).
inline Reaction& NextCreated() {
    static Reaction r;
    return r;
}
// The colour a window fills its update rectangle with on WM_PAINT.
inline std::map<HWND, LONG>& PaintColour() {
    static std::map<HWND, LONG> map;
    return map;
}
// The update rectangles WinBeginPaint gave, per window.
inline std::map<HWND, std::vector<RECTL>>& Painted() {
    static std::map<HWND, std::vector<RECTL>> map;
    return map;
}

inline MRESULT EXPENTRY RecordingProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    Log().push_back(Seen{hwnd, msg, mp1, mp2});
    if (msg == WM_CREATE && NextCreated()) {
        Reactions()[hwnd] = NextCreated();
        NextCreated() = nullptr;
    }
    auto it = Reactions().find(hwnd);
    if (it != Reactions().end()) {
        Reaction react = it->second;  // a copy: the reaction may replace itself
        MRESULT r = 0;
        if (react(hwnd, msg, mp1, mp2, &r)) return r;
    }
    if (msg == WM_PAINT) {
        RECTL rcl;
        HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &rcl);
        Painted()[hwnd].push_back(rcl);
        auto c = PaintColour().find(hwnd);
        WinFillRect(hps, &rcl, c == PaintColour().end() ? CLR_WHITE : c->second);
        WinEndPaint(hps);
        return 0;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

constexpr PCSZ kClass = "PmTestWindow";
constexpr ULONG kAny = 0xFFFFFFFFu;

// One row of an expected sequence: the window by its place in the list the
// test passes, the message, and its parameters (kAny for "whatever").
struct Step {
    int    win;
    USHORT msg;
    ULONG  mp1;
    ULONG  mp2;
};

inline std::string Describe(const Seen& s, const std::vector<HWND>& wins) {
    int idx = -1;
    for (size_t i = 0; i < wins.size(); ++i)
        if (wins[i] == s.hwnd) idx = static_cast<int>(i);
    char buf[96];
    std::snprintf(buf, sizeof buf, "win %d msg 0x%04X mp1 0x%08lX mp2 0x%08lX", idx, s.msg,
                  static_cast<unsigned long>(LONGFROMMP(s.mp1)), static_cast<unsigned long>(LONGFROMMP(s.mp2)));
    return buf;
}

// Compares the log, reduced to the messages named in `only` (all when
// empty), with the table.
template <size_t N>
void ExpectSequence(const Step (&table)[N], const std::vector<HWND>& wins, const std::vector<USHORT>& only = {}) {
    std::vector<Seen> got;
    for (const Seen& s : Log()) {
        bool keep = only.empty();
        for (USHORT m : only) keep = keep || m == s.msg;
        if (keep) got.push_back(s);
    }
    std::string all;
    for (const Seen& s : got) all += "  " + Describe(s, wins) + "\n";
    ASSERT_EQ(got.size(), N) << "messages were:\n" << all;
    for (size_t i = 0; i < N; ++i) {
        const Step& e = table[i];
        const Seen& s = got[i];
        EXPECT_EQ(s.hwnd, wins.at(e.win)) << "row " << i << "\n" << all;
        EXPECT_EQ(s.msg, e.msg) << "row " << i << "\n" << all;
        if (e.mp1 != kAny) {
            EXPECT_EQ(LONGFROMMP(s.mp1), e.mp1) << "row " << i << "\n" << all;
        }
        if (e.mp2 != kAny) {
            EXPECT_EQ(LONGFROMMP(s.mp2), e.mp2) << "row " << i << "\n" << all;
        }
    }
}

inline int Count(HWND hwnd, USHORT msg) {
    int n = 0;
    for (const Seen& s : Log())
        if (s.hwnd == hwnd && s.msg == msg) ++n;
    return n;
}

inline std::vector<Seen> Of(USHORT msg) {
    std::vector<Seen> out;
    for (const Seen& s : Log())
        if (s.msg == msg) out.push_back(s);
    return out;
}

// Starts the window system with a small desktop and the recording class.
class Fixture : public ::testing::Test {
protected:
    static constexpr LONG kDesktopCx = 320;
    static constexpr LONG kDesktopCy = 240;

    void SetUp() override {
        HeadlessSetDesktopSize(kDesktopCx, kDesktopCy);
        hab = WinInitialize(0);
        ASSERT_NE(hab, NULLHANDLE);
        hmq = WinCreateMsgQueue(hab, 0);
        ASSERT_NE(hmq, NULLHANDLE);
        ASSERT_TRUE(WinRegisterClass(hab, kClass, RecordingProc, 0, 8));
        Log().clear();
        Reactions().clear();
        PaintColour().clear();
        Painted().clear();
        NextCreated() = nullptr;
    }

    void TearDown() override {
        Reactions().clear();
        WinDestroyMsgQueue(hmq);
        WinTerminate(hab);
    }

    // A top-level window of the recording class, shown, painted `colour`.
    HWND TopWindow(LONG x, LONG y, LONG cx, LONG cy, LONG colour = CLR_WHITE, ULONG style = WS_VISIBLE,
                   HWND owner = NULLHANDLE) {
        HWND h = WinCreateWindow(HWND_DESKTOP, kClass, "", style, x, y, cx, cy, owner, HWND_TOP, 0, nullptr, nullptr);
        PaintColour()[h] = colour;
        return h;
    }

    HWND Child(HWND parent, USHORT id, LONG x, LONG y, LONG cx, LONG cy, LONG colour = CLR_WHITE,
               ULONG style = WS_VISIBLE, HWND owner = NULLHANDLE) {
        HWND h = WinCreateWindow(parent, kClass, "", style, x, y, cx, cy, owner, HWND_TOP, id, nullptr, nullptr);
        PaintColour()[h] = colour;
        return h;
    }

    // Dispatches everything that is waiting, as a program's loop would.
    void Run() { HeadlessRunUntilIdle(); }

    static uint32_t Rgb(LONG colour) { return gpi::ResolveColor(colour); }

    HAB hab = NULLHANDLE;
    HMQ hmq = NULLHANDLE;
};

}  // namespace rec
