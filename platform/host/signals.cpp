// Self-pipe for the signals that end the program.
#include "signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>

namespace {

constexpr int kEndingSignals[] = {SIGTERM, SIGHUP, SIGINT};
// How long a further signal lets the rescue still run before it ends the
// program regardless: enough for a copy of the largest document.
constexpr unsigned kLastSeconds = 3;

int pipeFds[2] = {-1, -1};
volatile sig_atomic_t pending = 0;
volatile sig_atomic_t taken = 0;
volatile sig_atomic_t kept = 0;
volatile sig_atomic_t deadline = 0;

void Wake() {
    if (pipeFds[1] >= 0) {
        char b = 1;
        (void)!write(pipeFds[1], &b, 1);
    }
}

void OnDeadline(int) { _exit(128 + (pending ? pending : SIGALRM)); }

void OnSignal(int sig) {
    const int saved = errno;
    if (!pending) {
        pending = sig;
        Wake();
    } else if (kept) {
        // Nothing is left to keep: the user wants out now.
        _exit(128 + sig);
    } else if (!deadline) {
        // The copy is still to be written: it goes first, but not for ever.
        deadline = 1;
        alarm(kLastSeconds);
    }
    errno = saved;
}

}  // namespace

namespace hostsignals {

void Watch() {
    if (pipeFds[0] >= 0) return;
    if (pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0) {
        pipeFds[0] = pipeFds[1] = -1;
    }
    // No ending signal interrupts the handler of another, so the record is
    // made once.
    struct sigaction sa {};
    sigemptyset(&sa.sa_mask);
    for (int sig : kEndingSignals) sigaddset(&sa.sa_mask, sig);
    sigaddset(&sa.sa_mask, SIGALRM);
    sa.sa_flags = SA_RESTART;
    sa.sa_handler = OnDeadline;
    sigaction(SIGALRM, &sa, nullptr);
    sa.sa_handler = OnSignal;
    for (int sig : kEndingSignals) sigaction(sig, &sa, nullptr);
}

int Fd() { return pipeFds[0]; }

bool Waiting() { return pending && !taken; }

bool Ending() { return pending != 0; }

int Take() {
    if (pipeFds[0] >= 0) {
        char buf[16];
        while (read(pipeFds[0], buf, sizeof buf) > 0) {
        }
    }
    if (!pending || taken) return 0;
    taken = 1;
    return pending;
}

void Kept() { kept = 1; }

}  // namespace hostsignals
