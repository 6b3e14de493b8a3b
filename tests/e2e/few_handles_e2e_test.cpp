// The real binary allowed six file handles (ulimit -n 6): standard input,
// output and error, the display's connection and the signals' descriptor
// take five, the spare kept from the start the sixth. F2 still saves, and
// SIGTERM with unsaved changes still leaves the emergency copy beside the
// file.
#include <signal.h>

#include <fstream>

#include "editor_fixture.h"

namespace {

using namespace xtest;
using namespace std::chrono_literals;

class FewHandlesE2E : public EditorTest {};

TEST_F(FewHandlesE2E, SavesAndKeepsTheEmergencyCopy) {
    std::ofstream(dir + "/NOTES.TXT", std::ios::binary) << "one\r\n";
    // Handles the test program may have passed on are closed first.
    const Screen::Pixels empty = Snapshot();
    editor = Start({"/bin/sh", "-c", "exec 3<&- 4<&- 5<&- 6<&- 7<&- 8<&- 9<&-; ulimit -n 6 && exec \"$0\" NOTES.TXT",
                    VELMAR_BINARY},
                   {}, dir + "/velmar.log", dir);
    const std::string window = FindWindow(editor);
    ASSERT_FALSE(window.empty()) << Log();
    Xdo("windowfocus --sync " + window);
    ASSERT_TRUE(WaitScreenChange(empty)) << Log();

    ScreenChangesAfter([&] { Xdo("type --delay 30 'X'"); });
    Xdo("key F2");
    EXPECT_TRUE(WaitFor([&] { return File("NOTES.TXT") == "Xone\r\n"; }, 10s))
        << ::testing::PrintToString(File("NOTES.TXT")) << Log();

    ScreenChangesAfter([&] { Xdo("type --delay 30 'Y'"); });
    kill(editor, SIGTERM);
    EXPECT_EQ(EditorExit(), 128 + SIGTERM) << Log();
    EXPECT_EQ(File("NOTES.SAV"), "XYone\r\n");
    EXPECT_NE(Log().find("velmar: the unsaved changes were saved in " + dir + "/NOTES.SAV\n"), std::string::npos)
        << Log();
}

}  // namespace
