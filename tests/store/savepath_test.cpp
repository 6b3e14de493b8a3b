// What a save answers when a step of it fails, and what it leaves: the file
// as it was (owner, group, mode, extended attributes, and the bytes unless
// the save is done), no temporary file beside it, and the document's file
// remembered whenever our own write changed it.
#include "store_test_support.h"
#include "kernel_hooks.h"

#include <signal.h>
#include <sys/resource.h>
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

const std::string kOld = "the old contents\r\nsecond old line\r\n";
const std::vector<std::string> kNew(60, std::string(70, 'w'));

std::string Encoded(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines) bytes += line + "\r\n";
    return bytes;
}

// What a user could tell of a file besides its bytes.
struct FileFacts {
    ino_t inode = 0;
    uid_t uid = 0;
    gid_t gid = 0;
    mode_t mode = 0;
    std::map<std::string, std::string> attributes;

    bool operator==(const FileFacts&) const = default;
};

FileFacts FactsOf(const std::string& path) {
    FileFacts facts;
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return facts;
    facts.inode = st.st_ino;
    facts.uid = st.st_uid;
    facts.gid = st.st_gid;
    facts.mode = st.st_mode & 07777;
    char names[4096];
    const ssize_t n = listxattr(path.c_str(), names, sizeof names);
    for (ssize_t at = 0; at < n; at += static_cast<ssize_t>(strlen(names + at)) + 1) {
        char value[1024];
        const ssize_t size = getxattr(path.c_str(), names + at, value, sizeof value);
        facts.attributes[names + at] = size < 0 ? "?" : std::string(value, static_cast<size_t>(size));
    }
    return facts;
}

std::ostream& operator<<(std::ostream& os, const FileFacts& f) {
    os << "inode " << f.inode << ", " << f.uid << ":" << f.gid << " " << std::oct << f.mode << std::dec;
    for (const auto& [name, value] : f.attributes) os << ", " << name << " (" << value.size() << " bytes)";
    return os;
}

// An access ACL as the kernel stores it: the owner rw, user 1234 rw, the
// group r, mask rw, others nothing.
std::string AccessAcl() {
    std::string acl;
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) acl += char((v >> (8 * i)) & 0xff); };
    auto entry = [&](uint16_t tag, uint16_t perm, uint32_t id) {
        acl += char(tag & 0xff);
        acl += char(tag >> 8);
        acl += char(perm & 0xff);
        acl += char(perm >> 8);
        u32(id);
    };
    u32(2);   // the format's version
    entry(0x01, 6, 0xffffffff);
    entry(0x02, 6, 1234);
    entry(0x04, 4, 0xffffffff);
    entry(0x10, 6, 0xffffffff);
    entry(0x20, 0, 0xffffffff);
    return acl;
}

class SavePathTest : public StoreTest {
protected:
    void TearDown() override {
        ClearSaveHooks();
        StoreTest::TearDown();
    }

    // Loads doc.txt, as it is now, as the document and puts kNew in it.
    void LoadAndChange() {
        DiscardDocument();
        ASSERT_EQ(LoadFile("D:\\DOC.TXT"), LOAD_OK);
        // MakeDocument starts a document of its own: the file stays the loaded one.
        const DocumentFile file = documentFile;
        MakeDocument(kNew);
        documentFile = file;
    }
};

// Each case makes doc.txt, sets up what fails, and saves the document over it.
struct Failure {
    const char* what;
    std::function<bool(const std::string& path)> make;   // false: cannot be set up here
    std::function<void()> inject;
    SHORT result;
    bool sameInode;      // the old file is still the one under the name (written in place, or not at all)
    bool newBytes;       // the file holds the new contents afterwards
};

bool Plain(const std::string& path) {
    WriteHostFile(path, kOld);
    return true;
}

bool HardLinked(const std::string& path) {
    return Plain(path) && link(path.c_str(), (path + ".link").c_str()) == 0;
}

// Someone else's file, or our own in someone else's group; needs root.
bool OwnedBy(const std::string& path, uid_t uid, gid_t gid, mode_t mode) {
    return Plain(path) && chown(path.c_str(), uid, gid) == 0 && chmod(path.c_str(), mode) == 0;
}

bool WithAttribute(const std::string& path, const char* name, const std::string& value) {
    return Plain(path) && setxattr(path.c_str(), name, value.data(), value.size(), 0) == 0;
}

