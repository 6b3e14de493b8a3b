// A file named on the command line whose long lines are split says so once,
// over the loaded document, before anything can be written; a file that
// reads back as it was says nothing.
#include "../case_name.h"
#include "harness.h"

namespace {

struct NoticeCase {
    const char* what;
    std::string bytes;
    std::vector<std::string> lines;
    bool notice;
};

void PrintTo(const NoticeCase& c, std::ostream* os) { *os << c.what; }

class StartupNoticeTest : public EditorTest, public ::testing::WithParamInterface<NoticeCase> {};

TEST_P(StartupNoticeTest, LongLinesSplitAreAnnouncedOnce) {
    const NoticeCase& c = GetParam();
    WriteFile("long.txt", c.bytes);
    int code = Run({"long.txt"}, Script{
        [&] {
            if (!c.notice) {
                EXPECT_EQ(MessageCount(), 0u);
                return;
            }
            ASSERT_EQ(MessageCount(), 1u);
            EXPECT_EQ(LastMessage(), "Warning -- Long Lines Split");
            EXPECT_EQ(HeadlessMessageBoxes()[0].caption, "Velmar");
            EXPECT_EQ(HeadlessMessageBoxes()[0].style, 0x0030);
            // The window is up, titled, and shows the document under the box.
            EXPECT_EQ(HeadlessTitle(), "Velmar - LONG.TXT");
            EXPECT_EQ(DocumentLines(), c.lines);
            EXPECT_EQ(ScreenRow(0), ExpectedRow(0));
            AnswerOk();
        },
        [&] {
            EXPECT_EQ(MessageCount(), c.notice ? 1u : 0u);
            EXPECT_EQ(WinQueryFocus(HWND_DESKTOP, FALSE), hwndClient);
            EXPECT_EQ(DocumentLines(), c.lines);
            EXPECT_FALSE(fDirty);
            ExpectScreenShowsDocument();
            HeadlessCloseWindow();
        },
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(MessageCount(), c.notice ? 1u : 0u);
    EXPECT_EQ(ReadFile("long.txt"), c.bytes);
}

const NoticeCase kCases[] = {
    {"300 characters", "short\r\n" + std::string(300, 'w') + "\r\nend\r\n",
     {"short", std::string(253, 'w'), std::string(47, 'w'), "end"}, true},
    {"600 characters, no line end", std::string(600, 'z'),
     {std::string(253, 'z'), std::string(253, 'z'), std::string(94, 'z')}, true},
    {"253 characters", std::string(253, 'u') + "\r\n", {std::string(253, 'u')}, false},
    {"Ctrl-Z at the end", "a\r\n\x1A", {"a"}, false},
    {"LF line ends", "a\nb\n", {"a", "b"}, false},
};

INSTANTIATE_TEST_SUITE_P(Files, StartupNoticeTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return CaseName(info.param.what); });

}  // namespace
