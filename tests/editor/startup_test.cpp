// Start-up: the document before the window, the title, the first screen,
// files that cannot be loaded, and the fatal errors that end the program.
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "harness.h"

namespace {

TEST_F(EditorTest, WithoutArgumentShowsEmptyUntitled) {
    int code = Run({}, Script{
        [] {
            EXPECT_EQ(HeadlessTitle(), "Velmar - (Untitled)");
            EXPECT_EQ(DocumentLines(), std::vector<std::string>{""});
            EXPECT_FALSE(fDirty);
            EXPECT_EQ(fInsertMode, 1);
            // The editor paints with the Courier cell that the font reports.
            Cell cell = CourierCell();
            EXPECT_GT(cell.cx, 0);
            EXPECT_GT(cell.cy, 0);
            EXPECT_EQ(cxChar, cell.cx);
            EXPECT_EQ(cyChar, cell.cy);
            EXPECT_EQ(WinQueryFocus(HWND_DESKTOP, FALSE), hwndClient);
            SHORT line = -1, col = -1;
            EXPECT_TRUE(CaretCell(&line, &col));
            EXPECT_EQ(line, 0);
            EXPECT_EQ(col, 0);
            ExpectScreenShowsDocument();
            HeadlessCloseWindow();
        },
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(HeadlessMessageBoxes().empty());
}

TEST_F(EditorTest, RelativeNameBecomesFullPathAndTitle) {
    std::vector<std::string> lines = {"Velmar shows this", "", "  and this", "third line"};
    WriteFile("notes.txt", CrLf(lines));
    int code = Run({"notes.txt", "ignored.txt"}, Script{
        [] {
            CHAR cwd[CCHFILENAME];
            ASSERT_TRUE(QueryCurrentDir(cwd, sizeof cwd));
            EXPECT_EQ(std::string(szFileName), std::string(cwd) + "\\notes.txt");   // as typed: the title shows it upper case
            EXPECT_EQ(HeadlessTitle(), "Velmar - NOTES.TXT");
            EXPECT_EQ(ScreenRow(0, 18), "Velmar shows this ");
            EXPECT_EQ(ScreenRow(3, 11), "third line ");
            ExpectScreenShowsDocument();
            if (const char* shot = getenv("VELMAR_EDITOR_SHOT")) HeadlessSavePng(shot);
            HeadlessCloseWindow();
        },
    });
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(FileExists("ignored.txt"));
}

TEST_F(EditorTest, AbsoluteHostPathIsCompleted) {
    WriteFile("Mixed.Txt", CrLf({"abc"}));
    std::string path = PathOf("Mixed.Txt");
    Run({path}, Script{
        [] {
            EXPECT_EQ(HeadlessTitle(), "Velmar - MIXED.TXT");
            EXPECT_EQ(std::string(szFileName, 3), "C:\\");
            EXPECT_EQ(strchr(szFileName, '/'), nullptr);
            EXPECT_EQ(DocumentLines(), std::vector<std::string>{"abc"});
            HeadlessCloseWindow();
        },
    });
}

// The title holds the longest base name the file name can have.
TEST_F(EditorTest, LongBaseNameFitsTitle) {
    CHAR cwd[CCHFILENAME];
    Run({}, Script{[&] { QueryCurrentDir(cwd, sizeof cwd); HeadlessCloseWindow(); }});
    // The full name must fit szFileName with its NUL.
    size_t room = CCHFILENAME - 1 - strlen(cwd) - 1;
    std::string name = std::string(room - 4, 'n') + ".txt";
    WriteFile(name, CrLf({"long"}));
    std::string upper = std::string(room - 4, 'N') + ".TXT";
    int code = Run({name}, Script{
        [&] {
            EXPECT_EQ(strlen(szFileName), CCHFILENAME - 1);
            EXPECT_EQ(HeadlessTitle(), "Velmar - " + upper);
            EXPECT_EQ(std::string(szTitle), "Velmar - " + upper);
            HeadlessCloseWindow();
        },
    });
    EXPECT_EQ(code, 0);
}

// ---- Files that cannot be loaded -------------------------------------------

struct BadFile {
    const char* name;
    std::string arg;
    std::function<std::string()> bytes;   // nullptr: no such file
    const char* reason;
    const char* title;
};

std::string ManyLines(int count) {
    std::string s;
    for (int i = 0; i < count; i++) s += "\r\n";
    return s;
}

const BadFile badFiles[] = {
    {"Missing", "missing.txt", nullptr, "file open failure", "Velmar - MISSING.TXT"},
    {"TooLarge", "big.txt", [] { return std::string(50001, 'x'); }, "file too large", "Velmar - BIG.TXT"},
    {"TooManyLines", "lines.txt", [] { return ManyLines(4097); }, "maximum lines exceeded", "Velmar - LINES.TXT"},
    {"NameTooLongForFullPath", std::string(140, 'q') + ".txt", nullptr, "file open failure", "Velmar - (Untitled)"},
    {"Folder", "folder", nullptr, "file open failure", "Velmar - FOLDER"},
    // Bytes that are no text: read up to the NUL, one save would cut the file.
    {"StrayNul", "nul.txt", [] { return std::string("text\r\nmore\0text\r\n", 18); }, "file contains NUL bytes",
     "Velmar - NUL.TXT"},
    {"Binary", "prog.txt", [] { return std::string("\x7F" "ELF\x02\x01\x01\0\0\0", 10); },
     "file contains NUL bytes", "Velmar - PROG.TXT"},
    // Data after the Ctrl-Z that ends the data: one save would drop it.
    {"DataAfterCtrlZ", "ctrlz.txt", [] { return std::string("abc\x1A" "def\r\nline2\r\n"); },
     "data after the end-of-file mark (Ctrl-Z)", "Velmar - CTRLZ.TXT"},
};

void PrintTo(const BadFile& c, std::ostream* os) { *os << c.name; }

class BadFileTest : public EditorTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(BadFileTest, IsFatalWithReason) {
    const BadFile& c = GetParam();
    if (c.bytes) WriteFile(c.arg, c.bytes());
    if (std::string(c.name) == "Folder") std::filesystem::create_directory(PathOf(c.arg));
    int code = Run({c.arg}, Script{
        [&] {
            // The window is up and titled when the error is shown.
            ASSERT_EQ(MessageCount(), 1u);
            EXPECT_EQ(HeadlessMessageBoxes()[0].caption, "Velmar");
            EXPECT_EQ(HeadlessMessageBoxes()[0].text, std::string("Program Error: ") + c.reason);
            EXPECT_EQ(HeadlessMessageBoxes()[0].style, 0x0040);
            EXPECT_EQ(HeadlessTitle(), c.title);
            EXPECT_TRUE(HeadlessFindText(std::string("Program Error: ") + c.reason));
            // What the window shows around the box is an empty document.
            EXPECT_EQ(DocumentLines(), std::vector<std::string>{""});
            for (int row = 0; row < 3; row++) EXPECT_EQ(ScreenRow(row), ExpectedRow(SHORT(row)));
            AnswerOk();
        },
    });
    EXPECT_EQ(code, 1);
    EXPECT_EQ(MessageCount(), 1u);
    if (c.bytes) {
        EXPECT_EQ(ReadFile(c.arg), c.bytes());   // refused, never cut
    }
}

INSTANTIATE_TEST_SUITE_P(Files, BadFileTest, ::testing::ValuesIn(badFiles),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditorTest, LargestFileLoads) {
    std::string bytes;
    while (bytes.size() < 50000) bytes += std::string(98, 'a') + "\r\n";
    bytes.resize(50000);
    WriteFile("max.txt", bytes);
    int code = Run({"max.txt"}, Script{
        [] {
            EXPECT_TRUE(HeadlessMessageBoxes().empty());
            EXPECT_EQ(lastLine, 499);
            HeadlessKey(VK_F2);
            HeadlessCloseWindow();
        },
    });
    EXPECT_EQ(code, 0);
    ExpectSameBytes(ReadFile("max.txt"), bytes);
}

// ---- The full document ------------------------------------------------------------

// Enter in a document of 4096 lines is the fatal "maximum lines reached";
// the question that comes before the end saves every line intact.
TEST_F(EditorTest, EnterInFullDocumentSavesOnYes) {
    std::vector<std::string> lines;
    for (int i = 0; i < 4096; i++) lines.push_back(std::to_string(i));
    WriteFile("full.txt", CrLf(lines));
    int code = Run({"full.txt"}, Script{
        [] { HeadlessKey(VK_DOWN); HeadlessText("x\r"); },
        [] {
            EXPECT_EQ(LastMessage(), "Program Error: maximum lines reached; line 1723");
            EXPECT_EQ(HeadlessMessageBoxes().back().style, 0x0040);
            AnswerOk();
        },
        [] {
            EXPECT_EQ(LastMessage(), "File Unsaved; Save?");
            AnswerYes();
        },
    });
    EXPECT_EQ(code, 1);
    lines[1] = "x1";
    ExpectSameBytes(ReadFile("full.txt"), CrLf(lines));
}

TEST_F(EditorTest, EnterInFullDocumentNoKeepsFile) {
    std::vector<std::string> lines(4096, "z");
    WriteFile("full.txt", CrLf(lines));
    int code = Run({"full.txt"}, Script{
        [] { HeadlessText("\r"); },
        [] { AnswerOk(); },
        [] { AnswerNo(); },
    });
    EXPECT_EQ(code, 1);
    ExpectSameBytes(ReadFile("full.txt"), CrLf(lines));
}

// When the heap cannot grow, the fatal error still offers to save what the
// document held before the failing key.
TEST_F(EditorTest, HeapExhaustedSavesOnYes) {
    WriteFile("h.txt", CrLf({"abc"}));
    int code = Run({"h.txt"}, Script{
        [] {
            PmSetHeapLimit(2048);
            for (int i = 0; i < 200; i++) HeadlessText("0123456789\r");
        },
        [] {
            EXPECT_EQ(LastMessage().rfind("Program Error: ", 0), 0u) << LastMessage();
            AnswerOk();
        },
        [] {
            EXPECT_EQ(LastMessage(), "File Unsaved; Save?");
            PmSetHeapLimit(0);
            AnswerYes();
        },
    });
    EXPECT_EQ(code, 1);
    // Whole lines of what was typed, then the line the failing Enter would
    // have split, nothing torn.
    std::string saved = ReadFile("h.txt");
    ASSERT_GE(saved.size(), 15u + 12u);
    size_t typed = (saved.size() - 15) / 12;
    std::string expected;
    for (size_t i = 0; i < typed; i++) expected += "0123456789\r\n";
    ExpectSameBytes(saved, expected + "0123456789abc\r\n");
}

}  // namespace
