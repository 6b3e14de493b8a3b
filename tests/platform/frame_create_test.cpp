// The standard window: what the client hears while it is made, where the
// frame puts its menu bar, scroll bars and client, the host window it stands
// for, and creation that fails.
#include "pm/window_table.h"
#include "stdwindow_fixture.h"

namespace {

// The first value is the level: 0 stands on the bar, 1 belongs to the nearest level 0 row above.
// File holds 11 and 12, Edit holds 21, and Help has no pull-down.
constexpr MENUITEMTEMPLATE kMenuRows[] = {
    {0, MIS_TEXT | MIS_SUBMENU, 0, 10, "~File"},
    {1, MIS_TEXT, 0, 11, "~Open"},
    {1, MIS_TEXT, 0, 12, "~Close"},
    {0, MIS_TEXT | MIS_SUBMENU, 0, 20, "~Edit"},
    {1, MIS_TEXT, 0, 21, "~Undo"},
    {0, MIS_HELP | MIS_BUTTONSEPARATOR, 0, 50, "Help"},
};
// The count must match the rows of kMenuRows.
constexpr MENUTEMPLATE kMenu = {850, 6, kMenuRows};

// A level that skips one: no item holds the row.
constexpr MENUITEMTEMPLATE kBrokenRows[] = {
    {0, MIS_TEXT | MIS_SUBMENU, 0, 10, "~File"},
    {2, MIS_TEXT, 0, 11, "~Open"},
};
// The template is damaged only by its levels: its count of 2 is right.
constexpr MENUTEMPLATE kBrokenMenu = {850, 2, kBrokenRows};

// The commands are those of the menu: F5 gives 12, Close, and Ctrl+O gives 11, Open.
constexpr ACCEL kKeys[] = {
    {AF_VIRTUALKEY, VK_F5, 12},
    {AF_CHAR | AF_CONTROL, 'o', 11},
};
constexpr ACCELTABLE kAccel = {850, 2, kKeys};

}  // namespace

// 1: menu and keys; 2: a menu only; 3: keys only; 4: a damaged menu.
extern "C" const RESOURCE ModuleResources[] = {
    {RT_MENU, 1, &kMenu},       {RT_ACCELTABLE, 1, &kAccel}, {RT_MENU, 2, &kMenu},
    {RT_ACCELTABLE, 3, &kAccel}, {RT_MENU, 4, &kBrokenMenu},  {RT_ACCELTABLE, 4, &kAccel},
    {0, 0, nullptr},
};

