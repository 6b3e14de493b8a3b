// What a safe write answers when a step of it fails, and what it leaves: the
// file as it was (owner, group, mode, extended attributes, and the bytes
// unless the write is done) and no temporary file beside it.
#include "file_size_limit.h"
#include "host_file.h"
#include "kernel_hooks.h"
#include "pm_kernel.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>

namespace {

namespace fs = std::filesystem;

// Thirty-five bytes, so a write stopped after 10 ends inside the first line and leaves a
// recognisable mixture of new and old.
const std::string kOld = "the old contents\r\nsecond old line\r\n";
// Each line is 72 bytes once encoded, 4,320 in all, so writing this over kOld in place has to grow
// the file.
const std::vector<std::string> kNew(60, std::string(70, 'w'));

// The last line gets its CR LF too, and no lines at all give an empty string.
std::string Encoded(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines) bytes += line + "\r\n";
    return bytes;
}

// What a user could tell of a file besides its bytes.
struct FileFacts {
    // A save that renames a new file over the old one changes this, so the tests compare it apart
    // from the other fields.
    ino_t inode = 0;
    uid_t uid = 0;
    gid_t gid = 0;
    mode_t mode = 0;
    std::map<std::string, std::string> attributes;

    // The inode takes part in this comparison, so a caller that expects a replaced file has to
    // level the inodes first.
    bool operator==(const FileFacts&) const = default;
};

FileFacts FactsOf(const std::string& path) {
    FileFacts facts;
    struct stat st;
    // A path that cannot be read gives the zero defaults and not a test failure.
    if (stat(path.c_str(), &st) != 0) return facts;
    facts.inode = st.st_ino;
    facts.uid = st.st_uid;
    facts.gid = st.st_gid;
    // Drops the file type but keeps set-user-ID, set-group-ID and sticky beside the permissions:
    // 0104751 becomes 04751.
    facts.mode = st.st_mode & 07777;
    char names[4096];
    const ssize_t n = listxattr(path.c_str(), names, sizeof names);
    // The names come back to back, each ended by a NUL, so "user.note" moves the offset on by 10.
    // When listxattr answers -1 the loop does not run and the map stays empty.
    for (ssize_t at = 0; at < n; at += static_cast<ssize_t>(strlen(names + at)) + 1) {
        char value[1024];
        const ssize_t size = getxattr(path.c_str(), names + at, value, sizeof value);
        // A value that cannot be read, such as one longer than the buffer, is still entered under
        // its name, so losing the attribute shows up as a difference.
        facts.attributes[names + at] = size < 0 ? "?" : std::string(value, static_cast<size_t>(size));
    }
    return facts;
}

// GoogleTest prints facts through this when a comparison fails. Values can be binary, so only
// their sizes are shown.
std::ostream& operator<<(std::ostream& os, const FileFacts& f) {
    os << "inode " << f.inode << ", " << f.uid << ":" << f.gid << " " << std::oct << f.mode << std::dec;
    for (const auto& [name, value] : f.attributes) os << ", " << name << " (" << value.size() << " bytes)";
    return os;
}

// An access ACL as the kernel stores it: the owner rw, user 1234 rw, the
// group r, mask rw, others nothing.
std::string AccessAcl() {
    std::string acl;
    // Lowest byte first, whatever the host's own order: 1234 (0x04d2) is stored as d2 04 00 00.
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) acl += char((v >> (8 * i)) & 0xff); };
    auto entry = [&](uint16_t tag, uint16_t perm, uint32_t id) {
        acl += char(tag & 0xff);
        acl += char(tag >> 8);
        acl += char(perm & 0xff);
        acl += char(perm >> 8);
        u32(id);
    };
    u32(2);   // the format's version
    // The kernel takes entries only in ascending tag order. The id 0xffffffff marks an entry that
    // names no particular user or group.
    entry(0x01, 6, 0xffffffff);
    entry(0x02, 6, 1234);
    entry(0x04, 4, 0xffffffff);
    // An ACL with a named user must have a mask, or the kernel refuses it as invalid.
    entry(0x10, 6, 0xffffffff);
    entry(0x20, 0, 0xffffffff);
    return acl;
}

class ReplaceStepsTest : public ::testing::Test {
protected:
    // The hooks are set through free functions and outlive the fixture, so a test that stops at an
    // ASSERT would otherwise pass its failures on to the next test.
    void TearDown() override { ClearSaveHooks(); }

    std::string Host(const std::string& name) const { return (dir.path() / name).string(); }
    std::vector<std::string> FolderEntries() const { return FolderEntriesOf(dir.path()); }

