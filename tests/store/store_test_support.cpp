/*
 * Gives the store's tests a clean store and folder for each test, ways to build and read back a
 * document, and one check of the whole store. SetUp must run first, since it prepares the edit
 * buffer pointer and drive D: that the rest relies on. MakeDocument then types text through the
 * store's own editing calls, and StoreIsWhole compares the line table, buffer and heap that those
 * calls share. A fatal error becomes an exception, so a test can catch it and still inspect that
 * state.
 */
#include "store_test_support.h"

#include "pm_kernel.h"

#include <dirent.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <set>

void FatalError(const char* text) { throw FatalCalled{text}; }

::testing::AssertionResult StoreIsWhole() {
    // Both ranges are checked first, because the code below indexes lineTable with these values.
    if (lastLine < 0 || lastLine >= MAXLINES)
        return ::testing::AssertionFailure() << "lastLine " << lastLine;
    if (bufferedLine < 0 || bufferedLine > lastLine)
        return ::testing::AssertionFailure() << "bufferedLine " << bufferedLine << " of " << lastLine;
    if (lineTable[bufferedLine].text != fpEditBuffer)
        return ::testing::AssertionFailure() << "entry " << bufferedLine << " is not the buffer";
    // Offsets alone tell blocks apart, since each stored line is first checked to be in selHeap.
    std::set<NPBYTE> blocks;
    for (SHORT i = 0; i <= lastLine; ++i) {
        const LineEntry& e = lineTable[i];
        // The size counts LF and NUL, so an empty line has 2; this also keeps e.size - 2 below
        // from going negative.
        if (e.size < 2)
            return ::testing::AssertionFailure() << "line " << i << " size " << int(e.size);
        if (i != bufferedLine) {
            if (e.text == fpEditBuffer)
                return ::testing::AssertionFailure() << "line " << i << " also points at the buffer";
            if (SELECTOROF(e.text) != selHeap)
                return ::testing::AssertionFailure() << "line " << i << " not in the heap";
            if (PmQueryHeapBlockSize(hHeap, OFFSETOF(e.text)) != e.size)
                return ::testing::AssertionFailure() << "line " << i << " block size "
                       << PmQueryHeapBlockSize(hHeap, OFFSETOF(e.text)) << " entry " << int(e.size);
            if (!blocks.insert(OFFSETOF(e.text)).second)
                return ::testing::AssertionFailure() << "line " << i << " shares a block";
        }
        const CHAR* bytes = LineBytes(i);
        if (!bytes) return ::testing::AssertionFailure() << "line " << i << " has no bytes";
        if (bytes[e.size - 2] != '\n' || bytes[e.size - 1] != 0)
            return ::testing::AssertionFailure() << "line " << i << " does not end in LF NUL";
        if (memchr(bytes, 0, e.size - 1))
            return ::testing::AssertionFailure() << "line " << i << " holds a NUL";
    }
    // Every heap block belongs to one line: nothing leaks.
    if (PmQueryHeapBlockCount(hHeap) != static_cast<ULONG>(lastLine))
        return ::testing::AssertionFailure() << PmQueryHeapBlockCount(hHeap) << " blocks for "
                                             << lastLine << " stored lines";
    return ::testing::AssertionSuccess();
}

std::vector<std::string> DocumentLines() {
    std::vector<std::string> lines;
    for (SHORT i = 0; i <= lastLine; ++i) lines.emplace_back(LineBytes(i), LineLength(i));
    return lines;
}

void MakeDocument(const std::vector<std::string>& lines) {
    // hHeap stays set after a discard, so this may discard a store that is already empty.
    if (hHeap) DiscardDocument();
    NewDocument();
    for (size_t i = 0; i < lines.size(); ++i) {
        for (size_t c = 0; c < lines[i].size(); ++c)
            ASSERT_TRUE(InsertChar(bufferedLine, static_cast<BYTE>(lines[i][c]),
                                   static_cast<SHORT>(c), TRUE));
        // No split follows the last line, so two lines take one split.
        if (i + 1 < lines.size()) SplitLine(bufferedLine, static_cast<SHORT>(lines[i].size()));
    }
    SelectEditLine(0);
}

void StoreTest::SetUp() {
    PmSetHeapLimit(0);
    InitEditBufferPointer();
    // A writable array, because mkdtemp puts the real name over the X's.
    char pattern[] = "/tmp/store-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root = pattern;
    // Drives count from 1, so 4 is D:.
    ASSERT_EQ(DosSetDriveMapping(4, root.c_str()), NO_ERROR);
    ASSERT_EQ(DosSelectDisk(4), NO_ERROR);
}

void StoreTest::TearDown() {
    if (hHeap) DiscardDocument();
    hHeap = NULLHANDLE;
    PmSetHeapLimit(0);
    DosSetDriveMapping(4, nullptr);
    DosSetDriveMapping(1, nullptr);
    // Without write permission on the folder its entries could not be removed.
    std::filesystem::permissions(root, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add);
    std::filesystem::remove_all(root);
}

