// The program's own files: where the state folder is, making it, listing
// it, and reading and writing whole files in it.
#include "pm_kernel.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Every test gets a fresh folder under /tmp and may set XDG_STATE_HOME and HOME as it likes: both
// belong to the whole process, so they are noted in SetUp and put back in TearDown before the next
// test runs.
class StateFiles : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/statefiles-test-XXXXXX";
        // mkdtemp writes the chosen name over the X's in place, so the pattern has to be a
        // writable array and root is copied from it only after the call.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        for (const char* name : {"XDG_STATE_HOME", "HOME"}) {
            const char* value = getenv(name);
            // nullopt stands for a variable that was not set, which differs from one set to an
            // empty string. The order here has to match names in TearDown, which pairs the two by
            // index.
            saved.push_back(value ? std::optional<std::string>(value) : std::nullopt);
        }
    }
    void TearDown() override {
        const char* names[] = {"XDG_STATE_HOME", "HOME"};
        // Bounded by saved, not by names: when SetUp stops at the mkdtemp assertion, saved is
        // still empty and the environment is left alone.
        for (size_t i = 0; i < saved.size(); ++i) {
            if (saved[i]) setenv(names[i], saved[i]->c_str(), 1);
            else unsetenv(names[i]);
        }
        std::error_code ec;
        // The owner's rights come back first, since entries cannot be removed from a folder that
        // is not writable. The error_code forms keep a failed cleanup from throwing.
        fs::permissions(root, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(root, ec);
    }
    static void Set(const char* name, const char* value) {
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    // Reads the bytes without going through DosReadStateFile, so a write is checked independently
    // of the read function. A missing file reads as an empty string.
    std::string Read(const std::string& path) const {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::string root;
    std::vector<std::optional<std::string>> saved;
};

TEST_F(StateFiles, TheFolderFollowsXdgStateHomeElseHome) {
    struct Case {
        const char* state;
        const char* home;
        USHORT rc;
        const char* folder;
    } cases[] = {
        {"/var/state", "/home/u", NO_ERROR, "/var/state/velmar/recovery"},
        {"/var/state/", "/home/u", NO_ERROR, "/var/state/velmar/recovery"},
        {"/", "/home/u", NO_ERROR, "/velmar/recovery"},
        // A relative setting is not one: the home's default instead.
        {"state", "/home/u", NO_ERROR, "/home/u/.local/state/velmar/recovery"},
        {"", "/home/u", NO_ERROR, "/home/u/.local/state/velmar/recovery"},
        {nullptr, "/home/u", NO_ERROR, "/home/u/.local/state/velmar/recovery"},
        {nullptr, "home", ERROR_PATH_NOT_FOUND, ""},
        {nullptr, nullptr, ERROR_PATH_NOT_FOUND, ""},
    };
    for (const Case& c : cases) {
        Set("XDG_STATE_HOME", c.state);
        Set("HOME", c.home);
        // Filled beforehand so that the failing rows show the buffer being emptied, not merely
        // left as it was.
        char folder[CCHMAXHOSTPATH] = "unchanged";
        EXPECT_EQ(DosQueryStateFolder("velmar/recovery", folder, sizeof folder), c.rc) << c.state << " " << c.home;
        EXPECT_STREQ(folder, c.folder) << c.state << " " << c.home;
    }
    Set("XDG_STATE_HOME", "/var/state");
    char small[10];
    // The full path, /var/state/velmar/recovery, needs 26 characters and a NUL, and small holds
    // 10. The caller gets an empty string, never a shortened path that would name another folder.
    EXPECT_EQ(DosQueryStateFolder("velmar/recovery", small, sizeof small), ERROR_BUFFER_OVERFLOW);
    EXPECT_STREQ(small, "");
}

TEST_F(StateFiles, TheFolderIsMadeForItsOwnerAloneAndAFileInItsPlaceIsRefused) {
    const std::string folder = root + "/state/velmar/recovery";
    ASSERT_EQ(DosCreateStateFolder(folder.c_str()), NO_ERROR);
    // The parents made on the way must be as private as the last folder. The mask leaves set-id
    // and sticky bits out of the comparison.
    for (const std::string& made : {root + "/state", root + "/state/velmar", folder})
        EXPECT_EQ(fs::status(made).permissions() & fs::perms::all, fs::perms::owner_all) << made;
    // A folder that already exists counts as success, so a caller may ask for it before every use.
    EXPECT_EQ(DosCreateStateFolder(folder.c_str()), NO_ERROR);
    std::ofstream(root + "/file") << "x";
    EXPECT_NE(DosCreateStateFolder((root + "/file").c_str()), NO_ERROR);
    EXPECT_NE(DosCreateStateFolder((root + "/file/below").c_str()), NO_ERROR);
    EXPECT_NE(DosCreateStateFolder("relative/folder"), NO_ERROR);
}

TEST_F(StateFiles, AListingHoldsTheRegularFilesOnlyAndSaysWhenSomeDidNotFit) {
    std::ofstream(root + "/a.vrc") << "a";
    std::ofstream(root + "/b.vrc") << "b";
    fs::create_directory(root + "/folder");
    // The link leads to a regular file and still must not be listed: the entry itself is judged,
    // not its target.
    fs::create_symlink(root + "/a.vrc", root + "/link");
    mkfifo((root + "/pipe").c_str(), 0600);
    char names[64];
    // Starts at a wrong value so that the call has to set it.
    ULONG count = 99;
    ASSERT_EQ(DosListStateFolder(root.c_str(), names, sizeof names, &count), NO_ERROR);
    std::vector<std::string> listed;
    // The names lie end to end, each closed by a NUL, and count alone says where they stop.
    for (const char* p = names; listed.size() < count; p += strlen(p) + 1) listed.push_back(p);
    // Folder order is not fixed, so the names are sorted before comparing.
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::string>{"a.vrc", "b.vrc"}));
    // Each name takes 6 bytes with its NUL: in 7 bytes one fits and the second does not. The error
    // comes with a count of those that did fit.
    EXPECT_EQ(DosListStateFolder(root.c_str(), names, 7, &count), ERROR_BUFFER_OVERFLOW);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(DosListStateFolder((root + "/missing").c_str(), names, sizeof names, &count), ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(count, 0u);
}

TEST_F(StateFiles, AWriteReplacesTheFileWholeForItsOwnerAndAReadTakesItBack) {
    const std::string path = root + "/copy.vrc";
    std::ofstream(path) << "old contents";
    const std::string text = "new\r\ncontents\r\n";
    ASSERT_EQ(DosWriteStateFile(path.c_str(), text.data(), ULONG(text.size())), NO_ERROR);
    EXPECT_EQ(Read(path), text);
    // The file being replaced was made by ofstream with the default mode, so the write must narrow
    // the rights and not inherit them.
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    // Nothing is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(root), fs::directory_iterator()), 1);

    char buffer[64];
    ULONG got = 0;
    ASSERT_EQ(DosReadStateFile(path.c_str(), buffer, sizeof buffer, &got), NO_ERROR);
    EXPECT_EQ(std::string(buffer, got), text);
    // The text is 15 bytes and a buffer of exactly 15 is enough, since no NUL is added. With 14
    // the read fails and reports 0 bytes, not a partial text.
    EXPECT_EQ(DosReadStateFile(path.c_str(), buffer, ULONG(text.size()), &got), NO_ERROR);
    EXPECT_EQ(DosReadStateFile(path.c_str(), buffer, ULONG(text.size() - 1), &got), ERROR_BUFFER_OVERFLOW);
    EXPECT_EQ(got, 0u);
    mkfifo((root + "/pipe").c_str(), 0600);
    // Opening a pipe for reading normally waits for a writer, and none comes here, so the call
    // must refuse it without hanging.
    EXPECT_EQ(DosReadStateFile((root + "/pipe").c_str(), buffer, sizeof buffer, &got), ERROR_ACCESS_DENIED);
    EXPECT_EQ(DosReadStateFile(root.c_str(), buffer, sizeof buffer, &got), ERROR_ACCESS_DENIED);

    EXPECT_EQ(DosDeleteStateFile(path.c_str()), NO_ERROR);
    EXPECT_FALSE(fs::exists(path));
    // Deleting a file already gone is a success, so callers need not check first.
    EXPECT_EQ(DosDeleteStateFile(path.c_str()), NO_ERROR);
    // A folder that cannot be written keeps what it had.
    EXPECT_NE(DosWriteStateFile((root + "/missing/copy.vrc").c_str(), "x", 1), NO_ERROR);
}

}  // namespace