    // Writes bytes over doc.txt as a save does.
    USHORT Save(const std::string& bytes) {
        FILEIDENTITY written;
        return DosReplaceFile(Host("doc.txt").c_str(), bytes.data(), ULONG(bytes.size()), 0, &written);
    }

    testsupport::TempDir dir;
    // Initialised from dir, so it must stay declared after it.
    const std::string root = dir.path().string();
};

// Each case makes doc.txt, sets up what fails, and writes the new bytes over it.
struct Failure {
    const char* what;
    // The test prints errno when this returns false, so the call that failed should be the last
    // one made.
    std::function<bool(const std::string& path)> make;   // false: cannot be set up here
    // Runs after make and after the facts are taken, so the failures touch only the save.
    std::function<void()> inject;
    USHORT result;
    bool sameInode;      // the old file is still the one under the name (written in place, or not at all)
    bool newBytes;       // the file holds the new contents afterwards
};

bool Plain(const std::string& path) {
    WriteHostFile(path, kOld);
    return true;
}

bool HardLinked(const std::string& path) {
    // With a second name on the inode, a rename would part the two names; the rows using this
    // expect the save to write in place.
    return Plain(path) && link(path.c_str(), (path + ".link").c_str()) == 0;
}

// Someone else's file, or our own in someone else's group; needs root.
bool OwnedBy(const std::string& path, uid_t uid, gid_t gid, mode_t mode) {
    // The mode is set last because a change of owner can clear the set-user-ID and set-group-ID
    // bits, which some rows rely on.
    return Plain(path) && chown(path.c_str(), uid, gid) == 0 && chmod(path.c_str(), mode) == 0;
}

bool WithAttribute(const std::string& path, const char* name, const std::string& value) {
    // Setting an access ACL can also change the group bits of the mode, so facts to compare
    // against have to be taken after this.
    return Plain(path) && setxattr(path.c_str(), name, value.data(), value.size(), 0) == 0;
}

// The two flags together tell which way the save went: false, true is a new file renamed over the
// old; true, true is the new bytes written in place, also the fallback when an owner, group or
// attribute cannot be carried over; true, false is a failed save.
const Failure kFailures[] = {
    {"nothing fails", Plain, [] {}, NO_ERROR, false, true},
    {"the folder cannot be synced after the rename", Plain, [] { FailSaveStep(SaveStep::FolderSync, EACCES); },
     ERROR_FOLDER_NOT_SYNCED, false, true},
    {"the rename fails", Plain, [] { FailSaveStep(SaveStep::Rename, EIO); }, ERROR_WRITE_FAULT, true, false},
    {"in place, the write fails and the old bytes go back", HardLinked, [] { FailWritesAfter(10); },
     ERROR_WRITE_FAULT, true, false},
    {"in place, the write fails and so does putting the old bytes back", HardLinked,
     [] {
         FailWritesAfter(10);
         FailSaveStep(SaveStep::WriteBack, ENOSPC);
     },
     ERROR_OLD_BYTES_LOST, true, false},
    {"another owner, kept", [](const std::string& p) { return OwnedBy(p, 1234, 100, 0664); }, [] {}, NO_ERROR,
     false, true},
    {"another owner that cannot be kept", [](const std::string& p) { return OwnedBy(p, 1234, 100, 0664); },
     [] { FailSaveStep(SaveStep::Owner, EPERM); }, NO_ERROR, true, true},
    {"our own file in a shared group: the group is changed on its own",
     [](const std::string& p) { return OwnedBy(p, geteuid(), 100, 0664); },
     [] { FailSaveStep(SaveStep::Owner, EPERM); }, NO_ERROR, false, true},
    {"a group that cannot be kept", [](const std::string& p) { return OwnedBy(p, geteuid(), 100, 0664); },
     [] { FailSaveStep(SaveStep::Group, EPERM); }, NO_ERROR, true, true},
    {"set-user-ID kept through the change of owner",
     [](const std::string& p) { return OwnedBy(p, 1234, 100, 04751); }, [] {}, NO_ERROR, false, true},
    {"set-group-ID kept through the change of group",
     [](const std::string& p) { return OwnedBy(p, geteuid(), 100, 02775); }, [] {}, NO_ERROR, false, true},
    {"an extended attribute, kept", [](const std::string& p) { return WithAttribute(p, "user.note", "kept"); },
     [] {}, NO_ERROR, false, true},
    {"an ACL, kept",
     [](const std::string& p) { return WithAttribute(p, "system.posix_acl_access", AccessAcl()); }, [] {},
     NO_ERROR, false, true},
    {"a folder's default ACL, not given to a file that had none",
     [](const std::string& p) {
         const std::string acl = AccessAcl();
         const std::string folder = fs::path(p).parent_path();
         // The file is made before the folder gets its default ACL, so it has none itself, while a
         // file created there afterwards inherits one. Comparing the attributes shows whether that
         // ACL reached doc.txt.
         return Plain(p) && setxattr(folder.c_str(), "system.posix_acl_default", acl.data(), acl.size(), 0) == 0;
     },
     [] {}, NO_ERROR, false, true},
    {"an extended attribute that cannot be kept",
     [](const std::string& p) { return WithAttribute(p, "user.note", "kept"); },
     [] { FailSaveStep(SaveStep::Attributes, EPERM); }, NO_ERROR, true, true},
};

