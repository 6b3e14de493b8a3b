// The Open dialog: the list of drives, directories and text files, clicks
// and double clicks in it, and opening by name, with what the user then sees.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>

#include "dialog_steps.h"

namespace fs = std::filesystem;

namespace {

// The drive the test maps to a folder of its own.
constexpr USHORT DRIVE_D = 4;

// A tree with names of every kind. Only .TXT and .C files are listed; the
// volume shows every name in upper case.
class OpenTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        WriteFile("Notes.txt", CrLf({"first note", "second note"}));
        WriteFile("main.c", CrLf({"int main;"}));
        WriteFile("MAIN.H", "");
        WriteFile("README", "");
        WriteFile("notes.txt.bak", "");
        WriteFile(".hidden.txt", "");
        fs::create_directories(PathOf("src/deep"));
        WriteFile("src/inner.c", CrLf({"inner"}));
        // D: is a hidden folder of the tree, so it is not listed as a directory.
        fs::create_directories(PathOf(".drive-d/sub"));
        WriteFile(".drive-d/on-d.txt", CrLf({"on drive d"}));
        ASSERT_EQ(DosSetDriveMapping(DRIVE_D, PathOf(".drive-d").c_str()), NO_ERROR);
    }

    // The test folder as the platform names it: C:, upper case, backslashes.
    std::string PlatformDir(const std::string& sub = "") const {
        std::string name = "C:" + dir + (sub.empty() ? "" : "/" + sub);
        std::replace(name.begin(), name.end(), '/', '\\');
        std::transform(name.begin(), name.end(), name.begin(), [](char c) { return char(std::toupper(c)); });
        return name;
    }
};

std::vector<std::string> Sorted(std::vector<std::string> items) {
    std::sort(items.begin(), items.end());
    return items;
}

// Opens the dialog with F3.
Step OpenDialog() {
    return [] { HeadlessKey(VK_F3); };
}

Step CloseEditor() {
    return [] { HeadlessCloseWindow(); };
}

TEST_F(OpenTest, ListsDrivesDirectoriesAndTextFilesSortedByText) {
    int code = Run({}, Script{
        OpenDialog(),
        [&] {
            ASSERT_TRUE(DialogShows(IDL_FILES));
            std::vector<std::string> expected = Sorted({"[-C-]", "[-D-]", "[..]", "[SRC]", "MAIN.C", "NOTES.TXT"});
            EXPECT_EQ(ListItems(), expected);
            // The six items fit into the list: all of them are drawn.
            for (const auto& item : expected) EXPECT_TRUE(OnScreen(item)) << item;
            EXPECT_EQ(ControlText(IDT_OPENDIR), PlatformDir());
            EXPECT_TRUE(OnScreen(PlatformDir()));
            EXPECT_TRUE(OnScreen("Open File Name:"));
            EXPECT_TRUE(OnScreen("Current Directory:"));
            EXPECT_EQ(ControlText(IDE_OPENNAME), "");
            EXPECT_FALSE(ControlEnabled(DID_OK));
            if (const char* shots = std::getenv("VELMAR_SCREENSHOTS"))
                HeadlessSavePng(std::string(shots) + "/open-dialog.png");
            HeadlessKey(VK_ESC);
        },
        [] {
            EXPECT_FALSE(DialogShows(IDL_FILES));
            EXPECT_EQ(HeadlessTitle(), "Velmar - (Untitled)");
            HeadlessCloseWindow();
        },
    });
    EXPECT_EQ(code, 0);
}

