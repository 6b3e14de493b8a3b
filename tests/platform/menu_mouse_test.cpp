// The menu by mouse: a click on the bar opens, a click on a row chooses,
// dragging along the bar switches pull-downs, a click elsewhere closes.
#include "menu_test_resources.h"
#include "stdwindow_fixture.h"

// The tests feed mouse or key input to a main window with a menu, run the message loop until it is
// idle, and then look at the screen and at the messages the window received. A point is found by
// searching the screen for a label, so a label can be clicked only once it is shown. Commands()
// tells what was asked for, OpenPulldown() what is on the screen, and InMenuMode() whether the
// menu holds the focus.
MENUTEST_RESOURCES;

namespace {

using namespace menutest;
using fixture::Noted;
using Told = std::vector<std::pair<USHORT, USHORT>>;

class MenuMouseTest : public StdWindowTest {
protected:
    void SetUp() override {
        StdWindowTest::SetUp();
        // A known client colour, so that a test can tell by one pixel whether a pull-down still
        // covers the client.
        fixture::ClientColor() = CLR_YELLOW;
        CreateMain();
    }

    // Somewhere on the text as the user sees it.
    static POINTL PointOn(const char* text) {
        // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a
        // value. If the text is missing the test fails, but the caller goes on with the point
        // returned below.
        LONG x = 0, y = 0;
        EXPECT_TRUE(HeadlessFindText(text, &x, &y)) << text;
        // Three pixels inwards from the place found, to hit the text and not its edge: found at
        // (40, 200), the point is (43, 203).
        return POINTL{x + 3, y + 3};
    }
    void ClickOn(const char* text) {
        const POINTL pt = PointOn(text);
        HeadlessClick(pt.x, pt.y);
        HeadlessRunUntilIdle();
    }
    void MoveTo(const char* text) {
        const POINTL pt = PointOn(text);
        HeadlessMouseMove(pt.x, pt.y);
        HeadlessRunUntilIdle();
    }

    // The menu takes the focus while it is in use and gives it back afterwards, so the focus tells
    // the mode.
    bool InMenuMode() const { return WinQueryFocus(HWND_DESKTOP, FALSE) == hwndMenu; }

    static Told Commands() {
        Told out;
        // Keeps the order of arrival and pairs each message with the item's id from the low half
        // of mp1. Choosing Saw gives {{WM_COMMAND, 102}}; an empty list means that nothing was
        // asked for.
        for (const Noted& n : fixture::Received())
            if (n.msg == WM_COMMAND || n.msg == WM_HELP) out.push_back({n.msg, SHORT1FROMMP(n.mp1)});
        return out;
    }

    static std::string OpenPulldown() {
        std::string open;
        // The first row of a pull-down stands for the whole of it. The names are joined, so two
        // open at once would give "HammerRed" and fail a comparison with either name.
        for (const char* first : {"Hammer", "Red", "Zoom"})
            if (HeadlessFindText(first)) open += first;
        return open;
    }
};

TEST_F(MenuMouseTest, ClickOpensClickChooses) {
    ClickOn("Tools");
    EXPECT_EQ(OpenPulldown(), "Hammer");
    EXPECT_TRUE(InMenuMode());
    EXPECT_TRUE(Commands().empty());
    ClickOn("Saw");
    EXPECT_EQ(Commands(), (Told{{WM_COMMAND, kSaw}}));
    // Commands() drops mp2, so the raw message is fetched to check the command's source and
    // whether the mouse gave it.
    const auto commands = fixture::Only(WM_COMMAND);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(SHORT1FROMMP(commands[0].mp2), CMDSRC_MENU);
    EXPECT_EQ(SHORT2FROMMP(commands[0].mp2), TRUE);
    EXPECT_EQ(OpenPulldown(), "");
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP, FALSE), hwndClient);
    // The clicks were the menu's, not the client's.
    EXPECT_TRUE(fixture::Only(WM_BUTTON1DOWN).empty());
}

TEST_F(MenuMouseTest, ClosedPulldownGivesBackWhatItCovered) {
    ClickOn("Tools");
    // The point is kept, because the text can no longer be searched for once the pull-down has
    // closed.
    const POINTL covered = PointOn("Drill");
    // Without this the last check would also pass if the pull-down had never been drawn over the
    // client.
    ASSERT_NE(HeadlessPixel(covered.x, covered.y), Color(CLR_YELLOW));
    ClickOn("Drill");
    EXPECT_EQ(Commands(), (Told{{WM_COMMAND, kDrill}}));
    EXPECT_EQ(HeadlessPixel(covered.x, covered.y), Color(CLR_YELLOW));
}

TEST_F(MenuMouseTest, DraggingAlongTheBarSwitchesPulldowns) {
    const POINTL tools = PointOn("Tools");
    // The button stays down until HeadlessMouseUp() below, so both moves in between are drags.
    HeadlessMouseDown(tools.x, tools.y);
    HeadlessRunUntilIdle();
    EXPECT_EQ(OpenPulldown(), "Hammer");
    MoveTo("Colour");
    EXPECT_EQ(OpenPulldown(), "Red");
    MoveTo("View");
    EXPECT_EQ(OpenPulldown(), "Zoom");
    const POINTL view = PointOn("View");
    HeadlessMouseUp(view.x, view.y);
    HeadlessRunUntilIdle();
    // Let go on the bar: the pull-down stays for the next click.
    EXPECT_EQ(OpenPulldown(), "Zoom");
    EXPECT_TRUE(Commands().empty());
    ClickOn("Zoom");
    EXPECT_EQ(Commands(), (Told{{WM_COMMAND, kZoom}}));
}

