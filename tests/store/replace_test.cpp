// Copies of the document that are not its file: written as a save writes,
// and never over a file when asked not to. (The kernel's tests take the
// writes that run out of room or fail half-way.)
#include "store_test_support.h"

#include <vector>

namespace {

using FailingWriteTest = StoreTest;

// A copy that must not replace anything, for the copies that are not the
// document's file.
TEST_F(FailingWriteTest, WriteDocumentNeverReplacesWhenAskedNotTo) {
    MakeDocument({"copy"});
    WriteHostFile(Host("taken.txt"), "someone's\r\n");
    EXPECT_FALSE(WriteDocument(Host("taken.txt").c_str(), TRUE));
    EXPECT_EQ(ReadHostFile(Host("taken.txt")), "someone's\r\n");
    EXPECT_TRUE(WriteDocument(Host("free.txt").c_str(), TRUE));
    EXPECT_EQ(ReadHostFile(Host("free.txt")), "copy\r\n");
    EXPECT_TRUE(WriteDocument(Host("taken.txt").c_str(), FALSE));
    EXPECT_EQ(ReadHostFile(Host("taken.txt")), "copy\r\n");
    // None of it is the document's file.
    EXPECT_EQ(documentFile.hostPath[0], 0);
    EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"free.txt", "taken.txt"}));
}

}  // namespace