// A click on a file puts its name into the field and enables Open; a click
// on a directory or a drive clears the field.
TEST_F(OpenTest, ClickFillsOrClearsTheName) {
    Run({}, Script{
        OpenDialog(),
        [] { ClickOn("NOTES.TXT"); },
        [] {
            // The host's own spelling: of names that differ in case only, this one.
            EXPECT_EQ(ControlText(IDE_OPENNAME), "Notes.txt");
            EXPECT_TRUE(ControlEnabled(DID_OK));
            ClickOn("[SRC]");
        },
        [] {
            EXPECT_EQ(ControlText(IDE_OPENNAME), "");
            EXPECT_FALSE(ControlEnabled(DID_OK));
            ClickOn("MAIN.C");
        },
        [] {
            EXPECT_EQ(ControlText(IDE_OPENNAME), "main.c");
            ClickOn("[-D-]");
        },
        [&] {
            EXPECT_EQ(ControlText(IDE_OPENNAME), "");
            // A click only selects: the directory is unchanged.
            EXPECT_EQ(ControlText(IDT_OPENDIR), PlatformDir());
            HeadlessKey(VK_ESC);
        },
        CloseEditor(),
    });
}

TEST_F(OpenTest, DoubleClickOnDirectoryChangesIntoIt) {
    Run({}, Script{
        OpenDialog(),
        [] { DoubleClickOn("[SRC]"); },
        [&] {
            EXPECT_EQ(ControlText(IDT_OPENDIR), PlatformDir("src"));
            EXPECT_TRUE(OnScreen(PlatformDir("src")));
            EXPECT_EQ(ListItems(), Sorted({"[-C-]", "[-D-]", "[..]", "[DEEP]", "INNER.C"}));
            EXPECT_TRUE(OnScreen("INNER.C"));
            EXPECT_FALSE(OnScreen("NOTES.TXT"));
            DoubleClickOn("[..]");
        },
        [&] {
            EXPECT_EQ(ControlText(IDT_OPENDIR), PlatformDir());
            EXPECT_EQ(ListItems(), Sorted({"[-C-]", "[-D-]", "[..]", "[SRC]", "MAIN.C", "NOTES.TXT"}));
            HeadlessKey(VK_ESC);
        },
        CloseEditor(),
    });
}

// The keyboard does what the mouse does: Enter on a directory in the list
// changes into it; Enter with an empty name field opens nothing.
TEST_F(OpenTest, EnterInTheListChangesDirectory) {
    Run({}, Script{
        OpenDialog(),
        [] { HeadlessText("\r"); },
        [] {
            EXPECT_TRUE(DialogShows(IDL_FILES));
            EXPECT_TRUE(HeadlessMessageBoxes().empty());
            // Tab to the list; End selects its last item, [SRC].
            HeadlessKey(VK_TAB);
            HeadlessKey(VK_END);
        },
        [] {
            EXPECT_EQ(ControlText(IDE_OPENNAME), "");
            HeadlessText("\r");
        },
        [&] {
            EXPECT_EQ(ControlText(IDT_OPENDIR), PlatformDir("src"));
            EXPECT_EQ(ListItems(), Sorted({"[-C-]", "[-D-]", "[..]", "[DEEP]", "INNER.C"}));
            HeadlessKey(VK_ESC);
        },
        CloseEditor(),
    });
}

TEST_F(OpenTest, DoubleClickOnDriveSelectsIt) {
    Run({}, Script{
        OpenDialog(),
        [] { DoubleClickOn("[-D-]"); },
        [] {
            EXPECT_EQ(ControlText(IDT_OPENDIR), "D:\\");
            EXPECT_TRUE(OnScreen("D:\\"));
            // A drive's root has no parent entry.
            EXPECT_EQ(ListItems(), Sorted({"[-C-]", "[-D-]", "[SUB]", "ON-D.TXT"}));
            DoubleClickOn("ON-D.TXT");
        },
        [] {
            EXPECT_FALSE(DialogShows(IDL_FILES));
            EXPECT_EQ(HeadlessTitle(), "Velmar - ON-D.TXT");
            EXPECT_STREQ(szFileName, "D:\\on-d.txt");
            EXPECT_EQ(ScreenRow(0, 10), "on drive d");
            HeadlessCloseWindow();
        },
    });
}

