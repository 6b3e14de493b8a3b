// The editor's test fixture: runs the real editor (runner.h) in a folder of
// its own and reads back what it showed. Each test case runs in a process of
// its own, since the editor's state is program-wide.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runner.h"

// A CR LF file of the given lines.
std::string CrLf(const std::vector<std::string>& lines);

class EditorTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the editor with the arguments and runs the script. Returns the
    // exit code; a script that runs out while the editor waits fails the test.
    int Run(const std::vector<std::string>& args, Script script);

    // Files in the test's own folder (the current directory while it runs).
    std::string dir;
    // XDG_STATE_HOME while the test runs.
    std::string stateDir;
    std::string PathOf(const std::string& name) const { return dir + "/" + name; }
    void WriteFile(const std::string& name, const std::string& bytes) const;
    std::string ReadFile(const std::string& name) const;
    bool FileExists(const std::string& name) const;
};

// ---- What the editor shows ---------------------------------------------------

// The Courier cell as GpiQueryFonts reports it, as the editor asks for it.
struct Cell {
    LONG cx, cy;
};
Cell CourierCell();

// A window's rectangle on the desktop; the client window's.
RECTL DesktopRect(HWND hwnd);
RECTL ClientOnDesktop();

// The text of a row of the client window (0 at the top), `count` cells from
// the left edge, read from the screen. The caret is hidden while reading.
std::string ScreenRow(int row, int count = -1);
// Whole columns and rows that the client window shows.
int ScreenColumns();
int ScreenRows();

// The document as the store holds it.
std::vector<std::string> DocumentLines();
std::string DocumentLine(SHORT line);

// The text a row of the screen should show for the document line: the
// part from leftCol on, cut at the window's edge, padded with blanks.
std::string ExpectedRow(SHORT line);

// Checks every visible row of the screen against the document.
void ExpectScreenShowsDocument();

// The cell the caret is drawn in, in document columns and lines, found from
// the screen; false when no caret is visible.
bool CaretCell(SHORT* line, SHORT* col);

// Compares file bytes, reporting the first difference instead of both
// whole files.
void ExpectSameBytes(const std::string& actual, const std::string& expected);

// Message boxes shown so far; the last one.
std::string LastMessage();
size_t MessageCount();

// ---- Input --------------------------------------------------------------------

// Answers the message box that is waiting.
void AnswerYes();
void AnswerNo();
void AnswerOk();

// Steps that end the editor: Exit from the File menu, answering
// "No" to the unsaved-changes question when it comes.
Script ExitWithoutSaving();
