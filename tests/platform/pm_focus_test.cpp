// Focus and activation: the WM_SETFOCUS / WM_ACTIVATE sequences, a handler
// moving the focus again, and where the focus goes when windows vanish.
#include "pm/window_table.h"
#include "pm_recorder.h"

namespace {

using rec::kAny;
using rec::Step;

// Sets up two top-level windows, t1 with the children a and b, and t2 with the child c, then moves
// the focus and compares the recorded messages with a table. The first number of a Step is an
// index into the window list handed to rec::ExpectSequence(), so its meaning changes with that
// list. kAny accepts any value of a parameter, and kFocusMsgs names the messages compared. The log
// is cleared wherever preparing moves must not count.
class Focus : public rec::Fixture {
protected:
    void SetUp() override {
        rec::Fixture::SetUp();
        t1 = TopWindow(0, 0, 100, 100);
        a = Child(t1, 1, 0, 0, 40, 40);
        b = Child(t1, 2, 50, 0, 40, 40);
        t2 = TopWindow(150, 0, 100, 100);
        c = Child(t2, 3, 0, 0, 40, 40);
        // Handles what creating the windows left in the queue, so that none of it lands in the log
        // after the clearing.
        Run();
        rec::Log().clear();
    }
    HWND t1 = 0, a = 0, b = 0, t2 = 0, c = 0;
    const std::vector<USHORT> kFocusMsgs{WM_SETFOCUS, WM_ACTIVATE};
};

TEST_F(Focus, MovingWithinAndAcrossTopLevelWindows) {
    WinSetFocus(HWND_DESKTOP, a);
    WinSetFocus(HWND_DESKTOP, b);
    WinSetFocus(HWND_DESKTOP, c);
    WinSetFocus(HWND_DESKTOP, c);  // no change, no messages
    static const Step kExpected[] = {
        // a gets the focus: t1 becomes active first
        {0, WM_ACTIVATE, TRUE, 0},
        {1, WM_SETFOCUS, 0, TRUE},
        // a to b inside t1
        {1, WM_SETFOCUS, kAny, FALSE},
        {2, WM_SETFOCUS, kAny, TRUE},
        // b to c in t2
        {2, WM_SETFOCUS, kAny, FALSE},
        {0, WM_ACTIVATE, FALSE, kAny},
        {3, WM_ACTIVATE, TRUE, kAny},
        {4, WM_SETFOCUS, kAny, TRUE},
    };
    rec::ExpectSequence(kExpected, {t1, a, b, t2, c}, kFocusMsgs);
    // Here sets[0] is a gaining the focus, sets[1] a losing it and sets[2] b gaining it. The table
    // has kAny for the other window, so its handle is checked separately.
    auto sets = rec::Of(WM_SETFOCUS);
    EXPECT_EQ(HWNDFROMMP(sets[1].mp1), b);  // the loser is told who gains
    EXPECT_EQ(HWNDFROMMP(sets[2].mp1), a);  // the gainer is told who lost
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP, FALSE), c);
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP, FALSE), t2);
}

TEST_F(Focus, AHandlerThatMovesTheFocusAgainEndsTheFirstMove) {
    WinSetFocus(HWND_DESKTOP, a);
    // A zero in the low half of mp2 means losing the focus, so this runs in the middle of the move
    // from a to b. Returning false lets the message take its usual course.
    rec::Reactions()[a] = [&](HWND, USHORT msg, MPARAM, MPARAM mp2, MRESULT*) {
        if (msg == WM_SETFOCUS && !SHORT1FROMMP(mp2)) WinSetFocus(HWND_DESKTOP, c);
        return false;
    };
    rec::Log().clear();
    WinSetFocus(HWND_DESKTOP, b);
    static const Step kExpected[] = {
        {1, WM_SETFOCUS, kAny, FALSE},  // a loses, and sends the focus to c
        {0, WM_ACTIVATE, FALSE, kAny},
        {3, WM_ACTIVATE, TRUE, kAny},
        {4, WM_SETFOCUS, kAny, TRUE},   // b never gets it
    };
    rec::ExpectSequence(kExpected, {t1, a, b, t2, c}, kFocusMsgs);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP, FALSE), c);
}