// Double click on a file opens it and closes the dialog: the file is shown
// from its start, the title names it, and it is not modified.
TEST_F(OpenTest, DoubleClickOnFileOpensIt) {
    WriteFile("long.txt", CrLf(std::vector<std::string>(300, "filler")));
    int code = Run({"long.txt"}, Script{
        // Move cursor and view away from the start first.
        [] { HeadlessKey(VK_PAGEDOWN); HeadlessKey(VK_PAGEDOWN); HeadlessKey(VK_END); },
        [] {
            EXPECT_GT(topLine, 0);
            HeadlessKey(VK_F3);
        },
        [] { DoubleClickOn("NOTES.TXT"); },
        [&] {
            EXPECT_FALSE(DialogShows(IDL_FILES));
            EXPECT_EQ(HeadlessTitle(), "Velmar - NOTES.TXT");
            EXPECT_EQ(std::string(szFileName), PlatformDir() + "\\Notes.txt");
            EXPECT_EQ(DocumentLines(), (std::vector<std::string>{"first note", "second note"}));
            EXPECT_FALSE(fDirty);
            EXPECT_EQ(curLine, 0);
            EXPECT_EQ(curCol, 0);
            EXPECT_EQ(topLine, 0);
            EXPECT_EQ(leftCol, 0);
            EXPECT_EQ(SliderPos(hwndVScroll), 0);
            ExpectScreenShowsDocument();
            SHORT line, col;
            EXPECT_TRUE(CaretCell(&line, &col));
            EXPECT_EQ(line, 0);
            EXPECT_EQ(col, 0);
            EXPECT_TRUE(HeadlessMessageBoxes().empty());
            HeadlessCloseWindow();
        },
    });
    EXPECT_EQ(code, 0);
}

// Typing a name and pressing Enter opens it as typed, relative to the
// current directory.
TEST_F(OpenTest, TypedNameOpensOnEnter) {
    Run({}, Script{
        OpenDialog(),
        [] { HeadlessText("src\\inner.c"); },
        [] {
            EXPECT_TRUE(ControlEnabled(DID_OK));
            HeadlessText("\r");
        },
        [&] {
            EXPECT_FALSE(DialogShows(IDL_FILES));
            EXPECT_EQ(HeadlessTitle(), "Velmar - INNER.C");
            // Only the last component is shown, and stored, in upper case.
            EXPECT_EQ(std::string(szFileName), PlatformDir() + "\\src\\inner.c");
            EXPECT_EQ(ScreenRow(0, 6), "inner ");
            HeadlessCloseWindow();
        },
    });
}

// A name that does not exist: the error, and the document stays.
TEST_F(OpenTest, MissingNameLeavesTheDocument) {
    Run({"Notes.txt"}, Script{
        OpenDialog(),
        [] { HeadlessText("missing.txt\r"); },
        [] {
            EXPECT_EQ(LastMessage(), "Error -- Cannot Read File");
            EXPECT_EQ(HeadlessMessageBoxes().back().caption, "Velmar");
            EXPECT_EQ(HeadlessMessageBoxes().back().style, 0x0030);
            AnswerOk();
        },
        [&] {
            EXPECT_FALSE(DialogShows(IDL_FILES));
            EXPECT_EQ(HeadlessTitle(), "Velmar - NOTES.TXT");
            EXPECT_EQ(std::string(szFileName), PlatformDir() + "\\Notes.txt");
            EXPECT_EQ(DocumentLines(), (std::vector<std::string>{"first note", "second note"}));
            EXPECT_FALSE(fDirty);
            ExpectScreenShowsDocument();
            EXPECT_FALSE(FileExists("missing.txt"));
            EXPECT_EQ(MessageCount(), 1u);
            HeadlessCloseWindow();
        },
    });
}

