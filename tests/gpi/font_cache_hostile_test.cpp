// The glyph cache in a hostile world: a pipe, a device or a link at its
// path, or a file-size limit below its size. The start always completes
// with the fonts a fresh build gives, nothing half written is left, and
// the next start without the obstacle has a whole cache again.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "gpi_internal.h"
#include "pm_gpi.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// What the fixed font puts on the screen: every glyph's cell.
std::string Drawn() {
    const gpi::FontId font = gpi::FixedFont();
    LONG cx, cy, desc;
    gpi::FontCell(font, &cx, &cy, &desc);
    std::string out;
    for (int ch = 1; ch < 256; ++ch) {
        std::vector<uint8_t> cell = gpi::GlyphCell(font, static_cast<UCHAR>(ch), cx, cy, desc);
        out.append(cell.begin(), cell.end());
    }
    return out + gpi::FontSource(font);
}

// A fresh start of the fonts here; true when they came from the file.
bool Start() {
    gpi::ResetFonts(true);
    return gpi::FontsFromCache();
}

// Runs a start in a child process, which `prepare` sets up first; the
// child's exit code, or 128 + the signal that ended it. A start that hangs
// is ended by the alarm, so the test fails instead of waiting for ever.
int StartInChild(const std::function<void()>& prepare) {
    pid_t pid = fork();
    if (pid == 0) {
        alarm(10);
        prepare();
        Start();
        gpi::FixedFont();
        _exit(0);
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

class HostileCache : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("velmar_hostilecache_" + std::to_string(getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "cache" / "velmar");
        setenv("XDG_CACHE_HOME", (dir_ / "cache").c_str(), 1);
        cache_ = dir_ / "cache" / "velmar" / "fonts.cache";
        ASSERT_EQ(gpi::FontCachePath(), cache_.string());
    }
    void TearDown() override { fs::remove_all(dir_); }

    // The names in the cache's folder.
    std::vector<std::string> CacheFolder() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(cache_.parent_path())) names.push_back(e.path().filename());
        return names;
    }

    fs::path dir_, cache_;
};

// Whatever stands at the path, the start completes, draws as a fresh build
// does, and leaves a whole cache there for the next start.
TEST_F(HostileCache, WhatIsNoRegularFileIsRebuiltOver) {
    ASSERT_FALSE(Start());
    if (gpi::FontSource(gpi::FixedFont()) == "built-in") GTEST_SKIP() << "no host fonts to cache";
    const std::string fresh = Drawn();
    ASSERT_TRUE(Start());
    const fs::path elsewhere = dir_ / "elsewhere.cache";
    fs::copy_file(cache_, elsewhere);
    const std::string valid = ReadAll(elsewhere);

    const struct {
        const char* name;
        std::function<void()> put;
    } cases[] = {
        {"a pipe", [&] { ASSERT_EQ(mkfifo(cache_.c_str(), 0600), 0); }},
        {"a link to a valid cache", [&] { fs::create_symlink(elsewhere, cache_); }},
        {"a link to a pipe", [&] {
             fs::remove(dir_ / "pipe");
             ASSERT_EQ(mkfifo((dir_ / "pipe").c_str(), 0600), 0);
             fs::create_symlink(dir_ / "pipe", cache_);
         }},
        {"a dangling link", [&] { fs::create_symlink(dir_ / "nothing", cache_); }},
        {"a device", [&] { fs::create_symlink("/dev/zero", cache_); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(cache_);
        c.put();
        // In a child first: a start that hangs must not hang the test.
        const int code = StartInChild([] {});
        EXPECT_EQ(code, 0) << "the start did not complete";
        if (code != 0) continue;
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(cache_))) << "not rebuilt over";
        fs::remove(cache_);
        c.put();
        EXPECT_FALSE(Start()) << "used what is no regular file";
        EXPECT_EQ(Drawn(), fresh);
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(cache_))) << "not rebuilt over";
        EXPECT_TRUE(Start()) << "the rebuilt cache is not used";
        EXPECT_EQ(Drawn(), fresh);
        EXPECT_EQ(CacheFolder(), std::vector<std::string>{"fonts.cache"});
        // What a link pointed at is left alone.
        EXPECT_EQ(ReadAll(elsewhere), valid);
    }
}

// Under a file-size limit below the cache's size, with the limit's signal
// ignored as the program ignores it: the start completes, no partial cache
// or temporary file is left, and the next start without the limit builds
// the cache whole.
TEST_F(HostileCache, FileSizeLimitCostsOnlyTime) {
    ASSERT_FALSE(Start());
    if (gpi::FontSource(gpi::FixedFont()) == "built-in") GTEST_SKIP() << "no host fonts to cache";
    const std::string fresh = Drawn();
    ASSERT_GT(fs::file_size(cache_), 8192u);
    for (rlim_t limit : {rlim_t(0), rlim_t(4096)}) {
        SCOPED_TRACE(limit);
        fs::remove(cache_);
        EXPECT_EQ(StartInChild([limit] {
                      signal(SIGXFSZ, SIG_IGN);
                      const rlimit r{limit, limit};
                      if (setrlimit(RLIMIT_FSIZE, &r) != 0) _exit(99);
                  }),
                  0);
        EXPECT_EQ(CacheFolder(), std::vector<std::string>{}) << "a partial cache was left";
        EXPECT_FALSE(Start());
        EXPECT_EQ(Drawn(), fresh);
        EXPECT_TRUE(Start()) << "the cache was not built whole afterwards";
    }
}

}  // namespace
