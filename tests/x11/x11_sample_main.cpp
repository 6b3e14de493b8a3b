// The comparison window as a program of its own, on the X11 host.
#include "sample_window.h"

int main() {
    HAB hab = WinInitialize(0);
    if (!hab) return 1;
    HMQ hmq = WinCreateMsgQueue(hab, 0);
    if (!CreateSampleWindow(hab)) return 1;
    QMSG q;
    while (WinGetMsg(hab, &q, NULLHANDLE, 0, 0)) WinDispatchMsg(hab, &q);
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
    return 0;
}
