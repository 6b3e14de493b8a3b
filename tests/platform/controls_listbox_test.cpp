// List boxes: sorted and plain insertion, item text queries, selection by
// mouse and keys with LN_SELECT, LN_ENTER on double click and Enter, the
// scroll bar that appears when the items overflow, and the wheel.
#include <cstring>

#include "controls/look.h"
#include "dialog_fixture.h"
#include "gpi/gpi.h"

using namespace dlgtest;

namespace {

enum : USHORT { ID_LIST = 301, DLG_LIST = 300 };

// Room for about five rows.
constexpr DLGITEMTEMPLATE kItems[] = {
    {WC_LISTBOX, ID_LIST, "", WS_VISIBLE | WS_TABSTOP, 10, 10, 100, 44},
    {WC_BUTTON, DID_OK, "OK", WS_VISIBLE | WS_TABSTOP | BS_DEFAULT, 120, 10, 40, 14},
};
constexpr DLGTEMPLATE kList = {850, WS_SAVEBITS | FS_DLGBORDER, 30, 30, 170, 64, "", 0, 2, kItems};

}  // namespace

extern "C" const RESOURCE ModuleResources[] = {
    {RT_DIALOG, DLG_LIST, &kList},
    {0, 0, nullptr},
};

namespace {

class ListBox : public DialogTest {
protected:
    HWND hwndDlg = NULLHANDLE;
    HWND hwndList = NULLHANDLE;

    void SetUp() override {
        DialogTest::SetUp();
        hwndDlg = Load(DLG_LIST);
        ASSERT_NE(hwndDlg, NULLHANDLE);
        hwndList = WinWindowFromID(hwndDlg, ID_LIST);
        ASSERT_EQ(WinQueryFocus(HWND_DESKTOP, FALSE), hwndList);
        DialogHook() = [](HWND, USHORT msg, MPARAM, MPARAM, MRESULT* mr) {
            *mr = 0;
            return msg == WM_COMMAND;
        };
        Log().clear();
    }

    SHORT Insert(const char* text, SHORT where = LIT_SORTASCENDING) {
        return (SHORT)SHORT1FROMMR(WinSendMsg(hwndList, LM_INSERTITEM, MPFROMSHORT(where), MPFROMP(text)));
    }
    // Appends ITEMnn items, numbered on from those already there.
    void Fill(int n) {
        const int first = (int)SHORT1FROMMR(WinSendMsg(hwndList, LM_QUERYITEMCOUNT, 0, 0));
        for (int i = first; i < first + n; ++i) {
            char text[16];
            std::snprintf(text, sizeof text, "ITEM%02d", i);
            Insert(text, LIT_END);
        }
        HeadlessRunUntilIdle();
    }
    std::vector<std::string> Items() {
        std::vector<std::string> out;
        const SHORT n = (SHORT)SHORT1FROMMR(WinSendMsg(hwndList, LM_QUERYITEMCOUNT, 0, 0));
        for (SHORT i = 0; i < n; ++i) {
            char buf[64];
            WinSendMsg(hwndList, LM_QUERYITEMTEXT, MPFROM2SHORT(i, sizeof buf), MPFROMP(buf));
            out.push_back(buf);
        }
        return out;
    }
    SHORT Selection() { return (SHORT)SHORT1FROMMR(WinSendMsg(hwndList, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), 0)); }
    SHORT Top() { return (SHORT)SHORT1FROMMR(WinSendMsg(hwndList, LM_QUERYTOPINDEX, 0, 0)); }
    int Selects() { return Count(Notifications(ID_LIST), LN_SELECT); }
    int Enters() { return Count(Notifications(ID_LIST), LN_ENTER); }
    HWND ScrollBar() {
        for (HWND h = WinQueryWindow(hwndList, QW_TOP, FALSE); h; h = WinQueryWindow(h, QW_NEXT, FALSE)) return h;
        return NULLHANDLE;
    }
    LONG RowHeight() { return look::SystemCharHeight() + 2; }
    // Desktop point in the middle of a visible row.
    POINTL RowPoint(int row) {
        const RECTL r = DesktopRect(hwndList);
        return POINTL{r.xLeft + 20, r.yTop - 2 - row * RowHeight() - RowHeight() / 2};
    }
    void Key(USHORT vk) {
        HeadlessKey(vk);
        HeadlessRunUntilIdle();
    }
};

