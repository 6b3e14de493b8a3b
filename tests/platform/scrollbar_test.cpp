// The frame's scroll bars: what the client hears for clicks on the arrows and
// page areas, for dragging the slider, holding the button and turning the
// wheel; the position messages; the disabled look.
#include "stdwindow_fixture.h"

namespace {

using fixture::Noted;

// One scroll message cut down to what the tests compare. The defaulted comparison looks at all
// four fields, so a test can check a whole vector of expected reports, order included, with a
// single EXPECT_EQ.
struct Report {
    USHORT msg;
    USHORT id;
    SHORT  pos;
    USHORT code;
    bool operator==(const Report&) const = default;
};

// GoogleTest finds this by argument-dependent lookup and uses it to print the vectors when a
// comparison fails, so it must stay in the same namespace as Report.
std::ostream& operator<<(std::ostream& os, const Report& r) {
    return os << fixture::MsgName(r.msg) << "(" << r.id << ", pos " << r.pos << ", code " << r.code << ")";
}

class ScrollBarTest : public StdWindowTest {
protected:
    // Both bars start at 5 in 0..10, which leaves a page area on each side of the slider. The bars
    // are run to idle so that their pixels are there to be read, and the log is cleared last so
    // that messages from creating and setting the bars do not count as reports.
    void SetUp() override {
        StdWindowTest::SetUp();
        CreateMain(WS_VISIBLE, FCF_TITLEBAR | FCF_VERTSCROLL | FCF_HORZSCROLL, 0);
        SetBar(hwndVert, 5, 0, 10);
        SetBar(hwndHorz, 5, 0, 10);
        HeadlessRunUntilIdle();
        fixture::Received().clear();
    }

    static void SetBar(HWND hwnd, SHORT pos, SHORT first, SHORT last) {
        WinSendMsg(hwnd, SBM_SETSCROLLBAR, MPFROMSHORT(pos), MPFROM2SHORT(first, last));
    }

    // Rebuilds the list from fixture::Received() at each call, in the order of arrival, leaving
    // out whatever is not a scroll message. A list kept by the caller does not grow; call again
    // after more input.
    static std::vector<Report> Reports() {
        std::vector<Report> out;
        for (const Noted& n : fixture::Received()) {
            if (n.msg != WM_VSCROLL && n.msg != WM_HSCROLL) continue;
            // mp1 carries the bar's identifier; mp2 carries the position in its low half and the
            // code in its high half. The cast gives the position its sign back: 0xFFFD becomes -3.
            out.push_back(Report{n.msg, SHORT1FROMMP(n.mp1), (SHORT)SHORT1FROMMP(n.mp2), SHORT2FROMMP(n.mp2)});
        }
        return out;
    }
    // Counts over both bars together, since neither the message nor the identifier is looked at;
    // each comparison adds 0 or 1.
    static size_t CountCode(USHORT code) {
        size_t n = 0;
        for (const Report& r : Reports()) n += r.code == code;
        return n;
    }

    // A point in the bar `along` pixels from its top (vertical) or left end.
    static POINTL Along(HWND hwnd, LONG along) {
        // The y axis points up and yTop is exclusive, so the topmost row is yTop - 1 and going
        // along a vertical bar lowers y. With yTop 200, along 0 is row 199 and along 2 is row 197.
        // Across the bar the point lies in the middle.
        const RECTL r = DesktopRectOf(hwnd);
        if (hwnd == WinWindowFromID(WinQueryWindow(hwnd, QW_PARENT, FALSE), FID_VERTSCROLL))
            return POINTL{(r.xLeft + r.xRight) / 2, r.yTop - 1 - along};
        return POINTL{r.xLeft + along, (r.yBottom + r.yTop) / 2};
    }
    // Takes the longer side, whichever way the bar lies, so it holds for bars that are longer than
    // they are thick.
    static LONG Length(HWND hwnd) {
        const RECTL r = DesktopRectOf(hwnd);
        return std::max(r.xRight - r.xLeft, r.yTop - r.yBottom);
    }
    // The shorter side. The tests also use it as the length of an arrow along the bar, so they
    // count on square arrows.
    static LONG Thickness(HWND hwnd) {
        const RECTL r = DesktopRectOf(hwnd);
        return std::min(r.xRight - r.xLeft, r.yTop - r.yBottom);
    }

