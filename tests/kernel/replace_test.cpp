// Safe writes of host files that run out of room, fail half-way, or meet a
// volume that cannot hold what a Linux file has: the file keeps its old
// bytes under every name it has, and nothing is left beside it.
#include "host_file.h"
#include "kernel_hooks.h"
#include "pm_kernel.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class ReplaceTest : public ::testing::Test {
protected:
    void TearDown() override {
        ClearSaveHooks();
        if (mounted) umount2(Host("disk").c_str(), MNT_DETACH);
    }

    std::string Host(const std::string& name) const { return (dir.path() / name).string(); }
    std::vector<std::string> FolderEntries() const { return FolderEntriesOf(dir.path()); }

    // Writes bytes over path as a save does; true once they are its contents.
    static bool Save(const std::string& path, const std::string& bytes, USHORT flags = 0) {
        const std::string copy = bytes;
        FILEIDENTITY written;
        const USHORT rc = DosReplaceFile(path.c_str(), bytes.data(), ULONG(bytes.size()), flags, &written);
        // What was given to be written is the caller's, and stays as it was.
        EXPECT_EQ(bytes, copy);
        return rc == NO_ERROR || rc == ERROR_FOLDER_NOT_SYNCED;
    }

    // A small tmpfs at disk; false when this process may not mount one.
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

    testsupport::TempDir dir;
    bool mounted = false;
};

// Lines of 99 bytes and CR LF: 101 bytes on disk each.
std::string BytesOfLines(size_t bytes) {
    std::string text;
    for (size_t i = 0; i < bytes / 101; ++i) text += std::string(99, 'n') + "\r\n";
    return text;
}

TEST_F(ReplaceTest, AWriteOnAFullDiskKeepsTheOldBytes) {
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
        for (const auto& e : fs::directory_iterator(Host("disk"))) fs::remove(e.path());
        WriteHostFile(Host("disk/doc.txt"), old);
        if (c.hardLinked) {
            ASSERT_EQ(link(Host("disk/doc.txt").c_str(), Host("disk/other.txt").c_str()), 0);
        }
        Fill(c.freePages);
        const std::string written = BytesOfLines(static_cast<size_t>(c.newBytes));
        EXPECT_EQ(Save(Host("disk/doc.txt"), written), c.saved) << c.what;
        EXPECT_EQ(ReadHostFile(Host("disk/doc.txt")), c.saved ? written : old) << c.what;
        if (c.hardLinked) {
            EXPECT_EQ(ReadHostFile(Host("disk/other.txt")), c.saved ? written : old) << c.what;
        }
        // Nothing is left beside it.
        std::vector<std::string> expectedEntries = {"doc.txt", "filler"};
        if (c.hardLinked) expectedEntries.push_back("other.txt");
        EXPECT_EQ(FolderEntriesOf(Host("disk")), expectedEntries) << c.what;
    }
}

// A write that fails at any point, beside the file or in place: the old bytes
// are what the file holds afterwards, under both names.
TEST_F(ReplaceTest, OldBytesSurviveAFailureAtAnyPoint) {
    const std::string old = "the old contents\r\nsecond old line\r\n";
    std::string text;
    for (int i = 0; i < 300; ++i) text += std::string(80, 'w') + "\r\n";
    for (bool hardLinked : {false, true}) {
        for (long long failAt : {0LL, 1LL, 17LL, 4096LL, 24000LL}) {
            const std::string what = std::string(hardLinked ? "in place" : "beside") + ", after " +
                                     std::to_string(failAt) + " bytes";
            fs::remove(Host("doc.txt"));
            fs::remove(Host("other.txt"));
            WriteHostFile(Host("doc.txt"), old);
            if (hardLinked) {
                ASSERT_EQ(link(Host("doc.txt").c_str(), Host("other.txt").c_str()), 0);
            }
            FailWritesAfter(failAt);
            EXPECT_FALSE(Save(Host("doc.txt"), text)) << what;
            FailWritesAfter(-1);
            EXPECT_EQ(ReadHostFile(Host("doc.txt")), old) << what;
            if (hardLinked) {
                EXPECT_EQ(ReadHostFile(Host("other.txt")), old) << what;
            }
            std::vector<std::string> expected = {"doc.txt"};
            if (hardLinked) expected.push_back("other.txt");
            EXPECT_EQ(FolderEntries(), expected) << what;
            // And the next write, with nothing failing, writes it all.
            EXPECT_TRUE(Save(Host("doc.txt"), text)) << what;
            EXPECT_EQ(ReadHostFile(Host("doc.txt")).size(), 300u * 82) << what;
        }
    }
}

