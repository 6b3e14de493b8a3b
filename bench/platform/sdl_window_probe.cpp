// A program on the SDL host that opens its window, paints a screen of text
// and, once the first frame is shown, prints its memory and the time it
// took: "first_frame_ms=... rss_kb=... hwm_kb=... private_kb=... pss_kb=...".
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "pm_gpi.h"
#include "pm_win.h"

namespace {

const auto started = std::chrono::steady_clock::now();
FATTRS courier{};
LONG cyChar = 16, cyDesc = 4;

long StatusKb(const char* field, const char* file = "/proc/self/status") {
    FILE* f = std::fopen(file, "r");
    if (!f) return -1;
    char line[256];
    long kb = -1;
    size_t n = std::strlen(field);
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, field, n) == 0) kb = std::strtol(line + n + 1, nullptr, 10);
    std::fclose(f);
    return kb;
}

MRESULT EXPENTRY ProbeProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case WM_PAINT: {
            RECTL r;
            HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &r);
            WinQueryWindowRect(hwnd, &r);
            WinFillRect(hps, &r, CLR_WHITE);
            GpiCreateLogFont(hps, nullptr, 99, &courier);
            GpiSetCharSet(hps, 99);
            const char* line = "The quick brown fox jumps over the lazy dog. 0123456789 caf\x82 \xC4\xC4\xB3";
            for (LONG y = r.yTop - cyChar + cyDesc; y >= 0; y -= cyChar) {
                POINTL at{0, y};
                GpiCharStringAt(hps, &at, static_cast<LONG>(std::strlen(line)), line);
            }
            WinEndPaint(hps);
            return 0;
        }
        case WM_TIMER: {
            // The frame was presented before the loop waited for this timer.
            double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
            // Resident pages, and of them the ones no other process shares.
            const char* rollup = "/proc/self/smaps_rollup";
            long priv = StatusKb("Private_Clean:", rollup) + StatusKb("Private_Dirty:", rollup);
            std::printf("first_frame_ms=%.1f rss_kb=%ld hwm_kb=%ld private_kb=%ld pss_kb=%ld\n", ms, StatusKb("VmRSS:"),
                        StatusKb("VmHWM:"), priv, StatusKb("Pss:", rollup));
            std::fflush(stdout);
            WinPostMsg(hwnd, WM_QUIT, 0, 0);
            return 0;
        }
        default:
            return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

}  // namespace

int main() {
    HAB hab = WinInitialize(0);
    if (!hab) return 1;
    HMQ hmq = WinCreateMsgQueue(hab, 0);
    GpiLoadFonts(hab, "\\OS2\\DLL\\COURIER.FON");
    HPS hps = WinGetPS(HWND_DESKTOP);
    FONTMETRICS fm{};
    LONG n = 1;
    GpiQueryFonts(hps, QF_PRIVATE, "Courier", &n, sizeof fm, &fm);
    WinReleasePS(hps);
    courier.usRecordLength = sizeof courier;
    courier.lMatch = fm.lMatch;
    std::memcpy(courier.szFacename, fm.szFacename, FACESIZE);
    courier.fsType = FATTR_TYPE_FIXED;
    cyChar = fm.lMaxBaselineExt;
    cyDesc = fm.lMaxDescender;
    WinRegisterClass(hab, "PROBE", ProbeProc, 0, 0);
    RECTL desk;
    WinQueryWindowRect(HWND_DESKTOP, &desk);
    HWND hwnd = WinCreateWindow(HWND_DESKTOP, "PROBE", "", WS_VISIBLE, 0, 0, static_cast<SHORT>(desk.xRight),
                                static_cast<SHORT>(desk.yTop), NULLHANDLE, HWND_TOP, 1, nullptr, nullptr);
    WinStartTimer(hab, hwnd, 1, 1);
    QMSG q;
    while (WinGetMsg(hab, &q, NULLHANDLE, 0, 0)) WinDispatchMsg(hab, &q);
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
    return 0;
}
