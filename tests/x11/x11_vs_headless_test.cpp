// The X11 host in a real X server against the headless host: the same
// window, the same keys and clicks, and the screenshot of the real window
// must have the pixels the headless host draws; with MIT-SHM (the segment a
// memory file passed to the server, or System V), with XPutImage
// as asked for by VELMAR_NO_SHM, on a server without the extension, and as a
// remote client whose shared memory the server refuses; and after resizes.
//
// Xvfb runs without a window manager, so the window gets the focus through
// `xdotool windowfocus --sync`.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "gpi/gpi.h"
#include "testbed/testbed.h"
#include "sample_window.h"
#include "xvfb_support.h"

// After the test headers: Xlib's macros (None, Bool) would rename theirs.
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace {

using namespace std::chrono_literals;
using xtest::Shell;

// How the window's pixels reach the server.
enum class Path { SharedMemory, SystemVSegment, PutImageAsked, NoExtension, AttachRefused };

struct Presenting {
    const char* name;
    Path path;
};

void PrintTo(const Presenting& p, std::ostream* os) { *os << p.name; }

// A character put on a spare key of the keyboard map while the program
// runs, as a user who adds one would, and taken off again at the end.
// xdotool would bind such a key itself, but takes it off again at once: a
// program that reads the new map only when the key comes, as Xlib does,
// may then find nothing on the key when the machine is busy.
// The sample window on the headless host, on a desktop of cx by cy pixels,
// for as long as the test runs.
class HeadlessSample {
public:
    HeadlessSample(LONG cx, LONG cy) {
        HeadlessSetDesktopSize(cx, cy);
        hab_ = WinInitialize(0);
        hmq_ = hab_ ? WinCreateMsgQueue(hab_, 0) : NULLHANDLE;
        window_ = hmq_ ? CreateSampleWindow(hab_) : NULLHANDLE;
    }
    ~HeadlessSample() {
        if (hmq_) WinDestroyMsgQueue(hmq_);
        if (hab_) WinTerminate(hab_);
    }
    bool ok() const { return window_ != NULLHANDLE; }

private:
    HAB hab_ = NULLHANDLE;
    HMQ hmq_ = NULLHANDLE;
    HWND window_ = NULLHANDLE;
};

class SpareKey {
public:
    SpareKey(const std::string& display, KeySym sym) : x_(XOpenDisplay(display.c_str())) {
        if (!x_) return;
        int min = 0, max = 0, per = 0;
        XDisplayKeycodes(x_, &min, &max);
        KeySym* map = XGetKeyboardMapping(x_, static_cast<KeyCode>(min), max - min + 1, &per);
        for (int code = max; code >= min && !code_; --code) {
            bool empty = true;
            for (int i = 0; i < per; ++i) empty = empty && map[(code - min) * per + i] == NoSymbol;
            if (empty) code_ = code;
        }
        XFree(map);
        if (!code_) return;
        KeySym syms[2] = {sym, sym};
        XChangeKeyboardMapping(x_, code_, 2, syms, 1);
        XSync(x_, False);
    }
    ~SpareKey() {
        if (!x_) return;
        if (code_) {
            KeySym none[2] = {NoSymbol, NoSymbol};
            XChangeKeyboardMapping(x_, code_, 2, none, 1);
        }
        XCloseDisplay(x_);
    }
    bool bound() const { return code_ != 0; }

private:
    Display* x_;
    int code_ = 0;
};

// Takes screenshots of the real window until it has the headless host's
// pixels, each drawn as a block of `scale` by `scale`, or ten seconds have
// passed; how many pixels differed at the last one, left in `shot`.
size_t WaitForHeadlessPixels(const std::string& id, long wcx, long wcy, int scale, const std::string& shot) {
    const long cy = wcy / scale;
    size_t differing = 0;
    xtest::WaitFor([&] {
        Shell("import -window " + id + " -depth 8 rgb:" + shot);
        const std::string rgb = xtest::ReadAll(shot);
        if (rgb.size() != static_cast<size_t>(wcx * wcy * 3)) {
            differing = static_cast<size_t>(wcx * wcy);
            return false;
        }
        differing = 0;
        for (long y = 0; y < wcy; ++y)
            for (long x = 0; x < wcx; ++x) {
                const size_t at = static_cast<size_t>((y * wcx + x) * 3);
                const uint32_t real = (uint32_t(uint8_t(rgb[at])) << 16) | (uint32_t(uint8_t(rgb[at + 1])) << 8) |
                                      uint8_t(rgb[at + 2]);
                differing += real != HeadlessPixel(x / scale, cy - 1 - y / scale);
            }
        return differing == 0;
    });
    return differing;
}

class X11VsHeadless : public xtest::XvfbTest, public ::testing::WithParamInterface<Presenting> {
protected:
    std::vector<std::string> ServerOptions() const override {
        switch (GetParam().path) {
            case Path::NoExtension: return {"-nolisten", "tcp", "-extension", "MIT-SHM"};
            // A client over TCP is remote to the server, which refuses to
            // attach its shared memory.
            case Path::AttachRefused: return {"-listen", "tcp"};
            default: return {"-nolisten", "tcp"};
        }
    }
    // Takes screenshots of the real window until it has the headless host's
    // pixels, or ten seconds have passed; adds a failure with both pictures
    // saved when it never does.
    void ExpectSamePixels(const std::string& id, LONG cx, LONG cy, const std::string& name) {
        std::string shot = ::testing::TempDir() + name + "_" + GetParam().name + ".rgb";
        const size_t differing = WaitForHeadlessPixels(id, cx, cy, 1, shot);
        if (differing) {
            std::string png = ::testing::TempDir() + name + "_" + GetParam().name;
            HeadlessSavePng(png + "_headless.png");
            Shell("convert -size " + std::to_string(cx) + "x" + std::to_string(cy) + " -depth 8 rgb:" + shot + " " +
                  png + "_x11.png");
            ADD_FAILURE() << differing << " pixels differ; see " << png << "_x11.png and _headless.png";
        }
        std::remove(shot.c_str());
    }

    // Starts the sample program on the X11 host and waits for its window.
    void StartSample(std::string* id, LONG* cx, LONG* cy) {
        std::vector<std::string> env;
        if (GetParam().path == Path::PutImageAsked) env.push_back("VELMAR_NO_SHM=1");
        if (GetParam().path == Path::SystemVSegment) env.push_back("VELMAR_NO_SHM_FILE=1");
        if (GetParam().path == Path::AttachRefused) env.push_back("DISPLAY=127.0.0.1" + display);
        pid_t pid = Start({X11_SAMPLE_PATH}, env);
        ASSERT_GT(pid, 0);
        *id = FindWindow(pid);
        ASSERT_FALSE(id->empty()) << "the X11 window never appeared";
        long w = 0, h = 0;
        WindowSize(*id, &w, &h);
        *cx = w;
        *cy = h;
    }
};

TEST_P(X11VsHeadless, SameInputGivesTheSamePixels) {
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
    Xdo("type --delay 20 'Hello'");
    Xdo("key --delay 20 Tab shift+a ctrl+b alt+x");
    SpareKey eacute(display, XK_eacute);
    ASSERT_TRUE(eacute.bound()) << "no spare key for é";
    Xdo("type --delay 20 'zé!'");
    Xdo("key --delay 20 z BackSpace space");
    Xdo("mousemove --window " + id + " 300 200 click 1");

    // The same on the headless host.
    HeadlessSample sample(cx, cy);
    ASSERT_TRUE(sample.ok());
    HeadlessText("Hello\t");
    HeadlessChar('A');
    HeadlessCtrl('b');
    HeadlessAlt('x');
    HeadlessText("z\x82!z\b ");
    HeadlessClick(300, cy - 1 - 200);
    HeadlessRunUntilIdle();

    ExpectSamePixels(id, cx, cy, "x11_vs_headless");
    // The window was driven, not left blank: the typed line is on it.
    EXPECT_TRUE(HeadlessFindText("Sample window: pixels from both hosts"));
    EXPECT_EQ(HeadlessTitle(), kSampleTitle);
}

// Every resize gives the desktop a new image: after growing and shrinking,
// and typing at the last size, the window shows what the headless host
// draws at that size.
TEST_P(X11VsHeadless, ResizedWindowGivesTheSamePixels) {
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
        long w = 0, h = 0;
        EXPECT_TRUE(xtest::WaitFor([&] {
            WindowSize(id, &w, &h);
            return w == size[0] && h == size[1];
        })) << "the window never took the size " << size[0] << "x" << size[1];
    }
    Xdo("windowfocus --sync " + id);
    Xdo("type --delay 20 'Resized'");

    HeadlessSample sample(cx, cy);
    ASSERT_TRUE(sample.ok());
    HeadlessRunUntilIdle();
    HeadlessResize(finalCx, finalCy);
    HeadlessText("Resized");
    HeadlessRunUntilIdle();

    ExpectSamePixels(id, finalCx, finalCy, "x11_vs_headless_resized");
}

