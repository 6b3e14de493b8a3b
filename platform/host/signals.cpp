// A wake-up descriptor for the signals that end the program: one eventfd,
// not a pipe's two ends, so that a process allowed few descriptors keeps
// one for saving.
#include "signals.h"

#include <signal.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

#include <initializer_list>

namespace {

int wakeFd = -1;
volatile sig_atomic_t pending = 0;
volatile sig_atomic_t taken = 0;

void OnSignal(int sig) {
    // The emergency copy is under way or still to come: a second request
    // means the user wants out now.
    if (pending) _exit(128 + sig);
    pending = sig;
    if (wakeFd >= 0) {
        const uint64_t one = 1;
        (void)!write(wakeFd, &one, sizeof one);
    }
}

}  // namespace

namespace hostsignals {

void Watch() {
    if (wakeFd >= 0) return;
    wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGHUP, SIGINT}) sigaction(sig, &sa, nullptr);
}

int Fd() { return wakeFd; }

bool Waiting() { return pending && !taken; }

int Take() {
    if (wakeFd >= 0) {
        uint64_t count;
        (void)!read(wakeFd, &count, sizeof count);   // one read empties the counter
    }
    if (!pending || taken) return 0;
    taken = 1;
    return pending;
}

}  // namespace hostsignals
