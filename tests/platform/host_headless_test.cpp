// The headless host as tests use it: keystrokes as the X11 host delivers
// them, scripts, the virtual clock, records of title, alarms and message
// boxes, PNG snapshots, and reading text back from the screen.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "gpi/gpi.h"
#include "testbed/testbed.h"
#include "host/host.h"
#include "pm_gpi.h"
#include "pm_win.h"

#include "../case_name.h"

namespace {

// Drives the headless host from the program's side: a test queues input, lets the message loop
// run, then compares what arrived or what was drawn with what it expects. The fixture loads a
// Courier font and creates one window 10 pixels inside the desktop, whose window procedure appends
// keys, clicks and timer messages to a file-level vector. That vector, the text lines to paint and
// the font description are shared between the tests and the window procedure. Input is only queued
// by the calls that make it, so a test must run the loop before it looks at the results.
constexpr LONG kDeskCx = 400, kDeskCy = 300;

// One layout serves three kinds of message. Keys fill fs, ch and vk, clicks fill x and y, and a
// timer message puts its timer id in fs. Unused fields are 0.
struct Got {
    USHORT msg;
    USHORT fs;
    USHORT ch;
    USHORT vk;
    LONG   x, y;
};
std::vector<Got> got;
// Lines the test window shows in Courier, top row first.
std::vector<std::string> lines;
// WM_PAINT selects this font, so SetUp fills it before it creates the visible window.
FATTRS courier;
LONG courierDescender = 0;

MRESULT EXPENTRY HostTestProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case WM_CHAR:
            got.push_back(Got{msg, SHORT1FROMMP(mp1), SHORT1FROMMP(mp2), SHORT2FROMMP(mp2), 0, 0});
            return MRFROMSHORT(TRUE);
        case WM_BUTTON1DOWN: case WM_BUTTON1UP: case WM_BUTTON1DBLCLK:
            // The words come out of mp1 unsigned. The cast to SHORT restores the sign, so a point
            // just left of the window reads as -1 and not 65535.
            got.push_back(Got{msg, 0, 0, 0, static_cast<SHORT>(SHORT1FROMMP(mp1)), static_cast<SHORT>(SHORT2FROMMP(mp1))});
            return MRFROMSHORT(TRUE);
        case WM_TIMER:
            got.push_back(Got{msg, SHORT1FROMMP(mp1), 0, 0, 0, 0});
            return 0;
        case WM_PAINT: {
            RECTL r;
            HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &r);
            // This replaces the update rectangle with the whole window, because the rows below are
            // placed from the window's top edge and not from the top of the damaged part.
            WinQueryWindowRect(hwnd, &r);
            WinFillRect(hps, &r, CLR_WHITE);
            GpiCreateLogFont(hps, nullptr, 99, &courier);
            GpiSetCharSet(hps, 99);
            GpiSetColor(hps, CLR_BLACK);
            for (size_t i = 0; i < lines.size(); ++i) {
                // y grows upward and text is placed by its baseline. In a window 280 high with
                // 16-pixel rows and a descender of 4, row 0 has its lower edge at 264 and its
                // baseline at 268.
                POINTL at{0, r.yTop - static_cast<LONG>(i + 1) * courier.lMaxBaselineExt + courierDescender};
                GpiCharStringAt(hps, &at, static_cast<LONG>(lines[i].size()), lines[i].c_str());
            }
            WinEndPaint(hps);
            return 0;
        }
        default:
            return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