    // Where the slider is drawn, measured along the bar: [first, last).
    static std::pair<LONG, LONG> Slider(HWND hwnd) {
        // Reads the screen along the bar's centre line, between the two arrows, and takes any
        // pixel that is not the track colour as slider. It sees what was last painted, so run to
        // idle after a change first. With no such pixel the result is {-1, -1}.
        const LONG arrow = Thickness(hwnd);
        LONG first = -1, last = -1;
        for (LONG a = arrow; a < Length(hwnd) - arrow; ++a) {
            const POINTL pt = Along(hwnd, a);
            if (HeadlessPixel(pt.x, pt.y) == Color(SYSCLR_SCROLLBAR)) continue;
            // The first hit fixes the start, while the end moves on with each later hit, so a
            // track-coloured pixel inside the slider does not split it. Hits from 20 to 49 give
            // {20, 50}.
            if (first < 0) first = a;
            last = a + 1;
        }
        return {first, last};
    }

    static std::vector<uint32_t> Pixels(HWND hwnd) {
        const RECTL r = DesktopRectOf(hwnd);
        std::vector<uint32_t> out;
        for (LONG y = r.yBottom; y < r.yTop; ++y)
            for (LONG x = r.xLeft; x < r.xRight; ++x) out.push_back(HeadlessPixel(x, y));
        return out;
    }
    // The bar as shown, against the bar drawn again whole.
    static void ExpectDrawnAsWhole(HWND hwnd) {
        // Lets the drawing under test finish first. The pixels must be copied before the bar is
        // invalidated, or the full drawing would be compared with itself.
        HeadlessRunUntilIdle();
        const std::vector<uint32_t> shown = Pixels(hwnd);
        WinInvalidateRect(hwnd, nullptr, FALSE);
        HeadlessRunUntilIdle();
        EXPECT_EQ(shown, Pixels(hwnd));
    }