// A high-density screen: the whole desktop at twice the size, every pixel a
// block of two by two, whether the scale comes from GDK_SCALE or from the
// desktop's Xft.dpi resource.
struct Scaling {
    const char* name;
    bool fromResource;
};

void PrintTo(const Scaling& s, std::ostream* os) { *os << s.name; }

class X11Scaled : public xtest::XvfbTest, public ::testing::WithParamInterface<Scaling> {
protected:
    std::string ScreenSize() const override { return "2048x1536x24"; }
};

TEST_P(X11Scaled, EveryPixelIsTwoByTwo) {
    std::vector<std::string> env;
    if (GetParam().fromResource)
        Shell("xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER 'Xft.dpi:\t192\nXft.antialias:\t1\n'");
    else
        env.push_back("GDK_SCALE=2");
    // Its size is read once it is drawn and the drawing has settled.
    std::string id;
    ScreenChangesAfter([&] { id = FindWindow(Start({X11_SAMPLE_PATH}, env)); });
    ASSERT_FALSE(id.empty());
    long wcx = 0, wcy = 0;
    WindowSize(id, &wcx, &wcy);
    ASSERT_EQ(wcx % 2, 0);
    ASSERT_EQ(wcy % 2, 0);
    const LONG cx = wcx / 2, cy = wcy / 2;
    Xdo("windowfocus --sync " + id);
    Xdo("type --delay 20 'Scaled'");

    HeadlessSample sample(cx, cy);
    ASSERT_TRUE(sample.ok());
    HeadlessText("Scaled");
    HeadlessRunUntilIdle();

    std::string shot = ::testing::TempDir() + "x11_scaled_" + GetParam().name + ".rgb";
    const size_t differing = WaitForHeadlessPixels(id, wcx, wcy, 2, shot);
    EXPECT_EQ(differing, 0u) << "pixels differ from the headless host's, doubled";
    std::remove(shot.c_str());
}

INSTANTIATE_TEST_SUITE_P(Scaling, X11Scaled,
                         ::testing::Values(Scaling{"GdkScale", false}, Scaling{"XftDpi", true}),
                         [](const ::testing::TestParamInfo<Scaling>& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Presenting, X11VsHeadless,
                         ::testing::Values(Presenting{"SharedMemory", Path::SharedMemory},
                                           Presenting{"SystemVSegment", Path::SystemVSegment},
                                           Presenting{"PutImage", Path::PutImageAsked},
                                           Presenting{"NoShmExtension", Path::NoExtension},
                                           Presenting{"ShmAttachRefused", Path::AttachRefused}),
                         [](const ::testing::TestParamInfo<Presenting>& info) { return std::string(info.param.name); });

}  // namespace
