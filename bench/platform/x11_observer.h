// What the peer benchmark sees of one X server: a private Xvfb that picks
// its own display number, and a client that watches every window's damage
// on the screen and drives keys, buttons and sizes through XTest.
#pragma once

#include <X11/Xlib.h>
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>

namespace peers {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point a, Clock::time_point b);

// An Xvfb of the given size; the server names its display (-displayfd).
struct Server {
    pid_t pid = -1;
    std::string name;
    bool Start(const std::string& size);
    ~Server();
};

struct Observer {
    Display* x = nullptr;
    Window root = 0;
    unsigned long damage = 0;
    int damageEvent = 0;

    bool Open(const std::string& display);
    // Handles events until `limit`, or until `stop` says so after one (it is
    // also asked, with an empty event, at every wake).
    void Run(Clock::time_point limit, const std::function<bool(const XEvent&)>& stop);
    void Quiet(std::chrono::milliseconds span);
    bool IsDamage(const XEvent& e) const;
    // From `t` to the last damage before the screen stays quiet for `quiet`;
    // negative when nothing was drawn within `limit`.
    double ToFrame(Clock::time_point t, std::chrono::milliseconds quiet, std::chrono::milliseconds limit);
    // From `t` to the first damage; negative when none came within `limit`.
    double ToDamage(Clock::time_point t, std::chrono::milliseconds limit);

    void Key(unsigned long keysym, bool down);
    void Wheel(unsigned button);     // one notch: 4 up, 5 down
};

}  // namespace peers
