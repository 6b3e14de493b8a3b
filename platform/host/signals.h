// Signals that ask the program to end (SIGTERM, SIGHUP, SIGINT). The handler
// only records the signal and wakes the host through an eventfd; the message loop
// does the work. A further signal does not abandon the emergency copy: it
// ends the program at once only when the work is kept, else after a few
// seconds' grace.
#pragma once

namespace hostsignals {

// Installs the handlers; harmless to call again.
void Watch();
// The descriptor to poll, readable while a signal is pending; -1 before Watch.
int Fd();
// Whether a signal waits to be taken: a flag read, without a system call.
bool Waiting();
// Whether an ending signal came, taken or not: from then on nothing may wait
// on the display.
bool Ending();
// The pending signal's number, or 0; empties the descriptor. The signal stays
// recorded, so a further one is handled as a further one.
int Take();
// The work is kept (or there was none): a further signal ends at once.
void Kept();

}  // namespace hostsignals
