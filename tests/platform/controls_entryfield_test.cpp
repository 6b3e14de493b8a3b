// Entry fields: typing, the text limit, EN_CHANGE, the caret keys, selection
// by Shift and by the mouse, typing over the selection, the select-all on
// focus, and scrolling when the text is wider than the field.
#include <cstring>

#include "controls/look.h"
#include "dialog_fixture.h"
#include "gpi/gpi.h"

using namespace dlgtest;

namespace {

enum : USHORT { ID_FIELD = 201, ID_PLAIN = 202, ID_OK_BUTTON = DID_OK, DLG_FIELDS = 200 };

constexpr DLGITEMTEMPLATE kItems[] = {
    {WC_ENTRYFIELD, ID_FIELD, "", WS_VISIBLE | WS_TABSTOP | ES_MARGIN | ES_AUTOSCROLL, 10, 60, 80, 8},
    {WC_ENTRYFIELD, ID_PLAIN, "", WS_VISIBLE | WS_TABSTOP, 10, 40, 80, 8},
    {WC_BUTTON, ID_OK_BUTTON, "OK", WS_VISIBLE | WS_TABSTOP | BS_DEFAULT, 110, 10, 40, 14},
};
constexpr DLGTEMPLATE kFields = {850, WS_SAVEBITS | FS_DLGBORDER, 30, 30, 170, 80, "", 0, 3, kItems};

}  // namespace

extern "C" const RESOURCE ModuleResources[] = {
    {RT_DIALOG, DLG_FIELDS, &kFields},
    {0, 0, nullptr},
};

namespace {

class EntryField : public DialogTest {
protected:
    HWND hwndDlg = NULLHANDLE;
    HWND hwndField = NULLHANDLE;

    void SetUp() override {
        DialogTest::SetUp();
        hwndDlg = Load(DLG_FIELDS);
        ASSERT_NE(hwndDlg, NULLHANDLE);
        hwndField = WinWindowFromID(hwndDlg, ID_FIELD);
        ASSERT_EQ(WinQueryFocus(HWND_DESKTOP, FALSE), hwndField);
        Log().clear();
    }

