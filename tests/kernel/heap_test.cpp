// The application heap, far pointers and upper-casing.
#include "pm_heap.h"
#include "pm_nls.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Exercises far pointers made of a selector and an offset, blocks handed out from a segment heap,
// and upper-casing and translation of text. The fixture creates one heap per test and keeps its
// handle and selector; an allocation returns only an offset, which Native joins to that selector
// before a byte is touched. AllocFilled and HoldsPattern work as a pair, so a block that was
// overwritten or lost its contents shows up as a broken pattern. The heap limit belongs to no
// single heap, so the fixture puts it back to 0 before and after its tests.
class HeapTest : public ::testing::Test {
protected:
    void SetUp() override {
        PmSetHeapLimit(0);
        hHeap = WinCreateHeap(0, 4096, 0, 0, 0, HM_MOVEABLE);
        ASSERT_NE(hHeap, NULLHANDLE);
        // Locking yields a far pointer into the segment. Only the selector is kept, because the
        // blocks of this heap are all reached through the same one.
        sel = SELECTOROF(WinLockHeap(hHeap));
        ASSERT_NE(sel, 0);
    }
    void TearDown() override {
        // A test that destroys the heap itself must set hHeap to NULLHANDLE; otherwise this second
        // destroy would not return NULLHANDLE and the test would fail here.
        if (hHeap) {
            EXPECT_EQ(WinDestroyHeap(hHeap), NULLHANDLE);
        }
        PmSetHeapLimit(0);
    }
    PBYTE Native(NPBYTE np) { return FarPtrToNative(MAKEP(sel, np)); }

    // Allocates a block and fills it with a byte pattern derived from its index.
    NPBYTE AllocFilled(USHORT cb, int index) {
        NPBYTE np = WinAllocMem(hHeap, cb);
        if (np) {
            memset(Native(np), index & 0xFF, cb);
        }
        return np;
    }
    // The index is cut to one byte, so patterns repeat after 256 blocks: index 300 is written and
    // compared as 44.
    bool HoldsPattern(NPBYTE np, USHORT cb, int index) {
        PBYTE p = Native(np);
        for (USHORT i = 0; i < cb; ++i)
            if (p[i] != (index & 0xFF)) return false;
        return true;
    }

    HHEAP hHeap = NULLHANDLE;
    SEL sel = 0;
};

TEST(FarPointer, PacksOffsetFirstThenSelector) {
    FARPTR fp = MAKEP(0x1237, 0xBEEF);
    EXPECT_EQ(SELECTOROF(fp), 0x1237);
    EXPECT_EQ(OFFSETOF(fp), 0xBEEF);
    unsigned char bytes[4];
    memcpy(bytes, &fp, 4);
    // The offset is the low word and each word is little-endian, so 0x1237:0xBEEF lies in memory
    // as EF BE 37 12.
    const unsigned char expected[4] = {0xEF, 0xBE, 0x37, 0x12};
    EXPECT_EQ(memcmp(bytes, expected, 4), 0);
}

TEST(FarPointer, StaticObjectResolvesByteOffsets) {
    static BYTE object[256];
    FARPTR fp = FarPtrFromStatic(object, sizeof object);
    ASSERT_NE(fp, NULLFARPTR);
    EXPECT_EQ(OFFSETOF(fp), 0);
    EXPECT_EQ(FarPtrToNative(fp), object);
    EXPECT_EQ(FarPtrToNative(MAKEP(SELECTOROF(fp), 255)), object + 255);
    // Offsets are held against the registered size: 255 is the last byte of 256, while 256
    // resolves to null instead of pointing past the object.
    EXPECT_EQ(FarPtrToNative(MAKEP(SELECTOROF(fp), 256)), nullptr);
}

TEST(FarPointer, NullAndUnknownSelectorsDoNotResolve) {
    EXPECT_EQ(FarPtrToNative(NULLFARPTR), nullptr);
    EXPECT_EQ(FarPtrToNative(MAKEP(0x7FF7, 0)), nullptr);
    EXPECT_EQ(FarPtrFromStatic(nullptr, 10), NULLFARPTR);
    static BYTE one;
    EXPECT_EQ(FarPtrFromStatic(&one, 0), NULLFARPTR);
}

