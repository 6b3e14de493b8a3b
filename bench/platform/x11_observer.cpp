#include "x11_observer.h"

#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace peers {

double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

bool Server::Start(const std::string& size) {
    int ready[2];
    if (pipe(ready) != 0) return false;
    fcntl(ready[0], F_SETFD, FD_CLOEXEC);
    pid = fork();
    if (pid == 0) {
        if (!freopen("/dev/null", "w", stderr)) _exit(126);
        const std::string fd = std::to_string(ready[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-noreset", "-nolisten", "tcp", "-screen", "0", size.c_str(),
               static_cast<char*>(nullptr));
        _exit(127);
    }
    close(ready[1]);
    if (pid < 0) {
        close(ready[0]);
        return false;
    }
    // The server writes its number once it listens; an end of file means it
    // could not start.
    std::string number;
    const auto end = Clock::now() + std::chrono::seconds(10);
    while (number.find('\n') == std::string::npos && Clock::now() < end) {
        pollfd p{ready[0], POLLIN, 0};
        if (poll(&p, 1, 100) <= 0) continue;
        char buf[16];
        const ssize_t n = read(ready[0], buf, sizeof buf);
        if (n <= 0) break;
        number.append(buf, static_cast<size_t>(n));
    }
    close(ready[0]);
    if (number.find('\n') == std::string::npos) return false;
    char display[24];
    std::snprintf(display, sizeof display, ":%d", std::atoi(number.c_str()));
    name = display;
    return true;
}

Server::~Server() {
    if (pid > 0) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
}

bool Observer::Open(const std::string& display) {
    x = XOpenDisplay(display.c_str());
    if (!x) return false;
    int error = 0, ev = 0, er = 0, major = 0, minor = 0;
    if (!XDamageQueryExtension(x, &damageEvent, &error) || !XTestQueryExtension(x, &ev, &er, &major, &minor))
        return false;
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    root = DefaultRootWindow(x);
    XSelectInput(x, root, SubstructureNotifyMask);
    // Damage on the root reports drawing in every window on the screen, each
    // operation once the server has done it. Not "non-empty": its one event
    // for a frame leaves with the frame's first operation, and until the
    // subtract is read the server draws the rest unreported (a client that
    // fills its scroll bar's thumb and then copies its text looked done
    // before its copy of the text was drawn).
    damage = XDamageCreate(x, root, XDamageReportRawRectangles);
    XSync(x, False);
    return true;
}

bool Observer::IsDamage(const XEvent& e) const { return e.type == damageEvent + XDamageNotify; }

void Observer::Run(Clock::time_point limit, const std::function<bool(const XEvent&)>& stop) {
    for (;;) {
        while (XPending(x)) {
            XEvent e;
            XNextEvent(x, &e);
            if (stop(e)) return;
        }
        const auto now = Clock::now();
        XEvent none{};
        if (now >= limit) {
            stop(none);
            return;
        }
        pollfd p{ConnectionNumber(x), POLLIN, 0};
        const int wait = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(limit - now).count()) + 1;
        poll(&p, 1, std::min(wait, 5));
        if (stop(none)) return;
    }
}

void Observer::Quiet(std::chrono::milliseconds span) {
    Run(Clock::now() + span, [](const XEvent&) { return false; });
}

double Observer::ToFrame(Clock::time_point t, std::chrono::milliseconds quiet, std::chrono::milliseconds limit) {
    Clock::time_point last{};
    Run(t + limit, [&](const XEvent& e) {
        const auto now = Clock::now();
        if (IsDamage(e)) last = now;
        return last != Clock::time_point{} && now - last > quiet;
    });
    return last == Clock::time_point{} ? -1 : Ms(t, last);
}

double Observer::ToDamage(Clock::time_point t, std::chrono::milliseconds limit) {
    Clock::time_point first{};
    Run(t + limit, [&](const XEvent& e) {
        if (IsDamage(e)) first = Clock::now();
        return first != Clock::time_point{};
    });
    return first == Clock::time_point{} ? -1 : Ms(t, first);
}

void Observer::Key(unsigned long keysym, bool down) {
    XTestFakeKeyEvent(x, XKeysymToKeycode(x, keysym), down ? True : False, 0);
    XFlush(x);
}

void Observer::Wheel(unsigned button) {
    XTestFakeButtonEvent(x, button, True, 0);
    XTestFakeButtonEvent(x, button, False, 0);
    XFlush(x);
}

}  // namespace peers
