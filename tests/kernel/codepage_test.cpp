// Code page 850 conversions.
#include "codepage.h"

#include <gtest/gtest.h>


namespace {

TEST(CodePage, EveryByteRoundTripsThroughUnicode) {
    for (int b = 0; b < 256; ++b) {
        for (bool graphic : {false, true}) {
            BYTE back = 0;
            char32_t cp = CpToUnicode(static_cast<BYTE>(b), graphic);
            if (graphic && (b == 0x14 || b == 0x15)) {
                // The pilcrow and the section sign are real characters too.
                ASSERT_TRUE(CpFromUnicode(cp, &back, graphic));
                EXPECT_EQ(back, b == 0x14 ? 0xF4 : 0xF5);
                continue;
            }
            ASSERT_TRUE(CpFromUnicode(cp, &back, graphic)) << b;
            EXPECT_EQ(back, b) << "byte " << b << " graphic " << graphic;
        }
    }
}

TEST(CodePage, KnownCharacters) {
    struct Case { BYTE byte; bool graphic; char32_t cp; };
    constexpr Case cases[] = {
        {0x41, false, U'A'},    {0x82, false, U'é'},  {0x90, false, U'É'},
        {0x9F, false, U'ƒ'},    {0xC9, false, U'╔'},  {0xD5, false, U'ı'},
        {0xDB, false, U'█'},    {0xF2, false, U'‗'},  {0xFF, false, 0xA0},
        {0x01, false, 0x01},    {0x01, true, U'☺'},   {0x0A, true, U'◙'},
        {0x1F, true, U'▼'},     {0x7F, false, 0x7F},  {0x7F, true, U'⌂'},
        {0x00, true, 0x00},     {0x20, true, U' '},
    };
    for (const Case& c : cases) EXPECT_EQ(CpToUnicode(c.byte, c.graphic), c.cp) << int(c.byte);
}

TEST(CodePage, CharactersOutsideThePageAreRefused) {
    BYTE b = 0x55;
    for (char32_t cp : {U'€', U'Ÿ', U'ő', U'中', char32_t(0x1F600)}) {
        EXPECT_FALSE(CpFromUnicode(cp, &b)) << uint32_t(cp);
        EXPECT_FALSE(CpFromUnicode(cp, &b, true)) << uint32_t(cp);
    }
    EXPECT_FALSE(CpFromUnicode(U'☺', &b));  // symbols only in the display variant
    EXPECT_EQ(b, 0x55);
}

TEST(CodePage, Utf8Conversion) {
    std::string out = "x";
    ASSERT_TRUE(Utf8ToCp850("Caf\xC3\xA9 \xE2\x95\x94", &out));
    EXPECT_EQ(out, "xCaf\x82 \xC9");
    std::string back;
    Cp850ToUtf8("Caf\x82 \xC9", &back);
    EXPECT_EQ(back, "Caf\xC3\xA9 \xE2\x95\x94");
    back.clear();
    Cp850ToUtf8("\x01\x7F", &back, true);
    EXPECT_EQ(back, "\xE2\x98\xBA\xE2\x8C\x82");
}

TEST(CodePage, Utf8ThatCannotBeConvertedLeavesTheOutputAlone) {
    const char* bad[] = {
        "euro \xE2\x82\xAC",    // not on the page
        "\xC3",                 // cut short
        "\xC0\xAF",             // overlong slash
        "\xED\xA0\x80",         // surrogate
        "\xFF",                 // never valid
        "a\x80",                // stray continuation
    };
    for (const char* s : bad) {
        std::string out = "keep";
        EXPECT_FALSE(Utf8ToCp850(s, &out)) << s;
        EXPECT_EQ(out, "keep");
    }
}

TEST(CodePage, Utf8EncodeDecodeAllLengths) {
    for (char32_t cp : {char32_t(0x24), char32_t(0xA2), char32_t(0x20AC), char32_t(0x10348)}) {
        std::string s;
        AppendUtf8(cp, &s);
        size_t pos = 0;
        char32_t got = 0;
        ASSERT_TRUE(Utf8NextCodePoint(s, &pos, &got));
        EXPECT_EQ(got, cp);
        EXPECT_EQ(pos, s.size());
    }
}

TEST(CodePage, UpperCase) {
    struct Case { BYTE in, out; };
    constexpr Case cases[] = {
        {'a', 'A'}, {'z', 'Z'}, {'A', 'A'}, {'1', '1'}, {'.', '.'},
        {0x82, 0x90},  // e acute
        {0x81, 0x9A},  // u diaeresis
        {0x87, 0x80},  // c cedilla
        {0xA4, 0xA5},  // n tilde
        {0xEC, 0xED},  // y acute
        {0x98, 0x98},  // y diaeresis: no capital on the page
        {0xE1, 0xE1},  // sharp s
        {0xE6, 0xE6},  // micro sign
        {0x90, 0x90}, {0xC9, 0xC9},
    };
    for (const Case& c : cases) EXPECT_EQ(CpUpper(c.in), c.out) << int(c.in);
    // Every change is a Latin-1 small letter to its capital (0x20 lower in
    // Unicode) or the dotless i to I; no other byte is touched.
    for (int b = 0x80; b < 0x100; ++b) {
        BYTE up = CpUpper(static_cast<BYTE>(b));
        if (up == b) continue;
        char32_t small = CpToUnicode(static_cast<BYTE>(b));
        char32_t capital = CpToUnicode(up);
        EXPECT_TRUE(small == U'ı' ? capital == U'I' : capital == small - 0x20) << b;
    }
    // And every small letter whose capital is on the page is changed.
    for (int b = 0x80; b < 0x100; ++b) {
        char32_t small = CpToUnicode(static_cast<BYTE>(b));
        BYTE capital;
        if (small >= 0xE0 && small <= 0xFE && small != 0xF7 && CpFromUnicode(small - 0x20, &capital)) {
            EXPECT_EQ(CpUpper(static_cast<BYTE>(b)), capital) << b;
        }
    }
}

}  // namespace
