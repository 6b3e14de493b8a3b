// The real binary in a private X server, in a hostile world: a logout that
// sends two signals back to back, an X server that stops answering, another
// client that destroys or resizes the window, standard error closed at
// start. What a user finds is judged: the bytes on disk, the exit code and
// what standard error says.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "editor_fixture.h"

// After the test headers: Xlib's macros would rename theirs.
#include <X11/Xlib.h>

namespace {

using namespace xtest;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string kNotes = "one\r\ntwo\r\n";
const std::string kKept = "velmar: the unsaved changes were saved in ";

// Sends our window a ConfigureNotify of that size, as any client may.
void SendConfigure(const std::string& display, const std::string& window, int cx, int cy) {
    Display* d = XOpenDisplay(display.c_str());
    ASSERT_NE(d, nullptr);
    const Window w = std::stoul(window);
    XEvent e{};
    e.xconfigure.type = ConfigureNotify;
    e.xconfigure.event = w;
    e.xconfigure.window = w;
    e.xconfigure.width = cx;
    e.xconfigure.height = cy;
    XSendEvent(d, w, False, StructureNotifyMask, &e);
    XSync(d, False);
    XCloseDisplay(d);
}

class Hostile : public EditorTest {
public:
    // What the world around the editor does to it.
    void Signal(int sig) { kill(editor, sig); }
    void Pause() { PauseServer(true); }
    void X(const std::string& xdotool) { Xdo(xdotool); }
    // Keys whose answer is on the screen: a question that came up, say.
    bool Keys(const std::string& keys) { return ScreenChangesAfter([&] { Xdo("key " + keys); }); }
    const std::string& DisplayName() const { return display; }
    // Leaves the editor about a megabyte of address space more than it has:
    // not enough for a desktop of the screen's size.
    void LimitMemory() {
        const std::string status = ReadAll("/proc/" + std::to_string(editor) + "/status");
        const size_t at = status.find("VmSize:");
        ASSERT_NE(at, std::string::npos);
        const long kb = std::atol(status.c_str() + at + 7);
        int rc = -1;
        Shell("prlimit --pid " + std::to_string(editor) + " --as=" + std::to_string((kb + 1024) * 1024), &rc);
        ASSERT_EQ(rc, 0);
    }

protected:
    // The editor on NOTES.TXT with an X typed into it; its window. A shell
    // script, when given, starts it as "$0" (closing a descriptor first, or
    // setting a limit).
    std::string StartModified(const std::string& script = "") {
        std::ofstream(dir + "/NOTES.TXT", std::ios::binary) << kNotes;
        const std::string window =
            script.empty() ? StartEditor({"NOTES.TXT"}) : StartEditorAs({"/bin/sh", "-c", script, VELMAR_BINARY});
        if (window.empty() || !WaitTitle(window, "Velmar - NOTES.TXT")) return "";
        if (!ScreenChangesAfter([&] { Xdo("type --delay 30 'X'"); })) return "";
        return window;
    }
};

// ---- The end of the session ----------------------------------------------------

struct Ending {
    const char* name;
    std::function<void(Hostile&, const std::string& window)> act;
    // Signals sent together come in the kernel's order, the lower first.
    std::vector<int> codes;
    const char* said;  // besides the copy's name
};

void PrintTo(const Ending& e, std::ostream* os) { *os << e.name; }

class Endings : public Hostile, public ::testing::WithParamInterface<Ending> {};

TEST_P(Endings, TheCopyIsWrittenBeforeTheEnd) {
    const Ending& c = GetParam();
    const std::string window = StartModified();
    ASSERT_FALSE(window.empty()) << Log();
    c.act(*this, window);
    const int code = EditorExit();
    PauseServer(false);
    EXPECT_NE(std::find(c.codes.begin(), c.codes.end(), code), c.codes.end()) << code << "\n" << Log();
    EXPECT_EQ(File("NOTES.TXT"), kNotes);
    EXPECT_EQ(File("NOTES.SAV"), "Xone\r\ntwo\r\n");
    const std::string log = Log();
    EXPECT_NE(log.find(kKept + dir + "/NOTES.SAV\n"), std::string::npos) << log;
    EXPECT_NE(log.find(c.said), std::string::npos) << log;
}

const Ending kEndings[] = {
    {"SigtermThenSighup", [](Hostile& t, const std::string&) { t.Signal(SIGTERM), t.Signal(SIGHUP); },
     {128 + SIGTERM, 128 + SIGHUP}, ""},
    {"SigintThenSigterm", [](Hostile& t, const std::string&) { t.Signal(SIGINT), t.Signal(SIGTERM); },
     {128 + SIGINT, 128 + SIGTERM}, ""},
    // Exiting asks "File Unsaved; Save?": nobody can answer it now.
    {"TwoSignalsWhileItAsks", [](Hostile& t, const std::string&) {
         ASSERT_TRUE(t.Keys("alt+F4"));
         t.Signal(SIGHUP), t.Signal(SIGTERM);
     }, {128 + SIGHUP, 128 + SIGTERM}, ""},
    {"SigtermWithTheServerStopped", [](Hostile& t, const std::string&) { t.Pause(), t.Signal(SIGTERM); },
     {128 + SIGTERM}, ""},
    // The caret blinks on: the frame waits for a server that never answers.
    {"TheServerStopsAnswering", [](Hostile& t, const std::string&) { t.Pause(); },
     {1}, "velmar: the X server did not answer within a second; the display counts as lost\n"},
    {"AnotherClientDestroysTheWindow", [](Hostile& t, const std::string& window) { t.X("windowclose " + window); },
     {1}, "velmar: the window was destroyed by another program; the display counts as lost\n"},
};

INSTANTIATE_TEST_SUITE_P(Hostile, Endings, ::testing::ValuesIn(kEndings),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Sizes from another client -------------------------------------------------

struct Sizing {
    const char* name;
    std::function<void(Hostile&, const std::string& window)> act;
    bool limited = false;  // with too little memory for the new size
};

void PrintTo(const Sizing& s, std::ostream* os) { *os << s.name; }

class Sizes : public Hostile, public ::testing::WithParamInterface<Sizing> {};

TEST_P(Sizes, TheEditorGoesOnAndSaves) {
    const Sizing& c = GetParam();
    if (c.limited) {
#ifdef __SANITIZE_ADDRESS__
        GTEST_SKIP() << "a sanitized binary reserves more address space than any limit leaves";
#endif
        if (!HaveTool("prlimit")) GTEST_SKIP() << "needs prlimit";
    }
    const std::string window = StartModified();
    ASSERT_FALSE(window.empty()) << Log();
    if (c.limited) {
        ASSERT_NO_FATAL_FAILURE(LimitMemory());
    }
    c.act(*this, window);
    // Still there, still taking keys, and the save is on disk.
    Xdo("windowfocus --sync " + window);
    Xdo("type --delay 30 'Y'");
    Xdo("key F2");
    EXPECT_TRUE(WaitFor([&] { return File("NOTES.TXT") == "XYone\r\ntwo\r\n"; })) << File("NOTES.TXT") << Log();
    EXPECT_EQ(WaitExit(editor, 0ms), -1) << "the editor ended: " << Log();
    EXPECT_EQ(Title(window), "Velmar - NOTES.TXT");
}

const Sizing kSizes[] = {
    {"XdotoolWindowsize65535", [](Hostile& t, const std::string& w) { t.X("windowsize --sync " + w + " 65535 65535"); }},
    {"SyntheticConfigure65535", [](Hostile& t, const std::string& w) { SendConfigure(t.DisplayName(), w, 65535, 65535); }},
    {"SyntheticConfigureMinusOne", [](Hostile& t, const std::string& w) { SendConfigure(t.DisplayName(), w, -1, -1); }},
    // The old desktop is kept and drawn into.
    {"XdotoolWindowsizeUnderAMemoryLimit",
     [](Hostile& t, const std::string& w) { t.X("windowsize --sync " + w + " 65535 65535"); }, true},
};

INSTANTIATE_TEST_SUITE_P(Hostile, Sizes, ::testing::ValuesIn(kSizes),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Standard descriptors ------------------------------------------------------

// Started with descriptors closed, each is /dev/null rather than one of
// ours (the signal pipe, the X connection), and the end of the session
// still keeps the work.
struct Closed {
    const char* name;
    const char* script;
    std::vector<int> fds;
};

void PrintTo(const Closed& c, std::ostream* os) { *os << c.name; }

class ClosedAtStart : public Hostile, public ::testing::WithParamInterface<Closed> {};

TEST_P(ClosedAtStart, AreDevNullAndTheWorkIsKept) {
    const Closed& c = GetParam();
    const std::string window = StartModified(c.script);
    ASSERT_FALSE(window.empty()) << Log();
    for (int fd : c.fds) {
        std::error_code ec;
        EXPECT_EQ(fs::read_symlink("/proc/" + std::to_string(editor) + "/fd/" + std::to_string(fd), ec), "/dev/null")
            << "descriptor " << fd;
    }
    kill(editor, SIGTERM);
    EXPECT_EQ(EditorExit(), 128 + SIGTERM);
    EXPECT_EQ(File("NOTES.SAV"), "Xone\r\ntwo\r\n");
}

const Closed kClosed[] = {
    {"StandardError", "exec \"$0\" NOTES.TXT 2>&-", {2}},
    {"AllThree", "exec \"$0\" NOTES.TXT 0<&- 1>&- 2>&-", {0, 1, 2}},
};

INSTANTIATE_TEST_SUITE_P(Hostile, ClosedAtStart, ::testing::ValuesIn(kClosed),
                         [](const auto& info) { return std::string(info.param.name); });

// A file-size limit makes a write fail, as a full disk does: the save is
// refused with the file as it was, the editor goes on, and the end of the
// session is the signal's, not the limit's.
TEST_F(Hostile, AFileSizeLimitIsAWriteError) {
    const std::string window = StartModified("ulimit -f 0; exec \"$0\" NOTES.TXT");
    ASSERT_FALSE(window.empty()) << Log();
    EXPECT_TRUE(ScreenChangesAfter([&] { Xdo("key F2"); })) << "no message box came";
    EXPECT_EQ(File("NOTES.TXT"), kNotes);
    EXPECT_EQ(WaitExit(editor, 0ms), -1) << "the editor ended: " << Log();
    kill(editor, SIGTERM);
    EXPECT_EQ(EditorExit(), 128 + SIGTERM) << Log();
    EXPECT_EQ(File("NOTES.TXT"), kNotes);
}

}  // namespace
