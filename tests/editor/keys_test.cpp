// Keyboard editing: key sequences typed into a file, with the document, the
// cursor, the caret, the alarms and the screen that they must leave.
#include "harness.h"

namespace {

const std::string x200(200, 'x'), y100(100, 'y'), z253(253, 'z'), z252(252, 'z');

struct KeyCase {
    const char* name;
    std::vector<std::string> file;
    Step keys;
    std::vector<std::string> lines;
    SHORT line, col;
    size_t alarms;
};

// Glyphs that fill their cells, and rows that run past the window's edge
// and below its bottom: what moving cells rather than drawing them must keep.
std::string Repeated(const std::string& s, int times) {
    std::string out;
    for (int i = 0; i < times; i++) out += s;
    return out;
}
const std::string wm150 = Repeated("Wm@", 50);

std::vector<std::string> Numbered(int n) {
    std::vector<std::string> lines;
    for (int i = 0; i < n; i++) lines.push_back("line " + std::to_string(i) + " Wm@");
    return lines;
}

std::vector<std::string> Joined(std::vector<std::string> lines, size_t at) {
    lines[at] += lines[at + 1];
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(at) + 1);
    return lines;
}

std::string Erased(std::string s, size_t at) { return s.erase(at, 1); }

void Keys(USHORT vk, int times = 1) {
    for (int i = 0; i < times; i++) HeadlessKey(vk);
}

std::vector<uint32_t> ClientPixels() {
    RECTL r = ClientOnDesktop();
    std::vector<uint32_t> pixels;
    for (LONG y = r.yBottom; y < r.yTop; y++)
        for (LONG x = r.xLeft; x < r.xRight; x++) pixels.push_back(HeadlessPixel(x, y));
    return pixels;
}