    std::string Text() { return TextOf(hwndField); }
    std::pair<int, int> Sel() {
        const MRESULT mr = WinSendMsg(hwndField, EM_QUERYSEL, 0, 0);
        return {SHORT1FROMMR(mr), SHORT2FROMMR(mr)};
    }
    int Changes() { return Count(Notifications(ID_FIELD), EN_CHANGE); }
    void Type(const std::string& s) {
        HeadlessText(s);
        HeadlessRunUntilIdle();
    }
    void Key(USHORT vk, USHORT shift = 0) {
        HeadlessKey(vk, shift);
        HeadlessRunUntilIdle();
    }
};

TEST_F(EntryField, TypedTextAndEveryChangeIsReported) {
    Type("abc");
    EXPECT_EQ(Text(), "abc");
    EXPECT_EQ(Changes(), 3);
    Key(VK_BACKSPACE);
    EXPECT_EQ(Text(), "ab");
    EXPECT_EQ(Changes(), 4);
    // Moving the caret is no change.
    Key(VK_HOME);
    Key(VK_END);
    EXPECT_EQ(Changes(), 4);
    // Backspace at the start and Delete at the end change nothing.
    Key(VK_DELETE);
    Key(VK_HOME);
    Key(VK_BACKSPACE);
    EXPECT_EQ(Text(), "ab");
    EXPECT_EQ(Changes(), 4);
    // The owner learns which control changed and gets its handle.
    const std::vector<Noted> controls = LogOf(WM_CONTROL);
    ASSERT_FALSE(controls.empty());
    EXPECT_EQ(HWNDFROMMP(controls.back().mp2), hwndField);
}

TEST_F(EntryField, SettingTheTextAlwaysReportsAChange) {
    // Even the same text: a dialog sets its buttons up from EN_CHANGE.
    WinSetWindowText(hwndField, "");
    EXPECT_EQ(Changes(), 1);
    WinSetDlgItemText(hwndDlg, ID_FIELD, "name");
    EXPECT_EQ(Changes(), 2);
    EXPECT_EQ(Text(), "name");
    char buf[3];
    EXPECT_EQ(WinQueryDlgItemText(hwndDlg, ID_FIELD, sizeof buf, buf), 2);
    EXPECT_STREQ(buf, "na");
}

TEST_F(EntryField, TheLimitHoldsForTypingAndSetting) {
    // The default limit first.
    Type(std::string(ENTRYFIELD_DEFAULT_LIMIT + 8, 'x'));
    EXPECT_EQ(Text().size(), (size_t)ENTRYFIELD_DEFAULT_LIMIT);
    EXPECT_FALSE(HeadlessAlarms().empty());

    HeadlessClearRecords();
    WinSetWindowText(hwndField, "");
    EXPECT_TRUE(WinSendMsg(hwndField, EM_SETTEXTLIMIT, MPFROMSHORT(5), 0));
    Log().clear();
    Type("abcdefg");
    EXPECT_EQ(Text(), "abcde");
    EXPECT_EQ(Changes(), 5);
    // Typing over a selection within the limit still works.
    Key(VK_LEFT, KC_SHIFT);
    Type("Z");
    EXPECT_EQ(Text(), "abcdZ");
    // Set from outside: cut to the limit.
    WinSetWindowText(hwndField, "0123456789");
    EXPECT_EQ(Text(), "01234");
    // A lower limit shortens the text at once, and reports it.
    Log().clear();
    WinSendMsg(hwndField, EM_SETTEXTLIMIT, MPFROMSHORT(3), 0);
    EXPECT_EQ(Text(), "012");
    EXPECT_EQ(Changes(), 1);
    // A larger one holds 128 characters, as the editor's dialogs ask.
    WinSendMsg(hwndField, EM_SETTEXTLIMIT, MPFROMSHORT(128), 0);
    WinSetWindowText(hwndField, "");
    Type(std::string(130, 'n'));
    EXPECT_EQ(Text().size(), 128u);
}

TEST_F(EntryField, ShiftSelectsAndTypingReplacesTheSelection) {
    struct Step {
        USHORT vk;        // 0: type `text`
        USHORT shift;
        const char* text;
        const char* expectText;
        int selFirst, selLast;
    };
    const Step steps[] = {
        {0, 0, "hello world", "hello world", 11, 11},
        {VK_HOME, 0, nullptr, "hello world", 0, 0},
        {VK_RIGHT, KC_SHIFT, nullptr, "hello world", 0, 1},
        {VK_RIGHT, KC_SHIFT, nullptr, "hello world", 0, 2},
        {0, 0, "J", "Jllo world", 1, 1},
        {VK_END, KC_SHIFT, nullptr, "Jllo world", 1, 10},
        {VK_LEFT, 0, nullptr, "Jllo world", 1, 1},           // Left ends the selection at its start
        {VK_END, KC_SHIFT, nullptr, "Jllo world", 1, 10},
        {VK_DELETE, 0, nullptr, "J", 1, 1},
        {VK_HOME, KC_SHIFT, nullptr, "J", 0, 1},
        {VK_BACKSPACE, 0, nullptr, "", 0, 0},
        {0, 0, "one two", "one two", 7, 7},
        {VK_LEFT, KC_CTRL | KC_SHIFT, nullptr, "one two", 4, 7},  // a word at a time
        {VK_RIGHT, 0, nullptr, "one two", 7, 7},
    };
    for (const Step& s : steps) {
        if (s.vk) Key(s.vk, s.shift);
        else Type(s.text);
        EXPECT_EQ(Text(), s.expectText) << "after " << (s.vk ? "key" : s.text) << " " << s.vk;
        EXPECT_EQ(Sel(), std::make_pair(s.selFirst, s.selLast)) << "after key " << s.vk;
    }
}

TEST_F(EntryField, FocusSelectsAllAndEmSetSelChangesIt) {
    Type("keep");
    Key(VK_TAB);
    EXPECT_EQ(WinQueryWindowID(WinQueryFocus(HWND_DESKTOP, FALSE)), ID_PLAIN);
    Key(VK_BACKTAB);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP, FALSE), hwndField);
    EXPECT_EQ(Sel(), std::make_pair(0, 4));
    EXPECT_EQ(Notifications(ID_FIELD), (std::vector<USHORT>{EN_CHANGE, EN_CHANGE, EN_CHANGE, EN_CHANGE,
                                                             EN_KILLFOCUS, EN_SETFOCUS}));
    WinSendMsg(hwndField, EM_SETSEL, MPFROM2SHORT(1, 3), 0);
    EXPECT_EQ(Sel(), std::make_pair(1, 3));
    // Past the end means the end.
    WinSendMsg(hwndField, EM_SETSEL, MPFROM2SHORT(2, 0xFFFF), 0);
    EXPECT_EQ(Sel(), std::make_pair(2, 4));
    Type("X");
    EXPECT_EQ(Text(), "keX");
}

