// The X11 host's own promises to the window system, seen through its
// interface: a signal is one Terminate with the signal's number; a lost
// display is one Terminate with 0, after which every call is harmless and
// nothing ends the program from inside Xlib.
#include <signal.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "gpi.h"
#include "host.h"
#include "pm_win.h"
#include "signals.h"
#include "xvfb_support.h"

// After the test headers: Xlib's macros would rename theirs.
#include <X11/Xlib.h>
#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#undef FocusIn   // the host's event types, not Xlib's
#undef FocusOut

namespace {

using namespace std::chrono_literals;

class X11Host : public xtest::XvfbTest {
protected:
    void TearDown() override {
        host::Close();
        xtest::XvfbTest::TearDown();
    }
    // The next Terminate within a few seconds; other events are passed by.
    static bool NextTerminate(host::Event* ev) {
        return xtest::WaitFor([&] { return host::WaitEvent(ev, 20) && ev->type == host::EventType::Terminate; }, 5s);
    }
    void OpenAndShow() {
        std::string error;
        ASSERT_TRUE(host::Open(200, 100, &error)) << error;
        gpi::Surface& desktop = gpi::Desktop();
        desktop.Resize(200, 100, 0x008080);
        host::Present(desktop);
        host::SetTitle("Velmar - A.TXT");
    }
};

TEST_F(X11Host, SignalIsOneTerminateWithItsNumber) {
    ASSERT_NO_FATAL_FAILURE(OpenAndShow());
    hostsignals::Watch();
    raise(SIGHUP);
    host::Event ev;
    ASSERT_TRUE(NextTerminate(&ev));
    EXPECT_EQ(ev.signal, SIGHUP);
    EXPECT_TRUE(host::IsOpen());
}

TEST_F(X11Host, LostDisplayIsOneTerminateThenNothing) {
    ASSERT_NO_FATAL_FAILURE(OpenAndShow());
    StopServer();
    host::Event ev;
    // Presenting and naming the window make the loss known sooner or later.
    ASSERT_TRUE(xtest::WaitFor([&] {
        host::Present(gpi::Desktop());
        return host::WaitEvent(&ev, 20) && ev.type == host::EventType::Terminate;
    }, 5s)) << "the lost display was not reported";
    EXPECT_EQ(ev.signal, 0);
    EXPECT_FALSE(host::IsOpen());
    // Every later call is harmless, and no second Terminate comes.
    host::Present(gpi::Desktop());
    host::SetTitle("Velmar - B.TXT");
    host::Beep(0);
    gpi::Desktop().Resize(300, 150, 0);
    EXPECT_FALSE(host::WaitEvent(&ev, 50) && ev.type == host::EventType::Terminate);
    host::Close();
    EXPECT_FALSE(host::IsOpen());
}

// What a window manager and a task bar read: the class, the UTF-8 title,
// the process, the machine, three icon sizes, and the close protocol, which
// reaches the window system as a Close.
TEST_F(X11Host, WindowSaysWhatItIsAndCloses) {
    ASSERT_NO_FATAL_FAILURE(OpenAndShow());
    host::SetTitle("Velmar - CAF\x90.TXT");
    std::string id = FindWindow(getpid());
    ASSERT_FALSE(id.empty());
    std::string props = xtest::Shell("LC_ALL=C.UTF-8 xprop -id " + id +
                                     " WM_CLASS _NET_WM_NAME _NET_WM_PID WM_CLIENT_MACHINE WM_PROTOCOLS");
    EXPECT_NE(props.find("WM_CLASS(STRING) = \"velmar\", \"velmar\""), std::string::npos) << props;
    EXPECT_NE(props.find("_NET_WM_NAME(UTF8_STRING) = \"Velmar - CAF\xC3\x89.TXT\""), std::string::npos) << props;
    EXPECT_NE(props.find("_NET_WM_PID(CARDINAL) = " + std::to_string(getpid())), std::string::npos) << props;
    EXPECT_NE(props.find("WM_CLIENT_MACHINE(STRING) = \""), std::string::npos) << props;
    EXPECT_NE(props.find("WM_DELETE_WINDOW"), std::string::npos) << props;
    std::string icon = xtest::Shell("xprop -id " + id + " _NET_WM_ICON");
    for (const char* size : {"16 x 16", "32 x 32", "48 x 48"})
        EXPECT_NE(icon.find(std::string("Icon (") + size + ")"), std::string::npos) << size;

    Display* x = XOpenDisplay(display.c_str());
    ASSERT_NE(x, nullptr);
    XEvent close{};
    close.xclient.type = ClientMessage;
    close.xclient.window = std::stoul(id);
    close.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
    close.xclient.data.l[1] = CurrentTime;
    XSendEvent(x, close.xclient.window, False, NoEventMask, &close);
    XCloseDisplay(x);
    host::Event ev;
    EXPECT_TRUE(xtest::WaitFor([&] { return host::WaitEvent(&ev, 20) && ev.type == host::EventType::Close; }, 5s));
}

// The keyboard as the host reports it. Keys, focus moves and the server's
// repeat settings go through one connection of the test's own, so the
// server takes them in the order written.
class X11HostKeys : public X11Host {
protected:
    void SetUp() override {
        X11Host::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_NO_FATAL_FAILURE(OpenAndShow());
        const std::string id = FindWindow(getpid());
        ASSERT_FALSE(id.empty());
        window_ = std::stoul(id);
        x_ = XOpenDisplay(display.c_str());
        ASSERT_NE(x_, nullptr);
        int event, error, major, minor;
        ASSERT_TRUE(XTestQueryExtension(x_, &event, &error, &major, &minor));
        a_ = XKeysymToKeycode(x_, XK_a);
        ASSERT_NE(a_, 0);
        FocusOn(window_);
        ASSERT_EQ(Seen("focus in").back(), "focus in");
    }
    void TearDown() override {
        if (x_) XCloseDisplay(x_);
        X11Host::TearDown();
    }