namespace {

using fixture::Noted;

TEST_F(StdWindowTest, ClientHearsCreateThenSizeWithTheFrameControlsInPlace) {
    CreateMain(kStyle, kFlags, 1, "", true);
    RECTL rclClient{};
    // The expected size is read from the finished client, so the test does not depend on how thick
    // the menu bar and scroll bars are.
    WinQueryWindowRect(hwndClient, &rclClient);
    ASSERT_GT(rclClient.xRight, 0);
    ASSERT_GT(rclClient.yTop, 0);
    // Parameters are compared only for WM_SIZE and, in part, WM_SETFOCUS. The zeros beside
    // WM_CREATE are not checked.
    const struct {
        USHORT msg;
        MPARAM mp1;
        MPARAM mp2;
    } expected[] = {
        {WM_CREATE, 0, 0},
        {WM_SIZE, MPFROM2SHORT(0, 0), MPFROM2SHORT(rclClient.xRight, rclClient.yTop)},
        {WM_SETFOCUS, MPFROMHWND(NULLHANDLE), MPFROMSHORT(TRUE)},
    };
    const auto& got = fixture::Received();
    ASSERT_EQ(got.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        // Comparing names instead of numbers makes a failure readable.
        EXPECT_STREQ(fixture::MsgName(got[i].msg), fixture::MsgName(expected[i].msg));
        if (expected[i].msg == WM_SIZE) {
            EXPECT_EQ(got[i].mp1, expected[i].mp1);
            EXPECT_EQ(got[i].mp2, expected[i].mp2);
        }
        if (expected[i].msg == WM_SETFOCUS) {
            EXPECT_EQ(SHORT1FROMMP(got[i].mp2), TRUE);
        }
    }
    // At WM_CREATE the client already finds its frame and the frame controls.
    const fixture::AtCreate& at = fixture::Created();
    // The client noted these handles while it handled WM_CREATE, so they show what existed at that
    // moment and not afterwards.
    ASSERT_TRUE(at.seen);
    EXPECT_EQ(at.hwndParent, hwndFrame);
    EXPECT_EQ(at.hwndVert, hwndVert);
    EXPECT_EQ(at.hwndHorz, hwndHorz);
    EXPECT_EQ(at.hwndMenu, hwndMenu);
    // Without these, two null handles would have passed as equal above.
    EXPECT_NE(hwndVert, NULLHANDLE);
    EXPECT_NE(hwndHorz, NULLHANDLE);
    EXPECT_NE(hwndMenu, NULLHANDLE);
    EXPECT_EQ(WinWindowFromID(hwndFrame, FID_CLIENT), hwndClient);
}

TEST_F(StdWindowTest, MenuOnTopScrollBarsRightAndBottomGreyCornerClientInTheRest) {
    // Set before creation so that the first paint uses it. The counts below then find any place
    // where the client drew over the frame's controls.
    fixture::ClientColor() = CLR_YELLOW;
    CreateMain();
    const RECTL frame = DesktopRectOf(hwndFrame);
    const RECTL menu = DesktopRectOf(hwndMenu);
    const RECTL vert = DesktopRectOf(hwndVert);
    const RECTL horz = DesktopRectOf(hwndHorz);
    const RECTL client = DesktopRectOf(hwndClient);

    // The main frame is the whole desktop.
    EXPECT_EQ(frame.xLeft, 0);
    EXPECT_EQ(frame.yBottom, 0);
    EXPECT_EQ(frame.xRight, kDesktopCx);
    EXPECT_EQ(frame.yTop, kDesktopCy);
    // Menu bar: the top, the whole width, one line of the system font and more.
    EXPECT_EQ(menu.yTop, kDesktopCy);
    EXPECT_EQ(menu.xLeft, 0);
    EXPECT_EQ(menu.xRight, kDesktopCx);
    FONTMETRICS fm{};
    gpi::QueryMetrics(gpi::SystemFont(), &fm);
    // The bar must be higher than one line of its font, or the texts would be cut.
    EXPECT_GT(menu.yTop - menu.yBottom, fm.lMaxBaselineExt);
    // Vertical bar at the right under the menu, horizontal at the bottom.
    EXPECT_EQ(vert.xRight, kDesktopCx);
    EXPECT_EQ(vert.yTop, menu.yBottom);
    EXPECT_EQ(vert.yBottom, horz.yTop);
    EXPECT_EQ(horz.xLeft, 0);
    EXPECT_EQ(horz.yBottom, 0);
    // The bars end where they meet, which leaves a corner that belongs to neither.
    EXPECT_EQ(horz.xRight, vert.xLeft);
    // The client fills what is left.
    EXPECT_EQ(client.xLeft, 0);
    EXPECT_EQ(client.yBottom, horz.yTop);
    EXPECT_EQ(client.xRight, vert.xLeft);
    EXPECT_EQ(client.yTop, menu.yBottom);

    // On the screen: the client's colour, the menu's texts, the grey corner.
    const RECTL corner{vert.xLeft, horz.yBottom, vert.xRight, horz.yTop};
    const int cornerPixels = (corner.xRight - corner.xLeft) * (corner.yTop - corner.yBottom);
    EXPECT_GT(cornerPixels, 0);
    // Every pixel must be grey: a corner of 16 by 16, for example, needs all 256.
    EXPECT_EQ(CountColor(corner, Color(SYSCLR_DIALOGBACKGROUND)), cornerPixels);
    EXPECT_EQ(HeadlessPixel((client.xLeft + client.xRight) / 2, (client.yBottom + client.yTop) / 2),
              Color(CLR_YELLOW));
    EXPECT_EQ(CountColor(menu, Color(CLR_YELLOW)), 0);
    EXPECT_EQ(CountColor(vert, Color(CLR_YELLOW)), 0);
    EXPECT_EQ(CountColor(horz, Color(CLR_YELLOW)), 0);
    LONG x = 0, y = 0;
    ASSERT_TRUE(HeadlessFindText("File", &x, &y));
    EXPECT_GT(y, menu.yBottom);
    EXPECT_LT(y, menu.yTop);
    // The help item stands at the right end of the bar.
    LONG xHelp = 0, yHelp = 0;
    ASSERT_TRUE(HeadlessFindText("Help", &xHelp, &yHelp));
    // The same height as "File" shows that the bar has not wrapped into a second line.
    EXPECT_EQ(yHelp, y);
    // MIS_BUTTONSEPARATOR moves the item to the right, so it is looked for in the last quarter.
    EXPECT_GT(xHelp, kDesktopCx * 3 / 4);
    EXPECT_TRUE(HeadlessFindText("Edit"));
}

TEST_F(StdWindowTest, FrameFollowsTheHostWindowsSize) {
    CreateMain();
    // Smaller, much smaller, odd numbers, and a size that hardly has room for the menu and scroll
    // bars.
    const struct {
        LONG cx, cy;
    } sizes[] = {{800, 600}, {320, 200}, {641, 479}, {40, 30}};
    for (const auto& s : sizes) {
        SCOPED_TRACE(std::to_string(s.cx) + "x" + std::to_string(s.cy));
        // Leaves only the messages of this resize to be looked at.
        fixture::Received().clear();
        HeadlessResize(s.cx, s.cy);
        HeadlessRunUntilIdle();
        const RECTL frame = DesktopRectOf(hwndFrame);
        EXPECT_EQ(frame.xRight - frame.xLeft, s.cx);
        EXPECT_EQ(frame.yTop - frame.yBottom, s.cy);
        const RECTL vert = DesktopRectOf(hwndVert);
        const RECTL menu = DesktopRectOf(hwndMenu);
        EXPECT_EQ(vert.xRight, s.cx);
        EXPECT_EQ(menu.yTop, s.cy);
        RECTL rclClient{};
        WinQueryWindowRect(hwndClient, &rclClient);
        const auto sized = fixture::Only(WM_SIZE);
        ASSERT_FALSE(sized.empty());
        // There may be several WM_SIZE on the way; the last one must agree with the client as it
        // now is.
        EXPECT_EQ(sized.back().mp2, MPFROM2SHORT(rclClient.xRight, rclClient.yTop));
        // In the smallest window the client may shrink to nothing, but its size must not go
        // negative.
        EXPECT_GE(rclClient.xRight, 0);
        EXPECT_GE(rclClient.yTop, 0);
    }
}

TEST_F(StdWindowTest, MainFramesTextIsTheHostTitle) {
    CreateMain(kStyle, kFlags, 1, "Tester - (Untitled)");
    EXPECT_EQ(HeadlessTitle(), "Tester - (Untitled)");
    // The link holds after creation too: a later change of the frame's text reaches the host's
    // title.
    WinSetWindowText(hwndFrame, "Tester - NOTES.TXT");
    EXPECT_EQ(HeadlessTitle(), "Tester - NOTES.TXT");
    char buffer[64] = {};
    WinQueryWindowText(hwndFrame, sizeof buffer, buffer);
    EXPECT_STREQ(buffer, "Tester - NOTES.TXT");
}

TEST_F(StdWindowTest, ClosingTheHostWindowAsksTheClientAndEndsTheLoop) {
    CreateMain();
    std::vector<USHORT> order;
    // Counts WM_CLOSE but returns false, so the default answer still follows and ends the loop.
    fixture::ClientHook() = [&](HWND, USHORT msg, MPARAM, MPARAM, MRESULT*) {
        if (msg == WM_CLOSE) order.push_back(msg);
        return false;
    };
    HeadlessCloseWindow();
    QMSG qmsg{};
    // The loop ends: WM_CLOSE reaches the client, whose default answer quits.
    int guard = 0;
    while (WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0) && ++guard < 1000) WinDispatchMsg(hab, &qmsg);
    // The loop also gives up after 1000 messages, so the last message must be checked to know it
    // ended by quitting.
    EXPECT_EQ(qmsg.msg, WM_QUIT);
    ASSERT_EQ(order.size(), 1u);
    // Quitting ends the loop only; the frame still exists afterwards.
    EXPECT_TRUE(WinIsWindow(hab, hwndFrame));
}

