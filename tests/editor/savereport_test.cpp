// F2 tells what became of the file: a save whose folder could not be synced
// is a save, with a note on standard error; an in-place write that could
// not put the old bytes back leaves a damaged file, so the work goes to an
// emergency copy at once and the user is told where.
#include <cerrno>
#include <filesystem>
#include <functional>

#include "harness.h"
#include "kernel_hooks.h"

namespace {

namespace fs = std::filesystem;

const std::string kOld = CrLf({"first", "second"});

struct Report {
    const char* name;
    bool linked;                   // a second name: the file is written in place
    std::function<void()> inject;
    std::string message;           // the box F2 shows; "" for none
    bool saved;
    std::string copy;              // the emergency copy's name; "" for none
    std::string err;               // standard error, with DIR for the test's folder
};

const std::string kDamaged =
    "velmar: DIR/a.txt is damaged: the save failed (No space left on device) and its old contents could not be put "
    "back\n";

const Report kReports[] = {
    {"FolderNotSynced", false, [] { FailSaveStep(SaveStep::FolderSync, EACCES); }, "", true, "",
     "velmar: DIR/a.txt: saved, but its folder could not be synced (Permission denied)\n"},
    {"DamagedWorkInACopy", true,
     [] {
         FailWritesAfter(6);
         FailSaveStep(SaveStep::WriteBack, ENOSPC);
     },
     "Error -- File Damaged; Work Saved in a.sav", false, "a.sav", kDamaged + "velmar: the work was saved in DIR/a.sav\n"},
    {"DamagedAndNoCopy", true,
     [] {
         FailWritesAfter(6);
         FailSaveStep(SaveStep::WriteBack, ENOSPC);
         FailSaveStep(SaveStep::Rename, EACCES);
     },
     "Error -- File Damaged; Work Not Saved", false, "",
     kDamaged + "velmar: the work could not be saved in DIR/a.sav (Permission denied)\n"
                "velmar: the work is only in the editor\n"},
};

void PrintTo(const Report& c, std::ostream* os) { *os << c.name; }

std::string Replace(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

class SaveReportTest : public EditorTest, public ::testing::WithParamInterface<Report> {};

TEST_P(SaveReportTest, TellsWhatBecameOfTheFile) {
    const Report& c = GetParam();
    WriteFile("a.txt", kOld);
    if (c.linked) fs::create_hard_link(PathOf("a.txt"), PathOf("b.txt"));
    fs::create_directory(PathOf("home"));
    setenv("HOME", PathOf("home").c_str(), 1);
    ::testing::internal::CaptureStderr();
    const int code = Run({"a.txt"}, Script{
        [&] {
            HeadlessText("X");
            c.inject();
            HeadlessKey(VK_F2);
        },
        [&] {
            ClearSaveHooks();
            if (c.message.empty()) {
                EXPECT_EQ(MessageCount(), 0u) << LastMessage();
            } else {
                ASSERT_EQ(MessageCount(), 1u);
                EXPECT_EQ(LastMessage(), c.message);
                EXPECT_EQ(HeadlessMessageBoxes()[0].style, 0x0030);
                AnswerOk();
            }
        },
        [&] {
            EXPECT_EQ(fDirty == FALSE, c.saved);
            // Whatever our own write left, the next save asks nothing and writes it all.
            HeadlessText("Y");
            HeadlessKey(VK_F2);
        },
        [&] {
            EXPECT_EQ(MessageCount(), c.message.empty() ? 0u : 1u) << LastMessage();
            EXPECT_FALSE(fDirty);
            HeadlessCloseWindow();
        },
    });
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 0);
    EXPECT_EQ(ReadFile("a.txt"), CrLf({"XYfirst", "second"}));
    if (c.linked) {
        EXPECT_EQ(ReadFile("b.txt"), CrLf({"XYfirst", "second"}));
    }
    std::vector<std::string> made;
    for (const auto& e : fs::directory_iterator(dir)) made.push_back(e.path().filename());
    std::sort(made.begin(), made.end());
    std::vector<std::string> expected = {"a.txt", "home"};
    if (c.linked) expected.insert(expected.begin() + 1, "b.txt");
    if (!c.copy.empty()) expected.insert(expected.begin(), c.copy);
    EXPECT_EQ(made, expected);
    if (!c.copy.empty()) {
        EXPECT_EQ(ReadFile(c.copy), CrLf({"Xfirst", "second"}));
    }
    // Nothing but the glyph cache at home: no copy, no temporary file.
    for (const auto& e : fs::directory_iterator(PathOf("home")))
        if (e.path().filename() != ".cache") ADD_FAILURE() << e.path();
    EXPECT_EQ(err, Replace(c.err, "DIR", dir));
}

INSTANTIATE_TEST_SUITE_P(Reports, SaveReportTest, ::testing::ValuesIn(kReports),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