    void KeyA(bool down) {
        XTestFakeKeyEvent(x_, a_, down ? True : False, 0);
        XSync(x_, False);
    }
    void FocusOn(Window w) {
        XSetInputFocus(x_, w, RevertToParent, CurrentTime);
        XSync(x_, False);
    }

    // The keys and focus changes the host reports, up to `last` or for five
    // seconds: "press a", "repeat a" (KC_PREVDOWN), "release a", "focus out".
    static std::vector<std::string> Seen(const std::string& last) {
        std::vector<std::string> seen;
        xtest::WaitFor([&] {
            host::Event ev;
            while (host::WaitEvent(&ev, 20)) {
                std::string what;
                if (ev.type == host::EventType::FocusIn) what = "focus in";
                if (ev.type == host::EventType::FocusOut) what = "focus out";
                if (ev.type == host::EventType::Key) {
                    what = (ev.fs & KC_KEYUP) ? "release " : (ev.fs & KC_PREVDOWN) ? "repeat " : "press ";
                    what += (ev.fs & KC_CHAR) ? std::string(1, static_cast<char>(ev.ch)) : "?";
                }
                if (what.empty()) continue;
                seen.push_back(what);
                if (what == last) return true;
            }
            return false;
        }, 5s);
        return seen;
    }

    Display* x_ = nullptr;
    Window window_ = 0;
    KeyCode a_ = 0;
};

// A key held past the repeat delay is one press, then repeats marked as the
// key being down already, then one release; each press and repeat types.
TEST_F(X11HostKeys, HeldKeyIsOnePressThenRepeats) {
    XkbSetAutoRepeatRate(x_, XkbUseCoreKbd, 200, 40);
    XAutoRepeatOn(x_);
    KeyA(true);
    std::this_thread::sleep_for(600ms);
    KeyA(false);
    const std::vector<std::string> seen = Seen("release a");
    ASSERT_GE(seen.size(), 3u) << ::testing::PrintToString(seen);
    std::vector<std::string> expected(seen.size(), "repeat a");
    expected.front() = "press a";
    expected.back() = "release a";
    EXPECT_EQ(seen, expected);
}

// A key still held when the focus goes sends its release elsewhere: when the
// focus is back, the same key pressed again is a press, not a repeat.
TEST_F(X11HostKeys, KeyHeldAcrossAFocusChangeIsPressedAfresh) {
    XAutoRepeatOff(x_);  // the only presses are the test's
    const Window elsewhere = XCreateSimpleWindow(x_, DefaultRootWindow(x_), 600, 600, 10, 10, 0, 0, 0);
    XMapWindow(x_, elsewhere);
    KeyA(true);
    FocusOn(elsewhere);
    KeyA(false);
    FocusOn(window_);
    KeyA(true);
    KeyA(false);
    EXPECT_EQ(Seen("release a"),
              (std::vector<std::string>{"press a", "focus out", "focus in", "press a", "release a"}));
}

}  // namespace
