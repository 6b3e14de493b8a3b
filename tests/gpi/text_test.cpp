// Fonts and text: the Courier file mapping and its metrics, code page 850
// glyphs as drawn, cell-filling box drawing, clipping, WinDrawText's
// formatting, and the fallback when the host has no fonts.
#include "gpi_fixture.h"

#include <cstring>
#include <fstream>
#include <string>

#include "codepage.h"

namespace {

constexpr const char* kCourierFile = "\\OS2\\DLL\\COURIER.FON";

class TextTest : public DesktopTest {
protected:
    void SetUp() override {
        gpi::ResetFonts(true);
        DesktopTest::SetUp();
    }
    // Loads Courier and selects it in the PS as local identifier 99.
    FONTMETRICS SelectCourier() {
        EXPECT_EQ(GpiLoadFonts(0, kCourierFile), TRUE);
        FONTMETRICS fm{};
        LONG count = 1;
        EXPECT_EQ(GpiQueryFonts(hps_, QF_PRIVATE, "Courier", &count, sizeof fm, &fm), 0);
        EXPECT_EQ(count, 1);
        fat_ = FATTRS{};
        fat_.usRecordLength = sizeof fat_;
        fat_.lMatch = fm.lMatch;
        std::memcpy(fat_.szFacename, fm.szFacename, FACESIZE);
        fat_.usCodePage = fm.usCodePage;
        fat_.lMaxBaselineExt = fm.lMaxBaselineExt;
        fat_.lAveCharWidth = fm.lAveCharWidth;
        fat_.fsType = FATTR_TYPE_FIXED;
        UseCourier();
        return fm;
    }
    // Selects Courier in the fixture's current PS, as the editor does when painting.
    void UseCourier() {
        EXPECT_EQ(GpiCreateLogFont(hps_, nullptr, 99, &fat_), FONT_MATCH);
        EXPECT_EQ(GpiSetCharSet(hps_, 99), TRUE);
    }
    FATTRS fat_{};
    // Draws one byte in the middle of three cells; returns the cell's box.
    RECTL DrawInMiddleCell(const FONTMETRICS& fm, UCHAR ch) {
        LONG cx = fm.lAveCharWidth, cy = fm.lMaxBaselineExt;
        UseDesktop(3 * cx, 3 * cy);
        UseCourier();
        GpiSetColor(hps_, CLR_BLACK);
        POINTL at{cx, cy + fm.lMaxDescender};
        char s[1] = {static_cast<char>(ch)};
        GpiCharStringAt(hps_, &at, 1, s);
        return RECTL{cx, cy, 2 * cx, 2 * cy};
    }
};

TEST_F(TextTest, CourierIsAPrivateFontOnlyOnceItsFileIsLoaded) {
    FONTMETRICS fm{};
    LONG count = 1;
    EXPECT_EQ(GpiQueryFonts(hps_, QF_PRIVATE, "Courier", &count, sizeof fm, &fm), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(GpiLoadFonts(0, "\\OS2\\DLL\\NOSUCH.FON"), FALSE);
    EXPECT_EQ(GpiLoadFonts(0, nullptr), FALSE);
    EXPECT_EQ(GpiLoadFonts(0, "c:/os2/dll/courier.fon"), TRUE);  // names are not case-sensitive
    count = 1;
    EXPECT_EQ(GpiQueryFonts(hps_, QF_PRIVATE, "Courier", &count, sizeof fm, &fm), 0);
    ASSERT_EQ(count, 1);
    EXPECT_STREQ(fm.szFacename, "Courier");
    EXPECT_EQ(fm.usCodePage, 850);
    EXPECT_TRUE(fm.fsType & FM_TYPE_FIXED);
    EXPECT_GE(fm.lAveCharWidth, 6);
    EXPECT_EQ(fm.lMaxCharInc, fm.lAveCharWidth);
    EXPECT_GT(fm.lMaxBaselineExt, fm.lMaxDescender);
    EXPECT_GT(fm.lMaxDescender, 0);
    EXPECT_EQ(fm.lMaxAscender + fm.lMaxDescender, fm.lMaxBaselineExt);
    // Asking for more than there is reports what was given.
    FONTMETRICS two[2]{};
    count = 2;
    EXPECT_EQ(GpiQueryFonts(hps_, QF_PRIVATE | QF_PUBLIC, nullptr, &count, sizeof(FONTMETRICS), two), 0);
    EXPECT_EQ(count, 2);
    count = 0;
    EXPECT_EQ(GpiQueryFonts(hps_, QF_PRIVATE, "Courier", &count, 0, nullptr), 1);  // how many there are
    EXPECT_EQ(GpiQueryFonts(0x1234, QF_PRIVATE, "Courier", &count, 0, nullptr), GPI_ALTERROR);
}

TEST_F(TextTest, CourierIsTheHostsNimbusMonoWhenInstalled) {
    const char* bold = "/usr/share/fonts/opentype/urw-base35/NimbusMonoPS-Bold.otf";
    if (!std::ifstream(bold)) GTEST_SKIP() << "fonts-urw-base35 is not installed";
    EXPECT_EQ(gpi::FontSource(gpi::FixedFont()), bold);
    EXPECT_NE(gpi::FontSource(gpi::SystemFont()).find("NimbusSans"), std::string::npos);
    LONG cx, cy, desc;
    gpi::FontCell(gpi::FixedFont(), &cx, &cy, &desc);
    EXPECT_EQ(cx, 10);  // bold at 16 pixels: a 10 pixel advance
    EXPECT_GT(cy, 16);  // accented capitals rise above the 16 pixel em
}

// Every byte of the code page is drawn inside its own cell, exactly as the
// glyph cell says, and the cell is as tall as the tallest and deepest glyph.
TEST_F(TextTest, EveryGlyphIsDrawnInsideItsCellAsTheGlyphCellSays) {
    FONTMETRICS fm = SelectCourier();
    LONG cx = fm.lAveCharWidth, cy = fm.lMaxBaselineExt;
    bool reachesTop = false, reachesBottom = false;
    for (int b = 1; b < 256; ++b) {
        RECTL cell = DrawInMiddleCell(fm, static_cast<UCHAR>(b));
        ASSERT_EQ(InkedOutside(cell), 0) << "byte " << b;
        std::vector<uint8_t> want = gpi::GlyphCell(gpi::FixedFont(), static_cast<UCHAR>(b), cx, cy, fm.lMaxDescender);
        for (LONG r = 0; r < cy; ++r)
            for (LONG c = 0; c < cx; ++c)
                ASSERT_EQ(Px(cx + c, 2 * cy - 1 - r), gpi::Blend(kWhite, kBlack, want[r * cx + c])) << "byte " << b;
        char32_t cp = CpToUnicode(static_cast<BYTE>(b), true);
        if (cp >= 0x2500 && cp <= 0x259F) continue;
        reachesTop |= Inked(RECTL{cx, 2 * cy - 1, 2 * cx, 2 * cy}) > 0;
        reachesBottom |= Inked(RECTL{cx, cy, 2 * cx, cy + 1}) > 0;
        // Bytes other than the blanks show something: 0x01-0x1F and 0x7F as symbols.
        if (b != 0x20 && b != 0xFF) {
            EXPECT_GT(Inked(cell), 0) << "byte " << b;
        }
    }
    EXPECT_TRUE(reachesTop);
    EXPECT_TRUE(reachesBottom);
}

TEST_F(TextTest, AccentedLettersDifferFromThePlainOnes) {
    FONTMETRICS fm = SelectCourier();
    LONG cx = fm.lAveCharWidth, cy = fm.lMaxBaselineExt;
    auto cell = [&](UCHAR ch) { return gpi::GlyphCell(gpi::FixedFont(), ch, cx, cy, fm.lMaxDescender); };
    EXPECT_NE(cell(0x82), cell('e'));   // é
    EXPECT_NE(cell(0x8A), cell(0x82));  // è is not é
    EXPECT_NE(cell(0x90), cell('E'));   // É
    EXPECT_NE(cell(0x01), cell(0x02));  // the two faces
}

TEST_F(TextTest, BoxDrawingFillsTheCellSoNeighboursJoin) {
    FONTMETRICS fm = SelectCourier();
    LONG cx = fm.lAveCharWidth, cy = fm.lMaxBaselineExt;
    UseDesktop(3 * cx, cy);
    UseCourier();
    POINTL at{0, fm.lMaxDescender};
    GpiCharStringAt(hps_, &at, 3, "\xC4\xC4\xC4");  // ───
    LONG lineRow = -1;
    for (LONG y = 0; y < cy; ++y)
        if (Inked(RECTL{0, y, 3 * cx, y + 1}) == 3 * cx) lineRow = y;
    EXPECT_GE(lineRow, 0) << "a horizontal line runs through all three cells without a gap";
    UseDesktop(cx, 3 * cy);
    UseCourier();
    for (int row = 0; row < 3; ++row) {
        POINTL p{0, row * cy + fm.lMaxDescender};
        GpiCharStringAt(hps_, &p, 1, "\xB3");  // │
    }
    LONG lineCol = -1;
    for (LONG x = 0; x < cx; ++x)
        if (Inked(RECTL{x, 0, x + 1, 3 * cy}) == 3 * cy) lineCol = x;
    EXPECT_GE(lineCol, 0) << "a vertical line runs through three rows without a gap";
    // Full block fills the cell; the corner ╔ reaches the right and bottom edges only.
    RECTL c = DrawInMiddleCell(fm, 0xDB);
    EXPECT_EQ(Inked(c), cx * cy);
    c = DrawInMiddleCell(fm, 0xC9);
    EXPECT_GT(Inked(RECTL{c.xRight - 1, c.yBottom, c.xRight, c.yTop}), 0);
    EXPECT_GT(Inked(RECTL{c.xLeft, c.yBottom, c.xRight, c.yBottom + 1}), 0);
    EXPECT_EQ(Inked(RECTL{c.xLeft, c.yTop - 1, c.xRight, c.yTop}), 0);
    EXPECT_EQ(Inked(RECTL{c.xLeft, c.yBottom, c.xLeft + 1, c.yTop}), 0);
}

TEST_F(TextTest, CharStringIsClippedToThePresentationSpace) {
    FONTMETRICS fm = SelectCourier();
    LONG cx = fm.lAveCharWidth, cy = fm.lMaxBaselineExt;
    UseDesktop(8 * cx, cy);
    RECTL leftHalf{0, 0, 4 * cx, cy};
    gpi::SetPSClip(hps_, POINTL{0, 0}, gpi::Region(leftHalf));
    UseCourier();
    POINTL at{-cx, fm.lMaxDescender};  // the first character is left of the window
    ASSERT_EQ(GpiCharStringAt(hps_, &at, 8, "WWWWWWWW"), GPI_OK);
    EXPECT_EQ(InkedOutside(leftHalf), 0);
    EXPECT_GT(Inked(RECTL{0, 0, cx, cy}), 0);
}

// Text over its own background is exactly the text drawn on its cells
// filled first: for Courier (whole cells copied) and the proportional font,
// in two colour pairs, through clips that cut cells (one of three rectangles),
// with the first character left of the window or the last right of it.
// Pixels outside the cells stay as they were.
TEST_F(TextTest, OverpaintedTextIsTheTextOnItsFilledCells) {
    FONTMETRICS fm = SelectCourier();
    const LONG cx = fm.lAveCharWidth, cy = fm.lMaxBaselineExt, descent = fm.lMaxDescender;
    // Long enough that a row of its cells is written around the cache.
    const std::string line = std::string("Wm@ \xDB\xB3g_|\x82") + std::string(40, 'x') + "W";
    const char* text = line.c_str();
    const LONG count = static_cast<LONG>(line.size()), wide = count + 12;
    struct Colours { LONG fg, bg; } pairs[] = {{CLR_BLACK, CLR_WHITE}, {CLR_WHITE, CLR_DARKBLUE}};
    gpi::Region twoParts(RECTL{cx / 3, cy, 3 * cx + 2, 2 * cy});
    twoParts.Add(RECTL{5 * cx - 1, cy + 2, 9 * cx + cx / 2, 2 * cy - 1});
    twoParts.Add(RECTL{12 * cx, cy, 49 * cx + 1, 2 * cy});
    const gpi::Region clips[] = {gpi::Region(RECTL{0, 0, wide * cx, 3 * cy}),
                                 gpi::Region(RECTL{cx / 2, cy + 3, 7 * cx + 3, 2 * cy - 2}), twoParts};
    for (bool courier : {true, false})
        for (const Colours& c : pairs)
            for (const gpi::Region& clip : clips)
                for (LONG startX : {-cx / 2, (wide - count + 2) * cx + cx / 3}) {
                    std::vector<uint32_t> drawn[2];
                    for (int way = 0; way < 2; ++way) {
                        UseDesktop(wide * cx, 3 * cy);
                        const RECTL all{0, 0, wide * cx, 3 * cy};
                        gpi::FillRect(all, 0x123456, gpi::Region(all));
                        gpi::SetPSClip(hps_, POINTL{0, 0}, clip);
                        if (courier) UseCourier();
                        const gpi::FontId font = gpi::PsFont(hps_);
                        LONG fcx = 0, fcy = 0, fdescent = 0;
                        gpi::FontCell(font, &fcx, &fcy, &fdescent);
                        POINTL at{startX, cy + (courier ? descent : fdescent)};
                        GpiSetColor(hps_, c.fg);
                        if (way == 0) {
                            GpiSetBackColor(hps_, c.bg);
                            GpiSetBackMix(hps_, BM_OVERPAINT);
                        } else {
                            RECTL cells{at.x, at.y - fdescent, at.x + gpi::TextWidth(font, text, count),
                                        at.y - fdescent + fcy};
                            gpi::FillRect(cells, gpi::ResolveColor(c.bg), clip);
                        }
                        ASSERT_EQ(GpiCharStringAt(hps_, &at, count, text), GPI_OK);
                        for (LONG y = 0; y < 3 * cy; ++y)
                            for (LONG x = 0; x < wide * cx; ++x) drawn[way].push_back(Px(x, y));
                    }
                    EXPECT_TRUE(drawn[0] == drawn[1]) << (courier ? "Courier" : "system font") << " in colours " << c.fg
                                                      << " on " << c.bg << " from x " << startX;
                }
}

TEST_F(TextTest, DefaultFontIsTheProportionalSystemFont) {
    const gpi::FontId font = gpi::PsFont(hps_);
    EXPECT_EQ(font, gpi::SystemFont());
    EXPECT_LT(gpi::TextWidth(font, "iiii", 4), gpi::TextWidth(font, "MMMM", 4));
    LONG cx, cy, desc;
    gpi::FontCell(font, &cx, &cy, &desc);
    EXPECT_GT(cy - desc, 0);   // ink above the baseline
    EXPECT_GT(desc, 0);        // and below it
    FONTMETRICS fm;
    gpi::QueryMetrics(font, &fm);
    EXPECT_FALSE(fm.fsType & FM_TYPE_FIXED);
    EXPECT_GE(fm.lMaxBaselineExt, 12);
    EXPECT_LE(fm.lMaxBaselineExt, 20);
}

TEST_F(TextTest, LogicalFontsAreCheckedAndFallBackByPitch) {
    FATTRS fat{};
    fat.usRecordLength = sizeof fat;
    std::strcpy(fat.szFacename, "No Such Face");
    fat.fsType = FATTR_TYPE_FIXED;
    EXPECT_EQ(GpiCreateLogFont(hps_, nullptr, 0, &fat), GPI_ERROR);
    EXPECT_EQ(GpiCreateLogFont(hps_, nullptr, 255, &fat), GPI_ERROR);
    EXPECT_EQ(GpiCreateLogFont(hps_, nullptr, 1, nullptr), GPI_ERROR);
    EXPECT_EQ(GpiSetCharSet(hps_, 5), FALSE);  // never created
    EXPECT_EQ(GpiCreateLogFont(hps_, nullptr, 5, &fat), FONT_DEFAULT);
    ASSERT_EQ(GpiSetCharSet(hps_, 5), TRUE);
    FONTMETRICS fm;
    gpi::QueryMetrics(gpi::PsFont(hps_), &fm);
    EXPECT_TRUE(fm.fsType & FM_TYPE_FIXED);
    EXPECT_EQ(GpiDeleteSetId(hps_, 5), TRUE);
    EXPECT_EQ(gpi::PsFont(hps_), gpi::SystemFont());   // back to the default set
}

// ---- WinDrawText ------------------------------------------------------------

class DrawTextTest : public TextTest {
protected:
    void SetUp() override {
        TextTest::SetUp();
        UseDesktop(120, 40);
    }
};

TEST_F(DrawTextTest, QueryExtentPlacesTheTextAsTheFlagsSay) {
    RECTL r{0, 0, 120, 40};
    WinDrawText(hps_, -1, "Hello", &r, CLR_BLACK, CLR_WHITE, DT_CENTER | DT_VCENTER | DT_QUERYEXTENT);
    EXPECT_EQ(Inked(RECTL{0, 0, 120, 40}), 0);
    LONG w = r.xRight - r.xLeft, h = r.yTop - r.yBottom;
    EXPECT_GT(w, 0);
    EXPECT_LE(std::abs(r.xLeft - (120 - r.xRight)), 1);
    EXPECT_LE(std::abs(r.yBottom - (40 - r.yTop)), 1);
    RECTL right{0, 0, 120, 40};
    WinDrawText(hps_, -1, "Hello", &right, CLR_BLACK, CLR_WHITE, DT_RIGHT | DT_TOP | DT_QUERYEXTENT);
    EXPECT_EQ(right.xRight, 120);
    EXPECT_EQ(right.yTop, 40);
    EXPECT_EQ(right.yTop - right.yBottom, h);
    RECTL left{0, 0, 120, 40};
    WinDrawText(hps_, -1, "Hello", &left, CLR_BLACK, CLR_WHITE, DT_LEFT | DT_BOTTOM | DT_QUERYEXTENT);
    EXPECT_EQ(left.xLeft, 0);
    EXPECT_EQ(left.yBottom, 0);
}

TEST_F(DrawTextTest, MnemonicUnderlinesOneLetterAndHidesTheTilde) {
    RECTL r{0, 0, 120, 40};
    EXPECT_EQ(WinDrawText(hps_, -1, "File", &r, CLR_BLACK, CLR_WHITE, DT_LEFT | DT_VCENTER), 4);
    std::string plain = Picture();
    UseDesktop(120, 40);
    EXPECT_EQ(WinDrawText(hps_, -1, "~File", &r, CLR_BLACK, CLR_WHITE, DT_LEFT | DT_VCENTER | DT_MNEMONIC), 5);
    std::string marked = Picture();
    ASSERT_NE(plain, marked);
    // The difference is one underline below the F only.
    RECTL fBox{0, 0, 120, 40};
    WinDrawText(hps_, 1, "F", &fBox, CLR_BLACK, CLR_WHITE, DT_LEFT | DT_VCENTER | DT_QUERYEXTENT);
    for (size_t i = 0; i < plain.size(); ++i) {
        if (plain[i] == marked[i]) continue;
        LONG x = static_cast<LONG>(i % 121);
        EXPECT_LT(x, fBox.xRight) << "changed pixel right of the F";
    }
}

TEST_F(DrawTextTest, WordBreakDrawsOneLineAndReportsWhatItUsed) {
    const char* text = "alpha beta gamma";
    RECTL probe{0, 0, 120, 40};
    WinDrawText(hps_, 11, text, &probe, CLR_BLACK, CLR_WHITE, DT_QUERYEXTENT);  // "alpha beta "
    LONG width = probe.xRight - probe.xLeft;
    RECTL r{0, 0, width, 40};
    SHORT used = WinDrawText(hps_, -1, text, &r, CLR_BLACK, CLR_WHITE, DT_WORDBREAK | DT_TOP);
    EXPECT_EQ(used, 11);  // "alpha beta " and the space after it
    EXPECT_EQ(InkedOutside(r), 0);
    // A word longer than the line is cut rather than never drawn.
    RECTL tiny{0, 0, 3, 40};
    EXPECT_GE(WinDrawText(hps_, -1, "abcdef", &tiny, CLR_BLACK, CLR_WHITE, DT_WORDBREAK), 1);
    // Line ends end the line.
    RECTL wide{0, 0, 120, 40};
    EXPECT_EQ(WinDrawText(hps_, -1, "one\r\ntwo", &wide, CLR_BLACK, CLR_WHITE, DT_LEFT), 5);
}

TEST_F(DrawTextTest, EraseHalftoneAndClippingToTheRectangle) {
    RECTL r{10, 10, 60, 30};
    WinDrawText(hps_, -1, "WWWWWWWWWWWWWWWWWWWW", &r, CLR_BLACK, CLR_DARKBLUE, DT_ERASERECT | DT_VCENTER);
    EXPECT_EQ(InkedOutside(r), 0) << "text and background stay in the rectangle";
    EXPECT_EQ(Px(10, 10), 0x000080u);
    EXPECT_EQ(Px(59, 29), 0x000080u);
    UseDesktop(120, 40);
    RECTL g{0, 0, 120, 40};
    WinDrawText(hps_, -1, "Disabled", &g, CLR_BLACK, CLR_WHITE, DT_HALFTONE | DT_VCENTER);
    bool black = false, grey = false;
    for (LONG y = 0; y < 40; ++y)
        for (LONG x = 0; x < 120; ++x) {
            black |= Px(x, y) == kBlack;
            grey |= Px(x, y) == 0x808080u;
        }
    EXPECT_FALSE(black);
    EXPECT_TRUE(grey);
}

// ---- Without host fonts -----------------------------------------------------

TEST_F(TextTest, WithoutHostFontsAFixedPitchFallbackKeepsCellsNonZero) {
    gpi::ResetFonts(false);
    EXPECT_EQ(gpi::FontSource(gpi::FixedFont()), "built-in");
    FONTMETRICS fm = SelectCourier();
    EXPECT_GT(fm.lAveCharWidth, 0);
    EXPECT_GT(fm.lMaxBaselineExt, 0);
    EXPECT_GT(fm.lMaxDescender, 0);
    RECTL c = DrawInMiddleCell(fm, 'A');
    EXPECT_GT(Inked(c), 0);
    EXPECT_EQ(InkedOutside(c), 0);
    c = DrawInMiddleCell(fm, 0xDB);
    EXPECT_EQ(Inked(c), fm.lAveCharWidth * fm.lMaxBaselineExt);
    // Dialogs still get text with a width.
    GpiSetCharSet(hps_, LCID_DEFAULT);
    EXPECT_GT(gpi::TextWidth(gpi::PsFont(hps_), "OK", 2), 0);
    gpi::ResetFonts(true);
}

}  // namespace