    void ClickAlong(HWND hwnd, LONG along) {
        const POINTL pt = Along(hwnd, along);
        HeadlessAdvanceTime(1000);  // never a double click
        HeadlessClick(pt.x, pt.y);
        HeadlessRunUntilIdle();
    }
};

TEST_F(ScrollBarTest, ClicksOnArrowsAndPageAreasReportTheirCodes) {
    // Two pixels from an end lies on an arrow; t + 2 lies just past the arrow, in the page area,
    // because the slider at 5 stands clear of both ends.
    const LONG t = Thickness(hwndVert);
    const struct {
        const char* where;
        bool vertical;
        bool fromFarEnd;
        LONG along;
        USHORT code;
    } cases[] = {
        {"up arrow", true, false, 2, SB_LINEUP},
        {"down arrow", true, true, 2, SB_LINEDOWN},
        {"above the slider", true, false, t + 2, SB_PAGEUP},
        {"below the slider", true, true, t + 2, SB_PAGEDOWN},
        {"left arrow", false, false, 2, SB_LINELEFT},
        {"right arrow", false, true, 2, SB_LINERIGHT},
        {"left of the slider", false, false, t + 2, SB_PAGELEFT},
        {"right of the slider", false, true, t + 2, SB_PAGERIGHT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        fixture::Received().clear();
        const HWND hwnd = c.vertical ? hwndVert : hwndHorz;
        // Mirrors the distance for the far end: in a bar 100 long, along 2 becomes 97, the third
        // pixel from the end.
        ClickAlong(hwnd, c.fromFarEnd ? Length(hwnd) - 1 - c.along : c.along);
        const USHORT msg = c.vertical ? WM_VSCROLL : WM_HSCROLL;
        const USHORT id = c.vertical ? FID_VERTSCROLL : FID_HORZSCROLL;
        // A click gives its own code and then SB_ENDSCROLL, with nothing between or after. Both
        // carry 5, as the client does not set a new position here.
        EXPECT_EQ(Reports(), (std::vector<Report>{{msg, id, 5, c.code}, {msg, id, 5, SB_ENDSCROLL}}));
        // The bar leaves moving to its owner.
        EXPECT_EQ(SHORT1FROMMR(WinSendMsg(hwnd, SBM_QUERYPOS, 0, 0)), 5);
    }
    EXPECT_TRUE(fixture::Only(WM_BUTTON1DOWN).empty());
}

TEST_F(ScrollBarTest, DraggingTheSliderTracksThenPositions) {
    const auto before = Slider(hwndVert);
    ASSERT_GE(before.first, 0);
    const LONG grab = (before.first + before.second) / 2;
    const POINTL start = Along(hwndVert, grab);
    HeadlessMouseDown(start.x, start.y);
    // Down the screen is a smaller y, so this drags the slider 40 pixels towards the end of the
    // range.
    HeadlessMouseMove(start.x, start.y - 40);
    HeadlessRunUntilIdle();
    // While dragged the slider is drawn under the pointer.
    const auto dragged = Slider(hwndVert);
    // The slider moves by exactly the pointer's 40 pixels, not to the nearest place that stands
    // for a whole position.
    EXPECT_EQ(dragged.first, before.first + 40);
    HeadlessMouseMove(start.x, start.y - 80);
    HeadlessMouseUp(start.x, start.y - 80);
    HeadlessRunUntilIdle();

    const auto reports = Reports();
    // At least one track report for each of the two moves, then the final position and the end of
    // scrolling.
    ASSERT_GE(reports.size(), 4u);
    const size_t n = reports.size();
    EXPECT_EQ(reports[n - 2].code, SB_SLIDERPOSITION);
    EXPECT_EQ(reports[n - 1].code, SB_ENDSCROLL);
    SHORT last = 5;
    for (size_t i = 0; i + 2 < n; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(reports[i].code, SB_SLIDERTRACK);
        // Strictly greater, starting from 5: a track report that repeats the position before it
        // fails the test too.
        EXPECT_GT(reports[i].pos, last);
        last = reports[i].pos;
    }
    EXPECT_EQ(reports[n - 2].pos, last);
    EXPECT_LE(last, 10);
    // Nobody set the position: the slider goes back where it was.
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(hwndVert, SBM_QUERYPOS, 0, 0)), 5);
    EXPECT_EQ(Slider(hwndVert), before);
}

TEST_F(ScrollBarTest, OwnerThatSetsThePositionMovesTheSlider) {
    // Plays a client that accepts the final position and ignores the tracking. It returns false so
    // that the message still takes its usual way after the hook.
    fixture::ClientHook() = [this](HWND, USHORT msg, MPARAM, MPARAM mp2, MRESULT*) {
        if (msg == WM_VSCROLL && SHORT2FROMMP(mp2) == SB_SLIDERPOSITION)
            WinSendMsg(hwndVert, SBM_SETPOS, MPFROMSHORT(SHORT1FROMMP(mp2)), 0);
        return false;
    };
    const auto before = Slider(hwndVert);
    const POINTL start = Along(hwndVert, (before.first + before.second) / 2);
    HeadlessMouseDown(start.x, start.y);
    HeadlessMouseMove(start.x, start.y - 1000);  // far beyond the end: the last position
    HeadlessMouseUp(start.x, start.y - 1000);
    HeadlessRunUntilIdle();
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(hwndVert, SBM_QUERYPOS, 0, 0)), 10);
    const auto after = Slider(hwndVert);
    // At the last position the slider touches the far arrow; its end is exclusive, so it equals
    // the place where that arrow begins.
    EXPECT_EQ(after.second, Length(hwndVert) - Thickness(hwndVert));
}

