// Signals that ask the program to end (SIGTERM, SIGHUP, SIGINT). The handler
// only records the signal and wakes the host through a pipe; the message loop
// does the work. A second signal while the first is pending ends at once.
#pragma once

namespace hostsignals {

// Installs the handlers; harmless to call again.
void Watch();
// The pipe's read end, readable while a signal is pending; -1 before Watch.
int Fd();
// Whether a signal waits to be taken: a flag read, without a system call.
bool Waiting();
// The pending signal's number, or 0; drains the pipe. The signal stays
// recorded, so a second one still ends the program at once.
int Take();

}  // namespace hostsignals
