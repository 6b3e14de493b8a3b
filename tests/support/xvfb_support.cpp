/*
 * Runs programs against a private Xvfb and judges the screen by comparing pixel snapshots. SetUp
 * starts the server, learns its display number through a pipe, exports DISPLAY and maps the screen
 * file; Start, FindWindow and WaitScreenChange depend on that. Programs begun by Start are kept in
 * children, so TearDown can end them before the server. Waiting for windows, titles, exits and
 * pixels is built on WaitFor, and questions about windows go to xdotool through Shell.
 */
#include "xvfb_support.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <algorithm>
#include <cstring>
#include <thread>

#include "needed_tool.h"

namespace xtest {

using namespace std::chrono_literals;

std::string Shell(const std::string& command, int* status) {
    std::string out;
    FILE* p = popen((command + " 2>/dev/null").c_str(), "r");
    if (!p) return out;
    char buf[512];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    const int rc = pclose(p);
    if (status) *status = rc;
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

bool HaveTool(const char* name) {
    // Shell leaves status alone when popen fails, so starting at -1 makes that count as a missing
    // tool.
    int status = -1;
    Shell(std::string("command -v ") + name, &status);
    return status == 0;
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        // Tested before the clock, so the condition runs at least once even with a zero limit, and
        // once more after the last sleep.
        if (done()) return true;
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(20ms);
    }
}

int WaitExit(pid_t pid, std::chrono::milliseconds limit) {
    int code = -1;
    WaitFor([&] {
        int status;
        const pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == 0) return false;
        // Exit code 3 gives 3, and death by SIGKILL (9) gives 137. When waitpid fails, code stays
        // -1, the same as for a timeout.
        if (r == pid) code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return true;  // ended, or reaped already
    }, limit);
    return code;
}

pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& env, const std::string& log,
            const std::string& cwd) {
    const pid_t pid = fork();
    // The parent leaves here, also with -1 when fork failed. The child must end in execvp or
    // _exit, as returning would run a second copy of the test program.
    if (pid != 0) return pid;
    if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(126);
    const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out >= 0) {
        dup2(out, 1);
        dup2(out, 2);
    }
    // The server's display, not one a desktop session around the tests has.
    unsetenv("WAYLAND_DISPLAY");
    // Later entries win over earlier ones of the same name. putenv keeps the pointer instead of
    // copying, which holds because env lives until execvp.
    for (const std::string& e : env) {
        if (e.find('=') == std::string::npos) unsetenv(e.c_str());
        else putenv(const_cast<char*>(e.c_str()));
    }
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
}

// ---- The screen file ----------------------------------------------------------

namespace {

// The XWD header is a row of 32-bit big-endian fields.
enum XwdField { kHeaderSize = 0, kWidth = 4, kHeight = 5, kBitsPerPixel = 11, kBytesPerLine = 12, kColors = 19 };
constexpr size_t kXwdFields = 25, kXwdColorSize = 12;

uint32_t Field(const unsigned char* header, XwdField f) {
    const unsigned char* p = header + 4 * f;
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

}  // namespace

Screen::~Screen() { Unmap(); }

bool Screen::Map(const std::string& file) {
    Unmap();
    const int fd = open(file.c_str(), O_RDONLY);
    if (fd < 0) return false;
    struct stat st;
    void* map = MAP_FAILED;
    // Field reads within the first 25 fields of 4 bytes, so a file shorter than 100 bytes is
    // refused before it is mapped.
    if (fstat(fd, &st) == 0 && static_cast<size_t>(st.st_size) >= 4 * kXwdFields)
        map = mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_SHARED, fd, 0);
    // The mapping outlives the descriptor, and being shared it shows what the server draws later
    // without mapping again.
    close(fd);
    if (map == MAP_FAILED) return false;
    map_ = static_cast<const unsigned char*>(map);
    size_ = static_cast<size_t>(st.st_size);
    // The pixels follow the header and the colour table: a 160-byte header with 256 colours puts
    // them at 160 + 256 * 12 = 3232.
    offset_ = Field(map_, kHeaderSize) + size_t{Field(map_, kColors)} * kXwdColorSize;
    rows_ = Field(map_, kHeight);
    stride_ = Field(map_, kBytesPerLine);
    width_ = Field(map_, kWidth);
    // Pixels of 8, 16 or 32 bits, as the screen's depth has them; 32 bits
    // (depths 24 and 30) are read as they are, the others only compared.
    const uint32_t bits = Field(map_, kBitsPerPixel);
    pixelBytes_ = bits / 8;
    // Snapshot relies on these bounds and checks nothing itself: a row must hold its pixels (1024
    // of 32 bits need a stride of 4096) and the last row must end inside the file.
    if ((bits != 8 && bits != 16 && bits != 32) || stride_ < pixelBytes_ * width_ || offset_ + rows_ * stride_ > size_) {
        Unmap();
        return false;
    }
    return true;
}

