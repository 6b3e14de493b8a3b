// Saves that run out of room or fail half-way: the file keeps its old bytes,
// under every name it has, and nothing is left beside it.
#include "store_test_support.h"
#include "kernel_hooks.h"

#include <sys/mount.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace {

class FullDiskTest : public StoreTest {
protected:
    void TearDown() override {
        FailWritesAfter(-1);
        if (mounted) umount2(Host("disk").c_str(), MNT_DETACH);
        StoreTest::TearDown();
    }

    // A small tmpfs at D:\DISK; false when this process may not mount one.
    bool MountSmallDisk() {
        mkdir(Host("disk").c_str(), 0755);
        mounted = mount("velmar-test", Host("disk").c_str(), "tmpfs", 0, "size=64k,mode=0755") == 0;
        return mounted;
    }

    // Fills the disk, then gives back freePages pages.
    void Fill(long freePages) {
        const long page = sysconf(_SC_PAGESIZE);
        int fd = open(Host("disk/filler").c_str(), O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(fd, 0);
        const std::string block(page, 'f');
        off_t size = 0;
        ssize_t n;
        while ((n = write(fd, block.data(), block.size())) > 0) size += n;
        ASSERT_EQ(errno, ENOSPC);
        ASSERT_EQ(ftruncate(fd, size - size % page - freePages * page), 0);
        close(fd);
    }

    bool mounted = false;
};

std::vector<std::string> LinesOfBytes(size_t bytes) {
    // Lines of 99 bytes and CR LF: 101 bytes on disk each.
    return std::vector<std::string>(bytes / 101, std::string(99, 'n'));
}

TEST_F(FullDiskTest, SaveOnAFullDiskKeepsTheOldBytes) {
    if (geteuid() != 0) GTEST_SKIP() << "mounting a small tmpfs needs root";
    if (!MountSmallDisk()) GTEST_SKIP() << "no tmpfs can be mounted here: " << strerror(errno);
    const long page = sysconf(_SC_PAGESIZE);
    struct Case {
        const char* what;
        bool hardLinked;
        long freePages;
        long newBytes;
        bool saved;
    };
    const Case cases[] = {
        {"beside, no room", false, 0, 2 * page, false},
        {"beside, room for all of it", false, 1, page / 2, true},
        {"beside, room short by a page", false, 1, 2 * page, false},
        {"in place, no room to grow", true, 0, 3 * page, false},
        {"in place, within its own room", true, 0, page / 2, true},
        {"in place, the last page taken", true, 1, 2 * page - page / 2, true},
        {"in place, one page short", true, 1, 3 * page, false},
    };
    const std::string old = std::string(page - 100, 'o') + "\r\n";
    for (const Case& c : cases) {
        for (const auto& e : std::filesystem::directory_iterator(Host("disk"))) std::filesystem::remove(e.path());
        WriteHostFile(Host("disk/doc.txt"), old);
        if (c.hardLinked) {
            ASSERT_EQ(link(Host("disk/doc.txt").c_str(), Host("disk/other.txt").c_str()), 0);
        }
        Fill(c.freePages);
        const std::vector<std::string> lines = LinesOfBytes(static_cast<size_t>(c.newBytes));
        MakeDocument(lines);
        const BOOL ok = SaveFile("D:\\DISK\\DOC.TXT");
        EXPECT_EQ(ok != FALSE, c.saved) << c.what;
        std::string written;
        for (const auto& line : lines) written += line + "\r\n";
        EXPECT_EQ(ReadHostFile(Host("disk/doc.txt")), c.saved ? written : old) << c.what;
        if (c.hardLinked) {
            EXPECT_EQ(ReadHostFile(Host("disk/other.txt")), c.saved ? written : old) << c.what;
        }
        // Nothing is left beside it.
        std::vector<std::string> entries;
        for (const auto& e : std::filesystem::directory_iterator(Host("disk")))
            entries.push_back(e.path().filename());
        std::sort(entries.begin(), entries.end());
        std::vector<std::string> expectedEntries = {"doc.txt", "filler"};
        if (c.hardLinked) expectedEntries.push_back("other.txt");
        EXPECT_EQ(entries, expectedEntries) << c.what;
        EXPECT_EQ(DocumentLines(), lines) << c.what;
        EXPECT_STORE_WHOLE() << c.what;
    }
}

using FailingWriteTest = FullDiskTest;

// A write that fails at any point, beside the file or in place: the old bytes
// are what the file holds afterwards, under both names.
TEST_F(FailingWriteTest, OldBytesSurviveAFailureAtAnyPoint) {
    const std::string old = "the old contents\r\nsecond old line\r\n";
    const std::vector<std::string> lines(300, std::string(80, 'w'));
    for (bool hardLinked : {false, true}) {
        for (long long failAt : {0LL, 1LL, 17LL, 4096LL, 24000LL}) {
            const std::string what = std::string(hardLinked ? "in place" : "beside") + ", after " +
                                     std::to_string(failAt) + " bytes";
            std::filesystem::remove(Host("doc.txt"));
            std::filesystem::remove(Host("other.txt"));
            WriteHostFile(Host("doc.txt"), old);
            if (hardLinked) {
                ASSERT_EQ(link(Host("doc.txt").c_str(), Host("other.txt").c_str()), 0);
            }
            MakeDocument(lines);
            FailWritesAfter(failAt);
            EXPECT_FALSE(SaveFile("D:\\DOC.TXT")) << what;
            FailWritesAfter(-1);
            EXPECT_EQ(ReadHostFile(Host("doc.txt")), old) << what;
            if (hardLinked) {
                EXPECT_EQ(ReadHostFile(Host("other.txt")), old) << what;
            }
            std::vector<std::string> expected = {"doc.txt"};
            if (hardLinked) expected.push_back("other.txt");
            EXPECT_EQ(FolderEntries(), expected) << what;
            EXPECT_EQ(DocumentLines(), lines) << what;
            // And the next save, with nothing failing, writes it all.
            EXPECT_TRUE(SaveFile("D:\\DOC.TXT")) << what;
            EXPECT_EQ(ReadHostFile(Host("doc.txt")).size(), 300u * 82) << what;
        }
    }
}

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
