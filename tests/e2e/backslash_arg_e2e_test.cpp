// A command-line name with a backslash in it, beside a folder that the
// platform's reading of the backslash would go into: the editor opens and
// saves the file the user named, and the other is left as it was.
#include <filesystem>
#include <fstream>

#include "editor_fixture.h"

namespace {

using namespace xtest;
using namespace std::chrono_literals;

class BackslashArgE2E : public EditorTest {};

TEST_F(BackslashArgE2E, TheFileNamedExactlyIsOpenedAndSaved) {
    std::filesystem::create_directory(dir + "/back");
    std::ofstream(dir + "/back/slash.txt", std::ios::binary) << "other\r\n";
    std::ofstream(dir + "/back\\slash.txt", std::ios::binary) << "mine\r\n";
    const std::string window = StartEditor({"back\\slash.txt"});
    ASSERT_FALSE(window.empty()) << Log();
    ScreenChangesAfter([&] { Xdo("type --delay 30 'X'"); });
    Xdo("key F2");
    EXPECT_TRUE(WaitFor([&] { return File("back\\slash.txt") == "Xmine\r\n"; }, 10s))
        << ::testing::PrintToString(File("back\\slash.txt")) << Log();
    EXPECT_EQ(File("back/slash.txt"), "other\r\n");
}

}  // namespace
