// Open checks the named file before the document is given up: a name that
// cannot be read is answered at once, and the modified document stays as it
// was, screen and all; a file whose long lines are split says so once, as
// it comes up, before anything could be written.
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>

#include "../case_name.h"
#include "dialog_steps.h"

namespace fs = std::filesystem;

namespace {

const std::string kNotes = CrLf({"first note", "second note", "third note"});

// Every pixel of the desktop.
std::vector<uint32_t> Desktop() {
    std::vector<uint32_t> pixels;
    for (LONG y = 0; y < HeadlessHeight(); ++y)
        for (LONG x = 0; x < HeadlessWidth(); ++x) pixels.push_back(HeadlessPixel(x, y));
    return pixels;
}

std::string ManyLines(int count) {
    std::string s;
    for (int i = 0; i < count; ++i) s += "x\r\n";
    return s;
}

// ---- A name that cannot be read ----------------------------------------------

enum class Kind { None, Bytes, Folder, Fifo };

struct Unreadable {
    const char* what;
    const char* typed;   // what the user types into the name field
    Kind kind;
    std::string bytes;   // the file's bytes, for Kind::Bytes
};

void PrintTo(const Unreadable& c, std::ostream* os) { *os << c.what; }

class OpenUnreadableTest : public EditorTest, public ::testing::WithParamInterface<Unreadable> {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        WriteFile("Notes.txt", kNotes);
    }
};

