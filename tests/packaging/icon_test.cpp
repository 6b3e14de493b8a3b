// The icon: the same picture at every size the desktop asks for, each pixel
// either solid or clear, and the hand-written SVG the very drawing at 256.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <regex>
#include <vector>

#include "icon.h"
#include "run.h"

namespace packaging {
namespace {

constexpr uint32_t kFrame = 0xFF000000u, kTitle = 0xFF000080u, kMenu = 0xFFC0C0C0u, kPage = 0xFFFFFFFFu;

std::vector<uint32_t> Draw(int size) {
    std::vector<uint32_t> argb(static_cast<size_t>(size) * size, 0x12345678u);
    hosticon::Draw(size, argb.data());
    return argb;
}

TEST(Icon, EverySizeShowsTheWholeWindow) {
    for (int size : {16, 32, 48, 256}) {
        std::vector<uint32_t> argb = Draw(size);
        std::map<uint32_t, int> count;
        for (uint32_t p : argb) count[p]++;
        for (const auto& [color, n] : count) {
            uint32_t alpha = color >> 24;
            EXPECT_TRUE(alpha == 0 || alpha == 0xFF) << size << ": a half-clear pixel " << std::hex << color;
        }
        // The frame, the title bar and the page; text is black like the frame.
        for (uint32_t color : {kFrame, kTitle, kPage}) EXPECT_GT(count[color], 0) << size << " " << std::hex << color;
        if (size >= 32) {
            EXPECT_GT(count[kMenu], 0) << size << ": no menu bar";
        }
        // The page is mostly white, with lines of text on it: black under
        // white, a third of the way across.
        EXPECT_GT(count[kPage], size * size / 4) << size;
        int lines = 0;
        for (int y = 1, x = size / 3; y < size; ++y)
            lines += argb[y * size + x] == kFrame && argb[(y - 1) * size + x] == kPage;
        EXPECT_GE(lines, 3) << size << ": lines of text";
    }
}

// The SVG drawn the simple way its rectangles allow: whole pixels, each fill
// over what is below, a group's fill for the rectangles that have none.
std::vector<uint32_t> RasterizeSvg(const std::string& svg, int size) {
    std::vector<uint32_t> argb(static_cast<size_t>(size) * size, 0);
    const std::regex element(R"(<(rect|g)\b([^>]*)>|</g>)");
    auto attr = [](const std::string& attrs, const char* name) {
        std::smatch m;
        std::regex re(std::string("\\b") + name + "=\"([^\"]*)\"");
        return std::regex_search(attrs, m, re) ? m[1].str() : std::string();
    };
    std::string groupFill;
    for (std::sregex_iterator it(svg.begin(), svg.end(), element), end; it != end; ++it) {
        const std::smatch& m = *it;
        if (m[0] == "</g>") { groupFill.clear(); continue; }
        std::string attrs = m[2];
        if (m[1] == "g") { groupFill = attr(attrs, "fill"); continue; }
        std::string fill = attr(attrs, "fill");
        if (fill.empty()) fill = groupFill;
        int x = std::stoi(attr(attrs, "x")), y = std::stoi(attr(attrs, "y"));
        int w = std::stoi(attr(attrs, "width")), h = std::stoi(attr(attrs, "height"));
        uint32_t color = 0xFF000000u | static_cast<uint32_t>(std::stoul(fill.substr(1), nullptr, 16));
        for (int r = y; r < y + h && r < size; ++r)
            for (int c = x; c < x + w && c < size; ++c) argb[r * size + c] = color;
    }
    return argb;
}

TEST(Icon, SvgIsTheSameDrawing) {
    std::string svg = ReadFile(VELMAR_SOURCE_DIR "/packaging/velmar.svg");
    ASSERT_NE(svg.find("viewBox=\"0 0 256 256\""), std::string::npos);
    std::vector<uint32_t> drawn = Draw(256), fromSvg = RasterizeSvg(svg, 256);
    int wrong = 0;
    for (int i = 0; i < 256 * 256 && wrong < 5; ++i)
        if (drawn[i] != fromSvg[i]) {
            ++wrong;
            ADD_FAILURE() << "pixel " << i % 256 << "," << i / 256 << ": drawn " << std::hex << drawn[i]
                          << ", SVG " << fromSvg[i];
        }
}

}  // namespace
}  // namespace packaging
