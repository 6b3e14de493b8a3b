// Painting: invalid regions and WM_PAINT, clipping under windows above and
// around children, WinScrollWindow, the caret leaving no trace, WS_SAVEBITS,
// and a host resize. The tests read the pixels a user would see.
#include "pm_recorder.h"

namespace {

using rec::kAny;
using rec::Step;

constexpr SHORT kRgnRect = 2;

bool SameRect(const RECTL& a, const RECTL& b) {
    return a.xLeft == b.xLeft && a.yBottom == b.yBottom && a.xRight == b.xRight && a.yTop == b.yTop;
}

::testing::AssertionResult RectIs(const RECTL& got, LONG l, LONG b, LONG r, LONG t) {
    if (SameRect(got, RECTL{l, b, r, t})) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "rect " << got.xLeft << "," << got.yBottom << " - " << got.xRight << ","
                                         << got.yTop << " wanted " << l << "," << b << " - " << r << "," << t;
}

uint32_t Screen(LONG x, LONG y) {
    return HeadlessPixel(x, y);
}

class Paint : public rec::Fixture {
protected:
    // A window that paints every row in a colour of its own, as text lines
    // would: row y of the window shows content row y + offset.
    HWND StripeWindow(LONG x, LONG y, LONG cx, LONG cy) {
        HWND h = TopWindow(x, y, cx, cy);
        rec::Reactions()[h] = [this](HWND hwnd, USHORT msg, MPARAM, MPARAM, MRESULT*) {
            if (msg != WM_PAINT) return false;
            RECTL rcl;
            HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &rcl);
            rec::Painted()[hwnd].push_back(rcl);
            for (LONG row = rcl.yBottom; row < rcl.yTop; ++row) {
                RECTL line{rcl.xLeft, row, rcl.xRight, row + 1};
                WinFillRect(hps, &line, RowColour(row + offset));
            }
            WinEndPaint(hps);
            return true;
        };
        return h;
    }
    static LONG RowColour(LONG row) { return RGB_COLOR((row * 37) & 0xFF, (row * 11 + 64) & 0xFF, 200); }

    // Every pixel of the window shows what a fresh paint would.
    ::testing::AssertionResult StripesIntact(HWND h) {
        SWP swp;
        WinQueryWindowPos(h, &swp);
        for (LONG y = 0; y < swp.cy; ++y)
            for (LONG x = 0; x < swp.cx; ++x)
                if (Screen(swp.x + x, swp.y + y) != gpi::ResolveColor(RowColour(y + offset)))
                    return ::testing::AssertionFailure() << "pixel " << x << "," << y << " of the window";
        return ::testing::AssertionSuccess();
    }

    LONG offset = 0;
};

TEST_F(Paint, InvalidateThenPaintThenValid) {
    HWND w = TopWindow(10, 10, 100, 80, CLR_RED);
    Run();
    // Edges: left and bottom inside, right and top outside.
    EXPECT_EQ(HeadlessPixel(10, 10), Rgb(CLR_RED));
    EXPECT_EQ(HeadlessPixel(109, 89), Rgb(CLR_RED));
    EXPECT_NE(HeadlessPixel(110, 50), Rgb(CLR_RED));
    EXPECT_NE(HeadlessPixel(50, 90), Rgb(CLR_RED));
    EXPECT_NE(HeadlessPixel(9, 9), Rgb(CLR_RED));

    rec::PaintColour()[w] = CLR_BLUE;
    RECTL r{20, 30, 40, 50};
    ASSERT_TRUE(WinInvalidateRect(w, &r, FALSE));
    RECTL u;
    ASSERT_TRUE(WinQueryUpdateRect(w, &u));
    EXPECT_TRUE(RectIs(u, 20, 30, 40, 50));
    rec::Painted().clear();
    Run();
    ASSERT_EQ(rec::Painted()[w].size(), 1u);
    EXPECT_TRUE(RectIs(rec::Painted()[w][0], 20, 30, 40, 50));
    EXPECT_FALSE(WinQueryUpdateRect(w, &u));
    EXPECT_EQ(HeadlessPixel(30, 40), Rgb(CLR_BLUE));
    EXPECT_EQ(HeadlessPixel(49, 59), Rgb(CLR_BLUE));
    EXPECT_EQ(HeadlessPixel(50, 40), Rgb(CLR_RED));
    EXPECT_EQ(HeadlessPixel(29, 40), Rgb(CLR_RED));
    EXPECT_EQ(HeadlessPixel(30, 60), Rgb(CLR_RED));
    int paints = rec::Count(w, WM_PAINT);
    Run();
    EXPECT_EQ(rec::Count(w, WM_PAINT), paints);

    WinInvalidateRect(w, &r, FALSE);
    WinValidateRect(w, nullptr, FALSE);
    Run();
    EXPECT_EQ(rec::Count(w, WM_PAINT), paints);
}