TEST_F(ScrollBarTest, HeldArrowRepeatsWhileThePointerIsOnIt) {
    // Length - 3 is the third pixel from the bottom, on the down arrow.
    const POINTL arrow = Along(hwndVert, Length(hwndVert) - 3);
    HeadlessMouseDown(arrow.x, arrow.y);
    HeadlessRunUntilIdle();
    EXPECT_EQ(CountCode(SB_LINEDOWN), 1u);
    HeadlessAdvanceTime(100);
    HeadlessRunUntilIdle();
    EXPECT_EQ(CountCode(SB_LINEDOWN), 1u) << "a short press does not repeat";
    // Time goes in steps of 100 with a run after each, because a timer that is overdue by several
    // periods fires once: a single step of 600 would give one repeat at most.
    for (int i = 0; i < 6; ++i) {
        HeadlessAdvanceTime(100);
        HeadlessRunUntilIdle();
    }
    const size_t held = CountCode(SB_LINEDOWN);
    EXPECT_GT(held, 2u);
    // Off the arrow it pauses; back on it goes on.
    const RECTL client = DesktopRectOf(hwndClient);
    // The button is still down here; only the pointer leaves the arrow.
    HeadlessMouseMove(client.xLeft + 10, client.yBottom + 10);
    for (int i = 0; i < 4; ++i) {
        HeadlessAdvanceTime(100);
        HeadlessRunUntilIdle();
    }
    EXPECT_EQ(CountCode(SB_LINEDOWN), held);
    HeadlessMouseMove(arrow.x, arrow.y);
    HeadlessAdvanceTime(100);
    HeadlessRunUntilIdle();
    EXPECT_GT(CountCode(SB_LINEDOWN), held);
    HeadlessMouseUp(arrow.x, arrow.y);
    HeadlessRunUntilIdle();
    // Counted after the release, so the 1000 that follow show that the repeating has stopped. One
    // SB_ENDSCROLL covers the whole press, the pause off the arrow included.
    const size_t released = CountCode(SB_LINEDOWN);
    EXPECT_EQ(Reports().back().code, SB_ENDSCROLL);
    HeadlessAdvanceTime(1000);
    HeadlessRunUntilIdle();
    EXPECT_EQ(CountCode(SB_LINEDOWN), released);
    EXPECT_EQ(CountCode(SB_ENDSCROLL), 1u);
}

TEST_F(ScrollBarTest, HeldPageAreaStopsWhenTheSliderReachesThePointer) {
    SetBar(hwndVert, 0, 0, 20);
    // The client moves the slider one position for each page report, so it creeps towards the
    // pointer in small steps instead of jumping past it.
    fixture::ClientHook() = [this](HWND, USHORT msg, MPARAM, MPARAM mp2, MRESULT*) {
        if (msg == WM_VSCROLL && SHORT2FROMMP(mp2) == SB_PAGEDOWN)
            WinSendMsg(hwndVert, SBM_SETPOS, MPFROMSHORT((SHORT)SHORT1FROMMP(mp2) + 1), 0);
        return false;
    };
    HeadlessRunUntilIdle();
    const LONG middle = Length(hwndVert) / 2;
    const POINTL pt = Along(hwndVert, middle);
    HeadlessMouseDown(pt.x, pt.y);
    for (int i = 0; i < 60; ++i) {
        HeadlessAdvanceTime(100);
        HeadlessRunUntilIdle();
    }
    const size_t pages = CountCode(SB_PAGEDOWN);
    EXPECT_GT(pages, 3u);
    // Each report adds one to a position that began at 0, so 20 reports would mean the slider ran
    // to the end of its range. Fewer shows that it stopped on the way, and the checks below show
    // that it stopped under the pointer.
    EXPECT_LT(pages, 20u);
    const auto slider = Slider(hwndVert);
    EXPECT_LE(slider.first, middle);
    EXPECT_GT(slider.second, middle);
    HeadlessMouseUp(pt.x, pt.y);
    HeadlessRunUntilIdle();
    EXPECT_EQ(Reports().back().code, SB_ENDSCROLL);
}

