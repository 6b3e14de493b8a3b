// Area drawing through presentation spaces in tiny desktops: fills, inversion,
// clipping, scrolling, colours, lines, boxes and borders.
#include <cstdio>

#include "gpi_fixture.h"

namespace {

using DrawTest = DesktopTest;

TEST_F(DrawTest, FillCoversLeftAndBottomButNotRightAndTop) {
    UseDesktop(8, 6);
    RECTL r{2, 1, 5, 4};
    ASSERT_EQ(WinFillRect(hps_, &r, CLR_BLACK), TRUE);
    EXPECT_EQ(Picture(),
              "........\n"
              "........\n"
              "..###...\n"
              "..###...\n"
              "..###...\n"
              "........\n");
    EXPECT_EQ(Px(2, 1), kBlack);   // lower left corner inside
    EXPECT_EQ(Px(4, 3), kBlack);   // the last pixel inside
    EXPECT_EQ(Px(5, 3), kWhite);   // right edge outside
    EXPECT_EQ(Px(4, 4), kWhite);   // top edge outside
}

TEST_F(DrawTest, CoordinatesAreRelativeToTheOriginAndCutAtTheDesktop) {
    UseDesktop(6, 4);
    gpi::SetPSClip(hps_, POINTL{2, 1}, gpi::Region(RECTL{0, 0, 6, 4}));
    RECTL r{-10, -10, 1, 1};  // up to the window's origin pixel, and far beyond the desktop
    WinFillRect(hps_, &r, CLR_BLACK);
    EXPECT_EQ(Picture(),
              "......\n"
              "......\n"
              "###...\n"
              "###...\n");
}

TEST_F(DrawTest, ClipRegionWithAHoleKeepsTheHoleUntouched) {
    UseDesktop(8, 5);
    gpi::Region clip(RECTL{0, 0, 8, 5});
    clip.Subtract(RECTL{3, 1, 5, 4});
    gpi::SetPSClip(hps_, POINTL{0, 0}, clip);
    RECTL all{0, 0, 8, 5};
    WinFillRect(hps_, &all, CLR_BLACK);
    EXPECT_EQ(Picture(),
              "########\n"
              "###..###\n"
              "###..###\n"
              "###..###\n"
              "########\n");
    gpi::InvertRect(all, clip);   // as the caret inverts
    EXPECT_EQ(Picture(),
              "........\n"
              "........\n"
              "........\n"
              "........\n"
              "........\n");  // inverted back, the hole untouched both times
}

TEST_F(DrawTest, ScrollMovesPixelsAndWritesOnlyInsideTheClip) {
    UseDesktop(6, 6);
    gpi::Surface& s = gpi::Desktop();
    for (LONG y = 0; y < 6; ++y)
        for (LONG x = 0; x < 6; ++x) s.Row(y)[x] = static_cast<uint32_t>(y * 16 + x);
    // Scroll the area 1..5 by (+1, -2); the clip stops at x 5.
    gpi::ScrollPixels(RECTL{1, 1, 5, 5}, 1, -2, gpi::Region(RECTL{0, 0, 5, 6}));
    EXPECT_EQ(s.At(2, 0), 0x20u + 1u);  // came from (1, 2), moved down two
    EXPECT_EQ(s.At(2, 1), 0x30u + 1u);  // came from (1, 3)
    EXPECT_EQ(s.At(4, 2), 0x40u + 3u);  // came from (3, 4)
    EXPECT_EQ(s.At(5, 1), 0x10u + 5u);  // outside the clip: untouched
    EXPECT_EQ(s.At(1, 1), 0x10u + 1u);  // left of the destination: untouched
    EXPECT_EQ(s.At(3, 4), 0x40u + 3u);  // uncovered strip keeps the old pixels for the caller to repaint
    // Overlapping areas move as a whole, in either direction.
    for (LONG x = 0; x < 6; ++x) s.Row(0)[x] = static_cast<uint32_t>(x);
    gpi::ScrollPixels(RECTL{0, 0, 6, 1}, -2, 0, gpi::Region(RECTL{0, 0, 6, 6}));
    for (LONG x = 0; x < 4; ++x) EXPECT_EQ(s.At(x, 0), static_cast<uint32_t>(x + 2));
}

// Colours of the palette and the look, by their number and the pixel they give.
struct ColourCase { LONG color; uint32_t rgb; };

std::vector<ColourCase> ColourCases() {
    const ColourCase cases[] = {
        {CLR_WHITE, 0xFFFFFF}, {CLR_BLACK, 0x000000}, {CLR_BACKGROUND, 0xFFFFFF},
        {CLR_BLUE, 0x0000FF}, {CLR_RED, 0xFF0000}, {CLR_DARKGRAY, 0x808080}, {CLR_PALEGRAY, 0xC0C0C0},
        {SYSCLR_WINDOW, 0xFFFFFF}, {SYSCLR_WINDOWTEXT, 0x000000}, {SYSCLR_DIALOGBACKGROUND, 0xC0C0C0},
        {SYSCLR_MENUHILITEBGND, 0x000080}, {SYSCLR_HILITEBACKGROUND, 0x000080},
        {SYSCLR_BUTTONDARK, 0x808080}, {SYSCLR_BUTTONLIGHT, 0xFFFFFF},
        {RGB_COLOR(0x12, 0x34, 0x56), 0x123456}, {RGB_COLOR(0, 0, 0), 0x000000},
    };
    return {std::begin(cases), std::end(cases)};
}

class ColourTest : public DrawTest, public ::testing::WithParamInterface<ColourCase> {};

TEST_P(ColourTest, FillsWithItsPixel) {
    const ColourCase& c = GetParam();
    EXPECT_EQ(gpi::ResolveColor(c.color), c.rgb) << c.color;
    RECTL r{0, 0, 1, 1};
    ASSERT_EQ(WinFillRect(hps_, &r, c.color), TRUE);
    EXPECT_EQ(Px(0, 0), c.rgb);
}

// Named by their place in the table and the pixel: Colour3Is0000FF.
INSTANTIATE_TEST_SUITE_P(PaletteAndLook, ColourTest, ::testing::ValuesIn(ColourCases()), [](const auto& info) {
    char name[32];
    std::snprintf(name, sizeof name, "Colour%zuIs%06X", info.index, static_cast<unsigned>(info.param.rgb));
    return std::string(name);
});

TEST_F(DrawTest, UnknownColoursAreRefused) {
    RECTL r{0, 0, 1, 1};
    EXPECT_EQ(WinFillRect(hps_, &r, 77), FALSE);  // no such colour
    EXPECT_EQ(GpiSetColor(hps_, 77), FALSE);
    EXPECT_EQ(GpiSetColor(hps_, CLR_RED), TRUE);
    EXPECT_EQ(gpi::PsColor(hps_), CLR_RED);
}

TEST_F(DrawTest, BlendRoundsLikeExactArithmetic) {
    for (uint32_t a : {0u, 1u, 64u, 128u, 200u, 254u, 255u})
        for (uint32_t bg : {0x000000u, 0xFFFFFFu, 0xC0C0C0u, 0x123456u})
            for (uint32_t fg : {0x000000u, 0xFFFFFFu, 0x000080u}) {
                uint32_t got = gpi::Blend(bg, fg, a);
                for (int shift : {0, 8, 16}) {
                    uint32_t b = (bg >> shift) & 0xFF, f = (fg >> shift) & 0xFF;
                    uint32_t want = (f * a + b * (255 - a) + 127) / 255;
                    EXPECT_EQ((got >> shift) & 0xFF, want) << std::hex << bg << " " << fg << " " << a;
                }
            }
}

TEST_F(DrawTest, BordersDrawInsideTheRectangle) {
    UseDesktop(7, 6);
    RECTL r{1, 1, 6, 5};
    ASSERT_EQ(WinDrawBorder(hps_, &r, 2, 1, CLR_BLACK, CLR_WHITE, DB_PATCOPY), TRUE);
    EXPECT_EQ(Picture(),
              ".......\n"
              ".#####.\n"
              ".##.##.\n"
              ".##.##.\n"
              ".#####.\n"
              ".......\n");
}

TEST_F(DrawTest, StaleAndMadeUpHandlesAreRefused) {
    HPS hps = gpi::CreatePS(POINTL{0, 0}, gpi::Region(RECTL{0, 0, 4, 4}));
    ASSERT_TRUE(gpi::ValidPS(hps));
    ASSERT_TRUE(gpi::DestroyPS(hps));
    EXPECT_FALSE(gpi::ValidPS(hps));
    HPS again = gpi::CreatePS(POINTL{0, 0}, gpi::Region(RECTL{0, 0, 4, 4}));
    EXPECT_NE(again, hps);  // the slot is reused with a new generation
    EXPECT_FALSE(gpi::ValidPS(hps));
    RECTL r{0, 0, 4, 4};
    EXPECT_EQ(WinFillRect(hps, &r, CLR_BLACK), FALSE);
    EXPECT_EQ(GpiSetColor(0x12345678, CLR_BLACK), FALSE);
    EXPECT_EQ(WinFillRect(again, nullptr, CLR_BLACK), FALSE);
    EXPECT_EQ(Inked(RECTL{0, 0, 16, 12}), 0);
    gpi::SetPSOwner(again, 42);
    EXPECT_EQ(gpi::PSOwner(again), 42u);
    gpi::DestroyPS(again);
}

}  // namespace