TEST_F(Paint, UpdateWindowPaintsBeforeItReturns) {
    HWND w = TopWindow(10, 10, 100, 80, CLR_RED);
    Run();
    rec::PaintColour()[w] = CLR_GREEN;
    WinInvalidateRect(w, nullptr, FALSE);
    ASSERT_TRUE(WinUpdateWindow(w));
    EXPECT_EQ(rec::Count(w, WM_PAINT), 2);
    EXPECT_EQ(Screen(60, 50), Rgb(CLR_GREEN));
}

TEST_F(Paint, AWindowThatIgnoresPaintIsNotAskedForever) {
    HWND w = TopWindow(10, 10, 100, 80, CLR_RED);
    rec::Reactions()[w] = [](HWND, USHORT msg, MPARAM, MPARAM, MRESULT*) { return msg == WM_PAINT; };
    Run();
    EXPECT_EQ(rec::Count(w, WM_PAINT), 1);
}

TEST_F(Paint, PaintingIsClippedUnderAWindowAbove) {
    HWND under = TopWindow(0, 0, 100, 100, CLR_RED);
    HWND over = TopWindow(50, 50, 100, 100, CLR_BLUE);
    Run();
    rec::PaintColour()[under] = CLR_GREEN;
    WinInvalidateRect(under, nullptr, FALSE);
    Run();
    EXPECT_EQ(HeadlessPixel(49, 49), Rgb(CLR_GREEN));
    EXPECT_EQ(HeadlessPixel(99, 49), Rgb(CLR_GREEN));
    EXPECT_EQ(HeadlessPixel(49, 99), Rgb(CLR_GREEN));
    EXPECT_EQ(HeadlessPixel(50, 50), Rgb(CLR_BLUE));
    EXPECT_EQ(HeadlessPixel(99, 99), Rgb(CLR_BLUE));

    // A window wholly covered has nothing to paint.
    HWND hidden = TopWindow(60, 60, 20, 20, CLR_YELLOW);
    WinSetWindowPos(hidden, HWND_BOTTOM, 0, 0, 0, 0, SWP_ZORDER);
    Run();
    rec::Log().clear();
    WinInvalidateRect(hidden, nullptr, FALSE);
    Run();
    EXPECT_EQ(rec::Count(hidden, WM_PAINT), 0);
    EXPECT_EQ(HeadlessPixel(70, 70), Rgb(CLR_BLUE));

    // Moving the upper window away uncovers and repaints exactly what it hid.
    WinSetWindowPos(over, NULLHANDLE, 200, 150, 0, 0, SWP_MOVE);
    Run();
    EXPECT_EQ(HeadlessPixel(55, 55), Rgb(CLR_GREEN));
    EXPECT_EQ(HeadlessPixel(70, 70), Rgb(CLR_GREEN));  // the lowest window is still beneath
    EXPECT_EQ(HeadlessPixel(200, 150), Rgb(CLR_BLUE));
}

