// File names and the current directory.
#include "store_test_support.h"
#include "../case_name.h"

#include "pm_kernel.h"

#include <sys/stat.h>

#include <cstring>

namespace {

constexpr USHORT kDriveA = 1;

// Drive D: (current) with the directory \WORK, and drive A: beside it.
class FileNameTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        mkdir(Host("WORK").c_str(), 0755);
        mkdir(Host("floppy").c_str(), 0755);
        mkdir(Host("floppy/WORK").c_str(), 0755);
        ASSERT_EQ(DosSetDriveMapping(kDriveA, Host("floppy").c_str()), NO_ERROR);
        ASSERT_EQ(DosChDir("D:\\WORK", 0), NO_ERROR);
    }
    // Makes D:\DIRECTORY0\...\DIRECTORY11 (136 bytes) and returns its name.
    std::string MakeDeepDirectory() {
        std::string deep = "D:", deepHost;
        for (int i = 0; i < 12; ++i) {
            const std::string name = "DIRECTORY" + std::to_string(i);
            deep += "\\" + name;
            deepHost += "/" + name;
            mkdir(Host(deepHost).c_str(), 0755);
        }
        return deep;
    }
    std::string Full(const char* typed) {
        char result[FILENAMESIZE];
        strcpy(result, "untouched");
        EXPECT_TRUE(MakeFullPath(typed, result)) << typed;
        return result;
    }
};

