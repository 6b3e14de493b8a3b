// The SDL host in a real X server against the headless host: the same
// window, the same keys and clicks, and the screenshot of the real window
// must have the pixels the headless host draws.
//
// Xvfb runs without a window manager, so the window gets the focus through
// `xdotool windowfocus --sync` and is found by polling `xdotool search`.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "gpi/gpi.h"
#include "host/headless/headless.h"
#include "sample_window.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;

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

pid_t Spawn(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

void Stop(pid_t* pid) {
    if (*pid <= 0) return;
    kill(*pid, SIGTERM);
    int status;
    waitpid(*pid, &status, 0);
    *pid = -1;
}

bool Exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

class SdlVsHeadless : public ::testing::Test {
protected:
    void SetUp() override {
        if (!HaveTool("Xvfb") || !HaveTool("xdotool") || !HaveTool("import"))
            GTEST_SKIP() << "needs Xvfb, xdotool and ImageMagick's import";
        // Another test may take the same free number at the same moment:
        // a server that exits at once means the number was taken, try the next.
        std::string name;
        for (int n = 71; n < 200 && display_ < 0; ++n) {
            std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
            if (Exists(socket) || Exists("/tmp/.X" + std::to_string(n) + "-lock")) continue;
            name = std::string(":").append(std::to_string(n));
            xvfb_ = Spawn({"Xvfb", name, "-noreset", "-screen", "0", "1024x768x24"});
            ASSERT_GT(xvfb_, 0) << "Xvfb could not be started";
            for (int i = 0; i < 200 && !Exists(socket); ++i) {
                int status;
                if (waitpid(xvfb_, &status, WNOHANG) == xvfb_) {
                    xvfb_ = -1;
                    break;
                }
                std::this_thread::sleep_for(25ms);
            }
            // The socket may be a rival's; ours is the one still running.
            std::this_thread::sleep_for(100ms);
            int status;
            if (xvfb_ > 0 && waitpid(xvfb_, &status, WNOHANG) == xvfb_) xvfb_ = -1;
            if (xvfb_ > 0 && Exists(socket)) display_ = n;
            else Stop(&xvfb_);
        }
        ASSERT_GE(display_, 0) << "no X server could be started";
        setenv("DISPLAY", name.c_str(), 1);
    }
    void TearDown() override {
        Stop(&sample_);
        Stop(&xvfb_);
    }
    std::string Xdo(const std::string& args) { return Shell("xdotool " + args); }

    // The drawable size of a window, from xdotool.
    static void WindowSize(const std::string& geometry, LONG* cx, LONG* cy) {
        std::sscanf(geometry.c_str() + geometry.find("WIDTH="), "WIDTH=%d", cx);
        std::sscanf(geometry.c_str() + geometry.find("HEIGHT="), "HEIGHT=%d", cy);
    }

    // Takes screenshots of the real window until it has the headless host's
    // pixels, or ten seconds have passed; adds a failure with both pictures
    // saved when it never does.
    void ExpectSamePixels(const std::string& id, LONG cx, LONG cy, const std::string& name) {
        std::string shot = ::testing::TempDir() + name + ".rgb";
        size_t differing = 0;
        for (int attempt = 0; attempt < 100; ++attempt) {
            std::this_thread::sleep_for(100ms);
            Shell("import -window " + id + " -depth 8 rgb:" + shot);
            std::ifstream in(shot, std::ios::binary);
            std::string rgb((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (rgb.size() != static_cast<size_t>(cx * cy * 3)) {
                differing = static_cast<size_t>(cx * cy);
                continue;
            }
            differing = 0;
            for (LONG y = 0; y < cy; ++y)
                for (LONG x = 0; x < cx; ++x) {
                    size_t at = static_cast<size_t>((y * cx + x) * 3);
                    uint32_t real = (uint32_t(uint8_t(rgb[at])) << 16) | (uint32_t(uint8_t(rgb[at + 1])) << 8) | uint8_t(rgb[at + 2]);
                    differing += real != HeadlessPixel(x, cy - 1 - y);
                }
            if (differing == 0) break;
        }
        if (differing) {
            std::string png = ::testing::TempDir() + name;
            HeadlessSavePng(png + "_headless.png");
            Shell("convert -size " + std::to_string(cx) + "x" + std::to_string(cy) + " -depth 8 rgb:" + shot + " " + png + "_sdl.png");
            ADD_FAILURE() << differing << " pixels differ; see " << png << "_sdl.png and _headless.png";
        }
        std::remove(shot.c_str());
    }

    // Waits for the program's window to be mapped; returns its X id.
    std::string FindWindow(pid_t pid) {
        for (int i = 0; i < 200; ++i) {
            std::string out = Xdo("search --onlyvisible --pid " + std::to_string(pid));
            if (!out.empty()) return out.substr(0, out.find('\n'));
            std::this_thread::sleep_for(25ms);
        }
        return "";
    }

    // Starts the sample program on the SDL host and waits for its window.
    void StartSample(std::string* id, LONG* cx, LONG* cy) {
        sample_ = Spawn({X11_SAMPLE_PATH});
        ASSERT_GT(sample_, 0);
        *id = FindWindow(sample_);
        ASSERT_FALSE(id->empty()) << "the SDL window never appeared";
        WindowSize(Xdo("getwindowgeometry --shell " + *id), cx, cy);
    }

    int display_ = -1;
    pid_t xvfb_ = -1;
    pid_t sample_ = -1;
};

TEST_F(SdlVsHeadless, SameInputGivesTheSamePixels) {
    std::string id;
    LONG cx = 0, cy = 0;
    ASSERT_NO_FATAL_FAILURE(StartSample(&id, &cx, &cy));
    ASSERT_GT(cx, 0);
    ASSERT_GT(cy, 0);

    // The title arrives in UTF-8.
    std::string title = Xdo("getwindowname " + id);
    EXPECT_EQ(title.substr(0, title.find('\n')), "Velmar - CAF\xC3\x89.TXT");

    // The real window: typed keys (one of them not on the keyboard map),
    // combinations that must type nothing, Backspace, and a click.
    Xdo("windowfocus --sync " + id);
    Xdo("type --delay 40 'Hello'");
    Xdo("key --delay 40 Tab shift+a ctrl+b alt+x");
    Xdo("type --delay 40 'zé!'");
    Xdo("key --delay 40 z BackSpace space");
    Xdo("mousemove --window " + id + " 300 200 click 1");

    // The same on the headless host.
    HeadlessSetDesktopSize(cx, cy);
    HAB hab = WinInitialize(0);
    ASSERT_NE(hab, NULLHANDLE);
    HMQ hmq = WinCreateMsgQueue(hab, 0);
    ASSERT_NE(CreateSampleWindow(hab), NULLHANDLE);
    HeadlessText("Hello\t");
    HeadlessChar('A');
    HeadlessCtrl('b');
    HeadlessAlt('x');
    HeadlessText("z\x82!z\b ");
    HeadlessClick(300, cy - 1 - 200);
    HeadlessRunUntilIdle();

    ExpectSamePixels(id, cx, cy, "sdl_vs_headless");
    // The window was driven, not left blank: the typed line is on it.
    EXPECT_TRUE(HeadlessFindText("Sample window: pixels from both hosts"));
    EXPECT_EQ(HeadlessTitle(), kSampleTitle);
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
}

// The SDL host draws into the window's own surface, which SDL replaces on
// every resize: after growing and shrinking, and typing at the last size,
// the window shows what the headless host draws at that size.
TEST_F(SdlVsHeadless, ResizedWindowGivesTheSamePixels) {
    std::string id;
    LONG cx = 0, cy = 0;
    ASSERT_NO_FATAL_FAILURE(StartSample(&id, &cx, &cy));
    ASSERT_GT(cx, 200);
    ASSERT_GT(cy, 200);

    // Wider and lower than at the start: the desktop shows beside the window.
    const LONG finalCx = cx + 96, finalCy = cy - 64;
    const LONG sizes[][2] = {{cx + 200, cy + 150}, {cx / 2, cy / 2}, {cx - 1, cy}, {finalCx, finalCy}};
    for (const auto& size : sizes) {
        Xdo("windowsize --sync " + id + " " + std::to_string(size[0]) + " " + std::to_string(size[1]));
        std::this_thread::sleep_for(150ms);
    }
    LONG nowCx = 0, nowCy = 0;
    WindowSize(Xdo("getwindowgeometry --shell " + id), &nowCx, &nowCy);
    ASSERT_EQ(nowCx, finalCx);
    ASSERT_EQ(nowCy, finalCy);
    Xdo("windowfocus --sync " + id);
    Xdo("type --delay 40 'Resized'");

    HeadlessSetDesktopSize(cx, cy);
    HAB hab = WinInitialize(0);
    ASSERT_NE(hab, NULLHANDLE);
    HMQ hmq = WinCreateMsgQueue(hab, 0);
    ASSERT_NE(CreateSampleWindow(hab), NULLHANDLE);
    HeadlessRunUntilIdle();
    HeadlessResize(finalCx, finalCy);
    HeadlessText("Resized");
    HeadlessRunUntilIdle();

    ExpectSamePixels(id, finalCx, finalCy, "sdl_vs_headless_resized");
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
}

}  // namespace