TEST_F(ListBox, SortsByBytesAndKeepsOtherInsertionsWhereAsked) {
    // Code page 850 names as the Open dialog lists them: '[' sorts after the
    // letters, '-' before '.', and bytes above 0x7F after everything.
    const char* names[] = {"NOTES.TXT", "[..]", "MAIN.C", "[-C-]", "[SRC]", "\x8E" "RGER.TXT", "A", "MAIN.C"};
    for (const char* n : names) Insert(n);
    EXPECT_EQ(Items(), (std::vector<std::string>{"A", "MAIN.C", "MAIN.C", "NOTES.TXT", "[-C-]", "[..]", "[SRC]",
                                                 "\x8E" "RGER.TXT"}));
    // The sorted insertion returns where the item went.
    EXPECT_EQ(Insert("B"), 1);
    EXPECT_EQ(Insert("last", LIT_END), 9);
    EXPECT_EQ(Insert("first", 0), 0);
    EXPECT_EQ(Items().front(), "first");
    EXPECT_EQ(Items().back(), "last");
    // Deleting everything leaves an empty list with nothing selected.
    WinSendMsg(hwndList, LM_SELECTITEM, MPFROMSHORT(3), MPFROMSHORT(TRUE));
    EXPECT_TRUE(WinSendMsg(hwndList, LM_DELETEALL, 0, 0));
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(hwndList, LM_QUERYITEMCOUNT, 0, 0)), 0);
    EXPECT_EQ(Selection(), LIT_NONE);
}

TEST_F(ListBox, ItemTextQueriesNeverOverrunTheBuffer) {
    Insert("[LONGDIRNAME]");
    struct Case {
        SHORT index;
        SHORT cchMax;
        const char* expected;
        SHORT length;
    };
    const Case cases[] = {
        {0, 64, "[LONGDIRNAME]", 13},
        {0, 14, "[LONGDIRNAME]", 13},
        {0, 13, "[LONGDIRNAME", 12},
        {0, 5, "[LON", 4},
        {0, 1, "", 0},
        {5, 20, "", 0},   // no such item
        {-1, 20, "", 0},
    };
    for (const Case& c : cases) {
        char buf[80];
        std::memset(buf, '#', sizeof buf);
        const SHORT n = (SHORT)SHORT1FROMMR(
            WinSendMsg(hwndList, LM_QUERYITEMTEXT, MPFROM2SHORT(c.index, c.cchMax), MPFROMP(buf)));
        EXPECT_EQ(n, c.length) << c.index << "," << c.cchMax;
        EXPECT_STREQ(buf, c.expected);
        EXPECT_EQ(buf[c.cchMax], '#') << "wrote past cchMax";
    }
    EXPECT_EQ((SHORT)SHORT1FROMMR(WinSendMsg(hwndList, LM_QUERYITEMTEXTLENGTH, MPFROMSHORT(0), 0)), 13);
    EXPECT_EQ((SHORT)SHORT1FROMMR(WinSendMsg(hwndList, LM_QUERYITEMTEXTLENGTH, MPFROMSHORT(1), 0)), LIT_ERROR);
}

