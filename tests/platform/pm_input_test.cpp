// Input: keys typed ahead, one WM_CHAR per key, accelerators (and that a
// translated key never arrives as WM_CHAR), system keys, mouse routing,
// double clicks, capture, the wheel, and input refused by disabled windows.
#include <functional>

#include "pm/window_table.h"
#include "pm_recorder.h"
#include "../case_name.h"

namespace {

// Keys and mouse actions are queued for a frame with a menu and a client, Run() lets the loop take
// them, and the tests compare what each window recorded. SetUp() loads this table and attaches it
// to the frame: a key that matches a row becomes the WM_COMMAND given there, while others reach
// the focused window as WM_CHAR or become system messages. The modifiers must match exactly, so
// Insert gives 41 alone, 23 with Shift, 22 with Ctrl, and nothing with both. Tests clear the log
// between parts, so that earlier messages do not count.
constexpr ACCEL kKeys[] = {
    {AF_VIRTUALKEY, VK_F2, 13},
    {AF_VIRTUALKEY | AF_SHIFT, VK_DELETE, 21},
    {AF_VIRTUALKEY | AF_CONTROL, VK_INSERT, 22},
    {AF_VIRTUALKEY, VK_INSERT, 41},
    {AF_VIRTUALKEY | AF_SHIFT, VK_INSERT, 23},
    {AF_CHAR | AF_CONTROL, 'f', 31},
    {AF_CHAR | AF_CONTROL, 's', 13},
};
// The number of rows is computed, so a key added to kKeys is counted without a change here.
constexpr ACCELTABLE kAccel = {850, sizeof kKeys / sizeof kKeys[0], kKeys};

}  // namespace

// Outside the unnamed namespace and extern "C", so that code in other source files can link to it
// by name. The 1 is the id that SetUp() loads, and the zero row ends the list.
extern "C" const RESOURCE ModuleResources[] = {{RT_ACCELTABLE, 1, &kAccel}, {0, 0, nullptr}};

namespace {

using rec::kAny;
using rec::Step;

// A frame-like window with a menu bar and a client, the client focused, and
// the accelerator table attached to the frame.
class Input : public rec::Fixture {
protected:
    void SetUp() override {
        rec::Fixture::SetUp();
        frame = TopWindow(0, 0, 200, 150);
        // The menu covers y from 130 to 149 of the frame and the client the 130 rows below it. The
        // mouse tests rely on these numbers.
        menu = Child(frame, FID_MENU, 0, 130, 200, 20);
        client = Child(frame, FID_CLIENT, 0, 0, 200, 130);
        haccel = WinLoadAccelTable(hab, NULLHANDLE, 1);
        // A failed ASSERT in SetUp() keeps the test body from running, so no test goes on without
        // its table.
        ASSERT_NE(haccel, NULLHANDLE);
        ASSERT_TRUE(WinSetAccelTable(hab, haccel, frame));
        // Comes before the log is cleared, so that the messages of this focus change are not
        // counted in a test.
        WinSetFocus(HWND_DESKTOP, client);
        Run();
        rec::Log().clear();
    }

    // The key presses (not releases) a window got as WM_CHAR.
    std::vector<rec::Seen> Presses(HWND hwnd) {
        std::vector<rec::Seen> out;
        // A key sends WM_CHAR when pressed and again when released; KC_KEYUP in the low half of
        // mp1 marks the release.
        for (const rec::Seen& s : rec::Of(WM_CHAR))
            if (s.hwnd == hwnd && !(SHORT1FROMMP(s.mp1) & KC_KEYUP)) out.push_back(s);
        return out;
    }

