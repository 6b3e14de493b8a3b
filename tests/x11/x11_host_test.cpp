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
#include "xvfb_fixture.h"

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

}  // namespace