TEST_F(EntryField, KeysItDoesNotUseGoToTheDialog) {
    DialogHook() = [](HWND, USHORT msg, MPARAM, MPARAM, MRESULT* mr) {
        *mr = 0;
        return msg == WM_COMMAND;
    };
    const USHORT keys[] = {VK_UP, VK_DOWN, VK_PAGEUP, VK_F5};
    for (USHORT vk : keys) Key(vk);
    std::vector<USHORT> seen;
    for (const Noted& n : LogOf(WM_CHAR))
        if (!(SHORT1FROMMP(n.mp1) & KC_KEYUP)) seen.push_back(SHORT2FROMMP(n.mp2));
    EXPECT_EQ(seen, std::vector<USHORT>(std::begin(keys), std::end(keys)));
    // Ctrl and Alt combinations type nothing.
    HeadlessCtrl('x');
    HeadlessRunUntilIdle();
    EXPECT_EQ(Text(), "");
    Key(VK_ENTER);
    EXPECT_EQ(Commands(), std::vector<USHORT>{DID_OK});
}

TEST_F(EntryField, TheMouseSetsTheCaretAndSelects) {
    Type("select me");
    const RECTL r = DesktopRect(hwndField);
    const LONG y = (r.yBottom + r.yTop) / 2;
    // A click past the end of the text puts the caret there.
    HeadlessClick(r.xRight - 3, y);
    HeadlessRunUntilIdle();
    EXPECT_EQ(Sel(), std::make_pair(9, 9));
    // A click before the first character, at the start.
    HeadlessAdvanceTime(1000);
    HeadlessClick(r.xLeft + 2, y);
    HeadlessRunUntilIdle();
    EXPECT_EQ(Sel(), std::make_pair(0, 0));
    // A drag from the start to past the end selects everything.
    HeadlessAdvanceTime(1000);
    HeadlessMouseDown(r.xLeft + 2, y);
    HeadlessMouseMove((r.xLeft + r.xRight) / 2, y);
    HeadlessMouseMove(r.xRight - 3, y);
    HeadlessMouseUp(r.xRight - 3, y);
    HeadlessRunUntilIdle();
    EXPECT_EQ(Sel(), std::make_pair(0, 9));
    Type("new");
    EXPECT_EQ(Text(), "new");
    // A click in an unfocused field focuses it without selecting all.
    HWND hwndPlain = WinWindowFromID(hwndDlg, ID_PLAIN);
    WinSetWindowText(hwndPlain, "plain");
    const RECTL rp = DesktopRect(hwndPlain);
    HeadlessClick(rp.xRight - 3, (rp.yBottom + rp.yTop) / 2);
    HeadlessRunUntilIdle();
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP, FALSE), hwndPlain);
    const MRESULT sel = WinSendMsg(hwndPlain, EM_QUERYSEL, 0, 0);
    EXPECT_EQ(SHORT1FROMMR(sel), 5);
    EXPECT_EQ(SHORT2FROMMR(sel), 5);
}