// A file that goes away while "File Unsaved; Save?" is up: the changes were
// given up by No, and while the box says the file cannot be read an empty
// document stands in: a repaint under the box, or the session ending then,
// finds a document with nothing unsaved.
TEST_F(OpenTest, EmptyDocumentStandsInWhileTheErrorIsUp) {
    Run({"Notes.txt"}, Script{
        [] { HeadlessText("x"); },
        OpenDialog(),
        [] { HeadlessText("main.c\r"); },
        [&] {
            ASSERT_EQ(LastMessage(), "File Unsaved; Save?");
            fs::remove(PathOf("main.c"));
            AnswerNo();
        },
        [] {
            ASSERT_EQ(LastMessage(), "Error -- Cannot Read File");
            EXPECT_EQ(DocumentLines(), std::vector<std::string>{""});
            EXPECT_FALSE(fDirty);
            WinInvalidateRect(hwndClient, nullptr, FALSE);
            WinUpdateWindow(hwndClient);
            AnswerOk();
        },
        [&] {
            EXPECT_EQ(HeadlessTitle(), "Velmar - (Untitled)");
            ExpectScreenShowsDocument();
            HeadlessCloseWindow();
        },
    });
}

// A name ending in a separator names a directory: refused like a missing
// file, never opened under a name whose title would be empty.
TEST_F(OpenTest, NameEndingInASeparatorIsRefused) {
    Run({}, Script{
        OpenDialog(),
        [] { HeadlessText("Notes.txt\\\r"); },
        [] {
            EXPECT_EQ(LastMessage(), "Error -- Cannot Read File");
            AnswerOk();
        },
        [&] {
            EXPECT_FALSE(DialogShows(IDL_FILES));
            EXPECT_EQ(HeadlessTitle(), "Velmar - (Untitled)");
            EXPECT_STREQ(szFileName, "");
            EXPECT_EQ(DocumentLines(), std::vector<std::string>{""});
            HeadlessCloseWindow();
        },
    });
}

// With unsaved changes Open asks first: Yes saves them, No drops them; the
// other file is opened either way.
struct UnsavedCase {
    const char* name;
    bool answerYes;
    std::vector<std::string> notesAfter;
};

void PrintTo(const UnsavedCase& c, std::ostream* os) { *os << c.name; }

class OpenUnsavedTest : public OpenTest, public ::testing::WithParamInterface<UnsavedCase> {};

TEST_P(OpenUnsavedTest, AsksBeforeReplacingTheDocument) {
    const UnsavedCase& c = GetParam();
    int code = Run({"Notes.txt"}, Script{
        [] { HeadlessText("X"); },
        OpenDialog(),
        [] { DoubleClickOn("MAIN.C"); },
        [&] {
            EXPECT_EQ(LastMessage(), "File Unsaved; Save?");
            EXPECT_EQ(HeadlessMessageBoxes().back().style, 0x0014);
            // Nothing is replaced before the answer.
            EXPECT_EQ(DocumentLine(0), "Xfirst note");
            c.answerYes ? AnswerYes() : AnswerNo();
        },
        [&] {
            EXPECT_EQ(MessageCount(), 1u);
            EXPECT_EQ(ReadFile("Notes.txt"), CrLf(c.notesAfter));
            EXPECT_EQ(HeadlessTitle(), "Velmar - MAIN.C");
            EXPECT_EQ(DocumentLines(), std::vector<std::string>{"int main;"});
            EXPECT_FALSE(fDirty);
            ExpectScreenShowsDocument();
            HeadlessCloseWindow();
        },
    });
    EXPECT_EQ(code, 0);
}

INSTANTIATE_TEST_SUITE_P(Open, OpenUnsavedTest,
                         ::testing::Values(UnsavedCase{"Yes", true, {"Xfirst note", "second note"}},
                                           UnsavedCase{"No", false, {"first note", "second note"}}),
                         [](const auto& info) { return std::string(info.param.name); });

