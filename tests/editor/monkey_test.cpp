// Random use: thousands of keys, clicks, wheel turns, menus and resizes drawn
// from a weighted table with a fixed seed each. After every batch what the
// user sees must be the document, and the store must be whole; at the end the
// document is saved and read back.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <set>
#include <sstream>

#include "harness.h"
#include "store/store.h"

namespace {

constexpr int kActions = 2000;
const int kBatch = getenv("MONKEY_BATCH") ? atoi(getenv("MONKEY_BATCH")) : 50;

std::vector<std::string> StartLines() {
    std::vector<std::string> lines = {"first line", "", "\tindented\twith tabs"};
    std::string longLine;
    while (longLine.size() < 252) longLine += char('a' + longLine.size() % 26);
    lines.push_back(longLine);
    lines.push_back("short");
    lines.push_back(std::string(250, 'x') + "end");
    for (int i = 0; i < 40; i++) lines.push_back("line " + std::to_string(i) + std::string(size_t(i * 5), '-'));
    return lines;
}

// The way the last action asked the view to go, in lines and in columns:
// 1 towards the end, -1 back, 0 when it asked for no scroll. A scroll
// request never moves the view the other way, wherever the view stands.
struct Direction {
    int lines = 0, columns = 0;
};
Direction asked;

// A click at (x, y) of the bar, only when the bar is there to be clicked.
void ClickBar(HWND hwnd, std::mt19937& rng, int where) {
    if (!WinIsWindowVisible(hwnd)) return;
    RECTL r = DesktopRect(hwnd);
    LONG cx = r.xRight - r.xLeft, cy = r.yTop - r.yBottom;
    if (cx < 6 || cy < 6) return;
    bool vertical = hwnd == hwndVScroll;
    LONG len = vertical ? cy : cx;
    LONG at;
    if (where == 0) at = 2;                      // the arrow at the low end
    else if (where == 1) at = len - 3;           // the arrow at the high end
    else at = LONG(rng() % ULONG(len));          // anywhere, mostly the page areas
    // Down is the low end, right the high end.
    int way = where == 0 ? 1 : where == 1 ? -1 : 0;
    if (vertical) asked.lines = way;
    else asked.columns = -way;
    if (vertical) HeadlessClick((r.xLeft + r.xRight) / 2, r.yBottom + at);
    else HeadlessClick(r.xLeft + at, (r.yBottom + r.yTop) / 2);
}

struct Action {
    int weight;
    const char* name;
    void (*act)(std::mt19937&);
};

const Action actions[] = {
    {30, "char", [](std::mt19937& rng) { HeadlessText(std::string(1, char(0x20 + rng() % 0x5F))); }},
    // Not the soft hyphen 0xF0: it is drawn as the hyphen and reads back as
    // one. Nor the shades 0xB0-0xB2: alone on a row, with no other ink to
    // show the text colour, a shade reads back as a grey full block.
    {8, "cp850", [](std::mt19937& rng) {
         UCHAR ch = UCHAR(0x80 + rng() % 0x7F);
         if (ch == 0xF0 || (ch >= 0xB0 && ch <= 0xB2)) ch = 0xF1;
         HeadlessText(std::string(1, char(ch)));
     }},
    {3, "tab", [](std::mt19937&) { HeadlessText("\t"); }},
    {6, "backspace", [](std::mt19937&) { HeadlessText("\b"); }},
    {5, "enter", [](std::mt19937&) { HeadlessText("\r"); }},
    {5, "delete", [](std::mt19937&) { HeadlessKey(VK_DELETE); }},
    {2, "f9", [](std::mt19937&) { HeadlessKey(VK_F9); }},
    {2, "insert", [](std::mt19937&) { HeadlessKey(VK_INSERT); }},
    {6, "left", [](std::mt19937&) { HeadlessKey(VK_LEFT); asked.columns = -1; }},
    {6, "right", [](std::mt19937&) { HeadlessKey(VK_RIGHT); asked.columns = 1; }},
    {6, "up", [](std::mt19937&) { HeadlessKey(VK_UP); asked.lines = -1; }},
    {6, "down", [](std::mt19937&) { HeadlessKey(VK_DOWN); asked.lines = 1; }},
    {3, "home", [](std::mt19937&) { HeadlessKey(VK_HOME); }},
    {5, "end", [](std::mt19937&) { HeadlessKey(VK_END); }},
    {2, "pageup", [](std::mt19937&) { HeadlessKey(VK_PAGEUP); asked.lines = -1; }},
    {2, "pagedown", [](std::mt19937&) { HeadlessKey(VK_PAGEDOWN); asked.lines = 1; }},
    {1, "ctrl+n", [](std::mt19937&) { HeadlessCtrl('n'); }},
    {4, "wheel", [](std::mt19937& rng) {
         RECTL r = ClientOnDesktop();
         if (r.xRight - r.xLeft < 2 || r.yTop - r.yBottom < 2) return;
         // A notch up (3) scrolls back, a notch down (-3) on.
         int notch = rng() % 2 ? 3 : -3;
         bool sideways = rng() % 3 == 0;
         HeadlessWheel((r.xLeft + r.xRight) / 2, (r.yBottom + r.yTop) / 2, notch, sideways);
         (sideways ? asked.columns : asked.lines) = notch > 0 ? -1 : 1;
     }},
    {6, "vbar", [](std::mt19937& rng) { ClickBar(hwndVScroll, rng, int(rng() % 4)); }},
    {6, "hbar", [](std::mt19937& rng) { ClickBar(hwndHScroll, rng, int(rng() % 4)); }},
    {6, "resize", [](std::mt19937& rng) {
         if (rng() % 3 == 0) HeadlessResize(LONG(1 + rng() % 120), LONG(1 + rng() % 120));
         else HeadlessResize(LONG(200 + rng() % 800), LONG(150 + rng() % 600));
     }},
    {1, "menu", [](std::mt19937& rng) {
         HeadlessAlt(rng() % 2 ? 'e' : 's');
         HeadlessKey(VK_ESC);
         HeadlessKey(VK_ESC);
     }},
};

// The store's essentials: one entry at the edit buffer, which is
// bufferedLine's; sizes 2..255 with LF NUL endings; every heap block one line's.
::testing::AssertionResult StoreWhole() {
    if (lastLine < 0 || lastLine >= MAXLINES) return ::testing::AssertionFailure() << "lastLine " << lastLine;
    if (bufferedLine < 0 || bufferedLine > lastLine)
        return ::testing::AssertionFailure() << "bufferedLine " << bufferedLine << " of " << lastLine;
    std::set<USHORT> blocks;
    for (SHORT i = 0; i <= lastLine; i++) {
        const LineEntry& e = lineTable[i];
        if ((e.text == fpEditBuffer) != (i == bufferedLine))
            return ::testing::AssertionFailure() << "line " << i << " and the edit buffer (buffered " << bufferedLine << ")";
        if (e.size < 2) return ::testing::AssertionFailure() << "line " << i << " size " << int(e.size);
        if (i != bufferedLine) {
            if (PmQueryHeapBlockSize(hHeap, OFFSETOF(e.text)) != e.size)
                return ::testing::AssertionFailure() << "line " << i << " block size";
            if (!blocks.insert(OFFSETOF(e.text)).second) return ::testing::AssertionFailure() << "line " << i << " shares a block";
        }
        const CHAR* bytes = LineBytes(i);
        if (!bytes || bytes[e.size - 2] != '\n' || bytes[e.size - 1] != 0 || memchr(bytes, 0, size_t(e.size - 1)))
            return ::testing::AssertionFailure() << "line " << i << " bytes";
    }
    if (PmQueryHeapBlockCount(hHeap) != ULONG(lastLine))
        return ::testing::AssertionFailure() << PmQueryHeapBlockCount(hHeap) << " blocks for " << lastLine << " stored lines";
    return ::testing::AssertionSuccess();
}

// A view that went against the way the last action asked; "" when it did not.
std::string DirectionDifference(SHORT topBefore, SHORT leftBefore) {
    std::string moved = "view moved from " + std::to_string(topBefore) + "," + std::to_string(leftBefore) + " to " +
                        std::to_string(topLine) + "," + std::to_string(leftCol);
    if (asked.lines * (topLine - topBefore) < 0) return moved + " against a request to scroll lines " + std::to_string(asked.lines);
    if (asked.columns * (leftCol - leftBefore) < 0)
        return moved + " against a request to scroll columns " + std::to_string(asked.columns);
    return "";
}

// What the user sees against the document; the first difference, or "".
std::string ScreenDifference() {
    if (WinQueryActiveWindow(HWND_DESKTOP, FALSE) != hwndFrame) return "a window other than the editor is active";
    if (WinQueryFocus(HWND_DESKTOP, FALSE) != hwndClient) return "the focus is not on the document";
    for (int row = 0; row < ScreenRows(); row++) {
        std::string seen = ScreenRow(row), expected = ExpectedRow(SHORT(topLine + row));
        if (seen != expected) {
            size_t at = 0;
            while (seen[at] == expected[at]) at++;
            if (getenv("MONKEY_PNG")) HeadlessSavePng(getenv("MONKEY_PNG"));
            SHORT caretLine = -1, caretCol = -1;
            CaretCell(&caretLine, &caretCol);
            return "row " + std::to_string(row) + " (line " + std::to_string(topLine + row) + "), column " +
                   std::to_string(leftCol + SHORT(at)) + "; cursor at " + std::to_string(curLine) + "," +
                   std::to_string(curCol) + ", caret at " + std::to_string(caretLine) + "," + std::to_string(caretCol) +
                   "\n  seen:     \"" + seen + "\"\n  expected: \"" + expected + "\"";
        }
    }
    if (curLine < 0 || curLine > lastLine) return "cursor line " + std::to_string(curLine) + " of " + std::to_string(lastLine);
    std::string view = "top " + std::to_string(topLine) + " left " + std::to_string(leftCol) + " cursor " +
                       std::to_string(curLine) + "," + std::to_string(curCol) + " window " +
                       std::to_string(ScreenRows()) + "x" + std::to_string(ScreenColumns());
    // With a whole cell in view the cursor is in view; End on a full line
    // may leave it in column 253, just beyond, and scrolling sideways keeps
    // it one column beyond the edge.
    if (ScreenRows() > 0 && ScreenColumns() > 0) {
        if (curLine < topLine || curLine >= topLine + ScreenRows()) return "cursor line out of view: " + view;
        if (curCol < leftCol || curCol > leftCol + ScreenColumns())
            return "cursor column out of view: " + view;
    }
    // Deleting lines leaves the view where it was, which may be below the
    // last page; the slider then stands at the bottom.
    if (SHORT(SHORT1FROMMR(WinSendMsg(hwndVScroll, SBM_QUERYPOS, MPVOID, MPVOID))) != std::min(topLine, maxTopLine) ||
        SHORT(SHORT1FROMMR(WinSendMsg(hwndHScroll, SBM_QUERYPOS, MPVOID, MPVOID))) != leftCol)
        return "sliders at " + std::to_string(SHORT(SHORT1FROMMR(WinSendMsg(hwndVScroll, SBM_QUERYPOS, MPVOID, MPVOID)))) +
               "," + std::to_string(SHORT(SHORT1FROMMR(WinSendMsg(hwndHScroll, SBM_QUERYPOS, MPVOID, MPVOID)))) +
               ", not at the view: " + view + " lastLine " + std::to_string(lastLine) + " maxTopLine " + std::to_string(maxTopLine);
    if (curLine >= topLine && curLine < topLine + ScreenRows() && curCol >= leftCol && curCol < leftCol + ScreenColumns()) {
        SHORT line = -1, col = -1;
        if (!CaretCell(&line, &col)) return "no caret";
        if (line != curLine || col != curCol)
            return "caret at " + std::to_string(line) + "," + std::to_string(col) + ", cursor at " + std::to_string(curLine) +
                   "," + std::to_string(curCol);
    }
    return "";
}

struct Monkey {
    std::mt19937 rng;
    int total = 0;
    SHORT topBefore = 0, leftBefore = 0;   // the view before the last action
    std::vector<std::string> log;   // the last batch's actions
    bool failed = false;
    size_t boxes = 0;
};

// After each action: the view went the way the action asked, or stayed.
void CheckDirection(Monkey& m) {
    if (m.failed) return;
    std::string wrongWay = DirectionDifference(m.topBefore, m.leftBefore);
    if (wrongWay.empty()) return;
    std::ostringstream s;
    for (const auto& n : m.log) s << n << ' ';
    ADD_FAILURE() << "after " << m.total << " actions: " << wrongWay << "\n  last actions: " << s.str();
    m.failed = true;
}

class MonkeyTest : public EditorTest, public ::testing::WithParamInterface<unsigned> {};

TEST_P(MonkeyTest, ScreenAndStoreFollowRandomUse) {
    WriteFile("m.txt", CrLf(StartLines()));
    static Monkey m;
    m = Monkey{};
    m.rng.seed(GetParam());
    int weights = 0;
    for (const Action& a : actions) weights += a.weight;

    auto check = [] {
        if (m.failed) return;
        std::string diff = ScreenDifference();
        ::testing::AssertionResult whole = StoreWhole();
        if (diff.empty() && whole) return;
        m.failed = true;
        std::ostringstream s;
        for (const auto& n : m.log) s << n << ' ';
        ADD_FAILURE() << "after " << m.total << " actions: " << (diff.empty() ? whole.message() : diff)
                      << "\n  last actions: " << s.str();
    };

    Script script;
    for (int i = 0; i < kActions; i++) {
        script.push_back([weights, i, check] {
            CheckDirection(m);
            asked = Direction{};
            // A question (Ctrl+N on a changed document) is answered No.
            if (MessageCount() > m.boxes) {
                m.boxes = MessageCount();
                if (LastMessage() == "File Unsaved; Save?") {
                    m.log.push_back("(no)");
                    AnswerNo();
                    return;
                }
                ADD_FAILURE() << "message box \"" << LastMessage() << "\" after " << m.total << " actions";
                m.failed = true;
            }
            if (i % kBatch == 0) {
                check();
                m.log.clear();
            }
            if (m.failed) return;
            int pick = int(m.rng() % unsigned(weights));
            const Action* a = actions;
            while (pick >= a->weight) pick -= a++->weight;
            m.log.push_back(a->name);
            m.topBefore = topLine;
            m.leftBefore = leftCol;
            a->act(m.rng);
            m.total++;
        });
    }
    static std::vector<std::string> saved;
    script.push_back([] {
        if (MessageCount() > m.boxes && LastMessage() == "File Unsaved; Save?") {
            m.boxes = MessageCount();
            AnswerNo();
        }
    });
    script.push_back([&] {
        check();
        // Back to a usual size, so the whole document can be seen as well.
        HeadlessResize(800, 600);
    });
    script.push_back([&] {
        check();
        saved = DocumentLines();
        ASSERT_TRUE(SaveFile("out.txt"));
        ExpectSameBytes(ReadFile("out.txt"), CrLf(saved));
        DiscardDocument();
        ASSERT_EQ(LoadFile("out.txt"), LOAD_OK);
        // A file the editor wrote reads back as the same lines.
        EXPECT_EQ(DocumentLines(), saved);
        EXPECT_TRUE(StoreWhole());
        curLine = topLine = curCol = leftCol = 0;
        HeadlessCloseWindow();
    });
    script.push_back([] { if (LastMessage() == "File Unsaved; Save?") AnswerNo(); });
    int code = Run({"m.txt"}, script);
    EXPECT_EQ(code, 0);
    printf("seed %u: %d actions\n", GetParam(), m.total);
}

INSTANTIATE_TEST_SUITE_P(Seeds, MonkeyTest, ::testing::Values(1u, 2u, 3u, 20261222u),
                         [](const auto& info) { return "Seed" + std::to_string(info.param); });

}  // namespace
