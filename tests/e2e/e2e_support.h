// What the end-to-end tests share: a private Xvfb, the real binary started
// in a folder of its own with its output in a file, and waiting for either.
#pragma once

#include <fcntl.h>
#include <signal.h>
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
#include <vector>

#include <gtest/gtest.h>

namespace e2e {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

inline std::string Shell(const std::string& command, int* status = nullptr) {
    std::string out;
    FILE* p = popen((command + " 2>/dev/null").c_str(), "r");
    if (!p) return out;
    char buf[256];
    while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    const int rc = pclose(p);
    if (status) *status = rc;
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

inline bool HaveProgram(const char* name) {
    int status = 0;
    Shell(std::string("command -v ") + name, &status);
    return status == 0;
}

inline std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Starts a program in cwd with its output going to a file; returns its pid.
inline pid_t Spawn(const std::vector<std::string>& args, const std::string& cwd, const std::string& display,
                   const std::string& logPath) {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(126);
    const int log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (log >= 0) {
        dup2(log, 1);
        dup2(log, 2);
    }
    if (display.empty()) unsetenv("DISPLAY");
    else setenv("DISPLAY", display.c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("SDL_VIDEODRIVER");
    // A sanitizer build: the system's D-Bus library keeps a buffer to the
    // end; that is not the editor's leak.
    if (!cwd.empty()) {
        const std::string suppressions = cwd + "/lsan.supp";
        if (FILE* f = fopen(suppressions.c_str(), "w")) {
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

// Waits for the process to end: its exit code, 128 + the signal that ended
// it, or -1 after the timeout.
inline int WaitExit(pid_t pid, std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        std::this_thread::sleep_for(20ms);
    }
    return -1;
}

template <typename F>
bool WaitFor(F condition, std::chrono::milliseconds timeout = 10s) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
        if (condition()) return true;
        std::this_thread::sleep_for(25ms);
    }
    return condition();
}

// A folder of its own and a private Xvfb, both gone at the end.
class XTest : public ::testing::Test {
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
        StopXvfb();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // Starts Xvfb on a free display; false when none could be started.
    bool StartXvfb() {
        for (int n = 140 + getpid() % 50, tries = 0; tries < 20; n++, tries++) {
            const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
            if (fs::exists(socket) || fs::exists("/tmp/.X" + std::to_string(n) + "-lock")) continue;
            display = ":" + std::to_string(n);
            xvfb = Spawn({"Xvfb", display, "-noreset", "-nolisten", "tcp", "-screen", "0", "1024x768x24"}, "", "",
                         dir + "/xvfb.log");
            if (WaitFor([&] { return fs::exists(socket); }, 5s)) return true;
            StopXvfb();
        }
        return false;
    }

    void StopXvfb() {
        if (xvfb <= 0) return;
        kill(xvfb, SIGTERM);
        WaitExit(xvfb, 5s);
        xvfb = 0;
    }

    std::string X(const std::string& command) { return Shell("DISPLAY=" + display + " " + command); }

    // Starts the editor in the folder and waits for its window with that
    // title; the window's id, or "" when it did not come.
    std::string StartEditor(const std::vector<std::string>& args, const std::string& title) {
        std::vector<std::string> argv = {VELMAR_BINARY};
        argv.insert(argv.end(), args.begin(), args.end());
        editor = Spawn(argv, dir, display, dir + "/velmar.log");
        std::string window;
        WaitFor([&] {
            window = X("xdotool search --name '^" + title + "$'");
            return !window.empty();
        });
        window = window.substr(0, window.find('\n'));
        if (!window.empty()) X("xdotool windowfocus --sync " + window);
        return window;
    }

    // Waits for the editor to end; its exit code, or -1.
    int EditorExit() {
        const int code = WaitExit(editor, 20s);
        if (code != -1) editor = 0;
        return code;
    }

    std::string dir, display;
    pid_t xvfb = 0, editor = 0;
};

}  // namespace e2e
