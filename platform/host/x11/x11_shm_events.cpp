// The MIT-SHM completion event for Xlib's queue. The segment's requests go
// by XCB, whose answer about the extension comes with the connection's
// other round trips; Xlib's own extension code would ask the server three
// more questions before the first frame. Apart from the rest of the host
// because it needs Xlib's interface for extensions, whose types clash with
// the system's.
#include "x11_shm_events.h"

#include <X11/Xlibint.h>

namespace x11 {

namespace {

Bool CompletionEvent(Display* display, XEvent* out, xEvent* wire) {
    out->xany.type = wire->u.u.type & 0x7F;
    out->xany.serial = LastKnownRequestProcessed(display);
    out->xany.send_event = (wire->u.u.type & 0x80) != 0;
    out->xany.display = display;
    out->xany.window = None;
    return True;
}

}  // namespace

void TakeShmCompletions(Display* display, int type) { XESetWireToEvent(display, type, CompletionEvent); }

}  // namespace x11
