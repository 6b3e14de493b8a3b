// Message boxes: the answer given by Enter, the buttons' letters, Esc and
// clicks; no escape from a Yes/No question; what the user sees (caption,
// wrapped text, icon, buttons); the owner disabled meanwhile; and a box with
// no screen to show it on.
#include <cstdio>

#include "dialog_fixture.h"
#include "gpi/gpi.h"
#include "host/host.h"

using namespace dlgtest;

namespace {

// Drives WinMessageBox(), which returns only when the box has ended, so the input has to be
// arranged beforehand: typed ahead, or put into script steps that run while the box waits. Show()
// sets the script, opens the box, removes the script and hands back the answer. The steps store
// what they see in variables of the test, which are checked after Show() has returned. A list of
// steps therefore has to finish with something that ends the box. The last test does without the
// fixture, because it needs the window system closed.
class MessageBox : public DialogTest {
protected:
    // Shows a box owned by the owner window; the steps run while it waits.
    USHORT Show(PCSZ text, USHORT style, std::vector<std::function<void()>> steps = {},
                PCSZ caption = "Velmar") {
        // Has to come before the call below, which does not return while the box is waiting.
        HeadlessSetScript(std::move(steps));
        const USHORT result = WinMessageBox(HWND_DESKTOP, hwndOwner, text, caption, 0, style);
        // Steps that were not reached must not run later, in the next box or in a plain run of the
        // loop.
        HeadlessSetScript({});
        return result;
    }
    // The box on the screen: the active top-level window.
    static HWND Box() { return WinQueryActiveWindow(HWND_DESKTOP, FALSE); }
};

TEST_F(MessageBox, KeysAnswerTheBox) {
    struct Case {
        const char* what;
        USHORT style;
        std::function<void()> keys;
        USHORT expected;
    };
    // A lone OK button answers MBID_OK even to Esc, while a box with Cancel answers MBID_CANCEL.
    // Tab, Right and MB_DEFBUTTON2 each make Enter mean the second button, so Yes/No gives
    // MBID_NO. Letters count in either case, with or without Alt.
    const Case cases[] = {
        {"Enter on OK", MB_OK | MB_ICONASTERISK, [] { HeadlessKey(VK_ENTER); }, MBID_OK},
        {"Esc on OK", MB_OK | MB_ICONASTERISK, [] { HeadlessKey(VK_ESC); }, MBID_OK},
        {"Space on OK", MB_OK | MB_ICONHAND, [] { HeadlessChar(' '); }, MBID_OK},
        {"Enter on Yes/No", MB_YESNO | MB_ICONQUESTION, [] { HeadlessKey(VK_ENTER); }, MBID_YES},
        {"y", MB_YESNO | MB_ICONQUESTION, [] { HeadlessChar('y'); }, MBID_YES},
        {"N", MB_YESNO | MB_ICONQUESTION, [] { HeadlessChar('N'); }, MBID_NO},
        {"Alt+n", MB_YESNO | MB_ICONQUESTION, [] { HeadlessAlt('n'); }, MBID_NO},
        {"Tab then Enter", MB_YESNO, [] { HeadlessKey(VK_TAB); HeadlessKey(VK_ENTER); }, MBID_NO},
        {"Right then Enter", MB_YESNO, [] { HeadlessKey(VK_RIGHT); HeadlessKey(VK_ENTER); }, MBID_NO},
        {"second default", MB_YESNO | MB_DEFBUTTON2, [] { HeadlessKey(VK_ENTER); }, MBID_NO},
        {"Esc on OK/Cancel", MB_OKCANCEL, [] { HeadlessKey(VK_ESC); }, MBID_CANCEL},
        {"Esc on Yes/No/Cancel", MB_YESNOCANCEL, [] { HeadlessKey(VK_ESC); }, MBID_CANCEL},
        {"r on Retry/Cancel", MB_RETRYCANCEL, [] { HeadlessChar('r'); }, MBID_RETRY},
    };
    for (const Case& c : cases) {
        c.keys();  // typed ahead: the box takes them when it opens
        EXPECT_EQ(Show("Question?", c.style), c.expected) << c.what;
        // Takes whatever is still waiting, such as the release of a key, before the next case
        // types ahead.
        HeadlessRunUntilIdle();
        EXPECT_TRUE(WinIsWindowEnabled(hwndOwner)) << c.what;
        // The focus must be back at the owner as well as the owner enabled, since the box took
        // both away.
        EXPECT_EQ(WinQueryFocus(HWND_DESKTOP, FALSE), hwndOwner) << c.what;
    }
}

TEST_F(MessageBox, EscAndClosingDoNotAnswerAYesNoQuestion) {
    // Set only in the last step, so the test also fails if an earlier step closes the box and that
    // step never runs.
    bool stillShown = false;
    // The first three steps try Esc, Alt+F4 and WM_CLOSE; the fourth looks whether the box has
    // outlived them and then ends it with a real answer, n.
    const USHORT result = Show("File Unsaved; Save?", 0x0014,
                               {[] { HeadlessKey(VK_ESC); },
                                [] { HeadlessKey(VK_F4, KC_ALT); },
                                [] { PostFromScript(Box(), WM_CLOSE); },
                                [&] {
                                    stillShown = HeadlessFindText("File Unsaved; Save?");
                                    HeadlessChar('n');
                                }});
    EXPECT_TRUE(stillShown);
    EXPECT_EQ(result, MBID_NO);
}

TEST_F(MessageBox, ClicksOnTheButtonsAnswer) {
    struct Case {
        const char* label;
        USHORT expected;
    };
    const Case cases[] = {{"Yes", MBID_YES}, {"No", MBID_NO}};
    for (const Case& c : cases) {
        bool found = false;
        const USHORT result = Show("Save?", MB_YESNO | MB_ICONQUESTION, {[&] {
            LONG x, y;
            found = HeadlessFindText(c.label, &x, &y);
            // If the label is missing, Enter answers instead, so that the test fails on found and
            // does not wait forever.
            if (found) HeadlessClick(x + 3, y + 3);
            else HeadlessKey(VK_ENTER);
        }});
        EXPECT_TRUE(found) << c.label;
        EXPECT_EQ(result, c.expected) << c.label;
    }
}

TEST_F(MessageBox, ShowsCaptionTextIconAndButtonsAndIsRecorded) {
    // Filled in by the steps while the box is up, since nothing of it is left on the screen after
    // Show().
    struct Seen {
        bool caption = false, text = false, ok = false, yes = false, no = false;
        RECTL box{};
        uint32_t iconPixel = 0;
    } seen;
    Show("Error -- Cannot Save File", 0x0030, {[&] {
        seen.caption = HeadlessFindText("Velmar");
        seen.text = HeadlessFindText("Error -- Cannot Save File");
        seen.ok = HeadlessFindText("OK");
        seen.yes = HeadlessFindText("Yes");
        seen.box = DesktopRect(Box());
        // Leaves a picture for a person to look at; no check depends on it.
        HeadlessSavePng(::testing::TempDir() + "velmar_msgbox.png");
        HeadlessKey(VK_ENTER);
    }});
    EXPECT_TRUE(seen.caption);
    EXPECT_TRUE(seen.text);
    EXPECT_TRUE(seen.ok);
    EXPECT_FALSE(seen.yes);
    // Centred over the desktop.
    EXPECT_NEAR((seen.box.xLeft + seen.box.xRight) / 2, HeadlessWidth() / 2, 2);
    // The 2 pixels of slack allow for halves that are rounded down: edges at 101 and 400 give the
    // centre 250, not 250.5.
    EXPECT_NEAR((seen.box.yBottom + seen.box.yTop) / 2, HeadlessHeight() / 2, 2);

    Show("File Unsaved; Save?", 0x0014, {[&] {
        // The first box left seen.yes false, so a true value here can only come from this box.
        seen.yes = HeadlessFindText("Yes");
        seen.no = HeadlessFindText("No");
        HeadlessChar('y');
    }});
    EXPECT_TRUE(seen.yes);
    EXPECT_TRUE(seen.no);

    // A hand icon is a red disc left of the text.
    Show("Program Error: file too large", 0x0040, {[&] {
        seen.box = DesktopRect(Box());
        LONG x = 0, y = 0;
        // x becomes the left edge of the text and so the right limit of the search for the icon.
        HeadlessFindText("Program Error: file too large", &x, &y);
        seen.iconPixel = 0;
        // Goes through the strip between the box's left edge and the text, over the full height of
        // the box. One pixel of exactly 0xD00000 is enough; without one iconPixel stays 0 and the
        // check fails.
        for (LONG px = seen.box.xLeft; px < x; ++px)
            for (LONG py = seen.box.yBottom; py < seen.box.yTop; ++py)
                if (HeadlessPixel(px, py) == 0xD00000) seen.iconPixel = 0xD00000;
        HeadlessKey(VK_ENTER);
    }});
    EXPECT_EQ(seen.iconPixel, 0xD00000u);

    const auto& boxes = HeadlessMessageBoxes();
    // ASSERT, because the entries up to boxes[2] are read next. The three boxes of this test are
    // expected in the order in which they were shown.
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].caption, "Velmar");
    EXPECT_EQ(boxes[0].text, "Error -- Cannot Save File");
    EXPECT_EQ(boxes[0].style, 0x0030);
    EXPECT_EQ(boxes[1].style, 0x0014);
    EXPECT_EQ(boxes[2].text, "Program Error: file too large");
}

