// The shared-memory present when the server refuses a copy from the
// segment: no completion comes for it, so none may be waited for. The host
// goes on with XPutImage and the frame is shown; the display is not taken
// for lost a second later.
#include <string>

#include "gpi.h"
#include "xvfb_support.h"

// After the test headers: Xlib's macros (None) would rename theirs.
#include "x11/x11_state.h"

namespace {

using namespace std::chrono_literals;

class X11Shm : public xtest::XvfbTest {
protected:
    void TearDown() override {
        host::Close();
        xtest::XvfbTest::TearDown();
    }
};

// Events for a while: true when a Terminate came among them.
bool TerminatedWithin(std::chrono::milliseconds limit) {
    host::Event ev;
    return xtest::WaitFor([&] { return host::WaitEvent(&ev, 20) && ev.type == host::EventType::Terminate; }, limit);
}

TEST_F(X11Shm, ARefusedCopyFallsBackToXPutImage) {
    std::string error;
    ASSERT_TRUE(host::Open(200, 100, &error)) << error;
    gpi::Surface& desktop = gpi::Desktop();
    desktop.Resize(200, 100, 0x008080);
    host::Present(desktop);
    x11::State& s = x11::S();
    if (!s.image.shared) GTEST_SKIP() << "the server offers no MIT-SHM";
    ASSERT_FALSE(TerminatedWithin(200ms));
    // The server forgets the segment: its next copy from it is refused.
    XShmDetach(s.display, &s.image.shm);
    XSync(s.display, False);
    constexpr uint32_t kColour = 0x123456;
    const gpi::Region all(RECTL{0, 0, 200, 100});
    gpi::FillRect(RECTL{0, 0, 200, 100}, kColour, all);
    host::Present(desktop);
    EXPECT_FALSE(TerminatedWithin(1500ms)) << "the refused copy was waited for";
    EXPECT_TRUE(host::IsOpen());
    host::Present(desktop);
    EXPECT_FALSE(s.image.shared);
    EXPECT_TRUE(xtest::WaitFor([&] {
        host::Event ev;
        host::WaitEvent(&ev, 20);
        const xtest::Screen::Pixels screen = Snapshot();
        return !screen.empty() && (screen[1024 * 50 + 100] & 0xFFFFFF) == kColour;
    }, 5s)) << "the frame was not shown";
}

}  // namespace