class HeadlessHost : public ::testing::Test {
protected:
    void SetUp() override {
        HeadlessSetDesktopSize(kDeskCx, kDeskCy);
        hab = WinInitialize(0);
        ASSERT_NE(hab, NULLHANDLE);
        hmq = WinCreateMsgQueue(hab, 0);
        ASSERT_EQ(GpiLoadFonts(hab, "\\OS2\\DLL\\COURIER.FON"), TRUE);
        FONTMETRICS fm{};
        // On input n is the room in fm, on output the number of metrics returned. A missing
        // Courier therefore leaves 0 and fails the assertion below.
        LONG n = 1;
        HPS hps = WinGetPS(HWND_DESKTOP);
        GpiQueryFonts(hps, QF_PRIVATE, "Courier", &n, sizeof fm, &fm);
        WinReleasePS(hps);
        ASSERT_EQ(n, 1);
        courier = FATTRS{};
        courier.usRecordLength = sizeof courier;
        std::memcpy(courier.szFacename, fm.szFacename, FACESIZE);
        // The match number pins this exact font; face name and size alone could select another
        // one.
        courier.lMatch = fm.lMatch;
        courier.usCodePage = 850;
        courier.lMaxBaselineExt = fm.lMaxBaselineExt;
        courier.lAveCharWidth = fm.lAveCharWidth;
        courier.fsType = FATTR_TYPE_FIXED;
        courierDescender = fm.lMaxDescender;
        cxChar = fm.lAveCharWidth;
        cyChar = fm.lMaxBaselineExt;
        ASSERT_EQ(WinRegisterClass(hab, "HOSTTEST", HostTestProc, 0, 0), TRUE);
        // A window over the desktop, 10 pixels in from the lower left corner.
        hwnd = WinCreateWindow(HWND_DESKTOP, "HOSTTEST", "", WS_VISIBLE, 10, 10, kDeskCx - 20, kDeskCy - 20,
                               NULLHANDLE, HWND_TOP, 1, nullptr, nullptr);
        ASSERT_NE(hwnd, NULLHANDLE);
        WinSetFocus(HWND_DESKTOP, hwnd);
        HeadlessRunUntilIdle();
        // Anything recorded during set-up is dropped here, so a test can count messages, alarms
        // and boxes from zero.
        got.clear();
        HeadlessClearRecords();
    }
    void TearDown() override {
        // Script steps may refer to locals of the test that has just ended, so they must go before
        // anything else can run them. The handles are checked because TearDown also runs after an
        // assertion in SetUp has failed.
        HeadlessSetScript({});
        if (hmq) WinDestroyMsgQueue(hmq);
        if (hab) WinTerminate(hab);
    }
    HAB hab = NULLHANDLE;
    HMQ hmq = NULLHANDLE;
    HWND hwnd = NULLHANDLE;
    LONG cxChar = 0, cyChar = 0;
};

// ---- Keys -------------------------------------------------------------------

struct KeyCase {
    const char* what;
    std::function<void()> type;
    // Each case lists one press. The matching release is not listed; the test derives it by adding
    // KC_KEYUP.
    std::vector<Got> presses;  // msg, fs mask checked below, ch, vk
};

// Flags outside this mask are not compared, so a case states only what kind of key it is.
constexpr USHORT kKindMask = KC_CHAR | KC_VIRTUALKEY | KC_SHIFT | KC_CTRL | KC_ALT | KC_KEYUP;

std::vector<KeyCase> KeyCases() {
    // Space, Tab, Enter and Backspace carry both a character and a virtual key, while arrows and
    // function keys have no character. Ctrl removes KC_CHAR but keeps the letter in ch. Shift+Tab
    // arrives as VK_BACKTAB, and a capital brings KC_SHIFT without being asked to.
    const KeyCase cases[] = {
        {"letter", [] { HeadlessText("a"); }, {{WM_CHAR, KC_CHAR, 'a', 0, 0, 0}}},
        {"capital", [] { HeadlessText("A"); }, {{WM_CHAR, KC_CHAR | KC_SHIFT, 'A', 0, 0, 0}}},
        {"e acute", [] { HeadlessChar(0x82); }, {{WM_CHAR, KC_CHAR, 0x82, 0, 0, 0}}},
        {"space", [] { HeadlessText(" "); }, {{WM_CHAR, KC_CHAR | KC_VIRTUALKEY, ' ', VK_SPACE, 0, 0}}},
        {"tab", [] { HeadlessText("\t"); }, {{WM_CHAR, KC_CHAR | KC_VIRTUALKEY, 9, VK_TAB, 0, 0}}},
        {"enter", [] { HeadlessText("\r"); }, {{WM_CHAR, KC_CHAR | KC_VIRTUALKEY, 13, VK_NEWLINE, 0, 0}}},
        {"backspace", [] { HeadlessText("\b"); }, {{WM_CHAR, KC_CHAR | KC_VIRTUALKEY, 8, VK_BACKSPACE, 0, 0}}},
        {"left", [] { HeadlessKey(VK_LEFT); }, {{WM_CHAR, KC_VIRTUALKEY, 0, VK_LEFT, 0, 0}}},
        {"f9", [] { HeadlessKey(VK_F9); }, {{WM_CHAR, KC_VIRTUALKEY, 0, VK_F9, 0, 0}}},
        {"esc", [] { HeadlessKey(VK_ESC); }, {{WM_CHAR, KC_VIRTUALKEY, 0, VK_ESC, 0, 0}}},
        {"shift tab", [] { HeadlessKey(VK_TAB, KC_SHIFT); }, {{WM_CHAR, KC_VIRTUALKEY | KC_SHIFT, 0, VK_BACKTAB, 0, 0}}},
        {"ctrl letter", [] { HeadlessCtrl('s'); }, {{WM_CHAR, KC_CTRL, 's', 0, 0, 0}}},
        {"shift ctrl", [] { HeadlessChar('F', KC_CTRL); }, {{WM_CHAR, KC_CTRL | KC_SHIFT, 'F', 0, 0, 0}}},
    };
    return {std::begin(cases), std::end(cases)};
}

