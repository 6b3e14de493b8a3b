/*
 * Runs a private Xvfb server for each test, along with the programs the test starts on it. SetUp
 * looks for a free display number, waits until its own server answers there and puts the name in
 * DISPLAY, which later child processes inherit. Start records each program it launches, and
 * TearDown ends those before the server. Window queries run command-line tools and parse their
 * text, polling through WaitFor where the answer may come late.
 */
#include "xvfb_fixture.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

namespace xtest {

using namespace std::chrono_literals;

// Only standard output comes back. A command that can't be started and one that prints nothing
// both give an empty string, and the exit status is dropped.
std::string Shell(const std::string& command) {
    std::string out;
    FILE* p = popen((command + " 2>/dev/null").c_str(), "r");
    if (!p) return out;
    char buf[512];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
    return out;
}

bool HaveTool(const char* name) { return !Shell(std::string("command -v ") + name).empty(); }

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The condition is tested before the clock, so it runs at least once even with a zero limit. A
// slow condition can overrun the limit, as the time is checked only between calls.
bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        if (done()) return true;
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(20ms);
    }
}

// A normal exit gives its own code and a signal gives 128 plus its number, so SIGKILL (9) gives
// 137. The result stays -1 when time runs out or there is no such child left to reap.
int WaitExit(pid_t pid, std::chrono::milliseconds limit) {
    int code = -1;
    WaitFor([&] {
        int status;
        pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == 0) return false;
        if (r == pid) code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return true;  // ended, or reaped already
    }, limit);
    return code;
}

namespace {

bool Exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

void Stop(pid_t pid) {
    // To kill(), -1 means every process it may signal, so the "no process" value must stop here.
    if (pid <= 0) return;
    int status;
    if (waitpid(pid, &status, WNOHANG) != 0) return;  // ended, and reaped already
    kill(pid, SIGTERM);
    if (WaitExit(pid, 3s) == -1) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
}

pid_t Fork(const std::vector<std::string>& args, const std::vector<std::string>& env, const std::string& log,
           const std::string& cwd) {
    pid_t pid = fork();
    if (pid != 0) return pid;
    // Done before the log is opened, so a relative log path is taken from the new directory. _exit
    // leaves the parent's copied stdio buffers and exit handlers alone.
    if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(126);
    int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out >= 0) {
        dup2(out, 1);
        dup2(out, 2);
    }
    // putenv keeps the pointer, not a copy; the strings live in the child's own memory until exec.
    for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
}

}  // namespace

void XvfbTest::SetUp() {
    if (!HaveTool("Xvfb") || !HaveTool("xdotool") || !HaveTool("import"))
        GTEST_SKIP() << "needs Xvfb, xdotool and ImageMagick's import";
    // Another test may take the same free number at the same moment: a
    // server that exits at once means the number was taken, try the next.
    for (int n = 71 + (getpid() % 50); n < 400 && display.empty(); ++n) {
        std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
        if (Exists(socket) || Exists("/tmp/.X" + std::to_string(n) + "-lock")) continue;
        std::string name = ":" + std::to_string(n);
        std::vector<std::string> args = {"Xvfb", name, "-noreset", "-screen", "0", ScreenSize()};
        for (const std::string& o : ServerOptions()) args.push_back(o);
        xvfb_ = Fork(args, {}, "/dev/null", "");
        ASSERT_GT(xvfb_, 0) << "Xvfb could not be started";
        bool died = false;
        WaitFor([&] {
            int status;
            if (waitpid(xvfb_, &status, WNOHANG) == xvfb_) died = true;
            return died || Exists(socket);
        }, 5s);
        // The socket may be a rival's: ours answers and is still running.
        bool answers = !died && WaitFor([&] { return !Shell("DISPLAY=" + name + " xdpyinfo -queryExtensions | head -1").empty(); }, 5s);
        int status;
        // Zero from waitpid means our server still runs, so the answer came from it.
        if (answers && waitpid(xvfb_, &status, WNOHANG) == 0) {
            display = name;
        } else {
            if (!died) Stop(xvfb_);
            xvfb_ = -1;
        }
    }
    ASSERT_FALSE(display.empty()) << "no X server could be started";
    setenv("DISPLAY", display.c_str(), 1);
}

void XvfbTest::StopServer() {
    Stop(xvfb_);
    xvfb_ = -1;
}

void XvfbTest::TearDown() {
    // Programs go first, while their display still exists.
    for (pid_t pid : children) Stop(pid);
    children.clear();
    Stop(xvfb_);
    xvfb_ = -1;
}

pid_t XvfbTest::Start(const std::vector<std::string>& args, const std::vector<std::string>& env,
                      const std::string& log, const std::string& cwd) {
    pid_t pid = Fork(args, env, log, cwd);
    if (pid > 0) children.push_back(pid);
    return pid;
}

std::string XvfbTest::FindWindow(pid_t pid) {
    std::string id;
    WaitFor([&] {
        std::string out = Xdo("search --onlyvisible --maxdepth 1 --pid " + std::to_string(pid));
        // The root window can answer too: it is the one without a parent.
        size_t at = 0;
        while (at < out.size()) {
            size_t end = out.find('\n', at);
            // On a last line without a newline, end is npos and substr stops at the end of the
            // text.
            std::string w = out.substr(at, end - at);
            at = end == std::string::npos ? out.size() : end + 1;
            if (!w.empty() && !Xdo("getwindowname " + w).empty()) {
                id = w;
                return true;
            }
        }
        return false;
    });
    return id;
}

void XvfbTest::WindowSize(const std::string& id, long* cx, long* cy) {
    std::string geometry = Xdo("getwindowgeometry --shell " + id);
    *cx = *cy = 0;
    size_t w = geometry.find("WIDTH="), h = geometry.find("HEIGHT=");
    if (w != std::string::npos) *cx = std::atol(geometry.c_str() + w + 6);
    if (h != std::string::npos) *cy = std::atol(geometry.c_str() + h + 7);
}

}  // namespace xtest
