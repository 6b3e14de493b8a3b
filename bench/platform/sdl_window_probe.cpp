// A program on the SDL host that opens a standard frame with a menu and both
// scroll bars, paints a screen of Courier text in its client and, once the
// first frame is shown, prints its memory and the time it took:
// "first_frame_ms=... rss_kb=... hwm_kb=... private_kb=... pss_kb=...".
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "pm_gpi.h"
#include "pm_win.h"

// A menu bar like an editor's: pull-downs with hints, a separator, help.
constexpr MENUITEMTEMPLATE kMenuRows[] = {
    {0, MIS_TEXT | MIS_SUBMENU, 0, 100, "~File"},
    {1, MIS_TEXT, 0, 101, "~New"},
    {1, MIS_TEXT, 0, 102, "~Open...\tF3"},
    {1, MIS_TEXT, 0, 103, "~Save\tF2"},
    {1, MIS_SEPARATOR, MIA_DISABLED, 0xFFFF, nullptr},
    {1, MIS_TEXT, 0, 104, "E~xit"},
    {0, MIS_TEXT | MIS_SUBMENU, 0, 200, "~Edit"},
    {1, MIS_TEXT, 0, 201, "Cu~t\tShift+Del"},
    {1, MIS_TEXT, 0, 202, "~Copy\tCtrl+Ins"},
    {1, MIS_TEXT, 0, 203, "~Paste\tShift+Ins"},
    {0, MIS_HELP | MIS_BUTTONSEPARATOR, 0, 900, "F1=Help"},
};
constexpr MENUTEMPLATE kMenu = {850, sizeof kMenuRows / sizeof kMenuRows[0], kMenuRows};

extern "C" const RESOURCE ModuleResources[] = {{RT_MENU, 1, &kMenu}, {0, 0, nullptr}};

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
    ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_SIZEBORDER | FCF_MINMAX | FCF_VERTSCROLL |
                  FCF_HORZSCROLL | FCF_SHELLPOSITION;
    HWND hwnd = NULLHANDLE;
    HWND frame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, "PROBE", "Probe", 0, NULLHANDLE, 1, &hwnd);
    if (!frame) return 1;
    WinSetFocus(HWND_DESKTOP, hwnd);
    WinStartTimer(hab, hwnd, 1, 1);
    QMSG q;
    while (WinGetMsg(hab, &q, NULLHANDLE, 0, 0)) WinDispatchMsg(hab, &q);
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
    return 0;
}
