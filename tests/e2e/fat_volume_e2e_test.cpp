// The real binary on the sticks its users carry: an exFAT image mounted the
// usual shared way (exfat-fuse through a loop device, umask=0,allow_other)
// and a FAT image through FUSE (fusefat), saved by root and by a user who is
// not the mount's owner. Neither volume holds modes or owners: F2 writes in
// place, the emergency copy goes beside the file, and Save As onto a name
// that differs only in case keeps the file's own name. Needs root, /dev/fuse
// and, for exFAT, a loop device; skips saying which is missing.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "editor_fixture.h"

namespace {

using namespace xtest;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

enum class Volume { ExFat, Fat };
// Save and SaveAsOtherCase each have a branch in the test that returns early. EmergencyCopy is
// what is left after both, so a new action without its own branch would run as an emergency copy.
enum class Action { Save, EmergencyCopy, SaveAsOtherCase };

struct Case {
    const char* name;
    Volume volume;
    bool unprivileged;   // run as nobody through setpriv
    Action action;
};

// GoogleTest finds this through the argument's namespace and prints the case's name where it would
// otherwise dump the struct's bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Sorted, because a directory is iterated in no set order and the tests compare the whole list. A
// leftover temporary file or a second spelling of a name therefore fails them.
std::vector<std::string> Entries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// The spaces on both sides match the whole mount point field, so "/tmp/a/stick" is not found in a
// line for "/tmp/a/stick2".
bool Mounted(const std::string& at) { return ReadAll("/proc/self/mounts").find(" " + at + " ") != std::string::npos; }

class FatVolumeE2E : public EditorTest, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        // A skip or a fatal failure in the base SetUp returns only from that function, so it has
        // to be asked for here before going on.
        if (IsSkipped() || HasFatalFailure()) return;
        const Case& c = GetParam();
        if (geteuid() != 0) GTEST_SKIP() << "mounting a volume image needs root";
        if (access("/dev/fuse", R_OK | W_OK) != 0) GTEST_SKIP() << "needs /dev/fuse";
        const bool exfat = c.volume == Volume::ExFat;
        for (const char* tool : exfat ? std::vector<const char*>{"mkfs.exfat", "mount.exfat-fuse", "losetup"}
                                      : std::vector<const char*>{"mkfs.vfat", "fusefat"})
            if (!HaveTool(tool)) GTEST_SKIP() << "needs " << tool << " (scripts/setup installs it)";
        if (c.unprivileged && !HaveTool("setpriv")) GTEST_SKIP() << "needs setpriv (util-linux)";

        // The unprivileged editor must reach the folder it starts in.
        fs::permissions(dir, fs::perms(0755));
        const std::string image = dir + "/volume.img";
        stick = dir + "/stick";
        fs::create_directory(stick);
        // resize_file needs an existing file, so an empty one is created first and then stretched
        // to 8 << 20 = 8388608 bytes, 8 MiB.
        std::ofstream(image).flush();
        fs::resize_file(image, 8 << 20);
        int status = 0;
        if (exfat) {
            Shell("mkfs.exfat " + image + " >/dev/null 2>&1", &status);
            ASSERT_EQ(status, 0) << "mkfs.exfat failed";
            // losetup prints the device it picked. Once loop is set, TearDown detaches it, even
            // when the mount below fails and the test is skipped.
            loop = Shell("losetup -f --show " + image + " 2>/dev/null", &status);
            if (status != 0 || loop.empty()) GTEST_SKIP() << "needs a free loop device (losetup -f failed)";
            Shell("mount.exfat-fuse -o umask=0,allow_other " + loop + " " + stick + " >/dev/null 2>&1", &status);
        } else {
            Shell("mkfs.vfat " + image + " >/dev/null 2>&1", &status);
            ASSERT_EQ(status, 0) << "mkfs.vfat failed";
            Shell("fusefat -o rw+,allow_other " + image + " " + stick + " >/dev/null 2>&1", &status);
        }
        // The mount command's success is not enough: the volume must also appear in the mount
        // table, within five seconds. Otherwise files could be put into the plain folder
        // underneath, and the test would judge the host's file system.
        if (status != 0 || !WaitFor([&] { return Mounted(stick); }, 5s))
            GTEST_SKIP() << "the image could not be mounted through FUSE";
        if (c.unprivileged) {
            // Dropping the supplementary groups matters as much as the ids, since root's groups
            // could still grant access. setpriv replaces itself with the program it runs, so no
            // process of its own stands between the test's signals and the editor.
            launcher = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"};
            fs::create_directory(dir + "/home");
            // Root creates this folder, so user 65534 could not write to it without the wider
            // mode.
            fs::permissions(dir + "/home", fs::perms(0777));
        }
        environment = {"HOME=" + dir + "/home"};
        startIn = stick;
    }

    void TearDown() override {
        EditorTest::TearDown();   // the editor ends first, so nothing holds the volume
        // The fallback to fusermount runs only if umount fails. A test skipped before mounting has
        // nothing here to undo. The volume must go before its loop device, which stays in use
        // while mounted.
        if (!stick.empty() && Mounted(stick)) Shell("umount " + stick + " 2>/dev/null || fusermount -u " + stick);
        if (!loop.empty()) Shell("losetup -d " + loop);
    }

    // The stream is a temporary, closed at the end of the statement, so the bytes are written out
    // before an editor is started on the file.
    void Put(const std::string& name, const std::string& bytes) {
        std::ofstream(stick + "/" + name, std::ios::binary) << bytes;
    }
    std::string OnStick(const std::string& name) const { return ReadAll(stick + "/" + name); }

    // Empty until the folder or the loop device exists; TearDown reads them to know what there is
    // to undo.
    std::string stick, loop;
};