const KeyCase keyCases[] = {
    {"InsertInMiddle", {"xyz"}, [] { Keys(VK_RIGHT); HeadlessText("a"); }, {"xayz"}, 0, 2, 0},
    {"InsertAtStartOfLongerLines", {x200, "abc", y100},
     [] { Keys(VK_DOWN); HeadlessText("Wm@"); Keys(VK_DOWN); Keys(VK_HOME); HeadlessText("W"); },
     {x200, "Wm@abc", "W" + y100}, 2, 1, 0},
    {"OverwriteInMiddle", {"xyz"}, [] { Keys(VK_INSERT); Keys(VK_RIGHT); HeadlessText("a"); }, {"xaz"}, 0, 2, 0},
    {"OverwriteAtEndAppends", {"ab"}, [] { Keys(VK_INSERT); Keys(VK_END); HeadlessText("c"); }, {"abc"}, 0, 3, 0},
    {"TypingBeyondEndPadsWithSpaces", {"ab"}, [] { Keys(VK_RIGHT, 4); HeadlessText("x"); }, {"ab  x"}, 0, 5, 0},
    {"TypingCodePage850Character", {"ab"}, [] { HeadlessChar(0x82); }, {"\x82" "ab"}, 0, 1, 0},
    {"TabFromColumn3", {"abc"}, [] { Keys(VK_END); HeadlessText("\t"); }, {"abc  "}, 0, 5, 0},
    {"TabFromColumn5", {"abcde"}, [] { Keys(VK_END); HeadlessText("\t"); }, {"abcde     "}, 0, 10, 0},
    {"TabOverwritesInOverwriteMode", {"abcdefgh"}, [] { Keys(VK_INSERT); Keys(VK_RIGHT); HeadlessText("\t"); },
     {"a    fgh"}, 0, 5, 0},
    {"BackspaceAtDocumentStart", {"ab"}, [] { HeadlessText("\b"); }, {"ab"}, 0, 0, 0},
    {"BackspaceInsertDeletesLeft", {"abc"}, [] { Keys(VK_END); HeadlessText("\b"); }, {"ab"}, 0, 2, 0},
    {"BackspaceOverwriteBlanksLeft", {"abc"}, [] { Keys(VK_INSERT); Keys(VK_END); HeadlessText("\b"); },
     {"ab "}, 0, 2, 0},
    {"BackspaceInsertJoinsLines", {"ab", "cd", "ef"}, [] { Keys(VK_DOWN); HeadlessText("\b"); }, {"abcd", "ef"}, 0, 2, 0},
    {"BackspaceJoinRefusedAt253", {x200, y100}, [] { Keys(VK_DOWN); HeadlessText("\b"); }, {x200, y100}, 0, 200, 1},
    {"BackspaceJoinTo253Exactly", {x200, std::string(53, 'y')}, [] { Keys(VK_DOWN); HeadlessText("\b"); },
     {x200 + std::string(53, 'y')}, 0, 200, 0},
    {"BackspaceOverwriteAtLineStartOnlyMoves", {"ab", "cd"}, [] { Keys(VK_INSERT); Keys(VK_DOWN); HeadlessText("\b"); },
     {"ab", "cd"}, 0, 2, 0},
    {"EnterSplitsLine", {"abcdef"}, [] { Keys(VK_RIGHT, 2); HeadlessText("\r"); }, {"ab", "cdef"}, 1, 0, 0},
    {"EnterAtStartInsertsLineAbove", {"abc", "d"}, [] { HeadlessText("\r"); }, {"", "abc", "d"}, 1, 0, 0},
    {"EnterThenTypeEditsNewLine", {"abcdef"}, [] { Keys(VK_RIGHT, 2); HeadlessText("\rX"); }, {"ab", "Xcdef"}, 1, 1, 0},
    {"EnterOverwriteOnlyMoves", {"abcdef", "x"}, [] { Keys(VK_INSERT); Keys(VK_RIGHT, 2); HeadlessText("\r"); },
     {"abcdef", "x"}, 1, 0, 0},
    {"EnterOverwriteOnLastLine", {"abc"}, [] { Keys(VK_INSERT); Keys(VK_END); HeadlessText("\r"); }, {"abc"}, 0, 0, 0},
    {"F9OnLastLineEmptiesIt", {"a", "b"}, [] { Keys(VK_DOWN); Keys(VK_F9); }, {"a", ""}, 1, 0, 0},
    {"F9OnOtherLineRemovesIt", {"a", "b", "c"}, [] { Keys(VK_F9); }, {"b", "c"}, 0, 0, 0},
    {"F9ThenTypeEditsNextLine", {"a", "b", "c"}, [] { Keys(VK_F9); HeadlessText("X"); }, {"Xb", "c"}, 0, 1, 0},
    {"DeleteInMiddle", {"abc"}, [] { Keys(VK_DELETE); }, {"bc"}, 0, 0, 0},
    {"DeleteAtEndIsSilent", {"ab", "cd"}, [] { Keys(VK_END); Keys(VK_DELETE); }, {"ab", "cd"}, 0, 2, 0},
    {"DeleteInLineLongerThanWindow", {wm150, "b"}, [] { Keys(VK_RIGHT, 2); Keys(VK_DELETE); },
     {Erased(wm150, 2), "b"}, 0, 2, 0},
    {"DeleteScrolledSideways", {wm150}, [] { Keys(VK_END); Keys(VK_LEFT, 5); Keys(VK_DELETE); },
     {Erased(wm150, 145)}, 0, 145, 0},
    {"BackspaceRepeatedInMiddle", {"aWm@Wm@b"}, [] { Keys(VK_RIGHT, 7); HeadlessText("\b\b\b"); }, {"aWm@b"}, 0, 4, 0},
    {"BackspaceAtLeftEdgeScrolledSideways", {wm150}, [] { Keys(VK_END); Keys(VK_HOME); Keys(VK_END); Keys(VK_LEFT, 80); HeadlessText("\b"); },
     {Erased(wm150, 69)}, 0, 69, 0},
    {"BackspaceJoinMovesRowsBelow", Numbered(60), [] { Keys(VK_DOWN, 3); HeadlessText("\b"); },
     Joined(Numbered(60), 2), 2, 10, 0},
    {"BackspaceJoinOnBottomRow", Numbered(60), [] { Keys(VK_DOWN, 45); HeadlessText("\b"); },
     Joined(Numbered(60), 44), 44, 11, 0},
    {"BackspaceJoinNearDocumentEnd", Numbered(4), [] { Keys(VK_DOWN, 3); HeadlessText("\b"); },
     Joined(Numbered(4), 2), 2, 10, 0},
    // Characters that would end the line or the data when the file is read
    // again are refused, as a NUL is.
    {"CtrlZRefused", {"ab"}, [] { Keys(VK_RIGHT); HeadlessChar(0x1A); }, {"ab"}, 0, 1, 1},
    {"LineFeedRefused", {"ab"}, [] { Keys(VK_RIGHT); HeadlessChar('\n'); }, {"ab"}, 0, 1, 1},
    // A line of 253 characters and its line end load as that one line.
    {"InsertIntoFullLineRefused", {z253}, [] { Keys(VK_RIGHT, 3); HeadlessText("a"); }, {z253}, 0, 3, 1},
    {"OverwriteInFullLine", {z253}, [] { Keys(VK_INSERT); HeadlessText("a"); }, {"a" + z253.substr(1)}, 0, 1, 0},
    {"InsertFillsLineTo253", {z252}, [] { HeadlessText("a"); }, {"a" + z252}, 0, 1, 0},
    {"EndOnFullLineGoesTo253", {z253}, [] { Keys(VK_END); }, {z253}, 0, 253, 0},
    {"TypingAt253Refused", {z253}, [] { Keys(VK_INSERT); Keys(VK_END); HeadlessText("a"); }, {z253}, 0, 253, 1},
    {"RightBeyond253StaysOnScreen", {z253}, [] { Keys(VK_END); Keys(VK_RIGHT, 3); }, {z253}, 0, 253, 0},
    {"InsertKeyTwiceIsInsertAgain", {"xyz"}, [] { Keys(VK_INSERT, 2); HeadlessText("a"); }, {"axyz"}, 0, 1, 0},
    {"KeyReleaseNeverEdits", {"xyz"}, [] { HeadlessKeyRelease(0, 'a'); HeadlessKeyRelease(VK_DELETE); HeadlessKeyRelease(VK_F9); },
     {"xyz"}, 0, 0, 0},
    {"CtrlLetterTypesNothing", {"xyz"}, [] { HeadlessCtrl('a'); HeadlessCtrl('z'); }, {"xyz"}, 0, 0, 0},
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class KeyTest : public EditorTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyTest, LeavesDocumentCursorAndScreen) {
    const KeyCase& c = GetParam();
    WriteFile("keys.txt", CrLf(c.file));
    int code = Run({"keys.txt"}, Script{
        [&] { HeadlessClearRecords(); c.keys(); },
        [&] {
            EXPECT_EQ(DocumentLines(), c.lines);
            EXPECT_EQ(curLine, c.line);
            EXPECT_EQ(curCol, c.col);
            EXPECT_EQ(HeadlessAlarms().size(), c.alarms);
            EXPECT_TRUE(HeadlessMessageBoxes().empty());
            // The caret may stand one column beyond the window's last whole
            // one (End on a full line), where it may be cut off.
            SHORT caretLine = -1, caretCol = -1;
            if (curCol < leftCol + ScreenColumns()) {
                EXPECT_TRUE(CaretCell(&caretLine, &caretCol));
                EXPECT_EQ(caretLine, curLine);
                EXPECT_EQ(caretCol, curCol);
            }
            ExpectScreenShowsDocument();
            // What the keys left drawn, cells moved rather than drawn again
            // included, is what a full repaint draws.
            std::vector<uint32_t> typed = ClientPixels();
            WinInvalidateRect(hwndClient, nullptr, FALSE);
            WinUpdateWindow(hwndClient);
            EXPECT_TRUE(typed == ClientPixels()) << "the screen differs from a full repaint";
            HeadlessCloseWindow();
        },
        [] { if (LastMessage() == "File Unsaved; Save?") AnswerNo(); },
    });
    EXPECT_EQ(code, 0);
    // Answered No: the file is as it was.
    EXPECT_EQ(ReadFile("keys.txt"), CrLf(c.file));
}

