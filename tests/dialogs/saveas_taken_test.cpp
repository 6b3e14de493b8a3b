// Save As to a name that was free: a file that comes under it while the
// document is written is not replaced unasked. The question is the one
// asked for any existing file; No leaves the dialog up for another name.
#include "dialog_steps.h"
#include "kernel_hooks.h"

namespace {

class SaveAsTakenTest : public EditorTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SaveAsTakenTest, AsksBeforeReplacingAFileThatCameMeanwhile) {
    const bool replace = GetParam();
    const std::string theirs = CrLf({"theirs"});
    int code = Run({}, Script{
        [] { HeadlessText("mine"); },
        [] { Command(IDM_SAVEAS); },
        [&] {
            ASSERT_TRUE(DialogShows(IDT_SAVEDIR));
            BeforeSaveStep(SaveStep::Rename, [&] {
                if (!FileExists("new.txt")) WriteFile("new.txt", theirs);
            });
            HeadlessText("new.txt\r");
        },
        [&] {
            ClearSaveHooks();
            ASSERT_EQ(MessageCount(), 1u);
            EXPECT_EQ(LastMessage(), "File Exists; Replace?");
            EXPECT_EQ(HeadlessMessageBoxes().back().style, 0x0014);
            EXPECT_EQ(ReadFile("new.txt"), theirs);
            HeadlessChar(replace ? 'y' : 'n');
        },
        [&] {
            EXPECT_EQ(DialogShows(IDT_SAVEDIR), !replace);
            EXPECT_EQ(fDirty == FALSE, replace);
            EXPECT_EQ(HeadlessTitle(), replace ? "Velmar - NEW.TXT" : "Velmar - (Untitled)");
            if (!replace) HeadlessKey(VK_ESC);
        },
        [] { HeadlessCloseWindow(); },
        [&] {
            if (!replace) AnswerNo();
        },
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(ReadFile("new.txt"), replace ? CrLf({"mine"}) : theirs);
}

INSTANTIATE_TEST_SUITE_P(Answers, SaveAsTakenTest, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Yes" : "No"); });

}  // namespace