TEST_F(HeapTest, BlocksHaveExactlyTheSizeAskedAndDoNotOverlap) {
    // The sizes sit on both sides of 16 and 256, where rounding up to whole 16-byte paragraphs
    // would show if it leaked into the reported size.
    const USHORT sizes[] = {1, 2, 15, 16, 17, 100, 254, 255, 256, 4000};
    std::vector<NPBYTE> blocks;
    for (size_t i = 0; i < std::size(sizes); ++i) {
        NPBYTE np = AllocFilled(sizes[i], static_cast<int>(i + 1));
        ASSERT_NE(np, 0) << sizes[i];
        EXPECT_EQ(PmQueryHeapBlockSize(hHeap, np), sizes[i]);
        blocks.push_back(np);
    }
    EXPECT_EQ(PmQueryHeapBlockCount(hHeap), std::size(sizes));
    // The patterns are read only after the last allocation, so damage done to an early block by a
    // later one is caught.
    for (size_t i = 0; i < blocks.size(); ++i)
        EXPECT_TRUE(HoldsPattern(blocks[i], sizes[i], static_cast<int>(i + 1))) << i;
    for (size_t i = 0; i < blocks.size(); ++i)
        EXPECT_EQ(WinFreeMem(hHeap, blocks[i], sizes[i]), 0);
    EXPECT_EQ(PmQueryHeapBlockCount(hHeap), 0u);
}

TEST_F(HeapTest, WrongSizeOrForeignBlockIsRefused) {
    NPBYTE np = WinAllocMem(hHeap, 40);
    ASSERT_NE(np, 0);
    HHEAP other = WinCreateHeap(0, 4096, 0, 0, 0, 0);
    NPBYTE inOther = WinAllocMem(other, 100);
    ASSERT_NE(inOther, 0);

    struct Case { HHEAP heap; NPBYTE np; USHORT cb; const char* what; };
    // A free must name the block's start and its exact size. 40 bytes round up to 3 paragraphs, so
    // np + 1 is still inside the block and np + 3 is the first offset after it.
    const Case refused[] = {
        {hHeap, np, 39, "smaller size"},
        {hHeap, np, 41, "larger size"},
        {hHeap, np, 0, "size 0"},
        {hHeap, static_cast<NPBYTE>(np + 1), 40, "inside the block"},
        {hHeap, 0, 40, "null offset"},
        {hHeap, 0xFFF0, 40, "beyond the segment"},
        {hHeap, static_cast<NPBYTE>(np + 3), 100, "never allocated"},
        {0x7777, np, 40, "unknown heap"},
    };
    for (const Case& c : refused) {
        EXPECT_NE(WinFreeMem(c.heap, c.np, c.cb), 0) << c.what;
        // Each refusal must also leave the block allocated at its full 40 bytes, which the later
        // free relies on.
        EXPECT_EQ(PmQueryHeapBlockSize(hHeap, np), 40) << c.what;
    }
    EXPECT_EQ(WinFreeMem(hHeap, np, 40), 0);
    EXPECT_NE(WinFreeMem(hHeap, np, 40), 0) << "second free";
    EXPECT_EQ(WinFreeMem(other, inOther, 100), 0);
    EXPECT_EQ(WinDestroyHeap(other), NULLHANDLE);
}

TEST_F(HeapTest, FarPointersStayValidWhileTheHeapGrows) {
    struct Block { NPBYTE np; USHORT cb; };
    std::vector<Block> blocks;
    for (int i = 0; i < 3000; ++i) {
        // Sizes run from 2 to 255 in a scattered order: i = 0 gives 2, i = 1 gives 39, and i = 7
        // gives 2 + 259 % 254 = 7.
        USHORT cb = static_cast<USHORT>(2 + (i * 37) % 254);
        NPBYTE np = AllocFilled(cb, i);
        ASSERT_NE(np, 0) << i;
        blocks.push_back({np, cb});
    }
    for (size_t i = 0; i < blocks.size(); ++i)
        ASSERT_TRUE(HoldsPattern(blocks[i].np, blocks[i].cb, static_cast<int>(i))) << i;
    // The heap has grown far past its initial 4096 bytes, yet the selector must be the same, or
    // far pointers built earlier would no longer resolve.
    EXPECT_EQ(SELECTOROF(WinLockHeap(hHeap)), sel);
}

