// The menu by keyboard: F10 and Alt, Alt+letter, the arrows, Enter, Esc and
// mnemonic letters; what the client hears and when; items changed and
// disabled by the client as a pull-down opens.
#include "menu_test_resources.h"
#include "stdwindow_fixture.h"

// Types keys at a window with a menu bar and checks what the client was told, which pull-down is
// on the screen, which item is highlighted and who has the focus. Most key sequences are rows of
// one table run by a single parameterized test; the tests after it cover message order, layout,
// disabled items, the item messages and the ways menu mode ends. Results come from two places, the
// messages the fixture noted and the text and pixels of the headless screen. Keys are only queued
// when typed, so the message loop has to run before either is read.
MENUTEST_RESOURCES;

namespace {

using namespace menutest;
using fixture::Noted;

// One keystroke of a scenario.
struct Key {
    enum Kind { Virtual, AltLetter, Letter, LoneAlt } kind;
    // A virtual key code for Virtual, a character for the two letter kinds, and unused for
    // LoneAlt.
    USHORT value;
};
constexpr Key F10{Key::Virtual, VK_F10};
constexpr Key Enter{Key::Virtual, VK_NEWLINE};
constexpr Key Esc{Key::Virtual, VK_ESC};
constexpr Key Up{Key::Virtual, VK_UP};
constexpr Key Down{Key::Virtual, VK_DOWN};
constexpr Key Left{Key::Virtual, VK_LEFT};
constexpr Key Right{Key::Virtual, VK_RIGHT};
constexpr Key Alt{Key::LoneAlt, 0};
constexpr Key AltOf(char c) { return Key{Key::AltLetter, (USHORT)c}; }
constexpr Key Letter(char c) { return Key{Key::Letter, (USHORT)c}; }

// Only queues the keystroke. The caller runs the message loop, so a whole sequence can be typed
// ahead of the menu.
void Type(const Key& k) {
    switch (k.kind) {
    case Key::Virtual: HeadlessKey(k.value); break;
    case Key::AltLetter: HeadlessAlt((char)k.value); break;
    case Key::Letter: HeadlessChar((UCHAR)k.value); break;
    case Key::LoneAlt: HeadlessKey(VK_ALT); break;
    }
}

class MenuKeyboardTest : public StdWindowTest {
protected:
    void SetUp() override {
        StdWindowTest::SetUp();
        CreateMain();
    }

    void Press(std::initializer_list<Key> keys) {
        for (const Key& k : keys) Type(k);
        HeadlessRunUntilIdle();
    }

    // The bar's window keeps the focus throughout menu mode, even while a pull-down is open, so
    // this one comparison covers both states.
    bool InMenuMode() const { return WinQueryFocus(HWND_DESKTOP, FALSE) == hwndMenu; }

    // What the program was told: commands, help, and keys that got through.
    static std::vector<std::pair<USHORT, USHORT>> Told() {
        std::vector<std::pair<USHORT, USHORT>> out;
        for (const Noted& n : fixture::Received()) {
            if (n.msg == WM_COMMAND || n.msg == WM_HELP) out.push_back({n.msg, SHORT1FROMMP(n.mp1)});
            // Releases are left out, and so are keys without a character such as arrows and F10.
            // Alt+Q that no menu item claims appears as WM_CHAR with 'q'.
            if (n.msg == WM_CHAR && !(SHORT1FROMMP(n.mp1) & KC_KEYUP) && SHORT1FROMMP(n.mp2))
                out.push_back({n.msg, SHORT1FROMMP(n.mp2)});
        }
        return out;
    }

    // The pull-down on the screen, named by its first item; "" when none.
    static std::string OpenPulldown() {
        std::string open;
        // All names found are joined, so two pull-downs left open together give "HammerRed" and
        // fail the comparison. The inner pull-down with Columns is not looked for; with it open
        // the result is still "Zoom".
        for (const char* first : {"Hammer", "Red", "Zoom"}) {
            if (HeadlessFindText(first)) open += first;
        }
        return open;
    }