INSTANTIATE_TEST_SUITE_P(Editing, KeyTest, ::testing::ValuesIn(keyCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A control character is typed like any other and shows as a symbol.
TEST_F(EditorTest, ControlCharacterIsTypedAndShown) {
    WriteFile("a.txt", CrLf({"ab"}));
    Run({"a.txt"}, Script{
        [] { HeadlessChar(0x01); },
        [] {
            EXPECT_EQ(DocumentLines(), std::vector<std::string>{"\x01" "ab"});
            EXPECT_NE(ScreenRow(0, 4).substr(0, 1), " ");
            EXPECT_EQ(ScreenRow(0, 4).substr(1), "ab ");
            HeadlessCloseWindow();
        },
        [] { AnswerNo(); },
    });
}

// Every character key marks the document modified, even one that changes
// nothing; moving the cursor does not.
TEST_F(EditorTest, CharacterKeysMarkModifiedMovesDoNot) {
    WriteFile("a.txt", CrLf({"ab", "cd"}));
    Run({"a.txt"}, Script{
        [] { HeadlessKey(VK_DOWN); HeadlessKey(VK_END); HeadlessKey(VK_PAGEDOWN); HeadlessKey(VK_HOME); },
        [] {
            EXPECT_FALSE(fDirty);
            HeadlessKey(VK_UP);
            HeadlessText("\b");
        },
        [] {
            EXPECT_TRUE(fDirty);
            EXPECT_EQ(DocumentLines(), (std::vector<std::string>{"ab", "cd"}));
            HeadlessCloseWindow();
        },
        [] { AnswerNo(); },
    });
}

// A cell of the second row, in client coordinates.
const RECTL& Mark() {
    static RECTL mark;
    RECTL r = ClientOnDesktop();
    Cell cell = CourierCell();
    mark = {cell.cx * 10, r.yTop - r.yBottom - 2 * cell.cy, cell.cx * 11, r.yTop - r.yBottom - cell.cy};
    return mark;
}

// A keystroke repaints its own cells at once, before the next message: the
// rest of the window is not painted again.
TEST_F(EditorTest, KeystrokeRepaintsOnlyItsCells) {
    WriteFile("a.txt", CrLf({"abc", "def"}));
    Run({"a.txt"}, Script{
        [] {
            // Paint a mark into the second row; only a repaint of that row
            // would remove it.
            HPS hps = WinGetPS(hwndClient);
            WinFillRect(hps, &Mark(), CLR_BLACK);
            WinReleasePS(hps);
            HeadlessText("X");
        },
        [] {
            EXPECT_EQ(ScreenRow(0, 5), "Xabc ");
            RECTL r = ClientOnDesktop(), mark = Mark();
            EXPECT_EQ(HeadlessPixel(r.xLeft + mark.xLeft + 1, r.yBottom + mark.yBottom + 1), 0x000000u);
            HeadlessCloseWindow();
        },
        [] { AnswerNo(); },
    });
}

}  // namespace