void Screen::Unmap() {
    if (map_) munmap(const_cast<unsigned char*>(map_), size_);
    map_ = nullptr;
    size_ = 0;
}

size_t Screen::Differing(const Pixels& a, const Pixels& b) {
    if (a.size() != b.size()) return std::max(a.size(), b.size());
    size_t n = 0;
    for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
    return n;
}

// Empty when no screen is mapped. Row padding is dropped, so pixel (x, y) is at y * width_ + x
// whatever the stride.
Screen::Pixels Screen::Snapshot() const {
    Pixels pixels;
    if (!map_) return pixels;
    pixels.resize(rows_ * width_);
    for (size_t y = 0; y < rows_; ++y) {
        const unsigned char* row = map_ + offset_ + y * stride_;
        if (pixelBytes_ == 4) {
            std::memcpy(&pixels[y * width_], row, width_ * 4);
            continue;
        }
        for (size_t x = 0; x < width_; ++x) {
            // Zeroed first because a narrow pixel fills only one or two of the four bytes, and
            // leftovers would make equal pixels compare as different.
            uint32_t v = 0;
            std::memcpy(&v, row + x * pixelBytes_, pixelBytes_);
            pixels[y * width_ + x] = v;
        }
    }
    return pixels;
}

// ---- The server -----------------------------------------------------------------

namespace {

void Stop(pid_t pid) {
    // kill would take 0 or -1 as a whole group of processes, not as one child.
    if (pid <= 0) return;
    int status;
    // A child that WaitExit has already reaped gives -1 here; its number may belong to another
    // process by now, so it must not be signalled.
    if (waitpid(pid, &status, WNOHANG) != 0) return;  // ended, and reaped already
    kill(pid, SIGTERM);
    if (WaitExit(pid, 3s) == -1) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
}

// More pixels than a caret blinking and moving can change (two carets of
// about 2 by 21), fewer than a typed glyph, a dialog or a message box does.
constexpr size_t kChangedPixels = 150;

size_t Changed(const Screen::Pixels& a, const Screen::Pixels& b) {
    if (a.size() != b.size()) return std::max(a.size(), b.size());
    size_t changed = 0;
    for (size_t i = 0; i < a.size(); ++i) changed += a[i] != b[i];
    return changed;
}

}  // namespace

void XvfbTest::SetUp() {
    if (!HaveTool("Xvfb") || !HaveTool("xdotool") || !HaveTool("import"))
        SKIP_OR_FAIL_IN_CI("needs Xvfb, xdotool and ImageMagick's import (scripts/setup installs them)");
    ASSERT_FALSE(fbdir_.path().empty()) << "no folder for the screen file";
    // The server takes the first free number itself and says which: tests
    // that start at the same moment cannot pick the same one.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    // Only the reading end is closed on exec; the server has to inherit the writing end named in
    // its arguments.
    fcntl(ready[0], F_SETFD, FD_CLOEXEC);
    std::vector<std::string> args = {"Xvfb", "-displayfd", std::to_string(ready[1]), "-noreset", "-screen", "0",
                                     ScreenSize(), "-fbdir", fbdir_.path().string()};
    for (const std::string& o : ServerOptions()) args.push_back(o);
    xvfb_ = Spawn(args);
    // While this copy stayed open, read would never report end of file for a server that died, and
    // the loop would last its full ten seconds.
    close(ready[1]);
    ASSERT_GT(xvfb_, 0) << "Xvfb could not be started";
    std::string number;
    const auto end = std::chrono::steady_clock::now() + 10s;
    // The number may come in pieces, so only the line end completes it. The short poll keeps the
    // deadline checked while nothing arrives.
    while (number.find('\n') == std::string::npos && std::chrono::steady_clock::now() < end) {
        pollfd p = {ready[0], POLLIN, 0};
        if (poll(&p, 1, 100) <= 0) continue;
        char buf[16];
        const ssize_t n = read(ready[0], buf, sizeof buf);
        if (n <= 0) break;  // the server ended without a display
        number.append(buf, static_cast<size_t>(n));
    }
    close(ready[0]);
    // Not ":" + ...: GCC 12 sees a false overlap in that at -O2 (-Wrestrict).
    if (const size_t end = number.find('\n'); end != std::string::npos) {
        display = number.substr(0, end);
        display.insert(display.begin(), ':');
    }
    ASSERT_FALSE(display.empty()) << "no X server could be started";
    // Programs from Spawn and the xdotool commands inherit this, which is how they reach this
    // server.
    setenv("DISPLAY", display.c_str(), 1);
    ASSERT_TRUE(screen_.Map((fbdir_.path() / "Xvfb_screen0").string())) << "the server's screen file could not be read";
}