    HWND frame = NULLHANDLE, menu = NULLHANDLE, client = NULLHANDLE;
    HACCEL haccel = NULLHANDLE;
};

TEST_F(Input, KeysTypedAheadReachTheWindowThatHasTheFocusWhenTheyAreTaken) {
    // Captured by reference and filled in by the reaction, so it stays null if x never arrives as
    // a press.
    HWND later = NULLHANDLE;
    rec::Reactions()[client] = [&](HWND, USHORT msg, MPARAM mp1, MPARAM mp2, MRESULT*) {
        // Acts on the press of x alone. By then y and z are already waiting in the queue.
        if (msg == WM_CHAR && !(SHORT1FROMMP(mp1) & KC_KEYUP) && SHORT1FROMMP(mp2) == 'x') {
            // Like a dialog opening on a key: the rest of the typing is its.
            later = TopWindow(20, 20, 50, 50);
            WinSetFocus(HWND_DESKTOP, later);
        }
        return false;
    };
    HeadlessText("xyz");
    Run();
    ASSERT_NE(later, NULLHANDLE);
    // All three letters were typed while the client had the focus, yet y and z go to the new
    // window: the receiver is settled when a key is taken from the queue, not when it is typed.
    auto mine = Presses(client);
    auto theirs = Presses(later);
    ASSERT_EQ(mine.size(), 1u);
    EXPECT_EQ(SHORT1FROMMP(mine[0].mp2), 'x');
    ASSERT_EQ(theirs.size(), 2u);
    EXPECT_EQ(SHORT1FROMMP(theirs[0].mp2), 'y');
    EXPECT_EQ(SHORT1FROMMP(theirs[1].mp2), 'z');
}

// One keystroke of each kind: its press carries these flags and codes.
struct KeyCase {
    const char* what;
    std::function<void()> type;
    // Expected in the low half of mp2; 0 for a key that types no character.
    USHORT ch;
    // Expected in the high half of mp2; 0 means that it is not checked, as for a plain letter.
    USHORT vk;
    USHORT flags;  // flags the press must carry
};

std::vector<KeyCase> KeyCases() {
    const KeyCase kCases[] = {
        {"letter", [] { HeadlessChar('a'); }, 'a', 0, KC_CHAR},
        {"tab", [] { HeadlessText("\t"); }, 9, VK_TAB, KC_CHAR | KC_VIRTUALKEY},
        {"enter", [] { HeadlessText("\r"); }, 13, VK_NEWLINE, KC_CHAR | KC_VIRTUALKEY},
        {"backspace", [] { HeadlessText("\b"); }, 8, VK_BACKSPACE, KC_CHAR | KC_VIRTUALKEY},
        {"cursor key", [] { HeadlessKey(VK_LEFT); }, 0, VK_LEFT, KC_VIRTUALKEY},
        {"function key without accelerator", [] { HeadlessKey(VK_F3); }, 0, VK_F3, KC_VIRTUALKEY},
    };
    return {std::begin(kCases), std::end(kCases)};
}

class InputKey : public Input, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(InputKey, OneKeyGivesOnePressAndOneRelease) {
    const KeyCase& c = GetParam();
    rec::Log().clear();
    c.type();
    Run();
    auto presses = Presses(client);
    ASSERT_EQ(presses.size(), 1u);
    USHORT fs = SHORT1FROMMP(presses[0].mp1);
    // The mask lets the press carry further flags; only those listed for the case are required.
    EXPECT_EQ(fs & c.flags, c.flags);
    EXPECT_EQ(SHORT1FROMMP(presses[0].mp2), c.ch);
    if (c.vk) {
        EXPECT_EQ(SHORT2FROMMP(presses[0].mp2), c.vk);
    }
    EXPECT_EQ(rec::Count(client, WM_CHAR), 2);  // and its release
    // None of these keys is in the accelerator table, so none may turn into a command.
    EXPECT_EQ(rec::Of(WM_COMMAND).size(), 0u);
}

// Each case becomes a test of its own, with its own SetUp() and thus its own windows and log.
INSTANTIATE_TEST_SUITE_P(Keys, InputKey, ::testing::ValuesIn(KeyCases()), NameFromWhat());

TEST_F(Input, AcceleratorsBecomeCommandsForTheClientAndNeverArriveAsKeys) {
    struct Case {
        const char* name;
        std::function<void()> press;
        USHORT cmd;
    };
    // Both Ctrl+f and Ctrl+F must find the row with 'f', so that Caps Lock does not switch the
    // accelerator off.
    const Case kCases[] = {
        {"F2", [] { HeadlessKey(VK_F2); }, 13},
        {"Shift+Delete", [] { HeadlessKey(VK_DELETE, KC_SHIFT); }, 21},
        {"Ctrl+Insert", [] { HeadlessKey(VK_INSERT, KC_CTRL); }, 22},
        {"Insert", [] { HeadlessKey(VK_INSERT); }, 41},
        {"Shift+Insert", [] { HeadlessKey(VK_INSERT, KC_SHIFT); }, 23},
        {"Ctrl+f", [] { HeadlessCtrl('f'); }, 31},
        {"Ctrl+F (Caps Lock)", [] { HeadlessCtrl('F'); }, 31},
        {"Ctrl+s", [] { HeadlessCtrl('s'); }, 13},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        rec::Log().clear();
        c.press();
        Run();
        // Exactly one command, and it goes to the client although the table is attached to the
        // frame. WM_CHAR is among the messages compared, so a press or a release that slipped
        // through would fail the case.
        const Step kExpected[] = {{0, WM_COMMAND, c.cmd, MPFROM2SHORT(CMDSRC_ACCELERATOR, FALSE)}};
        rec::ExpectSequence(kExpected, {client, frame, menu}, {WM_COMMAND, WM_CHAR});
    }
}

TEST_F(Input, KeysOutsideTheTableStayKeys) {
    HeadlessChar('f');           // f without Ctrl types an f
    HeadlessKey(VK_DELETE);      // Delete without Shift
    // The table has Insert alone, with Shift and with Ctrl, but no row with both, so this stays a
    // key.
    HeadlessKey(VK_INSERT, KC_CTRL | KC_SHIFT);
    Run();
    EXPECT_EQ(rec::Of(WM_COMMAND).size(), 0u);
    auto presses = Presses(client);
    ASSERT_EQ(presses.size(), 3u);
    EXPECT_EQ(SHORT1FROMMP(presses[0].mp2), 'f');
    EXPECT_EQ(SHORT2FROMMP(presses[1].mp2), VK_DELETE);
    EXPECT_EQ(SHORT2FROMMP(presses[2].mp2), VK_INSERT);
}

TEST_F(Input, AcceleratorsWorkFromAWindowDeepInsideTheFrame) {
    // A window inside the client with no table of its own. The table of the frame above it must
    // still be found, and the command goes to the client, not to this window.
    HWND inner = Child(client, 9, 10, 10, 20, 20);
    WinSetFocus(HWND_DESKTOP, inner);
    rec::Log().clear();
    HeadlessKey(VK_F2);
    Run();
    const Step kExpected[] = {{0, WM_COMMAND, 13, MPFROM2SHORT(CMDSRC_ACCELERATOR, FALSE)}};
    rec::ExpectSequence(kExpected, {client, inner}, {WM_COMMAND, WM_CHAR});
}

TEST_F(Input, WinTranslateAccelRewritesOnlyMatchingPresses) {
    // Built by hand: mp1 holds the flags, and mp2 the character and the virtual key. Ctrl with 'F'
    // matches the row for 'f', and the message is rewritten in place to command 31.
    QMSG q{client, WM_CHAR, MPFROMSH2CH(KC_CTRL, 1, 0), MPFROM2SHORT('F', 0), 0, {0, 0}};
    ASSERT_TRUE(WinTranslateAccel(hab, client, haccel, &q));
    EXPECT_EQ(q.msg, WM_COMMAND);
    EXPECT_EQ(SHORT1FROMMP(q.mp1), 31);
    // The same key as it is released. It must come back unchanged, or one keystroke could give two
    // commands.
    QMSG up{client, WM_CHAR, MPFROMSH2CH(KC_CTRL | KC_KEYUP, 1, 0), MPFROM2SHORT('f', 0), 0, {0, 0}};
    EXPECT_FALSE(WinTranslateAccel(hab, client, haccel, &up));
    EXPECT_EQ(up.msg, WM_CHAR);
    ASSERT_TRUE(WinDestroyAccelTable(haccel));
    EXPECT_EQ(pm::Lookup(frame)->accel, NULLHANDLE);   // the frame no longer holds it
    // The handle is dead after the first call, so destroying it again is refused.
    EXPECT_FALSE(WinDestroyAccelTable(haccel));
    // F2 has a row in the table, so only the destroyed handle can be the reason that nothing is
    // translated.
    QMSG again{client, WM_CHAR, MPFROMSH2CH(KC_VIRTUALKEY, 1, 0), MPFROM2SHORT(0, VK_F2), 0, {0, 0}};
    EXPECT_FALSE(WinTranslateAccel(hab, client, haccel, &again));
}

// The system keys and the message each becomes, for which window.
struct SystemKeyCase {
    const char* what;
    std::function<void()> press;
    // Index into the list {client, frame, menu} in the test below.
    int win;
    USHORT msg;
    // The letter for a mnemonic, otherwise 0.
    ULONG mp1;
    bool charToo;  // the key still arrives at the client
};

std::vector<SystemKeyCase> SystemKeyCases() {
    const SystemKeyCase kCases[] = {
        {"F1", [] { HeadlessKey(VK_F1); }, 0, WM_HELP, 0, false},
        {"Alt+F4", [] { HeadlessKey(VK_F4, KC_ALT); }, 1, WM_CLOSE, 0, false},
        {"F10", [] { HeadlessKey(VK_F10); }, 2, PMM_MENUENTER, 0, false},
        {"Alt alone", [] { HeadlessKey(VK_ALT); }, 2, PMM_MENUENTER, 0, true},
        {"Alt+mnemonic", [] { HeadlessAlt('f'); }, 2, PMM_MENUMNEMONIC, 'f', false},
        {"Alt+other letter", [] { HeadlessAlt('q'); }, 2, PMM_MENUMNEMONIC, 'q', true},
    };
    return {std::begin(kCases), std::end(kCases)};
}

class InputSystemKey : public Input, public ::testing::WithParamInterface<SystemKeyCase> {};

TEST_P(InputSystemKey, BecomesHelpCloseOrMenuMessage) {
    const SystemKeyCase& c = GetParam();
    rec::Reactions()[frame] = [](HWND, USHORT msg, MPARAM, MPARAM, MRESULT*) {
        return msg == WM_CLOSE;  // handled, so the loop goes on
    };
    rec::Reactions()[menu] = [](HWND, USHORT msg, MPARAM mp1, MPARAM, MRESULT* r) {
        // The result tells whether the menu knows the letter. With TRUE, as for f, the key ends
        // here; with FALSE, as for q, it goes on to the client, which is why that case has charToo
        // set. Other messages take their usual course.
        if (msg != PMM_MENUMNEMONIC) return false;
        *r = (SHORT1FROMMP(mp1) == 'f' || SHORT1FROMMP(mp1) == 'F') ? TRUE : FALSE;
        return true;
    };
    rec::Log().clear();
    c.press();
    Run();
    auto got = rec::Of(c.msg);
    // ASSERT, because got[0] is read next.
    ASSERT_FALSE(got.empty());
    const HWND wins[] = {client, frame, menu};
    EXPECT_EQ(got[0].hwnd, wins[c.win]);
    EXPECT_EQ(LONGFROMMP(got[0].mp1), c.mp1);
    EXPECT_EQ(got.size(), c.msg == WM_HELP ? 2u : 1u);  // help is passed up by default
    // Counts presses only, so a release that reaches the client does not matter here.
    EXPECT_EQ(Presses(client).size(), c.charToo ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(SystemKeys, InputSystemKey, ::testing::ValuesIn(SystemKeyCases()), NameFromWhat());

TEST_F(Input, WithoutAMenuBarF10ArrivesAsAKey) {
    // A top-level window without a child FID_MENU, so F10 has no menu to enter.
    HWND dialog = TopWindow(10, 10, 60, 60);
    WinSetFocus(HWND_DESKTOP, dialog);
    rec::Log().clear();
    HeadlessKey(VK_F10);
    Run();
    EXPECT_EQ(rec::Of(PMM_MENUENTER).size(), 0u);
    EXPECT_EQ(Presses(dialog).size(), 1u);
}

TEST_F(Input, MouseGoesToTheWindowUnderThePointerInItsCoordinates) {
    // The client starts at the frame's lower left corner, which is also the desktop's, so it sees
    // the same (30, 40).
    HeadlessClick(30, 40);
    Run();
    static const Step kExpected[] = {
        {0, WM_BUTTON1DOWN, MPFROM2SHORT(30, 40), kAny},
        {0, WM_BUTTON1UP, MPFROM2SHORT(30, 40), kAny},
    };
    rec::ExpectSequence(kExpected, {client, menu}, {WM_BUTTON1DOWN, WM_BUTTON1UP, WM_BUTTON1DBLCLK});
    rec::Log().clear();
    // Lies in the menu bar, which starts at y 130, so the menu sees (50, 10).
    HeadlessClick(50, 140);
    Run();
    static const Step kMenu[] = {
        {1, WM_BUTTON1DOWN, MPFROM2SHORT(50, 10), kAny},
        {1, WM_BUTTON1UP, MPFROM2SHORT(50, 10), kAny},
    };
    rec::ExpectSequence(kMenu, {client, menu}, {WM_BUTTON1DOWN, WM_BUTTON1UP});
}

TEST_F(Input, DoubleClickNeedsTimeAndDistance) {
    struct Case {
        const char* name;
        std::function<void()> clicks;
        bool dbl;
    };
    // The second case lets 600 pass on the clock and the third moves 10 pixels aside. Either is
    // enough to make the second press a plain WM_BUTTON1DOWN.
    const Case kCases[] = {
        {"double click", [] { HeadlessDoubleClick(30, 40); }, true},
                // The time of a click is when the loop takes it.
        {"too slow", [] { HeadlessClick(30, 40); HeadlessRunUntilIdle(); HeadlessAdvanceTime(600); HeadlessClick(30, 40); }, false},
        {"too far", [] { HeadlessClick(30, 40); HeadlessClick(40, 40); }, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        HeadlessAdvanceTime(1000);  // forget the previous case's click
        Run();
        rec::Log().clear();
        c.clicks();
        Run();
        std::vector<USHORT> got;
        // Collects the client's button messages in order; the range leaves out mouse moves and
        // other messages.
        for (const rec::Seen& s : rec::Log())
            if (s.hwnd == client && s.msg >= WM_BUTTON1DOWN && s.msg <= WM_BUTTON1DBLCLK) got.push_back(s.msg);
        // WM_BUTTON1DBLCLK takes the place of the second WM_BUTTON1DOWN and does not follow it, so
        // both lists have four entries.
        std::vector<USHORT> want = c.dbl ? std::vector<USHORT>{WM_BUTTON1DOWN, WM_BUTTON1UP, WM_BUTTON1DBLCLK, WM_BUTTON1UP}
                                         : std::vector<USHORT>{WM_BUTTON1DOWN, WM_BUTTON1UP, WM_BUTTON1DOWN, WM_BUTTON1UP};
        EXPECT_EQ(got, want);
    }
}

TEST_F(Input, CaptureTakesTheMouseWherever) {
    // From here the menu gets the mouse even at (10, 10), a point that lies in the client.
    ASSERT_TRUE(WinSetCapture(HWND_DESKTOP, menu));
    HeadlessMouseMove(10, 10);
    Run();
    ASSERT_EQ(rec::Of(WM_MOUSEMOVE).size(), 1u);
    EXPECT_EQ(rec::Of(WM_MOUSEMOVE)[0].hwnd, menu);
    // Coordinates stay relative to the window that gets them, so y is 10 - 130 = -120. The cast
    // restores the sign that the unsigned half of mp1 has lost.
    EXPECT_EQ(static_cast<SHORT>(SHORT2FROMMP(rec::Of(WM_MOUSEMOVE)[0].mp1)), 10 - 130);
    // Null ends the capture, and the window under the pointer gets the mouse again.
    WinSetCapture(HWND_DESKTOP, NULLHANDLE);
    rec::Log().clear();
    // One pixel further than before, so that the pointer really moves.
    HeadlessMouseMove(10, 11);
    Run();
    ASSERT_EQ(rec::Of(WM_MOUSEMOVE).size(), 1u);
    EXPECT_EQ(rec::Of(WM_MOUSEMOVE)[0].hwnd, client);
}

TEST_F(Input, WheelGoesToTheWindowUnderThePointerAndUpToItsParent) {
    HeadlessWheel(30, 40, -3);
    Run();
    // The client does not handle the wheel, so the same message goes on to its parent, the frame.
    // The cast is needed because -3 travels as an unsigned half word, 65533.
    static const Step kExpected[] = {
        {0, PMM_MOUSEWHEEL, static_cast<USHORT>(-3), FALSE},
        {1, PMM_MOUSEWHEEL, static_cast<USHORT>(-3), FALSE},
    };
    rec::ExpectSequence(kExpected, {client, frame}, {PMM_MOUSEWHEEL});
}

TEST_F(Input, DisabledWindowsAndWindowsUnderAModalDialogGetNoInput) {
    WinEnableWindow(client, FALSE);
    HeadlessClick(30, 40);
    HeadlessChar('a');
    Run();
    EXPECT_EQ(rec::Count(client, WM_BUTTON1DOWN), 0);
    EXPECT_EQ(rec::Count(client, WM_CHAR), 0);
    // Enabled again so that the second part starts from the same state as the first.
    WinEnableWindow(client, TRUE);

    // A modal dialog owned by the client: its owner is disabled, so nothing
    // of the frame takes input, but the dialog does.
    HWND dialog = TopWindow(100, 20, 80, 60, CLR_WHITE, WS_VISIBLE, client);
    WinEnableWindow(client, FALSE);
    WinSetFocus(HWND_DESKTOP, dialog);
    Run();
    rec::Log().clear();
    HeadlessClick(50, 140);   // the menu bar
    HeadlessClick(30, 40);    // the client
    HeadlessClick(110, 30);   // the dialog
    HeadlessChar('d');
    Run();
    // The menu itself was never disabled. It gets nothing because the dialog's owner lies in the
    // same frame.
    EXPECT_EQ(rec::Count(menu, WM_BUTTON1DOWN), 0);
    EXPECT_EQ(rec::Count(client, WM_BUTTON1DOWN), 0);
    EXPECT_EQ(rec::Count(dialog, WM_BUTTON1DOWN), 1);
    EXPECT_EQ(Presses(dialog).size(), 1u);
    // The clicks on the frame did not activate it either.
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP, FALSE), dialog);
}

TEST_F(Input, AClickActivatesAndRaisesATopLevelWindow) {
    // Covers the frame's upper right corner, x from 150 and y from 100, so (160, 110) lies in both
    // windows and (20, 20) in the frame alone.
    HWND other = TopWindow(150, 100, 100, 100);
    WinSetFocus(HWND_DESKTOP, other);
    Run();
    ASSERT_EQ(WinQueryWindow(HWND_DESKTOP, QW_TOP, FALSE), other);
    rec::Log().clear();
    HeadlessClick(160, 110);  // where the frame lies under the other window: the other one gets it
    Run();
    EXPECT_EQ(rec::Count(other, WM_BUTTON1DOWN), 1);
    HeadlessClick(20, 20);
    Run();
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP, FALSE), frame);
    EXPECT_EQ(WinQueryWindow(HWND_DESKTOP, QW_TOP, FALSE), frame);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP, FALSE), client);  // the focus it had before
    // The click that activates the frame is not used up by that: the client gets it as an ordinary
    // press.
    EXPECT_EQ(rec::Count(client, WM_BUTTON1DOWN), 1);
}

}  // namespace
