// The window manager's own figures on the headless host: a full repaint of
// an 80 x 50 cell window of Courier text, the repaint of one cell, and
// WinInitialize to the first frame of a standard window.
#include <chrono>
#include <cstring>

#include <benchmark/benchmark.h>

#include "gpi/gpi.h"
#include "testbed/testbed.h"
#include "pm_gpi.h"
#include "pm_win.h"

namespace {

// Times painting through the window layer, from an invalidated rectangle to the client's text
// calls. TextProc draws rows of the shared table lines with the font and cell size that SetUpFont
// leaves in globals, so SetUpFont has to run before the first WM_PAINT is handled. The two repaint
// benchmarks keep one TextWindow open and time only the invalidate and update calls. The start-up
// benchmark builds and destroys a whole session in each iteration.
constexpr int kCols = 80;
constexpr int kRows = 50;
LONG cxChar = 0, cyChar = 0, cyDesc = 0;
FATTRS fattrs{};
char lines[kRows][kCols];

// A client that paints as a text editor does: white background, then every
// line the update rectangle touches, clipped by the layer.
MRESULT EXPENTRY TextProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    if (msg != WM_PAINT) return WinDefWindowProc(hwnd, msg, mp1, mp2);
    RECTL rcl;
    HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &rcl);
    GpiCreateLogFont(hps, nullptr, 99, &fattrs);
    GpiSetCharSet(hps, 99);
    WinFillRect(hps, &rcl, CLR_WHITE);
    GpiSetColor(hps, CLR_BLACK);
    LONG cy = kRows * cyChar;
    // Rows count down from the top while y grows upward, hence the subtraction. With cyChar 16, cy
    // is 800, and an update from y 480 to 496 gives first 19 and last 20; row 20 lies just below
    // the rectangle and is clipped away. A yBottom of 0 gives last 50, which the next line cuts to
    // 49, the end of the table.
    LONG first = (cy - rcl.yTop) / cyChar, last = (cy - rcl.yBottom) / cyChar;
    if (last >= kRows) last = kRows - 1;
    for (LONG row = first; row <= last; ++row) {
        POINTL pt{0, cy - (row + 1) * cyChar + cyDesc};
        GpiCharStringAt(hps, &pt, kCols, lines[row]);
    }
    WinEndPaint(hps);
    return 0;
}

// Copies the metrics of one Courier font into the cell globals and into fattrs, from which
// TextProc creates its logical font at each paint. TextProc divides by cyChar, so it must not
// paint while that is still 0.
void SetUpFont(HAB hab, HWND hwnd) {
    GpiLoadFonts(hab, "\\OS2\\DLL\\COURIER.FON");
    HPS hps = WinGetPS(hwnd);
    FONTMETRICS fm{};
    LONG count = 1;
    GpiQueryFonts(hps, QF_PRIVATE, "Courier", &count, sizeof fm, &fm);
    WinReleasePS(hps);
    cxChar = fm.lAveCharWidth;
    cyChar = fm.lMaxBaselineExt;
    cyDesc = fm.lMaxDescender;
    fattrs.usRecordLength = sizeof fattrs;
    fattrs.fsSelection = fm.fsSelection;
    fattrs.lMatch = fm.lMatch;
    std::strncpy(fattrs.szFacename, fm.szFacename, FACESIZE);
    fattrs.idRegistry = fm.idRegistry;
    fattrs.usCodePage = fm.usCodePage;
    fattrs.lMaxBaselineExt = fm.lMaxBaselineExt;
    fattrs.lAveCharWidth = fm.lAveCharWidth;
    fattrs.fsType = FATTR_TYPE_FIXED;
}

struct TextWindow {
    HAB hab = NULLHANDLE;
    HMQ hmq = NULLHANDLE;
    HWND hwnd = NULLHANDLE;

    TextWindow() {
        // The characters run from '!' to 'z', all printable. Rows have no terminating null, so
        // drawing passes kCols as the length.
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kCols; ++c) lines[r][c] = static_cast<char>('!' + (r * 7 + c) % 90);
        FONTMETRICS fm{};
        gpi::QueryMetrics(gpi::FixedFont(), &fm);
        HeadlessSetDesktopSize(kCols * fm.lAveCharWidth, kRows * fm.lMaxBaselineExt);
        hab = WinInitialize(0);
        hmq = WinCreateMsgQueue(hab, 0);
        WinRegisterClass(hab, "BenchText", TextProc, 0, 0);
        // Created with no size and not visible, because the cell size is known only after
        // SetUpFont; WinSetWindowPos then sizes and shows it.
        hwnd = WinCreateWindow(HWND_DESKTOP, "BenchText", "", 0, 0, 0, 0, 0, NULLHANDLE, HWND_TOP, 1, nullptr, nullptr);
        SetUpFont(hab, hwnd);
        WinSetWindowPos(hwnd, HWND_TOP, 0, 0, kCols * cxChar, kRows * cyChar, SWP_SIZE | SWP_SHOW);
        // Handles the first paint here, so that it does not fall into the timed loop.
        HeadlessRunUntilIdle();
    }
    ~TextWindow() {
        WinDestroyWindow(hwnd);
        WinDestroyMsgQueue(hmq);
        WinTerminate(hab);
    }
};

void BM_FullRepaint80x50(benchmark::State& state) {
    TextWindow w;
    for (auto _ : state) {
        // Invalidating only marks the area; WinUpdateWindow makes the paint happen within the
        // iteration instead of waiting for a message loop.
        WinInvalidateRect(w.hwnd, nullptr, FALSE);
        WinUpdateWindow(w.hwnd);
    }
    benchmark::DoNotOptimize(gpi::Desktop().At(5, 5));
}
BENCHMARK(BM_FullRepaint80x50)->Unit(benchmark::kMicrosecond);

void BM_RepaintOneCell(benchmark::State& state) {
    TextWindow w;
    // The bottom edge of row 19: 30 rows lie below it, so with cyChar 16 the cell spans y 480 to
    // 496.
    LONG y = (kRows - 20) * cyChar;
    RECTL cell{40 * cxChar, y, 41 * cxChar, y + cyChar};
    for (auto _ : state) {
        WinInvalidateRect(w.hwnd, &cell, FALSE);
        WinUpdateWindow(w.hwnd);
    }
}
BENCHMARK(BM_RepaintOneCell)->Unit(benchmark::kMicrosecond);

// From WinInitialize to the first presented frame of a standard window with
// both scroll bars and a client of Courier text, then the teardown (untimed).
void BM_InitializeToFirstFrame(benchmark::State& state) {
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c) lines[r][c] = static_cast<char>('a' + (r + c) % 26);
    for (auto _ : state) {
        HeadlessSetDesktopSize(800, 500);
        HAB hab = WinInitialize(0);
        HMQ hmq = WinCreateMsgQueue(hab, 0);
        WinRegisterClass(hab, "BenchText", TextProc, 0, 0);
        ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_MINMAX | FCF_VERTSCROLL | FCF_HORZSCROLL |
                      FCF_SHELLPOSITION;
        HWND client = NULLHANDLE;
        HWND frame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, "BenchText", "", 0, NULLHANDLE, 0, &client);
        // Runs at most once per process if it finds the font: when an earlier benchmark has filled
        // the globals, no iteration includes font set-up.
        if (!cxChar) SetUpFont(hab, client);
        WinSetFocus(HWND_DESKTOP, client);
        HeadlessRunUntilIdle();  // paints everything and presents
        state.PauseTiming();
        WinDestroyWindow(frame);
        WinDestroyMsgQueue(hmq);
        WinTerminate(hab);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_InitializeToFirstFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
