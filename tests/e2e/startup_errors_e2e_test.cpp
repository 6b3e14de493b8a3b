// A file named at start that cannot be edited: the modal "Program Error"
// box on the display, and the name and the reason on standard error too,
// for a display nobody looks at. Enter on the box ends with 1.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "editor_fixture.h"

namespace {

using namespace xtest;
namespace fs = std::filesystem;

struct StartupError {
    const char* name;
    const char* arg;
    const char* said;
    std::function<void(const std::string& dir)> make;
    bool unprivileged;  // run as a user the file's mode keeps out
};

void PrintTo(const StartupError& e, std::ostream* os) { *os << e.name; }

class StartupErrors : public EditorTest, public ::testing::WithParamInterface<StartupError> {};

TEST_P(StartupErrors, SaidOnStandardErrorAndInTheBox) {
    const StartupError& c = GetParam();
    c.make(dir);
    std::vector<std::string> argv = {VELMAR_BINARY, c.arg};
    if (c.unprivileged && geteuid() == 0) {
        if (!HaveTool("setpriv")) GTEST_SKIP() << "needs setpriv to run as nobody, since root reads any file";
        argv.insert(argv.begin(), {"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"});
        fs::permissions(dir, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    }
    editor = Start(argv, {}, dir + "/velmar.log", dir);
    const std::string said = std::string("velmar: ") + c.said + "\n";
    EXPECT_TRUE(WaitFor([&] { return Log() == said; })) << Log();
    // The box is up and waits for the user; Enter ends the program.
    const std::string window = FindWindow(editor);
    ASSERT_FALSE(window.empty());
    Xdo("windowfocus --sync " + window);
    Xdo("key Return");
    EXPECT_EQ(EditorExit(), 1) << Log();
    EXPECT_EQ(Log(), said);
}

void Nothing(const std::string&) {}

const StartupError kErrors[] = {
    {"Missing", "missing.txt", "MISSING.TXT: No such file or directory", Nothing, false},
    {"MissingFolder", "nowhere/a.txt", "A.TXT: No such file or directory", Nothing, false},
    {"AFolder", "sub", "SUB: Is a directory", [](const std::string& d) { fs::create_directory(d + "/sub"); }, false},
    {"NoPermission", "locked.txt", "LOCKED.TXT: Permission denied",
     [](const std::string& d) {
         std::ofstream(d + "/locked.txt") << "x\r\n";
         fs::permissions(d + "/locked.txt", fs::perms::none);
     },
     true},
    {"TooLarge", "big.txt", "BIG.TXT: file too large",
     [](const std::string& d) { std::ofstream(d + "/big.txt") << std::string(60000, 'a'); }, false},
};

INSTANTIATE_TEST_SUITE_P(Startup, StartupErrors, ::testing::ValuesIn(kErrors),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