TEST_P(FatVolumeE2E, TheWorkIsSavedOnTheStick) {
    const Case& c = GetParam();
    if (c.action == Action::SaveAsOtherCase) {
        Put("copy.txt", "theirs\r\n");
        Put("doc.txt", "mine\r\n");
        const std::string window = StartEditor({"doc.txt"});
        ASSERT_FALSE(window.empty()) << Log();
        // Waiting for the dialog keeps the name typed next from landing in the document.
        ASSERT_TRUE(ScreenChangesAfter([&] { Xdo("key --delay 50 alt+f a"); }));
        Xdo("type --delay 30 'COPY.TXT'");
        // The name is taken: "replace?" comes up, and Yes writes over it.
        ASSERT_TRUE(ScreenChangesAfter([&] { Xdo("key Return"); }));
        Xdo("key y");
        EXPECT_TRUE(WaitFor([&] { return OnStick("copy.txt") == "mine\r\n"; }))
            << ::testing::PrintToString(OnStick("copy.txt")) << Log();
        EXPECT_TRUE(WaitTitle(window, "Velmar - COPY.TXT")) << Title(window);
        Xdo("key alt+F4");
        EXPECT_EQ(EditorExit(), 0) << Log();
        // Still two entries, with the old lower-case name: a save that made a new file or renamed
        // the old one would show COPY.TXT here.
        EXPECT_EQ(Entries(stick), (std::vector<std::string>{"copy.txt", "doc.txt"}));
        EXPECT_EQ(OnStick("doc.txt"), "mine\r\n");
        EXPECT_EQ(Log(), "");
        return;
    }

    Put("shared.txt", "one\r\n");
    const std::string window = StartEditor({"shared.txt"});
    ASSERT_FALSE(window.empty()) << Log();
    // The caret starts at the top of the file, so the X turns "one" into "Xone". The wait makes
    // sure the change is in before the save or the signal.
    ASSERT_TRUE(ScreenChangesAfter([&] { Xdo("type --delay 30 'X'"); }));
    if (c.action == Action::Save) {
        Xdo("key F2");
        // The save must be on disk before Alt+F4, and an exit with 0 then shows that closing had
        // nothing left to ask.
        EXPECT_TRUE(WaitFor([&] { return OnStick("shared.txt") == "Xone\r\n"; }))
            << ::testing::PrintToString(OnStick("shared.txt")) << Log();
        Xdo("key alt+F4");
        EXPECT_EQ(EditorExit(), 0) << Log();
        EXPECT_EQ(Entries(stick), std::vector<std::string>{"shared.txt"});
        EXPECT_EQ(Log(), "");
        return;
    }
    // No key is sent from here on: the signal alone must produce the copy. The exit code is 128 +
    // 15 = 143, the file keeps its old bytes, and the typed X is found only in shared.sav.
    kill(editor, SIGTERM);
    EXPECT_EQ(EditorExit(), 128 + SIGTERM) << Log();
    EXPECT_EQ(OnStick("shared.txt"), "one\r\n");
    EXPECT_EQ(OnStick("shared.sav"), "Xone\r\n");
    EXPECT_EQ(Entries(stick), (std::vector<std::string>{"shared.sav", "shared.txt"}));
    // Compared whole, not searched, so a further complaint, say about a mode or owner the volume
    // cannot hold, would fail the test.
    EXPECT_EQ(Log(), "velmar: the unsaved changes were saved in " + stick + "/shared.sav\n");
}

// Two volumes, two users and three actions, each combination once: twelve cases. The names become
// part of the test names, so they must be unique and hold only letters, digits and underscores.
const Case kCases[] = {
    {"ExFatSaveByRoot", Volume::ExFat, false, Action::Save},
    {"ExFatSaveByAnotherUser", Volume::ExFat, true, Action::Save},
    {"ExFatEmergencyCopyByRoot", Volume::ExFat, false, Action::EmergencyCopy},
    {"ExFatEmergencyCopyByAnotherUser", Volume::ExFat, true, Action::EmergencyCopy},
    {"ExFatSaveAsOtherCaseByRoot", Volume::ExFat, false, Action::SaveAsOtherCase},
    {"ExFatSaveAsOtherCaseByAnotherUser", Volume::ExFat, true, Action::SaveAsOtherCase},
    {"FatSaveByRoot", Volume::Fat, false, Action::Save},
    {"FatSaveByAnotherUser", Volume::Fat, true, Action::Save},
    {"FatEmergencyCopyByRoot", Volume::Fat, false, Action::EmergencyCopy},
    {"FatEmergencyCopyByAnotherUser", Volume::Fat, true, Action::EmergencyCopy},
    {"FatSaveAsOtherCaseByRoot", Volume::Fat, false, Action::SaveAsOtherCase},
    {"FatSaveAsOtherCaseByAnotherUser", Volume::Fat, true, Action::SaveAsOtherCase},
};

INSTANTIATE_TEST_SUITE_P(Sticks, FatVolumeE2E, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