class HeadlessKeystroke : public HeadlessHost, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(HeadlessKeystroke, IsOnePressAndOneReleaseWithTheDesignedFlags) {
    const KeyCase& c = GetParam();
    got.clear();
    c.type();
    HeadlessRunUntilIdle();
    // This also protects the two index accesses below. For "letter" the vector holds 'a' with
    // KC_CHAR, then 'a' with KC_CHAR and KC_KEYUP.
    ASSERT_EQ(got.size(), 2 * c.presses.size());
    const Got& press = got[0];
    const Got& release = got[1];
    EXPECT_EQ(press.fs & kKindMask, c.presses[0].fs);
    EXPECT_EQ(press.ch, c.presses[0].ch);
    EXPECT_EQ(press.vk, c.presses[0].vk);
    EXPECT_EQ(release.fs & kKindMask, c.presses[0].fs | KC_KEYUP);
    EXPECT_EQ(release.ch, press.ch);
}

INSTANTIATE_TEST_SUITE_P(Keys, HeadlessKeystroke, ::testing::ValuesIn(KeyCases()), NameFromWhat());

TEST_F(HeadlessHost, TextTypesEveryByteOnce) {
    HeadlessText("ab\tc");
    EXPECT_TRUE(HeadlessInputPending());
    HeadlessRunUntilIdle();
    EXPECT_FALSE(HeadlessInputPending());
    std::string typed;
    // A release repeats the character of its press, so without the KC_KEYUP test each byte would
    // be counted twice.
    for (const Got& g : got)
        if (!(g.fs & KC_KEYUP) && (g.fs & KC_CHAR)) typed += static_cast<char>(g.ch);
    EXPECT_EQ(typed, "ab\tc");
}

// ---- Mouse, clock, script ---------------------------------------------------

TEST_F(HeadlessHost, ClicksArriveInWindowCoordinates) {
    HeadlessClick(15, 20);
    HeadlessRunUntilIdle();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].msg, WM_BUTTON1DOWN);
    EXPECT_EQ(got[0].x, 5);  // the window starts at 10, 10
    EXPECT_EQ(got[0].y, 10);
    EXPECT_EQ(got[1].msg, WM_BUTTON1UP);
}

TEST_F(HeadlessHost, TimersFireOnlyWhenTheTestMovesTheClock) {
    ULONG start = host::Ticks();
    ASSERT_NE(WinStartTimer(hab, hwnd, 7, 100), 0);
    HeadlessRunUntilIdle();
    EXPECT_TRUE(got.empty());
    // 99 of the 100 milliseconds must not fire the timer; the one that follows completes the
    // interval and fires it once.
    HeadlessAdvanceTime(99);
    HeadlessRunUntilIdle();
    EXPECT_TRUE(got.empty());
    HeadlessAdvanceTime(1);
    HeadlessRunUntilIdle();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].msg, WM_TIMER);
    EXPECT_EQ(got[0].fs, 7);
    // Running until idle costs no virtual time, so the clock shows exactly 99 + 1.
    EXPECT_EQ(host::Ticks() - start, 100u);
}

TEST_F(HeadlessHost, ScriptStepsRunWhenTheProgramWaitsAndItsEndIsReported) {
    int stepsRun = 0;
    // A step runs when WinGetMsg finds nothing to deliver. The first types a key, the second
    // queues nothing and so the wait goes on to the third, whose WM_QUIT makes WinGetMsg return
    // FALSE and ends the loop.
    HeadlessSetScript({
        [&] { ++stepsRun; HeadlessText("x"); },
        [&] { ++stepsRun; },  // a step may only look
        [&] { ++stepsRun; WinPostMsg(hwnd, WM_QUIT, 0, 0); },
    });
    QMSG q;
    while (WinGetMsg(hab, &q, NULLHANDLE, 0, 0)) WinDispatchMsg(hab, &q);
    EXPECT_EQ(stepsRun, 3);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].ch, 'x');
    HeadlessSetScript({});
    // With no step left and nothing queued the wait could never end, so it throws instead of
    // hanging the test.
    EXPECT_THROW(WinGetMsg(hab, &q, NULLHANDLE, 0, 0), HeadlessScriptOver);
}

