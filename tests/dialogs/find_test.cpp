// Find and Go to Line: the pre-filled string, the enabling of the buttons,
// where the cursor goes and when the view moves, and Go to Line's numbers.
#include "dialog_steps.h"

namespace {

// 1000 lines "line N", with the word target at line 5, column 3 and at line
// 500, column 10.
std::vector<std::string> SearchDocument() {
    std::vector<std::string> lines;
    for (int i = 0; i < 1000; i++) lines.push_back("line " + std::to_string(i));
    lines[5] = "at target here";
    lines[500] = "far away: target";
    return lines;
}

void ExpectCaretAt(SHORT line, SHORT col) {
    SHORT caretLine = -1, caretCol = -1;
    EXPECT_TRUE(CaretCell(&caretLine, &caretCol));
    EXPECT_EQ(caretLine, line);
    EXPECT_EQ(caretCol, col);
}

// The cursor, the view, the sliders, the caret and the screen agree.
void ExpectCursorInView(SHORT line, SHORT col) {
    EXPECT_EQ(curLine, line);
    EXPECT_EQ(curCol, col);
    EXPECT_EQ(SliderPos(hwndVScroll), topLine);
    EXPECT_EQ(SliderPos(hwndHScroll), leftCol);
    ExpectScreenShowsDocument();
    ExpectCaretAt(line, col);
}

Step FindDialog() {
    return [] { HeadlessCtrl('f'); };
}

Step GotoDialog() {
    return [] { HeadlessCtrl('g'); };
}

// ---- Find -----------------------------------------------------------------------

TEST_F(EditorTest, FindStartsEmptyAndDisabledBeforeAnySearch) {
    WriteFile("a.txt", CrLf(SearchDocument()));
    Run({"a.txt"}, Script{
        FindDialog(),
        [] {
            ASSERT_TRUE(DialogShows(IDE_FIND));
            EXPECT_TRUE(OnScreen("Find:"));
            EXPECT_EQ(ControlText(IDE_FIND), "");
            EXPECT_FALSE(ControlEnabled(DID_OK));
            HeadlessText("ta");
        },
        [] {
            EXPECT_TRUE(ControlEnabled(DID_OK));
            HeadlessKey(VK_ESC);
        },
        [] {
            EXPECT_FALSE(DialogShows(IDE_FIND));
            // Cancelled: nothing was searched and nothing remembered.
            EXPECT_EQ(curLine, 0);
            EXPECT_STREQ(szSearch, "");
            HeadlessCloseWindow();
        },
    });
}

// A match on a line already on screen: the view stays, nothing but the caret
// changes on the screen.
TEST_F(EditorTest, FindOnScreenMovesOnlyTheCaret) {
    WriteFile("a.txt", CrLf(SearchDocument()));
    static RECTL mark;
    Run({"a.txt"}, Script{
        FindDialog(),
        [] { HeadlessText("target\r"); },
        [] {
            EXPECT_FALSE(DialogShows(IDE_FIND));
            EXPECT_EQ(topLine, 0);
            EXPECT_EQ(leftCol, 0);
            ExpectCursorInView(5, 9);
            EXPECT_TRUE(HeadlessMessageBoxes().empty());
            // A mark in the first row survives the next search on screen
            // only if the window is not repainted.
            RECTL r = ClientOnDesktop();
            Cell cell = CourierCell();
            mark = {cell.cx * 20, r.yTop - r.yBottom - cell.cy, cell.cx * 21, r.yTop - r.yBottom};
            HPS hps = WinGetPS(hwndClient);
            WinFillRect(hps, &mark, CLR_BLACK);
            WinReleasePS(hps);
            // Back to the start, then Find again with the remembered string.
            HeadlessKey(VK_UP);
            HeadlessKey(VK_HOME);
            HeadlessCtrl('f');
        },
        [] {
            EXPECT_EQ(ControlText(IDE_FIND), "target");
            EXPECT_TRUE(OnScreen("target"));
            EXPECT_TRUE(ControlEnabled(DID_OK));
            HeadlessText("\r");
        },
        [] {
            EXPECT_EQ(curLine, 5);
            EXPECT_EQ(curCol, 9);
            ExpectCaretAt(5, 9);
            RECTL r = ClientOnDesktop();
            EXPECT_EQ(HeadlessPixel(r.xLeft + mark.xLeft + 1, r.yBottom + mark.yBottom + 1), 0x000000u);
            HeadlessCloseWindow();
        },
    });
}

// A match 500 lines further: the view is centred on it and the sliders follow.
TEST_F(EditorTest, FindFarAwayCentresTheView) {
    WriteFile("a.txt", CrLf(SearchDocument()));
    Run({"a.txt"}, Script{
        [] { HeadlessKey(VK_DOWN); HeadlessKey(VK_DOWN); HeadlessKey(VK_DOWN); HeadlessKey(VK_DOWN);
             HeadlessKey(VK_DOWN); HeadlessKey(VK_DOWN); },   // past the first target
        FindDialog(),
        [] { HeadlessText("target\r"); },
        [] {
            EXPECT_FALSE(DialogShows(IDE_FIND));
            EXPECT_EQ(topLine, 500 - ScreenRows() / 2);
            EXPECT_EQ(leftCol, 0);
            ExpectCursorInView(500, 16);
            HeadlessCloseWindow();
        },
    });
}

// An absent string: the message, the dialog closes, the cursor stays; the
// string is remembered, so Find Next is offered afterwards.
TEST_F(EditorTest, FindAbsentStringReportsAndRemembers) {
    WriteFile("a.txt", CrLf(SearchDocument()));
    Run({"a.txt"}, Script{
        [] { HeadlessKey(VK_DOWN); HeadlessKey(VK_RIGHT); },
        [] { HeadlessAlt('s'); },
        [] {
            EXPECT_FALSE(FindNextItemEnabled());
            HeadlessKey(VK_ESC);
            HeadlessKey(VK_ESC);
        },
        FindDialog(),
        [] { HeadlessText("nowhere\r"); },
        [] {
            EXPECT_EQ(LastMessage(), "String not found");
            EXPECT_EQ(HeadlessMessageBoxes().back().caption, "Velmar");
            EXPECT_EQ(HeadlessMessageBoxes().back().style, 0x0030);
            AnswerOk();
        },
        [] {
            EXPECT_FALSE(DialogShows(IDE_FIND));
            EXPECT_EQ(topLine, 0);
            ExpectCursorInView(1, 1);
            HeadlessAlt('s');
        },
        [] {
            EXPECT_TRUE(FindNextItemEnabled());
            HeadlessKey(VK_ESC);
            HeadlessKey(VK_ESC);
        },
        [] { HeadlessCloseWindow(); },
    });
}

// Find Next after the dialog goes on from the first match to the next one.
TEST_F(EditorTest, FindNextContinuesAfterTheDialog) {
    WriteFile("a.txt", CrLf(SearchDocument()));
    Run({"a.txt"}, Script{
        FindDialog(),
        [] { HeadlessText("target\r"); },
        [] {
            EXPECT_EQ(curLine, 5);
            HeadlessCtrl('n');
        },
        [] {
            EXPECT_EQ(topLine, 500 - ScreenRows() / 2);
            ExpectCursorInView(500, 16);
            EXPECT_TRUE(HeadlessMessageBoxes().empty());
            HeadlessCtrl('n');
        },
        [] {
            EXPECT_EQ(LastMessage(), "String not found");
            AnswerOk();
        },
        [] {
            ExpectCursorInView(500, 16);
            HeadlessCloseWindow();
        },
    });
}

// ---- Go to Line -----------------------------------------------------------------

// 100 lines; line 0 is long enough to scroll the view sideways.
std::vector<std::string> GotoDocument() {
    std::vector<std::string> lines;
    for (int i = 0; i < 100; i++) lines.push_back("line " + std::to_string(i + 1));
    lines[0] = std::string(200, 'w');
    return lines;
}

struct GotoCase {
    const char* name;
    std::string typed;
    SHORT line;   // the cursor line afterwards, or -1: nothing happens, the dialog stays
};

void PrintTo(const GotoCase& c, std::ostream* os) { *os << c.name; }

const GotoCase gotoCases[] = {
    {"One", "1", 0},
    {"Middle", "50", 49},
    {"BeyondTheEnd", "5000", 99},
    {"LastLine", "100", 99},
    {"PlusSign", "+7", 6},
    {"BlankThenTrailingLetters", " 12x", 11},
    {"BlanksAndTabs", " \t 12", 11},
    {"Zero", "0", -1},
    {"Negative", "-5", -1},
    {"Letters", "abc", -1},
    {"SignOnly", "-", -1},
    // Beyond a signed 16-bit number: 40000 reads as negative; larger numbers
    // never wrap around to a small line.
    {"Above32767", "40000", -1},
    {"WrapsTo1In16Bits", "65537", -1},
    {"ManyDigits", "99999999999999", -1},
    {"Largest", "32767", 99},
};

class GotoTest : public EditorTest, public ::testing::WithParamInterface<GotoCase> {};

TEST_P(GotoTest, MovesToTheLineOrStaysOpen) {
    const GotoCase& c = GetParam();
    WriteFile("a.txt", CrLf(GotoDocument()));
    int code = Run({"a.txt"}, Script{
        // Move the view away from the start: down a page and to the right.
        [] { HeadlessKey(VK_END); HeadlessKey(VK_PAGEDOWN); },
        GotoDialog(),
        [&] {
            ASSERT_TRUE(DialogShows(IDE_GOTO));
            EXPECT_TRUE(OnScreen("Go to Line Number:"));
            EXPECT_FALSE(ControlEnabled(DID_OK));
            // A tab cannot be typed into the field (it moves the focus), so
            // the text goes in as a paste would put it.
            if (c.typed.find('\t') != std::string::npos)
                WinSetDlgItemText(ActiveDialog(), IDE_GOTO, c.typed.c_str());
            else
                HeadlessText(c.typed);
        },
        [&] {
            EXPECT_TRUE(ControlEnabled(DID_OK));
            HeadlessText("\r");
        },
        [&] {
            if (c.line < 0) {
                EXPECT_TRUE(DialogShows(IDE_GOTO));
                EXPECT_GT(leftCol, 0);
                EXPECT_EQ(curCol, 200);
                HeadlessKey(VK_ESC);
                return;
            }
            EXPECT_FALSE(DialogShows(IDE_GOTO));
            SHORT top = SHORT(c.line - ScreenRows() / 2);
            top = std::min(std::max(top, SHORT(0)), maxTopLine);
            EXPECT_EQ(topLine, top);
            EXPECT_EQ(leftCol, 0);
            ExpectCursorInView(c.line, 0);
        },
        [] { HeadlessCloseWindow(); },
    });
    EXPECT_EQ(code, 0);
}

INSTANTIATE_TEST_SUITE_P(Numbers, GotoTest, ::testing::ValuesIn(gotoCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Go to Line repaints and centres even when the line is already on screen.
TEST_F(EditorTest, GotoLineOnScreenStillCentres) {
    WriteFile("a.txt", CrLf(GotoDocument()));
    Run({"a.txt"}, Script{
        [] { HeadlessKey(VK_PAGEDOWN); HeadlessKey(VK_PAGEDOWN); },
        GotoDialog(),
        [] {
            // The line at the bottom row of the window.
            HeadlessText(std::to_string(topLine + ScreenRows()) + "\r");
        },
        [] {
            SHORT line = SHORT(curLine);
            EXPECT_EQ(topLine, std::min(SHORT(line - ScreenRows() / 2), maxTopLine));
            ExpectCursorInView(line, 0);
            HeadlessCloseWindow();
        },
    });
}

}  // namespace