const Failure kFailures[] = {
    {"nothing fails", Plain, [] {}, WRITE_DONE, false, true},
    {"the folder cannot be synced after the rename", Plain, [] { FailSaveStep(SaveStep::FolderSync, EACCES); },
     WRITE_UNSYNCED, false, true},
    {"the rename fails", Plain, [] { FailSaveStep(SaveStep::Rename, EIO); }, WRITE_FAILED, true, false},
    {"in place, the write fails and the old bytes go back", HardLinked, [] { FailWritesAfter(10); },
     WRITE_FAILED, true, false},
    {"in place, the write fails and so does putting the old bytes back", HardLinked,
     [] {
         FailWritesAfter(10);
         FailSaveStep(SaveStep::WriteBack, ENOSPC);
     },
     WRITE_DAMAGED, true, false},
    {"another owner, kept", [](const std::string& p) { return OwnedBy(p, 1234, 100, 0664); }, [] {}, WRITE_DONE,
     false, true},
    {"another owner that cannot be kept", [](const std::string& p) { return OwnedBy(p, 1234, 100, 0664); },
     [] { FailSaveStep(SaveStep::Owner, EPERM); }, WRITE_DONE, true, true},
    {"our own file in a shared group: the group is changed on its own",
     [](const std::string& p) { return OwnedBy(p, geteuid(), 100, 0664); },
     [] { FailSaveStep(SaveStep::Owner, EPERM); }, WRITE_DONE, false, true},
    {"a group that cannot be kept", [](const std::string& p) { return OwnedBy(p, geteuid(), 100, 0664); },
     [] { FailSaveStep(SaveStep::Group, EPERM); }, WRITE_DONE, true, true},
    {"set-user-ID kept through the change of owner",
     [](const std::string& p) { return OwnedBy(p, 1234, 100, 04751); }, [] {}, WRITE_DONE, false, true},
    {"set-group-ID kept through the change of group",
     [](const std::string& p) { return OwnedBy(p, geteuid(), 100, 02775); }, [] {}, WRITE_DONE, false, true},
    {"an extended attribute, kept", [](const std::string& p) { return WithAttribute(p, "user.note", "kept"); },
     [] {}, WRITE_DONE, false, true},
    {"an ACL, kept",
     [](const std::string& p) { return WithAttribute(p, "system.posix_acl_access", AccessAcl()); }, [] {},
     WRITE_DONE, false, true},
    {"a folder's default ACL, not given to a file that had none",
     [](const std::string& p) {
         const std::string acl = AccessAcl();
         const std::string folder = fs::path(p).parent_path();
         return Plain(p) && setxattr(folder.c_str(), "system.posix_acl_default", acl.data(), acl.size(), 0) == 0;
     },
     [] {}, WRITE_DONE, false, true},
    {"an extended attribute that cannot be kept",
     [](const std::string& p) { return WithAttribute(p, "user.note", "kept"); },
     [] { FailSaveStep(SaveStep::Attributes, EPERM); }, WRITE_DONE, true, true},
};

TEST_F(SavePathTest, EachFailureIsAnsweredAndLeavesTheFileAsItWas) {
    for (const Failure& c : kFailures) {
        SCOPED_TRACE(c.what);
        ClearSaveHooks();
        for (const auto& e : fs::directory_iterator(root)) fs::remove(e.path());
        removexattr(root.c_str(), "system.posix_acl_default");
        const std::string path = Host("doc.txt");
        if (!c.make(path)) {
            std::cout << "[ SKIPPED  ] " << c.what << ": " << strerror(errno) << "\n";
            continue;
        }
        const FileFacts before = FactsOf(path);
        const std::vector<std::string> entries = FolderEntries();
        LoadAndChange();
        c.inject();
        const SHORT result = SaveDocumentTo(nullptr, FALSE);
        ClearSaveHooks();
        EXPECT_EQ(result, c.result);
        FileFacts after = FactsOf(path);
        EXPECT_EQ(after.inode == before.inode, c.sameInode) << after;
        after.inode = before.inode;
        EXPECT_EQ(after, before);
        if (c.result == WRITE_DAMAGED) {
            // The new beginning over the old rest.
            EXPECT_EQ(ReadHostFile(path), Encoded(kNew).substr(0, 10) + kOld.substr(10));
        } else {
            EXPECT_EQ(ReadHostFile(path), c.newBytes ? Encoded(kNew) : kOld);
        }
        EXPECT_EQ(FolderEntries(), entries) << "something was left beside the file";
        EXPECT_EQ(DocumentLines(), kNew);
        // Whatever our own write did to the file, the next save asks nothing.
        EXPECT_EQ(CheckDocumentTarget(), TARGET_OWN);
    }
}