void XvfbTest::StopServer() {
    // A stopped process does not act on SIGTERM until it is continued, so a paused server would
    // otherwise last until SIGKILL.
    PauseServer(false);
    Stop(xvfb_);
    // Makes a second call, such as TearDown's after a test has stopped the server itself, do
    // nothing.
    xvfb_ = -1;
}

void XvfbTest::PauseServer(bool paused) {
    if (xvfb_ > 0) kill(xvfb_, paused ? SIGSTOP : SIGCONT);
}

void XvfbTest::TearDown() {
    // googletest also comes here after SetUp failed or skipped, when children is empty and xvfb_
    // may still be -1.
    for (pid_t pid : children) Stop(pid);
    children.clear();
    StopServer();
    screen_.Unmap();
}

pid_t XvfbTest::Start(const std::vector<std::string>& args, const std::vector<std::string>& env,
                      const std::string& log, const std::string& cwd) {
    const pid_t pid = Spawn(args, env, log, cwd);
    if (pid > 0) children.push_back(pid);
    return pid;
}

std::string XvfbTest::FindWindow(pid_t pid) {
    std::string id;
    // Each poll searches afresh, so a window that has no title yet is passed over now and can be
    // found on a later round.
    WaitFor([&] {
        const std::string out = Xdo("search --onlyvisible --maxdepth 1 --pid " + std::to_string(pid));
        // The root window can answer too: it is the one without a name.
        size_t at = 0;
        while (at < out.size()) {
            const size_t end = out.find('\n', at);
            const std::string w = out.substr(at, end - at);
            at = end == std::string::npos ? out.size() : end + 1;
            if (!w.empty() && !Title(w).empty()) {
                id = w;
                return true;
            }
        }
        return false;
    });
    return id;
}

void XvfbTest::WindowSize(const std::string& id, long* cx, long* cy) {
    const std::string geometry = Xdo("getwindowgeometry --shell " + id);
    *cx = *cy = 0;
    // The offsets 6 and 7 skip the keys themselves: "WIDTH=800" is read from the 8, and atol stops
    // at the line end. A missing key leaves 0.
    const size_t w = geometry.find("WIDTH="), h = geometry.find("HEIGHT=");
    if (w != std::string::npos) *cx = std::atol(geometry.c_str() + w + 6);
    if (h != std::string::npos) *cy = std::atol(geometry.c_str() + h + 7);
}

bool XvfbTest::WaitTitle(const std::string& id, const std::string& title) {
    return WaitFor([&] { return Title(id) == title; });
}

bool XvfbTest::WaitScreenChange(const Screen::Pixels& before, std::chrono::milliseconds limit) {
    Screen::Pixels last;
    int unchanged = 0;
    return WaitFor([&] {
        Screen::Pixels now = Snapshot();
        // Falling back to nearly the old picture starts the wait over, so a brief flash does not
        // count as a change.
        if (Changed(before, now) <= kChangedPixels) {
            last.clear();
            unchanged = 0;
            return false;
        }
        // Equality is exact here, unlike the threshold above, so even a caret blink restarts the
        // count. Success takes three identical snapshots in a row: the count goes 0, 1, 2.
        unchanged = now == last ? unchanged + 1 : 0;
        last = std::move(now);
        return unchanged >= 2;
    }, limit);
}

}  // namespace xtest