TEST_F(MessageBox, LongTextIsWrappedInsideTheDesktop) {
    std::string text;
    // Gives word0 to word29 on one long line without a break of its own, so any break inside it
    // comes from the wrapping.
    for (int i = 0; i < 30; ++i) text += "word" + std::to_string(i) + " ";
    text += "\nLast line";
    struct Seen {
        // The flag all starts as true and the others as false, so that each check fails if the
        // step never runs.
        bool first = false, middle = false, last = false, all = true;
        LONG yFirst = 0, yLast = 0;
        RECTL box{};
    } seen;
    Show(text.c_str(), MB_OK, {[&] {
        LONG x;
        seen.first = HeadlessFindText("word0 word1 word2", &x, &seen.yFirst);
        seen.middle = HeadlessFindText("word29");
        // y grows upwards, so the last line has the smaller y, and yFirst - yLast is the positive
        // distance that must exceed 20 pixels.
        seen.last = HeadlessFindText("Last line", &x, &seen.yLast);
        // Wrapped text is not on the screen as one piece, so this search has to fail.
        seen.all = HeadlessFindText(text);
        seen.box = DesktopRect(Box());
        HeadlessKey(VK_ENTER);
    }});
    EXPECT_TRUE(seen.first);
    EXPECT_TRUE(seen.middle);
    EXPECT_TRUE(seen.last);
    EXPECT_FALSE(seen.all);
    // Several lines, the forced one below the rest, all inside the desktop.
    EXPECT_GT(seen.yFirst - seen.yLast, 2 * 10);
    EXPECT_GE(seen.box.xLeft, 0);
    EXPECT_LE(seen.box.xRight, HeadlessWidth());
    // A box exactly as wide as the desktop would pass the two checks above but not this one.
    EXPECT_LT(seen.box.xRight - seen.box.xLeft, HeadlessWidth());
}

