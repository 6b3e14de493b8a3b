// The About box: what it shows, and that Enter, Esc and a click on OK close
// it without touching the document or the view.
#include "dialog_steps.h"

namespace {

// `close` sends only the input; the step after it checks the result.
struct CloseCase {
    const char* name;
    Step close;
};

// googletest finds this by argument-dependent lookup and prints the case's name in failure
// messages instead of its raw bytes.
void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }

const CloseCase closeCases[] = {
    {"Enter", [] { HeadlessText("\r"); }},
    {"Esc", [] { HeadlessKey(VK_ESC); }},
    {"ClickOnOK", [] { ClickControl(DID_OK); }},
};

class AboutTest : public EditorTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(AboutTest, ShowsNameAndVersionUntilClosed) {
    WriteFile("a.txt", CrLf({"one", "two", "three"}));
    int code = Run({"a.txt"}, Script{
        [] { HeadlessKey(VK_DOWN); HeadlessKey(VK_RIGHT); },
        [] { Command(IDM_ABOUT); },
        [&] {
            for (const char* text : {"Velmar", "Text Editor", "Version 1.0", "OK"})
                EXPECT_TRUE(OnScreen(text)) << text;
            EXPECT_TRUE(ControlEnabled(DID_OK));
            GetParam().close();
        },
        [] {
            // "Velmar" is not looked for here, since the frame's title still holds it once the box
            // is gone.
            EXPECT_FALSE(OnScreen("Text Editor"));
            EXPECT_FALSE(OnScreen("Version 1.0"));
            EXPECT_EQ(ActiveDialog(), hwndFrame);
            EXPECT_EQ(HeadlessTitle(), "Velmar - A.TXT");
            EXPECT_FALSE(fDirty);
            EXPECT_EQ(curLine, 1);
            EXPECT_EQ(curCol, 1);
            ExpectScreenShowsDocument();
            SHORT line, col;
            EXPECT_TRUE(CaretCell(&line, &col));
            EXPECT_EQ(line, 1);
            EXPECT_EQ(col, 1);
            EXPECT_TRUE(HeadlessMessageBoxes().empty());
            HeadlessCloseWindow();
        },
    });
    EXPECT_EQ(code, 0);
}

// Test names may hold only letters, digits and underscores, hence ClickOnOK without blanks.
INSTANTIATE_TEST_SUITE_P(About, AboutTest, ::testing::ValuesIn(closeCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
