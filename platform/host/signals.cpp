// Self-pipe for the signals that end the program.
#include "signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <initializer_list>

namespace {

int pipeFds[2] = {-1, -1};
volatile sig_atomic_t pending = 0;
volatile sig_atomic_t taken = 0;

void OnSignal(int sig) {
    // The emergency copy is under way or still to come: a second request
    // means the user wants out now.
    if (pending) _exit(128 + sig);
    pending = sig;
    if (pipeFds[1] >= 0) {
        char b = 1;
        (void)!write(pipeFds[1], &b, 1);
    }
}

}  // namespace

namespace hostsignals {

void Watch() {
    if (pipeFds[0] >= 0) return;
    if (pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0) {
        pipeFds[0] = pipeFds[1] = -1;
    }
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGHUP, SIGINT}) sigaction(sig, &sa, nullptr);
}

int Fd() { return pipeFds[0]; }

bool Waiting() { return pending && !taken; }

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

}  // namespace hostsignals
