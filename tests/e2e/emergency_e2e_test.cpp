// The real binary in a private X server, ended with unsaved changes: by
// SIGTERM (logout), by SIGHUP while it asks about them, by SIGINT with
// nothing to keep, and by killing the X server under it. The copy on disk,
// its name on standard error and the exit code are what a user would find.
#include <signal.h>

#include <filesystem>
#include <fstream>

#include "editor_fixture.h"

namespace {

using namespace xtest;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string kNotes = "one\r\ntwo\r\n";

struct Case {
    const char* name;
    bool modify;
    bool askFirst;   // Alt+F4 first: "File Unsaved; Save?" is up
    int signal;      // 0: the X server is killed
    int code;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class EmergencyE2E : public EditorTest, public ::testing::WithParamInterface<Case> {};

TEST_P(EmergencyE2E, TheChangesAreKept) {
    const Case& c = GetParam();
    std::ofstream(dir + "/NOTES.TXT", std::ios::binary) << kNotes;
    const std::string window = StartEditor({"NOTES.TXT"});
    ASSERT_FALSE(window.empty()) << Log();
    ASSERT_TRUE(WaitTitle(window, "Velmar - NOTES.TXT")) << Title(window);
    // The typed key is in the document once the window has drawn it, and
    // the question is up once the screen shows it.
    if (c.modify) ScreenChangesAfter([&] { Xdo("type --delay 30 'X'"); });
    if (c.askFirst) ScreenChangesAfter([&] { Xdo("key alt+F4"); });
    if (c.signal) kill(editor, c.signal);
    else StopServer();
    EXPECT_EQ(EditorExit(), c.code) << Log();
    EXPECT_EQ(File("NOTES.TXT"), kNotes);
    const std::string log = Log();
    if (!c.modify) {
        EXPECT_FALSE(fs::exists(dir + "/NOTES.SAV"));
        EXPECT_EQ(log.find("unsaved changes"), std::string::npos) << log;
        return;
    }
    EXPECT_EQ(File("NOTES.SAV"), "Xone\r\ntwo\r\n");
    EXPECT_NE(log.find("velmar: the unsaved changes were saved in " + dir + "/NOTES.SAV\n"), std::string::npos) << log;
}

const Case kCases[] = {
    {"Sigterm", true, false, SIGTERM, 128 + SIGTERM},
    {"SighupWhileItAsks", true, true, SIGHUP, 128 + SIGHUP},
    {"SigintWithNothingToKeep", false, false, SIGINT, 128 + SIGINT},
    {"TheXServerIsKilled", true, false, 0, 1},
};

INSTANTIATE_TEST_SUITE_P(Ends, EmergencyE2E, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