TEST_P(OpenUnreadableTest, LeavesTheModifiedDocumentAsItWas) {
    const Unreadable& c = GetParam();
    const std::string target = PathOf("target.txt");
    if (c.kind == Kind::Bytes) WriteFile("target.txt", c.bytes);
    if (c.kind == Kind::Folder) fs::create_directory(target);
    if (c.kind == Kind::Fifo) {
        ASSERT_EQ(mkfifo(target.c_str(), 0644), 0);
    }

    std::vector<uint32_t> before;
    std::string name;
    SHORT line = 0, col = 0, top = 0;
    int code = Run({"Notes.txt"}, Script{
        [] {
            HeadlessKey(VK_DOWN);
            HeadlessKey(VK_END);
            HeadlessText("!");
        },
        [&] {
            ASSERT_TRUE(fDirty);
            before = Desktop();
            name = szFileName;
            line = curLine;
            col = curCol;
            top = topLine;
            HeadlessKey(VK_F3);
        },
        [&] { HeadlessText(std::string(c.typed) + "\r"); },
        [] {
            // Answered at once: nothing is asked about the changes first.
            ASSERT_EQ(MessageCount(), 1u);
            EXPECT_EQ(LastMessage(), "Error -- Cannot Read File");
            EXPECT_EQ(HeadlessMessageBoxes().back().caption, "Velmar");
            EXPECT_EQ(HeadlessMessageBoxes().back().style, 0x0030);
            EXPECT_EQ(DocumentLine(1), "second note!");
            AnswerOk();
        },
        [&] {
            EXPECT_FALSE(DialogShows(IDL_FILES));
            EXPECT_EQ(MessageCount(), 1u);
            EXPECT_EQ(HeadlessTitle(), "Velmar - NOTES.TXT");
            EXPECT_EQ(szFileName, name);
            EXPECT_EQ(DocumentLines(), (std::vector<std::string>{"first note", "second note!", "third note"}));
            EXPECT_TRUE(fDirty);
            EXPECT_EQ(curLine, line);
            EXPECT_EQ(curCol, col);
            EXPECT_EQ(topLine, top);
            EXPECT_TRUE(Desktop() == before) << "the screen is not as it was";
            // Still modified: ending asks, and No leaves the file as it was.
            HeadlessCloseWindow();
        },
        [] {
            EXPECT_EQ(LastMessage(), "File Unsaved; Save?");
            AnswerNo();
        },
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(ReadFile("Notes.txt"), kNotes);
    if (c.kind == Kind::Bytes) {
        EXPECT_EQ(ReadFile("target.txt"), c.bytes);
    }
}

const Unreadable kUnreadable[] = {
    {"mistyped name", "Ntoes.txt", Kind::None, ""},
    {"missing folder", "nowhere\\target.txt", Kind::None, ""},
    {"folder", "target.txt", Kind::Folder, ""},
    {"pipe", "target.txt", Kind::Fifo, ""},
    {"NUL bytes", "target.txt", Kind::Bytes, std::string("text\r\n\0more\r\n", 13)},
    {"data after Ctrl-Z", "target.txt", Kind::Bytes, "abc\x1A" "def\r\nline2\r\n"},
    {"too large", "target.txt", Kind::Bytes, std::string(50001, 'y')},
    {"too many lines", "target.txt", Kind::Bytes, ManyLines(4097)},
};

INSTANTIATE_TEST_SUITE_P(Names, OpenUnreadableTest, ::testing::ValuesIn(kUnreadable),
                         [](const auto& info) { return CaseName(info.param.what); });

// ---- Long lines split ---------------------------------------------------------

struct LongLines {
    const char* what;
    std::string bytes;
    std::vector<std::string> lines;
    bool notice;
};

void PrintTo(const LongLines& c, std::ostream* os) { *os << c.what; }

class OpenLongLinesTest : public EditorTest, public ::testing::WithParamInterface<LongLines> {};

// Opened over a modified document: the question comes first, then the file
// is shown with the notice over it, once.
TEST_P(OpenLongLinesTest, SaysSoOnceWhenLinesAreSplit) {
    const LongLines& c = GetParam();
    WriteFile("Notes.txt", kNotes);
    WriteFile("long.txt", c.bytes);
    int code = Run({"Notes.txt"}, Script{
        [] { HeadlessText("!"); },
        [] { HeadlessKey(VK_F3); },
        [] { HeadlessText("long.txt\r"); },
        [] {
            EXPECT_EQ(LastMessage(), "File Unsaved; Save?");
            AnswerNo();
        },
        [&] {
            if (!c.notice) return;
            ASSERT_EQ(MessageCount(), 2u);
            EXPECT_EQ(LastMessage(), "Warning -- Long Lines Split");
            EXPECT_EQ(HeadlessMessageBoxes().back().caption, "Velmar");
            EXPECT_EQ(HeadlessMessageBoxes().back().style, 0x0030);
            // The file is loaded and named under the notice, and nothing is written.
            EXPECT_EQ(HeadlessTitle(), "Velmar - LONG.TXT");
            EXPECT_EQ(DocumentLines(), c.lines);
            EXPECT_EQ(ReadFile("long.txt"), c.bytes);
            AnswerOk();
        },
        [&] {
            EXPECT_FALSE(DialogShows(IDL_FILES));
            EXPECT_EQ(MessageCount(), c.notice ? 2u : 1u);
            EXPECT_EQ(HeadlessTitle(), "Velmar - LONG.TXT");
            EXPECT_EQ(DocumentLines(), c.lines);
            EXPECT_FALSE(fDirty);
            ExpectScreenShowsDocument();
            HeadlessCloseWindow();
        },
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(ReadFile("long.txt"), c.bytes);
    EXPECT_EQ(ReadFile("Notes.txt"), kNotes);
}

const LongLines kLongLines[] = {
    {"300 characters", "short\r\n" + std::string(300, 'w') + "\r\nend\r\n",
     {"short", std::string(253, 'w'), std::string(47, 'w'), "end"}, true},
    {"254 characters, last", std::string(254, 'v'), {std::string(253, 'v'), "v"}, true},
    {"253 characters", std::string(253, 'u') + "\r\n" + std::string(253, 'u') + "\r\n",
     {std::string(253, 'u'), std::string(253, 'u')}, false},
    {"Ctrl-Z at the end", "a\r\nb\r\n\x1A\x1A", {"a", "b"}, false},
};

INSTANTIATE_TEST_SUITE_P(Files, OpenLongLinesTest, ::testing::ValuesIn(kLongLines),
                         [](const auto& info) { return CaseName(info.param.what); });

}  // namespace
