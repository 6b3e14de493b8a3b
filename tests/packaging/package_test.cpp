// The Debian package that scripts/package makes, built here with cpack from
// this build: its control fields, its files, and what lintian says of it.
// Skipped when the Debian packaging tools are missing.
#include <gtest/gtest.h>

#include <sstream>

#include "needed_tool.h"
#include "run.h"

namespace packaging {
namespace {

// cpack runs once for the whole suite and leaves its result and the package's path in static
// members, which the tests then only read. Without the tools nothing is built, and SetUp deals
// with that for each test.
class Package : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!Have("dpkg-deb") || !Have("dpkg-shlibdeps")) return;
        out = new TempDir;
        built = RunProgram({CPACK_COMMAND, "--config", VELMAR_BUILD_DIR "/CPackConfig.cmake", "-G", "DEB", "-B",
                     out->path().string()});
        // ListFiles returns paths from every depth, so the test for a slash keeps only a .deb at
        // the top of the output folder.
        for (const auto& name : ListFiles(out->path()))
            if (name.find('/') == std::string::npos && name.ends_with(".deb")) deb = (out->path() / name).string();
    }
    static void TearDownTestSuite() {
        // out is still null when the tools were missing, and deleting null does nothing.
        delete out;
        out = nullptr;
    }
    void SetUp() override {
        if (!Have("dpkg-deb") || !Have("dpkg-shlibdeps"))
            SKIP_OR_FAIL_IN_CI("dpkg-deb or dpkg-shlibdeps is not installed: no Debian package to look at");
        // Checked here so that a failed build stops each test before it hands an empty path to
        // dpkg-deb.
        ASSERT_EQ(built.code, 0) << built.out << built.err;
        ASSERT_FALSE(deb.empty()) << "cpack wrote no .deb:\n" << built.out;
    }

    // A pointer, so that the folder is made and removed with the suite and not at program start
    // and exit.
    static inline TempDir* out = nullptr;
    static inline Result built;
    static inline std::string deb;
};

TEST_F(Package, ControlFields) {
    const std::string name = "velmar_" VELMAR_VERSION "_";
    // Compared up to the second underscore only; the rest of the file name is left open.
    EXPECT_EQ(deb.substr(deb.rfind('/') + 1, name.size()), name);
    Result r = RunProgram({"dpkg-deb", "-I", deb});
    ASSERT_EQ(r.code, 0) << r.err;
    // dpkg-deb -I indents the control fields by one space. The leading space and the closing
    // newline together pin a whole line; Maintainer has no newline because its value is not
    // checked.
    for (const char* field : {" Package: velmar\n", " Version: " VELMAR_VERSION "\n", " Section: editors\n",
                              " Priority: optional\n", " Maintainer: ",
                              " Description: small editor for plain text files with CR LF line ends\n",
                              " Recommends: fonts-urw-base35\n"})
        EXPECT_NE(r.out.find(field), std::string::npos) << field << "is missing from:\n" << r.out;
    // Worked out from the binary's libraries, and the font libraries it
    // loads itself at start.
    size_t depends = r.out.find(" Depends: ");
    ASSERT_NE(depends, std::string::npos) << r.out;
    // Cut down to the Depends line, so that a library named in another field cannot satisfy the
    // check.
    std::string line = r.out.substr(depends, r.out.find('\n', depends) - depends);
    for (const char* library : {"libc6 (>= ", "libstdc++6 (>= ", "libfreetype6", "libfontconfig1"})
        EXPECT_NE(line.find(library), std::string::npos) << library << " is missing from" << line;
}

TEST_F(Package, FilesAsDebianKeepsThem) {
    Result r = RunProgram({"dpkg-deb", "-c", deb});
    ASSERT_EQ(r.code, 0) << r.err;
    // The path is matched with the newline after it, so velmar.1 is not found inside velmar.1.gz.
    // The search for an uncompressed page below relies on the same thing.
    for (const char* path : {"./usr/bin/velmar", "./usr/share/applications/velmar.desktop",
                             "./usr/share/icons/hicolor/48x48/apps/velmar.png",
                             "./usr/share/icons/hicolor/scalable/apps/velmar.svg", "./usr/share/man/man1/velmar.1.gz",
                             "./usr/share/doc/velmar/copyright", "./usr/share/doc/velmar/changelog.gz",
                             "./usr/share/metainfo/" VELMAR_APPSTREAM_ID ".metainfo.xml"})
        EXPECT_NE(r.out.find(std::string(path) + "\n"), std::string::npos) << path << " is missing from:\n" << r.out;
    std::istringstream lines(r.out);
    // Folders are listed too, so their ownership is checked along with that of the files.
    for (std::string line; std::getline(lines, line);)
        EXPECT_NE(line.find(" root/root "), std::string::npos) << "not owned by root: " << line;
    EXPECT_EQ(r.out.find("./usr/share/man/man1/velmar.1\n"), std::string::npos) << "uncompressed manual page";
}

TEST_F(Package, LintianFindsNoErrorsOrWarnings) {
    if (!Have("lintian")) SKIP_OR_FAIL_IN_CI("lintian is not installed (scripts/setup installs it)");
    Result r = RunProgram({"lintian", "--suppress-tags", "binary-has-unneeded-section", deb});
    EXPECT_LT(r.code, 2) << r.out;  // 2: an error was found
    // The exit code is only held below 2, so the report itself is searched for errors and for
    // warnings.
    EXPECT_EQ(r.out.find("E: "), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("W: "), std::string::npos) << r.out;
}

}  // namespace
}  // namespace packaging
