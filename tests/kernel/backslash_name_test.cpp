// Host files whose own names hold backslashes, made by other programs: a
// path that spells such a file exactly is that file; otherwise a backslash
// separates directories, as everywhere on the platform.
#include "pm_kernel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

constexpr USHORT kDriveD = 4;

TEST(BackslashInHostName, TheExactSpellingNamesTheFile) {
    testsupport::TempDir folder;
    const std::string root = folder.path().string();
    for (const char* dir : {"back", "sub", "dir\\name"}) fs::create_directory(root + "/" + dir);
    for (const char* file : {"back\\slash.txt", "back/slash.txt", "only\\here.txt", "sub/in\\name.txt"})
        std::ofstream(root + "/" + file).flush();
    ASSERT_EQ(DosSetDriveMapping(kDriveD, root.c_str()), NO_ERROR);

    struct Case { const char* path; USHORT rc; std::string host; };
    const Case cases[] = {
        {"D:\\back\\slash.txt", NO_ERROR, root + "/back\\slash.txt"},   // exact: the file wins
        {"D:\\BACK\\SLASH.TXT", NO_ERROR, root + "/back/slash.txt"},    // not exact: directories
        {"D:/back/slash.txt", NO_ERROR, root + "/back/slash.txt"},      // a slash always separates
        {"D:\\back\\new.txt", NO_ERROR, root + "/back/new.txt"},
        {"D:\\only\\here.txt", NO_ERROR, root + "/only\\here.txt"},
        {"D:\\SUB\\in\\name.txt", NO_ERROR, root + "/sub/in\\name.txt"},
        {"D:\\dir\\name", ERROR_PATH_NOT_FOUND, ""},                    // a directory is not taken whole
    };
    for (const Case& c : cases) {
        char host[CCHMAXHOSTPATH];
        EXPECT_EQ(DosMapHostPath(c.path, host, sizeof host), c.rc) << c.path;
        EXPECT_EQ(host, c.host) << c.path;
    }
    DosSetDriveMapping(kDriveD, nullptr);
}

}  // namespace
