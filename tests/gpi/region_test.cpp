// Rectangles and regions: exclusive right and top edges, and region
// arithmetic checked pixel by pixel against a plain bitmap.
#include <gtest/gtest.h>

#include <bitset>
#include <random>

#include "gpi.h"
#include "pm_win.h"

namespace {

// RECTL lists its edges as left, bottom, right, top. unionBox is compared for each case, the
// intersection only where meets is true.
struct RectCase {
    RECTL a, b;
    bool meets;
    RECTL intersection;  // meaningful when they meet
    RECTL unionBox;
};

// In the third case the left edge is max(0, 3) = 3 and the right edge min(4, 8) = 4, likewise in
// y, so the overlap is the single pixel (3, 3). The last case is inverted, right 1 below left 5,
// and must count as empty just as zero width does.
const RectCase kRectCases[] = {
    // Touching at an edge is not overlapping: right and top edges are outside.
    {{0, 0, 4, 4}, {4, 0, 8, 4}, false, {0, 0, 0, 0}, {0, 0, 8, 4}},
    {{0, 0, 4, 4}, {0, 4, 4, 8}, false, {0, 0, 0, 0}, {0, 0, 4, 8}},
    {{0, 0, 4, 4}, {3, 3, 8, 8}, true, {3, 3, 4, 4}, {0, 0, 8, 8}},
    {{-5, -5, 5, 5}, {-1, -2, 1, 2}, true, {-1, -2, 1, 2}, {-5, -5, 5, 5}},
    // An empty rectangle meets nothing and adds nothing to a union.
    {{2, 2, 2, 9}, {0, 0, 9, 9}, false, {0, 0, 0, 0}, {0, 0, 9, 9}},
    {{5, 5, 1, 1}, {0, 0, 3, 3}, false, {0, 0, 0, 0}, {0, 0, 3, 3}},
};

// Compares coordinates, not coverage: two empty rectangles with different edges are not the same
// here, so results that should be empty go through RectEmpty instead.
bool SameRect(const RECTL& a, const RECTL& b) {
    return a.xLeft == b.xLeft && a.yBottom == b.yBottom && a.xRight == b.xRight && a.yTop == b.yTop;
}

TEST(Rectangles, IntersectAndUnionFollowTheExclusiveEdges) {
    for (const RectCase& c : kRectCases) {
        RECTL out = gpi::RectIntersect(c.a, c.b);
        EXPECT_EQ(!gpi::RectEmpty(out), c.meets);
        if (c.meets) {
            EXPECT_TRUE(SameRect(out, c.intersection));
        }
        out = gpi::RectUnion(c.a, c.b);
        EXPECT_TRUE(SameRect(out, c.unionBox)) << out.xLeft << "," << out.yBottom << "," << out.xRight << "," << out.yTop;
    }
}

TEST(Rectangles, PointInsideIncludesLeftAndBottomOnly) {
    // The last pixel inside is (29, 39); 30 and 40 are already outside.
    RECTL r{10, 20, 30, 40};
    struct { LONG x, y; BOOL inside; } points[] = {
        {10, 20, TRUE}, {29, 39, TRUE}, {30, 20, FALSE}, {10, 40, FALSE}, {9, 25, FALSE}, {15, 19, FALSE},
    };
    for (auto p : points) {
        POINTL pt{p.x, p.y};
        EXPECT_EQ(WinPtInRect(0, &r, &pt), p.inside) << p.x << "," << p.y;
    }
}

TEST(Rectangles, OffsetAndNullArguments) {
    EXPECT_TRUE(SameRect(gpi::RectOffset(RECTL{1, 2, 3, 4}, 10, -2), RECTL{11, 0, 13, 2}));
    EXPECT_EQ(WinPtInRect(0, nullptr, nullptr), FALSE);
}

// ---- Regions against a bitmap -----------------------------------------------

constexpr int kGrid = 24;
using Bits = std::bitset<kGrid * kGrid>;

// Bit y * kGrid + x stands for pixel (x, y), so (3, 2) is bit 51. Parts off the grid are cut away,
// and an empty or inverted rectangle sets no bits because the loops never run.
Bits BitsOf(const RECTL& r) {
    Bits b;
    for (LONG y = std::max<LONG>(r.yBottom, 0); y < std::min<LONG>(r.yTop, kGrid); ++y)
        for (LONG x = std::max<LONG>(r.xLeft, 0); x < std::min<LONG>(r.xRight, kGrid); ++x) b.set(y * kGrid + x);
    return b;
}

// Checks that the rectangles do not overlap and cover exactly the bits.
void ExpectRegionIs(const gpi::Region& rgn, const Bits& want) {
    Bits have;
    for (const RECTL& r : rgn.Rects()) {
        ASSERT_FALSE(gpi::RectEmpty(r));
        Bits b = BitsOf(r);
        // The overlap test has to come before the bits are merged, since the OR would hide a pixel
        // covered twice.
        ASSERT_TRUE((have & b).none()) << "overlapping rectangles";
        have |= b;
    }
    ASSERT_EQ(have, want);
    // Contains and Empty are checked apart from Rects, so a query that disagrees with the stored
    // rectangles fails too.
    for (int y = 0; y < kGrid; ++y)
        for (int x = 0; x < kGrid; ++x) ASSERT_EQ(rgn.Contains(x, y), want.test(y * kGrid + x));
    EXPECT_EQ(rgn.Empty(), want.none());
}

TEST(Regions, RandomOperationsMatchABitmap) {
    std::mt19937 rng(1234);
    auto randomRect = [&] {
        // Both ends of the distribution are included, so an edge can be 24, the exclusive limit of
        // the grid, and two equal draws give an empty rectangle for the operations to cope with.
        std::uniform_int_distribution<LONG> d(0, kGrid);
        LONG x0 = d(rng), x1 = d(rng), y0 = d(rng), y1 = d(rng);
        return RECTL{std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
    };
    for (int round = 0; round < 200; ++round) {
        gpi::Region rgn, other;
        Bits model, otherModel;
        for (int step = 0; step < 12; ++step) {
            RECTL r = randomRect();
            // Two of the five values add to rgn, to balance the two that can only shrink it. The
            // fifth grows other, which is used once the steps are done.
            switch (rng() % 5) {
                case 0: case 1: rgn.Add(r); model |= BitsOf(r); break;
                case 2: rgn.Subtract(r); model &= ~BitsOf(r); break;
                case 3: rgn.Intersect(r); model &= BitsOf(r); break;
                case 4: other.Add(r); otherModel |= BitsOf(r); break;
            }
            ExpectRegionIs(rgn, model);
            // An ASSERT inside ExpectRegionIs leaves only that function, so the test must stop
            // itself here.
            if (HasFatalFailure()) return;
        }
        // Each operation between two regions works on a fresh copy, because the next one needs rgn
        // as the steps left it.
        gpi::Region both = rgn;
        both.Intersect(other);
        ExpectRegionIs(both, model & otherModel);
        gpi::Region less = rgn;
        less.Subtract(other);
        ExpectRegionIs(less, model & ~otherModel);
        gpi::Region all = rgn;
        all.Add(other);
        ExpectRegionIs(all, model | otherModel);
        if (HasFatalFailure()) return;
    }
}

TEST(Regions, BoundsOffsetAndIntersects) {
    gpi::Region rgn(RECTL{2, 2, 6, 6});
    rgn.Add(RECTL{10, 0, 12, 3});
    RECTL b = rgn.Bounds();
    EXPECT_TRUE(SameRect(b, RECTL{2, 0, 12, 6}));
    EXPECT_TRUE(rgn.Intersects(RECTL{5, 5, 9, 9}));
    // Columns 6 to 9 lie inside the bounds but in neither part, so an answer taken from Bounds
    // alone would fail here.
    EXPECT_FALSE(rgn.Intersects(RECTL{6, 0, 10, 9}));  // the gap between the two parts
    // The parts become {0, 3, 4, 7} and {8, 1, 10, 4}: (0, 3) is the first one's lower left pixel,
    // (4, 7) lies just past its upper right corner, and (9, 3) is the last pixel of the second.
    rgn.Offset(-2, 1);
    EXPECT_TRUE(rgn.Contains(0, 3));
    EXPECT_FALSE(rgn.Contains(4, 7));
    EXPECT_TRUE(rgn.Contains(9, 3));
}

TEST(Regions, AWindowWithAHoleStaysFewRectangles) {
    gpi::Region rgn(RECTL{0, 0, 800, 600});
    rgn.Subtract(RECTL{100, 100, 300, 200});
    // Four rectangles are enough around a hole: below, above, left and right of it. Filling the
    // hole must merge them back into one.
    EXPECT_LE(rgn.Rects().size(), 4u);
    rgn.Add(RECTL{100, 100, 300, 200});
    ASSERT_EQ(rgn.Rects().size(), 1u);
    EXPECT_TRUE(SameRect(rgn.Rects()[0], RECTL{0, 0, 800, 600}));
}

}  // namespace