TEST_F(StdWindowTest, AcceleratorTableComesWithTheFrame) {
    CreateMain();
    EXPECT_NE(pm::Lookup(hwndFrame)->accel, NULLHANDLE);
    HeadlessKey(VK_F5);
    HeadlessRunUntilIdle();
    const auto commands = fixture::Only(WM_COMMAND);
    ASSERT_EQ(commands.size(), 1u);
    // F5 stands for 12 in kKeys.
    EXPECT_EQ(SHORT1FROMMP(commands[0].mp1), 12);
    EXPECT_EQ(SHORT1FROMMP(commands[0].mp2), CMDSRC_ACCELERATOR);
    // A key turned into a command must not arrive as a character as well.
    EXPECT_TRUE(fixture::Only(WM_CHAR).empty());
}

// Answering TRUE to WM_CREATE refuses the window, which makes its creation fail.
MRESULT EXPENTRY RefusingProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_CREATE) return TRUE;
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

TEST_F(StdWindowTest, FailedCreationLeavesNothingBehind) {
    ASSERT_TRUE(WinRegisterClass(hab, "REFUSER", RefusingProc, 0, 0));
    // Each case has one thing wrong. Identifier 3 has keys but no menu, 2 a menu but no keys, 4
    // the damaged menu, and 99 nothing at all.
    const struct {
        const char* why;
        PCSZ clientClass;
        ULONG style;
        ULONG flags;
        USHORT id;
    } cases[] = {
        {"client class not registered", "NOSUCHCLASS", kStyle, kFlags, 1},
        {"client refuses WM_CREATE", "REFUSER", kStyle, kFlags, 1},
        {"no menu under the identifier", "TESTCLIENT", kStyle, kFlags, 3},
        {"no accelerator table under the identifier", "TESTCLIENT", kStyle, kFlags, 2},
        {"damaged menu template", "TESTCLIENT", kStyle, kFlags, 4},
        {"no resources at all", "TESTCLIENT", kStyle, kFlags, 99},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        ULONG fl = c.flags;
        // Starts with a value that is not null, so the check below shows that the failed call
        // cleared it.
        HWND hwndClientOut = (HWND)0xDEAD;
        const HWND hwnd = WinCreateStdWindow(HWND_DESKTOP, c.style, &fl, c.clientClass, "", 0, NULLHANDLE, c.id,
                                             &hwndClientOut);
        EXPECT_EQ(hwnd, NULLHANDLE);
        EXPECT_EQ(hwndClientOut, NULLHANDLE);
        // No frame, menu, pull-down or scroll bar is left on the desktop.
        EXPECT_EQ(WinQueryWindow(HWND_DESKTOP, QW_TOP, FALSE), NULLHANDLE);
        HeadlessRunUntilIdle();
    }
    // A good one afterwards is still the main frame.
    CreateMain();
    // A failed attempt must not use up the place of the main frame: the first window that succeeds
    // still fills the desktop.
    EXPECT_EQ(DesktopRectOf(hwndFrame).xRight, kDesktopCx);
}