// An untitled document with changes: Yes brings up Save As over the Open
// dialog. Saved, the picked file opens; Save As cancelled asks again, and No
// then drops the changes and opens it.
TEST_F(OpenTest, UnsavedUntitledDocumentGoesThroughSaveAs) {
    Run({}, Script{
        [] { HeadlessText("draft"); },
        OpenDialog(),
        [] { DoubleClickOn("MAIN.C"); },
        [] {
            EXPECT_EQ(LastMessage(), "File Unsaved; Save?");
            AnswerYes();
        },
        [] {
            ASSERT_TRUE(DialogShows(IDT_SAVEDIR));   // Save As, with its directory line
            HeadlessKey(VK_ESC);
        },
        [] {
            EXPECT_EQ(MessageCount(), 2u);
            EXPECT_EQ(LastMessage(), "File Unsaved; Save?");
            AnswerYes();
        },
        [] {
            ASSERT_TRUE(DialogShows(IDT_SAVEDIR));
            HeadlessText("draft.txt\r");
        },
        [&] {
            EXPECT_EQ(ReadFile("draft.txt"), CrLf({"draft"}));
            EXPECT_EQ(MessageCount(), 2u);
            EXPECT_EQ(HeadlessTitle(), "Velmar - MAIN.C");
            EXPECT_EQ(DocumentLines(), std::vector<std::string>{"int main;"});
            EXPECT_FALSE(fDirty);
            ExpectScreenShowsDocument();
            HeadlessCloseWindow();
        },
    });
}

// Host names can look like the list's other kinds of item: a file whose
// name starts with "[" is still a file, a directory whose name starts with
// "-" is still a directory, not a drive.
TEST_F(OpenTest, ItemsAreTakenForWhatTheyAreNotForTheirLook) {
    WriteFile("[draft].txt", CrLf({"bracketed"}));
    fs::create_directories(PathOf("-old"));
    WriteFile("-old/kept.txt", CrLf({"kept"}));
    Run({}, Script{
        OpenDialog(),
        [] {
            EXPECT_EQ(ListItems(), Sorted({"[-C-]", "[-D-]", "[-OLD]", "[..]", "[SRC]", "[DRAFT].TXT", "MAIN.C",
                                           "NOTES.TXT"}));
            DoubleClickOn("[-OLD]");
        },
        [&] {
            EXPECT_EQ(ControlText(IDT_OPENDIR), PlatformDir("-OLD"));
            EXPECT_EQ(ListItems(), Sorted({"[-C-]", "[-D-]", "[..]", "KEPT.TXT"}));
            DoubleClickOn("[..]");
        },
        [] {
            // The list kept the focus; its last item is [SRC], the one above
            // it the file.
            HeadlessKey(VK_END);
            HeadlessKey(VK_UP);
        },
        [] {
            EXPECT_EQ(ControlText(IDE_OPENNAME), "[draft].txt");
            EXPECT_TRUE(ControlEnabled(DID_OK));
            HeadlessText("\r");
        },
        [] {
            EXPECT_FALSE(DialogShows(IDL_FILES));
            EXPECT_EQ(HeadlessTitle(), "Velmar - [DRAFT].TXT");
            EXPECT_EQ(DocumentLines(), std::vector<std::string>{"bracketed"});
            HeadlessCloseWindow();
        },
    });
}

TEST_F(OpenTest, CancelLeavesTheDocument) {
    Run({"Notes.txt"}, Script{
        [] { HeadlessText("X"); },
        OpenDialog(),
        [] { HeadlessText("main.c"); },
        [] { HeadlessKey(VK_ESC); },
        [] {
            EXPECT_FALSE(DialogShows(IDL_FILES));
            EXPECT_TRUE(HeadlessMessageBoxes().empty());
            EXPECT_EQ(HeadlessTitle(), "Velmar - NOTES.TXT");
            EXPECT_EQ(DocumentLine(0), "Xfirst note");
            EXPECT_TRUE(fDirty);
            HeadlessCloseWindow();
        },
        [] { AnswerNo(); },
    });
}