TEST_F(FileNameTest, CurrentDirectory) {
    char buffer[128];
    ASSERT_TRUE(QueryCurrentDir(buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "D:\\WORK");
    ASSERT_EQ(DosChDir("\\", 0), NO_ERROR);
    ASSERT_TRUE(QueryCurrentDir(buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "D:\\");
    // Too small even for the drive: the buffer is left as it was.
    for (USHORT size : {0, 2, 3}) {
        strcpy(buffer, "same");
        EXPECT_FALSE(QueryCurrentDir(buffer, size)) << size;
        EXPECT_STREQ(buffer, "same") << size;
    }
    ASSERT_TRUE(QueryCurrentDir(buffer, 4));
    EXPECT_STREQ(buffer, "D:\\");
}

// A typed name completed against the current directory.
struct CompletionCase { const char* cwd; const char* typed; const char* full; };

std::vector<CompletionCase> CompletionCases() {
    using Case = CompletionCase;
    const Case cases[] = {
        {"D:\\WORK", "NOTES.TXT", "D:\\WORK\\NOTES.TXT"},
        {"D:\\WORK", "\\TMP\\A.C", "D:\\TMP\\A.C"},
        {"D:\\WORK", "A:\\X.TXT", "A:\\X.TXT"},
        {"D:\\", "NOTES.TXT", "D:\\NOTES.TXT"},
        {"D:\\WORK", "SUB\\B.TXT", "D:\\WORK\\SUB\\B.TXT"},
        {"D:\\WORK", "notes.txt", "D:\\WORK\\notes.txt"},    // no case is changed
        {"D:\\WORK", "..\\X.TXT", "D:\\WORK\\..\\X.TXT"},    // nor . and .. resolved
        {"D:\\WORK", "sub/b.txt", "D:\\WORK\\sub\\b.txt"},   // slashes become backslashes
        {"D:\\WORK", "/tmp/a.c", "D:\\tmp\\a.c"},
        {"D:\\WORK", "D:x.txt", "D:\\WORK\\x.txt"},
        {"D:\\WORK", "E:\\X.TXT", "E:\\X.TXT"},              // absolute: nothing to look up
    };
    return {std::begin(cases), std::end(cases)};
}

class CompletionTest : public FileNameTest, public ::testing::WithParamInterface<CompletionCase> {};

TEST_P(CompletionTest, GivesTheFullName) {
    const CompletionCase& c = GetParam();
    ASSERT_EQ(DosChDir(c.cwd, 0), NO_ERROR) << c.cwd;
    EXPECT_EQ(Full(c.typed), c.full) << c.typed;
}

// The full name tells each case apart: "D:\\WORK\\NOTES.TXT" is DWORKNOTESTXT.
INSTANTIATE_TEST_SUITE_P(FileName, CompletionTest, ::testing::ValuesIn(CompletionCases()),
                         [](const auto& info) { return CaseName(info.param.full); });

TEST_F(FileNameTest, DriveRelativeNameUsesThatDrivesDirectory) {
    // A:X.TXT is opened in A:'s own current directory, so that is its full name.
    EXPECT_EQ(Full("A:X.TXT"), "A:\\X.TXT");
    ASSERT_EQ(DosChDir("A:\\WORK", 0), NO_ERROR);
    EXPECT_EQ(Full("A:X.TXT"), "A:\\WORK\\X.TXT");
    EXPECT_EQ(Full("a:x.txt"), "a:\\WORK\\x.txt");
}

TEST_F(FileNameTest, PathsThatDoNotFitAreRefused) {
    ASSERT_EQ(DosChDir("D:\\", 0), NO_ERROR);
    const std::string fits = "D:\\" + std::string(124, 'n');   // 127 bytes and the NUL
    EXPECT_EQ(Full(fits.c_str()), fits);
    const std::string relativeFits(124, 'r');                    // D:\ added: 127
    EXPECT_EQ(Full(relativeFits.c_str()), "D:\\" + relativeFits);

    const std::string tooLong = fits + "n";
    const std::string relativeTooLong = relativeFits + "r";
    // Deep enough that the directory alone nearly fills the name.
    const std::string deep = MakeDeepDirectory();
    ASSERT_EQ(DosChDir(deep.c_str(), 0), NO_ERROR);   // 2 + 12 * 11 bytes and more: beyond 128
    // The directory is not cut short to fit; it is left out.
    char cwd[FILENAMESIZE];
    EXPECT_FALSE(QueryCurrentDir(cwd, sizeof cwd));
    EXPECT_STREQ(cwd, "D:\\");
    char result[FILENAMESIZE + 8];
    memset(result, '#', sizeof result);
    result[FILENAMESIZE + 7] = 0;
    const std::string untouched(result);
    for (const std::string& typed : {tooLong, relativeTooLong, std::string("X.TXT"),
                                     std::string(300, 'y')}) {
        EXPECT_FALSE(MakeFullPath(typed.c_str(), result)) << typed.size();
        EXPECT_EQ(std::string(result), untouched) << "written on refusal";
    }
    // An absolute name does not need the directory.
    EXPECT_EQ(Full("D:\\A.TXT"), "D:\\A.TXT");
}

// The directory the dialogs show: whole when it fits, else its drive, a
// mark, and as many of its last names as fit; never a shorter directory.
TEST_F(FileNameTest, ShownDirectoryIsWholeOrMarkedCut) {
    const std::string deep = MakeDeepDirectory();
    ASSERT_EQ(DosChDir(deep.c_str(), 0), NO_ERROR);
    ASSERT_EQ(deep.size(), 136u);
    const std::string from1 = deep.substr(deep.find("\\DIRECTORY1\\"));
    const struct {
        USHORT size;
        std::string shown;
    } cases[] = {
        {200, deep},
        {137, deep},
        {136, "D:\\..." + from1},
        {20, "D:\\...\\DIRECTORY11"},
        {19, "D:\\...\\DIRECTORY11"},
        {18, "D:\\..."},
        {8, "D:\\..."},
        {7, "untouched"},
    };
    for (const auto& c : cases) {
        char buffer[256] = "untouched";
        QueryShownDir(buffer, c.size);
        EXPECT_EQ(std::string(buffer), c.shown) << c.size;
        if (c.size >= 8) {
            EXPECT_LT(strlen(buffer), c.size) << c.size;
        }
    }
}

TEST_F(FileNameTest, DirectoryThatCannotBeNamedIsNeverCompletedAgainst) {
    mkdir(Host("WORK/\xE4\xB8\xAD").c_str(), 0755);
    ASSERT_EQ(DosSetDriveMapping(kDriveA, Host("WORK/\xE4\xB8\xAD").c_str()), NO_ERROR);
    // Only a drive's root can be current in a folder whose name is not expressible:
    // make the host folder itself the current directory of C: instead.
    ASSERT_EQ(DosChDir(("C:" + Host("WORK")).c_str(), 0), NO_ERROR);
    ASSERT_EQ(chdir(Host("WORK/\xE4\xB8\xAD").c_str()), 0);
    ASSERT_EQ(DosSelectDisk(3), NO_ERROR);
    char buffer[128];
    EXPECT_FALSE(QueryCurrentDir(buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "C:\\");
    // Shown, it is marked as not known rather than passed off as the root.
    QueryShownDir(buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "C:\\...");
    char result[FILENAMESIZE] = "old";
    EXPECT_FALSE(MakeFullPath("NOTES.TXT", result));
    EXPECT_STREQ(result, "old");
    EXPECT_TRUE(MakeFullPath("D:\\NOTES.TXT", result));
    EXPECT_TRUE(MakeFullPath("A:NOTES.TXT", result));
    EXPECT_STREQ(result, "A:\\NOTES.TXT");
    ASSERT_EQ(chdir("/"), 0);
    EXPECT_FALSE(MakeFullPath("Q:NOTES.TXT", result));   // no such drive
}

TEST(FileNames, BaseNameIsUpperCasedInPlace) {
    struct Case { const char* path; const char* base; const char* after; };
    const Case cases[] = {
        {"C:\\WORK\\notes.txt", "NOTES.TXT", "C:\\WORK\\NOTES.TXT"},
        {"A:x", "X", "A:X"},
        {"readme", "README", "README"},
        {"C:\\DIR\\caf\x82.txt", "CAF\x90.TXT", "C:\\DIR\\CAF\x90.TXT"},
        {"c:\\low\\", "", "c:\\low\\"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        char path[FILENAMESIZE];
        strcpy(path, c.path);
        CHAR* base = BaseName(path);
        EXPECT_STREQ(base, c.base) << c.path;
        EXPECT_STREQ(path, c.after) << c.path;
        EXPECT_EQ(base, path + strlen(path) - strlen(base)) << "points into the path";
    }
}

TEST(FileNames, FileExtension) {
    struct Case { const char* name; const char* extension; };
    const Case cases[] = {
        {"NOTES.TXT", "TXT"}, {"MAKEFILE", ""}, {"A.B.C", "B.C"}, {"MAIN.C", "C"}, {".", ""},
        {"TRAIL.", ""},
    };
    for (const Case& c : cases) {
        const CHAR* ext = FileExtension(c.name);
        EXPECT_STREQ(ext, c.extension) << c.name;
        EXPECT_GE(ext, c.name);
        EXPECT_LE(ext, c.name + strlen(c.name));
    }
}

}  // namespace