TEST_F(StdWindowTest, FrameWithoutControlsGivesTheClientEverything) {
    // Without a menu or accelerator flag no resources are needed, so identifier 0 will do. The
    // title bar takes no room from the client, because the host window shows the title.
    ULONG fl = FCF_TITLEBAR | FCF_SHELLPOSITION;
    hwndFrame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &fl, "TESTCLIENT", "Bare", 0, NULLHANDLE, 0,
                                   &hwndClient);
    ASSERT_NE(hwndFrame, NULLHANDLE);
    EXPECT_EQ(WinWindowFromID(hwndFrame, FID_MENU), NULLHANDLE);
    EXPECT_EQ(WinWindowFromID(hwndFrame, FID_VERTSCROLL), NULLHANDLE);
    const RECTL client = DesktopRectOf(hwndClient);
    EXPECT_EQ(client.xLeft, 0);
    EXPECT_EQ(client.yBottom, 0);
    EXPECT_EQ(client.xRight, kDesktopCx);
    EXPECT_EQ(client.yTop, kDesktopCy);
    EXPECT_EQ(HeadlessTitle(), "Bare");
}

TEST_F(StdWindowTest, SecondStandardWindowIsNotTheHostWindow) {
    CreateMain(kStyle, kFlags, 1, "First");
    ULONG fl = FCF_TITLEBAR | FCF_SIZEBORDER | FCF_SHELLPOSITION | FCF_VERTSCROLL;
    HWND hwndSecondClient = NULLHANDLE;
    const HWND hwndSecond = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &fl, "TESTCLIENT", "Second", 0,
                                               NULLHANDLE, 0, &hwndSecondClient);
    ASSERT_NE(hwndSecond, NULLHANDLE);
    HeadlessRunUntilIdle();
    EXPECT_EQ(HeadlessTitle(), "First");
    const RECTL second = DesktopRectOf(hwndSecond);
    // Inside the desktop on both sides, where a main frame would cover it from edge to edge.
    EXPECT_GT(second.xLeft, 0);
    EXPECT_LT(second.xRight, kDesktopCx);
    // It draws its own border around its client.
    const RECTL client = DesktopRectOf(hwndSecondClient);
    EXPECT_GT(client.xLeft, second.xLeft);
    // The client's top lies below the frame's, where the main frame of the test before gave it the
    // full height.
    EXPECT_LT(client.yTop, second.yTop);
    // The host resizing leaves it where it is.
    HeadlessResize(800, 600);
    HeadlessRunUntilIdle();
    const RECTL after = DesktopRectOf(hwndSecond);
    EXPECT_EQ(after.xLeft, second.xLeft);
    EXPECT_EQ(after.xRight, second.xRight);
    WinDestroyWindow(hwndSecond);
}

}  // namespace
