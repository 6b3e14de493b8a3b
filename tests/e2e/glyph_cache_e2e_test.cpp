// The real binary's first screen with the glyph cache in each state a user
// can have it in: none yet (a first start after installing), written by
// that start, damaged, and a host where fontconfig finds no font at all.
// Judged by the screen, the exit code, standard error and the cache file.
#include <filesystem>
#include <fstream>

#include "editor_fixture.h"

namespace {

using namespace xtest;
namespace fs = std::filesystem;

// More pixels than a blinking caret changes; another font changes thousands.
constexpr size_t kCaretPixels = 150;

class GlyphCacheE2E : public EditorTest {
protected:
    // The screen once the editor shows notes.txt with these variables; the
    // editor is closed again and must end well, saying nothing.
    Screen::Pixels ScreenWith(const std::vector<std::string>& env) {
        environment = env;
        const std::string window = StartEditor({"notes.txt"});
        EXPECT_FALSE(window.empty()) << Log();
        const Screen::Pixels shown = Snapshot();
        Xdo("key alt+F4");
        EXPECT_EQ(EditorExit(), 0) << Log();
        EXPECT_EQ(Log(), "");
        return shown;
    }
};

TEST_F(GlyphCacheE2E, EveryStateOfTheCacheShowsTheSameScreen) {
    std::ofstream(dir + "/notes.txt", std::ios::binary) << "Box \xC9\xCD\xBB and \x82t\x82 \xB0\xB1\xB2\r\nsecond line\r\n";
    const std::string cache = dir + "/cache", file = cache + "/velmar/fonts.cache";
    const std::vector<std::string> env = {"XDG_CACHE_HOME=" + cache};

    const Screen::Pixels first = ScreenWith(env);
    ASSERT_TRUE(fs::is_regular_file(file)) << "the first start left no cache";
    const std::string written = File("cache/velmar/fonts.cache");

    const Screen::Pixels warm = ScreenWith(env);
    EXPECT_LE(Screen::Differing(first, warm), kCaretPixels) << "a start from the cache";

    std::string damaged = written;
    damaged[damaged.size() / 2] ^= 0x10;
    std::ofstream(file, std::ios::binary | std::ios::trunc) << damaged;
    const Screen::Pixels rebuilt = ScreenWith(env);
    EXPECT_LE(Screen::Differing(first, rebuilt), kCaretPixels) << "a start over a damaged cache";
    EXPECT_EQ(File("cache/velmar/fonts.cache"), written) << "the damaged cache was not written again whole";

    // No font anywhere: the built-in font draws, and nothing is kept as if
    // it were the host's.
    std::ofstream(dir + "/none.conf") << "<?xml version=\"1.0\"?><fontconfig></fontconfig>\n";
    const Screen::Pixels none = ScreenWith({"XDG_CACHE_HOME=" + dir + "/nofonts", "FONTCONFIG_FILE=" + dir + "/none.conf"});
    EXPECT_GT(Screen::Differing(first, none), kCaretPixels) << "the host's fonts were drawn with no font to be found";
    EXPECT_FALSE(fs::exists(dir + "/nofonts/velmar/fonts.cache"));
}

}  // namespace
