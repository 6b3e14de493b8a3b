// Scrolling on a real X server: the host moves the window's pixels up and
// down with a copy in the server and sends only what was painted after
// (sideways, from shared memory, it sends the moved pixels), so the window
// must end up showing exactly the desktop's pixels, whatever was drawn
// before the move and not yet shown, and however many moves came between
// two presents.
#include <string>
#include <vector>

#include "gpi.h"
#include "xvfb_support.h"

// After the test headers: Xlib's macros (None) would rename theirs.
#include "x11/x11_state.h"
#include <X11/Xutil.h>

namespace {

constexpr LONG kCx = 240, kCy = 160;

class X11Scroll : public xtest::XvfbTest {
protected:
    void SetUp() override {
        xtest::XvfbTest::SetUp();
        std::string error;
        ASSERT_TRUE(host::Open(kCx, kCy, &error)) << error;
        // The host's calls, as the window system installs them.
        gpi::Surface& desktop = gpi::Desktop();
        desktop.memory = host::LendMemory;
        desktop.memoryKept = host::LentMemoryKept;
        desktop.lenderReading = host::ReadingLentMemory;
        desktop.hostMove = host::MoveOnScreen;
        desktop.deferMoves = host::DefersMoves();
        desktop.Resize(kCx, kCy, 0);
        Paint(RECTL{0, 0, kCx, kCy}, 0);
        Show();
    }
    void TearDown() override {
        gpi::Desktop() = gpi::Surface{};
        host::Close();
        xtest::XvfbTest::TearDown();
    }
    // Drawing waits, as the message loop does, for the server's copy.
    static void Paint(const RECTL& r, uint32_t seed) {
        x11::WaitForCopy();
        const gpi::Region clip(r);
        // Every row and column a different colour, so a pixel off by one
        // position shows.
        for (LONG y = r.yBottom; y < r.yTop; ++y)
            for (LONG x = r.xLeft; x < r.xRight; x += 8)
                gpi::FillRect(RECTL{x, y, x + 8, y + 1}, (seed * 0x3F1D + x * 0x0105 + y * 0x010300) & 0xFFFFFF, clip);
    }
    static void Scroll(const RECTL& area, LONG dx, LONG dy, const gpi::Region& clip) {
        x11::WaitForCopy();
        gpi::ScrollPixels(area, dx, dy, clip);
    }
    // As the window system presents: moves told ahead end, and deferred
    // rows to be sent are made once the server has read the last frame.
    static void Show() {
        gpi::Surface& desktop = gpi::Desktop();
        desktop.EndMoves();
        host::WaitLentMemory();
        desktop.SettleDamage();
        host::Present(desktop);
        desktop.damage.clear();
        // As the message loop does before anything else touches the pixels.
        x11::WaitForCopy();
    }
    // Where the window and the desktop differ, as "x,y" of the first.
    static std::string Difference() {
        x11::State& s = x11::S();
        XImage* im = XGetImage(s.display, s.window, 0, 0, kCx, kCy, AllPlanes, ZPixmap);
        if (!im) return "no image";
        std::string at;
        const gpi::Surface& desktop = gpi::Desktop();
        for (LONG y = 0; y < kCy && at.empty(); ++y)
            for (LONG x = 0; x < kCx && at.empty(); ++x)
                if ((XGetPixel(im, x, kCy - 1 - y) & 0xFFFFFF) != desktop.At(x, y))
                    at = std::to_string(x) + "," + std::to_string(y);
        XDestroyImage(im);
        return at;
    }
};

struct Move {
    const char* what;
    RECTL area;
    LONG dx, dy;
};

// A view's rows and columns, moved as the editor's keys and bars move them.
const Move kMoves[] = {
    {"up a line", {0, 10, 200, 150}, 0, 12},
    {"down a line", {0, 10, 200, 150}, 0, -12},
    {"left", {0, 10, 200, 150}, -9, 0},
    {"right", {0, 10, 200, 150}, 9, 0},
    {"past the desktop's edge", {20, 0, kCx, kCy}, 30, -20},
};

TEST_F(X11Scroll, AMoveThenTheUncoveredStripShowsTheDesktop) {
    for (const Move& m : kMoves) {
        SCOPED_TRACE(m.what);
        Scroll(m.area, m.dx, m.dy, gpi::Region(gpi::RectOffset(m.area, m.dx, m.dy)));
        // The strip the move left, painted again as a window would.
        gpi::Region strip(m.area);
        strip.Subtract(gpi::RectOffset(m.area, m.dx, m.dy));
        for (const RECTL& r : strip.Rects()) Paint(r, 7);
        Show();
        EXPECT_EQ(Difference(), "");
    }
}

TEST_F(X11Scroll, WhatWasDrawnAndNotShownMovesWithThePixels) {
    const RECTL view{0, 10, 200, 150};
    for (const Move& m : kMoves) {
        SCOPED_TRACE(m.what);
        // Drawn inside the moving area, across its edge, and outside it.
        Paint(RECTL{40, 60, 90, 80}, 1);
        Paint(RECTL{190, 140, 230, 158}, 2);
        Paint(RECTL{0, 0, 30, 12}, 3);
        Scroll(m.area, m.dx, m.dy, gpi::Region(view));
        Show();
        EXPECT_EQ(Difference(), "");
    }
}

TEST_F(X11Scroll, SeveralMovesAndPaintsBetweenOnePresent) {
    // A wheel notch: three lines, each uncovered line painted before the next.
    const RECTL view{0, 10, 200, 150};
    for (LONG dy : {12, -12}) {
        for (int line = 0; line < 3; ++line) {
            Scroll(view, 0, dy, gpi::Region(gpi::RectOffset(view, 0, dy)));
            Paint(dy > 0 ? RECTL{0, 10, 200, 22} : RECTL{0, 138, 200, 150}, 10 + line);
            Paint(RECTL{200, 10 + line * 40, 216, 30 + line * 40}, 20 + line);  // a slider
        }
        Show();
        EXPECT_EQ(Difference(), "");
    }
}

TEST_F(X11Scroll, AMoveClippedToSeveralPartsShowsTheDesktop) {
    // A window over part of the view: the pixels move only around it.
    gpi::Region clip(RECTL{0, 10, 200, 150});
    clip.Subtract(RECTL{60, 50, 120, 90});
    for (const Move& m : kMoves) {
        SCOPED_TRACE(m.what);
        Paint(RECTL{100, 20, 140, 40}, 4);
        Scroll(m.area, m.dx, m.dy, clip);
        Show();
        EXPECT_EQ(Difference(), "");
    }
}

// Moves told ahead (a wheel notch) reach the screen as one copy: whether
// all are made, fewer, another between them, or a present comes before the
// last, the window must show the desktop's pixels once the run ends.
TEST_F(X11Scroll, MovesToldAheadShowTheDesktopHoweverManyCome) {
    const RECTL view{0, 10, 200, 150};
    struct Step {
        LONG dx, dy;
        bool showAfter;
    };
    const struct {
        const char* what;
        int told;
        std::vector<Step> steps;
        bool paint;  // each uncovered strip painted, as a window would
    } cases[] = {
        {"three lines up", 3, {{0, 12, false}, {0, 12, false}, {0, 12, false}}, true},
        {"three lines down", 3, {{0, -12, false}, {0, -12, false}, {0, -12, false}}, true},
        {"three columns left", 3, {{-9, 0, false}, {-9, 0, false}, {-9, 0, false}}, true},
        {"the end of the text: one of three", 3, {{0, 12, false}}, true},
        {"two of three", 3, {{0, -12, false}, {0, -12, false}}, true},
        {"another distance between", 3, {{0, 12, false}, {0, 7, false}, {0, 12, false}}, true},
        {"a present before the last", 3, {{0, 12, true}, {0, 12, false}, {0, 12, false}}, true},
        {"nothing painted between", 3, {{0, 12, false}, {0, 12, false}, {0, 12, false}}, false},
        {"more than the view holds", 20, {{0, 12, false}, {0, 12, false}}, true},
        {"more moves than told", 2, {{0, -12, false}, {0, -12, false}, {0, -12, false}}, true},
    };
    uint32_t seed = 30;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Paint(RECTL{40, 60, 90, 80}, seed++);  // drawn, not yet shown
        gpi::Desktop().ExpectMoves(c.told);
        for (const Step& m : c.steps) {
            Scroll(view, m.dx, m.dy, gpi::Region(gpi::RectOffset(view, m.dx, m.dy)));
            if (c.paint) {
                gpi::Region strip(view);
                strip.Subtract(gpi::RectOffset(view, m.dx, m.dy));
                for (const RECTL& r : strip.Rects()) Paint(r, seed++);
            }
            Paint(RECTL{200, 10 + static_cast<LONG>(seed % 7) * 20, 216, 30 + static_cast<LONG>(seed % 7) * 20}, seed);
            ++seed;
            if (m.showAfter) Show();
        }
        gpi::Desktop().EndMoves();
        Show();
        EXPECT_EQ(Difference(), "");
    }
}

}  // namespace
