// The first build of the fonts takes the system's own font files without
// loading fontconfig, unless the user steers fontconfig: then, or when a
// file is missing or unreadable, fontconfig answers. Either way the fonts
// are the same, glyph for glyph, where both find the same files.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "gpi_fixture.h"
#include "gpi_internal.h"
#include "pm_gpi.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// What a fresh process built: whether fontconfig was loaded for it, the
// files the fonts came from, and how they draw.
struct Built {
    bool fontconfig = false;
    std::string sources, drawn;
};

// Builds the fonts in a child process, so that no library is loaded before.
Built BuildInChild(const fs::path& out) {
    pid_t pid = fork();
    if (pid == 0) {
        gpi::ResetFonts(true);
        gpi::DeferFontCache(true);  // the libraries stay open until the cache is written
        const gpi::FontId fixed = gpi::FixedFont(), system = gpi::SystemFont();
        const bool loaded = ReadAll("/proc/self/maps").find("libfontconfig") != std::string::npos;
        std::ofstream(out, std::ios::binary) << (loaded ? "1" : "0") << "\n"
                                             << gpi::FontSource(fixed) << "|" << gpi::FontSource(system) << "\n"
                                             << Drawn(fixed) << Drawn(system);
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    Built b;
    const std::string all = ReadAll(out);
    const size_t one = all.find('\n'), two = all.find('\n', one + 1);
    if (!WIFEXITED(status) || one == std::string::npos || two == std::string::npos) return b;
    b.fontconfig = all.compare(0, one, "1") == 0;
    b.sources = all.substr(one + 1, two - one - 1);
    b.drawn = all.substr(two + 1);
    return b;
}

class FontFiles : public ::testing::Test {
protected:
    void SetUp() override {
        system_ = std::string(gpi::packagedFontFolder);
        if (!fs::exists(system_ + "NimbusMonoPS-Bold.otf") || !fs::exists(system_ + "NimbusSans-Regular.otf"))
            GTEST_SKIP() << "the system's font files are not installed";
        dir_ = fs::temp_directory_path() / ("velmar_fontfiles_" + std::to_string(getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "home");
        for (const char* name : {"FONTCONFIG_FILE", "FONTCONFIG_PATH", "FONTCONFIG_SYSROOT", "XDG_CONFIG_HOME",
                                 "XDG_DATA_HOME"})
            unsetenv(name);
        setenv("HOME", (dir_ / "home").c_str(), 1);
    }
    void TearDown() override {
        gpi::packagedFontFolder = system_.c_str();
        unsetenv("FONTCONFIG_FILE");
        unsetenv("XDG_DATA_HOME");
        if (!dir_.empty()) fs::remove_all(dir_);
    }
    // A first start: an empty cache folder of its own.
    Built FirstStart(const std::string& name) {
        setenv("XDG_CACHE_HOME", (dir_ / ("cache-" + name)).c_str(), 1);
        return BuildInChild(dir_ / ("built-" + name));
    }

    std::string system_;
    fs::path dir_;
};

TEST_F(FontFiles, FontconfigIsAskedOnlyWhenTheUserSteersIt) {
    const fs::path home = dir_ / "home";
    const fs::path conf = dir_ / "fonts.conf";
    std::ofstream(conf) << "<?xml version=\"1.0\"?><fontconfig><include>/etc/fonts/fonts.conf</include></fontconfig>\n";
    const struct {
        const char* name;
        std::function<void()> steer;
        bool fontconfig;
    } cases[] = {
        {"nothing of the user's", [] {}, false},
        {"a configuration named by the environment", [&] { setenv("FONTCONFIG_FILE", conf.c_str(), 1); }, true},
        {"settings of the user's", [&] { fs::create_directories(home / ".config" / "fontconfig"); }, true},
        // Files where the font folders would be: only that they are there
        // counts, and fontconfig, finding no folder, writes no cache of
        // them into the system's cache folder.
        {"fonts of the user's", [&] { std::ofstream(home / ".fonts").flush(); }, true},
        {"fonts in the user's data folder", [&] {
             setenv("XDG_DATA_HOME", (dir_ / "data").c_str(), 1);
             fs::create_directories(dir_ / "data");
             std::ofstream(dir_ / "data" / "fonts").flush();
         }, true},
    };
    const std::string files = system_ + "NimbusMonoPS-Bold.otf|" + system_ + "NimbusSans-Regular.otf";
    std::string first;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(home);
        fs::create_directories(home);
        unsetenv("FONTCONFIG_FILE");
        unsetenv("XDG_DATA_HOME");
        c.steer();
        const Built b = FirstStart(c.name);
        EXPECT_EQ(b.fontconfig, c.fontconfig);
        EXPECT_EQ(b.sources, files) << "this host's fontconfig answers the system's files";
        ASSERT_FALSE(b.drawn.empty());
        if (first.empty()) first = b.drawn;
        EXPECT_EQ(b.drawn, first) << "the fonts differ from those fontconfig answers";
    }
}

// A system's file missing or not a font: fontconfig answers, and the fonts
// are what it finds.
TEST_F(FontFiles, AMissingOrDamagedFileLeavesItToFontconfig) {
    const Built reference = FirstStart("reference");
    ASSERT_FALSE(reference.fontconfig);
    const fs::path folder = dir_ / "fonts";
    const struct {
        const char* name;
        std::function<void()> make;
    } cases[] = {
        {"missing", [&] { fs::copy_file(system_ + "NimbusSans-Regular.otf", folder / "NimbusSans-Regular.otf"); }},
        {"not a font", [&] {
             fs::copy_file(system_ + "NimbusSans-Regular.otf", folder / "NimbusSans-Regular.otf");
             std::ofstream(folder / "NimbusMonoPS-Bold.otf") << std::string(4096, 'x');
         }},
        {"a folder in its place", [&] {
             fs::copy_file(system_ + "NimbusSans-Regular.otf", folder / "NimbusSans-Regular.otf");
             fs::create_directory(folder / "NimbusMonoPS-Bold.otf");
         }},
    };
    const std::string path = folder.string() + "/";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder);
        fs::create_directories(folder);
        c.make();
        gpi::packagedFontFolder = path.c_str();
        const Built b = FirstStart(c.name);
        gpi::packagedFontFolder = system_.c_str();
        EXPECT_TRUE(b.fontconfig);
        EXPECT_EQ(b.sources, reference.sources);
        EXPECT_EQ(b.drawn, reference.drawn);
    }
}

}  // namespace
