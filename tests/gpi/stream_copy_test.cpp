// Copies and fills that stream whole cache lines: every pixel asked for is
// written, from any start within a line and for any length about the point
// where streaming begins, and nothing beside them.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "stream_copy.h"

namespace {

constexpr uint32_t kGuard = 0xDEADBEEF;
constexpr size_t kMargin = 40;

struct Case {
    size_t offset;  // pixels past a 64-byte boundary
    size_t pixels;
};

std::vector<Case> Cases() {
    std::vector<Case> cases;
    for (size_t offset : {0, 1, 3, 15, 16, 17})
        for (size_t pixels : {size_t(0), size_t(1), gpi::kStreamPixels - 1, gpi::kStreamPixels, gpi::kStreamPixels + 1,
                              gpi::kStreamPixels + 15, size_t(570), size_t(1923)})
            cases.push_back({offset, pixels});
    return cases;
}

// A buffer whose pixel `kMargin` sits `offset` pixels past a line boundary.
uint32_t* Aligned(std::vector<uint32_t>& buffer, size_t offset) {
    auto at = reinterpret_cast<uintptr_t>(buffer.data() + kMargin);
    const size_t skip = ((64 - at % 64) % 64) / sizeof(uint32_t);
    return buffer.data() + kMargin + skip + offset;
}

void ExpectOnlyTheRunWritten(const std::vector<uint32_t>& buffer, const uint32_t* run, const Case& c,
                             uint32_t (*want)(size_t)) {
    for (size_t i = 0; i < buffer.size(); ++i) {
        const auto at = static_cast<std::ptrdiff_t>(i) - (run - buffer.data());
        if (at >= 0 && static_cast<size_t>(at) < c.pixels)
            ASSERT_EQ(buffer[i], want(static_cast<size_t>(at))) << "offset " << c.offset << " pixels " << c.pixels;
        else
            ASSERT_EQ(buffer[i], kGuard) << "outside, offset " << c.offset << " pixels " << c.pixels << " at " << at;
    }
}

TEST(StreamCopyTest, CopiesExactlyTheRun) {
    for (const Case& c : Cases()) {
        std::vector<uint32_t> src(c.pixels + 1), dst(c.pixels + 4 * kMargin, kGuard);
        for (size_t i = 0; i < src.size(); ++i) src[i] = static_cast<uint32_t>(i * 2654435761u);
        uint32_t* run = Aligned(dst, c.offset);
        gpi::StreamCopy(run, src.data(), c.pixels);
        gpi::StreamFence();
        ExpectOnlyTheRunWritten(dst, run, c, [](size_t i) { return static_cast<uint32_t>(i * 2654435761u); });
    }
}

TEST(StreamCopyTest, FillsExactlyTheRun) {
    for (const Case& c : Cases()) {
        std::vector<uint32_t> dst(c.pixels + 4 * kMargin, kGuard);
        uint32_t* run = Aligned(dst, c.offset);
        gpi::StreamFill(run, c.pixels, 0x00123456);
        gpi::StreamFence();
        ExpectOnlyTheRunWritten(dst, run, c, [](size_t) { return uint32_t{0x00123456}; });
    }
}

}  // namespace