TEST_F(ListBox, KeysMoveTheSelectionAndReportEachChange) {
    Fill(12);
    struct Step {
        USHORT vk;
        SHORT selection;
        int selects;  // LN_SELECT so far
    };
    const RECTL r = DesktopRect(hwndList);
    const int rows = (int)((r.yTop - r.yBottom - 4) / RowHeight());
    const Step steps[] = {
        {VK_DOWN, 0, 1},                      // nothing selected: the first row
        {VK_DOWN, 1, 2},
        {VK_UP, 0, 3},
        {VK_UP, 0, 3},                        // at the top already: no change, no report
        {VK_END, 11, 4},
        {VK_DOWN, 11, 4},
        {VK_PAGEUP, (SHORT)(11 - (rows - 1)), 5},
        {VK_HOME, 0, 6},
        {VK_PAGEDOWN, (SHORT)(rows - 1), 7},
    };
    for (const Step& s : steps) {
        Key(s.vk);
        EXPECT_EQ(Selection(), s.selection) << "key " << s.vk;
        EXPECT_EQ(Selects(), s.selects) << "key " << s.vk;
        // The selected item is always in view.
        EXPECT_GE(Selection(), Top());
        EXPECT_LT(Selection(), Top() + rows);
    }
    // A letter jumps to the next item starting with it.
    WinSendMsg(hwndList, LM_SETITEMTEXT, MPFROMSHORT(9), MPFROMP("ZEBRA"));
    HeadlessChar('z');
    HeadlessRunUntilIdle();
    EXPECT_EQ(Selection(), 9);
}

TEST_F(ListBox, ClicksSelectAndDoubleClicksAndEnterReportEnter) {
    Fill(4);
    const POINTL p2 = RowPoint(2);
    HeadlessClick(p2.x, p2.y);
    HeadlessRunUntilIdle();
    EXPECT_EQ(Selection(), 2);
    EXPECT_EQ(Selects(), 1);
    // Clicking the selected item again reports it again.
    HeadlessAdvanceTime(2000);
    HeadlessClick(p2.x, p2.y);
    HeadlessRunUntilIdle();
    EXPECT_EQ(Selects(), 2);
    EXPECT_EQ(Enters(), 0);

    HeadlessAdvanceTime(2000);
    const POINTL p1 = RowPoint(1);
    HeadlessDoubleClick(p1.x, p1.y);
    HeadlessRunUntilIdle();
    EXPECT_EQ(Selection(), 1);
    EXPECT_EQ(Enters(), 1);
    // The selection is set before LN_ENTER arrives.
    const std::vector<USHORT> codes = Notifications(ID_LIST);
    ASSERT_GE(codes.size(), 2u);
    EXPECT_EQ(codes.back(), LN_ENTER);

    Key(VK_ENTER);
    EXPECT_EQ(Enters(), 2);
    // Enter in the list does not press the default button.
    EXPECT_TRUE(Commands().empty());
    // A click below the last item selects nothing new.
    HeadlessAdvanceTime(2000);
    const POINTL below = RowPoint(5);
    HeadlessClick(below.x, below.y);
    HeadlessRunUntilIdle();
    EXPECT_EQ(Selection(), 1);
}

// The row at the bottom shows only part of its item. Its first click scrolls
// the item into view; the double click is still about that item, not the one
// that moved up under the pointer.
TEST_F(ListBox, ADoubleClickOnThePartRowEntersTheItemClicked) {
    Fill(20);
    const RECTL r = DesktopRect(hwndList);
    const int rows = (int)((r.yTop - r.yBottom - 4) / RowHeight());
    const LONG yPart = r.yTop - 2 - rows * RowHeight() - 2;
    ASSERT_GT(yPart, r.yBottom + 2) << "the list has no part row";
    HeadlessDoubleClick(r.xLeft + 20, yPart);
    HeadlessRunUntilIdle();
    EXPECT_EQ(Enters(), 1);
    EXPECT_EQ(Selection(), rows);
    EXPECT_EQ(Top(), 1);
    EXPECT_TRUE(HeadlessFindText(Items()[(size_t)rows]));
}

