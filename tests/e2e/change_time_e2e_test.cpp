// The real binary and another program that rewrites the file with the same
// size and puts its modification time back, as cp -p and rsync -t do: F2
// asks before writing over it, and No leaves the other program's bytes.
#include <fstream>

#include "editor_fixture.h"

namespace {

using namespace xtest;

class ChangeTimeE2E : public EditorTest {};

TEST_F(ChangeTimeE2E, ARewriteThatKeepsSizeAndTimeIsAskedAbout) {
    std::ofstream(dir + "/shared.txt", std::ios::binary) << "ours\r\n";
    std::ofstream(dir + "/theirs.txt", std::ios::binary) << "THEM\r\n";
    const std::string window = StartEditor({"shared.txt"});
    ASSERT_FALSE(window.empty()) << Log();
    ASSERT_TRUE(ScreenChangesAfter([&] { Xdo("type --delay 30 'X'"); }));
    int status = 0;
    Shell("cd " + dir + " && touch -r shared.txt theirs.txt && cp -p theirs.txt shared.txt", &status);
    ASSERT_EQ(status, 0);
    const std::string theirs = "THEM\r\n";
    // "File Changed on Disk; Replace?" comes up; nothing is written, nor after No.
    ASSERT_TRUE(ScreenChangesAfter([&] { Xdo("key F2"); })) << "saved without asking";
    EXPECT_EQ(File("shared.txt"), theirs);
    ASSERT_TRUE(ScreenChangesAfter([&] { Xdo("key n"); }));
    EXPECT_EQ(File("shared.txt"), theirs);
}

}  // namespace
