// The X11 host's own promises to the window system, seen through its
// interface: a signal is one Terminate with the signal's number; a lost
// display is one Terminate with 0, after which every call is harmless and
// nothing ends the program from inside Xlib.
#include <signal.h>
#include <unistd.h>

#include <string>

#include "gpi.h"
#include "host.h"
#include "signals.h"
#include "xvfb_support.h"

// After the test headers: Xlib's macros would rename theirs.
#include <X11/Xlib.h>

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

}  // namespace
