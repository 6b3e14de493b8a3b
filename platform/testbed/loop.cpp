// Running the window system's own loop until nothing is left to do: what a
// test does between queuing input and reading the screen. It sits above the
// core, which the host itself never calls.
#include "testbed.h"
#include "pm_win.h"

void HeadlessRunUntilIdle() {
    // A window that keeps invalidating itself would never let this end.
    constexpr int kMaxMessages = 1000000;
    QMSG q;
    for (int n = 0; n < kMaxMessages; ++n) {
        // WM_QUIT stays in the queue for the program's own loop.
        if (!WinPeekMsg(NULLHANDLE, &q, NULLHANDLE, 0, 0, PM_NOREMOVE)) return;
        if (q.msg == WM_QUIT) return;
        if (!WinPeekMsg(NULLHANDLE, &q, NULLHANDLE, 0, 0, PM_REMOVE)) continue;
        if (q.msg == WM_QUIT) {
            WinPostMsg(q.hwnd, WM_QUIT, q.mp1, q.mp2);
            return;
        }
        WinDispatchMsg(NULLHANDLE, &q);
    }
}
