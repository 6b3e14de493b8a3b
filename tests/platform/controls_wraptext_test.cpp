// The line breaking that message boxes and word-wrapping static text share:
// breaks at blanks, inside a word only when it is wider than the line, always
// at "\n", and never a line wider than asked (except a single character).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "controls/controls_internal.h"
#include "gpi/gpi.h"

namespace {

std::vector<std::string> Lines(const char* text, LONG maxWidth) {
    std::vector<std::string> out;
    for (const ctl::TextLine& l : ctl::WrapText(text, maxWidth)) out.emplace_back(text + l.start, (size_t)l.length);
    return out;
}

LONG Width(const char* s) { return gpi::TextWidth(gpi::SystemFont(), s, (LONG)std::strlen(s)); }

TEST(WrapText, BreaksWhereAUserExpects) {
    struct Case {
        const char* text;
        const char* widthOf;  // the line width: as wide as this text
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"", "x", {""}},
        {"one two three", "one two three", {"one two three"}},
        {"one two three", "one two", {"one two", "three"}},
        {"one two three", "one two thr", {"one two", "three"}},
        {"one    two", "one", {"one", "two"}},              // blanks at the break vanish
        {"first\nsecond", "first second third", {"first", "second"}},
        {"a\n\nb", "abc", {"a", "", "b"}},                  // an empty line stays
        {"line\r\nnext", "line next", {"line", "next"}},     // CR before LF is not shown
        {"Program Error: file too large", "Program Error:", {"Program Error:", "file too large"}},
    };
    for (const Case& c : cases) EXPECT_EQ(Lines(c.text, Width(c.widthOf)), c.expected) << c.text;
}

TEST(WrapText, AWordWiderThanTheLineIsCutAndNothingIsLost) {
    const char* text = "abcdefghijklmnopqrstuvwxyz end";
    const LONG width = Width("abcd");
    const std::vector<std::string> lines = Lines(text, width);
    ASSERT_GT(lines.size(), 5u);
    std::string joined;
    for (const std::string& l : lines) {
        EXPECT_LE(Width(l.c_str()), width) << l;
        EXPECT_FALSE(l.empty());
        joined += l;
    }
    EXPECT_EQ(joined, "abcdefghijklmnopqrstuvwxyzend");
}

TEST(WrapText, NoRoomStillMakesProgress) {
    // Even a width of nothing puts one character on each line and ends.
    for (LONG width : {0L, -5L, 1L}) {
        const std::vector<std::string> lines = Lines("ab cd", width);
        EXPECT_EQ(lines, (std::vector<std::string>{"a", "b", "c", "d"})) << width;
    }
    EXPECT_EQ(Lines(nullptr, 100), std::vector<std::string>{""});
}

}  // namespace