// Host names longer than 8.3 are listed whole and open as listed, even where
// the first 16 characters are the same as another file's.
TEST_F(OpenTest, LongNamesAreListedAndOpenWhole) {
    WriteFile("Quarterly-Report-North.txt", CrLf({"north"}));
    WriteFile("Quarterly-Report-South.txt", CrLf({"south"}));
    Run({}, Script{
        OpenDialog(),
        [] {
            EXPECT_EQ(ListItems(), Sorted({"[-C-]", "[-D-]", "[..]", "[SRC]", "MAIN.C", "NOTES.TXT",
                                           "QUARTERLY-REPORT-NORTH.TXT", "QUARTERLY-REPORT-SOUTH.TXT"}));
            // Tab to the list, then its first item and three down.
            HeadlessKey(VK_TAB);
            HeadlessKey(VK_HOME);
            for (int i = 0; i < 3; i++) HeadlessKey(VK_DOWN);
        },
        [] {
            EXPECT_EQ(ControlText(IDE_OPENNAME), "Quarterly-Report-South.txt");
            // Enter on the item opens it.
            HeadlessText("\r");
        },
        [] {
            EXPECT_FALSE(DialogShows(IDL_FILES));
            EXPECT_EQ(HeadlessTitle(), "Velmar - QUARTERLY-REPORT-SOUTH.TXT");
            EXPECT_EQ(DocumentLines(), std::vector<std::string>{"south"});
            EXPECT_TRUE(HeadlessMessageBoxes().empty());
            HeadlessCloseWindow();
        },
    });
}

// A name no full path of 127 characters can take is refused like a file that
// cannot be read, and nothing of it is opened.
TEST_F(OpenTest, NameTooLongForFullPathIsRefused) {
    const std::string listed = std::string(150, 'L') + ".TXT";
    WriteFile(std::string(150, 'L') + ".txt", CrLf({"never shown"}));
    Run({"Notes.txt"}, Script{
        OpenDialog(),
        [&] {
            auto items = ListItems();
            ASSERT_FALSE(items.empty());
            EXPECT_EQ(items[0], listed);
            // Tab to the list, its first item, Enter.
            HeadlessKey(VK_TAB);
            HeadlessKey(VK_HOME);
            HeadlessText("\r");
        },
        [] {
            EXPECT_EQ(LastMessage(), "Error -- Cannot Read File");
            AnswerOk();
        },
        [] {
            EXPECT_FALSE(DialogShows(IDL_FILES));
            EXPECT_EQ(HeadlessTitle(), "Velmar - NOTES.TXT");
            EXPECT_EQ(DocumentLines(), (std::vector<std::string>{"first note", "second note"}));
            EXPECT_EQ(MessageCount(), 1u);
            HeadlessCloseWindow();
        },
    });
}

// Host names that differ only in case: both are listed, in upper case, and
// each opens its own file, which F2 then writes.
TEST_F(OpenTest, NamesDifferingOnlyInCaseEachOpenTheirOwnFile) {
    WriteFile("NOTES.TXT", CrLf({"the upper one"}));
    std::vector<std::string> opened, fields;
    // Tab to the list, down to the item, Enter.
    auto openItem = [&](size_t offset) {
        return Script{
            OpenDialog(),
            [&, offset] {
                auto items = ListItems();
                auto first = std::find(items.begin(), items.end(), "NOTES.TXT");
                ASSERT_NE(first, items.end());
                EXPECT_EQ(std::count(items.begin(), items.end(), "NOTES.TXT"), 2);
                HeadlessKey(VK_TAB);
                HeadlessKey(VK_HOME);
                for (auto i = items.begin(); i != first + offset; ++i) HeadlessKey(VK_DOWN);
            },
            [&] {
                fields.push_back(ControlText(IDE_OPENNAME));
                HeadlessText("\r");
            },
            [&] {
                EXPECT_FALSE(DialogShows(IDL_FILES));
                EXPECT_TRUE(HeadlessMessageBoxes().empty()) << LastMessage();
                EXPECT_EQ(HeadlessTitle(), "Velmar - NOTES.TXT");
                opened.push_back(DocumentLine(0));
                HeadlessText("!");
                HeadlessKey(VK_F2);
            },
        };
    };
    int code = Run({}, openItem(0) + openItem(1) + Script{[] { HeadlessCloseWindow(); }});
    EXPECT_EQ(code, 0);
    std::sort(opened.begin(), opened.end());
    std::sort(fields.begin(), fields.end());
    EXPECT_EQ(opened, (std::vector<std::string>{"first note", "the upper one"}));
    EXPECT_EQ(fields, (std::vector<std::string>{"NOTES.TXT", "Notes.txt"}));
    EXPECT_EQ(ReadFile("Notes.txt"), CrLf({"!first note", "second note"}));
    EXPECT_EQ(ReadFile("NOTES.TXT"), CrLf({"!the upper one"}));
}