TEST_F(ScrollBarTest, WheelScrollsThroughTheBars) {
    const RECTL client = DesktopRectOf(hwndClient);
    const POINTL inClient{(client.xLeft + client.xRight) / 2, (client.yBottom + client.yTop) / 2};
    // The points on the bars show that the bar under the pointer takes the wheel: over the
    // horizontal one, an upright wheel scrolls left.
    const POINTL onVert = Along(hwndVert, Length(hwndVert) / 2 + 20);
    const POINTL onHorz = Along(hwndHorz, Length(hwndHorz) / 2 + 20);
    const struct {
        const char* what;
        POINTL at;
        int lines;
        bool horizontal;
        USHORT msg;
        USHORT code;
        size_t count;
    } cases[] = {
        // The host counts lines, three to a notch: one line is one report.
        {"up one notch over the client", inClient, 3, false, WM_VSCROLL, SB_LINEUP, 3},
        {"down two notches over the client", inClient, -6, false, WM_VSCROLL, SB_LINEDOWN, 6},
        {"one line up", inClient, 1, false, WM_VSCROLL, SB_LINEUP, 1},
        {"sideways over the client", inClient, 3, true, WM_HSCROLL, SB_LINELEFT, 3},
        {"sideways right over the client", inClient, -3, true, WM_HSCROLL, SB_LINERIGHT, 3},
        {"down over the vertical bar", onVert, -3, false, WM_VSCROLL, SB_LINEDOWN, 3},
        {"over the horizontal bar", onHorz, 3, false, WM_HSCROLL, SB_LINELEFT, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fixture::Received().clear();
        HeadlessWheel(c.at.x, c.at.y, c.lines, c.horizontal);
        HeadlessRunUntilIdle();
        const USHORT id = c.msg == WM_VSCROLL ? FID_VERTSCROLL : FID_HORZSCROLL;
        // One report for each line and a single SB_ENDSCROLL after them all: -6 lines give six
        // SB_LINEDOWN and seven reports in total. The position stays 5 because the client does not
        // move the bar.
        std::vector<Report> expected(c.count, Report{c.msg, id, 5, c.code});
        expected.push_back(Report{c.msg, id, 5, SB_ENDSCROLL});
        EXPECT_EQ(Reports(), expected);
    }
}

TEST_F(ScrollBarTest, DisabledBarLooksDisabledAndSaysNothing) {
    const RECTL vert = DesktopRectOf(hwndVert);
    const LONG t = Thickness(hwndVert);
    const RECTL upArrow{vert.xLeft, vert.yTop - t, vert.xRight, vert.yTop};
    // Makes sure that the arrow and the slider show while the bar is enabled; otherwise the checks
    // for their absence below would prove nothing.
    ASSERT_GT(CountColor(upArrow, Color(SYSCLR_WINDOWTEXT)), 0);
    ASSERT_GE(Slider(hwndVert).first, 0);

    // Two separate ways to the same look: disabling the window, and a range with a single position
    // in it.
    const struct {
        const char* how;
        std::function<void()> disable;
    } ways[] = {
        {"WinEnableWindow", [&] { WinEnableWindow(hwndVert, FALSE); }},
        {"nothing to scroll", [&] { SetBar(hwndVert, 0, 0, 0); }},
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.how);
        w.disable();
        HeadlessRunUntilIdle();
        fixture::Received().clear();
        // Grey arrows, no slider.
        EXPECT_EQ(CountColor(upArrow, Color(SYSCLR_WINDOWTEXT)), 0);
        EXPECT_GT(CountColor(upArrow, Color(SYSCLR_DISABLEDTEXT)), 0);
        EXPECT_EQ(Slider(hwndVert).first, -1);
        // Tries the arrow, the middle of the bar and then the wheel over the client, since each
        // could reach the client by its own path.
        ClickAlong(hwndVert, 2);
        ClickAlong(hwndVert, Length(hwndVert) / 2);
        const RECTL client = DesktopRectOf(hwndClient);
        HeadlessWheel(client.xLeft + 10, client.yBottom + 10, 1);
        HeadlessRunUntilIdle();
        EXPECT_TRUE(Reports().empty());
        // Back to normal.
        WinEnableWindow(hwndVert, TRUE);
        // Undoes both ways whichever was used, so the next one starts from a bar that works.
        SetBar(hwndVert, 5, 0, 10);
        HeadlessRunUntilIdle();
        EXPECT_GT(CountColor(upArrow, Color(SYSCLR_WINDOWTEXT)), 0);
    }
}