TEST_F(Paint, ChildrenAreClippedOutOfTheirParentsPaint) {
    HWND parent = TopWindow(0, 0, 100, 100, CLR_RED);
    HWND child = Child(parent, 1, 10, 10, 20, 20, CLR_BLUE);
    Run();
    rec::PaintColour()[parent] = CLR_GREEN;
    rec::PaintColour()[child] = CLR_YELLOW;
    WinInvalidateRect(parent, nullptr, FALSE);
    Run();
    EXPECT_EQ(HeadlessPixel(15, 15), Rgb(CLR_BLUE));
    EXPECT_EQ(HeadlessPixel(5, 5), Rgb(CLR_GREEN));
    WinInvalidateRect(parent, nullptr, TRUE);
    Run();
    EXPECT_EQ(HeadlessPixel(15, 15), Rgb(CLR_YELLOW));
}

TEST_F(Paint, EnablingAWindowTellsItAndRepaintsIt) {
    HWND w = TopWindow(0, 0, 50, 50);
    Run();
    rec::Log().clear();
    WinEnableWindow(w, FALSE);
    WinEnableWindow(w, FALSE);  // no change
    Run();
    static const Step kExpected[] = {{0, WM_ENABLE, FALSE, 0}, {0, WM_PAINT, 0, 0}};
    rec::ExpectSequence(kExpected, {w}, {WM_ENABLE, WM_PAINT});
    EXPECT_FALSE(WinIsWindowEnabled(w));
}

TEST_F(Paint, ScrollMovesThePixelsAndInvalidatesOnlyTheStrip) {
    HWND w = StripeWindow(20, 20, 100, 80);
    Run();
    ASSERT_TRUE(StripesIntact(w));
    uint32_t row30 = Screen(20 + 5, 20 + 30);
    rec::Painted().clear();
    RECTL upd;
    EXPECT_EQ(WinScrollWindow(w, 0, 10, nullptr, nullptr, NULLHANDLE, &upd, SW_INVALIDATERGN), kRgnRect);
    offset -= 10;  // the content moved up
    EXPECT_TRUE(RectIs(upd, 0, 0, 100, 10));
    RECTL u;
    ASSERT_TRUE(WinQueryUpdateRect(w, &u));
    EXPECT_TRUE(RectIs(u, 0, 0, 100, 10));
    EXPECT_EQ(Screen(20 + 5, 20 + 40), row30);  // moved before any paint
    Run();
    ASSERT_EQ(rec::Painted()[w].size(), 1u);
    EXPECT_TRUE(RectIs(rec::Painted()[w][0], 0, 0, 100, 10));
    EXPECT_TRUE(StripesIntact(w));

    // Sideways and down as well.
    EXPECT_EQ(WinScrollWindow(w, -7, -3, nullptr, nullptr, NULLHANDLE, &upd, SW_INVALIDATERGN), 3);
    offset += 3;
    Run();
    EXPECT_TRUE(StripesIntact(w));
}

TEST_F(Paint, ScrollCarriesAPendingInvalidRegionWithTheContents) {
    HWND w = StripeWindow(20, 20, 100, 80);
    Run();
    RECTL pending{0, 40, 100, 50};
    WinInvalidateRect(w, &pending, FALSE);
    WinScrollWindow(w, 0, 10, nullptr, nullptr, NULLHANDLE, nullptr, SW_INVALIDATERGN);
    offset -= 10;
    RECTL u;
    ASSERT_TRUE(WinQueryUpdateRect(w, &u));
    EXPECT_TRUE(RectIs(u, 0, 0, 100, 60));
    Run();
    EXPECT_TRUE(StripesIntact(w));
}

TEST_F(Paint, ScrollRepaintsWhatCameFromUnderAWindowAbove) {
    HWND w = StripeWindow(0, 0, 100, 100);
    HWND cover = TopWindow(0, 0, 100, 20, CLR_BLACK);
    Run();
    WinScrollWindow(w, 0, 10, nullptr, nullptr, NULLHANDLE, nullptr, SW_INVALIDATERGN);
    offset -= 10;
    // Rows 20-29 show what was under the cover: they must be painted; the
    // strip at the bottom is still under the cover, so it waits.
    RECTL u;
    ASSERT_TRUE(WinQueryUpdateRect(w, &u));
    EXPECT_TRUE(RectIs(u, 0, 20, 100, 30));
    Run();
    WinDestroyWindow(cover);
    Run();
    EXPECT_TRUE(StripesIntact(w));
}