ino_t InodeOf(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// A volume without RENAME_NOREPLACE and without hard links.
void NoAtomicNewName() {
    FailSaveStep(SaveStep::NoReplace, EINVAL);
    FailSaveStep(SaveStep::SecondName, EPERM);
}

// A volume that cannot hold what a Linux file has, as FAT and exFAT refuse
// it (directly or through FUSE): a mode, an owner, a second name, a rename
// that replaces nothing. An old file is written in place and keeps what the
// volume gives it; a new file is made all the same; a real failure stays a
// failure.
TEST_F(ReplaceTest, WhatTheVolumeCannotHoldIsNoFailure) {
    struct Case {
        const char* what;
        const char* name;      // written to; doc.txt is there with the old bytes
        bool mustBeNew;
        std::function<void()> inject;
        USHORT result;
        bool inPlace;          // doc.txt is still the same file
        const char* holds;     // what the name holds afterwards
    };
    const Case cases[] = {
        {"the mode refused to a user who is not the owner (exFAT)", "doc.txt", false,
         [] { FailSaveStep(SaveStep::Mode, EPERM); }, NO_ERROR, true, "new\r\n"},
        {"the mode not implemented (FAT through FUSE)", "doc.txt", false,
         [] { FailSaveStep(SaveStep::Mode, ENOSYS); }, NO_ERROR, true, "new\r\n"},
        {"the mode not supported", "doc.txt", false, [] { FailSaveStep(SaveStep::Mode, EOPNOTSUPP); }, NO_ERROR,
         true, "new\r\n"},
        {"the mode failing for another reason", "doc.txt", false, [] { FailSaveStep(SaveStep::Mode, EIO); },
         ERROR_WRITE_FAULT, true, "old\r\n"},
        {"a new file whose mode cannot be set", "NEW.TXT", true, [] { FailSaveStep(SaveStep::Mode, ENOSYS); },
         NO_ERROR, true, "new\r\n"},
        {"a new name without atomic renames or links", "NEW.TXT", true, NoAtomicNewName, NO_ERROR, true,
         "new\r\n"},
        {"that name taken meanwhile", "NEW.TXT", true,
         [this] {
             NoAtomicNewName();
             BeforeSaveStep(SaveStep::Rename, [this] { WriteHostFile(Host("NEW.TXT"), "theirs\r\n"); });
         },
         ERROR_FILE_EXISTS, true, "theirs\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearSaveHooks();
        for (const auto& e : fs::directory_iterator(dir.path())) fs::remove(e.path());
        WriteHostFile(Host("doc.txt"), "old\r\n");
        const ino_t before = InodeOf(Host("doc.txt"));
        c.inject();
        FILEIDENTITY written;
        EXPECT_EQ(DosReplaceFile(Host(c.name).c_str(), "new\r\n", 5, c.mustBeNew ? REPLACE_NEWONLY : 0, &written),
                  c.result);
        ClearSaveHooks();
        EXPECT_EQ(InodeOf(Host("doc.txt")) == before, c.inPlace);
        EXPECT_EQ(ReadHostFile(Host(c.name)), c.holds);
        // Nothing is left beside: no temporary file, no claimed name.
        for (const std::string& name : FolderEntries()) EXPECT_EQ(name.find(".velmar-save-"), std::string::npos);
    }
}

}  // namespace