TEST_F(HeapTest, HoldsTheLargestDocumentAndThenReportsExhaustion) {
    // 4095 stored lines of 255 bytes: every line but the one in the edit buffer.
    std::vector<NPBYTE> lines;
    // 255 bytes take 16 paragraphs, so 4095 blocks use 65520, and the reserved one makes 65521.
    // That leaves 15 of the 65536 a 16-bit offset can number, one too few for another block.
    for (int i = 0; i < 4095; ++i) {
        NPBYTE np = WinAllocMem(hHeap, 255);
        ASSERT_NE(np, 0) << i;
        lines.push_back(np);
    }
    EXPECT_EQ(WinAllocMem(hHeap, 255), 0);
    EXPECT_EQ(WinAllocMem(hHeap, 0xFFFF), 0);
    // Freeing makes room again: the heap is not broken by exhaustion.
    EXPECT_EQ(WinFreeMem(hHeap, lines.back(), 255), 0);
    EXPECT_NE(WinAllocMem(hHeap, 255), 0);
}

TEST_F(HeapTest, FreedSpaceIsMergedForLargerBlocks) {
    PmSetHeapLimit(64 * 1024);
    std::vector<NPBYTE> small;
    for (NPBYTE np; (np = WinAllocMem(hHeap, 16)) != 0;) small.push_back(np);
    // 64 KB are 4096 paragraphs, one of them reserved, so up to 4095 one-paragraph blocks fit.
    ASSERT_GT(small.size(), 4000u);
    for (NPBYTE np : small) ASSERT_EQ(WinFreeMem(hHeap, np, 16), 0);
    // The same space, now in 255-byte blocks, must all be usable again.
    size_t large = 0;
    while (WinAllocMem(hHeap, 256) != 0) ++large;
    // A 256-byte block needs 16 adjacent paragraphs, so 4095 freed ones give 4095 / 16 = 255
    // blocks. Freed neighbours that stayed separate would give fewer.
    EXPECT_EQ(large, small.size() / 16);
}

TEST(HeapLimit, TestLimitReachesExhaustionEarly) {
    PmSetHeapLimit(1024);
    HHEAP h = WinCreateHeap(0, 4096, 0, 0, 0, 0);  // the initial size is capped too
    int count = 0;
    while (WinAllocMem(h, 100) != 0) ++count;
    // 1024 bytes are 64 paragraphs; one is reserved, each block takes 7.
    EXPECT_EQ(count, 9);
    PmSetHeapLimit(0);
    // The same heap can grow again once the limit is lifted, so the limit is applied when memory
    // is asked for and not fixed at creation.
    EXPECT_NE(WinAllocMem(h, 100), 0);
    EXPECT_EQ(WinDestroyHeap(h), NULLHANDLE);
}

TEST_F(HeapTest, DestroyedHeapAndItsPointersAreDead) {
    NPBYTE np = WinAllocMem(hHeap, 10);
    ASSERT_NE(FarPtrToNative(MAKEP(sel, np)), nullptr);
    HHEAP old = hHeap;
    EXPECT_EQ(WinDestroyHeap(hHeap), NULLHANDLE);
    hHeap = NULLHANDLE;
    EXPECT_EQ(FarPtrToNative(MAKEP(sel, np)), nullptr);
    EXPECT_EQ(WinAllocMem(old, 10), 0);
    EXPECT_EQ(WinLockHeap(old), NULLFARPTR);
    // A refused destroy hands back the handle it was given, while success returns NULLHANDLE.
    EXPECT_EQ(WinDestroyHeap(old), old);
    // A new heap in the same slot does not answer to the old handle.
    HHEAP fresh = WinCreateHeap(0, 100, 0, 0, 0, 0);
    EXPECT_NE(fresh, old);
    EXPECT_EQ(WinAllocMem(old, 10), 0);
    EXPECT_EQ(WinDestroyHeap(fresh), NULLHANDLE);
}