TEST_F(Paint, TheCaretLeavesNoTraceAfterPaintingScrollingAndMoving) {
    HWND w = StripeWindow(20, 20, 100, 80);
    WinSetFocus(HWND_DESKTOP, w);
    ASSERT_TRUE(WinCreateCursor(w, 10, 30, 0, 16, CURSOR_FLASH, nullptr));
    ASSERT_TRUE(WinShowCursor(w, TRUE));
    Run();
    auto inverted = [&](LONG x, LONG y) { return Screen(20 + x, 20 + y) == (~gpi::ResolveColor(RowColour(y + offset)) & 0xFFFFFF); };
    EXPECT_TRUE(inverted(10, 30));
    EXPECT_TRUE(inverted(11, 45));  // system width 2, height 16
    EXPECT_FALSE(inverted(12, 30));
    EXPECT_FALSE(inverted(10, 46));

    WinInvalidateRect(w, nullptr, FALSE);  // a paint under the caret
    Run();
    EXPECT_TRUE(inverted(10, 30));

    WinScrollWindow(w, 0, 10, nullptr, nullptr, NULLHANDLE, nullptr, SW_INVALIDATERGN);
    offset -= 10;
    Run();
    EXPECT_TRUE(inverted(10, 30));  // still where it was, drawn once
    EXPECT_FALSE(inverted(10, 46));

    ASSERT_TRUE(WinCreateCursor(w, 50, 5, 0, 0, CURSOR_SETPOS, nullptr));
    Run();
    EXPECT_TRUE(inverted(50, 5));

    HPS hps = WinGetPS(w);  // drawing outside WM_PAINT hides it too
    RECTL over{40, 0, 60, 40};
    WinFillRect(hps, &over, RowColour(3));
    WinReleasePS(hps);
    EXPECT_EQ(Screen(20 + 50, 20 + 5), ~gpi::ResolveColor(RowColour(3)) & 0xFFFFFF);
    WinInvalidateRect(w, &over, FALSE);
    Run();

    HeadlessAdvanceTime(WinQuerySysValue(HWND_DESKTOP, SV_CURSORRATE));  // blinks off
    Run();
    EXPECT_FALSE(inverted(50, 5));
    EXPECT_TRUE(StripesIntact(w));
    HeadlessAdvanceTime(WinQuerySysValue(HWND_DESKTOP, SV_CURSORRATE));  // and on again
    Run();
    EXPECT_TRUE(inverted(50, 5));

    WinShowCursor(w, FALSE);
    EXPECT_TRUE(StripesIntact(w));
    WinShowCursor(w, TRUE);
    WinDestroyCursor(w);
    EXPECT_TRUE(StripesIntact(w));
}

TEST_F(Paint, SaveBitsPutThePixelsBackWithoutAPaint) {
    HWND w = StripeWindow(0, 0, 200, 200);
    Run();
    HWND box = TopWindow(50, 50, 60, 60, CLR_BLUE, WS_VISIBLE | WS_SAVEBITS);
    Run();
    EXPECT_EQ(HeadlessPixel(60, 60), Rgb(CLR_BLUE));
    rec::Log().clear();
    WinDestroyWindow(box);
    EXPECT_TRUE(StripesIntact(w));  // at once, before any message
    Run();
    EXPECT_EQ(rec::Count(w, WM_PAINT), 0);
}

// A modal dialog disables its owner's frame while it is up; the frame's own
// pixels are all covered by its children, so nothing beneath changed.
TEST_F(Paint, SaveBitsSurviveTheOwnerBeingDisabledAndEnabled) {
    HWND frame = TopWindow(0, 0, 200, 200);
    HWND client = Child(frame, FID_CLIENT, 0, 0, 200, 200, CLR_RED);
    Run();
    HWND box = TopWindow(50, 50, 60, 60, CLR_BLUE, WS_VISIBLE | WS_SAVEBITS, client);
    WinEnableWindow(frame, FALSE);
    Run();
    rec::Log().clear();
    WinEnableWindow(frame, TRUE);
    WinDestroyWindow(box);
    EXPECT_EQ(Screen(60, 60), Rgb(CLR_RED));
    Run();
    EXPECT_EQ(rec::Count(client, WM_PAINT), 0);
}

