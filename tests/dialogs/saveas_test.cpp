// The Save As dialog: the accept button, saving under a typed name, failures,
// and Save As reached from the unsaved-changes question.
#include <algorithm>
#include <cctype>

#include "dialog_steps.h"

namespace {

class SaveAsTest : public EditorTest {
protected:
    std::string PlatformDir() const {
        std::string name = "C:" + dir;
        std::replace(name.begin(), name.end(), '/', '\\');
        std::transform(name.begin(), name.end(), name.begin(), [](char c) { return char(std::toupper(c)); });
        return name;
    }
};

Step SaveAsDialog() {
    return [] { Command(IDM_SAVEAS); };
}

// The field starts empty with Save disabled; typing enables it, clearing
// the field disables it again. The current directory is shown.
TEST_F(SaveAsTest, SaveIsEnabledExactlyWhileANameIsTyped) {
    WriteFile("a.txt", CrLf({"abc"}));
    Run({"a.txt"}, Script{
        SaveAsDialog(),
        [&] {
            ASSERT_TRUE(DialogShows(IDT_SAVEDIR));
            EXPECT_EQ(ControlText(IDE_SAVENAME), "");
            EXPECT_FALSE(ControlEnabled(DID_OK));
            EXPECT_EQ(ControlText(IDT_SAVEDIR), "Current Directory: " + PlatformDir());
            EXPECT_TRUE(OnScreen("Current Directory: " + PlatformDir()));
            EXPECT_TRUE(OnScreen("Save File As:"));
            EXPECT_TRUE(OnScreen("Save"));
            EXPECT_TRUE(OnScreen("Esc=Cancel"));
            HeadlessText("b");
        },
        [] {
            EXPECT_TRUE(ControlEnabled(DID_OK));
            HeadlessText("\b");
        },
        [] {
            EXPECT_FALSE(ControlEnabled(DID_OK));
            // Enter with no name does nothing: the dialog stays.
            HeadlessText("\r");
        },
        [] {
            EXPECT_TRUE(DialogShows(IDT_SAVEDIR));
            HeadlessKey(VK_ESC);
        },
        [&] {
            EXPECT_FALSE(DialogShows(IDT_SAVEDIR));
            EXPECT_EQ(HeadlessTitle(), "Velmar - A.TXT");
            HeadlessCloseWindow();
        },
    });
}

// Enter saves under the typed name, resolved against the current directory;
// the title shows it and the document is no longer modified.
TEST_F(SaveAsTest, RelativeNameIsSavedInTheCurrentDirectory) {
    int code = Run({}, Script{
        [] { HeadlessText("hello\rworld"); },
        SaveAsDialog(),
        [] { HeadlessText("notes.txt\r"); },
        [&] {
            EXPECT_FALSE(DialogShows(IDT_SAVEDIR));
            EXPECT_TRUE(HeadlessMessageBoxes().empty());
            EXPECT_EQ(ReadFile("notes.txt"), CrLf({"hello", "world"}));
            EXPECT_EQ(HeadlessTitle(), "Velmar - NOTES.TXT");
            EXPECT_EQ(std::string(szFileName), PlatformDir() + "\\notes.txt");
            EXPECT_FALSE(fDirty);
            // The document keeps the name: F2 now saves there without asking.
            HeadlessText("!");
            HeadlessKey(VK_F2);
        },
        [] {
            EXPECT_FALSE(DialogShows(IDT_SAVEDIR));
            HeadlessCloseWindow();
        },
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(ReadFile("notes.txt"), CrLf({"hello", "world!"}));
}

// The Save button saves as Enter does.
TEST_F(SaveAsTest, SaveButtonSaves) {
    Run({}, Script{
        [] { HeadlessText("x"); },
        SaveAsDialog(),
        [] { HeadlessText("b.c"); },
        [] { ClickControl(DID_OK); },
        [] {
            EXPECT_FALSE(DialogShows(IDT_SAVEDIR));
            EXPECT_EQ(HeadlessTitle(), "Velmar - B.C");
            HeadlessCloseWindow();
        },
    });
    EXPECT_EQ(ReadFile("b.c"), CrLf({"x"}));
}

struct FailCase {
    const char* name;
    std::string typed;
};

void PrintTo(const FailCase& c, std::ostream* os) { *os << c.name; }

class SaveAsFailTest : public SaveAsTest, public ::testing::WithParamInterface<FailCase> {};

// A name that cannot be written (a missing directory), that no full path can
// take, or that names no file: the error, the dialog closes, name and modified state stay, and
// no file is written.
TEST_P(SaveAsFailTest, ReportsAndKeepsTheDocument) {
    const FailCase& c = GetParam();
    WriteFile("a.txt", CrLf({"abc"}));
    int code = Run({"a.txt"}, Script{
        [] { HeadlessText("X"); },
        SaveAsDialog(),
        [&] {
            // Into the field as a user would paste it: typing stops at its limit.
            WinSetDlgItemText(ActiveDialog(), IDE_SAVENAME, c.typed.c_str());
            HeadlessText("\r");
        },
        [] {
            EXPECT_EQ(LastMessage(), "Error -- Cannot Save File");
            EXPECT_EQ(HeadlessMessageBoxes().back().style, 0x0030);
            AnswerOk();
        },
        [&] {
            EXPECT_FALSE(DialogShows(IDT_SAVEDIR));
            EXPECT_EQ(HeadlessTitle(), "Velmar - A.TXT");
            EXPECT_EQ(std::string(szFileName), PlatformDir() + "\\a.txt");
            EXPECT_TRUE(fDirty);
            HeadlessCloseWindow();
        },
        [] { AnswerNo(); },
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(ReadFile("a.txt"), CrLf({"abc"}));
    EXPECT_FALSE(FileExists("nodir"));
    EXPECT_FALSE(FileExists(std::string(120, 'n') + ".txt"));
    EXPECT_FALSE(FileExists("trail"));
}

INSTANTIATE_TEST_SUITE_P(SaveAs, SaveAsFailTest,
                         ::testing::Values(FailCase{"MissingDirectory", "nodir\\x.txt"},
                                           FailCase{"TooLongForFullPath", std::string(120, 'n') + ".txt"},
                                           // These name a directory, not a file.
                                           FailCase{"EndsInABackslash", "trail\\"},
                                           FailCase{"EndsInASlash", "trail/"},
                                           FailCase{"TheCurrentDirectory", "."}),
                         [](const auto& info) { return std::string(info.param.name); });

// The field takes at most 128 characters.
TEST_F(SaveAsTest, FieldHoldsAtMost128Characters) {
    Run({}, Script{
        SaveAsDialog(),
        [] { HeadlessText(std::string(140, 'k')); },
        [] {
            EXPECT_EQ(ControlText(IDE_SAVENAME), std::string(128, 'k'));
            HeadlessKey(VK_ESC);
        },
        [] { HeadlessCloseWindow(); },
    });
}

// Exit of an untitled document answered Yes brings up Save As; cancelling it
// writes nothing and asks again, and No then ends without saving.
TEST_F(SaveAsTest, CancelledFromTheExitQuestion) {
    int code = Run({}, Script{
        [] { HeadlessText("draft"); },
        [] { Command(IDM_EXIT); },
        [] {
            EXPECT_EQ(LastMessage(), "File Unsaved; Save?");
            AnswerYes();
        },
        [] {
            ASSERT_TRUE(DialogShows(IDT_SAVEDIR));
            HeadlessText("draft.txt");
            HeadlessKey(VK_ESC);
        },
        [] {
            EXPECT_FALSE(DialogShows(IDT_SAVEDIR));
            EXPECT_EQ(MessageCount(), 2u);
            EXPECT_EQ(LastMessage(), "File Unsaved; Save?");
            AnswerNo();
        },
    });
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(FileExists("draft.txt"));
    EXPECT_FALSE(FileExists("DRAFT.TXT"));
}

// Yes, then a name: the document is saved and the program ends.
TEST_F(SaveAsTest, SavedFromTheExitQuestion) {
    int code = Run({}, Script{
        [] { HeadlessText("draft"); },
        [] { Command(IDM_EXIT); },
        [] { AnswerYes(); },
        [] { HeadlessText("draft.txt\r"); },
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(ReadFile("draft.txt"), CrLf({"draft"}));
}

// ---- Writing over a file that is there ------------------------------------

// Another file under the typed name: asked first. No writes nothing and
// leaves the dialog with the name, so another can be typed.
TEST_F(SaveAsTest, ExistingFileIsReplacedOnlyWhenAnsweredYes) {
    WriteFile("a.txt", CrLf({"abc"}));
    WriteFile("b.txt", CrLf({"someone else's"}));
    int code = Run({"a.txt"}, Script{
        [] { HeadlessText("X"); },
        SaveAsDialog(),
        [] { HeadlessText("B.TXT\r"); },
        [] {
            ASSERT_EQ(MessageCount(), 1u);
            EXPECT_EQ(LastMessage(), "File Exists; Replace?");
            EXPECT_EQ(HeadlessMessageBoxes().back().style, 0x0014);
            EXPECT_EQ(HeadlessMessageBoxes().back().caption, "Velmar");
            AnswerNo();
        },
        [&] {
            EXPECT_TRUE(DialogShows(IDT_SAVEDIR));
            EXPECT_EQ(ControlText(IDE_SAVENAME), "B.TXT");
            EXPECT_EQ(ReadFile("b.txt"), CrLf({"someone else's"}));
            EXPECT_TRUE(fDirty);
            // Another name, free: saved without a question.
            WinSetDlgItemText(ActiveDialog(), IDE_SAVENAME, "c.txt");
            HeadlessText("\r");
        },
        [] {
            EXPECT_FALSE(DialogShows(IDT_SAVEDIR));
            EXPECT_EQ(MessageCount(), 1u);
            EXPECT_EQ(HeadlessTitle(), "Velmar - C.TXT");
            EXPECT_FALSE(fDirty);
            HeadlessText("Y");
        },
        SaveAsDialog(),
        [] { HeadlessText("b.txt\r"); },
        [] {
            EXPECT_EQ(LastMessage(), "File Exists; Replace?");
            AnswerYes();
        },
        [] {
            EXPECT_FALSE(DialogShows(IDT_SAVEDIR));
            EXPECT_EQ(HeadlessTitle(), "Velmar - B.TXT");
            EXPECT_FALSE(fDirty);
            HeadlessCloseWindow();
        },
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(ReadFile("a.txt"), CrLf({"abc"}));
    EXPECT_EQ(ReadFile("c.txt"), CrLf({"Xabc"}));
    EXPECT_EQ(ReadFile("b.txt"), CrLf({"XYabc"}));
}

// The document's own file under any spelling of its name is no other file;
// changed on disk since, it is asked about as F2 asks.
struct OwnName {
    const char* name;
    const char* typed;
    bool changed;
};

void PrintTo(const OwnName& c, std::ostream* os) { *os << c.name; }

class SaveAsOwnTest : public SaveAsTest, public ::testing::WithParamInterface<OwnName> {};

TEST_P(SaveAsOwnTest, AsksOnlyWhenChangedOnDisk) {
    const OwnName& c = GetParam();
    WriteFile("a.txt", CrLf({"abc"}));
    int code = Run({"a.txt"}, Script{
        [&] {
            HeadlessText("X");
            if (c.changed) WriteFile("a.txt", CrLf({"theirs", "and more"}));
        },
        SaveAsDialog(),
        [&] { HeadlessText(std::string(c.typed) + "\r"); },
        [&] {
            if (!c.changed) return;
            EXPECT_EQ(LastMessage(), "File Changed on Disk; Replace?");
            EXPECT_EQ(HeadlessMessageBoxes().back().style, 0x0014);
            AnswerYes();
        },
        [&] {
            EXPECT_FALSE(DialogShows(IDT_SAVEDIR));
            EXPECT_EQ(MessageCount(), c.changed ? 1u : 0u);
            EXPECT_FALSE(fDirty);
            HeadlessCloseWindow();
        },
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(ReadFile("a.txt"), CrLf({"Xabc"}));
}

INSTANTIATE_TEST_SUITE_P(SaveAs, SaveAsOwnTest,
                         ::testing::Values(OwnName{"SameName", "a.txt", false},
                                           OwnName{"OtherCase", "A.TXT", false},
                                           OwnName{"ChangedOnDisk", "a.txt", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
