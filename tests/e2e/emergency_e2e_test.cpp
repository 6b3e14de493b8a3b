// The real binary in a private X server, ended with unsaved changes: by
// SIGTERM (logout), by SIGHUP while it asks about them, by SIGINT with
// nothing to keep, and by killing the X server under it. The copy on disk,
// its name on standard error and the exit code are what a user would find.
#include "e2e_support.h"

namespace {

using namespace e2e;

const std::string kNotes = "one\r\ntwo\r\n";

struct Case {
    const char* name;
    bool modify;
    bool askFirst;   // Alt+F4 first: "File Unsaved; Save?" is up
    int signal;      // 0: the X server is killed
    int code;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class EmergencyE2E : public XTest, public ::testing::WithParamInterface<Case> {};

TEST_P(EmergencyE2E, TheChangesAreKept) {
    const Case& c = GetParam();
    if (!HaveProgram("Xvfb") || !HaveProgram("xdotool")) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    if (c.signal == 0 && Shell(std::string("ldd ") + VELMAR_BINARY + " | grep -c libSDL2") != "0")
        GTEST_SKIP() << "the SDL host ends inside Xlib when the display goes; this needs the X11 host";
    ASSERT_TRUE(StartXvfb());
    std::ofstream(dir + "/NOTES.TXT", std::ios::binary) << kNotes;
    const std::string window = StartEditor({"NOTES.TXT"}, "Velmar - NOTES.TXT");
    ASSERT_FALSE(window.empty()) << ReadAll(dir + "/velmar.log");
    if (c.modify) X("xdotool type --delay 30 'X'");
    if (c.askFirst) {
        X("xdotool key alt+F4");
        std::this_thread::sleep_for(300ms);
    }
    // Typed keys are in once the window has drawn them: wait a moment.
    std::this_thread::sleep_for(300ms);
    if (c.signal) kill(editor, c.signal);
    else StopXvfb();
    EXPECT_EQ(EditorExit(), c.code) << ReadAll(dir + "/velmar.log");
    EXPECT_EQ(ReadAll(dir + "/NOTES.TXT"), kNotes);
    const std::string log = ReadAll(dir + "/velmar.log");
    if (!c.modify) {
        EXPECT_FALSE(fs::exists(dir + "/NOTES.SAV"));
        EXPECT_EQ(log.find("unsaved changes"), std::string::npos) << log;
        return;
    }
    EXPECT_EQ(ReadAll(dir + "/NOTES.SAV"), "Xone\r\ntwo\r\n");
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
