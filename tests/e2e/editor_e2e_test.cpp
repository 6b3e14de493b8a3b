// The real velmar binary in a virtual X server: started with a CR LF file,
// typed into with xdotool, saved with F2, closed with Alt+F4 and the
// unsaved-changes question answered; the bytes on disk and the window title
// are what a user would see. Without a display it says so and ends with 1.
//
// Keys reach the editor in the order they were sent, a dialog that opens
// on the way included, so keys need no pause between them; the tests wait
// only for what they then read: a file, a title, the exit, or the screen
// showing a question before it is looked at.
#include <signal.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>

#include "editor_fixture.h"

namespace {

using namespace xtest;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

using EditorE2E = EditorTest;

TEST_F(EditorE2E, TypeSaveCloseAnswerYes) {
    const std::string original = "first line\r\nsecond line\r\n";
    std::ofstream(dir + "/e2e.txt", std::ios::binary) << original;
    const std::string window = StartEditor({"e2e.txt"});
    ASSERT_FALSE(window.empty()) << Log();
    ASSERT_TRUE(WaitTitle(window, "Velmar - E2E.TXT")) << Title(window);

    // Typed at the start of the first line in insert mode, then F2.
    Xdo("type --delay 30 'Hi '");
    Xdo("key --delay 30 Down End Return");
    Xdo("type --delay 30 'new'");
    Xdo("key F2");
    const std::string saved = "Hi first line\r\nsecond line\r\nnew\r\n";
    EXPECT_TRUE(WaitFor([&] { return File("e2e.txt") == saved; })) << "on disk: " << File("e2e.txt");
    ShotFor("VELMAR_E2E_SHOT");

    // More typing, then closing asks; Yes (Enter, the first button) saves.
    ScreenChangesAfter([&] {
        Xdo("type --delay 30 '!'");
        Xdo("key alt+F4");
    });
    ShotFor("VELMAR_E2E_PROMPT_SHOT");
    Xdo("key Return");
    EXPECT_EQ(EditorExit(), 0) << Log();
    EXPECT_EQ(File("e2e.txt"), "Hi first line\r\nsecond line\r\nnew!\r\n");
}

// A file opened through F3 and the Open dialog's list, changed, and saved
// under another name through Save As: both files on disk, and the title.
TEST_F(EditorE2E, OpenFromListThenSaveAs) {
    const std::string original = "alpha\r\nbeta\r\n";
    std::ofstream(dir + "/Source.txt", std::ios::binary) << original;
    const std::string window = StartEditor({});
    ASSERT_FALSE(window.empty()) << Log();
    ASSERT_TRUE(WaitTitle(window, "Velmar - (Untitled)")) << Title(window);

    // F3; Tab from the name field to the list; its first item is the only
    // text file (letters sort before the bracketed drives and directories);
    // Enter on it opens it.
    ScreenChangesAfter([&] { Xdo("key F3"); });
    ShotFor("VELMAR_E2E_OPEN_SHOT");
    Xdo("key --delay 50 Tab Home Return");
    EXPECT_TRUE(WaitTitle(window, "Velmar - SOURCE.TXT")) << Title(window);

    // Changed at the start of the first line, then File, Save As.
    Xdo("type --delay 30 'new '");
    Xdo("key --delay 50 alt+f a");
    Xdo("type --delay 30 'copy.txt'");
    Xdo("key Return");
    const std::string changed = "new alpha\r\nbeta\r\n";
    EXPECT_TRUE(WaitFor([&] { return File("copy.txt") == changed; })) << "on disk: " << File("copy.txt");
    EXPECT_TRUE(WaitTitle(window, "Velmar - COPY.TXT")) << Title(window);
    EXPECT_EQ(File("Source.txt"), original);

    // Saved, so closing asks nothing.
    Xdo("key alt+F4");
    EXPECT_EQ(EditorExit(), 0) << Log();
    EXPECT_EQ(File("copy.txt"), changed);
    EXPECT_EQ(File("Source.txt"), original);
}

// A name on the command line comes in the host's UTF-8: café.txt opens,
// the title shows it upper-cased, and a save writes that same file. A name
// that code page 850 cannot hold is a file that cannot be opened.
TEST_F(EditorE2E, CommandLineNameInUtf8) {
    const std::string cafe = "caf\xC3\xA9.txt";
    std::ofstream(dir + "/" + cafe, std::ios::binary) << "menu\r\n";
    std::string window = StartEditor({cafe});
    ASSERT_FALSE(window.empty()) << Log();
    EXPECT_TRUE(WaitTitle(window, "Velmar - CAF\xC3\x89.TXT")) << Title(window);
    Xdo("type --delay 30 'X'");
    Xdo("key F2");
    EXPECT_TRUE(WaitFor([&] { return File(cafe) == "Xmenu\r\n"; })) << "on disk: " << File(cafe);
    Xdo("key alt+F4");
    EXPECT_EQ(EditorExit(), 0) << Log();
    // Saved under the name it was opened with, and no second file beside it.
    size_t files = 0;
    for (const auto& e : fs::directory_iterator(dir)) files += e.path().extension() == ".txt";
    EXPECT_EQ(files, 1u);

    // A CJK name: on disk, but not a name of the platform.
    const std::string cjk = "\xE6\x97\xA5.txt";
    std::ofstream(dir + "/" + cjk, std::ios::binary) << "abc\r\n";
    window = StartEditor({cjk}, "velmar2.log");
    ASSERT_FALSE(window.empty()) << Log("velmar2.log");
    EXPECT_TRUE(WaitTitle(window, "Velmar - (Untitled)")) << Title(window);
    ShotFor("VELMAR_E2E_FATAL_SHOT");
    Xdo("key Return");
    EXPECT_EQ(EditorExit(), 1) << Log("velmar2.log");
    EXPECT_EQ(File(cjk), "abc\r\n");
}

// Names beginning with '-' are files like any other, --help and --version
// alone excepted: each opens, shows its name in the title and is saved.
TEST_F(EditorE2E, DashNamesAreFiles) {
    const struct { const char* name; const char* title; } cases[] = {
        {"-notes.txt", "Velmar - -NOTES.TXT"},
        {"--help.txt", "Velmar - --HELP.TXT"},
    };
    for (const auto& c : cases) {
        std::ofstream(dir + "/" + c.name, std::ios::binary) << "menu\r\n";
        const std::string window = StartEditor({c.name});
        ASSERT_FALSE(window.empty()) << c.name << ": " << Log();
        EXPECT_TRUE(WaitTitle(window, c.title)) << Title(window);
        Xdo("type --delay 30 'X'");
        Xdo("key F2");
        EXPECT_TRUE(WaitFor([&] { return File(c.name) == "Xmenu\r\n"; })) << c.name << " on disk: " << File(c.name);
        Xdo("key alt+F4");
        EXPECT_EQ(EditorExit(), 0) << Log();
    }
}

// With no display to open, the program names it and ends with exit code 1,
// the file untouched: DISPLAY unset, and a display no server answers.
TEST(EditorWithoutDisplay, EndsWithOne) {
    TempDir folder;
    const std::string dir = folder.path().string();
    ASSERT_FALSE(dir.empty());
    std::ofstream(dir + "/a.txt", std::ios::binary) << "abc\r\n";
    const struct { const char* display; const char* message; } cases[] = {
        {"DISPLAY", "velmar: cannot open the display: no DISPLAY is set\n"},
        {"DISPLAY=:1999", "velmar: cannot open the display: :1999\n"},
    };
    for (const auto& c : cases) {
        const pid_t editor = Spawn({VELMAR_BINARY, "a.txt"}, {c.display}, dir + "/velmar.log", dir);
        const int code = WaitExit(editor, 20s);
        if (code == -1) {
            kill(editor, SIGKILL);
            waitpid(editor, nullptr, 0);
        }
        EXPECT_EQ(code, 1) << c.display;
        EXPECT_EQ(ReadAll(dir + "/velmar.log"), c.message);
        EXPECT_EQ(ReadAll(dir + "/a.txt"), "abc\r\n");
    }
}

// Another program rewrites the file between the load and F2: the editor asks
// before writing over it; No leaves their work, Yes writes the document.
TEST_F(EditorE2E, FileRewrittenByAnotherProgramIsNotOverwrittenUnasked) {
    std::ofstream(dir + "/shared.txt", std::ios::binary) << "ours\r\n";
    const std::string window = StartEditor({"shared.txt"});
    ASSERT_FALSE(window.empty()) << Log();
    ASSERT_TRUE(WaitTitle(window, "Velmar - SHARED.TXT")) << Title(window);
    // Another process, once the typed key is in.
    ScreenChangesAfter([&] { Xdo("type --delay 30 'X'"); });
    Shell("printf 'their work\\r\\n' > " + dir + "/shared.txt");
    const std::string theirs = "their work\r\n";
    ASSERT_EQ(File("shared.txt"), theirs);

    // Nothing is written while the question is up, nor after No.
    ScreenChangesAfter([&] { Xdo("key F2"); });
    ShotFor("VELMAR_E2E_CHANGED_SHOT");
    EXPECT_EQ(File("shared.txt"), theirs) << "written without asking";
    ScreenChangesAfter([&] { Xdo("key n"); });
    EXPECT_EQ(File("shared.txt"), theirs);

    // Asked again at the next save; Yes writes the document.
    ScreenChangesAfter([&] { Xdo("key F2"); });
    EXPECT_EQ(File("shared.txt"), theirs) << "written without asking";
    Xdo("key y");
    EXPECT_TRUE(WaitFor([&] { return File("shared.txt") == "Xours\r\n"; })) << "on disk: " << File("shared.txt");
    // Saved: closing asks nothing.
    Xdo("key alt+F4");
    EXPECT_EQ(EditorExit(), 0) << Log();
}

}  // namespace
