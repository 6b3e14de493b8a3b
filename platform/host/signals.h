// Signals that ask the program to end (SIGTERM, SIGHUP, SIGINT). The handler
// only records the signal and wakes the host through an eventfd; the message loop
// does the work. A second signal while the first is pending ends at once.
#pragma once

namespace hostsignals {

// Installs the handlers; harmless to call again.
void Watch();
// The descriptor to poll, readable while a signal is pending; -1 before Watch.
int Fd();
// Whether a signal waits to be taken: a flag read, without a system call.
bool Waiting();
// The pending signal's number, or 0; empties the descriptor. The signal stays
// recorded, so a second one still ends the program at once.
int Take();

}  // namespace hostsignals
