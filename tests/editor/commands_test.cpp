// Commands: Save, New, Exit and closing the window with the unsaved-changes
// question, the menus' states, the answers of the commands not implemented,
// Find Next and the mode switch.
#include <cstring>
#include <filesystem>

#include "harness.h"

namespace {

namespace fs = std::filesystem;

// Drives the whole editor without a display: a test writes its files, passes Run a list of steps
// and compares the exit code and the files afterwards. A step sends keys, clicks or a close
// request, and a later step checks the result in the editor's own globals, such as fDirty and
// curLine, in the recorded message boxes and in the text on the screen. Parameterized suites run
// the same script once for each way of giving a command. A script has to answer the questions it
// raises and bring the editor to its end, since Run returns the exit code.
const std::string twoLines = CrLf({"first", "second"});

// A command chosen from the File menu by its mnemonic.
void FileMenu(char mnemonic) {
    // Alt+F pulls the File menu down and the letter then picks an item, so the letter means
    // nothing unless the first key has opened the menu. The callers use s, n, e and p.
    HeadlessAlt('f');
    HeadlessChar(UCHAR(mnemonic));
}

// Makes the file impossible to write: a folder stands in its place.
void BlockFile(const std::string& path) {
    // The file has to go first, because a directory cannot be created over a regular file. Call
    // this only after the editor has loaded the document, since afterwards there is nothing left
    // to read under that name.
    fs::remove(path);
    fs::create_directory(path);
}

// Gives the texts of the boxes in the order they came up. Boxes already answered stay in the
// record, so a test can compare the whole sequence after Run has returned.
std::vector<std::string> MessageTexts() {
    std::vector<std::string> texts;
    for (const auto& box : HeadlessMessageBoxes()) texts.push_back(box.text);
    return texts;
}

// ---- Save -------------------------------------------------------------------

struct SaveKey {
    // Becomes the last part of the test's name, so it must be unique within its table and hold
    // only letters and digits.
    const char* name;
    Step press;
};

// The entries are captureless lambdas: nothing is sent when the table is built, only when a step
// calls press.
const SaveKey saveKeys[] = {
    {"F2", [] { HeadlessKey(VK_F2); }},
    {"CtrlS", [] { HeadlessCtrl('s'); }},
    {"FileMenu", [] { FileMenu('s'); }},
};

// GoogleTest finds this by argument-dependent lookup, so it must stand in the same namespace as
// the struct. Without it, a failure would print the parameter as raw bytes.
void PrintTo(const SaveKey& c, std::ostream* os) { *os << c.name; }

// EditorTest is already a fixture, so only the parameter interface is added. TestWithParam would
// bring in a second testing::Test base.
class SaveKeyTest : public EditorTest, public ::testing::WithParamInterface<SaveKey> {};

// Typing X and Enter at the start of the document splits the first line, so two lines become
// three: X, first, second. The saved file must then hold three lines, each ended by CR LF.
TEST_P(SaveKeyTest, WritesCrLfAndClearsModified) {
    WriteFile("a.txt", twoLines);
    int code = Run({"a.txt"}, Script{
        [] { HeadlessText("X\r"); },
        [&] {
            // Checked before the key is pressed: without it, the later check that fDirty is false
            // would also pass if typing had never set it.
            EXPECT_TRUE(fDirty);
            GetParam().press();
        },
        [] {
            EXPECT_FALSE(fDirty);
            EXPECT_TRUE(HeadlessMessageBoxes().empty());
            // Not modified any more: closing asks nothing.
            HeadlessCloseWindow();
        },
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(ReadFile("a.txt"), CrLf({"X", "first", "second"}));
    // Looked at once more after the run, because a question raised by the close request would come
    // later than the check inside the script.
    EXPECT_TRUE(HeadlessMessageBoxes().empty());
}

// Runs each test of the suite once per table entry, under names such as
// Keys/SaveKeyTest.WritesCrLfAndClearsModified/F2.
INSTANTIATE_TEST_SUITE_P(Keys, SaveKeyTest, ::testing::ValuesIn(saveKeys),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditorTest, SaveThatFailsKeepsDocumentModified) {
    WriteFile("a.txt", twoLines);
    std::string path = PathOf("a.txt");
    int code = Run({"a.txt"}, Script{
        [&] {
            HeadlessText("X");
            // Done in a step, not before Run, so that the document has been read from the real
            // file and only the writing fails.
            BlockFile(path);
            HeadlessKey(VK_F2);
        },
        [] {
            ASSERT_EQ(MessageCount(), 1u);
            EXPECT_EQ(HeadlessMessageBoxes()[0].caption, "Velmar");
            EXPECT_EQ(HeadlessMessageBoxes()[0].text, "Error -- Cannot Save File");
            EXPECT_EQ(HeadlessMessageBoxes()[0].style, 0x0030);
            AnswerOk();
        },
        [] {
            // A failed save must leave both the flag and the text as they were. Because the flag
            // is still set, the close request below asks its question, and the next step must
            // answer it to end the run.
            EXPECT_TRUE(fDirty);
            EXPECT_EQ(DocumentLines(), (std::vector<std::string>{"Xfirst", "second"}));
            HeadlessCloseWindow();
        },
        [] { AnswerNo(); },
    });
    EXPECT_EQ(code, 0);
    // The directory must still be there: a failed save may not clear away what stands under the
    // file's name.
    EXPECT_TRUE(fs::is_directory(path));
}

// An untitled document is saved through the Save As dialog.
TEST_F(EditorTest, SaveOfUntitledOpensSaveAs) {
    int code = Run({}, Script{
        [] {
            HeadlessText("hello");
            HeadlessKey(VK_F2);
        },
        [] {
            // This text is on the screen only if F2 went to the dialog, as there is no name to
            // save under. The carriage return typed after the name accepts the dialog.
            EXPECT_TRUE(HeadlessFindText("Save File As:"));
            HeadlessText("new.txt\r");
        },
        [] {
            EXPECT_FALSE(fDirty);
            // The title shows the name in capitals, while the file on disk keeps the spelling that
            // was typed, as the ReadFile of new.txt below relies on.
            EXPECT_EQ(HeadlessTitle(), "Velmar - NEW.TXT");
            HeadlessCloseWindow();
        },
    });
    EXPECT_EQ(code, 0);
    // The typed line had no line end of its own; the save adds CR LF after the last line too.
    EXPECT_EQ(ReadFile("new.txt"), "hello\r\n");
}

// ---- The unsaved-changes question ---------------------------------------------

// How the editor is left: the Exit command or closing its window.
struct Leave {
    const char* name;
    Step leave;
};

// Three routes to the same question, so every LeaveTest below must hold for each of them.
const Leave leaves[] = {
    {"ExitFromMenu", [] { FileMenu('e'); }},
    {"CloseWindow", [] { HeadlessCloseWindow(); }},
    {"AltF4", [] { HeadlessKey(VK_F4, KC_ALT); }},
};

void PrintTo(const Leave& c, std::ostream* os) { *os << c.name; }

class LeaveTest : public EditorTest, public ::testing::WithParamInterface<Leave> {};

TEST_P(LeaveTest, UnmodifiedLeavesWithoutAsking) {
    WriteFile("a.txt", twoLines);
    // The Down key moves the caret first: moving about must not count as a change. If it did, a
    // question would come up, and this script has no step to answer it.
    EXPECT_EQ(Run({"a.txt"}, Script{[] { HeadlessKey(VK_DOWN); GetParam().leave(); }}), 0);
    EXPECT_TRUE(HeadlessMessageBoxes().empty());
    EXPECT_EQ(ReadFile("a.txt"), twoLines);
}

TEST_P(LeaveTest, AnsweredNoLeavesFileAlone) {
    WriteFile("a.txt", twoLines);
    int code = Run({"a.txt"}, Script{
        [] { HeadlessText("X"); GetParam().leave(); },
        [] {
            ASSERT_EQ(MessageCount(), 1u);
            EXPECT_EQ(HeadlessMessageBoxes()[0].caption, "Velmar");
            EXPECT_EQ(HeadlessMessageBoxes()[0].text, "File Unsaved; Save?");
            EXPECT_EQ(HeadlessMessageBoxes()[0].style, 0x0014);
            AnswerNo();
        },
    });
    EXPECT_EQ(code, 0);
    // Only the text on disk shows that No dropped the X; the exit code is 0 after Yes as well.
    EXPECT_EQ(ReadFile("a.txt"), twoLines);
}

TEST_P(LeaveTest, AnsweredYesSavesFirst) {
    WriteFile("a.txt", twoLines);
    int code = Run({"a.txt"}, Script{
        [] { HeadlessText("X"); GetParam().leave(); },
        [] { AnswerYes(); },
    });
    EXPECT_EQ(code, 0);
    // Exactly one question: after a successful save the editor must end without asking again or
    // reporting an error.
    EXPECT_EQ(MessageTexts(), (std::vector<std::string>{"File Unsaved; Save?"}));
    EXPECT_EQ(ReadFile("a.txt"), CrLf({"Xfirst", "second"}));
}

// A file that cannot be written: the question comes back, and Yes then asks
// for another name, so the work need not be dropped; cancelling it asks again.
TEST_P(LeaveTest, FailingSaveAsksForAnotherName) {
    // The path is worked out before the run because the first step captures it by reference; it
    // stays alive until Run has returned.
    WriteFile("a.txt", twoLines);
    std::string path = PathOf("a.txt");
    int code = Run({"a.txt"}, Script{
        [&] { HeadlessText("X"); BlockFile(path); GetParam().leave(); },
        [] { AnswerYes(); },
        [] { EXPECT_EQ(LastMessage(), "Error -- Cannot Save File"); AnswerOk(); },
        [] { EXPECT_EQ(LastMessage(), "File Unsaved; Save?"); AnswerYes(); },
        [] {
            EXPECT_TRUE(HeadlessFindText("Save File As:"));
            // Esc gives no name, so nothing is saved and the document is still modified. The
            // question has to return, or the work would be lost.
            HeadlessKey(VK_ESC);
        },
        [] { EXPECT_EQ(LastMessage(), "File Unsaved; Save?"); AnswerYes(); },
        [] {
            EXPECT_TRUE(HeadlessFindText("Save File As:"));
            HeadlessText("elsewhere.txt\r");
        },
    });
    EXPECT_EQ(code, 0);
    // Four boxes for three Yes answers: question, error, question, question. There is a single
    // error because the second and third Yes go to the Save As dialog and do not try the blocked
    // name again. The dialog itself is not recorded as a message box.
    EXPECT_EQ(MessageTexts(), (std::vector<std::string>{"File Unsaved; Save?", "Error -- Cannot Save File",
                                                        "File Unsaved; Save?", "File Unsaved; Save?"}));
    // The typed X must have reached the new name, while the directory under the old name stays
    // untouched.
    EXPECT_EQ(ReadFile("elsewhere.txt"), CrLf({"Xfirst", "second"}));
    EXPECT_TRUE(fs::is_directory(path));
}

// A read-only file: the same way out, and No still leaves without saving.
TEST_P(LeaveTest, ReadOnlyFileCanBeSavedElsewhereOrLeft) {
    WriteFile("ro.txt", twoLines);
    // Replaces the whole mode with 0440: the file can still be read at the start and by ReadFile
    // at the end, but has no write bit.
    fs::permissions(PathOf("ro.txt"), fs::perms::owner_read | fs::perms::group_read);
    int code = Run({"ro.txt"}, Script{
        [] { HeadlessText("X"); GetParam().leave(); },
        [] { AnswerYes(); },
        [] { EXPECT_EQ(LastMessage(), "Error -- Cannot Save File"); AnswerOk(); },
        [] { EXPECT_EQ(LastMessage(), "File Unsaved; Save?"); AnswerYes(); },
        [] {
            EXPECT_TRUE(HeadlessFindText("Save File As:"));
            HeadlessKey(VK_ESC);
        },
        [] { EXPECT_EQ(LastMessage(), "File Unsaved; Save?"); AnswerNo(); },
    });
    EXPECT_EQ(code, 0);
    // Neither the refused save nor the cancelled dialog may have changed a byte of the file.
    EXPECT_EQ(ReadFile("ro.txt"), twoLines);
}

// Untitled: Yes opens Save As; cancelling it asks again.
TEST_P(LeaveTest, CancelledSaveAsAsksAgain) {
    int code = Run({}, Script{
        [] { HeadlessText("X"); GetParam().leave(); },
        [] { AnswerYes(); },
        [] {
            EXPECT_TRUE(HeadlessFindText("Save File As:"));
            HeadlessKey(VK_ESC);
        },
        [] { EXPECT_EQ(LastMessage(), "File Unsaved; Save?"); AnswerNo(); },
    });
    EXPECT_EQ(code, 0);
    // The same question twice with no error between them: cancelling the dialog is not a failed
    // save.
    EXPECT_EQ(MessageTexts(), (std::vector<std::string>{"File Unsaved; Save?", "File Unsaved; Save?"}));
}

INSTANTIATE_TEST_SUITE_P(Ways, LeaveTest, ::testing::ValuesIn(leaves),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Closing the window under a dialog or message box ----------------------------

// Closing the host window acts on the front window: a dialog takes it as
// Cancel, an OK box as OK, and the editor goes on with its document.
struct FrontWindow {
    const char* name;
    Step open;
    // Text that is on the screen only while this window is up. The test looks for it before the
    // close request and expects it gone after.
    const char* shows;
};

// Two dialogs and one message box. None of them is the editor's own window, so the close request
// must stop at each.
const FrontWindow frontWindows[] = {
    {"FindDialog", [] { HeadlessCtrl('f'); }, "Find:"},
    {"GotoDialog", [] { HeadlessCtrl('g'); }, "Go to Line Number:"},
    {"NotImplementedBox", [] { HeadlessKey(VK_F4); }, "Not yet Implemented: Print File Command"},
};

void PrintTo(const FrontWindow& c, std::ostream* os) { *os << c.name; }

class CloseUnderTest : public EditorTest, public ::testing::WithParamInterface<FrontWindow> {};

// The X makes the document modified, so a close request that got through to the editor would show
// itself by raising the unsaved question.
TEST_P(CloseUnderTest, ClosesOnlyTheFrontWindow) {
    WriteFile("a.txt", twoLines);
    int code = Run({"a.txt"}, Script{
        [] { HeadlessText("X"); GetParam().open(); },
        [] {
            EXPECT_TRUE(HeadlessFindText(GetParam().shows));
            HeadlessCloseWindow();
        },
        [] {
            EXPECT_FALSE(HeadlessFindText(GetParam().shows));
            EXPECT_EQ(WinQueryFocus(HWND_DESKTOP, FALSE), hwndClient);
            // Compared by text and not by an empty record, because the message box case has
            // already left its own box there.
            EXPECT_NE(LastMessage(), "File Unsaved; Save?");
            HeadlessText("Y");
        },
        [] {
            // The Y lands right behind the X, which shows that both the keyboard and the caret
            // position went back to the document.
            EXPECT_EQ(DocumentLine(0), "XYfirst");
            ExpectScreenShowsDocument();
        },
    } + ExitWithoutSaving());
    // The document is still modified at this point, so the appended steps have to see the run
    // through to its end.
    EXPECT_EQ(code, 0);
}

INSTANTIATE_TEST_SUITE_P(Windows, CloseUnderTest, ::testing::ValuesIn(frontWindows),
                         [](const auto& info) { return std::string(info.param.name); });

// A Yes/No question cannot be closed: it stays until it is answered.
TEST_F(EditorTest, ClosingUnderTheQuestionIsIgnored) {
    WriteFile("a.txt", twoLines);
    // If the editor ended too early, the remaining steps would not run and their checks could not
    // fail, while the exit code could still be 0. Only the last step sets this flag, so it proves
    // the script got that far.
    bool answeredLast = false;
    int code = Run({"a.txt"}, Script{
        [] { HeadlessText("X"); FileMenu('n'); },
        [] {
            EXPECT_EQ(LastMessage(), "File Unsaved; Save?");
            HeadlessCloseWindow();
        },
        [] {
            // Still one box: the close request neither answered the question nor stacked a second
            // one on it.
            EXPECT_EQ(MessageCount(), 1u);
            EXPECT_TRUE(HeadlessFindText("File Unsaved; Save?"));
            AnswerNo();
        },
        [] {
            // New went on; the editor still runs.
            EXPECT_EQ(HeadlessTitle(), "Velmar - (Untitled)");
            // The new document is unmodified, and closing it would ask nothing. The Z makes it
            // modified, so that a second question comes up.
            HeadlessText("Z");
            HeadlessCloseWindow();
        },
        [] {
            // The question at the end cannot be closed either.
            EXPECT_EQ(LastMessage(), "File Unsaved; Save?");
            // The record counts from the start of the run: one question from New and one from
            // closing. The count must stay at 2 after the next close request.
            EXPECT_EQ(MessageCount(), 2u);
            HeadlessCloseWindow();
        },
        [&] {
            EXPECT_EQ(MessageCount(), 2u);
            EXPECT_TRUE(HeadlessFindText("File Unsaved; Save?"));
            AnswerNo();
            answeredLast = true;
        },
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(answeredLast) << "the editor ended before the last question was answered";
    EXPECT_EQ(ReadFile("a.txt"), twoLines);
}

// ---- New --------------------------------------------------------------------

void ExpectEmptyUntitled() {
    EXPECT_EQ(DocumentLines(), std::vector<std::string>{""});
    EXPECT_EQ(HeadlessTitle(), "Velmar - (Untitled)");
    EXPECT_EQ(szFileName[0], '\0');
    EXPECT_FALSE(fDirty);
    EXPECT_EQ(topLine, 0);
    EXPECT_EQ(leftCol, 0);
    EXPECT_EQ(curLine, 0);
    EXPECT_EQ(curCol, 0);
    // Both start at -1, a value the checks below reject, so the zeros must really have been
    // written by CaretCell.
    SHORT line = -1, col = -1;
    EXPECT_TRUE(CaretCell(&line, &col));
    EXPECT_EQ(line, 0);
    EXPECT_EQ(col, 0);
    ExpectScreenShowsDocument();
}

std::vector<std::string> LongFile() {
    std::vector<std::string> lines;
    for (int i = 0; i < 200; i++) lines.push_back("line " + std::to_string(i) + std::string(150, '.'));
    return lines;
}

TEST_F(EditorTest, NewAnsweredNoDropsChanges) {
    WriteFile("a.txt", CrLf(LongFile()));
    int code = Run({"a.txt"}, Script{
        [] {
            HeadlessKey(VK_PAGEDOWN);
            HeadlessKey(VK_END);
            HeadlessText("X");
            FileMenu('n');
        },
        [] {
            EXPECT_EQ(LastMessage(), "File Unsaved; Save?");
            AnswerNo();
        },
        [] {
            ExpectEmptyUntitled();
            // One empty line leaves nothing to scroll, so the bar must be switched off again after
            // the long file.
            EXPECT_FALSE(WinIsWindowEnabled(hwndVScroll));
            HeadlessCloseWindow();
        },
    });
    EXPECT_EQ(code, 0);
    // With its line ends the file is 31,890 bytes long: 30,000 dots, 1,490 characters of line
    // names and 400 bytes of CR LF.
    ExpectSameBytes(ReadFile("a.txt"), CrLf(LongFile()));
}

TEST_F(EditorTest, NewAnsweredYesSavesThenEmpties) {
    WriteFile("a.txt", twoLines);
    int code = Run({"a.txt"}, Script{
        [] { HeadlessText("X"); FileMenu('n'); },
        [] { AnswerYes(); },
        [] {
            // The save must come before the emptying: by now the old name is gone from the editor,
            // and the file is checked after the run.
            ExpectEmptyUntitled();
            HeadlessCloseWindow();
        },
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(ReadFile("a.txt"), CrLf({"Xfirst", "second"}));
}

TEST_F(EditorTest, NewUnmodifiedAsksNothing) {
    WriteFile("a.txt", twoLines);
    Run({"a.txt"}, Script{
        [] { FileMenu('n'); },
        [] {
            EXPECT_TRUE(HeadlessMessageBoxes().empty());
            // Because New is unmodified from the start, emptying happens at once, and the close
            // request below needs no answer either.
            ExpectEmptyUntitled();
            HeadlessCloseWindow();
        },
    });
}

// ---- Menus --------------------------------------------------------------------

BOOL ItemDisabled(USHORT id) {
    // The TRUE beside the id makes the menu search its pull-downs as well, where these items live.
    // The second parameter names the attribute bits wanted, and the reply carries their state in
    // its low word.
    return (SHORT1FROMMR(WinSendMsg(hwndMenu, MM_QUERYITEMATTR, MPFROM2SHORT(id, TRUE), MPFROMSHORT(MIA_DISABLED))) &
            MIA_DISABLED) != 0;
}

std::string ItemText(USHORT id) {
    // Starts empty, so an id the menu does not know gives an empty string and not stray memory.
    // The size goes along with the id as the limit; the longest text expected here, with its tab
    // and key name, is 18 characters.
    CHAR text[64] = "";
    WinSendMsg(hwndMenu, MM_QUERYITEMTEXT, MPFROM2SHORT(id, sizeof text), MPFROMP(text));
    return text;
}

TEST_F(EditorTest, EditMenuShowsClipboardItemsDisabled) {
    Run({}, Script{
        [] { HeadlessAlt('e'); },
        [] {
            EXPECT_TRUE(ItemDisabled(IDM_CUT));
            EXPECT_TRUE(ItemDisabled(IDM_COPY));
            EXPECT_TRUE(ItemDisabled(IDM_PASTE));
            EXPECT_TRUE(HeadlessFindText("Cu"));
            // A disabled item cannot be chosen.
            HeadlessChar('t');
        },
        [] {
            // Had the item been chosen, a box would have come up, as it does for the clipboard
            // keys further down.
            EXPECT_TRUE(HeadlessMessageBoxes().empty());
            HeadlessKey(VK_ESC);
            HeadlessKey(VK_ESC);
            HeadlessCloseWindow();
        },
    });
}

TEST_F(EditorTest, FindNextEnabledOnceSearchStringExists) {
    Run({}, Script{
        [] { HeadlessAlt('s'); },
        [] {
            EXPECT_TRUE(ItemDisabled(IDM_FINDNEXT));
            EXPECT_FALSE(ItemDisabled(IDM_FIND));
            EXPECT_FALSE(ItemDisabled(IDM_GOTO));
            HeadlessKey(VK_ESC);
            HeadlessKey(VK_ESC);
        },
        [] {
            // Written straight into the editor's search buffer, without the Find dialog. The item
            // must become enabled from the buffer alone the next time the menu is opened.
            strcpy(szSearch, "x");
            HeadlessAlt('s');
        },
        [] {
            EXPECT_FALSE(ItemDisabled(IDM_FINDNEXT));
            HeadlessKey(VK_ESC);
            HeadlessKey(VK_ESC);
            HeadlessCloseWindow();
        },
    });
}

TEST_F(EditorTest, OptionsMenuNamesTheOtherMode) {
    Run({}, Script{
        [] { HeadlessAlt('o'); },
        [] {
            // The item names the mode it would switch to, not the one in force: fInsertMode goes
            // from 1 to 0 and back to 1 here, and the text goes from Overwrite to Insert and back.
            // The part after the tab names the key and is not looked for on the screen.
            EXPECT_EQ(ItemText(IDM_MODE), "Overwrite Mode\tIns");
            EXPECT_TRUE(HeadlessFindText("Overwrite Mode"));
            HeadlessText("\r");  // chooses it
        },
        [] {
            EXPECT_EQ(fInsertMode, 0);
            HeadlessAlt('o');
        },
        [] {
            EXPECT_EQ(ItemText(IDM_MODE), "Insert Mode\tIns");
            EXPECT_TRUE(HeadlessFindText("Insert Mode"));
            HeadlessKey(VK_ESC);
            HeadlessKey(VK_ESC);
            // The menu must be left before this key is sent, since an open menu keeps the key from
            // switching the mode.
            HeadlessKey(VK_INSERT);
        },
        [] {
            EXPECT_EQ(fInsertMode, 1);
            HeadlessAlt('o');
        },
        [] {
            EXPECT_EQ(ItemText(IDM_MODE), "Overwrite Mode\tIns");
            HeadlessKey(VK_ESC);
            HeadlessKey(VK_ESC);
            HeadlessCloseWindow();
        },
    });
}

void ClickText(const char* text) {
    LONG x = 0, y = 0;
    // A fatal assertion returns only from this function: if the text is not on the screen, nothing
    // is clicked and the caller's step goes on, with the failure already recorded.
    ASSERT_TRUE(HeadlessFindText(text, &x, &y)) << text;
    // Three pixels in from the position found, so that the click falls inside the text and not on
    // its edge.
    HeadlessClick(x + 3, y + 3);
}

// ---- Keys while a menu is open ----------------------------------------------------

// While a pull-down is open the keys belong to the menu: an accelerator key
// pressed then neither saves, nor switches the mode, nor prints.
struct MenuOpen {
    const char* name;
    Step open;
};

// By letter, by F10 and by mouse; the menu must hold the keys in the same way after each of them.
const MenuOpen menuOpens[] = {
    {"ByAltLetter", [] { HeadlessAlt('f'); }},
    {"ByF10", [] { HeadlessKey(VK_F10); }},
    {"ByClick", [] { ClickText("File"); }},
};

void PrintTo(const MenuOpen& c, std::ostream* os) { *os << c.name; }

class MenuOpenTest : public EditorTest, public ::testing::WithParamInterface<MenuOpen> {};

TEST_P(MenuOpenTest, AcceleratorKeysDoNothing) {
    WriteFile("a.txt", twoLines);
    int code = Run({"a.txt"}, Script{
        [] { HeadlessText("X"); },
        [] { GetParam().open(); },
        [] {
            // Makes sure that the menu really has the keyboard; otherwise the keys below would
            // test the document window.
            EXPECT_EQ(WinQueryFocus(HWND_DESKTOP, FALSE), hwndMenu);
            HeadlessKey(VK_F2);
            HeadlessCtrl('s');
            // Pressed without modifiers only once on purpose: a second press would switch the mode
            // back and hide a key that got through.
            HeadlessKey(VK_INSERT);
            HeadlessKey(VK_F4);
            HeadlessKey(VK_INSERT, KC_SHIFT);
        },
        [] {
            EXPECT_TRUE(HeadlessMessageBoxes().empty()) << LastMessage();
            EXPECT_EQ(fInsertMode, 1);
            // Still modified, so neither F2 nor Ctrl+S has saved. The print and clipboard keys
            // would have shown a box, and Insert would have cleared fInsertMode.
            EXPECT_TRUE(fDirty);
            // Esc closes the pull-down, a second Esc (F10 once more after F10)
            // gives the keys back to the document.
            HeadlessKey(VK_ESC);
            HeadlessKey(VK_ESC);
        },
        [] {
            EXPECT_EQ(WinQueryFocus(HWND_DESKTOP, FALSE), hwndClient);
            HeadlessText("Y");
        },
        [] {
            EXPECT_EQ(DocumentLine(0), "XYfirst");
            EXPECT_TRUE(HeadlessMessageBoxes().empty());
        },
    } + ExitWithoutSaving());
    EXPECT_EQ(code, 0);
    // The disk is checked too: the X and the Y were typed but must not have been written by a key
    // or on the way out.
    EXPECT_EQ(ReadFile("a.txt"), twoLines);
}

INSTANTIATE_TEST_SUITE_P(Menus, MenuOpenTest, ::testing::ValuesIn(menuOpens),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Not yet implemented --------------------------------------------------------

struct Unimplemented {
    const char* name;
    Step press;
    // Compared with the recorded box and also looked for on the screen, so it must match the
    // editor's message exactly.
    const char* text;
};

// Eight ways to three messages. The modifiers matter: F4 alone prints while Alt+F4 leaves, and
// Insert alone switches the mode while Shift and Ctrl make it a clipboard key.
const Unimplemented unimplemented[] = {
    {"F4", [] { HeadlessKey(VK_F4); }, "Not yet Implemented: Print File Command"},
    {"CtrlP", [] { HeadlessCtrl('p'); }, "Not yet Implemented: Print File Command"},
    {"PrintFromMenu", [] { FileMenu('p'); }, "Not yet Implemented: Print File Command"},
    {"ShiftDelete", [] { HeadlessKey(VK_DELETE, KC_SHIFT); }, "Not yet Implemented: Clipboard Commands"},
    {"CtrlInsert", [] { HeadlessKey(VK_INSERT, KC_CTRL); }, "Not yet Implemented: Clipboard Commands"},
    {"ShiftInsert", [] { HeadlessKey(VK_INSERT, KC_SHIFT); }, "Not yet Implemented: Clipboard Commands"},
    {"F1", [] { HeadlessKey(VK_F1); }, "Not yet Implemented: Help Window"},
    {"HelpFromMenu", [] { ClickText("F1=Help"); }, "Not yet Implemented: Help Window"},
};

void PrintTo(const Unimplemented& c, std::ostream* os) { *os << c.name; }

class UnimplementedTest : public EditorTest, public ::testing::WithParamInterface<Unimplemented> {};

TEST_P(UnimplementedTest, AnswersAndChangesNothing) {
    WriteFile("a.txt", twoLines);
    int code = Run({"a.txt"}, Script{
        [] { HeadlessKey(VK_DOWN); GetParam().press(); },
        [] {
            ASSERT_EQ(MessageCount(), 1u);
            EXPECT_EQ(HeadlessMessageBoxes()[0].caption, "Velmar");
            EXPECT_EQ(HeadlessMessageBoxes()[0].text, GetParam().text);
            EXPECT_EQ(HeadlessMessageBoxes()[0].style, 0x0030);
            EXPECT_TRUE(HeadlessFindText(GetParam().text));
            AnswerOk();
        },
        [] {
            // The answer to a missing command must not count as a change, or the close request at
            // the end of this step would raise a question that no step answers.
            EXPECT_FALSE(fDirty);
            EXPECT_EQ(DocumentLines(), (std::vector<std::string>{"first", "second"}));
            EXPECT_EQ(curLine, 1);
            ExpectScreenShowsDocument();
            HeadlessCloseWindow();
        },
    });
    EXPECT_EQ(code, 0);
}

INSTANTIATE_TEST_SUITE_P(Commands, UnimplementedTest, ::testing::ValuesIn(unimplemented),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Find Next --------------------------------------------------------------------

std::vector<std::string> NeedleFile() {
    std::vector<std::string> lines(600, "hay");
    lines[3] = "a needle here";
    lines[500] = "another needle";
    return lines;
}

TEST_F(EditorTest, FindNextOnScreenMovesOnlyCaret) {
    WriteFile("n.txt", CrLf(NeedleFile()));
    Run({"n.txt"}, Script{
        [] {
            strcpy(szSearch, "needle");
            HeadlessCtrl('n');
        },
        [] {
            EXPECT_EQ(topLine, 0);
            EXPECT_EQ(curLine, 3);
            EXPECT_EQ(curCol, 8);
            SHORT line, col;
            EXPECT_TRUE(CaretCell(&line, &col));
            EXPECT_EQ(line, 3);
            EXPECT_EQ(col, 8);
            HeadlessCtrl('n');
        },
        [] {
            // Far away: the view is centred on it and the slider follows.
            EXPECT_EQ(curLine, 500);
            EXPECT_EQ(curCol, 14);
            // Half a screen above the match: with 30 rows, for example, the top line would be 485.
            EXPECT_EQ(topLine, 500 - ScreenRows() / 2);
            // The reply is taken apart into an unsigned word; the cast makes it signed again
            // before it is compared.
            EXPECT_EQ(SHORT(SHORT1FROMMR(WinSendMsg(hwndVScroll, SBM_QUERYPOS, MPVOID, MPVOID))), topLine);
            SHORT line, col;
            EXPECT_TRUE(CaretCell(&line, &col));
            // CaretCell counts in lines of the document, not in rows of the window, so the result
            // is 500 although the view has scrolled.
            EXPECT_EQ(line, 500);
            EXPECT_EQ(col, 14);
            ExpectScreenShowsDocument();
            HeadlessCtrl('n');
        },
        [] {
            EXPECT_EQ(LastMessage(), "String not found");
            AnswerOk();
        },
        [] {
            // A search that fails leaves the caret on the last match.
            EXPECT_EQ(curLine, 500);
            EXPECT_EQ(curCol, 14);
            HeadlessCloseWindow();
        },
    });
}

TEST_F(EditorTest, FindNextWithoutSearchStringDoesNothing) {
    WriteFile("a.txt", twoLines);
    Run({"a.txt"}, Script{
        [] { HeadlessCtrl('n'); },
        [] {
            // With no search string the key is ignored altogether, which differs from a failed
            // search: that one shows a box.
            EXPECT_TRUE(HeadlessMessageBoxes().empty());
            EXPECT_EQ(curLine, 0);
            EXPECT_EQ(curCol, 0);
            HeadlessCloseWindow();
        },
    });
}

}  // namespace
