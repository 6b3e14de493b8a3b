// The glyph cache file: a start with a valid cache draws exactly what a
// fresh build draws and loads neither FreeType nor fontconfig; a damaged,
// stale or unwritable cache costs only time, and a damaged one is rebuilt.
#include <gtest/gtest.h>
#include <sys/stat.h>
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

void WriteAll(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

bool LibraryLoaded(const char* name) { return ReadAll("/proc/self/maps").find(name) != std::string::npos; }


class FontCache : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("velmar_fontcache_" + std::to_string(getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // A configuration of our own that reads the system's: touching it
        // is a configuration change.
        config_ = dir_ / "fonts.conf";
        WriteAll(config_, "<?xml version=\"1.0\"?><fontconfig><include>/etc/fonts/fonts.conf</include></fontconfig>\n");
        setenv("FONTCONFIG_FILE", config_.c_str(), 1);
        setenv("XDG_CACHE_HOME", (dir_ / "cache").c_str(), 1);
        cache_ = dir_ / "cache" / "velmar" / "fonts.cache";
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Builds the fonts in a child process, so this one has loaded nothing.
    static void BuildInChild() {
        pid_t pid = fork();
        if (pid == 0) {
            gpi::ResetFonts(true);
            gpi::FixedFont();
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // A fresh start of the fonts here; true when they came from the file.
    static bool Start() {
        gpi::ResetFonts(true);
        return gpi::FontsFromCache();
    }

    fs::path dir_, config_, cache_;
};

TEST_F(FontCache, WarmStartLoadsNoFontLibraryAndDrawsTheSame) {
    ASSERT_NO_FATAL_FAILURE(BuildInChild());
    ASSERT_TRUE(fs::exists(cache_));
    if (gpi::FontSource(gpi::FixedFont()) == "built-in") GTEST_SKIP() << "no host fonts to cache";
    EXPECT_TRUE(gpi::FontsFromCache());
    EXPECT_FALSE(LibraryLoaded("libfreetype"));
    EXPECT_FALSE(LibraryLoaded("libfontconfig"));
    const std::string cachedFixed = Drawn(gpi::FixedFont()), cachedSystem = Drawn(gpi::SystemFont());
    // The same fonts built from the font files, with no cache to read.
    unsetenv("XDG_CACHE_HOME");
    setenv("HOME", "", 1);
    gpi::ResetFonts(true);
    EXPECT_FALSE(gpi::FontsFromCache());
    EXPECT_EQ(Drawn(gpi::FixedFont()), cachedFixed);
    EXPECT_EQ(Drawn(gpi::SystemFont()), cachedSystem);
}

// Each kind of damage: the start builds from the font files, draws as a
// fresh build does, and leaves a valid cache for the next start.
TEST_F(FontCache, DamagedOrStaleCacheIsRebuilt) {
    const struct {
        const char* name;
        std::function<void(const fs::path& cache, const fs::path& config)> spoil;
    } cases[] = {
        {"truncated", [](const fs::path& c, const fs::path&) { fs::resize_file(c, fs::file_size(c) / 2); }},
        {"one byte changed", [](const fs::path& c, const fs::path&) {
             std::string b = ReadAll(c);
             b[b.size() / 3] ^= 0x40;
             WriteAll(c, b);
         }},
        {"empty", [](const fs::path& c, const fs::path&) { WriteAll(c, ""); }},
        {"not a cache", [](const fs::path& c, const fs::path&) { WriteAll(c, std::string(100000, '\xFF')); }},
        {"longer", [](const fs::path& c, const fs::path&) { WriteAll(c, ReadAll(c) + "more"); }},
        {"configuration changed", [](const fs::path&, const fs::path& conf) {
             fs::last_write_time(conf, fs::last_write_time(conf) - std::chrono::hours(1));
         }},
        {"a folder in its place", [](const fs::path& c, const fs::path&) {
             fs::remove(c);
             fs::create_directory(c);
         }},
    };
    ASSERT_FALSE(Start());
    if (gpi::FontSource(gpi::FixedFont()) == "built-in") GTEST_SKIP() << "no host fonts to cache";
    const std::string fresh = Drawn(gpi::FixedFont());
    ASSERT_TRUE(Start());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.spoil(cache_, config_);
        EXPECT_FALSE(Start()) << "a spoilt cache was used";
        EXPECT_EQ(Drawn(gpi::FixedFont()), fresh);
        if (fs::is_directory(cache_)) {
            fs::remove(cache_);
            EXPECT_FALSE(Start());
        }
        EXPECT_TRUE(Start()) << "the cache was not written again";
        EXPECT_EQ(Drawn(gpi::FixedFont()), fresh);
    }
    // Nothing is left beside the cache.
    int files = 0;
    for (const auto& e : fs::directory_iterator(cache_.parent_path())) files += e.is_regular_file();
    EXPECT_EQ(files, 1);
}

// A cache that cannot be written costs only time: the fonts are as always.
TEST_F(FontCache, UnwritableCacheFolderStillGivesTheFonts) {
    ASSERT_FALSE(Start());
    const std::string fresh = Drawn(gpi::FixedFont());
    WriteAll(dir_ / "file", "x");
    setenv("XDG_CACHE_HOME", (dir_ / "file").c_str(), 1);  // a file where the folder would be
    EXPECT_FALSE(Start());
    EXPECT_EQ(Drawn(gpi::FixedFont()), fresh);
    EXPECT_FALSE(Start());
}

// Without FreeType or fontconfig the text is still drawn, in the built-in
// font, and standard error names the library that could not be loaded.
TEST_F(FontCache, MissingFontLibraryIsNamedAndTheFallbackDraws) {
    for (int which : {0, 1}) {
        const char* kept = gpi::fontLibraryFiles[which];
        gpi::fontLibraryFiles[which] = "libvelmar-no-such-library.so.9";
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(Start());
        EXPECT_EQ(gpi::FontSource(gpi::FixedFont()), "built-in");
        const std::string said = ::testing::internal::GetCapturedStderr();
        gpi::fontLibraryFiles[which] = kept;
        EXPECT_NE(said.find("velmar: cannot load libvelmar-no-such-library.so.9"), std::string::npos) << said;
        EXPECT_FALSE(fs::exists(cache_)) << "the fallback was kept as if it were the host's fonts";
    }
}

}  // namespace
