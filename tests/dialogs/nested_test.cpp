// A dialog opened while another is up: Open on a modified untitled document
// asks first, and Yes opens Save As over the Open dialog. The Open dialog must
// take no input until Save As is done, or its OK would open the file a second
// time beneath the question.
#include "dialog_steps.h"

namespace {

TEST_F(EditorTest, OpenTakesNoInputUnderTheSaveAsItsQuestionOpened) {
    WriteFile("OTHER.TXT", CrLf({"other"}));
    HWND hwndOpen = NULLHANDLE;
    bool openEnabledUnderSaveAs = true;
    const int code = Run({}, Script{
        [] { HeadlessText("abc"); },
        [] { Command(IDM_OPEN); },
        [&] {
            ASSERT_TRUE(DialogShows(IDL_FILES));
            hwndOpen = ActiveDialog();
            HeadlessText("OTHER.TXT\r");
        },
        [] {
            EXPECT_EQ(LastMessage(), "File Unsaved; Save?");
            AnswerYes();
        },
        [&] {
            ASSERT_TRUE(DialogShows(IDT_SAVEDIR));
            openEnabledUnderSaveAs = WinIsWindowEnabled(hwndOpen);
            // A click on the Open dialog's name field, which stands above
            // Save As, and Enter do nothing there: it is not opened again.
            RECTL r;
            HWND hwndName = WinWindowFromID(hwndOpen, IDE_OPENNAME);
            WinQueryWindowRect(hwndName, &r);
            POINTL p = {(r.xLeft + r.xRight) / 2, (r.yBottom + r.yTop) / 2};
            WinMapWindowPoints(hwndName, HWND_DESKTOP, &p, 1);
            HeadlessClick(p.x, p.y);
            HeadlessKey(VK_NEWLINE);
        },
        [] {
            // Still in Save As, with no second question: the untitled
            // document is named and saved.
            ASSERT_TRUE(DialogShows(IDT_SAVEDIR));
            EXPECT_EQ(MessageCount(), 1u);
            HeadlessText("FIRST.TXT\r");
        },
        [] {
            // Then OTHER.TXT is opened, once, and the editor is in front again.
            EXPECT_EQ(HeadlessTitle(), "Velmar - OTHER.TXT");
            EXPECT_EQ(DocumentLines(), std::vector<std::string>{"other"});
            EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP, FALSE), hwndFrame);
            EXPECT_EQ(MessageCount(), 1u);
            HeadlessCloseWindow();
        },
    });
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(openEnabledUnderSaveAs);
    EXPECT_EQ(ReadFile("FIRST.TXT"), CrLf({"abc"}));
}

}  // namespace
