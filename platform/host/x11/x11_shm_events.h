// MIT-SHM completion events in Xlib's queue, for requests sent by XCB.
#pragma once

#include <X11/Xlib.h>

namespace x11 {

// Events of this type reach Xlib's queue with that type.
void TakeShmCompletions(Display* display, int type);

}  // namespace x11
