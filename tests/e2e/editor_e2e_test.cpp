// The real velmar binary in a virtual X server: started with a CR LF file,
// typed into with xdotool, saved with F2, closed with Alt+F4 and the
// unsaved-changes question answered; the bytes on disk and the window title
// are what a user would see. Without a display it says so and ends with 1.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string Shell(const std::string& command, int* status = nullptr) {
    std::string out;
    FILE* p = popen((command + " 2>/dev/null").c_str(), "r");
    if (!p) return out;
    char buf[256];
    while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    int rc = pclose(p);
    if (status) *status = rc;
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

bool HaveProgram(const char* name) {
    int status = 0;
    Shell(std::string("command -v ") + name, &status);
    return status == 0;
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Starts a program with its output going to a file; returns its pid.
pid_t Spawn(const std::vector<std::string>& args, const std::string& cwd, const std::string& display,
            const std::string& logPath) {
    pid_t pid = fork();
    if (pid != 0) return pid;
    if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(126);
    int log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (log >= 0) {
        dup2(log, 1);
        dup2(log, 2);
    }
    if (display.empty())
        unsetenv("DISPLAY");
    else
        setenv("DISPLAY", display.c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    // A sanitizer build: the system's D-Bus library keeps a buffer to the
    // end when an input method is found through it; not the editor's leak.
    std::string suppressions = cwd.empty() ? std::string() : cwd + "/lsan.supp";
    if (!suppressions.empty()) {
        FILE* f = fopen(suppressions.c_str(), "w");
        if (f) {
            fputs("leak:libdbus-1.so\n", f);
            fclose(f);
            setenv("LSAN_OPTIONS", ("suppressions=" + suppressions + ":print_suppressions=0").c_str(), 1);
        }
    }
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
}

// Waits for the process to end; its exit code, or -1 after the timeout.
int WaitExit(pid_t pid, std::chrono::milliseconds timeout) {
    auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
        std::this_thread::sleep_for(20ms);
    }
    return -1;
}

template <typename F>
bool WaitFor(F condition, std::chrono::milliseconds timeout = 10s) {
    auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
        if (condition()) return true;
        std::this_thread::sleep_for(25ms);
    }
    return condition();
}

class EditorE2E : public ::testing::Test {
protected:
    void SetUp() override {
        char templ[] = "/tmp/velmar-e2e-XXXXXX";
        ASSERT_NE(mkdtemp(templ), nullptr);
        dir = templ;
    }

