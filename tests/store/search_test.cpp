// Forward search.
#include "store_test_support.h"

namespace {

using SearchTest = StoreTest;

TEST_F(SearchTest, FindsFromTheCursorTowardsTheEnd) {
    struct Case { const char* pattern; SHORT line, col; BOOL found; SHORT endLine, endCol; };
    const Case cases[] = {
        {"ab", 0, 0, TRUE, 0, 4},
        {"ab", 0, 2, TRUE, 0, 4},     // a match at the cursor itself
        {"ab", 0, 3, TRUE, 1, 3},     // too late on line 0: found on line 1
        {"AB", 0, 0, TRUE, 3, 2},     // case matters
        {"ab", 0, 40, TRUE, 1, 3},    // beyond the end: from the next line
        {"ab", 1, 2, FALSE, 1, 2},    // no occurrence after: unchanged
        {"ab", 3, 0, FALSE, 3, 0},
        {"xx", 0, 0, TRUE, 0, 2},
        {"", 0, 1, TRUE, 0, 1},       // empty pattern: at the start position
        {"b\n", 0, 0, TRUE, 0, 5},    // the LF is searched, so a pattern can end a line
        {"bx", 0, 0, FALSE, 0, 0},    // never across two lines
        {"xxab\n\n", 0, 0, FALSE, 0, 0},
        {"ab", -1, 0, FALSE, -1, 0},
        {"ab", 4, 0, FALSE, 4, 0},
    };
    MakeDocument({"xxab", "xab", "", "AB"});
    for (const Case& c : cases) {
        SHORT line = c.line, col = c.col;
        EXPECT_EQ(FindText(c.pattern, line, col), c.found) << c.pattern << " " << c.line << "," << c.col;
        EXPECT_EQ(line, c.endLine) << c.pattern << " " << c.line << "," << c.col;
        EXPECT_EQ(col, c.endCol) << c.pattern << " " << c.line << "," << c.col;
    }
}

TEST_F(SearchTest, RepeatingFindsEachOccurrenceInTurn) {
    MakeDocument({"one two one", "none", "", "one"});
    std::vector<std::pair<SHORT, SHORT>> hits;
    SHORT line = 0, col = 0;
    while (FindText("one", line, col)) hits.emplace_back(line, col);
    EXPECT_EQ(hits, (std::vector<std::pair<SHORT, SHORT>>{{0, 3}, {0, 11}, {1, 4}, {3, 3}}));
}

TEST_F(SearchTest, SearchesTheBufferedLineAsItStands) {
    MakeDocument({"aaa", "bbb", "ccc"});
    SelectEditLine(1);
    ASSERT_TRUE(InsertChar(1, 'Z', 1, TRUE));
    SHORT line = 0, col = 0;
    EXPECT_TRUE(FindText("bZb", line, col));
    EXPECT_EQ(line, 1);
    EXPECT_EQ(col, 3);
}

}  // namespace
