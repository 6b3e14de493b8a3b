// The line table, the edit buffer and the moves between buffer and heap.
#include "store_test_support.h"

#include <cstring>

namespace {

using LinesTest = StoreTest;

TEST_F(LinesTest, NewDocumentIsOneEmptyLineInTheBuffer) {
    NewDocument();
    ASSERT_STORE_WHOLE();
    EXPECT_EQ(lastLine, 0);
    EXPECT_EQ(bufferedLine, 0);
    EXPECT_EQ(LineLength(0), 0);
    // LineText gives a far pointer, so it is compared with fpEditBuffer; the next check ties that
    // pointer to the bytes of editBuffer.
    EXPECT_EQ(LineText(0), fpEditBuffer);
    EXPECT_EQ(FarPtrToNative(fpEditBuffer), editBuffer);
    EXPECT_EQ(editBuffer[0], '\n');
    EXPECT_EQ(editBuffer[1], 0);
    EXPECT_NE(hHeap, NULLHANDLE);
    EXPECT_EQ(SELECTOROF(WinLockHeap(hHeap)), selHeap);
}

TEST_F(LinesTest, OutsideTheDocumentThereIsNothing) {
    MakeDocument({"one", "two", "three"});
    // One before the first line, one past the last, the smallest SHORT, and 4095, the last index
    // of a document of 4096 lines.
    for (SHORT line : {SHORT(-1), SHORT(3), SHORT(-32768), SHORT(4095)}) {
        EXPECT_EQ(LineLength(line), 0) << line;
        EXPECT_EQ(LineText(line), NULLFARPTR) << line;
        EXPECT_EQ(LineBytes(line), nullptr) << line;
    }
    // The length leaves out the LF and the NUL: "three" gives 5, while the size in its entry is 7.
    EXPECT_EQ(LineLength(2), 5);
}

TEST_F(LinesTest, SelectingTheBufferedLineChangesNothing) {
    MakeDocument({"alpha", "beta", "gamma"});
    // Two blocks for three lines, as the buffered line has none in the heap.
    const ULONG blocks = PmQueryHeapBlockCount(hHeap);
    LineEntry before[3];
    memcpy(before, lineTable, sizeof before);
    SelectEditLine(bufferedLine);
    EXPECT_EQ(memcmp(before, lineTable, sizeof before), 0);
    EXPECT_EQ(PmQueryHeapBlockCount(hHeap), blocks);
}

TEST_F(LinesTest, SelectingMovesTheOldLineToAFreshBlockAndFetchesTheNew) {
    MakeDocument({"l0", "l1", "line two", "l3", "l4", "line five!"});
    SelectEditLine(2);
    const FARPTR oldFive = lineTable[5].text;
    ASSERT_NE(oldFive, fpEditBuffer);
    SelectEditLine(5);
    ASSERT_STORE_WHOLE();
    EXPECT_EQ(bufferedLine, 5);
    EXPECT_EQ(FARPTR(lineTable[5].text), fpEditBuffer);
    EXPECT_STREQ(reinterpret_cast<char*>(editBuffer), "line five!\n");
    // Line 2 sits in a heap block of exactly its size.
    EXPECT_EQ(SELECTOROF(FARPTR(lineTable[2].text)), selHeap);
    EXPECT_EQ(PmQueryHeapBlockSize(hHeap, OFFSETOF(FARPTR(lineTable[2].text))), 10);
    EXPECT_STREQ(LineBytes(2), "line two\n");
    // Line 5's old block is free: freeing it again is refused.
    EXPECT_NE(WinFreeMem(hHeap, OFFSETOF(oldFive), 12), 0);
    EXPECT_EQ(DocumentLines(), (std::vector<std::string>{"l0", "l1", "line two", "l3", "l4", "line five!"}));
}

TEST_F(LinesTest, EditingLineZeroFirstMovesNothing) {
    MakeDocument({"first", "second"});
    const ULONG blocks = PmQueryHeapBlockCount(hHeap);
    SelectEditLine(0);
    ASSERT_TRUE(InsertChar(0, 'x', 0, TRUE));
    EXPECT_EQ(PmQueryHeapBlockCount(hHeap), blocks);
    EXPECT_EQ(DocumentLines(), (std::vector<std::string>{"xfirst", "second"}));
}

TEST_F(LinesTest, DiscardLeavesNoLinesToShow) {
    MakeDocument({"a", "b"});
    const HHEAP old = hHeap;
    const FARPTR lineOne = lineTable[1].text;
    DiscardDocument();
    // The handle keeps its value after a discard, so a nonzero hHeap does not prove that there is
    // a document; lastLine tells.
    EXPECT_EQ(hHeap, old);
    EXPECT_EQ(lastLine, -1);
    EXPECT_EQ(FarPtrToNative(lineOne), nullptr);
    EXPECT_EQ(LineBytes(0), nullptr);
    NewDocument();
    EXPECT_STORE_WHOLE();
    EXPECT_NE(hHeap, old);
}

TEST_F(LinesTest, OutOfHeapWhenStoringIsFatalAndLeavesTheStoreWhole) {
    // 2048 bytes: 127 usable paragraphs, 120 of them taken by empty lines.
    PmSetHeapLimit(2048);
    NewDocument();
    for (int i = 0; i < 120; ++i) SplitLine(bufferedLine, 0);
    for (SHORT c = 0; c < 200; ++c) ASSERT_TRUE(InsertChar(bufferedLine, 'h', c, TRUE));
    ASSERT_STORE_WHOLE();
    std::string fatal;
    try {
        // With its LF and NUL the line takes 202 bytes, and only 127 - 120 = 7 paragraphs are
        // free.
        SelectEditLine(0);   // the 200-byte line needs 13 paragraphs
    } catch (const FatalCalled& f) {
        fatal = f.text;
    }
    EXPECT_EQ(fatal, "Out of heap memory; line 1848");
    EXPECT_EQ(bufferedLine, 120);
    EXPECT_EQ(LineLength(120), 200);
    EXPECT_STORE_WHOLE();
}

TEST_F(LinesTest, RefusedFreeWhenFetchingIsFatalAndChangesNothing) {
    MakeDocument({"zero", "one", "two"});
    // A size that disagrees with the block makes the heap refuse the free.
    lineTable[2].size = 4;
    const LineEntry before = lineTable[2];
    std::string fatal;
    try {
        SelectEditLine(2);
    } catch (const FatalCalled& f) {
        fatal = f.text;
    }
    EXPECT_EQ(fatal, "managing heap; line 1671");
    // StoreIsWhole cannot be used here: it would report size 4 against a block of 5 bytes.
    EXPECT_EQ(FARPTR(lineTable[2].text), FARPTR(before.text));
    EXPECT_NE(FARPTR(lineTable[2].text), fpEditBuffer);
}

}  // namespace
