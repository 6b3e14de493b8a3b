// Timers on the headless clock, which moves only when the test moves it.
#include "pm_recorder.h"

namespace {

class Timers : public rec::Fixture {};

TEST_F(Timers, ATimerFiresWhenDueOncePerTurnAndStopsWhenStopped) {
    HWND w = TopWindow(0, 0, 10, 10);
    ASSERT_EQ(WinStartTimer(hab, w, 3, 100), 3);
    Run();
    HeadlessAdvanceTime(99);
    Run();
    EXPECT_EQ(rec::Count(w, WM_TIMER), 0);
    HeadlessAdvanceTime(1);
    Run();
    ASSERT_EQ(rec::Count(w, WM_TIMER), 1);
    EXPECT_EQ(SHORT1FROMMP(rec::Of(WM_TIMER)[0].mp1), 3);
    HeadlessAdvanceTime(1000);  // a late loop gets one, not ten
    Run();
    EXPECT_EQ(rec::Count(w, WM_TIMER), 2);
    HeadlessAdvanceTime(100);
    Run();
    EXPECT_EQ(rec::Count(w, WM_TIMER), 3);
    ASSERT_TRUE(WinStopTimer(hab, w, 3));
    EXPECT_FALSE(WinStopTimer(hab, w, 3));
    HeadlessAdvanceTime(500);
    Run();
    EXPECT_EQ(rec::Count(w, WM_TIMER), 3);
}

TEST_F(Timers, TimersAreKeptApartByWindowAndIdentifierAndDieWithTheWindow) {
    HWND a = TopWindow(0, 0, 10, 10);
    HWND b = TopWindow(20, 0, 10, 10);
    WinStartTimer(hab, a, 1, 50);
    WinStartTimer(hab, a, 2, 100);
    WinStartTimer(hab, b, 1, 100);
    WinStartTimer(hab, a, 1, 100);  // restarting replaces
    HeadlessAdvanceTime(100);
    Run();
    EXPECT_EQ(rec::Count(a, WM_TIMER), 2);
    EXPECT_EQ(rec::Count(b, WM_TIMER), 1);
    WinDestroyWindow(b);
    HeadlessAdvanceTime(100);
    Run();
    EXPECT_EQ(rec::Count(a, WM_TIMER), 4);
    EXPECT_EQ(rec::Count(b, WM_TIMER), 1);
}

TEST_F(Timers, WinGetMsgWaitsForTheNextTimer) {
    HWND w = TopWindow(0, 0, 10, 10);
    WinStartTimer(hab, w, 9, 250);
    Run();
    // The loop blocks on the host until the timer is due; the script moves
    // the clock as time passing would.
    HeadlessSetScript({[] { HeadlessAdvanceTime(250); }});
    QMSG q;
    ASSERT_TRUE(WinGetMsg(hab, &q, NULLHANDLE, 0, 0));
    EXPECT_EQ(q.msg, WM_TIMER);
    EXPECT_EQ(q.hwnd, w);
}

}  // namespace
