// The editing primitives, checked against a simple model of the document with
// the store's invariants verified after every step.
#include "store_test_support.h"

#include <random>

namespace {

using EditingTest = StoreTest;

// Drives the store's character, split, join and line deletion calls and compares the text, the
// results and the buffered line with what is expected. Tables cover single calls, then scripts run
// each step on both the store and Model, and the last tests force fatal errors and look for
// damage. The calls work on the line held in the edit buffer, so a line is selected before it is
// edited, and split and join move the buffer to another line. A line holds at most 253 bytes, in
// columns 0 to 252; this is a full one.
const std::string k253(253, 'm');

// ---- Single operations -----------------------------------------------------

TEST_F(EditingTest, InsertChar) {
    struct Case {
        std::string line; BYTE ch; SHORT col; BOOL insert; BOOL ok; std::string after;
    };
    // The column and the length are limited separately: column 253 is refused even on an empty
    // line, while a full line refuses an insert at column 0 but lets the same column be
    // overwritten, as its length stays 253.
    const Case cases[] = {
        {"", 'x', 10, TRUE, TRUE, "          x"},           // padded with spaces
        {"", 'x', 10, FALSE, TRUE, "          x"},
        {"", 'x', 252, TRUE, TRUE, std::string(252, ' ') + "x"},
        {"", 'x', 253, TRUE, FALSE, ""},                      // beyond the last column
        {"", 'x', 253, FALSE, FALSE, ""},
        {"abc", 'x', 3, FALSE, TRUE, "abcx"},                 // overwrite at the end appends
        {"abc", 'x', 1, FALSE, TRUE, "axc"},
        {"abc", 'x', 1, TRUE, TRUE, "axbc"},
        {"abc", 'x', 0, TRUE, TRUE, "xabc"},
        {"abc", 'x', 5, FALSE, TRUE, "abc  x"},
        {k253, 'x', 0, TRUE, FALSE, k253},                    // full: no insert anywhere
        {k253, 'x', 100, TRUE, FALSE, k253},
        {k253, 'x', 253, TRUE, FALSE, k253},
        {k253, 'x', 0, FALSE, TRUE, std::string(1, 'x').append(k253, 1)},   // but overwriting works
        {k253, 'x', 252, FALSE, TRUE, k253.substr(0, 252) + "x"},
        {std::string(252, 'm'), 'x', 252, TRUE, TRUE, std::string(252, 'm') + "x"},
        {"abc", 'x', -1, TRUE, FALSE, "abc"},
        {"abc", 0, 1, TRUE, FALSE, "abc"},                    // a NUL would cut the line
        {"abc", '\n', 1, TRUE, FALSE, "abc"},                 // an LF would end it when read again
        {"abc", '\n', 3, FALSE, FALSE, "abc"},
        {"abc", 0x1A, 1, FALSE, FALSE, "abc"},                // a Ctrl-Z would end the data
        {"abc", 0x1A, 5, TRUE, FALSE, "abc"},
        {"abc", '\r', 3, TRUE, TRUE, "abc\r"},                // a lone CR reads back as itself
        {"abc", 0x82, 3, TRUE, TRUE, "abc\x82"},
    };
    for (const Case& c : cases) {
        // The neighbours must come back unchanged, which shows an edit that spills out of its
        // line.
        MakeDocument({"before", c.line, "after"});
        SelectEditLine(1);
        EXPECT_EQ(InsertChar(1, c.ch, c.col, c.insert), c.ok) << c.line.size() << " col " << c.col;
        EXPECT_EQ(DocumentLines(), (std::vector<std::string>{"before", c.after, "after"}))
            << c.line.size() << " col " << c.col;
        EXPECT_STORE_WHOLE();
    }
}

TEST_F(EditingTest, DeleteChar) {
    struct Case { std::string line; SHORT col; BOOL ok; std::string after; };
    const Case cases[] = {
        {"", 0, FALSE, ""},
        {"abc", 0, TRUE, "bc"},
        {"abc", 2, TRUE, "ab"},
        {"abc", 3, FALSE, "abc"},     // at the end: never joins lines
        {"abc", 7, FALSE, "abc"},
        {"abc", -1, FALSE, "abc"},
        {k253, 252, TRUE, k253.substr(0, 252)},
    };
    for (const Case& c : cases) {
        MakeDocument({c.line, "next"});
        EXPECT_EQ(DeleteChar(0, c.col), c.ok) << c.line << " " << c.col;
        EXPECT_EQ(DocumentLines(), (std::vector<std::string>{c.after, "next"})) << c.line << " " << c.col;
        EXPECT_STORE_WHOLE();
    }
}

TEST_F(EditingTest, SplitLine) {
    struct Case { SHORT col; std::vector<std::string> after; };
    const Case cases[] = {
        {2, {"x", "ab", "cdef", "y"}},
        {0, {"x", "", "abcdef", "y"}},      // an empty line before the text
        {6, {"x", "abcdef", "", "y"}},
        {40, {"x", "abcdef", "", "y"}},     // beyond the end splits at the end
    };
    for (const Case& c : cases) {
        MakeDocument({"x", "abcdef", "y"});
        SelectEditLine(1);
        SplitLine(1, c.col);
        // lastLine is an index, not a count: three lines end at 2, and the split makes it 3.
        EXPECT_EQ(lastLine, 3);
        EXPECT_EQ(bufferedLine, 2);   // the rest of the line stays in the buffer
        EXPECT_EQ(DocumentLines(), c.after) << c.col;
        EXPECT_STORE_WHOLE();
    }
}

TEST_F(EditingTest, JoinLine) {
    struct Case { std::string upper, lower; BOOL ok; };
    const Case cases[] = {
        {std::string(100, 'u'), std::string(200, 'l'), FALSE},
        {std::string(100, 'u'), std::string(153, 'l'), TRUE},   // exactly 253
        {std::string(100, 'u'), std::string(154, 'l'), FALSE},
        {"", "", TRUE},
        {"ab", "", TRUE},
        {"", "cd", TRUE},
    };
    for (const Case& c : cases) {
        MakeDocument({"top", c.upper, c.lower, "end"});
        SelectEditLine(2);
        EXPECT_EQ(JoinLine(2), c.ok);
        if (c.ok) {
            EXPECT_EQ(DocumentLines(), (std::vector<std::string>{"top", c.upper + c.lower, "end"}));
            EXPECT_EQ(bufferedLine, 1);
        } else {
            EXPECT_EQ(DocumentLines(), (std::vector<std::string>{"top", c.upper, c.lower, "end"}));
            EXPECT_EQ(bufferedLine, 2);
        }
        EXPECT_STORE_WHOLE();
    }
    MakeDocument({"only", "two"});
    EXPECT_FALSE(JoinLine(0));
    EXPECT_STORE_WHOLE();
}

TEST_F(EditingTest, DeleteLine) {
    MakeDocument({"only"});
    DeleteLine(0);
    EXPECT_EQ(DocumentLines(), std::vector<std::string>{""});
    EXPECT_STORE_WHOLE();

    MakeDocument({"zero", "one", "two"});
    DeleteLine(0);
    EXPECT_EQ(DocumentLines(), (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(bufferedLine, 0);
    EXPECT_STREQ(reinterpret_cast<char*>(editBuffer), "one\n");
    EXPECT_STORE_WHOLE();

    SelectEditLine(1);
    DeleteLine(1);   // the last line is emptied, not removed
    EXPECT_EQ(DocumentLines(), (std::vector<std::string>{"one", ""}));
    EXPECT_STORE_WHOLE();
}

TEST_F(EditingTest, OperationsOnALineThatIsNotBufferedAreRefused) {
    MakeDocument({"zero", "one", "two"});
    SelectEditLine(1);
    EXPECT_FALSE(InsertChar(2, 'x', 0, TRUE));
    EXPECT_FALSE(DeleteChar(0, 0));
    EXPECT_FALSE(JoinLine(2));
    // These calls give no result to check, so the unchanged text below is what shows they were
    // refused. Indexes -1 and 3 lie just outside the valid 0 to 2.
    SplitLine(0, 1);
    DeleteLine(2);
    SelectEditLine(-1);
    SelectEditLine(3);
    EXPECT_EQ(DocumentLines(), (std::vector<std::string>{"zero", "one", "two"}));
    EXPECT_STORE_WHOLE();
}

// ---- Edit scripts against a model -----------------------------------------

struct Model {
    // A document is never without a line; a new one has a single empty line.
    std::vector<std::string> lines{""};
    SHORT buffered = 0;

    bool Insert(SHORT line, char ch, SHORT col, bool insert) {
        std::string& s = lines[line];
        // NUL and negative columns are not checked here, so a step that inserts or overwrites must
        // not carry them.
        if (ch == '\n' || ch == 0x1A) return false;
        // These two limits keep the result within 253 bytes. An overwrite needs no length check:
        // on a full line a column up to 252 always replaces a byte and never reaches the append
        // below.
        if (col > 252 || (insert && s.size() >= 253)) return false;
        if (static_cast<size_t>(col) >= s.size()) {
            // The column is at or past the end, so this only pads: "abc" at column 5 becomes "abc"
            // and two spaces, then the new character makes it 6 bytes.
            s.resize(col, ' ');
            s.push_back(ch);
        } else if (insert) {
            s.insert(s.begin() + col, ch);
        } else {
            s[col] = ch;
        }
        return true;
    }
    bool Delete(SHORT line, SHORT col) {
        std::string& s = lines[line];
        if (static_cast<size_t>(col) >= s.size()) return false;
        s.erase(col, 1);
        return true;
    }
    void Split(SHORT line, SHORT col) {
        std::string& s = lines[line];
        size_t at = std::min<size_t>(col, s.size());
        // Copied out first, since the insert below may move the strings and leave the reference s
        // invalid.
        std::string rest = s.substr(at);
        s.resize(at);
        lines.insert(lines.begin() + line + 1, rest);
        buffered = static_cast<SHORT>(line + 1);
    }
    bool Join(SHORT line) {
        if (line == 0 || lines[line - 1].size() + lines[line].size() > 253) return false;
        lines[line - 1] += lines[line];
        lines.erase(lines.begin() + line);
        buffered = static_cast<SHORT>(line - 1);
        return true;
    }
    void DeleteLine(SHORT line) {
        // The last line is emptied so that the list never becomes empty. The buffered index holds
        // in both cases: it names the emptied line or the one that moved up.
        if (line + 1 == static_cast<SHORT>(lines.size())) lines[line].clear();
        else lines.erase(lines.begin() + line);
    }
};

enum class Op { Select, Insert, Overwrite, Delete, Split, Join, DeleteLine };

struct Step { Op op; SHORT line; SHORT col; char ch; };

// Runs one step on the store and on the model, as the keyboard handlers do:
// the line is selected first.
void RunStep(const Step& s, Model& m) {
    SelectEditLine(s.line);
    // Set before the operation, because Split and Join move it on from here.
    m.buffered = s.line;
    switch (s.op) {
    case Op::Select:
        break;
    case Op::Insert:
    case Op::Overwrite: {
        bool insert = s.op == Op::Insert;
        // The cast to BYTE passes characters above 127 as 128 to 255 where char is signed.
        // Comparing with TRUE gives a bool to set against the model's.
        EXPECT_EQ(InsertChar(s.line, static_cast<BYTE>(s.ch), s.col, insert) == TRUE,
                  m.Insert(s.line, s.ch, s.col, insert));
        break;
    }
    case Op::Delete:
        EXPECT_EQ(DeleteChar(s.line, s.col) == TRUE, m.Delete(s.line, s.col));
        break;
    case Op::Split:
        SplitLine(s.line, s.col);
        m.Split(s.line, s.col);
        break;
    case Op::Join:
        EXPECT_EQ(JoinLine(s.line) == TRUE, m.Join(s.line));
        break;
    case Op::DeleteLine:
        DeleteLine(s.line);
        m.DeleteLine(s.line);
        break;
    }
}

TEST_F(EditingTest, ScriptsKeepTheStoreWholeAtEveryStep) {
    const std::vector<std::vector<Step>> scripts = {
        // Type a line, split it, join it back.
        {{Op::Insert, 0, 0, 'a'}, {Op::Insert, 0, 1, 'b'}, {Op::Insert, 0, 2, 'c'},
         {Op::Split, 0, 1, 0}, {Op::Join, 1, 0, 0}, {Op::Split, 0, 3, 0}, {Op::Insert, 1, 0, 'd'}},
        // Delete the first line again and again, including the last one left.
        {{Op::Insert, 0, 0, '1'}, {Op::Split, 0, 1, 0}, {Op::Insert, 1, 0, '2'}, {Op::Split, 1, 1, 0},
         {Op::Insert, 2, 0, '3'}, {Op::DeleteLine, 0, 0, 0}, {Op::DeleteLine, 0, 0, 0},
         {Op::DeleteLine, 0, 0, 0}, {Op::Insert, 0, 4, 'z'}},
        // Jump between lines, edit in the middle, delete the middle line.
        {{Op::Split, 0, 0, 0}, {Op::Split, 1, 0, 0}, {Op::Split, 2, 0, 0}, {Op::Insert, 3, 2, 'q'},
         {Op::Select, 0, 0, 0}, {Op::Insert, 0, 0, 'p'}, {Op::Overwrite, 3, 2, 'r'},
         {Op::DeleteLine, 1, 0, 0}, {Op::Join, 2, 0, 0}, {Op::Delete, 1, 2, 0}, {Op::Join, 1, 0, 0}},
    };
    for (size_t n = 0; n < scripts.size(); ++n) {
        NewDocument();
        Model m;
        for (size_t i = 0; i < scripts[n].size(); ++i) {
            RunStep(scripts[n][i], m);
            // An ASSERT, so the run stops at the first bad step instead of reporting every later
            // one.
            ASSERT_STORE_WHOLE() << "script " << n << " step " << i;
            ASSERT_EQ(DocumentLines(), m.lines) << "script " << n << " step " << i;
            ASSERT_EQ(bufferedLine, m.buffered) << "script " << n << " step " << i;
        }
        DiscardDocument();
    }
}

TEST_F(EditingTest, LongRandomScriptAgreesWithTheModel) {
    // The fixed seed gives the same steps on each run, so a reported step number can be
    // reproduced.
    std::mt19937 random(12345);
    NewDocument();
    Model m;
    for (int i = 0; i < 20000; ++i) {
        Step s;
        SHORT lines = static_cast<SHORT>(m.lines.size());
        s.line = static_cast<SHORT>(random() % lines);
        // Columns 0 to 259 reach past the limit of 252. Insert and Delete are folded to 0 to 39,
        // nearer the text, while Overwrite keeps the full range and so makes long lines that some
        // joins must refuse.
        s.col = static_cast<SHORT>(random() % 260);
        // Gives 1 to 255, never the NUL that the model does not refuse.
        s.ch = static_cast<char>(1 + random() % 255);
        switch (random() % 16) {
        case 0: s.op = Op::Select; break;
        case 1: case 2: case 3: case 4: case 5: s.op = Op::Insert; s.col %= 40; break;
        case 6: s.op = Op::Overwrite; break;
        case 7: case 8: s.op = Op::Delete; s.col %= 40; break;
        case 9: case 10: case 11: s.op = Op::Split; break;
        case 12: case 13: s.op = Op::Join; break;
        default: s.op = Op::DeleteLine; break;
        }
        RunStep(s, m);
        ASSERT_STORE_WHOLE() << "step " << i;
        ASSERT_EQ(bufferedLine, m.buffered) << "step " << i;
        // The whole text is compared only now and then because of its cost; the check after the
        // loop covers the steps since the last comparison, at 19950.
        if (i % 50 == 0) {
            ASSERT_EQ(DocumentLines(), m.lines) << "step " << i;
        }
    }
    EXPECT_EQ(DocumentLines(), m.lines);
    EXPECT_GT(m.lines.size(), 5u);
}

// ---- Fatal paths -------------------------------------------------------------

std::string FatalTextOf(void (*action)()) {
    try {
        action();
    } catch (const FatalCalled& f) {
        return f.text;
    }
    // No fatal error gives an empty text, which fails the comparison with the expected message.
    return "";
}

TEST_F(EditingTest, SplitAtTheLineLimitIsFatalBeforeAnythingChanges) {
    NewDocument();
    InsertChar(0, 'a', 0, TRUE);
    // Each split at column 0 leaves an empty line above and carries the 'a' down into the new
    // buffered line. With a limit of 4, three splits would give "", "", "", "a" and a lastLine of
    // 3.
    for (int i = 1; i < MAXLINES; ++i) SplitLine(bufferedLine, 0);
    ASSERT_EQ(lastLine, MAXLINES - 1);
    ASSERT_STORE_WHOLE();
    const std::vector<std::string> before = DocumentLines();
    EXPECT_EQ(FatalTextOf([] { SplitLine(bufferedLine, 0); }), "maximum lines reached; line 1723");
    EXPECT_EQ(lastLine, MAXLINES - 1);
    EXPECT_STORE_WHOLE();
    EXPECT_EQ(DocumentLines(), before);
    // The prompt of the fatal error can still save the whole document.
    ASSERT_TRUE(SaveFile("D:\\FULL.TXT"));
    std::string expected;
    for (int i = 1; i < MAXLINES; ++i) expected += "\r\n";
    expected += "a\r\n";
    EXPECT_EQ(ReadHostFile(Host("FULL.TXT")), expected);
}

TEST_F(EditingTest, SplitWithoutHeapIsFatalBeforeAnythingChanges) {
    PmSetHeapLimit(4096);
    NewDocument();
    std::string fatal;
    int splits = 0;
    try {
        // The count goes up only after a split has returned, so when one throws it holds the
        // completed splits, which must equal lastLine. If the heap never ran out, the fatal text
        // would stay empty and the test would fail.
        for (; splits < 1000; ++splits) SplitLine(bufferedLine, 0);
    } catch (const FatalCalled& f) {
        fatal = f.text;
    }
    EXPECT_EQ(fatal, "out of heap memory; line 1731");
    EXPECT_EQ(lastLine, splits);
    EXPECT_STORE_WHOLE();
}

TEST_F(EditingTest, RefusedFreeWhenJoiningIsFatalAndChangesNothing) {
    MakeDocument({"upper", "lower"});
    SelectEditLine(1);
    lineTable[0].size = 5;   // disagrees with its block
    EXPECT_EQ(FatalTextOf([] { JoinLine(1); }), "managing heap; line 1765");
    // The store is not checked as a whole here, since the size spoiled above stays wrong; the line
    // count and the buffer show that the join did not go ahead.
    EXPECT_EQ(lastLine, 1);
    EXPECT_STREQ(reinterpret_cast<char*>(editBuffer), "lower\n");
}

}  // namespace