TEST_F(Focus, ADialogGivesTheFocusBackToItsOwnerWhenItGoes) {
    WinSetFocus(HWND_DESKTOP, a);
    // The last argument makes a, a child of t1, the owner of the dialog.
    HWND dialog = TopWindow(20, 20, 50, 50, CLR_WHITE, WS_VISIBLE, a);
    HWND field = Child(dialog, 5, 5, 5, 20, 10);
    WinSetFocus(HWND_DESKTOP, field);
    rec::Log().clear();
    // Takes field, which has the focus, down with the dialog.
    WinDestroyWindow(dialog);
    // The focus returns to a itself and not merely to t1, the top-level window around it.
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP, FALSE), a);
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP, FALSE), t1);
    static const Step kExpected[] = {
        {2, WM_SETFOCUS, kAny, FALSE},
        {1, WM_ACTIVATE, FALSE, kAny},
        {0, WM_ACTIVATE, TRUE, kAny},
        {3, WM_SETFOCUS, kAny, TRUE},
    };
    rec::ExpectSequence(kExpected, {t1, dialog, field, a}, kFocusMsgs);
}

TEST_F(Focus, HidingTheFocusedChildGivesTheFocusToItsParent) {
    WinSetFocus(HWND_DESKTOP, b);
    WinShowWindow(b, FALSE);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP, FALSE), t1);
    // The focus has to leave t1 first, or destroying a would prove nothing.
    WinSetFocus(HWND_DESKTOP, a);
    WinDestroyWindow(a);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP, FALSE), t1);
}

TEST_F(Focus, ActivationRestoresTheFocusEachWindowHad) {
    WinSetFocus(HWND_DESKTOP, b);
    WinSetFocus(HWND_DESKTOP, c);
    // Names only the top-level window; the focus goes to b, the child that last had it there, and
    // not to t1 or a.
    ASSERT_TRUE(WinSetActiveWindow(HWND_DESKTOP, t1));
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP, FALSE), b);
    EXPECT_EQ(WinQueryWindow(HWND_DESKTOP, QW_TOP, FALSE), t1);
    ASSERT_TRUE(WinSetActiveWindow(HWND_DESKTOP, t2));
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP, FALSE), c);
}

TEST_F(Focus, ActivatingAFrameKeepsItsDialogsAboveIt) {
    WinSetFocus(HWND_DESKTOP, a);
    HWND dialog = TopWindow(20, 20, 50, 50, CLR_WHITE, WS_VISIBLE, a);
    WinSetFocus(HWND_DESKTOP, c);  // t2 comes above both
    ASSERT_EQ(WinQueryWindow(HWND_DESKTOP, QW_TOP, FALSE), t2);
    WinSetActiveWindow(HWND_DESKTOP, t1);
    // The dialog's owner lies inside t1, so raising t1 brings the dialog up too: the order from
    // the top is dialog, then t1.
    EXPECT_EQ(WinQueryWindow(HWND_DESKTOP, QW_TOP, FALSE), dialog);
    EXPECT_EQ(WinQueryWindow(dialog, QW_NEXT, FALSE), t1);
}

TEST_F(Focus, TheHostWindowLosingTheKeyboardTakesTheFocusAndGivesItBack) {
    WinSetFocus(HWND_DESKTOP, b);
    rec::Log().clear();
    host::Event out;
    out.type = host::EventType::FocusOut;
    // The host's events arrive through the loop; feed one as the host would.
    pm::HandleWindowEvent(out);
    // No window has the focus while the host window is without the keyboard, but b is remembered
    // for the way back.
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP, FALSE), NULLHANDLE);
    host::Event in;
    in.type = host::EventType::FocusIn;
    pm::HandleWindowEvent(in);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP, FALSE), b);
    // mp1 is 0 in both WM_SETFOCUS steps, because no other window of the program gains or loses
    // the focus.
    static const Step kExpected[] = {
        {1, WM_SETFOCUS, 0, FALSE},
        {0, WM_ACTIVATE, FALSE, kAny},
        {0, WM_ACTIVATE, TRUE, kAny},
        {1, WM_SETFOCUS, 0, TRUE},
    };
    rec::ExpectSequence(kExpected, {t1, b}, kFocusMsgs);
}

}  // namespace
