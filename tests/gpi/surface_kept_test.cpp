// A new size in the same lent memory, reshaped as the X11 host reshapes its
// image (rows as wide as the desktop, so the stride follows the width): what
// overlaps stays at the top left, where the host window keeps its pixels;
// damage not yet presented moves with them; memory the host did not keep
// keeps nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "gpi.h"

namespace {

constexpr LONG kMost = 12;
std::array<uint32_t, kMost * kMost> hostMemory;
bool hostKept = true;

uint32_t* LendReshaped(LONG cx, LONG cy, LONG* stride) {
    if (cx > kMost || cy > kMost) return nullptr;
    *stride = cx;
    return hostMemory.data();
}

bool HostKept() { return hostKept; }

// A pixel's colour from where it was: column and row from the top.
uint32_t Mark(LONG x, LONG fromTop) { return 0x010000u * static_cast<uint32_t>(x) + static_cast<uint32_t>(fromTop) + 1; }

class KeptSurfaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        hostMemory.fill(0);
        hostKept = true;
        s_ = gpi::Surface{};
        s_.memory = LendReshaped;
        s_.memoryKept = HostKept;
    }
    void Start(LONG cx, LONG cy) {
        ASSERT_TRUE(s_.Resize(cx, cy, 0));
        ASSERT_EQ(s_.lent, hostMemory.data());
        for (LONG r = 0; r < cy; ++r)
            for (LONG x = 0; x < cx; ++x) s_.Row(cy - 1 - r)[x] = Mark(x, r);
        s_.damage.clear();
    }
    gpi::Surface s_;
};

TEST_F(KeptSurfaceTest, WhatOverlapsStaysAtTheTopLeft) {
    struct Case {
        const char* name;
        LONG cx, cy, newCx, newCy;
    } cases[] = {
        {"larger", 4, 3, 9, 7},    {"smaller", 9, 7, 3, 2}, {"wider, shorter", 5, 6, 11, 2},
        {"narrower, taller", 8, 3, 2, 10}, {"the same", 6, 5, 6, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        Start(c.cx, c.cy);
        bool kept = false;
        ASSERT_TRUE(s_.Renew(c.newCx, c.newCy, 0, &kept));
        EXPECT_TRUE(kept);
        EXPECT_EQ(s_.cx, c.newCx);
        EXPECT_EQ(s_.cy, c.newCy);
        EXPECT_EQ(s_.stride, c.newCx);
        EXPECT_TRUE(s_.damage.empty()) << "the caller damages what it draws";
        for (LONG r = 0; r < std::min(c.cy, c.newCy); ++r)
            for (LONG x = 0; x < std::min(c.cx, c.newCx); ++x)
                EXPECT_EQ(s_.At(x, c.newCy - 1 - r), Mark(x, r)) << "pixel " << x << " of row " << r << " from the top";
    }
}

TEST_F(KeptSurfaceTest, DamageNotYetPresentedMovesWithItsPixels) {
    Start(6, 4);
    s_.Damage(RECTL{1, 3, 2, 4});  // the top row's second pixel
    bool kept = false;
    ASSERT_TRUE(s_.Renew(8, 9, 0, &kept));
    ASSERT_TRUE(kept);
    ASSERT_EQ(s_.damage.size(), 1u);
    EXPECT_EQ(s_.damage[0].xLeft, 1);
    EXPECT_EQ(s_.damage[0].yBottom, 8);
    EXPECT_EQ(s_.damage[0].yTop, 9);
}

TEST_F(KeptSurfaceTest, MemoryTheHostDidNotKeepKeepsNothing) {
    const struct {
        const char* name;
        bool hostSays;
        bool asked;
    } cases[] = {{"the host made new memory", false, true}, {"the caller keeps nothing", true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        Start(4, 3);
        hostKept = c.hostSays;
        bool kept = true;
        ASSERT_TRUE(s_.Renew(7, 5, 0, c.asked ? &kept : nullptr));
        if (c.asked) {
            EXPECT_FALSE(kept);
        }
        // Everything is to be drawn again, and all of it is sent.
        ASSERT_EQ(s_.damage.size(), 1u);
        EXPECT_EQ(s_.damage[0].xRight, 7);
        EXPECT_EQ(s_.damage[0].yTop, 5);
    }
}

}  // namespace
