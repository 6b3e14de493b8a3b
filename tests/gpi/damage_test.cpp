// What the host presents: every pixel a drawing call changes lies in the
// desktop's damage, and a small drawing gives a small damage, not the
// whole desktop.
#include <functional>
#include <string>
#include <vector>

#include "gpi_fixture.h"

namespace {

struct DamageCase {
    const char* name;
    std::function<void()> draw;
    RECTL within;  // the damage stays inside this box
};

class DamageTest : public DesktopTest {
protected:
    void SetUp() override {
        UseDesktop(64, 48);
        // A pattern, so that scrolling and inverting change pixels.
        for (LONG x = 0; x < 64; x += 4) gpi::FillRect(RECTL{x, 0, x + 2, 48}, kBlack, all_);
        gpi::Desktop().damage.clear();
    }
    std::vector<uint32_t> Snapshot() const {
        std::vector<uint32_t> px;
        for (LONG y = 0; y < 48; ++y)
            for (LONG x = 0; x < 64; ++x) px.push_back(Px(x, y));
        return px;
    }
    static bool Damaged(LONG x, LONG y) {
        for (const RECTL& r : gpi::Desktop().damage)
            if (gpi::RectContains(r, x, y)) return true;
        return false;
    }
    gpi::Region all_{RECTL{0, 0, 64, 48}};
};

TEST_F(DamageTest, ChangedPixelsAreDamagedAndLittleElse) {
    const gpi::Region all(RECTL{0, 0, 64, 48});
    const DamageCase cases[] = {
        {"fill", [&] { gpi::FillRect(RECTL{5, 6, 9, 10}, 0x123456, all); }, RECTL{5, 6, 9, 10}},
        {"fill clipped", [&] { gpi::FillRect(RECTL{0, 0, 64, 48}, 0x123456, gpi::Region(RECTL{10, 10, 12, 30})); },
         RECTL{10, 10, 12, 30}},
        {"invert", [&] { gpi::InvertRect(RECTL{30, 20, 40, 28}, all); }, RECTL{30, 20, 40, 28}},
        {"scroll", [&] { gpi::ScrollPixels(RECTL{0, 0, 20, 20}, 1, 0, all); }, RECTL{1, 0, 21, 20}},
        {"text", [&] { gpi::DrawText(gpi::FixedFont(), 20, 20, "W", 1, 0xFF0000, all); }, RECTL{10, 0, 50, 48}},
        {"two corners", [&] {
             gpi::FillRect(RECTL{0, 0, 2, 2}, 0x00FF00, all);
             gpi::FillRect(RECTL{62, 46, 64, 48}, 0x00FF00, all);
         }, RECTL{0, 0, 64, 48}},
    };
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        std::vector<uint32_t> before = Snapshot();
        c.draw();
        std::vector<uint32_t> after = Snapshot();
        int changed = 0;
        for (LONG y = 0; y < 48; ++y)
            for (LONG x = 0; x < 64; ++x)
                if (before[y * 64 + x] != after[y * 64 + x]) {
                    ++changed;
                    EXPECT_TRUE(Damaged(x, y)) << "pixel " << x << "," << y << " changed undamaged";
                }
        EXPECT_GT(changed, 0);
        LONG area = 0;
        for (const RECTL& r : gpi::Desktop().damage) {
            EXPECT_EQ(gpi::RectIntersect(r, c.within).xRight - gpi::RectIntersect(r, c.within).xLeft, r.xRight - r.xLeft);
            EXPECT_EQ(gpi::RectIntersect(r, c.within).yTop - gpi::RectIntersect(r, c.within).yBottom, r.yTop - r.yBottom);
            area += (r.xRight - r.xLeft) * (r.yTop - r.yBottom);
        }
        // Two far corners stay two small rectangles, not the bounding box.
        if (std::string(c.name) == "two corners") {
            EXPECT_EQ(area, 8);
        }
    }
}

// Rectangles that meet are joined where the join sends little more; strips
// that only touch at a corner or along an edge of an L stay apart; past a
// few rectangles the closest ones are joined, every damaged pixel still in
// one; a resize damages everything.
TEST_F(DamageTest, FewRectanglesThenTheClosestJoined) {
    gpi::Surface& s = gpi::Desktop();
    s.Damage(RECTL{0, 0, 4, 4});
    s.Damage(RECTL{4, 0, 8, 4});  // touches the first
    ASSERT_EQ(s.damage.size(), 1u);
    EXPECT_EQ(s.damage[0].xRight, 8);
    s.damage.clear();
    // The bar along the top and the one down the right, as a resize leaves
    // them: their box would be almost the whole desktop.
    s.Damage(RECTL{0, 44, 64, 48});
    s.Damage(RECTL{60, 0, 64, 44});
    EXPECT_EQ(s.damage.size(), 2u);
    s.damage.clear();
    std::vector<RECTL> drawn;
    for (LONG i = 0; i < 12; ++i) drawn.push_back(RECTL{(i % 6) * 10, (i / 6) * 30, (i % 6) * 10 + 2, (i / 6) * 30 + 2});
    for (const RECTL& r : drawn) s.Damage(r);
    EXPECT_LE(s.damage.size(), 8u);
    EXPECT_GE(s.damage.size(), 2u);
    LONG area = 0;
    for (const RECTL& d : s.damage) area += (d.xRight - d.xLeft) * (d.yTop - d.yBottom);
    EXPECT_LT(area, 64 * 48 / 2);
    for (const RECTL& r : drawn)
        for (LONG y = r.yBottom; y < r.yTop; ++y)
            for (LONG x = r.xLeft; x < r.xRight; ++x) EXPECT_TRUE(Damaged(x, y)) << x << "," << y;
    s.damage.clear();
    s.Damage(RECTL{-10, -10, 0, 100});  // outside: nothing
    EXPECT_TRUE(s.damage.empty());
    s.Resize(20, 10, kWhite);
    ASSERT_EQ(s.damage.size(), 1u);
    EXPECT_EQ(s.damage[0].xRight, 20);
    EXPECT_EQ(s.damage[0].yTop, 10);
}

}  // namespace
