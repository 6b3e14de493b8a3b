// Code page 850 tables and the conversions built on them.
#include "codepage.h"

#include <array>

namespace {

// Bytes 0x80-0xFF.
constexpr std::array<char16_t, 128> kHighHalf = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192,  // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0,  // B0
    0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4,  // C8
    0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE,  // D0
    0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,  // D8
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE,  // E0
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4,  // E8
    0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8,  // F0
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,  // F8
};

// Screen symbols of bytes 0x00-0x1F; 0x00 stays blank.
constexpr std::array<char16_t, 32> kControlSymbols = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 00
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 08
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 10
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 18
};
// Kept apart from kControlSymbols because its byte, 0x7F, lies outside that table's range of
// 0x00-0x1F.
constexpr char16_t kDeleteSymbol = 0x2302;

// Small letter -> capital, both as bytes, for the accented letters.
struct CaseEntry { BYTE small, capital; };
// Only small letters with a capital on the page have an entry, so 0x98 (y with diaeresis) and 0xE1
// (sharp s) stay as they are. The dotless i, 0xD5, is the one entry whose capital is a plain ASCII
// letter, 0x49.
constexpr CaseEntry kAccentedCase[] = {
    {0x81, 0x9A}, {0x82, 0x90}, {0x83, 0xB6}, {0x84, 0x8E}, {0x85, 0xB7},
    {0x86, 0x8F}, {0x87, 0x80}, {0x88, 0xD2}, {0x89, 0xD3}, {0x8A, 0xD4},
    {0x8B, 0xD8}, {0x8C, 0xD7}, {0x8D, 0xDE}, {0x91, 0x92}, {0x93, 0xE2},
    {0x94, 0x99}, {0x95, 0xE3}, {0x96, 0xEA}, {0x97, 0xEB}, {0x9B, 0x9D},
    {0xA0, 0xB5}, {0xA1, 0xD6}, {0xA2, 0xE0}, {0xA3, 0xE9}, {0xA4, 0xA5},
    {0xC6, 0xC7}, {0xD0, 0xD1}, {0xD5, 0x49}, {0xE4, 0xE5}, {0xE7, 0xE8},
    {0xEC, 0xED},
};

// The identity fill has to come first: the two loops after it overwrite only the small letters,
// and the bytes they skip must map to themselves.
constexpr std::array<BYTE, 256> MakeUpperTable() {
    std::array<BYTE, 256> t{};
    for (int i = 0; i < 256; ++i) t[i] = static_cast<BYTE>(i);
    for (int c = 'a'; c <= 'z'; ++c) t[c] = static_cast<BYTE>(c - 'a' + 'A');
    for (const CaseEntry& e : kAccentedCase) t[e.small] = e.capital;
    return t;
}
constexpr std::array<BYTE, 256> kUpper = MakeUpperTable();

}  // namespace

// High bytes index the table after subtracting 0x80: byte 0x82 reads entry 2 and gives 0x00E9.
// That half is the same in both modes, and 0x00 gives 0 in both.
char32_t CpToUnicode(BYTE b, bool graphicControls) {
    if (b >= 0x80) return kHighHalf[b - 0x80];
    if (graphicControls) {
        if (b < 0x20) return kControlSymbols[b];
        if (b == 0x7F) return kDeleteSymbol;
    }
    return b;
}

bool CpFromUnicode(char32_t cp, BYTE* out, bool graphicControls) {
    // ASCII, control characters included, maps to itself in both modes. With graphicControls set,
    // 0x01 and the symbol 0x263A therefore both give byte 0x01.
    if (cp < 0x80) {
        *out = static_cast<BYTE>(cp);
        return true;
    }
    // Searching the upper half before the screen symbols decides the shared characters: 0x00B6
    // gives 0xF4 here and never reaches its other place, 0x14.
    for (size_t i = 0; i < kHighHalf.size(); ++i) {
        if (kHighHalf[i] == cp) {
            *out = static_cast<BYTE>(0x80 + i);
            return true;
        }
    }
    if (graphicControls) {
        for (size_t i = 1; i < kControlSymbols.size(); ++i) {
            if (kControlSymbols[i] == cp) {
                *out = static_cast<BYTE>(i);
                return true;
            }
        }
        if (cp == kDeleteSymbol) {
            *out = 0x7F;
            return true;
        }
    }
    return false;
}

bool Utf8NextCodePoint(std::string_view s, size_t* pos, char32_t* cp) {
    size_t i = *pos;
    // The end of the text gives false just as a bad sequence does, so a caller that must tell them
    // apart compares *pos with the size first, as Utf8ToCp850 does.
    if (i >= s.size()) return false;
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char lead = byte(i);
    int extra;
    char32_t value;
    char32_t minimum;
    // The lead byte's high bits give the number of continuation bytes, its low bits start the
    // value, and minimum is the smallest value that needs this length. For C3 A9, extra is 1 and
    // value starts at 3; the loop below makes it 3 * 64 + 0x29 = 0xE9.
    if (lead < 0x80) {
        extra = 0; value = lead; minimum = 0;
    } else if ((lead & 0xE0) == 0xC0) {
        extra = 1; value = lead & 0x1F; minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2; value = lead & 0x0F; minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3; value = lead & 0x07; minimum = 0x10000;
    } else {
        return false;
    }
    // The subtraction cannot wrap because i is below the size here. Without this test a sequence
    // cut off at the end of the text would be read past its end.
    if (s.size() - i - 1 < static_cast<size_t>(extra)) return false;
    for (int k = 1; k <= extra; ++k) {
        unsigned char c = byte(i + k);
        if ((c & 0xC0) != 0x80) return false;
        value = (value << 6) | (c & 0x3F);
    }
    // C0 80, for example, decodes to 0, which is below its minimum of 0x80, and is refused as
    // overlong. The outputs are written only after this last test.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return false;
    *cp = value;
    *pos = i + 1 + extra;
    return true;
}

// Six bits go into each continuation byte: 0x2591 becomes E2 96 91. The value is not checked, so
// the caller must pass a valid code point.
void AppendUtf8(char32_t cp, std::string* out) {
    if (cp < 0x80) {
        out->push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out->push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out->push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out->push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out->push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

bool Utf8ToCp850(std::string_view utf8, std::string* out, bool graphicControls) {
    std::string result;
    // A code point takes at least one UTF-8 byte and gives exactly one page byte, so the input
    // size is an upper bound.
    result.reserve(utf8.size());
    size_t pos = 0;
    while (pos < utf8.size()) {
        char32_t cp;
        BYTE b;
        if (!Utf8NextCodePoint(utf8, &pos, &cp)) return false;
        if (!CpFromUnicode(cp, &b, graphicControls)) return false;
        result.push_back(static_cast<char>(b));
    }
    // Bytes reach *out only once the whole text has converted; appending inside the loop would
    // leave a partial result behind on failure.
    out->append(result);
    return true;
}

void Cp850ToUtf8(std::string_view cp850, std::string* out, bool graphicControls) {
    for (char c : cp850) AppendUtf8(CpToUnicode(static_cast<BYTE>(c), graphicControls), out);
}

BYTE CpUpper(BYTE b) { return kUpper[b]; }
