// The desktop entry, the AppStream metadata and the manual page as the
// system's own checkers and readers see them. A checker that is not installed
// skips its case (scripts/setup installs them all).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sstream>

#include "needed_tool.h"
#include "run.h"

namespace packaging {
namespace {

const std::string kDesktop = VELMAR_SOURCE_DIR "/packaging/velmar.desktop";
const std::string kMetainfo = VELMAR_PACKAGING_OUT "/" VELMAR_APPSTREAM_ID ".metainfo.xml";
const std::string kManual = VELMAR_PACKAGING_OUT "/velmar.1";

struct ValidatorCase {
    const char* name;
    std::vector<std::string> command;
    bool silent;  // passing means saying nothing at all
};

const ValidatorCase kValidators[] = {
    {"DesktopFileValidate", {"desktop-file-validate", kDesktop}, true},
    {"AppStreamValidate", {"appstreamcli", "validate", "--no-net", "--pedantic", kMetainfo}, false},
    {"MandocLint", {"mandoc", "-Tlint", "-W", "style", kManual}, true},
    {"GroffWarnings", {"groff", "-ww", "-t", "-man", "-z", kManual}, true},
};

// Named in the test list by its name alone.
void PrintTo(const ValidatorCase& c, std::ostream* os) { *os << c.name; }

class Validator : public ::testing::TestWithParam<ValidatorCase> {};

TEST_P(Validator, Accepts) {
    const ValidatorCase& c = GetParam();
    if (!Have(c.command[0])) SKIP_OR_FAIL_IN_CI(c.command[0] + " is not installed (scripts/setup installs it)");
    Result r = RunProgram(c.command);
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_EQ(c.silent ? r.out + r.err : r.err, "");
}

INSTANTIATE_TEST_SUITE_P(Files, Validator, ::testing::ValuesIn(kValidators),
                         [](const auto& info) { return std::string(info.param.name); });

// What `man velmar` shows: the sections and the rules a user must know.
TEST(ManualPage, ReadsAsTheUserSeesIt) {
    if (!Have("man")) SKIP_OR_FAIL_IN_CI("man is not installed (scripts/setup installs it)");
    Result r = RunProgram({"man", "-l", kManual}, {{}, {{"MANPAGER", "cat"}, {"MANWIDTH", "80"}, {"LANG", "C.UTF-8"}}});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    for (const char* text : {"NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "KEYS", "FILES", "EXIT STATUS",
                             "velmar [FILE]", "CR LF", "code page 850", "253 characters", "4096 lines",
                             "50,000 bytes", "NAME.SAV", "$HOME", "XDG_CACHE_HOME/velmar/", "~/.cache/velmar/",
                             "SIGTERM", "128 + the signal", "Velmar " VELMAR_VERSION, VELMAR_RELEASE_DATE})
        EXPECT_NE(r.out.find(text), std::string::npos) << "\"" << text << "\" is missing";
}

// The entry names what the X11 host sets, and never becomes the default
// for any kind of file.
TEST(DesktopEntry, NamesTheProgramAndItsWindow) {
    std::istringstream in(ReadFile(kDesktop));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    for (const char* line : {"[Desktop Entry]", "Type=Application", "Name=Velmar", "GenericName=Text Editor",
                             "Exec=velmar %f", "Icon=velmar", "Terminal=false", "Categories=Utility;TextEditor;",
                             "StartupWMClass=velmar"})
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
    for (const auto& line : lines) EXPECT_NE(line.rfind("MimeType=", 0), 0u) << line;
}

TEST(AppStream, LaunchesTheDesktopEntry) {
    std::string xml = ReadFile(kMetainfo);
    EXPECT_NE(xml.find("<id>" VELMAR_APPSTREAM_ID "</id>"), std::string::npos);
    EXPECT_NE(xml.find("<launchable type=\"desktop-id\">velmar.desktop</launchable>"), std::string::npos);
    EXPECT_NE(xml.find("<release version=\"" VELMAR_VERSION "\" date=\"" VELMAR_RELEASE_DATE "\""), std::string::npos)
        << "the newest release listed is not the changelog's latest entry";
    EXPECT_NE(xml.find("<project_license>MIT</project_license>"), std::string::npos);
}

// The package's copyright file is machine-readable and gives the licence
// with the very text of LICENSE.
TEST(Licence, TheCopyrightFileGivesTheTextOfLicense) {
    const std::string copyright = ReadFile(VELMAR_SOURCE_DIR "/packaging/copyright");
    const std::string licence = ReadFile(VELMAR_SOURCE_DIR "/LICENSE");
    EXPECT_EQ(copyright.rfind("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n", 0), 0u);
    EXPECT_NE(copyright.find("\nFiles: *\nCopyright: 2026 The Velmar authors\nLicense: MIT\n"), std::string::npos);
    EXPECT_NE(licence.find("Copyright (c) 2026 The Velmar authors\n"), std::string::npos);
    // The standalone paragraph: each line indented by one space, "." for an empty one.
    const size_t start = copyright.find("\n\nLicense: MIT\n");
    ASSERT_NE(start, std::string::npos);
    std::istringstream in(copyright.substr(start + std::strlen("\n\nLicense: MIT\n")));
    std::string text;
    for (std::string line; std::getline(in, line) && line.rfind(' ', 0) == 0;)
        text += (line == " ." ? "" : line.substr(1)) + "\n";
    EXPECT_NE(licence.find("\n" + text), std::string::npos) << text;
    EXPECT_EQ(text.rfind("Permission is hereby granted", 0), 0u) << text;
}

}  // namespace
}  // namespace packaging