TEST(HeapCreate, RefusesABaseSelector) {
    EXPECT_EQ(WinCreateHeap(0x000F, 4096, 0, 0, 0, 0), NULLHANDLE);
}

TEST(HeapCreate, ManyDocumentsInTurnNeverRunOutOfSelectors) {
    // Only one heap is alive at a time, so the loop can fail only if destroying a heap does not
    // give back what creating it took.
    for (int i = 0; i < 20000; ++i) {
        HHEAP h = WinCreateHeap(0, 4096, 0, 0, 0, HM_MOVEABLE);
        ASSERT_NE(h, NULLHANDLE) << i;
        ASSERT_NE(WinAllocMem(h, 10), 0);
        ASSERT_EQ(WinDestroyHeap(h), NULLHANDLE);
    }
}

TEST(Upper, CodePage850) {
    struct Case { const char* in; const char* out; };
    const Case cases[] = {
        {"notes.txt", "NOTES.TXT"},
        {"caf\x82", "CAF\x90"},            // e acute becomes E acute
        {"\x81\x87\xA4", "\x9A\x80\xA5"},   // u diaeresis, c cedilla, n tilde
        {"MiXeD 123 _-.", "MIXED 123 _-."},
        {"", ""},
    };
    for (const Case& c : cases) {
        char buffer[32];
        strcpy(buffer, c.in);
        EXPECT_EQ(WinUpper(NULLHANDLE, 0, 0, buffer), strlen(c.in));
        EXPECT_STREQ(buffer, c.out);
        // The first call changed the buffer in place, so it is filled again before code page 850
        // is asked for by number; 0 must give the same result.
        strcpy(buffer, c.in);
        WinUpper(NULLHANDLE, 850, 0, buffer);
        EXPECT_STREQ(buffer, c.out);
    }
    // Under code page 437 only the ASCII letter changes; the byte 0x82 is left as it is.
    char other[] = "a\x82";
    WinUpper(NULLHANDLE, 437, 0, other);
    EXPECT_STREQ(other, "A\x82");
    EXPECT_EQ(WinUpperChar(NULLHANDLE, 0, 0, 0x82), 0x90);
}

// Names said on standard error: code page 850 in the host's UTF-8, cut only
// between characters when the buffer is short.
TEST(Nls, TranslatesToTheHostsText) {
    struct Case {
        USHORT from, to, size;
        const char* in;
        BOOL ok;
        const char* out;
    };
    // The size counts the closing NUL: "AB" and a two-byte character need 5. With 4 the whole
    // character is dropped, not half of it, and the call reports FALSE.
    const Case cases[] = {
        {850, CP_UTF8_HOST, 32, "NOTES.TXT", TRUE, "NOTES.TXT"},
        {0, CP_UTF8_HOST, 32, "CAF\x90.TXT", TRUE, "CAF\xC3\x89.TXT"},
        {850, CP_UTF8_HOST, 32, "\xC9\xCD", TRUE, "\xE2\x95\x94\xE2\x95\x90"},
        {850, CP_UTF8_HOST, 5, "AB\x82", TRUE, "AB\xC3\xA9"},
        {850, CP_UTF8_HOST, 4, "AB\x82", FALSE, "AB"},
        {850, CP_UTF8_HOST, 6, "\xC9\xCD", FALSE, "\xE2\x95\x94"},
        {850, 850, 8, "A\x82", TRUE, "A\x82"},
        {437, CP_UTF8_HOST, 8, "A", FALSE, ""},
    };
    for (const Case& c : cases) {
        char out[32] = "unchanged";
        EXPECT_EQ(WinCpTranslateString(NULLHANDLE, c.from, c.in, c.to, c.size, out), c.ok) << c.in;
        EXPECT_STREQ(out, c.out) << c.in;
    }
}

}  // namespace
