/*
 * Gives each test a temporary folder, runs the editor there with a script of steps, and reads back
 * what it stored and drew. SetUp makes the folders and moves into one before Run starts the
 * editor, and TearDown moves back out and deletes both. The screen helpers measure in Courier
 * cells on the desktop, where y grows upward, and combine them with the editor's topLine and
 * leftCol, so that pixels can be compared with document text.
 */
#include "harness.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

// The last line gets its CR LF too, so {"one", "two"} gives 10 bytes, and an empty list gives an
// empty string.
std::string CrLf(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& line : lines) s += line + "\r\n";
    return s;
}

// ---- Fixture --------------------------------------------------------------------

static std::string startDir;

void EditorTest::SetUp() {
    // mkdtemp writes the chosen name over the X's, so the template must be a writable array.
    char templ[] = "/tmp/velmar-editor-XXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    dir = templ;
    // Recovery copies go to a state folder of the test's own, beside its folder.
    char stateTempl[] = "/tmp/velmar-state-XXXXXX";
    ASSERT_NE(mkdtemp(stateTempl), nullptr);
    stateDir = stateTempl;
    setenv("XDG_STATE_HOME", stateDir.c_str(), 1);
    // Taken before the move into the test's folder, since TearDown returns here.
    startDir = fs::current_path();
    fs::current_path(dir);
}

void EditorTest::TearDown() {
    fs::current_path(startDir);
    std::error_code ec;
    // A folder without write permission could not be emptied, so the owner's rights come back
    // first. The error code keeps a failed cleanup from throwing.
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir, ec);
    fs::remove_all(stateDir, ec);
}

int EditorTest::Run(const std::vector<std::string>& args, Script script) {
    try {
        return RunEditor(args, std::move(script));
    } catch (const HeadlessScriptOver& e) {
        // The exception becomes a test failure that names the last message box, often the question
        // the script left unanswered.
        ADD_FAILURE() << e.what() << "; last message box: \"" << LastMessage() << "\"";
        return -1;
    }
}

void EditorTest::WriteFile(const std::string& name, const std::string& bytes) const {
    std::ofstream out(PathOf(name), std::ios::binary);
    out << bytes;
}

