// Vertical moves of pixels are made in memory only when something needs the
// rows: whatever mix of moves, drawing and reading comes, every pixel read
// must be what moving at once would have left.
#include <string>
#include <vector>

#include "gpi_fixture.h"

namespace {

constexpr LONG kCx = 40, kCy = 30;

// What the desktop must show: each move made at once.
struct Model {
    // Rows are stored bottom first, unlike the surface's own memory, so the two are compared by
    // coordinates.
    std::vector<uint32_t> px = std::vector<uint32_t>(kCx * kCy);
    uint32_t& At(LONG x, LONG y) { return px[static_cast<size_t>(y * kCx + x)]; }
    void Fill(const RECTL& r, uint32_t c, bool invert) {
        const RECTL i = gpi::RectIntersect(r, RECTL{0, 0, kCx, kCy});
        for (LONG y = i.yBottom; y < i.yTop; ++y)
            for (LONG x = i.xLeft; x < i.xRight; ++x) At(x, y) = invert ? At(x, y) ^ 0xFFFFFF : c;
    }
    // Each target pixel inside the clip takes the colour found at (x - dx, y - dy). The copy taken
    // first keeps overlapping moves from reading pixels already moved, and a target whose source
    // is off the desktop or outside the area keeps its colour.
    void Move(const RECTL& area, LONG dx, LONG dy, const gpi::Region& clip) {
        const Model before = *this;
        const RECTL src = gpi::RectIntersect(area, RECTL{0, 0, kCx, kCy});
        for (LONG y = 0; y < kCy; ++y)
            for (LONG x = 0; x < kCx; ++x)
                if (clip.Contains(x, y) && gpi::RectContains(src, x - dx, y - dy))
                    At(x, y) = before.px[static_cast<size_t>((y - dy) * kCx + x - dx)];
    }
};

enum Kind { kMove, kFill, kInvert, kProbe, kWhole };

// Fields a kind does not use stay zero or empty.
struct Step {
    Kind kind;
    RECTL r;          // the area moved, filled, or probed at its corner
    LONG dx, dy;      // of a move
    RECTL clip;       // of a move; empty for the moved area itself
    RECTL hole;       // cut from the clip
};

struct Case {
    const char* what;
    std::vector<Step> steps;
};

const RECTL kView{0, 2, 36, 28};
// With an empty clip the target is the whole shifted area, not the view: Up(3) writes from row 5
// up to the desktop's top, rows 28 and 29 included, and leaves rows 2 to 4 with their old pixels
// until a Fill paints them. A negative n moves down and uncovers rows at the top.
Step Up(LONG n) { return {kMove, kView, 0, n, {}, {}}; }
Step Fill(const RECTL& r) { return {kFill, r, 0, 0, {}, {}}; }
Step Invert(const RECTL& r) { return {kInvert, r, 0, 0, {}, {}}; }
Step Probe(LONG x, LONG y) { return {kProbe, {x, y, x + 1, y + 1}, 0, 0, {}, {}}; }
Step Whole() { return {kWhole, {}, 0, 0, {}, {}}; }

// In the last case Up(-30) puts its whole target below row 0, so nothing may change, and Up(26)
// lands only rows 2 and 3, on rows 28 and 29.
const Case kCases[] = {
    {"a wheel notch: three lines, each uncovered line painted, a caret drawn, a scroll bar beside",
     {Up(3), Fill({0, 2, 36, 5}), Invert({2, 25, 3, 28}), Fill({36, 2, 40, 28}), Up(3), Fill({0, 2, 36, 5}),
      Invert({2, 25, 3, 28}), Up(3), Fill({0, 2, 36, 5}), Fill({36, 2, 40, 28})}},
    {"down the other way", {Up(-3), Fill({0, 25, 36, 28}), Up(-3), Fill({0, 25, 36, 28}), Up(-4)}},
    {"there and back", {Up(5), Fill({0, 2, 36, 7}), Up(-5), Fill({4, 10, 9, 12})}},
    {"a pixel read between moves", {Up(2), Probe(5, 20), Probe(5, 3), Up(2), Probe(7, 2), Fill({0, 2, 36, 4}), Up(2)}},
    {"drawing across the uncovered strip and the moved rows",
     {Up(3), Fill({3, 0, 12, 9}), Up(3), Invert({0, 4, 40, 6}), Up(1), Fill({20, 26, 30, 30})}},
    {"a move of other rows, and one sideways",
     {Up(3), Fill({0, 2, 36, 5}), {kMove, {0, 2, 36, 20}, 0, 2, {}, {}}, Up(2), {kMove, kView, 3, 0, {}, {}},
      Up(1)}},
    {"a move clipped to two parts between deferred ones",
     {Up(3), {kMove, kView, 0, 2, kView, {10, 10, 20, 14}}, Up(2), Fill({0, 2, 36, 4})}},
    {"moves further than the view, and whole reads between",
     {Up(20), Whole(), Up(-30), Fill({0, 0, 40, 3}), Whole(), Up(26)}},
};

class DeferredScroll : public DesktopTest {};

TEST_F(DeferredScroll, PixelsAreWhatMovingAtOnceLeaves) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        UseDesktop(kCx, kCy);
        // UseDesktop replaces the surface, so this has to be set again after it for each case.
        gpi::Desktop().deferMoves = true;  // as a host that presents after Settle
        Model model;
        const gpi::Region all(RECTL{0, 0, kCx, kCy});
        // Every pixel different, so a row or column off shows.
        for (LONG y = 0; y < kCy; ++y)
            for (LONG x = 0; x < kCx; ++x) {
                // The lowest byte is 3 * y + 1, at most 88, and so names the row; x only reaches
                // the bytes above it.
                const uint32_t colour = static_cast<uint32_t>(y * 0x010203 + x * 0x070500 + 1);
                gpi::FillRect(RECTL{x, y, x + 1, y + 1}, colour, all);
                model.At(x, y) = colour;
            }
        uint32_t colour = 0x400000;
        for (size_t n = 0; n < c.steps.size(); ++n) {
            const Step& s = c.steps[n];
            SCOPED_TRACE("step " + std::to_string(n));
            switch (s.kind) {
            case kMove: {
                gpi::Region clip(gpi::RectEmpty(s.clip) ? gpi::RectOffset(s.r, s.dx, s.dy) : s.clip);
                // Pixels in the hole are not written, though they still serve as source for
                // others. The clip is then more than one rectangle.
                if (!gpi::RectEmpty(s.hole)) clip.Subtract(s.hole);
                gpi::ScrollPixels(s.r, s.dx, s.dy, clip);
                model.Move(s.r, s.dx, s.dy, clip);
                break;
            }
            case kFill:
            case kInvert:
                // Each fill gets a colour of its own, so a strip left over from an earlier fill
                // cannot pass for the new one. Inverting ignores the colour.
                colour += 0x001133;
                if (s.kind == kFill)
                    gpi::FillRect(s.r, colour, all);
                else
                    gpi::InvertRect(s.r, all);
                model.Fill(s.r, colour, s.kind == kInvert);
                break;
            case kProbe:
                // Reads while moves may still be pending. After Up(2), (5, 20) must show what was
                // at (5, 18), while (5, 3) lies in the uncovered strip and keeps its own pixel.
                EXPECT_EQ(Px(s.r.xLeft, s.r.yBottom), model.At(s.r.xLeft, s.r.yBottom));
                break;
            case kWhole: {
                // The first pixel in memory is the top left one, row 29 here; after Up(20) it must
                // hold what was in row 9.
                const uint32_t* p = gpi::Desktop().Pixels();
                EXPECT_EQ(p[0], model.At(0, kCy - 1));
                break;
            }
            }
        }
        // Stops at the first wrong pixel and reports its place, rather than failing once for each
        // of up to 1200 pixels.
        std::string wrong;
        for (LONG y = 0; y < kCy && wrong.empty(); ++y)
            for (LONG x = 0; x < kCx && wrong.empty(); ++x)
                if (Px(x, y) != model.At(x, y)) wrong = std::to_string(x) + "," + std::to_string(y);
        EXPECT_EQ(wrong, "");
    }
}

}  // namespace