TEST_F(EntryField, LongTextScrollsToKeepTheCaretInView) {
    const std::string head = "Begin";
    const std::string tail = "Finish";
    Type(head + std::string(40, 'w') + tail);
    EXPECT_EQ(Text().size(), (size_t)ENTRYFIELD_DEFAULT_LIMIT);
    // The field shows the end with the caret; the start has scrolled away.
    EXPECT_GT(SHORT1FROMMR(WinSendMsg(hwndField, EM_QUERYFIRSTCHAR, 0, 0)), 0);
    WinSendMsg(hwndField, EM_SETTEXTLIMIT, MPFROMSHORT(100), 0);
    WinSetWindowText(hwndField, "");
    Type(head + std::string(40, 'w') + tail);
    EXPECT_TRUE(HeadlessFindText(tail));
    EXPECT_FALSE(HeadlessFindText(head));
    Key(VK_HOME);
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(hwndField, EM_QUERYFIRSTCHAR, 0, 0)), 0);
    // The caret now stands on the first letter; read the text without it.
    WinShowCursor(hwndField, FALSE);
    EXPECT_TRUE(HeadlessFindText(head));
    EXPECT_FALSE(HeadlessFindText(tail));
    // Nothing of the text is drawn outside the field.
    const RECTL r = DesktopRect(hwndField);
    const uint32_t grey = gpi::ResolveColor(SYSCLR_DIALOGBACKGROUND);
    for (LONG y = r.yBottom; y < r.yTop; ++y) EXPECT_EQ(HeadlessPixel(r.xRight + 1, y), grey);
}

// Dragging a selection out past either end of the field keeps scrolling the
// text while the button is held still there, so the whole text can be chosen.
TEST_F(EntryField, ADragHeldPastTheEdgeKeepsScrolling) {
    WinSendMsg(hwndField, EM_SETTEXTLIMIT, MPFROMSHORT(100), 0);
    const std::string text = "Begin" + std::string(60, 'w') + "Finish";
    Type(text);
    ASSERT_GT(SHORT1FROMMR(WinSendMsg(hwndField, EM_QUERYFIRSTCHAR, 0, 0)), 0);
    const RECTL r = DesktopRect(hwndField);
    const LONG y = (r.yBottom + r.yTop) / 2;
    // Time passing with the pointer still: timers fire once per step.
    auto hold = [] {
        for (int i = 0; i < 60; ++i) {
            HeadlessAdvanceTime(50);
            HeadlessRunUntilIdle();
        }
    };
    HeadlessAdvanceTime(1000);
    HeadlessMouseDown(r.xRight - 6, y);
    HeadlessMouseMove(r.xLeft - 10, y);
    HeadlessRunUntilIdle();
    hold();
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(hwndField, EM_QUERYFIRSTCHAR, 0, 0)), 0);
    EXPECT_EQ(Sel(), std::make_pair(0, (int)text.size()));
    // And back to the other end, the button still down.
    HeadlessMouseMove(r.xRight + 10, y);
    HeadlessRunUntilIdle();
    hold();
    HeadlessMouseUp(r.xRight + 10, y);
    HeadlessRunUntilIdle();
    EXPECT_EQ(Sel().second, (int)text.size());
    const SHORT first = SHORT1FROMMR(WinSendMsg(hwndField, EM_QUERYFIRSTCHAR, 0, 0));
    EXPECT_GT(first, 0);
    // Released, nothing scrolls any more.
    hold();
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(hwndField, EM_QUERYFIRSTCHAR, 0, 0)), first);
}

TEST_F(EntryField, LooksSunkenAndWhite) {
    Type("Visible");
    const RECTL r = DesktopRect(hwndField);
    const LONG y = (r.yBottom + r.yTop) / 2;
    EXPECT_EQ(HeadlessPixel(r.xLeft, y), gpi::ResolveColor(SYSCLR_BUTTONDARK));
    EXPECT_EQ(HeadlessPixel(r.xRight - 1, y), gpi::ResolveColor(SYSCLR_BUTTONLIGHT));
    EXPECT_EQ(HeadlessPixel(r.xRight - 4, y), gpi::ResolveColor(SYSCLR_ENTRYFIELD));
    HeadlessSavePng(::testing::TempDir() + "velmar_entry.png");
    EXPECT_TRUE(HeadlessFindText("Visible"));
    // ES_MARGIN draws the border around the rectangle the template gave, so
    // the text keeps all of it.
    const RECTL rDlg = DesktopRect(hwndDlg);
    EXPECT_LT(r.xLeft - rDlg.xLeft, look::DluToPixelsX(10));
    EXPECT_GT(r.xRight - rDlg.xLeft, look::DluToPixelsX(90));
    EXPECT_LT(r.yBottom - rDlg.yBottom, look::DluToPixelsY(60));
    EXPECT_GT(r.yTop - rDlg.yBottom, look::DluToPixelsY(68));
}

}  // namespace
