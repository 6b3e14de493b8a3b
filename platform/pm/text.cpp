// Window text (WinSetWindowText, WinQueryWindowText) and the host window's
// title, which is the main frame's text.
#include <cstring>

#include "window_table.h"

namespace pm {

// The stored handle is looked up on every call, so one whose window is gone comes back as
// NULLHANDLE.
HWND MainFrame() {
    HWND h = S().mainFrame;
    return Lookup(h) ? h : NULLHANDLE;
}

void SetMainFrame(HWND hwndFrame) {
    Window* w = Lookup(hwndFrame);
    S().mainFrame = w ? hwndFrame : NULLHANDLE;
    if (w) SetHostTitle(w->text.c_str());
}

void SetHostTitle(PCSZ cp850) {
    if (S().initialized) host::SetTitle(cp850 ? cp850 : "");
}

// The pointer leads into the window's own string, so storing new text can leave it dangling.
PCSZ WindowText(HWND hwnd) {
    Window* w = Lookup(hwnd);
    return w ? w->text.c_str() : nullptr;
}

bool StoreWindowText(HWND hwnd, PCSZ text, LONG length) {
    Window* w = Lookup(hwnd);
    if (!w || IsRoot(w)) return false;
    if (!text) text = "";
    // A length of 0 or more is only an upper bound: strnlen stops at an earlier NUL, so "abc" with
    // length 10 stores 3 characters.
    if (length < 0) w->text = text;
    else w->text.assign(text, strnlen(text, static_cast<size_t>(length)));
    return true;
}

}  // namespace pm

BOOL WinSetWindowText(HWND hwnd, PCSZ pszText) {
    if (!pm::StoreWindowText(hwnd, pszText, -1)) return FALSE;
    // Reading the text back turns a null pszText into an empty string.
    if (hwnd == pm::MainFrame()) pm::SetHostTitle(pm::WindowText(hwnd));
    WinSendMsg(hwnd, WM_SETWINDOWPARAMS, MPFROMP(pm::WindowText(hwnd)), 0);
    return TRUE;
}

SHORT WinQueryWindowText(HWND hwnd, SHORT cchBufferMax, PCH pchBuffer) {
    PCSZ text = pm::WindowText(hwnd);
    if (!pchBuffer || cchBufferMax <= 0) return 0;
    pchBuffer[0] = '\0';
    if (!text) return 0;
    // One byte is kept for the NUL: with cchBufferMax 5, "Window" gives n = 4 and "Wind".
    size_t n = std::min(std::strlen(text), static_cast<size_t>(cchBufferMax - 1));
    std::memcpy(pchBuffer, text, n);
    pchBuffer[n] = '\0';
    return static_cast<SHORT>(n);
}

SHORT WinQueryWindowTextLength(HWND hwnd) {
    PCSZ text = pm::WindowText(hwnd);
    if (!text) return 0;
    size_t n = std::strlen(text);
    // Uncapped, a length of 40000 would turn negative as a SHORT.
    return static_cast<SHORT>(n > 0x7FFF ? 0x7FFF : n);
}
