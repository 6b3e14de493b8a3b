// The end of the session: a signal asked the program to end (SIGTERM at
// logout, SIGHUP when its terminal went, SIGINT), or the display went away.
// The program cannot stay, and no question can be asked: whatever loop runs,
// a modal one included, its main window hears WM_SAVEAPPLICATION at once to
// keep what must be kept, and then the process ends.
#include <cstdlib>

#include "window_table.h"

namespace pm {

void EndSession(int signal) {
    State& s = S();
    static bool ending = false;
    const int code = signal ? 128 + signal : 1;
    // Ending already (the main window's own handler looped back here).
    if (ending) std::exit(code);
    ending = true;
    if (signal == 0) s.displayLost = true;
    const HWND hwndClient = s.mainFrame ? WinWindowFromID(s.mainFrame, FID_CLIENT) : NULLHANDLE;
    if (hwndClient) WinSendMsg(hwndClient, WM_SAVEAPPLICATION, MPFROMSHORT(signal), 0);
    // The program left its windows to the system: they go with the process.
    if (const HAB hab = AnchorBlock()) WinTerminate(hab);
    std::exit(code);
}

}  // namespace pm
