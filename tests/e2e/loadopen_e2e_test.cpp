// The real binary in a private X server, given files and a cache it must
// not take as they look: a Ctrl-Z inside a file, lines too long for a line,
// a mistyped name in Open, a pipe where the glyph cache should be, and a
// file-size limit below the cache's size. Judged by the bytes on disk, the
// exit code, standard error and the screen compared with a start that
// shows the same document without a box.
#include <signal.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "editor_fixture.h"

namespace {

using namespace xtest;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

// More pixels than a blinking caret changes; a message box changes thousands.
constexpr size_t kCaretPixels = 150;

class LoadOpenE2E : public EditorTest {
protected:
    // Starts the editor as StartEditor does, with more in its environment
    // and, when given, a shell command run before it (a limit to set).
    std::string StartWith(const std::vector<std::string>& env, const std::string& before = "") {
        std::vector<std::string> argv = {VELMAR_BINARY};
        if (!before.empty()) argv = {"/bin/sh", "-c", before + "; exec \"$0\"", VELMAR_BINARY};
        const Screen::Pixels empty = Snapshot();
        editor = Start(argv, env, dir + "/velmar.log", dir);
        const std::string window = FindWindow(editor);
        if (window.empty()) return "";
        Xdo("windowfocus --sync " + window);
        return WaitScreenChange(empty) ? window : "";
    }

    // What the screen shows once the editor is up with these arguments and
    // nothing over its document; the editor is closed again.
    Screen::Pixels ScreenOf(const std::vector<std::string>& args) {
        const std::string window = StartEditor(args, "reference.log");
        EXPECT_FALSE(window.empty()) << Log("reference.log");
        const Screen::Pixels shown = Snapshot();
        Xdo("key alt+F4");
        EXPECT_EQ(EditorExit(), 0) << Log("reference.log");
        return shown;
    }

