// The desktop in memory a host lends it: rows a stride apart that may be
// wider than the desktop, memory that the host may hand out again or take
// back at a resize, and pixels that survive moving between the two.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "gpi.h"

namespace {

constexpr uint32_t kFill = 0x008080;
constexpr uint32_t kPad = 0xDEADBE;  // the host's bytes beyond each row
constexpr LONG kStride = 13;          // wider than any desktop here
constexpr LONG kRows = 9;

// The host's framebuffer: one buffer, lent for any size that fits it, as
// the X11 host lends its image; `declined` sizes get nothing.
std::array<uint32_t, kStride * kRows> hostMemory;
int lends = 0;
LONG declinedCx = -1;

uint32_t* LendHostMemory(LONG cx, LONG cy, LONG* stride) {
    if (cx > kStride || cy > kRows || cx == declinedCx) return nullptr;
    ++lends;
    *stride = kStride;
    return hostMemory.data();
}

class LentSurfaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        hostMemory.fill(kPad);
        lends = 0;
        declinedCx = -1;
        s_ = gpi::Surface{};
        s_.memory = LendHostMemory;
    }
    // Each pixel's colour from its position, to see where it went.
    static uint32_t Mark(LONG x, LONG y) { return 0x010000u * static_cast<uint32_t>(x) + static_cast<uint32_t>(y); }
    void MarkAll() {
        for (LONG y = 0; y < s_.cy; ++y)
            for (LONG x = 0; x < s_.cx; ++x) s_.Row(y)[x] = Mark(x, y);
    }
    // The pixels as text: "m" where the mark of that place is, "f" for the
    // fill, "?" for anything else; top row first.
    std::string Picture() const {
        std::string out;
        for (LONG y = s_.cy - 1; y >= 0; --y) {
            for (LONG x = 0; x < s_.cx; ++x) {
                uint32_t p = s_.At(x, y);
                out += p == Mark(x, y) ? 'm' : p == kFill ? 'f' : '?';
            }
            out += '\n';
        }
        return out;
    }
    static int PadsTouched() {
        int n = 0;
        for (LONG r = 0; r < kRows; ++r)
            for (LONG x = 8; x < kStride; ++x) n += hostMemory[r * kStride + x] != kPad;
        return n;
    }
    gpi::Surface s_;
};

TEST_F(LentSurfaceTest, DrawsIntoTheHostsRowsAtItsStride) {
    gpi::Surface& desktop = gpi::Desktop();
    desktop = gpi::Surface{};
    desktop.memory = LendHostMemory;
    desktop.Resize(8, 6, kFill);
    ASSERT_EQ(desktop.lent, hostMemory.data());
    EXPECT_EQ(desktop.stride, kStride);
    EXPECT_TRUE(desktop.storage.empty());
    // The top row comes first in the host's memory, as hosts present rows.
    EXPECT_EQ(desktop.Row(5), hostMemory.data());
    EXPECT_EQ(desktop.Row(0), hostMemory.data() + 5 * kStride);
    gpi::Region all(RECTL{0, 0, 8, 6});
    gpi::FillRect(RECTL{6, 0, 8, 1}, 0x123456, all);
    EXPECT_EQ(hostMemory[5 * kStride + 6], 0x123456u);
    EXPECT_EQ(hostMemory[5 * kStride + 7], 0x123456u);
    EXPECT_EQ(hostMemory[4 * kStride + 7], kFill);
    gpi::ScrollPixels(RECTL{0, 0, 8, 6}, 0, 1, all);
    EXPECT_EQ(hostMemory[4 * kStride + 7], 0x123456u);
    EXPECT_EQ(PadsTouched(), 0) << "nothing is written beyond a row's end";
    desktop = gpi::Surface{};
}

// Each case starts from a marked 6 by 4 desktop, in lent memory or in its
// own storage, and resizes it: what overlaps stays at the lower left.
struct ResizeCase {
    const char* name;
    bool startLent;
    LONG cx, cy;
    bool endLent;
    const char* picture;
};