// A file with NUL bytes is no text: refused as a file that cannot be read,
// and left as it was; F2 then saves the document that stayed, to its own file.
TEST_F(OpenTest, FileWithNulBytesIsRefused) {
    const std::string bytes("text\r\n\0\x01\x02binary\r\n", 16);
    WriteFile("bin.txt", bytes);
    Run({"Notes.txt"}, Script{
        [] { HeadlessText("!"); },
        OpenDialog(),
        [] { HeadlessText("bin.txt\r"); },
        [] {
            EXPECT_EQ(LastMessage(), "Error -- Cannot Read File");
            EXPECT_EQ(HeadlessMessageBoxes().back().style, 0x0030);
            AnswerOk();
        },
        [] {
            EXPECT_FALSE(DialogShows(IDL_FILES));
            EXPECT_EQ(HeadlessTitle(), "Velmar - NOTES.TXT");
            EXPECT_EQ(DocumentLines(), (std::vector<std::string>{"!first note", "second note"}));
            HeadlessKey(VK_F2);
        },
        [] { HeadlessCloseWindow(); },
    });
    EXPECT_EQ(ReadFile("bin.txt"), bytes);
    EXPECT_EQ(ReadFile("Notes.txt"), CrLf({"!first note", "second note"}));
}

// A current directory too deep for the dialogs' text: its drive, a mark that
// it is cut, and its deepest names, in Open and in Save As alike.
TEST_F(OpenTest, DirectoryTooDeepToNameIsShownCut) {
    std::string host = dir, shownTail;
    for (int i = 10; i < 22; ++i) {
        const std::string name = "level-" + std::to_string(i) + "-" + std::string(12, 'd');
        host += "/" + name;
        std::string upper = name;
        std::transform(upper.begin(), upper.end(), upper.begin(), [](char c) { return char(std::toupper(c)); });
        shownTail += "\\" + upper;
    }
    fs::create_directories(host);
    ASSERT_GT(PlatformDir().size() + shownTail.size(), 259u);
    ASSERT_EQ(chdir(host.c_str()), 0);
    std::string openText, saveText;
    Run({}, Script{
        OpenDialog(),
        [&] {
            openText = ControlText(IDT_OPENDIR);
            // Cut to what the control can show, so all of it is seen.
            EXPECT_TRUE(OnScreen(openText)) << openText;
            HeadlessKey(VK_ESC);
        },
        [] { Command(IDM_SAVEAS); },
        [&] {
            saveText = ControlText(IDT_SAVEDIR);
            EXPECT_TRUE(OnScreen(saveText)) << saveText;
            HeadlessKey(VK_ESC);
        },
        [] { HeadlessCloseWindow(); },
    });
    for (const std::string& text : {openText, "C:" + saveText.substr(sizeof "Current Directory: C:" - 1)}) {
        EXPECT_EQ(text.rfind("C:\\...\\", 0), 0u) << text;
        EXPECT_LE(text.size(), 259u) << text;
        // What is shown after the mark is the directory's true tail.
        const std::string tail = text.substr(sizeof "C:\\..." - 1);
        EXPECT_EQ(shownTail.substr(shownTail.size() - tail.size()), tail);
        // The deepest name at least, whole.
        EXPECT_GE(tail.size(), shownTail.size() - shownTail.rfind('\\'));
    }
    EXPECT_EQ(saveText.rfind("Current Directory: C:\\...\\", 0), 0u) << saveText;
}

}  // namespace
