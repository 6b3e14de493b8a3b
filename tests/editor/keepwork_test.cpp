// Saving never loses work: the file the document was read from is the one
// written, a file another program changed is not written over unasked, a
// file too large to open again is saved with a warning, and a failing write
// leaves the old bytes.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include "harness.h"
#include "kernel_hooks.h"

namespace {

namespace fs = std::filesystem;

// ---- The file as the kernel resolved its name ---------------------------------

struct NamedFile {
    const char* name;
    std::vector<std::string> files;   // each holds its own name as its line
    const char* arg;
    bool deleteFirst;                 // the file is deleted while open
    const char* written;
    const char* title;
};

const NamedFile namedFiles[] = {
    {"LowerTwin", {"notes.txt", "NOTES.TXT"}, "notes.txt", false, "notes.txt", "Velmar - NOTES.TXT"},
    {"UpperTwin", {"notes.txt", "NOTES.TXT"}, "NOTES.TXT", false, "NOTES.TXT", "Velmar - NOTES.TXT"},
    {"MixedCaseTyped", {"Mixed.Txt"}, "MIXED.TXT", false, "Mixed.Txt", "Velmar - MIXED.TXT"},
    {"DeletedWhileOpen", {"d2.txt"}, "D2.TXT", true, "d2.txt", "Velmar - D2.TXT"},
};

void PrintTo(const NamedFile& c, std::ostream* os) { *os << c.name; }

class NamedFileTest : public EditorTest, public ::testing::WithParamInterface<NamedFile> {};

TEST_P(NamedFileTest, SaveWritesTheFileThatWasRead) {
    const NamedFile& c = GetParam();
    for (const std::string& f : c.files) WriteFile(f, CrLf({f}));
    int code = Run({c.arg}, Script{
        [&] {
            EXPECT_EQ(HeadlessTitle(), c.title);
            EXPECT_EQ(DocumentLine(0), c.written);
            HeadlessText("X");
            if (c.deleteFirst) fs::remove(PathOf(c.written));
            HeadlessKey(VK_F2);
        },
        [&] {
            EXPECT_TRUE(HeadlessMessageBoxes().empty()) << LastMessage();
            EXPECT_FALSE(fDirty);
            EXPECT_EQ(HeadlessTitle(), c.title);
            // A second save goes to the same file.
            HeadlessText("Y");
            HeadlessKey(VK_F2);
            HeadlessCloseWindow();
        },
    });
    EXPECT_EQ(code, 0);
    std::vector<std::string> entries;
    for (const auto& e : fs::directory_iterator(dir)) entries.push_back(e.path().filename());
    std::sort(entries.begin(), entries.end());
    std::vector<std::string> expected(c.files);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(entries, expected);
    for (const std::string& f : c.files) {
        EXPECT_EQ(ReadFile(f), f == c.written ? CrLf({"XY" + f}) : CrLf({f})) << f;
    }
}

INSTANTIATE_TEST_SUITE_P(Names, NamedFileTest, ::testing::ValuesIn(namedFiles),
                         [](const auto& info) { return std::string(info.param.name); });

// The current directory has a twin that differs only in case: the file is
// read from and written to the current one.
TEST_F(EditorTest, CurrentDirectoryWithATwinIsTheOneUsed) {
    fs::create_directory(PathOf("Work"));
    fs::create_directory(PathOf("WORK"));
    WriteFile("Work/notes.txt", CrLf({"in Work"}));
    WriteFile("WORK/notes.txt", CrLf({"in WORK"}));
    ASSERT_EQ(chdir(PathOf("Work").c_str()), 0);
    int code = Run({"notes.txt"}, Script{
        [] {
            EXPECT_EQ(DocumentLine(0), "in Work");
            HeadlessText("X");
            HeadlessKey(VK_F2);
            HeadlessCloseWindow();
        },
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(ReadFile("Work/notes.txt"), CrLf({"Xin Work"}));
    EXPECT_EQ(ReadFile("WORK/notes.txt"), CrLf({"in WORK"}));
}

// ---- A file changed by another program -----------------------------------------

// Leaves the modification time well apart from the editor's own write, as
// a program writing a moment later would.
void Touch(const std::string& path, time_t seconds) {
    const struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
    utimensat(AT_FDCWD, path.c_str(), times, 0);
}

struct Change {
    const char* name;
    std::function<void(const std::string&)> change;   // done to a.txt before F2
    int answer;                                        // 'y', 'n', or 0: no question
    bool saved;
};

const std::string theirs = CrLf({"their work"});

const Change changes[] = {
    {"Unchanged", [](const std::string&) {}, 0, true},
    {"RewrittenYes", [](const std::string& p) { std::ofstream(p, std::ios::binary) << theirs; }, 'y', true},
    {"RewrittenNo", [](const std::string& p) { std::ofstream(p, std::ios::binary) << theirs; }, 'n', false},
    {"SameSizeNo", [](const std::string& p) {
         std::ofstream(p, std::ios::binary) << CrLf({"FIRST", "SECOND"});
         Touch(p, 1000000);
     }, 'n', false},
    {"RenamedOverNo", [](const std::string& p) {
         std::ofstream(p + ".tmp", std::ios::binary) << theirs;
         fs::rename(p + ".tmp", p);
     }, 'n', false},
    {"TouchedYes", [](const std::string& p) { Touch(p, 2000000); }, 'y', true},
    {"Deleted", [](const std::string& p) { fs::remove(p); }, 0, true},
};

void PrintTo(const Change& c, std::ostream* os) { *os << c.name; }

class ChangedOnDiskTest : public EditorTest, public ::testing::WithParamInterface<Change> {};

TEST_P(ChangedOnDiskTest, AsksBeforeWritingOverIt) {
    const Change& c = GetParam();
    WriteFile("a.txt", CrLf({"first", "second"}));
    const std::string path = PathOf("a.txt");
    std::string before;
    int code = Run({"a.txt"}, Script{
        [&] {
            HeadlessText("X");
            c.change(path);
            before = FileExists("a.txt") ? ReadFile("a.txt") : "";
            HeadlessKey(VK_F2);
        },
        [&] {
            if (!c.answer) return;
            ASSERT_EQ(MessageCount(), 1u);
            EXPECT_EQ(HeadlessMessageBoxes()[0].text, "File Changed on Disk; Replace?");
            EXPECT_EQ(HeadlessMessageBoxes()[0].caption, "Velmar");
            EXPECT_EQ(HeadlessMessageBoxes()[0].style, 0x0014);
            HeadlessChar(UCHAR(c.answer));
        },
        [&] {
            EXPECT_EQ(fDirty != FALSE, !c.saved);
            EXPECT_EQ(MessageCount(), c.answer ? 1u : 0u);
            if (c.saved) {
                // Written now, the file is ours again: the next save asks nothing.
                HeadlessText("Y");
                HeadlessKey(VK_F2);
            }
            HeadlessCloseWindow();
        },
        [&] {
            if (!c.saved) {
                EXPECT_EQ(LastMessage(), "File Unsaved; Save?");
                AnswerNo();
            }
        },
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(ReadFile("a.txt"), c.saved ? CrLf({"XYfirst", "second"}) : before);
}

INSTANTIATE_TEST_SUITE_P(Changes, ChangedOnDiskTest, ::testing::ValuesIn(changes),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- A file too large to be opened again ------------------------------------------

struct Growth {
    const char* name;
    std::string disk;
    Step edit;
    bool warned;
};

std::string Lines(size_t count, size_t width, const char* end) {
    std::string s;
    for (size_t i = 0; i < count; ++i) s += std::string(width, 'g') + end;
    return s;
}

const Growth growths[] = {
    // 50,000 bytes of LF-only lines: 50,500 once they have their CRs.
    {"LfOnlyGainsItsCrs", Lines(500, 99, "\n"), [] {}, true},
    {"TypedPast", Lines(499, 98, "\r\n") + std::string(97, 'g') + "\r\n", [] { HeadlessText("abcd"); }, true},
    {"ExactlyTheLimit", Lines(499, 98, "\r\n") + std::string(97, 'g') + "\r\n", [] { HeadlessText("a"); }, false},
};

void PrintTo(const Growth& c, std::ostream* os) { *os << c.name; }

class GrowthTest : public EditorTest, public ::testing::WithParamInterface<Growth> {};

TEST_P(GrowthTest, SavedAndThenWarned) {
    const Growth& c = GetParam();
    WriteFile("big.txt", c.disk);
    std::vector<std::string> lines;
    int code = Run({"big.txt"}, Script{
        [&] {
            c.edit();
            HeadlessKey(VK_F2);
        },
        [&] {
            lines = DocumentLines();
            EXPECT_FALSE(fDirty);
            if (!c.warned) {
                EXPECT_EQ(MessageCount(), 0u);
                HeadlessCloseWindow();
                return;
            }
            ASSERT_EQ(MessageCount(), 1u);
            EXPECT_EQ(LastMessage(), "Warning -- File Exceeds 50,000 Bytes");
            EXPECT_EQ(HeadlessMessageBoxes()[0].style, 0x0030);
            AnswerOk();
        },
        [&] { HeadlessCloseWindow(); },
    });
    EXPECT_EQ(code, 0);
    // The work is on disk, whole.
    ExpectSameBytes(ReadFile("big.txt"), CrLf(lines));
    EXPECT_EQ(ReadFile("big.txt").size() > 50000, c.warned);
}

INSTANTIATE_TEST_SUITE_P(Sizes, GrowthTest, ::testing::ValuesIn(growths),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- A write that fails ---------------------------------------------------------

// Beside the file or in place (a second name), a write that fails half-way
// is reported and the file keeps its old bytes under both names.
class FailedWriteTest : public EditorTest, public ::testing::WithParamInterface<bool> {};

TEST_P(FailedWriteTest, ReportsAndKeepsTheOldBytes) {
    const bool linked = GetParam();
    const std::string old = CrLf({"first", "second"});
    WriteFile("a.txt", old);
    if (linked) fs::create_hard_link(PathOf("a.txt"), PathOf("b.txt"));
    int code = Run({"a.txt"}, Script{
        [] {
            HeadlessText("X");
            FailWritesAfter(6);
            HeadlessKey(VK_F2);
        },
        [] {
            FailWritesAfter(-1);
            EXPECT_EQ(LastMessage(), "Error -- Cannot Save File");
            EXPECT_EQ(HeadlessMessageBoxes().back().style, 0x0030);
            AnswerOk();
        },
        [] {
            EXPECT_TRUE(fDirty);
            HeadlessCloseWindow();
        },
        [] { AnswerNo(); },
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(ReadFile("a.txt"), old);
    if (linked) {
        EXPECT_EQ(ReadFile("b.txt"), old);
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), linked ? 2 : 1);
}

INSTANTIATE_TEST_SUITE_P(Ways, FailedWriteTest, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "InPlace" : "Beside"); });

}  // namespace