// A file that cannot be opened reads as an empty string, the same as an empty file.
std::string EditorTest::ReadFile(const std::string& name) const {
    std::ifstream in(PathOf(name), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool EditorTest::FileExists(const std::string& name) const { return fs::exists(PathOf(name)); }

// ---- Screen ---------------------------------------------------------------------

Cell CourierCell() {
    HPS hps = WinGetPS(hwndClient);
    FONTMETRICS fm{};
    LONG cFonts = 1;
    GpiQueryFonts(hps, QF_PRIVATE, "Courier", &cFonts, sizeof fm, &fm);
    WinReleasePS(hps);
    return Cell{fm.lAveCharWidth, fm.lMaxBaselineExt};
}

RECTL DesktopRect(HWND hwnd) {
    RECTL rcl;
    WinQueryWindowRect(hwnd, &rcl);
    // The window's own rectangle starts at 0,0, so mapping that one corner and adding the size
    // gives the desktop position.
    POINTL ptl = {0, 0};
    WinMapWindowPoints(hwnd, HWND_DESKTOP, &ptl, 1);
    return RECTL{ptl.x, ptl.y, ptl.x + rcl.xRight, ptl.y + rcl.yTop};
}

RECTL ClientOnDesktop() { return DesktopRect(hwndClient); }

int ScreenColumns() {
    RECTL r = ClientOnDesktop();
    return int((r.xRight - r.xLeft) / CourierCell().cx);
}

int ScreenRows() {
    RECTL r = ClientOnDesktop();
    return int((r.yTop - r.yBottom) / CourierCell().cy);
}

std::string ScreenRow(int row, int count) {
    Cell cell = CourierCell();
    RECTL r = ClientOnDesktop();
    if (count < 0) count = ScreenColumns();
    WinShowCursor(hwndClient, FALSE);
    // Rows count down while y counts up: with yTop 400 and cells 16 high, row 0 has its bottom
    // edge at 384.
    std::string text = HeadlessReadCells(r.xLeft, r.yTop - (row + 1) * cell.cy, cell.cx, cell.cy, count);
    WinShowCursor(hwndClient, TRUE);
    return text;
}

std::string DocumentLine(SHORT line) {
    const char* text = LineBytes(line);
    return text ? std::string(text, size_t(LineLength(line))) : std::string();
}

std::vector<std::string> DocumentLines() {
    std::vector<std::string> lines;
    for (SHORT i = 0; i <= lastLine; i++) lines.push_back(DocumentLine(i));
    return lines;
}

std::string ExpectedRow(SHORT line) {
    int w = ScreenColumns();
    std::string text = line <= lastLine ? DocumentLine(line) : std::string();
    // With leftCol 3 and 5 columns, "abcdef" becomes "def" and two blanks. A line that ends before
    // leftCol, or lies past lastLine, becomes all blanks.
    text = leftCol < SHORT(text.size()) ? text.substr(size_t(leftCol)) : std::string();
    text.resize(size_t(w), ' ');
    return text;
}

void ExpectScreenShowsDocument() {
    for (int row = 0; row < ScreenRows(); row++)
        EXPECT_EQ(ScreenRow(row), ExpectedRow(SHORT(topLine + row))) << "row " << row << " (line " << topLine + row << ")";
}

// The caret is the set of client pixels that change when it is hidden.
bool CaretCell(SHORT* line, SHORT* col) {
    RECTL r = ClientOnDesktop();
    std::vector<uint32_t> shown, hidden;
    for (LONG y = r.yBottom; y < r.yTop; y++)
        for (LONG x = r.xLeft; x < r.xRight; x++) shown.push_back(HeadlessPixel(x, y));
    WinShowCursor(hwndClient, FALSE);
    for (LONG y = r.yBottom; y < r.yTop; y++)
        for (LONG x = r.xLeft; x < r.xRight; x++) hidden.push_back(HeadlessPixel(x, y));
    WinShowCursor(hwndClient, TRUE);

    LONG width = r.xRight - r.xLeft;
    LONG xMin = INT32_MAX, yMax = INT32_MIN;
    // Pixels were stored row by row from the bottom: at width 100, index 205 is x 5, y 2. The
    // leftmost and topmost changed pixels are kept.
    for (size_t i = 0; i < shown.size(); i++) {
        if (shown[i] == hidden[i]) continue;
        xMin = std::min(xMin, LONG(i % size_t(width)));
        yMax = std::max(yMax, LONG(i / size_t(width)));
    }
    // No pixel changed, so line and col are left untouched.
    if (xMin == INT32_MAX) return false;
    Cell cell = CourierCell();
    // yMax counts from the bottom and is flipped here: in a window 320 high with 16-pixel cells,
    // yMax 303 gives row 1, hence topLine + 1.
    LONG cyWindow = r.yTop - r.yBottom;
    *col = SHORT(xMin / cell.cx + leftCol);
    *line = SHORT((cyWindow - 1 - yMax) / cell.cy + topLine);
    return true;
}

void ExpectSameBytes(const std::string& actual, const std::string& expected) {
    if (actual == expected) return;
    size_t at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) at++;
    // Shows up to 20 bytes before the difference. The test avoids unsigned wraparound when it lies
    // nearer the start.
    size_t from = at < 20 ? 0 : at - 20;
    ADD_FAILURE() << "files differ at byte " << at << " (sizes " << actual.size() << " and " << expected.size()
                  << ")\n  actual:   \"" << actual.substr(from, 40) << "\"\n  expected: \"" << expected.substr(from, 40)
                  << "\"";
}

std::string LastMessage() {
    const auto& boxes = HeadlessMessageBoxes();
    return boxes.empty() ? std::string() : boxes.back().text;
}

size_t MessageCount() { return HeadlessMessageBoxes().size(); }

// ---- Input ----------------------------------------------------------------------

void AnswerYes() { HeadlessChar('y'); }
void AnswerNo() { HeadlessChar('n'); }
void AnswerOk() { HeadlessText("\r"); }

Script ExitWithoutSaving() {
    return {
        [] {
            HeadlessAlt('f');
            HeadlessChar('e');
        },
        [] {
            EXPECT_EQ(LastMessage(), "File Unsaved; Save?");
            AnswerNo();
        },
    };
}