TEST_F(MenuMouseTest, PressOnTheBarAndReleaseOnARowChoosesIt) {
    const POINTL tools = PointOn("Tools");
    HeadlessMouseDown(tools.x, tools.y);
    HeadlessRunUntilIdle();
    MoveTo("Hammer");
    // Drill can be looked up only now, since its row is on the screen only while the pull-down is
    // open.
    const POINTL drill = PointOn("Drill");
    HeadlessMouseMove(drill.x, drill.y);
    HeadlessMouseUp(drill.x, drill.y);
    HeadlessRunUntilIdle();
    EXPECT_EQ(Commands(), (Told{{WM_COMMAND, kDrill}}));
    EXPECT_FALSE(InMenuMode());
}

TEST_F(MenuMouseTest, ClickElsewhereClosesAndIsNotPassedOn) {
    ClickOn("Tools");
    const RECTL client = DesktopRectOf(hwndClient);
    // Near the lower right corner of the client, well away from the bar; y grows upwards, so 20 is
    // added to the bottom edge.
    const LONG x = client.xRight - 20, y = client.yBottom + 20;
    HeadlessClick(x, y);
    HeadlessRunUntilIdle();
    EXPECT_EQ(OpenPulldown(), "");
    EXPECT_FALSE(InMenuMode());
    EXPECT_TRUE(Commands().empty());
    EXPECT_TRUE(fixture::Only(WM_BUTTON1DOWN).empty());
    // The menu has let go of the mouse: the next click is the client's.
    HeadlessAdvanceTime(1000);
    // The clock was moved on first, as a quick second click at the same place would arrive as a
    // double click and leave this count at 0.
    HeadlessClick(x, y);
    HeadlessRunUntilIdle();
    EXPECT_EQ(fixture::Only(WM_BUTTON1DOWN).size(), 1u);
}

TEST_F(MenuMouseTest, SecondClickOnTheOpenItemCloses) {
    ClickOn("Colour");
    EXPECT_EQ(OpenPulldown(), "Red");
    // Keeps the two clicks from being taken as one double click.
    HeadlessAdvanceTime(1000);
    ClickOn("Colour");
    EXPECT_EQ(OpenPulldown(), "");
    EXPECT_FALSE(InMenuMode());
}

TEST_F(MenuMouseTest, MovingOverTheBarWhileOpenSwitchesPulldowns) {
    ClickOn("Tools");
    MoveTo("Colour");
    EXPECT_EQ(OpenPulldown(), "Red");
    ClickOn("Green");
    EXPECT_EQ(Commands(), (Told{{WM_COMMAND, kGreen}}));
}

TEST_F(MenuMouseTest, HelpItemAsksForHelp) {
    ClickOn("Help!");
    EXPECT_EQ(Commands(), (Told{{WM_HELP, kHelp}}));
    EXPECT_FALSE(InMenuMode());
}

TEST_F(MenuMouseTest, KeysWorkInAPulldownOpenedByMouse) {
    ClickOn("Tools");
    // No row is selected after opening by mouse: the first Down goes to Hammer, the second to Saw.
    HeadlessKey(VK_DOWN);
    HeadlessKey(VK_DOWN);
    HeadlessKey(VK_NEWLINE);
    HeadlessRunUntilIdle();
    EXPECT_EQ(Commands(), (Told{{WM_COMMAND, kSaw}}));
    const auto commands = fixture::Only(WM_COMMAND);
    ASSERT_EQ(commands.size(), 1u);
    // FALSE marks a choice made by key; the same row chosen by a click gives TRUE.
    EXPECT_EQ(SHORT2FROMMP(commands[0].mp2), FALSE);
}

TEST_F(MenuMouseTest, PointingAtAnItemWithAPulldownOpensItBeside) {
    ClickOn("View");
    EXPECT_FALSE(HeadlessFindText("Columns"));
    MoveTo("Layout");
    LONG xLayout = 0, yLayout = 0, xRows = 0, yRows = 0;
    ASSERT_TRUE(HeadlessFindText("Layout", &xLayout, &yLayout));
    ASSERT_TRUE(HeadlessFindText("Rows", &xRows, &yRows));
    // A larger x means that the inner pull-down starts to the right of the Layout text.
    EXPECT_GT(xRows, xLayout);
    ClickOn("Rows");
    EXPECT_EQ(Commands(), (Told{{WM_COMMAND, kRows}}));
    EXPECT_FALSE(HeadlessFindText("Rows"));
    EXPECT_FALSE(InMenuMode());
}

TEST_F(MenuMouseTest, ReleaseOnTheSeparatorKeepsThePulldownOpen) {
    ClickOn("Tools");
    const POINTL saw = PointOn("Saw"), drill = PointOn("Drill");
    // Halfway between Saw and Drill lies the separator.
    const LONG y = (saw.y + drill.y) / 2;
    // Taking x from Saw keeps the click inside the pull-down, and y puts it between the rows: with
    // Saw at 200 and Drill at 170 it lands at 185.
    HeadlessClick(saw.x, y);
    HeadlessRunUntilIdle();
    EXPECT_EQ(OpenPulldown(), "Hammer");
    EXPECT_TRUE(Commands().empty());
}

}  // namespace