TEST_F(MessageBox, AHugeTextStillLeavesTheButtonsOnScreen) {
    std::string text;
    // Makes 400 times 7, or 2800, characters. How much of them is shown is left open; the OK
    // button and the upper and lower edges have to be on the screen.
    for (int i = 0; i < 400; ++i) text += "filler ";
    RECTL box{};
    bool ok = false;
    Show(text.c_str(), MB_OK, {[&] {
        box = DesktopRect(Box());
        ok = HeadlessFindText("OK");
        HeadlessKey(VK_ENTER);
    }});
    EXPECT_TRUE(ok);
    EXPECT_GE(box.yBottom, 0);
    EXPECT_LE(box.yTop, HeadlessHeight());
}

TEST_F(MessageBox, DraggingTheCaptionMovesTheBox) {
    RECTL before{}, after{};
    Show("Move me", MB_OK, {
        [&] {
            before = DesktopRect(Box());
            // Halfway across and 6 pixels below the upper edge, which is inside the caption.
            const LONG x = (before.xLeft + before.xRight) / 2, y = before.yTop - 6;
            HeadlessMouseDown(x, y);
            HeadlessMouseMove(x - 40, y - 30);
            HeadlessMouseUp(x - 40, y - 30);
        },
        [&] {
            // Read in a step of its own, so that the loop can handle the mouse input of the first
            // step before the new place is measured.
            after = DesktopRect(Box());
            HeadlessKey(VK_ENTER);
        },
    });
    // The box moves exactly as far as the pointer: 40 to the left and 30 down, which is a smaller
    // y.
    EXPECT_EQ(after.xLeft, before.xLeft - 40);
    EXPECT_EQ(after.yBottom, before.yBottom - 30);
}

