// WinScrollWindow with SW_SCROLLCHILDREN: the children move with the pixels,
// and what can be seen of every window follows them: the child paints where
// it now is, the parent where the child was, and the child's pixels are
// clipped by the parent's edge as before.
#include "pm_recorder.h"

namespace {

using ScrollChildren = rec::Fixture;

TEST_F(ScrollChildren, ChildrenMoveAndPaintWhereTheyAre) {
    HWND parent = TopWindow(10, 10, 200, 100, CLR_WHITE);
    HWND child = Child(parent, 1, 20, 20, 30, 30, CLR_RED);
    Run();
    ASSERT_EQ(HeadlessPixel(10 + 25, 10 + 25), Rgb(CLR_RED));

    // Thirty to the right: the child's old place shows the parent again.
    WinScrollWindow(parent, 30, 0, nullptr, nullptr, NULLHANDLE, nullptr, SW_INVALIDATERGN | SW_SCROLLCHILDREN);
    WinInvalidateRect(parent, nullptr, TRUE);
    Run();
    SWP swp;
    ASSERT_TRUE(WinQueryWindowPos(child, &swp));
    EXPECT_EQ(swp.x, 50);
    EXPECT_EQ(HeadlessPixel(10 + 25, 10 + 25), Rgb(CLR_WHITE));
    EXPECT_EQ(HeadlessPixel(10 + 55, 10 + 25), Rgb(CLR_RED));
    EXPECT_EQ(HeadlessPixel(10 + 79, 10 + 49), Rgb(CLR_RED));
    EXPECT_EQ(HeadlessPixel(10 + 80, 10 + 25), Rgb(CLR_WHITE));

    // Most of the way out of the parent: only the part inside is drawn.
    WinScrollWindow(parent, 140, 0, nullptr, nullptr, NULLHANDLE, nullptr, SW_INVALIDATERGN | SW_SCROLLCHILDREN);
    WinInvalidateRect(parent, nullptr, TRUE);
    Run();
    EXPECT_EQ(HeadlessPixel(10 + 195, 10 + 25), Rgb(CLR_RED));
    EXPECT_NE(HeadlessPixel(10 + 200, 10 + 25), Rgb(CLR_RED));
    EXPECT_EQ(HeadlessPixel(10 + 55, 10 + 25), Rgb(CLR_WHITE));
}

}  // namespace