TEST_F(HeadlessHost, RunUntilIdleLeavesQuitForTheProgramsLoop) {
    WinPostMsg(hwnd, WM_QUIT, 0, 0);
    HeadlessRunUntilIdle();
    QMSG q;
    // FALSE means that WM_QUIT was still in the queue: had the idle run consumed it, the program's
    // own loop would never learn that it should end.
    EXPECT_EQ(WinGetMsg(hab, &q, NULLHANDLE, 0, 0), FALSE);
}

// ---- Records ----------------------------------------------------------------

TEST_F(HeadlessHost, AlarmsAndMessageBoxesAreRecordedInOrder) {
    WinAlarm(HWND_DESKTOP, WA_ERROR);
    WinAlarm(HWND_DESKTOP, WA_NOTE);
    ASSERT_EQ(HeadlessAlarms().size(), 2u);
    EXPECT_EQ(HeadlessAlarms()[0], WA_ERROR);
    EXPECT_EQ(HeadlessAlarms()[1], WA_NOTE);
    host::NoteMessageBox("Velmar", "String not found", 0x0030);
    ASSERT_EQ(HeadlessMessageBoxes().size(), 1u);
    EXPECT_EQ(HeadlessMessageBoxes()[0].caption, "Velmar");
    EXPECT_EQ(HeadlessMessageBoxes()[0].text, "String not found");
    EXPECT_EQ(HeadlessMessageBoxes()[0].style, 0x0030);
    HeadlessClearRecords();
    EXPECT_TRUE(HeadlessAlarms().empty());
    EXPECT_TRUE(HeadlessMessageBoxes().empty());
}

TEST_F(HeadlessHost, TitleIsKeptInCodePage850) {
    // Byte 0x90 is a capital E acute in code page 850. It must come back as that same single byte,
    // not converted to UTF-8.
    host::SetTitle("Velmar - CAF\x90.TXT");
    EXPECT_EQ(HeadlessTitle(), "Velmar - CAF\x90.TXT");
}

TEST_F(HeadlessHost, ResizeChangesTheDesktop) {
    HeadlessResize(320, 200);
    HeadlessRunUntilIdle();
    EXPECT_EQ(HeadlessWidth(), 320);
    EXPECT_EQ(HeadlessHeight(), 200);
    LONG cx, cy;
    host::Size(&cx, &cy);
    EXPECT_EQ(cx, 320);
}

// ---- Reading the screen -----------------------------------------------------

TEST_F(HeadlessHost, ReadCellsGivesBackWhatWasDrawnInCourier) {
    // The rows mix an accented letter, line and block characters, the codes 0x01 and 0x7F, and
    // spaces at both ends, which must not be trimmed.
    lines = {"Hello, W\x82rld!", "\xC9\xCD\xCD\xBB \x01\x7F \xB0\xB1\xB2 \xDC\xDF\xDB\xDD\xDE", "  spaced  "};
    // Changing the lines does not repaint the window by itself.
    WinInvalidateRect(hwnd, nullptr, FALSE);
    HeadlessRunUntilIdle();
    LONG top = 10 + (kDeskCy - 20);  // the window's top edge on the desktop
    for (size_t i = 0; i < lines.size(); ++i) {
        // This is the lower edge of the row's cells in desktop coordinates, without the descender
        // that painting adds to reach the baseline.
        LONG y = top - static_cast<LONG>(i + 1) * cyChar;
        EXPECT_EQ(HeadlessReadCells(10, y, cxChar, cyChar, static_cast<int>(lines[i].size())), lines[i]) << i;
    }
    // A cell that holds no glyph of the font reads as '?'.
    RECTL r{3, 3, 6, 6};
    // The red square is drawn straight into the lowest left cell, clear of the text rows. Nothing
    // is invalidated, so no WM_PAINT wipes it out before it is read.
    HPS hps = WinGetPS(hwnd);
    WinFillRect(hps, &r, CLR_RED);
    WinReleasePS(hps);
    EXPECT_EQ(HeadlessReadCells(10, top - cyChar, cxChar, cyChar, 1), "H");
    EXPECT_EQ(HeadlessReadCells(10, 10, cxChar, cyChar, 1), "?");
    lines.clear();
}