    bool Running() const { return editor > 0 && kill(editor, 0) == 0; }
};

// A Ctrl-Z with text after it: the file cannot be kept whole, so the start
// refuses it with a box over an empty document, ends with 1 on OK, and the
// file is as it was.
TEST_F(LoadOpenE2E, CtrlZInsideAFileIsRefusedAtStart) {
    const std::string bytes = "abc\x1A" "def\r\nline2\r\n";
    std::ofstream(dir + "/ctrlz.txt", std::ios::binary) << bytes;
    const Screen::Pixels untitled = ScreenOf({});

    const std::string window = StartEditor({"ctrlz.txt"});
    ASSERT_FALSE(window.empty()) << Log();
    EXPECT_EQ(Title(window), "Velmar - CTRLZ.TXT");
    EXPECT_GT(Screen::Differing(Snapshot(), untitled), 10 * kCaretPixels) << "no box over the empty document";
    ShotFor("VELMAR_E2E_CTRLZ_SHOT");
    EXPECT_TRUE(Running()) << "ended before the box was answered";
    Xdo("key Return");
    EXPECT_EQ(EditorExit(), 1) << Log();
    EXPECT_EQ(Log(), "velmar: CTRLZ.TXT: data after the end-of-file mark (Ctrl-Z)\n");
    EXPECT_EQ(File("ctrlz.txt"), bytes);
}

// Lines longer than a line can hold: a box says they were split, over the
// document already loaded; once it is answered the screen is that of the
// same lines from a file that needed no split, nothing is written, and
// closing asks nothing.
TEST_F(LoadOpenE2E, LongLinesAreAnnouncedOnceAtStart) {
    const std::string wide(300, 'w');
    const std::string bytes = "short\r\n" + wide + "\r\nend\r\n";
    const std::string presplit = "short\r\n" + wide.substr(0, 253) + "\r\n" + wide.substr(253) + "\r\nend\r\n";
    std::ofstream(dir + "/long.txt", std::ios::binary) << bytes;
    std::ofstream(dir + "/presplit.txt", std::ios::binary) << presplit;
    const Screen::Pixels document = ScreenOf({"presplit.txt"});

    const std::string window = StartEditor({"long.txt"});
    ASSERT_FALSE(window.empty()) << Log();
    EXPECT_EQ(Title(window), "Velmar - LONG.TXT");
    EXPECT_GT(Screen::Differing(Snapshot(), document), 10 * kCaretPixels) << "no notice over the document";
    ShotFor("VELMAR_E2E_LONGLINES_SHOT");
    EXPECT_TRUE(ScreenChangesAfter([&] { Xdo("key Return"); }));
    EXPECT_LE(Screen::Differing(Snapshot(), document), kCaretPixels) << "not the document alone after the notice";
    EXPECT_EQ(File("long.txt"), bytes);
    Xdo("key alt+F4");
    EXPECT_EQ(EditorExit(), 0) << Log();
    EXPECT_EQ(File("long.txt"), bytes);
    EXPECT_EQ(Log(), "");
}

// F3, a mistyped name, Enter: the error comes at once, and once it is
// answered the modified document is on the screen exactly as before F3,
// under its title; closing then asks about the changes, and No leaves the
// file as it was.
TEST_F(LoadOpenE2E, MistypedNameInOpenLeavesTheDocument) {
    const std::string notes = "first\r\nsecond\r\n";
    std::ofstream(dir + "/notes.txt", std::ios::binary) << notes;
    const std::string window = StartEditor({"notes.txt"});
    ASSERT_FALSE(window.empty()) << Log();
    ASSERT_TRUE(WaitTitle(window, "Velmar - NOTES.TXT")) << Title(window);
    ASSERT_TRUE(ScreenChangesAfter([&] { Xdo("type --delay 30 'X'"); }));
    const Screen::Pixels edited = Snapshot();

    ASSERT_TRUE(ScreenChangesAfter([&] { Xdo("key F3"); }));
    ASSERT_TRUE(ScreenChangesAfter([&] {
        Xdo("type --delay 30 'ntoes.txt'");
        Xdo("key Return");
    }));
    ShotFor("VELMAR_E2E_MISTYPED_SHOT");
    // One Return answers the error; a question first would still be up.
    ASSERT_TRUE(ScreenChangesAfter([&] { Xdo("key Return"); }));
    EXPECT_LE(Screen::Differing(Snapshot(), edited), kCaretPixels) << "the screen is not as it was before F3";
    EXPECT_EQ(Title(window), "Velmar - NOTES.TXT");

    // Still modified: closing asks, and waits for the answer.
    ASSERT_TRUE(ScreenChangesAfter([&] { Xdo("key alt+F4"); }));
    EXPECT_TRUE(Running()) << "ended without asking about the changes";
    Xdo("key n");
    EXPECT_EQ(EditorExit(), 0) << Log();
    EXPECT_EQ(File("notes.txt"), notes);
    EXPECT_FALSE(fs::exists(dir + "/ntoes.txt"));
    EXPECT_EQ(Log(), "");
}

// A pipe at the glyph cache's path: the start completes instead of hanging
// in open, and a whole cache takes the pipe's place.
TEST_F(LoadOpenE2E, PipeAtTheGlyphCacheIsRebuiltOver) {
    const std::string cache = dir + "/cache";
    fs::create_directories(cache + "/velmar");
    ASSERT_EQ(mkfifo((cache + "/velmar/fonts.cache").c_str(), 0600), 0);
    const std::string window = StartWith({"XDG_CACHE_HOME=" + cache});
    ASSERT_FALSE(window.empty()) << "the start did not complete: " << Log();
    EXPECT_TRUE(WaitFor([&] { return fs::is_regular_file(cache + "/velmar/fonts.cache"); }));
    Xdo("key alt+F4");
    EXPECT_EQ(EditorExit(), 0) << Log();
    EXPECT_GT(fs::file_size(cache + "/velmar/fonts.cache"), 0u);
}

// A file-size limit below the cache's size, its signal ignored: the start
// completes and leaves no part of a cache; the next start without the limit
// writes it whole.
TEST_F(LoadOpenE2E, FileSizeLimitLeavesNoPartialGlyphCache) {
    const std::string cache = dir + "/cache";
    // Ignored here, so ignored in the child: the limit is then a write error.
    struct sigaction ignore {}, old {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &old);
    std::string window = StartWith({"XDG_CACHE_HOME=" + cache}, "ulimit -f 4");
    sigaction(SIGXFSZ, &old, nullptr);
    ASSERT_FALSE(window.empty()) << "the start did not complete: " << Log();
    Xdo("key alt+F4");
    EXPECT_EQ(EditorExit(), 0) << Log();
    ASSERT_TRUE(fs::is_directory(cache + "/velmar"));
    EXPECT_TRUE(fs::is_empty(cache + "/velmar")) << "a partial cache was left";

    window = StartWith({"XDG_CACHE_HOME=" + cache});
    ASSERT_FALSE(window.empty()) << Log();
    Xdo("key alt+F4");
    EXPECT_EQ(EditorExit(), 0) << Log();
    EXPECT_GT(fs::file_size(cache + "/velmar/fonts.cache"), 4096u);
}

}  // namespace