    // The row whose text is drawn on the highlight colour.
    static bool Highlighted(const char* text) {
        LONG x = 0, y = 0;
        if (!HeadlessFindText(text, &x, &y)) return false;
        // The position found is the start of the text's baseline. Two pixels to its left no letter
        // is drawn, so the pixel shows the row's background.
        return HeadlessPixel(x - 2, y + 1) == Color(SYSCLR_MENUHILITEBGND);
    }
};

// ---- Scenarios ----------------------------------------------------------------

struct Scenario {
    const char* name;
    std::vector<Key> keys;
    // Compared as a whole, so an extra, missing or misplaced message fails. An empty list demands
    // that nothing was told.
    std::vector<std::pair<USHORT, USHORT>> told;
    const char* open;        // the pull-down left on the screen
    bool menuMode;           // the menu still has the keyboard
    const char* highlighted; // a row or bar item drawn highlighted, or null
};

// The bar holds Tools, Colour, View and Help. In DownSkipsTheSeparator the first Down opens Tools
// on Hammer, the second goes to Saw, the third passes the separator to Drill, and Enter chooses
// it. In LeftAcrossTheHelpItemOpensTheNext the first Left lands on Help, which has no pull-down,
// yet the second still opens View's: the menu remembers that a pull-down was open.
const Scenario kScenarios[] = {
    {"F10HighlightsTheFirstBarItemOnly", {F10}, {}, "", true, "Tools"},
    {"EnterOpensTheHighlightedItem", {F10, Enter}, {}, "Hammer", true, "Hammer"},
    {"DownOpensTheHighlightedItem", {F10, Down}, {}, "Hammer", true, "Hammer"},
    {"EnterChoosesTheFirstRow", {F10, Down, Enter}, {{WM_COMMAND, kHammer}}, "", false, nullptr},
    {"DownSkipsTheSeparator", {F10, Down, Down, Down, Enter}, {{WM_COMMAND, kDrill}}, "", false, nullptr},
    {"UpWrapsToTheLastRow", {F10, Down, Up, Enter}, {{WM_COMMAND, kDrill}}, "", false, nullptr},
    {"DownWrapsToTheFirstRow", {F10, Down, Down, Down, Down, Enter}, {{WM_COMMAND, kHammer}}, "", false, nullptr},
    {"RightTakesThePulldownAlong", {F10, Down, Right}, {}, "Red", true, "Red"},
    {"RightThenEnterChoosesThere", {F10, Down, Right, Enter}, {{WM_COMMAND, kRed}}, "", false, nullptr},
    {"RightWithoutPulldownOnlyMoves", {F10, Right}, {}, "", true, "Colour"},
    {"LeftWrapsToTheHelpItem", {F10, Left, Enter}, {{WM_HELP, kHelp}}, "", false, nullptr},
    {"LeftAcrossTheHelpItemOpensTheNext", {F10, Down, Left, Left}, {}, "Zoom", true, "Zoom"},
    {"AltLetterOpensThatPulldown", {AltOf('c')}, {}, "Red", true, "Red"},
    {"AltLetterThenEnter", {AltOf('c'), Enter}, {{WM_COMMAND, kRed}}, "", false, nullptr},
    {"MnemonicInThePulldownChooses", {AltOf('c'), Letter('b')}, {{WM_COMMAND, kBlue}}, "", false, nullptr},
    {"MnemonicIgnoresCase", {AltOf('T'), Letter('D')}, {{WM_COMMAND, kDrill}}, "", false, nullptr},
    {"BarMnemonicInMenuMode", {F10, Letter('v')}, {}, "Zoom", true, "Zoom"},
    {"UnknownLetterInThePulldownDoesNothing", {AltOf('t'), Letter('q')}, {}, "Hammer", true, "Hammer"},
    {"EscClosesThePulldownFirst", {AltOf('t'), Esc}, {}, "", true, "Tools"},
    {"SecondEscLeavesMenuMode", {AltOf('t'), Esc, Esc}, {}, "", false, nullptr},
    {"EscThenEnterOpensAgain", {AltOf('t'), Esc, Enter}, {}, "Hammer", true, "Hammer"},
    {"F10AgainLeavesMenuMode", {F10, F10}, {}, "", false, nullptr},
    {"LoneAltEntersMenuMode", {Alt, Down}, {}, "Hammer", true, "Hammer"},
    {"LoneAltAgainLeaves", {Alt, Alt}, {}, "", false, nullptr},
    {"AltWithoutMnemonicReachesTheClient", {AltOf('q')}, {{WM_CHAR, 'q'}}, "", false, nullptr},
    {"RightOpensAPulldownInAPulldown", {AltOf('v'), Down, Right}, {}, "Zoom", true, "Columns"},
    {"EnterInTheInnerPulldownChooses", {AltOf('v'), Down, Right, Down, Enter}, {{WM_COMMAND, kRows}}, "", false,
     nullptr},
    {"LeftClosesOnlyTheInnerPulldown", {AltOf('v'), Down, Right, Left}, {}, "Zoom", true, "Layout"},
    {"LettersOpenAndChooseInside", {AltOf('v'), Letter('l'), Letter('r')}, {{WM_COMMAND, kRows}}, "", false,
     nullptr},
};

class MenuScenarioTest : public MenuKeyboardTest, public ::testing::WithParamInterface<Scenario> {};

TEST_P(MenuScenarioTest, KeysDoWhatTheUserExpects) {
    const Scenario& s = GetParam();
    for (const Key& k : s.keys) Type(k);
    HeadlessRunUntilIdle();
    EXPECT_EQ(Told(), s.told);
    EXPECT_EQ(OpenPulldown(), s.open);
    EXPECT_EQ(InMenuMode(), s.menuMode);
    if (s.highlighted) {
        EXPECT_TRUE(Highlighted(s.highlighted)) << s.highlighted;
    }
    // Leaving menu mode by any of these routes, a choice, Esc, F10 or Alt, must hand the keyboard
    // back to the client.
    if (!s.menuMode) {
        EXPECT_EQ(WinQueryFocus(HWND_DESKTOP, FALSE), hwndClient);
    }
    // Commands come from the menu, chosen by key.
    for (const Noted& n : fixture::Only(WM_COMMAND)) {
        EXPECT_EQ(SHORT1FROMMP(n.mp2), CMDSRC_MENU);
        // The high word tells whether the pointer made the choice; for keys it must be FALSE.
        EXPECT_EQ(SHORT2FROMMP(n.mp2), FALSE);
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, MenuScenarioTest, ::testing::ValuesIn(kScenarios),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Order of what the client hears ---------------------------------------------

TEST_F(MenuKeyboardTest, ClientLosesFocusHearsInitMenuGetsFocusBackThenTheCommand) {
    Press({AltOf('t'), Enter});
    const struct {
        USHORT msg;
        USHORT low;   // mp1 low word (WM_INITMENU, WM_COMMAND)
        USHORT mp2;   // mp2 low word (WM_SETFOCUS: receiving; WM_COMMAND: source)
    } expected[] = {
        {WM_SETFOCUS, 0, FALSE},
        {WM_INITMENU, kTools, 0},
        {WM_SETFOCUS, 0, TRUE},
        {WM_COMMAND, kHammer, CMDSRC_MENU},
    };
    std::vector<Noted> got;
    for (const Noted& n : fixture::Received())
        if (n.msg != WM_CHAR) got.push_back(n);
    // The loop below indexes both lists together, so their lengths must agree first.
    ASSERT_EQ(got.size(), std::size(expected));
    for (size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(i);
        // Names are compared instead of numbers so that a failure says which messages were mixed
        // up.
        EXPECT_STREQ(fixture::MsgName(got[i].msg), fixture::MsgName(expected[i].msg));
        // For WM_SETFOCUS mp1 holds a window handle, which has no fixed value to expect.
        if (expected[i].msg != WM_SETFOCUS) {
            EXPECT_EQ(SHORT1FROMMP(got[i].mp1), expected[i].low);
        }
        // For WM_INITMENU mp2 holds the pull-down's window handle, so it is left out too.
        if (expected[i].msg != WM_INITMENU) {
            EXPECT_EQ(SHORT1FROMMP(got[i].mp2), expected[i].mp2);
        }
    }
    // The keys the menu used never reach the client as key presses.
    for (const Noted& n : fixture::Only(WM_CHAR)) EXPECT_TRUE(SHORT1FROMMP(n.mp1) & KC_KEYUP);
}

TEST_F(MenuKeyboardTest, InitMenuArrivesBeforeThePulldownIsShownSoChangesAreDrawn) {
    // Starts as true so that the check below cannot pass unless the hook has run and seen a hidden
    // window.
    bool visibleAtInit = true;
    HWND hwndSubmenu = NULLHANDLE;
    fixture::ClientHook() = [&](HWND, USHORT msg, MPARAM mp1, MPARAM mp2, MRESULT* mr) {
        if (msg != WM_INITMENU || SHORT1FROMMP(mp1) != kView) return false;
        hwndSubmenu = HWNDFROMMP(mp2);
        visibleAtInit = WinIsWindowVisible(hwndSubmenu);
        // The text is changed while the menu waits for the answer to WM_INITMENU. The pull-down
        // must be measured after that answer, or the longer text would be cut off. The part behind
        // the tab is the key hint.
        WinSendMsg(hwndMenu, MM_SETITEMTEXT, MPFROMSHORT(kZoom), MPFROMP("~Zoom to fit the window\tCtrl+W"));
        *mr = 0;
        return true;
    };
    Press({AltOf('v')});
    ASSERT_NE(hwndSubmenu, NULLHANDLE);
    EXPECT_FALSE(visibleAtInit);
    EXPECT_TRUE(WinIsWindowVisible(hwndSubmenu));
    // The longer text fits: the pull-down grew to hold it and its hint.
    EXPECT_TRUE(HeadlessFindText("Zoom to fit the window"));
    EXPECT_TRUE(HeadlessFindText("Ctrl+W"));
    char text[64] = {};
    WinSendMsg(hwndMenu, MM_QUERYITEMTEXT, MPFROM2SHORT(kZoom, sizeof text), MPFROMP(text));
    // The query gives back the text as it was set, with tilde and tab, and not as it is drawn.
    EXPECT_STREQ(text, "~Zoom to fit the window\tCtrl+W");
}

TEST_F(MenuKeyboardTest, HintsStandRightAlignedInOneColumn) {
    Press({AltOf('t')});
    LONG xHammer = 0, yHammer = 0, xCtrl = 0, yCtrl = 0, xF5 = 0, yF5 = 0, xDrill = 0, yDrill = 0;
    ASSERT_TRUE(HeadlessFindText("Hammer", &xHammer, &yHammer));
    ASSERT_TRUE(HeadlessFindText("Ctrl+H", &xCtrl, &yCtrl));
    ASSERT_TRUE(HeadlessFindText("Drill", &xDrill, &yDrill));
    ASSERT_TRUE(HeadlessFindText("F5", &xF5, &yF5));
    // Equal baselines show that each hint stands in the row of its own item.
    EXPECT_EQ(yCtrl, yHammer);
    EXPECT_EQ(yF5, yDrill);
    EXPECT_EQ(xHammer, xDrill);
    EXPECT_GT(xCtrl, xHammer);
    // Right aligned: the shorter hint starts further right.
    EXPECT_GT(xF5, xCtrl);
    // The pull-down hangs below the bar, under its item.
    LONG xTools = 0, yTools = 0;
    ASSERT_TRUE(HeadlessFindText("Tools", &xTools, &yTools));
    // y grows upward, so a baseline below the bar's lower edge has the smaller value, and Hammer
    // above Drill has the larger one.
    EXPECT_LT(yHammer, DesktopRectOf(hwndMenu).yBottom);
    EXPECT_GT(yHammer, yDrill);
}

// ---- Disabled items -------------------------------------------------------------

class DisabledItemTest : public MenuKeyboardTest {
protected:
    void SetUp() override {
        MenuKeyboardTest::SetUp();
        // The client disables Saw each time the Tools pull-down opens, as the
        // editor disables Cut and Copy.
        fixture::ClientHook() = [this](HWND, USHORT msg, MPARAM mp1, MPARAM, MRESULT*) {
            if (msg == WM_INITMENU && SHORT1FROMMP(mp1) == kTools) {
                // The first word of the last parameter is the mask and the second the new value,
                // so only MIA_DISABLED changes: a value of 0 clears it. TRUE beside the id extends
                // the search to the pull-downs.
                WinSendMsg(hwndMenu, MM_SETITEMATTR, MPFROM2SHORT(kSaw, TRUE),
                           MPFROM2SHORT(MIA_DISABLED, sawEnabled ? 0 : MIA_DISABLED));
            }
            return false;
        };
    }
    bool sawEnabled = false;
};

TEST_F(DisabledItemTest, DisabledItemIsGrey) {
    Press({AltOf('t')});
    LONG x = 0, y = 0;
    ASSERT_TRUE(HeadlessFindText("Saw", &x, &y));
    FONTMETRICS fm{};
    gpi::QueryMetrics(gpi::SystemFont(), &fm);
    // A box around the three letters, from the descender below the baseline to the ascender above
    // it. Colours are counted because the exact letter shapes do not matter.
    const RECTL saw{x, y - fm.lMaxDescender, x + 3 * fm.lAveCharWidth, y + fm.lMaxAscender};
    EXPECT_GT(CountColor(saw, Color(SYSCLR_MENUDISABLEDTEXT)), 0);
    EXPECT_EQ(CountColor(saw, Color(SYSCLR_MENUTEXT)), 0);
    ASSERT_TRUE(HeadlessFindText("Hammer", &x, &y));
    const RECTL hammer{x, y - fm.lMaxDescender, x + 3 * fm.lAveCharWidth, y + fm.lMaxAscender};
    // Hammer is the highlighted row of a freshly opened pull-down, so its text may be in the
    // highlight colour instead of the normal one.
    EXPECT_GT(CountColor(hammer, Color(SYSCLR_MENUTEXT)) + CountColor(hammer, Color(SYSCLR_MENUHILITE)), 0);
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(hwndMenu, MM_QUERYITEMATTR, MPFROM2SHORT(kSaw, TRUE),
                                      MPFROMSHORT(MIA_DISABLED))),
              MIA_DISABLED);
    EXPECT_FALSE(WinSendMsg(hwndMenu, MM_ISITEMVALID, MPFROM2SHORT(kSaw, TRUE), 0));
}

TEST_F(DisabledItemTest, ArrowsStepOverIt) {
    // One Down is enough here: from Hammer it passes the disabled Saw and the separator and stops
    // at Drill.
    Press({AltOf('t'), Down, Enter});
    EXPECT_EQ(Told(), (std::vector<std::pair<USHORT, USHORT>>{{WM_COMMAND, kDrill}}));
}

TEST_F(DisabledItemTest, ItsMnemonicChoosesNothing) {
    Press({AltOf('t'), Letter('s')});
    EXPECT_TRUE(Told().empty());
    EXPECT_EQ(OpenPulldown(), "Hammer");
    // The letter is used up without effect. The pull-down stays open, and the client does not get
    // the key either.
    EXPECT_TRUE(InMenuMode());
}

TEST_F(DisabledItemTest, ClickOnItChoosesNothing) {
    Press({AltOf('t')});
    LONG x = 0, y = 0;
    ASSERT_TRUE(HeadlessFindText("Saw", &x, &y));
    // The offset moves the click from the start of the baseline into the body of the text, well
    // within the row.
    HeadlessClick(x + 3, y + 3);
    HeadlessRunUntilIdle();
    EXPECT_TRUE(Told().empty());
    EXPECT_EQ(OpenPulldown(), "Hammer");
}

TEST_F(DisabledItemTest, EnabledAgainItCanBeChosen) {
    // The first opening disables Saw, and two Escs leave menu mode. Only the second opening can
    // enable it again, because the hook runs when a pull-down opens.
    Press({AltOf('t'), Esc, Esc});
    sawEnabled = true;
    Press({AltOf('t'), Letter('s')});
    EXPECT_EQ(Told(), (std::vector<std::pair<USHORT, USHORT>>{{WM_COMMAND, kSaw}}));
}

TEST_F(MenuKeyboardTest, DisabledBarItemDoesNotOpen) {
    // Colour stands on the bar itself, so it is found without the submenu flag.
    ASSERT_TRUE(WinSendMsg(hwndMenu, MM_SETITEMATTR, MPFROM2SHORT(kColour, FALSE),
                           MPFROM2SHORT(MIA_DISABLED, MIA_DISABLED)));
    Press({AltOf('c')});
    EXPECT_FALSE(InMenuMode());
    EXPECT_EQ(OpenPulldown(), "");
    // Alt+C was no mnemonic after all, so the client gets the key.
    EXPECT_EQ(Told(), (std::vector<std::pair<USHORT, USHORT>>{{WM_CHAR, 'c'}}));
    // Unlike a disabled row, which the arrows skip, a disabled bar item can be highlighted; Down
    // just does not open it.
    Press({F10, Right, Down});
    EXPECT_EQ(OpenPulldown(), "");
    EXPECT_TRUE(Highlighted("Colour"));
}

// ---- The item messages ----------------------------------------------------------

TEST_F(MenuKeyboardTest, ItemMessagesFindItemsInPulldowns) {
    auto send = [&](USHORT msg, MPARAM mp1, MPARAM mp2) { return WinSendMsg(hwndMenu, msg, mp1, mp2); };
    // Only the items on the bar are counted, not the rows of their pull-downs.
    EXPECT_EQ(SHORT1FROMMR(send(MM_QUERYITEMCOUNT, 0, 0)), 4);
    EXPECT_EQ(SHORT1FROMMR(send(MM_ITEMIDFROMPOSITION, MPFROMSHORT(1), 0)), kColour);
    EXPECT_EQ(SHORT1FROMMR(send(MM_ITEMPOSITIONFROMID, MPFROM2SHORT(kHelp, FALSE), 0)), 3);
    // The result word is unsigned while MIT_ERROR is negative, so the two match only after the
    // cast.
    EXPECT_EQ((SHORT)SHORT1FROMMR(send(MM_ITEMIDFROMPOSITION, MPFROMSHORT(9), 0)), MIT_ERROR);

    char text[32];
    // The length returned leaves out the terminating null: "~Drill\tF5" has 9 characters, tilde
    // and tab included. A buffer of 4 holds "~Dr" and the null, giving 3.
    const struct {
        USHORT id;
        USHORT cch;
        const char* expect;
        USHORT length;
    } reads[] = {
        {kDrill, sizeof text, "~Drill\tF5", 9},
        {kDrill, 4, "~Dr", 3},        // cut to the buffer, still ended
        {kColour, sizeof text, "~Colour", 7},
        {4242, sizeof text, "unchanged", 0},
    };
    for (const auto& r : reads) {
        SCOPED_TRACE(r.expect);
        // Refilled before each read, so text from the previous row cannot pass for a result, and
        // the unknown id 4242 shows that the buffer is left untouched.
        std::snprintf(text, sizeof text, "unchanged");
        EXPECT_EQ(SHORT1FROMMR(send(MM_QUERYITEMTEXT, MPFROM2SHORT(r.id, r.cch), MPFROMP(text))), r.length);
        EXPECT_STREQ(text, r.expect);
    }
    // Unknown items are refused; an item of a pull-down needs the submenu flag.
    EXPECT_FALSE(send(MM_SETITEMTEXT, MPFROMSHORT(4242), MPFROMP("x")));
    EXPECT_FALSE(send(MM_SETITEMATTR, MPFROM2SHORT(4242, TRUE), MPFROM2SHORT(MIA_DISABLED, MIA_DISABLED)));
    EXPECT_FALSE(send(MM_SETITEMATTR, MPFROM2SHORT(kSaw, FALSE), MPFROM2SHORT(MIA_DISABLED, MIA_DISABLED)));
    EXPECT_TRUE(send(MM_ISITEMVALID, MPFROM2SHORT(kSaw, TRUE), 0));
    EXPECT_TRUE(send(MM_SETITEMATTR, MPFROM2SHORT(kSaw, TRUE), MPFROM2SHORT(MIA_CHECKED, MIA_CHECKED)));
    // The mask 0xFFFF asks for all attributes. Getting MIA_CHECKED alone also shows that the
    // refused attempt to disable Saw changed nothing.
    EXPECT_EQ(SHORT1FROMMR(send(MM_QUERYITEMATTR, MPFROM2SHORT(kSaw, TRUE), MPFROMSHORT(0xFFFF))), MIA_CHECKED);
    // A null text is an empty one.
    EXPECT_TRUE(send(MM_SETITEMTEXT, MPFROMSHORT(kBlue), 0));
    EXPECT_EQ(SHORT1FROMMR(send(MM_QUERYITEMTEXT, MPFROM2SHORT(kBlue, sizeof text), MPFROMP(text))), 0);
    // The buffer still held "unchanged" from the last row of the table, so this proves that the
    // terminating null was written.
    EXPECT_STREQ(text, "");
}

TEST_F(MenuKeyboardTest, BarTextChangeIsShown) {
    ASSERT_TRUE(WinSendMsg(hwndMenu, MM_SETITEMTEXT, MPFROMSHORT(kColour), MPFROMP("~Paint")));
    HeadlessRunUntilIdle();
    EXPECT_TRUE(HeadlessFindText("Paint"));
    EXPECT_FALSE(HeadlessFindText("Colour"));
    // The mnemonic follows the new text: Alt+P now opens the pull-down that Alt+C opened before.
    Press({AltOf('p')});
    EXPECT_EQ(OpenPulldown(), "Red");
}

TEST_F(MenuKeyboardTest, MenuModeEndsWhenAnotherWindowTakesTheFocus) {
    Press({AltOf('t')});
    ASSERT_TRUE(InMenuMode());
    WinSetFocus(HWND_DESKTOP, hwndClient);
    HeadlessRunUntilIdle();
    EXPECT_EQ(OpenPulldown(), "");
    // With the focus gone the menu no longer gets the arrow key, so nothing may open again.
    Press({Down});
    EXPECT_EQ(OpenPulldown(), "");
    // A capture left behind would keep sending mouse messages to a menu that is no longer active.
    EXPECT_EQ(WinQueryCapture(HWND_DESKTOP, FALSE), NULLHANDLE);
}

TEST_F(MenuKeyboardTest, FocusGivenToTheBarOutsideMenuModeGoesToTheClient) {
    Press({AltOf('t'), Esc, Esc});
    WinSetFocus(HWND_DESKTOP, hwndMenu);
    // Checked without running the message loop: the bar passes the focus on before WinSetFocus
    // returns.
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP, FALSE), hwndClient);
    Press({Letter('x')});
    EXPECT_EQ(Told(), (std::vector<std::pair<USHORT, USHORT>>{{WM_CHAR, 'x'}}));
}

TEST_F(MenuKeyboardTest, DestroyingTheFrameInMenuModeLeavesNothingBehind) {
    Press({AltOf('t')});
    ASSERT_TRUE(InMenuMode());
    WinDestroyWindow(hwndFrame);
    // The window is gone, so the fixture must not be left holding its handle.
    hwndFrame = NULLHANDLE;
    HeadlessRunUntilIdle();
    // No window may remain on the desktop, neither the frame nor the pull-down that was open when
    // it was destroyed.
    EXPECT_EQ(WinQueryWindow(HWND_DESKTOP, QW_TOP, FALSE), NULLHANDLE);
    EXPECT_EQ(WinQueryCapture(HWND_DESKTOP, FALSE), NULLHANDLE);
}

}  // namespace