    void TearDown() override {
        if (editor > 0) {
            kill(editor, SIGKILL);
            waitpid(editor, nullptr, 0);
        }
        if (xvfb > 0) {
            kill(xvfb, SIGTERM);
            WaitExit(xvfb, 5s);
        }
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // Starts Xvfb on a free display; false when none could be started.
    bool StartXvfb() {
        for (int n = 90 + getpid() % 50, tries = 0; tries < 20; n++, tries++) {
            std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
            if (fs::exists(socket) || fs::exists("/tmp/.X" + std::to_string(n) + "-lock")) continue;
            display = std::string(":").append(std::to_string(n));
            xvfb = Spawn({"Xvfb", display, "-noreset", "-nolisten", "tcp", "-screen", "0", "1024x768x24"}, "", "",
                         dir + "/xvfb.log");
            if (WaitFor([&] { return fs::exists(socket); }, 5s)) return true;
            kill(xvfb, SIGTERM);
            WaitExit(xvfb, 2s);
            xvfb = 0;
        }
        return false;
    }

    std::string X(const std::string& command) { return Shell("DISPLAY=" + display + " " + command); }

    std::string dir, display;
    pid_t xvfb = 0, editor = 0;
};

TEST_F(EditorE2E, TypeSaveCloseAnswerYes) {
    if (!HaveProgram("Xvfb") || !HaveProgram("xdotool")) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    ASSERT_TRUE(StartXvfb());

    const std::string original = "first line\r\nsecond line\r\n";
    std::ofstream(dir + "/e2e.txt", std::ios::binary) << original;
    editor = Spawn({VELMAR_BINARY, "e2e.txt"}, dir, display, dir + "/velmar.log");

    std::string window;
    ASSERT_TRUE(WaitFor([&] {
        window = X("xdotool search --name '^Velmar - E2E.TXT$'");
        return !window.empty();
    })) << ReadAll(dir + "/velmar.log");
    window = window.substr(0, window.find('\n'));
    EXPECT_EQ(X("xdotool getwindowname " + window), "Velmar - E2E.TXT");
    X("xdotool windowfocus --sync " + window);

    // Typed at the start of the first line in insert mode, then F2.
    X("xdotool type --delay 30 'Hi '");
    X("xdotool key --delay 30 Down End Return");
    X("xdotool type --delay 30 'new'");
    X("xdotool key F2");
    const std::string saved = "Hi first line\r\nsecond line\r\nnew\r\n";
    EXPECT_TRUE(WaitFor([&] { return ReadAll(dir + "/e2e.txt") == saved; }))
        << "on disk: " << ReadAll(dir + "/e2e.txt");

    if (const char* shot = getenv("VELMAR_E2E_SHOT")) X(std::string("import -window root ") + shot);

    // More typing, then closing asks; Yes (Enter, the first button) saves.
    X("xdotool type --delay 30 '!'");
    X("xdotool key alt+F4");
    std::this_thread::sleep_for(300ms);
    if (const char* shot = getenv("VELMAR_E2E_PROMPT_SHOT")) X(std::string("import -window root ") + shot);
    X("xdotool key Return");
    int code = WaitExit(editor, 10s);
    editor = code == -1 ? editor : 0;
    EXPECT_EQ(code, 0) << ReadAll(dir + "/velmar.log");
    EXPECT_EQ(ReadAll(dir + "/e2e.txt"), "Hi first line\r\nsecond line\r\nnew!\r\n");
}

// A file opened through F3 and the Open dialog's list, changed, and saved
// under another name through Save As: both files on disk, and the title.
TEST_F(EditorE2E, OpenFromListThenSaveAs) {
    if (!HaveProgram("Xvfb") || !HaveProgram("xdotool")) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    ASSERT_TRUE(StartXvfb());

    const std::string original = "alpha\r\nbeta\r\n";
    std::ofstream(dir + "/Source.txt", std::ios::binary) << original;
    editor = Spawn({VELMAR_BINARY}, dir, display, dir + "/velmar.log");

    std::string window;
    ASSERT_TRUE(WaitFor([&] {
        window = X("xdotool search --name '^Velmar - \\(Untitled\\)$'");
        return !window.empty();
    })) << ReadAll(dir + "/velmar.log");
    window = window.substr(0, window.find('\n'));
    X("xdotool windowfocus --sync " + window);

    // F3; Tab from the name field to the list; its first item is the only
    // text file (letters sort before the bracketed drives and directories);
    // Enter on it opens it.
    X("xdotool key F3");
    std::this_thread::sleep_for(300ms);
    if (const char* shot = getenv("VELMAR_E2E_OPEN_SHOT")) X(std::string("import -window root ") + shot);
    X("xdotool key --delay 50 Tab Home Return");
    EXPECT_TRUE(WaitFor([&] { return X("xdotool getwindowname " + window) == "Velmar - SOURCE.TXT"; }))
        << X("xdotool getwindowname " + window);

    // Changed at the start of the first line, then File, Save As.
    X("xdotool type --delay 30 'new '");
    X("xdotool key --delay 50 alt+f a");
    std::this_thread::sleep_for(300ms);
    X("xdotool type --delay 30 'copy.txt'");
    X("xdotool key Return");
    const std::string changed = "new alpha\r\nbeta\r\n";
    EXPECT_TRUE(WaitFor([&] { return ReadAll(dir + "/copy.txt") == changed; }))
        << "on disk: " << ReadAll(dir + "/copy.txt");
    EXPECT_TRUE(WaitFor([&] { return X("xdotool getwindowname " + window) == "Velmar - COPY.TXT"; }))
        << X("xdotool getwindowname " + window);
    EXPECT_EQ(ReadAll(dir + "/Source.txt"), original);

    // Saved, so closing asks nothing.
    X("xdotool key alt+F4");
    int code = WaitExit(editor, 10s);
    editor = code == -1 ? editor : 0;
    EXPECT_EQ(code, 0) << ReadAll(dir + "/velmar.log");
    EXPECT_EQ(ReadAll(dir + "/copy.txt"), changed);
    EXPECT_EQ(ReadAll(dir + "/Source.txt"), original);
}

// A name on the command line comes in the host's UTF-8: café.txt opens,
// the title shows it upper-cased, and a save writes that same file. A name
// that code page 850 cannot hold is a file that cannot be opened.
TEST_F(EditorE2E, CommandLineNameInUtf8) {
    if (!HaveProgram("Xvfb") || !HaveProgram("xdotool")) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    ASSERT_TRUE(StartXvfb());

    const std::string cafe = "caf\xC3\xA9.txt";
    std::ofstream(dir + "/" + cafe, std::ios::binary) << "menu\r\n";
    editor = Spawn({VELMAR_BINARY, cafe}, dir, display, dir + "/velmar.log");
    std::string window;
    ASSERT_TRUE(WaitFor([&] {
        window = X("xdotool search --name '^Velmar - '");
        return !window.empty();
    })) << ReadAll(dir + "/velmar.log");
    window = window.substr(0, window.find('\n'));
    EXPECT_TRUE(WaitFor([&] { return X("xdotool getwindowname " + window) == "Velmar - CAF\xC3\x89.TXT"; }))
        << X("xdotool getwindowname " + window);
    X("xdotool windowfocus --sync " + window);
    X("xdotool type --delay 30 'X'");
    X("xdotool key F2");
    EXPECT_TRUE(WaitFor([&] { return ReadAll(dir + "/" + cafe) == "Xmenu\r\n"; }))
        << "on disk: " << ReadAll(dir + "/" + cafe);
    X("xdotool key alt+F4");
    int code = WaitExit(editor, 10s);
    editor = code == -1 ? editor : 0;
    EXPECT_EQ(code, 0) << ReadAll(dir + "/velmar.log");
    // Saved under the name it was opened with, and no second file beside it.
    size_t files = 0;
    for (const auto& e : fs::directory_iterator(dir)) files += e.path().extension() == ".txt";
    EXPECT_EQ(files, 1u);

    // A CJK name: on disk, but not a name of the platform.
    const std::string cjk = "\xE6\x97\xA5.txt";
    std::ofstream(dir + "/" + cjk, std::ios::binary) << "abc\r\n";
    editor = Spawn({VELMAR_BINARY, cjk}, dir, display, dir + "/velmar2.log");
    ASSERT_TRUE(WaitFor([&] {
        window = X("xdotool search --name '^Velmar - '");
        return !window.empty();
    })) << ReadAll(dir + "/velmar2.log");
    window = window.substr(0, window.find('\n'));
    EXPECT_EQ(X("xdotool getwindowname " + window), "Velmar - (Untitled)");
    X("xdotool windowfocus --sync " + window);
    std::this_thread::sleep_for(300ms);
    if (const char* shot = getenv("VELMAR_E2E_FATAL_SHOT")) X(std::string("import -window root ") + shot);
    X("xdotool key Return");
    code = WaitExit(editor, 10s);
    editor = code == -1 ? editor : 0;
    EXPECT_EQ(code, 1) << ReadAll(dir + "/velmar2.log");
    EXPECT_EQ(ReadAll(dir + "/" + cjk), "abc\r\n");
}

// Names beginning with '-' are files like any other, --help and --version
// alone excepted: each opens, shows its name in the title and is saved.
TEST_F(EditorE2E, DashNamesAreFiles) {
    if (!HaveProgram("Xvfb") || !HaveProgram("xdotool")) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    ASSERT_TRUE(StartXvfb());
    const struct { const char* name; const char* title; } cases[] = {
        {"-notes.txt", "Velmar - -NOTES.TXT"},
        {"--help.txt", "Velmar - --HELP.TXT"},
    };
    for (const auto& c : cases) {
        std::ofstream(dir + "/" + c.name, std::ios::binary) << "menu\r\n";
        editor = Spawn({VELMAR_BINARY, c.name}, dir, display, dir + "/velmar.log");
        std::string window;
        ASSERT_TRUE(WaitFor([&] {
            window = X("xdotool search --name '^Velmar - '");
            return !window.empty();
        })) << c.name << ": " << ReadAll(dir + "/velmar.log");
        window = window.substr(0, window.find('\n'));
        EXPECT_TRUE(WaitFor([&] { return X("xdotool getwindowname " + window) == c.title; }))
            << X("xdotool getwindowname " + window);
        X("xdotool windowfocus --sync " + window);
        X("xdotool type --delay 30 'X'");
        X("xdotool key F2");
        EXPECT_TRUE(WaitFor([&] { return ReadAll(dir + "/" + c.name) == "Xmenu\r\n"; }))
            << c.name << " on disk: " << ReadAll(dir + "/" + c.name);
        X("xdotool key alt+F4");
        int code = WaitExit(editor, 10s);
        editor = code == -1 ? editor : 0;
        EXPECT_EQ(code, 0) << ReadAll(dir + "/velmar.log");
    }
}

// With no display to open, the program names it and ends with exit code 1,
// the file untouched: DISPLAY unset, and a display no server answers.
TEST_F(EditorE2E, NoDisplayEndsWithOne) {
    std::ofstream(dir + "/a.txt", std::ios::binary) << "abc\r\n";
    const struct { const char* display; const char* message; } cases[] = {
        {"", "velmar: cannot open the display: no DISPLAY is set\n"},
        {":1999", "velmar: cannot open the display: :1999\n"},
    };
    for (const auto& c : cases) {
        editor = Spawn({VELMAR_BINARY, "a.txt"}, dir, c.display, dir + "/velmar.log");
        int code = WaitExit(editor, 20s);
        editor = code == -1 ? editor : 0;
        EXPECT_EQ(code, 1) << c.display;
        EXPECT_EQ(ReadAll(dir + "/velmar.log"), c.message);
        EXPECT_EQ(ReadAll(dir + "/a.txt"), "abc\r\n");
    }
}

// Another program rewrites the file between the load and F2: the editor asks
// before writing over it; No leaves their work, Yes writes the document.
TEST_F(EditorE2E, FileRewrittenByAnotherProgramIsNotOverwrittenUnasked) {
    if (!HaveProgram("Xvfb") || !HaveProgram("xdotool")) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    ASSERT_TRUE(StartXvfb());

    std::ofstream(dir + "/shared.txt", std::ios::binary) << "ours\r\n";
    editor = Spawn({VELMAR_BINARY, "shared.txt"}, dir, display, dir + "/velmar.log");
    std::string window;
    ASSERT_TRUE(WaitFor([&] {
        window = X("xdotool search --name '^Velmar - SHARED.TXT$'");
        return !window.empty();
    })) << ReadAll(dir + "/velmar.log");
    window = window.substr(0, window.find('\n'));
    X("xdotool windowfocus --sync " + window);
    X("xdotool type --delay 30 'X'");
    // Another process, a moment later.
    std::this_thread::sleep_for(50ms);
    Shell("printf 'their work\\r\\n' > " + dir + "/shared.txt");
    const std::string theirs = "their work\r\n";
    ASSERT_EQ(ReadAll(dir + "/shared.txt"), theirs);

    X("xdotool key F2");
    std::this_thread::sleep_for(500ms);
    if (const char* shot = getenv("VELMAR_E2E_CHANGED_SHOT")) X(std::string("import -window root ") + shot);
    EXPECT_EQ(ReadAll(dir + "/shared.txt"), theirs) << "written without asking";
    X("xdotool key n");
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(ReadAll(dir + "/shared.txt"), theirs);

    // Asked again at the next save; Yes writes the document.
    X("xdotool key F2");
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(ReadAll(dir + "/shared.txt"), theirs) << "written without asking";
    X("xdotool key y");
    EXPECT_TRUE(WaitFor([&] { return ReadAll(dir + "/shared.txt") == "Xours\r\n"; }))
        << "on disk: " << ReadAll(dir + "/shared.txt");
    // Saved: closing asks nothing.
    X("xdotool key alt+F4");
    int code = WaitExit(editor, 10s);
    editor = code == -1 ? editor : 0;
    EXPECT_EQ(code, 0) << ReadAll(dir + "/velmar.log");
}

}  // namespace
