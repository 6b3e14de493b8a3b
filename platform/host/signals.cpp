// A wake-up descriptor for the signals that end the program: one eventfd,
// not a pipe's two ends, so that a process allowed few descriptors keeps
// one for saving.
#include "signals.h"

#include <signal.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <initializer_list>

namespace {

constexpr int kEndingSignals[] = {SIGTERM, SIGHUP, SIGINT};
// How long a further signal lets the rescue still run before it ends the
// program regardless: enough for a copy of the largest document.
constexpr unsigned kLastSeconds = 3;

int wakeFd = -1;
volatile sig_atomic_t pending = 0;
volatile sig_atomic_t taken = 0;
volatile sig_atomic_t kept = 0;
volatile sig_atomic_t deadline = 0;

void Wake() {
    if (wakeFd >= 0) {
        const uint64_t one = 1;
        (void)!write(wakeFd, &one, sizeof one);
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
        // SIGALRM is taken only now, so that a program hosting the window
        // system (a fuzzer's timer) keeps it until then.
        deadline = 1;
        struct sigaction sa {};
        sigfillset(&sa.sa_mask);
        sa.sa_handler = OnDeadline;
        sigaction(SIGALRM, &sa, nullptr);
        alarm(kLastSeconds);
    }
    errno = saved;
}

}  // namespace

namespace hostsignals {

void Watch() {
    if (wakeFd >= 0) return;
    wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    // No ending signal interrupts the handler of another, so the record is
    // made once.
    struct sigaction sa {};
    sigemptyset(&sa.sa_mask);
    for (int sig : kEndingSignals) sigaddset(&sa.sa_mask, sig);
    sigaddset(&sa.sa_mask, SIGALRM);
    sa.sa_flags = SA_RESTART;
    sa.sa_handler = OnSignal;
    for (int sig : kEndingSignals) sigaction(sig, &sa, nullptr);
}

int Fd() { return wakeFd; }

bool Waiting() { return pending && !taken; }

bool Ending() { return pending != 0; }

int Take() {
    if (wakeFd >= 0) {
        uint64_t count;
        (void)!read(wakeFd, &count, sizeof count);   // one read empties the counter
    }
    if (!pending || taken) return 0;
    taken = 1;
    return pending;
}

void Kept() { kept = 1; }

}  // namespace hostsignals
