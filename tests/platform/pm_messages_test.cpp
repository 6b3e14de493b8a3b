// Windows and messages: creation and destruction sequences, synchronous and
// re-entrant WinSendMsg, the queue's order, stale handles, window text.
#include <cstring>

#include "pm/window_table.h"
#include "pm_recorder.h"

namespace {

using rec::kAny;
using rec::Step;

// Each test makes windows through the fixture, drives them with window calls and checks the
// messages the recorder logged. A step names its window by position in the list passed to
// ExpectSequence, and an optional list of messages restricts the comparison to those. A hook in
// Reactions or NextCreated sees a message first: true ends the handling with *r as the answer,
// false lets the usual handling go on. Tests clear the log after setup where the creation messages
// would disturb the comparison.
class Messages : public rec::Fixture {};

// WM_SIZE carries the old size in mp1 and the new one in mp2, so creation reports 0 to 100x50 and
// the first change 100x50 to 120x60.
TEST_F(Messages, CreationSendsCreateThenSizeAndSetWindowPosReportsChanges) {
    HWND a = TopWindow(10, 20, 100, 50);
    ASSERT_NE(a, NULLHANDLE);
    ASSERT_TRUE(WinSetWindowPos(a, NULLHANDLE, 0, 0, 120, 60, SWP_SIZE));
    ASSERT_TRUE(WinSetWindowPos(a, NULLHANDLE, 30, 40, 0, 0, SWP_MOVE));
    // Both flags are set but the values equal the current ones, so neither WM_MOVE nor WM_SIZE may
    // follow.
    ASSERT_TRUE(WinSetWindowPos(a, NULLHANDLE, 30, 40, 120, 60, SWP_MOVE | SWP_SIZE));  // no change
    static const Step kExpected[] = {
        {0, WM_CREATE, 0, kAny},
        {0, WM_SIZE, 0, MPFROM2SHORT(100, 50)},
        {0, WM_SIZE, MPFROM2SHORT(100, 50), MPFROM2SHORT(120, 60)},
        {0, WM_MOVE, 0, 0},
    };
    // WM_SHOW is in the filter but has no step, so the test fails if one is sent.
    rec::ExpectSequence(kExpected, {a}, {WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOW});
    SWP swp;
    ASSERT_TRUE(WinQueryWindowPos(a, &swp));
    EXPECT_EQ(swp.x, 30);
    EXPECT_EQ(swp.y, 40);
    EXPECT_EQ(swp.cx, 120);
    EXPECT_EQ(swp.cy, 60);
}

TEST_F(Messages, CreateStructCarriesTheArgumentsAndZeroSizeSendsNoSize) {
    CREATESTRUCT seen{};
    HWND owner = TopWindow(0, 0, 10, 10);
    // WM_CREATE arrives before WinCreateWindow has returned a handle, so a reaction keyed by
    // handle could not catch it. The structure is copied out to be checked after the call.
    rec::NextCreated() = [&](HWND, USHORT msg, MPARAM, MPARAM mp2, MRESULT*) {
        if (msg == WM_CREATE) seen = *static_cast<CREATESTRUCT*>(PVOIDFROMMP(mp2));
        return false;
    };
    HWND h = WinCreateWindow(HWND_DESKTOP, rec::kClass, "title", 0, 5, 6, 0, 0, owner, HWND_TOP, 77, nullptr, nullptr);
    ASSERT_NE(h, NULLHANDLE);
    EXPECT_EQ(seen.id, 77);
    EXPECT_EQ(seen.x, 5);
    EXPECT_EQ(seen.y, 6);
    EXPECT_EQ(seen.hwndOwner, owner);
    EXPECT_STREQ(seen.pszText, "title");
    EXPECT_EQ(rec::Count(h, WM_SIZE), 0);
    EXPECT_EQ(WinQueryWindowID(h), 77);
    EXPECT_EQ(WinQueryWindow(h, QW_OWNER, FALSE), owner);
    EXPECT_EQ(WinQueryWindow(h, QW_PARENT, FALSE), HWND_DESKTOP);
}

// A refused creation must return no handle and also leave nothing linked in the parent: neither
// the identifier lookup nor the top-child query may find the window.
TEST_F(Messages, CreateAnsweredTrueAbortsCreation) {
    HWND parent = TopWindow(0, 0, 50, 50);
    rec::NextCreated() = [](HWND, USHORT msg, MPARAM, MPARAM, MRESULT* r) {
        if (msg != WM_CREATE) return false;
        *r = TRUE;
        return true;
    };
    HWND h = Child(parent, 5, 0, 0, 10, 10);
    EXPECT_EQ(h, NULLHANDLE);
    EXPECT_EQ(WinWindowFromID(parent, 5), NULLHANDLE);
    EXPECT_EQ(WinQueryWindow(parent, QW_TOP, FALSE), NULLHANDLE);
}

// The answer is built on the way back through three nested sends: the inner call to A gives 3 * 10
// = 30, B adds 5 to make 35, and A's outer handler adds 1 to make 36.
TEST_F(Messages, SendIsSynchronousAndReentrant) {
    HWND a = TopWindow(0, 0, 10, 10);
    HWND b = TopWindow(20, 0, 10, 10);
    int depth = 0;
    rec::Reactions()[a] = [&](HWND, USHORT msg, MPARAM mp1, MPARAM, MRESULT* r) {
        if (msg == WM_USER) {
            ++depth;
            // B answers by sending to A again before it returns.
            *r = WinSendMsg(b, WM_USER + 1, mp1, 0) + 1;
            --depth;
            return true;
        }
        if (msg == WM_USER + 2) {
            EXPECT_EQ(depth, 1);  // A's own WM_USER handler is still running
            *r = LONGFROMMP(mp1) * 10;
            return true;
        }
        return false;
    };
    rec::Reactions()[b] = [&](HWND, USHORT msg, MPARAM mp1, MPARAM, MRESULT* r) {
        if (msg != WM_USER + 1) return false;
        *r = WinSendMsg(a, WM_USER + 2, mp1, 0) + 5;
        return true;
    };
    // The comparison below has no message filter, so creation messages left in the log would break
    // it.
    rec::Log().clear();
    EXPECT_EQ(WinSendMsg(a, WM_USER, MPFROMSHORT(3), 0), 36u);
    static const Step kExpected[] = {
        {0, WM_USER, 3, 0},
        {1, WM_USER + 1, 3, 0},
        {0, WM_USER + 2, 3, 0},
    };
    rec::ExpectSequence(kExpected, {a, b});
}

// Two handles were once real, the child's having died with its parent, and two are made up. Each
// call must report failure by its own convention: FALSE, 0, NULLHANDLE or nullptr.
TEST_F(Messages, StaleHandlesAreRecognisedEverywhere) {
    HWND a = TopWindow(0, 0, 10, 10);
    HWND child = Child(a, 1, 0, 0, 5, 5);
    ASSERT_TRUE(WinDestroyWindow(a));
    // Slots are reused, but never with the same generation.
    std::vector<HWND> later;
    // Enough windows are made after the destruction to have freed slots taken again, so a stale
    // handle would match a live window if only the slot were compared.
    for (int i = 0; i < 200; ++i) later.push_back(TopWindow(0, 0, 1, 1, CLR_WHITE, 0));
    for (HWND stale : {a, child, static_cast<HWND>(0x12345678), static_cast<HWND>(0xFFFF0001)}) {
        SCOPED_TRACE(stale);
        for (HWND h : later) {
            EXPECT_NE(h, stale);
        }
        EXPECT_EQ(WinSendMsg(stale, WM_USER, 0, 0), 0u);
        EXPECT_FALSE(WinPostMsg(stale, WM_USER, 0, 0));
        EXPECT_FALSE(WinIsWindow(hab, stale));
        EXPECT_FALSE(WinDestroyWindow(stale));
        EXPECT_FALSE(WinSetFocus(HWND_DESKTOP, stale));
        EXPECT_FALSE(WinSetWindowText(stale, "x"));
        EXPECT_FALSE(WinSetWindowPos(stale, HWND_TOP, 0, 0, 5, 5, SWP_SIZE));
        EXPECT_FALSE(WinInvalidateRect(stale, nullptr, FALSE));
        EXPECT_EQ(WinBeginPaint(stale, NULLHANDLE, nullptr), NULLHANDLE);
        EXPECT_EQ(WinQueryWindow(stale, QW_PARENT, FALSE), NULLHANDLE);
        EXPECT_EQ(WinStartTimer(hab, stale, 1, 10), 0);
        RECTL r;
        EXPECT_FALSE(WinQueryWindowRect(stale, &r));
        EXPECT_FALSE(WinSetWindowPtr(stale, 0, &r));
        EXPECT_EQ(WinQueryWindowPtr(stale, 0), nullptr);
    }
}

// The dialog is no child of the frame; it goes because c2 owns it, and before c2 does. c2 was
// created after c1 and so lies above it. Each window follows its own descendants, which puts grand
// before c1 and the frame last.
TEST_F(Messages, DestroyHandlesChildrenFirstAndTheOwnedWindows) {
    HWND frame = TopWindow(0, 0, 100, 100);
    HWND c1 = Child(frame, 1, 0, 0, 10, 10);
    HWND c2 = Child(frame, 2, 20, 0, 10, 10);
    HWND grand = Child(c1, 3, 0, 0, 5, 5);
    HWND dialog = TopWindow(10, 10, 30, 30, CLR_WHITE, WS_VISIBLE, c2);
    rec::Log().clear();
    ASSERT_TRUE(WinDestroyWindow(frame));
    static const Step kExpected[] = {
        {4, WM_DESTROY, 0, 0},  // the window it owns
        {2, WM_DESTROY, 0, 0},  // children, topmost first
        {3, WM_DESTROY, 0, 0},
        {1, WM_DESTROY, 0, 0},
        {0, WM_DESTROY, 0, 0},
    };
    rec::ExpectSequence(kExpected, {frame, c1, c2, grand, dialog}, {WM_DESTROY});
    for (HWND h : {frame, c1, c2, grand, dialog}) {
        EXPECT_FALSE(WinIsWindow(hab, h));
    }
}

// The destruction runs inside the WM_USER send, so the sender returns to a window that no longer
// exists. The nested destroy must be refused, or WM_DESTROY would be counted twice.
TEST_F(Messages, WindowDestroyedByItsOwnHandlerIsNotTouchedAgain) {
    HWND a = TopWindow(0, 0, 10, 10);
    rec::Reactions()[a] = [](HWND hwnd, USHORT msg, MPARAM, MPARAM, MRESULT*) {
        if (msg == WM_USER) WinDestroyWindow(hwnd);
        if (msg == WM_DESTROY) {
            EXPECT_FALSE(WinDestroyWindow(hwnd));  // already on its way
        }
        return msg == WM_USER;
    };
    EXPECT_EQ(WinSendMsg(a, WM_USER, 0, 0), 0u);
    EXPECT_FALSE(WinIsWindow(hab, a));
    EXPECT_EQ(rec::Count(a, WM_DESTROY), 1);
}

// The paint is requested first, then the key, then the post, so the expected sequence can only
// come from the queue's priorities and not from order of arrival.
TEST_F(Messages, QueueHandsOutPostedThenInputThenPaintThenTimers) {
    HWND a = TopWindow(0, 0, 50, 50);
    WinSetFocus(HWND_DESKTOP, a);
    // Drains the first paint and the focus messages, so that only the events raised below are
    // waiting. The focus is what directs the key to this window.
    Run();
    ASSERT_EQ(WinStartTimer(hab, a, 7, 10), 7);
    // Everything is waiting at once; the arrivals show the queue's order.
    WinInvalidateRect(a, nullptr, FALSE);
    HeadlessChar('k');
    WinPostMsg(a, WM_USER, 0, 0);
    rec::Log().clear();
    // The timer's interval is 10, so this step makes it due once while the other events are still
    // unread.
    HeadlessAdvanceTime(10);
    Run();
    static const Step kExpected[] = {
        {0, WM_USER, 0, 0},
        {0, WM_CHAR, kAny, MPFROM2SHORT('k', 0)},
        {0, WM_CHAR, kAny, kAny},  // the release
        {0, WM_PAINT, 0, 0},
        {0, WM_TIMER, 7, 0},
    };
    rec::ExpectSequence(kExpected, {a}, {WM_USER, WM_CHAR, WM_PAINT, WM_TIMER});
}

TEST_F(Messages, CloseEndsTheLoopThroughTheDefaultProcedure) {
    HWND a = TopWindow(0, 0, 50, 50);
    WinPostMsg(a, WM_CLOSE, 0, 0);
    QMSG q;
    int dispatched = 0;
    // WinGetMsg returns FALSE on WM_QUIT but still fills in q, which is why q.msg can be checked
    // after the loop.
    while (WinGetMsg(hab, &q, NULLHANDLE, 0, 0)) {
        WinDispatchMsg(hab, &q);
        // Makes a loop that never receives WM_QUIT fail instead of hanging the test run.
        ASSERT_LT(++dispatched, 100);
    }
    EXPECT_EQ(q.msg, WM_QUIT);
    EXPECT_EQ(rec::Count(a, WM_CLOSE), 1);
}

// The owner is itself a child without an owner, so a message to owned climbs by ownership first
// and then by parentage. Parameters must arrive unchanged at each stage.
TEST_F(Messages, DefaultProcedurePassesKeysHelpAndWheelToTheOwnerOrParent) {
    HWND top = TopWindow(0, 0, 100, 100);
    HWND owner = Child(top, 1, 0, 0, 10, 10);
    HWND owned = Child(top, 2, 20, 0, 10, 10, CLR_WHITE, WS_VISIBLE, owner);
    HWND orphan = Child(top, 3, 40, 0, 10, 10);
    for (USHORT msg : {USHORT(WM_CHAR), USHORT(WM_HELP), USHORT(PMM_MOUSEWHEEL)}) {
        rec::Log().clear();
        WinSendMsg(owned, msg, MPFROMSHORT(1), MPFROMSHORT(2));
        WinSendMsg(orphan, msg, MPFROMSHORT(3), MPFROMSHORT(4));
        // Not static, unlike the other tables, because its steps depend on the msg of this pass.
        const Step kExpected[] = {
            {2, msg, 1, 2}, {1, msg, 1, 2}, {0, msg, 1, 2},  // owner, then its parent
            {3, msg, 3, 4}, {0, msg, 3, 4},                  // no owner: the parent
        };
        rec::ExpectSequence(kExpected, {top, owner, owned, orphan});
    }
}

TEST_F(Messages, WindowTextIsStoredAnnouncedAndCutToTheBuffer) {
    HWND a = TopWindow(0, 0, 10, 10);
    rec::Log().clear();
    ASSERT_TRUE(WinSetWindowText(a, "Hello, world"));
    ASSERT_EQ(rec::Of(WM_SETWINDOWPARAMS).size(), 1u);
    // The pointer is read from the log after the send has finished, so the text it refers to must
    // still be alive.
    EXPECT_STREQ(static_cast<PCSZ>(PVOIDFROMMP(rec::Of(WM_SETWINDOWPARAMS)[0].mp1)), "Hello, world");
    char buf[6];
    // Filling the buffer first means a missing terminator shows up in the comparison. Six bytes
    // hold five characters and the terminator, and the returned count leaves the terminator out.
    std::memset(buf, 'x', sizeof buf);
    EXPECT_EQ(WinQueryWindowText(a, sizeof buf, buf), 5);
    EXPECT_STREQ(buf, "Hello");
    EXPECT_EQ(WinQueryWindowTextLength(a), 12);
    EXPECT_EQ(WinQueryWindowText(a, 0, buf), 0);
    ASSERT_TRUE(WinSetWindowText(a, nullptr));
    EXPECT_EQ(WinQueryWindowTextLength(a), 0);
}

// The title is taken over when the main frame is set, from text stored earlier, and then follows
// each later change.
TEST_F(Messages, MainFrameTextIsTheHostTitle) {
    HWND a = TopWindow(0, 0, 10, 10);
    WinSetWindowText(a, "before");
    pm::SetMainFrame(a);
    EXPECT_EQ(HeadlessTitle(), "before");
    WinSetWindowText(a, "Velmar - NOTES.TXT");
    EXPECT_EQ(HeadlessTitle(), "Velmar - NOTES.TXT");
}

// The close comes through the queue and must be the first message fetched, although the new window
// has not been run yet.
TEST_F(Messages, HostCloseSendsCloseToTheMainFrame) {
    HWND a = TopWindow(0, 0, 10, 10);
    pm::SetMainFrame(a);
    HeadlessCloseWindow();
    QMSG q;
    ASSERT_TRUE(WinGetMsg(hab, &q, NULLHANDLE, 0, 0));
    EXPECT_EQ(q.hwnd, a);
    EXPECT_EQ(q.msg, WM_CLOSE);
}

// With 8-byte pointers a write at offset 0 fills the class data exactly, while one at offset 1
// would end at byte 9.
TEST_F(Messages, WindowWordsRefuseOffsetsOutsideTheClassData) {
    HWND a = TopWindow(0, 0, 10, 10);  // the class has 8 bytes
    int x = 0;
    EXPECT_TRUE(WinSetWindowPtr(a, QWL_USER, &x));
    EXPECT_EQ(WinQueryWindowPtr(a, QWL_USER), &x);
    EXPECT_FALSE(WinSetWindowPtr(a, 1, &x));
    EXPECT_FALSE(WinSetWindowPtr(a, -2, &x));
    EXPECT_EQ(WinQueryWindowPtr(a, 1), nullptr);
    EXPECT_EQ(WinQueryWindowPtr(a, QWL_USER), &x);   // a refused write changes nothing
}

// The child created last is on top, so QW_NEXT steps downwards from c2 to c1 and QW_PREV back up.
TEST_F(Messages, FindingWindowsByIdentifierAndOrder) {
    HWND top = TopWindow(0, 0, 100, 100);
    HWND c1 = Child(top, FID_MENU, 0, 0, 10, 10);
    HWND c2 = Child(top, FID_CLIENT, 0, 20, 10, 10);
    EXPECT_EQ(WinWindowFromID(top, FID_MENU), c1);
    EXPECT_EQ(WinWindowFromID(top, FID_CLIENT), c2);
    EXPECT_EQ(WinWindowFromID(top, FID_VERTSCROLL), NULLHANDLE);
    EXPECT_EQ(WinQueryWindow(top, QW_TOP, FALSE), c2);
    EXPECT_EQ(WinQueryWindow(top, QW_BOTTOM, FALSE), c1);
    EXPECT_EQ(WinQueryWindow(c2, QW_NEXT, FALSE), c1);
    EXPECT_EQ(WinQueryWindow(c1, QW_PREV, FALSE), c2);
    EXPECT_EQ(WinQueryWindow(c1, QW_PARENT, FALSE), top);
    POINTL pt{5, 25};
    EXPECT_EQ(pm::WindowAt(pm::Lookup(top), pt.x, pt.y), c2);
    // The same point is now read as relative to c2, whose origin is 20 above that of top, so y
    // goes from 25 to 45.
    WinMapWindowPoints(c2, HWND_DESKTOP, &pt, 1);
    EXPECT_EQ(pt.x, 5);
    EXPECT_EQ(pt.y, 45);
}

}  // namespace
