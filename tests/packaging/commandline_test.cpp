// velmar --help, --version and --recover answer on standard output and end with 0
// before any display is opened, so they work on a machine without one and
// leave nothing behind; any other first argument, even one beginning with
// '-', is a file to edit, which here needs the display there is not.
#include <gtest/gtest.h>

#include "run.h"

namespace packaging {
namespace {

struct CommandLineCase {
    const char* name;
    std::vector<std::string> args;
    int code;
    std::string outStart;  // what standard output begins with
};

const CommandLineCase kCases[] = {
    {"Help", {"--help"}, 0, "Usage: velmar [FILE]\n"},
    {"HelpWithMore", {"--help", "notes.txt"}, 0, "Usage: velmar [FILE]\n"},
    {"Version", {"--version"}, 0, "velmar " VELMAR_VERSION "\n"},
    // With no copy kept, it says so, and makes no folder for them.
    {"Recover", {"--recover"}, 0, "No recovery copies in "},
    {"DashNameIsAFile", {"-x"}, 1, ""},
    {"LongerNameIsAFile", {"--helpful"}, 1, ""},
    {"OptionAfterTheFile", {"notes.txt", "--help"}, 1, ""},
};

// Named in the test list by its name alone.
void PrintTo(const CommandLineCase& c, std::ostream* os) { *os << c.name; }

class CommandLine : public ::testing::TestWithParam<CommandLineCase> {
protected:
    // No display of any kind, and a home and cache of the test's own, so that
    // whatever the editor would write can be seen.
    Result RunEditor(const std::vector<std::string>& args) {
        std::vector<std::string> argv{VELMAR_BINARY};
        argv.insert(argv.end(), args.begin(), args.end());
        RunOptions options;
        options.cwd = work.path();
        options.env = {{"DISPLAY", std::nullopt},
                       {"WAYLAND_DISPLAY", std::nullopt},
                       {"HOME", (home.path()).string()},
                       {"XDG_CACHE_HOME", (home.path() / "cache").string()},
                       {"XDG_STATE_HOME", std::nullopt}};
        return RunProgram(argv, options);
    }

    TempDir work, home;
};

TEST_P(CommandLine, AnswersWithoutADisplay) {
    const CommandLineCase& c = GetParam();
    Result r = RunEditor(c.args);
    EXPECT_EQ(r.code, c.code) << r.err;
    EXPECT_EQ(r.out.substr(0, c.outStart.size()), c.outStart);
    if (c.code == 0) {
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(ListFiles(work.path()), std::vector<std::string>{}) << "files left in the current directory";
        EXPECT_EQ(ListFiles(home.path()), std::vector<std::string>{}) << "files left in the home or the cache";
    } else {
        // Not refused as an unknown option: it went on to open the display.
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("display"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("option"), std::string::npos) << r.err;
    }
}

INSTANTIATE_TEST_SUITE_P(Arguments, CommandLine, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CommandLineHelp, NamesTheKeysThatMatter) {
    TempDir work;
    Result r = RunProgram({VELMAR_BINARY, "--help"}, {work.path(), {{"DISPLAY", std::nullopt}}});
    for (const char* key : {"F2", "save", "F3", "open", "Alt+F4", "exit", "--version"})
        EXPECT_NE(r.out.find(key), std::string::npos) << key << " is missing from:\n" << r.out;
    EXPECT_EQ(r.out.back(), '\n');
}

// A full disk under standard output is a failure, said as one.
TEST(CommandLineHelp, OutputThatCannotBeWrittenEndsWithOne) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "/dev/full is missing";
    for (const char* option : {"--help", "--version", "--recover"}) {
        Result r = RunProgram({"sh", "-c", "exec \"$0\" \"$1\" >/dev/full", VELMAR_BINARY, option},
                       {{}, {{"DISPLAY", std::nullopt}}});
        EXPECT_EQ(r.code, 1) << option;
        EXPECT_NE(r.err.find("cannot write"), std::string::npos) << option << ": " << r.err;
    }
}

}  // namespace
}  // namespace packaging