TEST_F(ReplaceStepsTest, EachFailureIsAnsweredAndLeavesTheFileAsItWas) {
    for (const Failure& c : kFailures) {
        SCOPED_TRACE(c.what);
        ClearSaveHooks();
        for (const auto& e : fs::directory_iterator(root)) fs::remove(e.path());
        // The default ACL belongs to the folder and survives the removal of its files; left there,
        // it would be inherited by the next row's doc.txt.
        removexattr(root.c_str(), "system.posix_acl_default");
        const std::string path = Host("doc.txt");
        if (!c.make(path)) {
            std::cout << "[ SKIPPED  ] " << c.what << ": " << strerror(errno) << "\n";
            // Only this row is passed over; the others still run, for instance when the process
            // may not change owners.
            continue;
        }
        const FileFacts before = FactsOf(path);
        const std::vector<std::string> entries = FolderEntries();
        c.inject();
        const USHORT result = Save(Encoded(kNew));
        ClearSaveHooks();
        EXPECT_EQ(result, c.result);
        FileFacts after = FactsOf(path);
        EXPECT_EQ(after.inode == before.inode, c.sameInode) << after;
        // Levelled once the inode has been checked, so that the next comparison covers only owner,
        // group, mode and attributes.
        after.inode = before.inode;
        EXPECT_EQ(after, before);
        // Ten bytes of 'w' replace "the old co", so the file reads "wwwwwwwwwwntents" and so on,
        // still 35 bytes long.
        if (c.result == ERROR_OLD_BYTES_LOST) {
            // The new beginning over the old rest.
            EXPECT_EQ(ReadHostFile(path), Encoded(kNew).substr(0, 10) + kOld.substr(10));
        } else {
            EXPECT_EQ(ReadHostFile(path), c.newBytes ? Encoded(kNew) : kOld);
        }
        EXPECT_EQ(FolderEntries(), entries) << "something was left beside the file";
    }
}

// A file-size limit below what is written: the write fails with EFBIG, as
// on a full disk, and nothing is cut, left behind or half written.
TEST_F(ReplaceStepsTest, AWriteUnderAFileSizeLimitFailsWhole) {
    const std::string big = Encoded(std::vector<std::string>(100, std::string(78, 'o')));      // 8,000 bytes
    const std::string bigger = Encoded(std::vector<std::string>(120, std::string(78, 'n')));   // 9,600 bytes
    struct Case {
        const char* what;
        std::string old;
        bool hardLinked;
    };
    // Measured against the limit of 4,096 bytes: the 8,000 old bytes already reach past it, where
    // even rewriting existing bytes is refused, while the 35 of kOld lie within it and only the
    // new bytes cross it.
    const Case cases[] = {
        {"beside", big, false},
        {"in place, the old file past the limit", big, true},
        {"in place, the old file within it", kOld, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& e : fs::directory_iterator(root)) fs::remove(e.path());
        WriteHostFile(Host("doc.txt"), c.old);
        if (c.hardLinked) {
            ASSERT_EQ(link(Host("doc.txt").c_str(), Host("other.txt").c_str()), 0);
        }
        const std::vector<std::string> entries = FolderEntries();
        USHORT result;
        int error;
        {
            // Set only after the old file is written, since its 8,000 bytes would not fit under
            // the limit, and confined to this block so that the checks run without it.
            const FileSizeLimit limit(4096);
            ASSERT_TRUE(limit.held());
            result = Save(bigger);
            // Copied at once, because later calls, including those made as the limit goes out of
            // scope, may change errno.
            error = errno;
        }
        EXPECT_EQ(result, ERROR_WRITE_FAULT);
        EXPECT_EQ(error, EFBIG) << strerror(error);
        EXPECT_EQ(ReadHostFile(Host("doc.txt")), c.old);
        if (c.hardLinked) {
            EXPECT_EQ(ReadHostFile(Host("other.txt")), c.old);
        }
        EXPECT_EQ(FolderEntries(), entries);
    }
}

}  // namespace
