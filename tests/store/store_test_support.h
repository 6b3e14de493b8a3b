// Shared by the store's tests: an observable FatalError, the one check of the
// store's invariants, documents built from text, and temporary folders.
#pragma once

#include "host_file.h"
#include "store.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// What FatalError throws in the tests, so the store can be examined afterwards.
struct FatalCalled {
    std::string text;
};

// Every invariant of the line table, the edit buffer and the heap.
::testing::AssertionResult StoreIsWhole();

// The visible text of every line.
std::vector<std::string> DocumentLines();

// A new document holding these lines, made with the editing primitives;
// line 0 is buffered afterwards.
void MakeDocument(const std::vector<std::string>& lines);

// A fresh temporary folder mapped as drive D:, which is made current; the
// store is emptied before and after.
class StoreTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // The host path of a name in the folder.
    std::string Host(const std::string& name) const { return root + "/" + name; }
    // Names in the folder, hidden ones included.
    std::vector<std::string> FolderEntries() const { return FolderEntriesOf(root); }

    std::string root;
};

#define EXPECT_STORE_WHOLE() EXPECT_TRUE(StoreIsWhole())
#define ASSERT_STORE_WHOLE() ASSERT_TRUE(StoreIsWhole())