// A name that was free when checked and is taken by the time the new file
// would go there: nothing is written over, and the answer says so.
TEST_F(SavePathTest, ANameTakenMeanwhileIsNotWrittenOver) {
    struct Case {
        const char* what;
        const char* name;
        std::function<void()> before;   // before the check
        std::function<void()> meanwhile;
        const char* taken;              // the file that must be left alone
    };
    const Case cases[] = {
        {"a file", "D:\\NEW.TXT", [] {}, [this] { WriteHostFile(Host("NEW.TXT"), "theirs\r\n"); }, "NEW.TXT"},
        {"a link made to a file", "D:\\NEW.TXT", [] {},
         [this] {
             WriteHostFile(Host("victim"), "theirs\r\n");
             fs::create_symlink("victim", Host("NEW.TXT"));
         },
         "victim"},
        {"the target of a link that led nowhere", "D:\\LINK.TXT",
         [this] { fs::create_symlink("target", Host("LINK.TXT")); },
         [this] { WriteHostFile(Host("target"), "theirs\r\n"); }, "target"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearSaveHooks();
        for (const auto& e : fs::directory_iterator(root)) fs::remove(e.path());
        MakeDocument({"mine"});
        c.before();
        ASSERT_EQ(CheckSaveTarget(c.name), TARGET_NEW);
        const std::vector<std::string> entriesBefore = FolderEntries();
        BeforeSaveStep(SaveStep::Rename, c.meanwhile);
        EXPECT_EQ(SaveDocumentTo(c.name, TRUE), WRITE_TAKEN);
        ClearSaveHooks();
        EXPECT_EQ(ReadHostFile(Host(c.taken)), "theirs\r\n");
        for (const std::string& name : FolderEntries()) EXPECT_EQ(name.find(".velmar-save-"), std::string::npos);
        EXPECT_EQ(documentFile.hostPath[0], 0);
        // Asked and answered Yes, the file is replaced.
        EXPECT_EQ(SaveDocumentTo(c.name, FALSE), WRITE_DONE);
        EXPECT_EQ(ReadHostFile(Host(c.taken)), "mine\r\n");
    }
}

// The emergency copy takes its name only with all of it written, and never
// through a link put there meanwhile.
TEST_F(SavePathTest, TheEmergencyCopyNeverFollowsALinkPutInItsWay) {
    WriteHostFile(Host("NOTES.TXT"), kOld);
    WriteHostFile(Host("victim"), "not to be touched\r\n");
    MakeDocument({"the work"});
    BeforeSaveStep(SaveStep::Rename, [this] {
        if (!fs::is_symlink(Host("NOTES.SAV"))) fs::create_symlink("victim", Host("NOTES.SAV"));
    });
    CHAR saved[CCHMAXHOSTPATH];
    ASSERT_TRUE(SaveEmergencyCopy("D:\\NOTES.TXT", saved, sizeof saved));
    EXPECT_EQ(std::string(saved), Host("NOTES-1.SAV"));
    EXPECT_EQ(ReadHostFile(Host("victim")), "not to be touched\r\n");
    EXPECT_EQ(ReadHostFile(Host("NOTES-1.SAV")), "the work\r\n");
    EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"NOTES-1.SAV", "NOTES.SAV", "NOTES.TXT", "victim"}));
}

// A file-size limit below what is written: the write fails with EFBIG, as
// on a full disk, and nothing is cut, left behind or half written.
class SizeLimitTest : public SavePathTest {
protected:
    void SetUp() override {
        SavePathTest::SetUp();
        oldAction = signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &oldLimit);
    }
    void TearDown() override {
        Unlimit();
        signal(SIGXFSZ, oldAction);
        SavePathTest::TearDown();
    }
    void Limit(rlim_t bytes) {
        struct rlimit limit = oldLimit;
        limit.rlim_cur = bytes;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    }
    void Unlimit() { setrlimit(RLIMIT_FSIZE, &oldLimit); }

    struct rlimit oldLimit {};
    sighandler_t oldAction = SIG_DFL;
};

TEST_F(SizeLimitTest, SavesFailWholeAndTheCopySaysSo) {
    const std::string big = Encoded(std::vector<std::string>(100, std::string(78, 'o')));   // 8,000 bytes
    const std::vector<std::string> bigger(120, std::string(78, 'n'));                       // 9,600 bytes
    struct Case {
        const char* what;
        std::string old;
        bool hardLinked;
    };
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
        MakeDocument(bigger);
        Limit(4096);
        const SHORT result = SaveDocumentTo("D:\\DOC.TXT", FALSE);
        const int error = errno;
        Unlimit();
        EXPECT_EQ(result, WRITE_FAILED);
        EXPECT_EQ(error, EFBIG) << strerror(error);
        EXPECT_EQ(ReadHostFile(Host("doc.txt")), c.old);
        if (c.hardLinked) {
            EXPECT_EQ(ReadHostFile(Host("other.txt")), c.old);
        }
        EXPECT_EQ(FolderEntries(), entries);
    }

    // The emergency copy, beside the document and at home alike.
    for (const auto& e : fs::directory_iterator(root)) fs::remove(e.path());
    fs::create_directory(Host("home"));
    setenv("HOME", Host("home").c_str(), 1);
    WriteHostFile(Host("NOTES.TXT"), kOld);
    MakeDocument(bigger);
    CHAR copy[CCHMAXHOSTPATH];
    Limit(4096);
    const BOOL written = SaveEmergencyCopy("D:\\NOTES.TXT", copy, sizeof copy);
    const int error = errno;
    Unlimit();
    EXPECT_FALSE(written);
    EXPECT_EQ(std::string(copy), Host("NOTES.SAV"));
    EXPECT_EQ(error, EFBIG) << strerror(error);
    EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"NOTES.TXT", "home"}));
    EXPECT_TRUE(fs::is_empty(Host("home")));
}

}  // namespace
