// System values, the alarm, and message boxes noted to the host.
#include "window_table.h"

namespace pm {

// The menu bar is the system font's cell with 3 pixels above and below.
LONG SysValue(SHORT index) {
    switch (index) {
    case SV_CXSCREEN: return S().desktop ? S().desktop->cx : gpi::Desktop().cx;
    case SV_CYSCREEN: return S().desktop ? S().desktop->cy : gpi::Desktop().cy;
    case SV_CXVSCROLL: return 16;
    case SV_CYHSCROLL: return 16;
    case SV_CYMENU: {
        FONTMETRICS fm{};
        gpi::QueryMetrics(gpi::SystemFont(), &fm);
        return (fm.lMaxBaselineExt > 0 ? fm.lMaxBaselineExt : 14) + 6;
    }
    case SV_CXBORDER: return 1;
    case SV_CYBORDER: return 1;
    case SV_CXDBLCLK: return 4;
    case SV_CYDBLCLK: return 4;
    case SV_DBLCLKTIME: return 500;
    case SV_CURSORRATE: return 500;
    default: return 0;
    }
}

}  // namespace pm

LONG WinQuerySysValue(HWND /*hwndDesktop*/, SHORT iSysValue) {
    return pm::SysValue(iSysValue);
}

void pm::NoteMessageBox(PCSZ captionCp850, PCSZ textCp850, USHORT style) {
    host::NoteMessageBox(captionCp850, textCp850, style);
}

bool pm::HostWindowOpen() { return host::IsOpen(); }

BOOL WinAlarm(HWND /*hwndDesktop*/, USHORT rgfType) {
    host::Beep(rgfType);
    return TRUE;
}
