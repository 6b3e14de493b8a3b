// Keys sent with no pause between them, as fast as a key can follow the one
// before: a press may come while the last frame is still being copied and
// its release in the same read. Every key must still reach the text, in its
// order, and be saved.
#include <fstream>

#include "editor_fixture.h"

namespace {

using namespace xtest;

using FastTypingE2E = EditorTest;

TEST_F(FastTypingE2E, EveryKeyTypedWithoutPauseIsSaved) {
    std::ofstream(dir + "/fast.txt", std::ios::binary) << "tail\r\n";
    const std::string window = StartEditor({"fast.txt"});
    ASSERT_FALSE(window.empty()) << Log();
    ASSERT_TRUE(WaitTitle(window, "Velmar - FAST.TXT")) << Title(window);

    // A character and BackSpace alternating leave nothing; the characters
    // after them stay, each where it was typed.
    std::string keys = "key --delay 0";
    for (int i = 0; i < 40; ++i) keys += " a BackSpace";
    Xdo(keys);
    Xdo("type --delay 0 'quick brown'");
    Xdo("key --delay 0 BackSpace BackSpace n space");
    Xdo("key F2");
    EXPECT_TRUE(WaitFor([&] { return File("fast.txt") == "quick bron tail\r\n"; })) << "on disk: " << File("fast.txt");
    Xdo("key alt+F4");
    EXPECT_EQ(EditorExit(), 0) << Log();
}

}  // namespace
