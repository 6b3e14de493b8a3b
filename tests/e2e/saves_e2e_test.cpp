// The real binary saving in a hostile world: a file-size limit below the
// file (in place, beside, and on the emergency copy), a folder its user may
// write and enter but not list, and files shared by a group, saved by an
// unprivileged member. Each case is judged by the bytes and the ownership
// on disk, what is left beside the file, the exit code and standard error.
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "editor_fixture.h"

namespace {

using namespace xtest;
namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;
constexpr gid_t kNoGroup = 65534;
constexpr gid_t kUsers = 100;

const std::string kSmall = "one\r\ntwo\r\n";
const std::string kBig = [] {
    std::string s;
    for (int i = 0; i < 100; ++i) s += std::string(78, 'b') + "\r\n";   // 8,000 bytes
    return s;
}();

struct Owner {
    uid_t uid;
    gid_t gid;
    mode_t mode;
};

struct Case {
    const char* name;
    bool unprivileged;       // run as nobody, a member of users
    mode_t folderMode;
    Owner folder;
    std::string old;
    bool hardLinked;
    Owner file;
    long sizeLimit;          // bytes; 0: none
    int edits;               // keys typed, one at a time
    bool save;               // F2 after each
    bool saved;              // the saves succeed
    bool byAnotherFile;      // saved beside, so NOTES.TXT is a new file afterwards
    int signal;              // ends by it; 0: Alt+F4 (No to the question, if any)
    int code;
    std::string err;         // standard error, WORK standing for the folder
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

const Owner kRoot = {0, 0, 0644};

const std::string kNotSynced =
    "velmar: WORK/NOTES.TXT: saved, but its folder could not be synced (Permission denied)\n";

const std::string kCopyTooLarge =
    "velmar: the unsaved changes could not be saved anywhere (WORK/NOTES.SAV: File too large)\n"
    "velmar: no recovery copy of the unsaved changes could be written in STATE/velmar/recovery\n";

const Case kCases[] = {
    {"SizeLimitHardLinked", false, 0755, kRoot, kBig, true, kRoot, 4096, 1, true, false, false, 0, 0, ""},
    {"SizeLimitBeside", false, 0755, kRoot, kBig, false, kRoot, 4096, 1, true, false, false, 0, 0, ""},
    {"SizeLimitOnTheCopy", false, 0755, kRoot, kBig, false, kRoot, 4096, 1, false, false, false, SIGTERM,
     128 + SIGTERM, kCopyTooLarge},
    {"SizeLimitOnTheSaveThenTheCopy", false, 0755, kRoot, kBig, true, kRoot, 4096, 1, true, false, false, SIGTERM,
     128 + SIGTERM, kCopyTooLarge},
    {"FolderThatCannotBeListed", true, 0300, {kNobody, kNoGroup, 0}, kSmall, false, {kNobody, kNoGroup, 0644}, 0,
     2, true, true, true, 0, 0, kNotSynced + kNotSynced},
    {"GroupSharedFileOfRoot", true, 0775, {0, kUsers, 0}, kSmall, false, {0, kUsers, 0664}, 0, 1, true, true, false,
     0, 0, ""},
    {"OwnFileInASharedGroup", true, 0775, {0, kUsers, 0}, kSmall, false, {kNobody, kUsers, 0664}, 0, 1, true, true,
     true, 0, 0, ""},
    {"SetIdBitsKept", true, 0775, {0, kUsers, 0}, kSmall, false, {kNobody, kUsers, 06775}, 0, 1, true, true, true, 0,
     0, ""},
};

std::string Replace(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Names in a folder (as root, whatever its mode), the glyph cache left out.
std::vector<std::string> Entries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().filename() != ".cache") names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

class SavesE2E : public EditorTest, public ::testing::WithParamInterface<Case> {};

void Own(const std::string& path, uid_t uid, gid_t gid) { ASSERT_EQ(chown(path.c_str(), uid, gid), 0) << path; }

TEST_P(SavesE2E, KeepsTheFileAndTellsTheTruth) {
    const Case& c = GetParam();
    if (c.unprivileged && geteuid() != 0)
        GTEST_SKIP() << "runs the editor as nobody through setpriv, which needs root";
    if (!HaveTool(c.unprivileged ? "setpriv" : "prlimit"))
        GTEST_SKIP() << "needs " << (c.unprivileged ? "setpriv" : "prlimit") << " (util-linux)";
    const std::string work = dir + "/work", home = dir + "/home";
    // The unprivileged editor must reach its folders.
    fs::permissions(dir, fs::perms(0755));
    fs::create_directory(home);
    fs::create_directory(work);
    std::ofstream(work + "/NOTES.TXT", std::ios::binary) << c.old;
    if (c.hardLinked) fs::create_hard_link(work + "/NOTES.TXT", work + "/OTHER.TXT");
    if (c.unprivileged) {
        Own(home, kNobody, kNoGroup);
        Own(work + "/NOTES.TXT", c.file.uid, c.file.gid);
        Own(work, c.folder.uid, c.folder.gid);
        launcher = {"setpriv", "--reuid=65534", "--regid=65534", "--groups=100", "--"};
    }
    fs::permissions(work + "/NOTES.TXT", fs::perms(c.file.mode));
    fs::permissions(work, fs::perms(c.folderMode));
    struct stat before;
    ASSERT_EQ(stat((work + "/NOTES.TXT").c_str(), &before), 0);
    // Held open, the old file's inode cannot be freed and handed to the
    // file a later save makes: a new file always has a new number.
    const int old = open((work + "/NOTES.TXT").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(old, 0);
    struct Closer {
        int fd;
        ~Closer() { close(fd); }
    } closer{old};
    // A limit is a write error like a full disk, not a signal that ends the program.
    if (c.sizeLimit) {
        signal(SIGXFSZ, SIG_IGN);
        launcher = {"prlimit", "--fsize=" + std::to_string(c.sizeLimit), "--"};
    }
    environment = {"HOME=" + home};
    startIn = work;
    const std::string window = StartEditor({"NOTES.TXT"});
    ASSERT_FALSE(window.empty()) << Log();

    std::string typed = c.old;
    for (int i = 0; i < c.edits; ++i) {
        const std::string key = i == 0 ? "X" : "Y";
        ASSERT_TRUE(ScreenChangesAfter([&] { Xdo("type --delay 30 '" + key + "'"); }));
        typed.insert(static_cast<size_t>(i), key);
        if (!c.save) continue;
        if (c.saved) {
            Xdo("key F2");
            // Saved without a box in between: the file holds what was typed.
            ASSERT_TRUE(WaitFor([&] { return File("work/NOTES.TXT") == typed; })) << Log();
        } else {
            // "Error -- Cannot Save File" comes up, and goes with Enter.
            ASSERT_TRUE(ScreenChangesAfter([&] { Xdo("key F2"); })) << Log();
            ASSERT_TRUE(ScreenChangesAfter([&] { Xdo("key Return"); })) << Log();
        }
    }
    if (c.signal) {
        kill(editor, c.signal);
    } else if (c.save && c.saved) {
        Xdo("key alt+F4");
    } else {
        // Still modified: "File Unsaved; Save?" comes, and No ends it.
        ASSERT_TRUE(ScreenChangesAfter([&] { Xdo("key alt+F4"); }));
        EXPECT_EQ(WaitExit(editor, std::chrono::milliseconds(200)), -1) << "ended without asking";
        Xdo("key n");
    }
    EXPECT_EQ(EditorExit(), c.code) << Log();

    EXPECT_EQ(File("work/NOTES.TXT"), c.saved ? typed : c.old);
    std::vector<std::string> expected = {"NOTES.TXT"};
    if (c.hardLinked) {
        EXPECT_EQ(File("work/OTHER.TXT"), c.old);
        expected.push_back("OTHER.TXT");
    }
    // No copy, no temporary file: beside the document or at home.
    EXPECT_EQ(Entries(work), expected);
    EXPECT_EQ(Entries(home), std::vector<std::string>{});
    struct stat after;
    ASSERT_EQ(stat((work + "/NOTES.TXT").c_str(), &after), 0);
    EXPECT_EQ(after.st_ino != before.st_ino, c.byAnotherFile);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    EXPECT_EQ(after.st_mode & 07777, before.st_mode & 07777) << std::oct << (after.st_mode & 07777);
    EXPECT_EQ(Log(), Replace(Replace(c.err, "WORK", work), "STATE", stateDir));
    ShotFor("VELMAR_SAVES_SHOT");
}

INSTANTIATE_TEST_SUITE_P(Saves, SavesE2E, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