TEST_F(Paint, SaveBitsAreDroppedWhenWhatIsBeneathChanges) {
    HWND w = StripeWindow(0, 0, 200, 200);
    Run();
    HWND box = TopWindow(50, 50, 60, 60, CLR_BLUE, WS_VISIBLE | WS_SAVEBITS);
    Run();
    offset = 5;  // the content changes while the box is up
    WinInvalidateRect(w, nullptr, FALSE);
    Run();
    rec::Log().clear();
    WinDestroyWindow(box);
    Run();
    EXPECT_EQ(rec::Count(w, WM_PAINT), 1);
    EXPECT_TRUE(StripesIntact(w));

    box = TopWindow(50, 50, 60, 60, CLR_BLUE, WS_VISIBLE | WS_SAVEBITS);
    Run();
    WinScrollWindow(w, 0, 4, nullptr, nullptr, NULLHANDLE, nullptr, SW_INVALIDATERGN);
    offset -= 4;
    Run();
    WinDestroyWindow(box);
    Run();
    EXPECT_TRUE(StripesIntact(w));
}

// A pull-down under a message box goes (hidden, destroyed or moved away)
// while the box is up: the part of it under the box was beneath the box too,
// so the box's saved pixels hold it and must not be put back.
TEST_F(Paint, SaveBitsAreDroppedWhenAWindowPartlyBeneathGoes) {
    enum class Goes { Hidden, Destroyed, Moved };
    for (Goes how : {Goes::Hidden, Goes::Destroyed, Goes::Moved}) {
        SCOPED_TRACE(static_cast<int>(how));
        HWND w = StripeWindow(0, 0, 200, 200);
        Run();
        HWND menu = TopWindow(20, 20, 60, 60, CLR_GREEN, WS_VISIBLE | WS_SAVEBITS);
        Run();
        HWND box = TopWindow(50, 50, 80, 80, CLR_BLUE, WS_VISIBLE | WS_SAVEBITS);
        Run();
        switch (how) {
        case Goes::Hidden: WinShowWindow(menu, FALSE); break;
        case Goes::Destroyed: WinDestroyWindow(menu); break;
        case Goes::Moved: WinSetWindowPos(menu, NULLHANDLE, 150, 0, 0, 0, SWP_MOVE); break;
        }
        Run();
        WinDestroyWindow(box);
        Run();
        EXPECT_NE(HeadlessPixel(60, 60), Rgb(CLR_GREEN)) << "the box put back a window that had gone";
        if (how == Goes::Moved) WinDestroyWindow(menu);
        Run();
        EXPECT_TRUE(StripesIntact(w));
        WinDestroyWindow(w);
        Run();
    }
}

TEST_F(Paint, HostResizeTellsTheMainFrameAndRepaintsEverything) {
    HWND w = TopWindow(0, 0, 100, 100, CLR_RED);
    pm::SetMainFrame(w);
    Run();
    rec::Log().clear();
    HeadlessResize(400, 300);
    Run();
    ASSERT_EQ(rec::Of(PMM_HOSTRESIZE).size(), 1u);
    EXPECT_EQ(LONGFROMMP(rec::Of(PMM_HOSTRESIZE)[0].mp1), MPFROM2SHORT(400, 300));
    EXPECT_EQ(rec::Count(w, WM_PAINT), 1);
    EXPECT_EQ(HeadlessWidth(), 400);
    EXPECT_EQ(HeadlessHeight(), 300);
    EXPECT_EQ(HeadlessPixel(0, 0), Rgb(CLR_RED));
    EXPECT_EQ(HeadlessPixel(99, 99), Rgb(CLR_RED));
    EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN), 400);
}

}  // namespace
