// The view follows the cursor: cursor keys at the edges of the window and of
// the document, Page Up and Down, the scroll bars, resizing.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "harness.h"

namespace {

// Lines that start with their number; each but line 1 is `width` characters long.
std::vector<std::string> NumberedLines(int count = 100, size_t width = 200) {
    std::vector<std::string> lines;
    for (int i = 0; i < count; i++) {
        char head[16];
        snprintf(head, sizeof head, "%03d", i);
        std::string line = head;
        if (i != 1)
            while (line.size() < width) line += char('a' + line.size() % 26);
        lines.push_back(line);
    }
    return lines;
}

struct View {
    int topLine, curLine, leftCol, curCol;
    bool operator==(const View&) const = default;
};

std::ostream& operator<<(std::ostream& os, const View& v) {
    return os << "{top " << v.topLine << ", line " << v.curLine << ", left " << v.leftCol << ", col " << v.curCol << "}";
}

void Keys(USHORT vk, int times = 1) {
    for (int i = 0; i < times; i++) HeadlessKey(vk);
}

// Window rows and columns as the screen shows them.
int V() { return ScreenRows(); }
int W() { return ScreenColumns(); }

struct ScrollCase {
    const char* name;
    Step keys;
    std::function<View()> expected;
};

const ScrollCase scrollCases[] = {
    {"DownToBottomRow", [] { Keys(VK_DOWN, V() - 1); }, [] { return View{0, V() - 1, 0, 0}; }},
    {"DownPastBottomRowScrollsOneLine", [] { Keys(VK_DOWN, V() + 2); }, [] { return View{3, V() + 2, 0, 0}; }},
    {"UpAtFirstLine", [] { Keys(VK_UP); }, [] { return View{0, 0, 0, 0}; }},
    {"UpAtTopRowScrollsOneLine", [] { Keys(VK_PAGEDOWN); Keys(VK_UP); }, [] { return View{V() - 1, V() - 1, 0, 0}; }},
    {"DownStopsAtLastLine", [] { Keys(VK_PAGEDOWN, 10); Keys(VK_DOWN, V() + 5); },
     [] { return View{100 - V(), 99, 0, 0}; }},
    {"PageDownMovesViewAndCursor", [] { Keys(VK_DOWN, 2); Keys(VK_PAGEDOWN); }, [] { return View{V(), V() + 2, 0, 0}; }},
    {"PageDownStopsAtLastPage", [] { Keys(VK_DOWN); Keys(VK_PAGEDOWN, 10); },
     [] { return View{100 - V(), 100 - V() + 1, 0, 0}; }},
    {"PageUpAtTop", [] { Keys(VK_DOWN, 3); Keys(VK_PAGEUP); }, [] { return View{0, 3, 0, 0}; }},
    {"PageUpAfterPageDowns", [] { Keys(VK_PAGEDOWN, 2); Keys(VK_PAGEUP); }, [] { return View{V(), V(), 0, 0}; }},
    {"PageUpStopsAtTop", [] { Keys(VK_PAGEDOWN); Keys(VK_UP, 2); Keys(VK_PAGEUP); }, [] { return View{0, 0, 0, 0}; }},
    {"RightPastEdgeScrollsOneColumn", [] { Keys(VK_RIGHT, W()); }, [] { return View{0, 0, 1, W()}; }},
    {"LeftAtFirstColumn", [] { Keys(VK_LEFT); }, [] { return View{0, 0, 0, 0}; }},
    {"LeftAtLeftEdgeScrollsOneColumn", [] { Keys(VK_RIGHT, W() + 1); Keys(VK_LEFT, W()); },
     [] { return View{0, 0, 1, 1}; }},
    {"EndOnLongLine", [] { Keys(VK_END); }, [] { return View{0, 0, 200 - W() + 1, 200}; }},
    {"HomeAfterEnd", [] { Keys(VK_END); Keys(VK_HOME); }, [] { return View{0, 0, 0, 0}; }},
    {"EndOnShortLineScrollsBack", [] { Keys(VK_END); Keys(VK_DOWN); Keys(VK_END); }, [] { return View{0, 1, 3, 3}; }},
    {"RightStopsAtColumn252", [] { Keys(VK_RIGHT, 300); }, [] { return View{0, 0, 253 - W(), 252}; }},
    {"EnterOnLastVisibleRowScrolls", [] { Keys(VK_DOWN, V() - 1); HeadlessText("\r"); }, [] { return View{1, V(), 0, 0}; }},
    {"BackspaceAtTopRowScrollsUp", [] { Keys(VK_PAGEDOWN); Keys(VK_INSERT); HeadlessText("\b"); },
     [] { return View{V() - 1, V() - 1, 200 - W() + 1, 200}; }},
};

void PrintTo(const ScrollCase& c, std::ostream* os) { *os << c.name; }

class ScrollTest : public EditorTest, public ::testing::WithParamInterface<ScrollCase> {};

// After the keys: the view, the cursor, the caret in the cursor cell, the
// sliders at the view, and the screen showing the document from there.
void ExpectViewShown(const View& expected) {
    EXPECT_EQ((View{topLine, curLine, leftCol, curCol}), expected);
    SHORT line = -1, col = -1;
    EXPECT_TRUE(CaretCell(&line, &col));
    EXPECT_EQ(line, curLine);
    EXPECT_EQ(col, curCol);
    EXPECT_EQ(SHORT(SHORT1FROMMR(WinSendMsg(hwndVScroll, SBM_QUERYPOS, MPVOID, MPVOID))), topLine);
    EXPECT_EQ(SHORT(SHORT1FROMMR(WinSendMsg(hwndHScroll, SBM_QUERYPOS, MPVOID, MPVOID))), leftCol);
    ExpectScreenShowsDocument();
}

TEST_P(ScrollTest, ViewFollowsCursor) {
    const ScrollCase& c = GetParam();
    WriteFile("n.txt", CrLf(NumberedLines()));
    int code = Run({"n.txt"}, Script{
        [&] {
            ASSERT_GT(V(), 5);
            ASSERT_LT(W(), 200);
            c.keys();
        },
        [&] {
            ExpectViewShown(c.expected());
            HeadlessCloseWindow();
        },
        [] { if (LastMessage() == "File Unsaved; Save?") AnswerNo(); },
    });
    EXPECT_EQ(code, 0);
}

INSTANTIATE_TEST_SUITE_P(Keys, ScrollTest, ::testing::ValuesIn(scrollCases),
                         [](const auto& info) { return std::string(info.param.name); });

void SendVScroll(USHORT code, SHORT pos = 0) {
    WinSendMsg(hwndClient, WM_VSCROLL, MPFROMSHORT(FID_VERTSCROLL), MPFROM2SHORT(pos, code));
}

// Dragging the slider moves nothing until it is let go.
TEST_F(EditorTest, SliderMovesViewOnlyWhenReleased) {
    WriteFile("n.txt", CrLf(NumberedLines()));
    Run({"n.txt"}, Script{
        [] { HeadlessKey(VK_DOWN); },
        [] {
            SendVScroll(SB_SLIDERTRACK, 40);
            EXPECT_EQ(topLine, 0);
            SendVScroll(SB_SLIDERPOSITION, 40);
            ExpectViewShown(View{40, 41, 0, 0});
            SendVScroll(SB_SLIDERPOSITION, 10);
            ExpectViewShown(View{10, 11, 0, 0});
            SendVScroll(SB_ENDSCROLL, 0);
            ExpectViewShown(View{10, 11, 0, 0});
            HeadlessCloseWindow();
        },
    });
}

// A jump across thousands of lines is farther than 16 bits of pixels.
TEST_F(EditorTest, SliderJumpAcrossWholeDocument) {
    WriteFile("n.txt", CrLf(NumberedLines(4096, 6)));
    Run({"n.txt"}, Script{
        [] {
            SendVScroll(SB_SLIDERPOSITION, 4096);
            ExpectViewShown(View{4096 - V(), 4096 - V(), 0, 0});
            SendVScroll(SB_SLIDERPOSITION, 0);
            ExpectViewShown(View{0, 0, 0, 0});
            // A jump whose pixel distance, cut to 16 bits, would be a few pixels.
            int jump = 0;
            for (int n = V(); n < 4096 - V() && jump == 0; n++) {
                SHORT cut = SHORT(n * CourierCell().cy);
                if (cut != 0 && cut > -CourierCell().cy && cut < CourierCell().cy) jump = n;
            }
            ASSERT_NE(jump, 0);
            SendVScroll(SB_SLIDERPOSITION, SHORT(jump));
            ExpectViewShown(View{jump, jump, 0, 0});
            HeadlessCloseWindow();
        },
    });
}

// The vertical bar is enabled exactly when the document is longer than the
// window, and follows the line count.
TEST_F(EditorTest, VerticalBarFollowsLineCount) {
    WriteFile("a.txt", CrLf({"a", "b"}));
    Run({"a.txt"}, Script{
        [] {
            EXPECT_FALSE(WinIsWindowEnabled(hwndVScroll));
            EXPECT_TRUE(WinIsWindowEnabled(hwndHScroll));
            EXPECT_EQ(maxTopLine, 0);
            HeadlessText(std::string(size_t(V()), '\r'));
        },
        [] {
            EXPECT_TRUE(WinIsWindowEnabled(hwndVScroll));
            EXPECT_EQ(maxTopLine, 2);
            EXPECT_EQ(LONG(WinSendMsg(hwndVScroll, SBM_QUERYRANGE, MPVOID, MPVOID)), LONG(MPFROM2SHORT(0, 2)));
            HeadlessKey(VK_UP);
            HeadlessKey(VK_F9);
            HeadlessKey(VK_F9);
        },
        [] {
            EXPECT_FALSE(WinIsWindowEnabled(hwndVScroll));
            HeadlessCloseWindow();
        },
        [] { AnswerNo(); },
    });
}

// Making the window smaller keeps the cursor in view: its line becomes the
// bottom row and its column the last one, and the window is painted anew.
int smallRows, smallColumns;

TEST_F(EditorTest, ResizeKeepsCursorInView) {
    WriteFile("n.txt", CrLf(NumberedLines()));
    Run({"n.txt"}, Script{
        [] {
            ASSERT_GT(V(), 21);
            ASSERT_GT(W(), 51);
            for (int i = 0; i < 20; i++) HeadlessKey(VK_DOWN);
            for (int i = 0; i < 50; i++) HeadlessKey(VK_RIGHT);
        },
        [] {
            ExpectViewShown(View{0, 20, 0, 50});
            HeadlessResize(HeadlessWidth() / 2, HeadlessHeight() / 2);
        },
        [] {
            ASSERT_LT(V(), 20);
            ASSERT_LT(W(), 50);
            smallRows = V();
            smallColumns = W();
            ExpectViewShown(View{20 - V() + 1, 20, 50 - W() + 1, 50});
            EXPECT_EQ(maxLeftCol, 253 - W());
            EXPECT_EQ(maxTopLine, 100 - V());
            HeadlessResize(HeadlessWidth() * 2, HeadlessHeight() * 2);
        },
        [] {
            // Larger again: the view stays where it was and is painted anew.
            ExpectViewShown(View{20 - smallRows + 1, 20, 50 - smallColumns + 1, 50});
            HeadlessCloseWindow();
        },
    });
}

// The scroll bars by mouse and the wheel move the view and drag the cursor
// along. A notch of the wheel is three lines, as the host reports it.
struct MouseScroll {
    const char* name;
    Step act;
    std::function<View()> expected;
};

void ClickAt(LONG x, LONG y) { HeadlessClick(x, y); }

const MouseScroll mouseScrolls[] = {
    {"DownArrow", [] { RECTL r = DesktopRect(hwndVScroll); ClickAt((r.xLeft + r.xRight) / 2, r.yBottom + 2); },
     [] { return View{1, 1, 0, 0}; }},
    {"PageDownArea", [] { RECTL r = DesktopRect(hwndVScroll); ClickAt((r.xLeft + r.xRight) / 2, (r.yBottom + r.yTop) / 2); },
     [] { return View{V(), V(), 0, 0}; }},
    {"RightArrow", [] { RECTL r = DesktopRect(hwndHScroll); ClickAt(r.xRight - 2, (r.yBottom + r.yTop) / 2); },
     [] { return View{0, 0, 1, 1}; }},
    {"PageRightArea", [] { RECTL r = DesktopRect(hwndHScroll); ClickAt((r.xLeft + r.xRight) / 2, (r.yBottom + r.yTop) / 2); },
     [] { return View{0, 0, 6, 6}; }},
    {"WheelOneNotchDown", [] { RECTL r = ClientOnDesktop(); HeadlessWheel(r.xLeft + 20, r.yBottom + 20, -3); },
     [] { return View{3, 3, 0, 0}; }},
    {"WheelTwoNotchesDownOneUp",
     [] {
         RECTL r = ClientOnDesktop();
         HeadlessWheel(r.xLeft + 20, r.yBottom + 20, -3);
         HeadlessWheel(r.xLeft + 20, r.yBottom + 20, -3);
         HeadlessWheel(r.xLeft + 20, r.yBottom + 20, 3);
     },
     [] { return View{3, 3, 0, 0}; }},
    {"WheelSideways", [] { RECTL r = ClientOnDesktop(); HeadlessWheel(r.xLeft + 20, r.yBottom + 20, -3, true); },
     [] { return View{0, 0, 3, 3}; }},
};

void PrintTo(const MouseScroll& c, std::ostream* os) { *os << c.name; }

class MouseScrollTest : public EditorTest, public ::testing::WithParamInterface<MouseScroll> {};

TEST_P(MouseScrollTest, MovesViewAndCursor) {
    WriteFile("n.txt", CrLf(NumberedLines()));
    int code = Run({"n.txt"}, Script{
        [] { GetParam().act(); },
        [] {
            ExpectViewShown(GetParam().expected());
            // The keys still go to the document.
            EXPECT_EQ(WinQueryFocus(HWND_DESKTOP, FALSE), hwndClient);
            HeadlessCloseWindow();
        },
    });
    EXPECT_EQ(code, 0);
}

INSTANTIATE_TEST_SUITE_P(Mouse, MouseScrollTest, ::testing::ValuesIn(mouseScrolls),
                         [](const auto& info) { return std::string(info.param.name); });

// Short lines, and a wide one now and then: a scroll up or down by up to a
// window moves or paints only the columns that hold text, so a wide line
// coming into the view or going out of it must still be shown whole, and
// nothing it leaves behind.
std::vector<std::string> ShortLines(std::initializer_list<int> wide) {
    std::vector<std::string> lines;
    for (int i = 0; i < 100; i++) {
        char head[16];
        snprintf(head, sizeof head, "%03d", i);
        std::string line = head;
        const bool isWide = std::find(wide.begin(), wide.end(), i) != wide.end();
        const size_t width = isWide ? 70 : 6 + size_t(i % 5) * 3;
        while (line.size() < width) line += char('a' + line.size() % 26);
        lines.push_back(line);
    }
    return lines;
}

void Notches(int notches) {
    RECTL r = ClientOnDesktop();
    for (int i = 0; i < std::abs(notches); i++) HeadlessWheel(r.xLeft + 20, r.yBottom + 20, notches < 0 ? -3 : 3);
}

struct NarrowScroll {
    const char* name;
    std::function<std::vector<std::string>()> lines;
    Step act;
};

const NarrowScroll narrowScrolls[] = {
    {"WideLineComesInFromBelow", [] { return ShortLines({V() + 4}); }, [] { Notches(-3); }},
    {"WideLineGoesOutAtTheTop", [] { return ShortLines({1}); }, [] { Notches(-2); }},
    {"WideLineComesBackFromAbove", [] { return ShortLines({2}); }, [] { Notches(-4); Notches(4); }},
    {"WideLineGoesOutAtTheBottom", [] { return ShortLines({V() + 5}); }, [] { Notches(-2); Notches(1); }},
    {"SliderUpByMostOfAWindow", [] { return ShortLines({V() + 8}); },
     [] {
         SendVScroll(SB_SLIDERPOSITION, 10);
         SendVScroll(SB_SLIDERPOSITION, 2);
     }},
    {"SliderDownByMostOfAWindow", [] { return ShortLines({3}); }, [] { SendVScroll(SB_SLIDERPOSITION, SHORT(V() - 2)); }},
    {"SliderJumpsFarFromAWideLine", [] { return ShortLines({3}); }, [] { SendVScroll(SB_SLIDERPOSITION, 70); }},
    {"PageDownBringsAWideLineIn", [] { return ShortLines({V() + 3}); }, [] { Keys(VK_PAGEDOWN); }},
    {"PageDownTakesAWideLineOut", [] { return ShortLines({2}); }, [] { Keys(VK_PAGEDOWN); }},
    {"PageUpTakesAWideLineOut", [] { return ShortLines({V() + 3}); }, [] { Keys(VK_PAGEDOWN); Keys(VK_PAGEUP); }},
    {"ArrowDownPastTheBottomRow", [] { return ShortLines({V() + 2}); }, [] { Keys(VK_DOWN, V() + 5); }},
    {"LineUpByTheBar", [] { return ShortLines({V() - 1}); },
     [] {
         Keys(VK_PAGEDOWN);
         RECTL r = DesktopRect(hwndVScroll);
         ClickAt((r.xLeft + r.xRight) / 2, r.yTop - 3);
     }},
    {"ScrolledSidewaysFirst", [] { return ShortLines({V() + 3}); },
     [] {
         RECTL r = ClientOnDesktop();
         HeadlessWheel(r.xLeft + 20, r.yBottom + 20, -3, true);
         Notches(-3);
     }},
    {"EveryLineEmpty", [] { return std::vector<std::string>(100, ""); }, [] { Notches(-3); }},
};

void PrintTo(const NarrowScroll& c, std::ostream* os) { *os << c.name; }

class NarrowScrollTest : public EditorTest, public ::testing::WithParamInterface<NarrowScroll> {};

TEST_P(NarrowScrollTest, ScreenShowsTheDocument) {
    // The window's height is known once it is open; the lines are written
    // for it and opened anew.
    static std::vector<std::string> lines;
    Run({}, Script{
        [] {
            lines = GetParam().lines();
            HeadlessCloseWindow();
        },
    });
    WriteFile("s.txt", CrLf(lines));
    Run({"s.txt"}, Script{
        [] { GetParam().act(); },
        [] {
            ExpectScreenShowsDocument();
            HeadlessCloseWindow();
        },
    });
}

INSTANTIATE_TEST_SUITE_P(Moves, NarrowScrollTest, ::testing::ValuesIn(narrowScrolls),
                         [](const auto& info) { return std::string(info.param.name); });

// A dialog open while the window is made smaller stays whole on the screen:
// it moves inside, and the editor's window under it is painted anew.
TEST_F(EditorTest, ResizeKeepsOpenDialogInside) {
    WriteFile("n.txt", CrLf(NumberedLines()));
    int code = Run({"n.txt"}, Script{
        [] { HeadlessCtrl('f'); },
        [] {
            EXPECT_TRUE(HeadlessFindText("Esc=Cancel"));
            HeadlessResize(500, 300);
        },
        [] {
            HWND hwndDlg = WinQueryActiveWindow(HWND_DESKTOP, FALSE);
            ASSERT_NE(hwndDlg, hwndFrame);
            RECTL r = DesktopRect(hwndDlg);
            EXPECT_GE(r.xLeft, 0);
            EXPECT_GE(r.yBottom, 0);
            EXPECT_LE(r.xRight, 500);
            EXPECT_LE(r.yTop, 300);
            EXPECT_TRUE(HeadlessFindText("Find:"));
            EXPECT_TRUE(HeadlessFindText("Esc=Cancel"));
            HeadlessKey(VK_ESC);
        },
        [] {
            ExpectViewShown(View{0, 0, 0, 0});
            HeadlessCloseWindow();
        },
    });
    EXPECT_EQ(code, 0);
}

// A window made too small for a single cell and then larger again shows the
// cursor: its line and column are the first ones shown, the caret is there.
TEST_F(EditorTest, ResizeToNothingAndBackShowsCursor) {
    WriteFile("n.txt", CrLf(NumberedLines()));
    static LONG cx, cy;
    int code = Run({"n.txt"}, Script{
        [] {
            cx = HeadlessWidth();
            cy = HeadlessHeight();
            Keys(VK_DOWN, 20);
            Keys(VK_RIGHT, 50);
        },
        [] { HeadlessResize(1, 1); },
        [] {
            EXPECT_EQ(VisibleLines(), 0);
            EXPECT_EQ(VisibleColumns(), 0);
            HeadlessResize(cx, cy);
        },
        [] {
            ExpectViewShown(View{20, 20, 50, 50});
            HeadlessText("X");
        },
        [] {
            EXPECT_EQ(DocumentLine(20).substr(50, 1), "X");
            ExpectViewShown(View{20, 20, 50, 51});
            HeadlessCloseWindow();
        },
        [] { AnswerNo(); },
    });
    EXPECT_EQ(code, 0);
}

// A size no screen has, from another program (65535 by 65535), is refused:
// the window stays as it was and goes on taking keys.
TEST_F(EditorTest, AnAbsurdHostSizeKeepsTheWindowAsItWas) {
    WriteFile("n.txt", CrLf(NumberedLines(3)));
    static int rows, columns;
    int code = Run({"n.txt"}, Script{
        [] {
            rows = V();
            columns = W();
            HeadlessResize(65535, 65535);
        },
        [] {
            EXPECT_EQ(V(), rows);
            EXPECT_EQ(W(), columns);
            HeadlessText("X");
        },
        [] {
            EXPECT_EQ(DocumentLine(0).substr(0, 4), "X000");
            ExpectViewShown(View{0, 0, 0, 1});
            HeadlessCloseWindow();
        },
        [] { AnswerNo(); },
    });
    EXPECT_EQ(code, 0);
}

// A window wide enough for every column cannot scroll sideways.
TEST_F(EditorTest, WindowWiderThanLongestLine) {
    WriteFile("n.txt", CrLf(NumberedLines(3)));
    Run({"n.txt"}, Script{
        [] { HeadlessResize(CourierCell().cx * 260 + 100, HeadlessHeight()); },
        [] {
            ASSERT_GE(W(), 253);
            EXPECT_EQ(maxLeftCol, 0);
            HeadlessKey(VK_END);
        },
        [] {
            ExpectViewShown(View{0, 0, 0, 200});
            HeadlessCloseWindow();
        },
    });
}

// End in a window narrower than one cell scrolls past the end of a short
// line; when the window grows again the cursor is shown, not left of the view.
TEST_F(EditorTest, EndInWindowWithoutWholeColumnThenWider) {
    WriteFile("n.txt", CrLf(NumberedLines(3)));
    static LONG cx;
    Run({"n.txt"}, Script{
        [] {
            cx = HeadlessWidth();
            HeadlessKey(VK_DOWN);
        },
        [] {
            RECTL r = ClientOnDesktop();
            HeadlessResize(cx - (r.xRight - r.xLeft) + CourierCell().cx / 2, HeadlessHeight());
        },
        [] {
            EXPECT_EQ(VisibleColumns(), 0);
            HeadlessKey(VK_END);
        },
        [] { HeadlessResize(cx, HeadlessHeight()); },
        [] {
            ExpectViewShown(View{0, 1, 3, 3});
            HeadlessCloseWindow();
        },
    });
}

// Scrolling a window lower than one row stops at the last line: the cursor
// goes along but never past it, and typing there changes that line.
TEST_F(EditorTest, ScrollInWindowWithoutWholeRowStopsAtLastLine) {
    WriteFile("n.txt", CrLf(NumberedLines(3)));
    Run({"n.txt"}, Script{
        [] { HeadlessResize(HeadlessWidth(), HeadlessHeight() - ClientOnDesktop().yTop + ClientOnDesktop().yBottom + CourierCell().cy / 2); },
        [] {
            ASSERT_EQ(VisibleLines(), 0);
            for (int i = 0; i < 5; i++) SendVScroll(SB_LINEDOWN);
            SendVScroll(SB_PAGEDOWN);
            EXPECT_EQ(curLine, 2);
            EXPECT_EQ(topLine, 2);
            HeadlessText("X");
        },
        [] {
            EXPECT_EQ(lastLine, 2);
            EXPECT_EQ(DocumentLine(2).size(), 201u);
            EXPECT_EQ(DocumentLine(2).find('X'), size_t(curCol - 1));
            HeadlessCloseWindow();
        },
        [] { AnswerNo(); },
    });
}

// A window too low for one whole row still takes keys without harm.
TEST_F(EditorTest, WindowWithoutWholeRow) {
    WriteFile("n.txt", CrLf(NumberedLines(3)));
    Run({"n.txt"}, Script{
        [] { HeadlessResize(HeadlessWidth(), HeadlessHeight() - ClientOnDesktop().yTop + ClientOnDesktop().yBottom + CourierCell().cy / 2); },
        [] {
            EXPECT_EQ(VisibleLines(), 0);
            HeadlessKey(VK_DOWN);
            HeadlessKey(VK_PAGEDOWN);
            HeadlessText("ab\r");
            HeadlessKey(VK_UP);
        },
        [] {
            EXPECT_LE(curLine, lastLine);
            HeadlessCloseWindow();
        },
        [] { AnswerNo(); },
    });
}

// Deleting lines near the end leaves the view below the last page. A request
// to scroll further down then leaves view and cursor where they are; one to
// scroll up still moves up.
struct BelowLastPage {
    const char* name;
    Step act;
    int linesUp;   // how far the view and the cursor move up
};

const BelowLastPage belowLastPage[] = {
    {"PageDown", [] { Keys(VK_PAGEDOWN); }, 0},
    {"BarDownArrow", [] { RECTL r = DesktopRect(hwndVScroll); ClickAt((r.xLeft + r.xRight) / 2, r.yBottom + 2); }, 0},
    {"WheelDown", [] { RECTL r = ClientOnDesktop(); HeadlessWheel(r.xLeft + 20, r.yBottom + 20, -3); }, 0},
    {"BarUpArrow", [] { RECTL r = DesktopRect(hwndVScroll); ClickAt((r.xLeft + r.xRight) / 2, r.yTop - 3); }, 1},
    {"PageUp", [] { Keys(VK_PAGEUP); }, -1},   // a whole page
};

void PrintTo(const BelowLastPage& c, std::ostream* os) { *os << c.name; }

class BelowLastPageTest : public EditorTest, public ::testing::WithParamInterface<BelowLastPage> {};

View deleted;
std::string topRow;

TEST_P(BelowLastPageTest, ScrollKeepsItsDirection) {
    WriteFile("n.txt", CrLf(NumberedLines(60, 20)));
    int code = Run({"n.txt"}, Script{
        [] {
            ASSERT_GT(V(), 10);
            ASSERT_LT(V(), 55);
            Keys(VK_PAGEDOWN, 60 / V() + 1);
            Keys(VK_F9, 5);
        },
        [] {
            ASSERT_EQ(maxTopLine, 55 - V());
            ASSERT_EQ(topLine, 60 - V());
            deleted = View{topLine, curLine, leftCol, curCol};
            topRow = ScreenRow(0);
            GetParam().act();
        },
        [] {
            int up = GetParam().linesUp < 0 ? V() : GetParam().linesUp;
            View expected = deleted;
            expected.topLine -= up;
            expected.curLine -= up;
            EXPECT_EQ((View{topLine, curLine, leftCol, curCol}), expected);
            if (up == 0) {
                EXPECT_EQ(ScreenRow(0), topRow);
            }
            SHORT line = -1, col = -1;
            EXPECT_TRUE(CaretCell(&line, &col));
            EXPECT_EQ(line, curLine);
            EXPECT_EQ(col, curCol);
            ExpectScreenShowsDocument();
            HeadlessCloseWindow();
        },
        [] { AnswerNo(); },
    });
    EXPECT_EQ(code, 0);
}

INSTANTIATE_TEST_SUITE_P(Requests, BelowLastPageTest, ::testing::ValuesIn(belowLastPage),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