// A drag held below or above the list goes on moving the selection, and the
// list with it, while the pointer stays there.
TEST_F(ListBox, ADragHeldPastTheEdgeKeepsScrolling) {
    Fill(30);
    const RECTL r = DesktopRect(hwndList);
    const POINTL p0 = RowPoint(0);
    auto hold = [] {
        for (int i = 0; i < 40; ++i) {
            HeadlessAdvanceTime(100);
            HeadlessRunUntilIdle();
        }
    };
    HeadlessMouseDown(p0.x, p0.y);
    HeadlessMouseMove(p0.x, r.yBottom - 10);
    HeadlessRunUntilIdle();
    hold();
    EXPECT_EQ(Selection(), 29);
    EXPECT_TRUE(HeadlessFindText("ITEM29"));
    HeadlessMouseMove(p0.x, r.yTop + 10);
    HeadlessRunUntilIdle();
    hold();
    EXPECT_EQ(Selection(), 0);
    EXPECT_EQ(Top(), 0);
    // Back inside, or released, it stops.
    const POINTL p2 = RowPoint(2);
    HeadlessMouseMove(p2.x, p2.y);
    HeadlessMouseMove(p2.x, r.yBottom - 10);
    HeadlessMouseUp(p2.x, r.yBottom - 10);
    HeadlessRunUntilIdle();
    const SHORT released = Selection();
    hold();
    EXPECT_EQ(Selection(), released);
}

TEST_F(ListBox, ShowsAScrollBarOnlyWhenItemsOverflow) {
    Fill(3);
    const HWND hwndBar = ScrollBar();
    ASSERT_NE(hwndBar, NULLHANDLE);
    EXPECT_FALSE(WinIsWindowVisible(hwndBar));
    EXPECT_TRUE(HeadlessFindText("ITEM02"));

    Fill(17);  // 20 items
    EXPECT_TRUE(WinIsWindowVisible(hwndBar));
    // It stands inside the list's right edge.
    const RECTL rList = DesktopRect(hwndList), rBar = DesktopRect(hwndBar);
    EXPECT_LE(rBar.xRight, rList.xRight);
    EXPECT_GE(rBar.xLeft, rList.xLeft + (rList.xRight - rList.xLeft) / 2);

    Key(VK_END);
    EXPECT_GT(Top(), 0);
    EXPECT_TRUE(HeadlessFindText("ITEM19"));
    EXPECT_FALSE(HeadlessFindText("ITEM00"));
    // The scroll bar's own messages move the list.
    WinSendMsg(hwndList, WM_VSCROLL, MPFROMSHORT(WinQueryWindowID(hwndBar)), MPFROM2SHORT(0, SB_SLIDERPOSITION));
    HeadlessRunUntilIdle();
    EXPECT_EQ(Top(), 0);
    EXPECT_TRUE(HeadlessFindText("ITEM00"));
    // The wheel over the list scrolls it; the selection stays.
    const POINTL p = RowPoint(1);
    HeadlessWheel(p.x, p.y, -3);
    HeadlessRunUntilIdle();
    EXPECT_EQ(Top(), 3);
    EXPECT_EQ(Selection(), 19);
    HeadlessWheel(p.x, p.y, 10);
    HeadlessRunUntilIdle();
    EXPECT_EQ(Top(), 0);
    // A click on the bar's lower arrow moves it one row, the focus staying.
    HeadlessClick((rBar.xLeft + rBar.xRight) / 2, rBar.yBottom + 3);
    HeadlessRunUntilIdle();
    EXPECT_EQ(Top(), 1);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP, FALSE), hwndList);

    WinSendMsg(hwndList, LM_DELETEALL, 0, 0);
    HeadlessRunUntilIdle();
    EXPECT_FALSE(WinIsWindowVisible(hwndBar));
}

TEST_F(ListBox, TheSelectionIsHighlighted) {
    Fill(3);
    WinSendMsg(hwndList, LM_SELECTITEM, MPFROMSHORT(1), MPFROMSHORT(TRUE));
    HeadlessRunUntilIdle();
    EXPECT_EQ(Selects(), 1);
    const RECTL r = DesktopRect(hwndList);
    const POINTL p1 = RowPoint(1), p0 = RowPoint(0);
    const LONG x = r.xRight - 6;
    EXPECT_EQ(HeadlessPixel(x, p1.y), gpi::ResolveColor(SYSCLR_HILITEBACKGROUND));
    EXPECT_EQ(HeadlessPixel(x, p0.y), gpi::ResolveColor(SYSCLR_WINDOW));
}

}  // namespace
