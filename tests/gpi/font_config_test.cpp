// Fonts built from the font files under fontconfig configurations that load
// by different ways: one that names folders for fontconfig's caches, and
// the same without them, which fontconfig's own start-up completes with a
// folder of its own. Both give the same fonts, glyph for glyph.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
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


TEST(FontConfig, AConfigurationWithoutCacheFoldersGivesTheSameFonts) {
    const std::string system = ReadAll("/etc/fonts/fonts.conf");
    if (system.empty()) GTEST_SKIP() << "no fontconfig configuration on this host";
    const fs::path dir = fs::temp_directory_path() / ("velmar_fontconfig_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);

    const fs::path with = dir / "with.conf", without = dir / "without.conf";
    std::ofstream(with) << "<?xml version=\"1.0\"?><fontconfig><include>/etc/fonts/fonts.conf</include></fontconfig>\n";
    // The system's configuration less its cache folders; its folder of
    // further rules named in full, since this file is elsewhere.
    std::string bare = std::regex_replace(system, std::regex("<cachedir[^>]*>[^<]*</cachedir>"), "");
    bare = std::regex_replace(bare, std::regex(">conf\\.d<"), ">/etc/fonts/conf.d<");
    std::ofstream(without) << bare;

    std::string drawn[2][2];
    const fs::path* configs[2] = {&with, &without};
    for (int c = 0; c < 2; ++c) {
        setenv("FONTCONFIG_FILE", configs[c]->c_str(), 1);
        // An empty cache folder each time: the fonts are built from the font
        // files, and fontconfig keeps what it scans here when no folder is named.
        setenv("XDG_CACHE_HOME", (dir / ("cache" + std::to_string(c))).c_str(), 1);
        gpi::ResetFonts(true);
        ASSERT_FALSE(gpi::FontsFromCache());
        drawn[c][0] = Drawn(gpi::SystemFont());
        drawn[c][1] = Drawn(gpi::FixedFont());
        gpi::ResetFonts(true);  // lets the libraries go before the next
    }
    unsetenv("FONTCONFIG_FILE");
    fs::remove_all(dir);
    if (drawn[0][1].ends_with("built-in")) GTEST_SKIP() << "no host fonts";
    EXPECT_EQ(drawn[0][0], drawn[1][0]) << "the proportional font";
    EXPECT_EQ(drawn[0][1], drawn[1][1]) << "the fixed-pitch font";
    EXPECT_NE(drawn[0][1].find("/"), std::string::npos) << "a host font file was used";
}

// What fontconfig says of a configuration is said once, whether its own
// load is kept or done again the ordinary way (no cache folder named, or
// no file at all).
TEST(FontConfig, ItsWarningsAreSaidOnce) {
    const fs::path dir = fs::temp_directory_path() / ("velmar_fontwarn_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const struct {
        const char* name;
        const char* body;  // null: no file there
        const char* said;
    } cases[] = {
        {"with the system's cache folders",
         "<?xml version=\"1.0\"?><fontconfig><include>/etc/fonts/fonts.conf</include><bogus/></fontconfig>\n",
         "unknown element \"bogus\""},
        {"without a cache folder", "<?xml version=\"1.0\"?><fontconfig><bogus/></fontconfig>\n",
         "unknown element \"bogus\""},
        {"no file", nullptr, "Cannot load"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path conf = dir / ("case" + std::to_string(n) + ".conf");
        if (c.body) std::ofstream(conf) << c.body;
        setenv("FONTCONFIG_FILE", conf.c_str(), 1);
        setenv("XDG_CACHE_HOME", (dir / ("cache" + std::to_string(n++))).c_str(), 1);
        ::testing::internal::CaptureStderr();
        gpi::ResetFonts(true);
        gpi::FixedFont();
        gpi::ResetFonts(true);
        const std::string said = ::testing::internal::GetCapturedStderr();
        const size_t first = said.find(c.said);
        EXPECT_NE(first, std::string::npos) << said;
        EXPECT_EQ(said.find(c.said, first + 1), std::string::npos) << "said twice:\n" << said;
    }
    unsetenv("FONTCONFIG_FILE");
    unsetenv("XDG_CACHE_HOME");
    fs::remove_all(dir);
}

}  // namespace
