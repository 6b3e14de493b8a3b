// The comparison window: everything it draws depends only on the input it
// got, so the same input must give the same pixels on both hosts. Once a key
// is typed it shows a caret that does not blink.
#include "sample_window.h"

#include <cstring>
#include <string>
#include <vector>

#include "pm_gpi.h"
#include "pm_internal.h"

namespace {

std::string typed;
std::vector<POINTL> clicks;
FATTRS courier{};
LONG cyChar = 16, cyDesc = 4;
HAB sampleHab = NULLHANDLE;

void SampleLoadCourier(HWND hwnd) {
    GpiLoadFonts(sampleHab, "\\OS2\\DLL\\COURIER.FON");
    HPS hps = WinGetPS(hwnd);
    FONTMETRICS fm{};
    LONG n = 1;
    GpiQueryFonts(hps, QF_PRIVATE, "Courier", &n, sizeof fm, &fm);
    WinReleasePS(hps);
    courier.usRecordLength = sizeof courier;
    courier.lMatch = fm.lMatch;
    std::memcpy(courier.szFacename, fm.szFacename, FACESIZE);
    courier.usCodePage = fm.usCodePage;
    courier.lMaxBaselineExt = fm.lMaxBaselineExt;
    courier.lAveCharWidth = fm.lAveCharWidth;
    courier.fsType = FATTR_TYPE_FIXED;
    cyChar = fm.lMaxBaselineExt;
    cyDesc = fm.lMaxDescender;
}

// The baseline of the row that shows what was typed.
LONG TypedBaseline(const RECTL& all) { return all.yTop - 100 - 4 * cyChar + cyDesc; }

// A steady caret after the typed text, so that the real window must show it
// where the headless host draws it.
void SamplePlaceCaret(HWND hwnd) {
    RECTL all;
    WinQueryWindowRect(hwnd, &all);
    const LONG x = 20 + static_cast<LONG>(2 + typed.size()) * courier.lAveCharWidth;
    WinCreateCursor(hwnd, static_cast<SHORT>(x), static_cast<SHORT>(TypedBaseline(all) - cyDesc), 0,
                    static_cast<SHORT>(cyChar), CURSOR_SOLID, nullptr);
    WinShowCursor(hwnd, TRUE);
}

void SamplePaint(HWND hwnd) {
    RECTL update, all;
    HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &update);
    WinQueryWindowRect(hwnd, &all);
    WinFillRect(hps, &all, CLR_WHITE);

    // A grey panel with a frame and a title in the system font.
    RECTL panel{20, all.yTop - 80, 420, all.yTop - 20};
    WinDrawBorder(hps, &panel, 1, 1, CLR_BLACK, SYSCLR_DIALOGBACKGROUND, DB_INTERIOR);
    WinDrawText(hps, -1, "~Sample window: pixels from both hosts", &panel, CLR_BLACK, SYSCLR_DIALOGBACKGROUND,
                DT_CENTER | DT_VCENTER | DT_MNEMONIC);
    RECTL grey{440, all.yTop - 80, 600, all.yTop - 20};
    WinDrawText(hps, -1, "Disabled text", &grey, CLR_BLACK, SYSCLR_DIALOGBACKGROUND, DT_CENTER | DT_VCENTER | DT_HALFTONE | DT_ERASERECT);

    // Courier: a box, the code page's symbols, and what was typed.
    GpiCreateLogFont(hps, nullptr, 99, &courier);
    GpiSetCharSet(hps, 99);
    GpiSetColor(hps, CLR_BLACK);
    const char* rows[] = {
        "\xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB  \xB0\xB1\xB2\xDB \x01\x02\x03\x7F",
        "\xBA Caf\x82 \xE1 \xBA  The quick brown fox",
        "\xC8\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBC  jumps over 0123456789",
    };
    LONG y = all.yTop - 100 - cyChar + cyDesc;
    for (const char* row : rows) {
        POINTL at{20, y};
        GpiCharStringAt(hps, &at, static_cast<LONG>(std::strlen(row)), row);
        y -= cyChar;
    }
    POINTL at{20, TypedBaseline(all)};
    GpiCharStringAt(hps, &at, 2, "> ");
    GpiCharString(hps, static_cast<LONG>(typed.size()), typed.data());

    for (const POINTL& p : clicks) {
        RECTL mark{p.x - kSampleMarkSize / 2, p.y - kSampleMarkSize / 2, p.x + kSampleMarkSize / 2, p.y + kSampleMarkSize / 2};
        WinFillRect(hps, &mark, CLR_RED);
    }
    WinEndPaint(hps);
}

MRESULT EXPENTRY SampleProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case WM_CREATE:
            SampleLoadCourier(hwnd);
            return 0;
        case WM_PAINT:
            SamplePaint(hwnd);
            return 0;
        case WM_CHAR: {
            USHORT fs = SHORT1FROMMP(mp1);
            if (fs & KC_KEYUP) return MRFROMSHORT(TRUE);
            if (fs & KC_CHAR) {
                UCHAR ch = static_cast<UCHAR>(SHORT1FROMMP(mp2));
                if (ch == 8) {
                    if (!typed.empty()) typed.pop_back();
                } else {
                    typed += static_cast<char>(ch);
                }
                WinInvalidateRect(hwnd, nullptr, FALSE);
                SamplePlaceCaret(hwnd);
            }
            return MRFROMSHORT(TRUE);
        }
        case WM_BUTTON1DOWN:
            clicks.push_back(POINTL{static_cast<SHORT>(SHORT1FROMMP(mp1)), static_cast<SHORT>(SHORT2FROMMP(mp1))});
            WinInvalidateRect(hwnd, nullptr, FALSE);
            return MRFROMSHORT(TRUE);
        default:
            return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

}  // namespace

HWND CreateSampleWindow(HAB hab) {
    sampleHab = hab;
    if (!WinRegisterClass(hab, "SAMPLE", SampleProc, 0, 0)) return NULLHANDLE;
    RECTL desk;
    WinQueryWindowRect(HWND_DESKTOP, &desk);
    HWND hwnd = WinCreateWindow(HWND_DESKTOP, "SAMPLE", "", WS_VISIBLE, 0, 0, static_cast<SHORT>(desk.xRight),
                                static_cast<SHORT>(desk.yTop), NULLHANDLE, HWND_TOP, 1, nullptr, nullptr);
    if (!hwnd) return NULLHANDLE;
    WinSetFocus(HWND_DESKTOP, hwnd);
    // The window stands for the host window, so its text is the title.
    pm::SetMainFrame(hwnd);
    WinSetWindowText(hwnd, kSampleTitle);
    return hwnd;
}