TEST_F(HeadlessHost, FindTextLocatesSystemFontText) {
    HPS hps = WinGetPS(hwnd);
    RECTL r{20, 100, 300, 130};
    // DT_MNEMONIC underlines the letter after the tilde and does not draw the tilde itself. The
    // searches below succeed with and without it.
    WinDrawText(hps, -1, "~Open the file", &r, CLR_BLACK, CLR_PALEGRAY, DT_LEFT | DT_BOTTOM | DT_MNEMONIC | DT_ERASERECT);
    WinReleasePS(hps);
    LONG x = 0, y = 0;
    ASSERT_TRUE(HeadlessFindText("Open the file", &x, &y));
    FONTMETRICS fm;
    gpi::QueryMetrics(gpi::SystemFont(), &fm);
    EXPECT_EQ(x, 10 + 20);
    // The position found is that of the baseline: window origin 10, rectangle bottom 100, then the
    // descender, because DT_BOTTOM sets the text cell on the rectangle's lower edge.
    EXPECT_EQ(y, 10 + 100 + fm.lMaxDescender);
    EXPECT_TRUE(HeadlessFindText("~Open"));
    EXPECT_TRUE(HeadlessFindText("file"));
    EXPECT_FALSE(HeadlessFindText("Close the file"));
}

// ---- PNG --------------------------------------------------------------------

uint32_t Be32(const std::string& s, size_t at) {
    // PNG stores numbers with the highest byte first, so 00 00 01 90 gives 400. The inner cast
    // matters where char is signed: 0x90 would otherwise spread ones over the higher bytes.
    return (uint32_t(uint8_t(s[at])) << 24) | (uint32_t(uint8_t(s[at + 1])) << 16) |
           (uint32_t(uint8_t(s[at + 2])) << 8) | uint32_t(uint8_t(s[at + 3]));
}

TEST_F(HeadlessHost, SavePngWritesTheScreensPixels) {
    HPS hps = WinGetPS(HWND_DESKTOP);
    RECTL r{0, 0, 1, 1};
    WinFillRect(hps, &r, RGB_COLOR(0x12, 0x34, 0x56));  // the lower left pixel
    WinReleasePS(hps);
    std::string path = ::testing::TempDir() + "host_headless_test.png";
    ASSERT_TRUE(HeadlessSavePng(path));
    std::ifstream in(path, std::ios::binary);
    std::string png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The signature takes 8 bytes and the IHDR chunk 25, so the fixed offsets read below lie
    // inside the string.
    ASSERT_GT(png.size(), 33u);
    EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1A\n", 8));
    EXPECT_EQ(png.substr(12, 4), "IHDR");
    EXPECT_EQ(Be32(png, 16), static_cast<uint32_t>(kDeskCx));
    EXPECT_EQ(Be32(png, 20), static_cast<uint32_t>(kDeskCy));
    // Read the pixels back as an image viewer would, and find the lower left one.
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    ASSERT_NE(png_image_begin_read_from_file(&image, path.c_str()), 0) << image.message;
    // The format is set between the two read calls: it decides both the conversion and the buffer
    // size that PNG_IMAGE_SIZE computes.
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> raw(PNG_IMAGE_SIZE(image));
    ASSERT_NE(png_image_finish_read(&image, nullptr, raw.data(), 0, nullptr), 0) << image.message;
    size_t rowBytes = 3 * kDeskCx;
    ASSERT_EQ(raw.size(), rowBytes * kDeskCy);
    // PNG rows run from the top down while the desktop counts y from the bottom, so pixel 0, 0
    // opens the last row: 299 * 1200 = 358800.
    size_t lowerLeft = (kDeskCy - 1) * rowBytes;
    EXPECT_EQ(uint8_t(raw[lowerLeft]), 0x12);
    EXPECT_EQ(uint8_t(raw[lowerLeft + 1]), 0x34);
    EXPECT_EQ(uint8_t(raw[lowerLeft + 2]), 0x56);
    std::remove(path.c_str());
    EXPECT_FALSE(HeadlessSavePng("/nonexistent-folder/x.png"));
}

}  // namespace