TEST_F(ScrollBarTest, PositionAndRangeAreKeptInOrder) {
    const struct {
        SHORT pos, first, last;
        SHORT wantPos, wantFirst, wantLast;
    } cases[] = {
        {5, 0, 10, 5, 0, 10},
        {15, 0, 10, 10, 0, 10},     // beyond the end
        {-3, 0, 10, 0, 0, 10},      // before the start
        {4, 10, 0, 4, 0, 10},       // range given backwards
        {-2, -5, 5, -2, -5, 5},
        {7, 3, 3, 3, 3, 3},
        {0, 0, 32767, 0, 0, 32767},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.pos) + " in " + std::to_string(c.first) + ".." + std::to_string(c.last));
        SetBar(hwndVert, c.pos, c.first, c.last);
        // The answer comes back in an unsigned half, so the cast is needed for the negative rows:
        // 0xFFFE is -2.
        EXPECT_EQ((SHORT)SHORT1FROMMR(WinSendMsg(hwndVert, SBM_QUERYPOS, 0, 0)), c.wantPos);
        const MRESULT range = WinSendMsg(hwndVert, SBM_QUERYRANGE, 0, 0);
        EXPECT_EQ((SHORT)SHORT1FROMMR(range), c.wantFirst);
        EXPECT_EQ((SHORT)SHORT2FROMMR(range), c.wantLast);
    }
    SetBar(hwndVert, 5, 0, 10);
    // SBM_SETPOS alone is held to the range set before it: 12 in 0..10 becomes 10.
    WinSendMsg(hwndVert, SBM_SETPOS, MPFROMSHORT(12), 0);
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(hwndVert, SBM_QUERYPOS, 0, 0)), 10);
}

TEST_F(ScrollBarTest, SliderStandsForThePosition) {
    const LONG t = Thickness(hwndHorz);
    // Starting at -1 makes the first comparison also check that a slider was found, since Slider
    // gives -1 when there is none.
    LONG previous = -1;
    for (SHORT pos : {0, 3, 7, 10}) {
        SCOPED_TRACE(pos);
        WinSendMsg(hwndHorz, SBM_SETPOS, MPFROMSHORT(pos), 0);
        HeadlessRunUntilIdle();
        const auto s = Slider(hwndHorz);
        EXPECT_GT(s.first, previous);
        previous = s.first;
        if (pos == 0) {
            // The two ends of the range must put the slider right against the arrows, with no
            // track left between.
            EXPECT_EQ(s.first, t);
        }
        if (pos == 10) {
            EXPECT_EQ(s.second, Length(hwndHorz) - t);
        }
    }
}

// A new position draws only where the slider was and is: the bar must then
// look as if drawn whole, in steps both ways, in one jump, to the same
// position, and while a page area is held down.
TEST_F(ScrollBarTest, NewPositionLooksAsTheWholeBarDrawn) {
    for (HWND hwnd : {hwndVert, hwndHorz}) {
        SCOPED_TRACE(hwnd == hwndVert ? "vertical" : "horizontal");
        // From 5 this goes forward by one, stays at 7, jumps from 10 back to 0 and from 1 to 9,
        // and ends with a move back to 4.
        for (SHORT pos : {6, 7, 7, 10, 0, 1, 9, 4}) {
            SCOPED_TRACE(pos);
            WinSendMsg(hwnd, SBM_SETPOS, MPFROMSHORT(pos), 0);
            ExpectDrawnAsWhole(hwnd);
        }
    }
    SetBar(hwndVert, 0, 0, 20);
    HeadlessRunUntilIdle();
    // Just before the far arrow, well away from the slider at 0, so the press lands in the page
    // area.
    const POINTL pt = Along(hwndVert, Length(hwndVert) - Thickness(hwndVert) - 2);
    HeadlessMouseDown(pt.x, pt.y);
    HeadlessRunUntilIdle();
    // Sent while the button is still down, so both drawings that are compared show the bar with
    // its page area held.
    WinSendMsg(hwndVert, SBM_SETPOS, MPFROMSHORT(3), 0);
    ExpectDrawnAsWhole(hwndVert);
    HeadlessMouseUp(pt.x, pt.y);
    HeadlessRunUntilIdle();
}

}  // namespace