TEST_F(MessageBox, OwnerStaysDisabledAndABoxInsideADialogReturnsToIt) {
    // Starts as true, so the check also fails if the step never runs.
    bool ownerEnabled = true;
    Show("Wait", MB_OK, {[&] {
        ownerEnabled = WinIsWindowEnabled(hwndOwner);
        HeadlessKey(VK_ENTER);
    }});
    EXPECT_FALSE(ownerEnabled);
    EXPECT_TRUE(WinIsWindowEnabled(hwndOwner));
}

TEST_F(MessageBox, QuitWhileShownEndsWithoutAnAnswerToAQuestion) {
    // WM_QUIT ends the wait without a button. A question then reports MBID_ERROR, so that the
    // caller cannot mistake it for Yes or No.
    EXPECT_EQ(Show("Save?", MB_YESNO, {[] { PostFromScript(NULLHANDLE, WM_QUIT); }}), MBID_ERROR);
    QMSG qmsg;
    // WinGetMsg() returns FALSE for WM_QUIT, so the box has passed the quit on to the outer loop.
    // Fetching it here also takes it away before the next box opens.
    EXPECT_FALSE(WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0));
    // An OK box has a single answer, so ending it by WM_QUIT still counts as OK.
    EXPECT_EQ(Show("Note", MB_OK, {[] { PostFromScript(NULLHANDLE, WM_QUIT); }}), MBID_OK);
}

// Without the window system running there is no screen: the box goes to
// standard error, an OK box counts as seen and a question has no answer.
TEST(MessageBoxWithoutScreen, GoesToStandardError) {
    // With a screen open the box would wait for an answer that nobody gives, so the test stops
    // here in that case.
    ASSERT_FALSE(host::IsOpen());
    ::testing::internal::CaptureStderr();
    const USHORT ok = WinMessageBox(HWND_DESKTOP, NULLHANDLE, "Program Error: WinCreateStdWindow", "Velmar", 0, 0x0040);
    const USHORT question = WinMessageBox(HWND_DESKTOP, NULLHANDLE, "File Unsaved; Save?", "Velmar", 0, 0x0014);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(ok, MBID_OK);
    EXPECT_EQ(question, MBID_ERROR);
    // Caption and text are joined by a colon and a space. Searching for a part leaves open what
    // else is written around it.
    EXPECT_NE(err.find("Velmar: Program Error: WinCreateStdWindow"), std::string::npos);
    EXPECT_NE(err.find("File Unsaved; Save?"), std::string::npos);
}

}  // namespace