const ResizeCase kResizes[] = {
    {"LentToLargerLent", true, 8, 6, true,
     "ffffffff\n"
     "ffffffff\n"
     "mmmmmmff\n"
     "mmmmmmff\n"
     "mmmmmmff\n"
     "mmmmmmff\n"},
    {"LentToSmallerLent", true, 3, 2, true,
     "mmm\n"
     "mmm\n"},
    {"LentToOwnStorage", true, 8, 3, false,
     "mmmmmmff\n"
     "mmmmmmff\n"
     "mmmmmmff\n"},
    {"TooLargeToLend", true, 20, 5, false,
     "ffffffffffffffffffff\n"
     "mmmmmmffffffffffffff\n"
     "mmmmmmffffffffffffff\n"
     "mmmmmmffffffffffffff\n"
     "mmmmmmffffffffffffff\n"},
    {"OwnStorageToLent", false, 7, 5, true,
     "fffffff\n"
     "mmmmmmf\n"
     "mmmmmmf\n"
     "mmmmmmf\n"
     "mmmmmmf\n"},
    {"ToNothing", true, 0, 0, false, ""},
};

class LentSurfaceResizeTest : public LentSurfaceTest, public ::testing::WithParamInterface<ResizeCase> {};

TEST_P(LentSurfaceResizeTest, KeepsWhatOverlaps) {
    const ResizeCase& c = GetParam();
    if (!c.startLent) declinedCx = 6;
    s_.Resize(6, 4, kFill);
    ASSERT_EQ(s_.lent != nullptr, c.startLent);
    MarkAll();
    declinedCx = c.endLent ? -1 : 8;
    s_.Resize(c.cx, c.cy, kFill);
    EXPECT_EQ(s_.lent != nullptr, c.endLent);
    EXPECT_EQ(s_.storage.empty(), c.endLent || c.cx == 0);
    EXPECT_EQ(Picture(), c.picture);
    EXPECT_EQ(PadsTouched(), 0);
}

INSTANTIATE_TEST_SUITE_P(Resize, LentSurfaceResizeTest, ::testing::ValuesIn(kResizes),
                         [](const auto& info) { return std::string(info.param.name); });

// A size from outside that no screen has (another client's 65535 by 65535)
// is refused, and the desktop goes on as it was, lent or in its own storage.
TEST_F(LentSurfaceTest, AnAbsurdSizeKeepsTheSurface) {
    const struct { LONG cx, cy; } kAbsurd[] = {{65535, 65535}, {32768, 1}, {1, 32768}, {20000, 20000}};
    for (bool lent : {true, false}) {
        for (const auto& size : kAbsurd) {
            SCOPED_TRACE(std::to_string(size.cx) + "x" + std::to_string(size.cy) + (lent ? " lent" : " own"));
            SetUp();
            if (!lent) declinedCx = 6;
            ASSERT_TRUE(s_.Resize(6, 4, kFill));
            MarkAll();
            s_.damage.clear();
            EXPECT_FALSE(s_.Resize(size.cx, size.cy, kFill));
            EXPECT_EQ(s_.cx, 6);
            EXPECT_EQ(s_.cy, 4);
            EXPECT_EQ(Picture(), "mmmmmm\nmmmmmm\nmmmmmm\nmmmmmm\n");
            EXPECT_EQ(PadsTouched(), 0);
        }
    }
}

TEST_F(LentSurfaceTest, KeepMovesThePixelsIntoOwnStorage) {
    s_.Resize(5, 4, kFill);
    MarkAll();
    s_.Keep();
    EXPECT_EQ(s_.lent, nullptr);
    EXPECT_EQ(s_.stride, 5);
    // The host may reuse its memory at once: the desktop no longer sees it.
    hostMemory.fill(kPad);
    EXPECT_EQ(Picture(), "mmmmm\nmmmmm\nmmmmm\nmmmmm\n");
    // Lent again at the same size, with nothing lost on the way.
    s_.Resize(5, 4, kFill);
    EXPECT_EQ(s_.lent, hostMemory.data());
    EXPECT_EQ(lends, 2);
    EXPECT_EQ(Picture(), "mmmmm\nmmmmm\nmmmmm\nmmmmm\n");
}

}  // namespace
