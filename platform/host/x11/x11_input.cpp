// Events: the X connection and the signal pipe waited on together, X events
// turned into the host's events, and every wait on the server (for a copy
// from the shared image, for a round trip), each bounded by a deadline and
// cut short by an ending signal.
#include "x11_state.h"

#include <X11/Xatom.h>
#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <deque>

#include "pm_win.h"
#include "signals.h"

namespace x11 {

namespace {

host::Event Mouse(host::EventType type, int wx, int wy, unsigned state) {
    State& s = S();
    host::Event ev;
    ev.type = type;
    ev.x = wx / s.scale;
    // The desktop's origin is at the bottom; its height is the one it took,
    // which a size it could not have memory for leaves as it was.
    const LONG cy = s.desktopCy > 0 ? s.desktopCy : s.cy;
    ev.y = cy - 1 - wy / s.scale;
    ev.keyState = Mods(state);
    return ev;
}

void Button(const XButtonEvent& e, bool press) {
    // Buttons 4 to 7 are the wheel: three lines a notch, as desktops scroll text.
    if (e.button >= 4 && e.button <= 7) {
        if (!press) return;
        host::Event ev = Mouse(host::EventType::Wheel, e.x, e.y, e.state);
        bool vertical = e.button <= 5;
        ev.wheel = (e.button == 4 || e.button == 6) ? 3 : -3;  // up, or to the left
        ev.horizontal = !vertical || (e.state & ShiftMask);
        Push(ev);
        return;
    }
    int button = e.button == Button1 ? 1 : e.button == Button3 ? 2 : e.button == Button2 ? 3 : 0;
    if (!button) return;
    host::Event ev = Mouse(press ? host::EventType::MouseDown : host::EventType::MouseUp, e.x, e.y, e.state);
    ev.button = button;
    Push(ev);
}

// The largest desktop: what the root window can show, and never more than
// a size whose memory is sane to ask for.
constexpr int kMaxDesktop = 8192;

void Configured(const XConfigureEvent& e) {
    State& s = S();
    if (e.window == s.root) {
        s.rootCx = e.width;
        s.rootCy = e.height;
        return;
    }
    // Another client may send any ConfigureNotify: a synthetic one only
    // tells where a window manager moved the window, never its size.
    if (e.window != s.window || e.send_event) return;
    s.windowCx = e.width;
    s.windowCy = e.height;
    const int maxCx = std::clamp(s.rootCx / s.scale, 1, kMaxDesktop), maxCy = std::clamp(s.rootCy / s.scale, 1, kMaxDesktop);
    LONG cx = std::clamp(e.width / s.scale, 1, maxCx), cy = std::clamp(e.height / s.scale, 1, maxCy);
    if (cx == s.cx && cy == s.cy) return;
    s.cx = cx;
    s.cy = cy;
    // One resize is enough for a burst of them.
    for (host::Event& p : s.pending)
        if (p.type == host::EventType::Resize) {
            p.cx = cx;
            p.cy = cy;
            return;
        }
    host::Event ev;
    ev.type = host::EventType::Resize;
    ev.cx = cx;
    ev.cy = cy;
    Push(ev);
}

// Pixels the server lost: they are sent again from the desktop.
void Exposed(const XExposeEvent& e) {
    State& s = S();
    const int k = s.scale;
    LONG xLeft = e.x / k, xRight = (e.x + e.width + k - 1) / k;
    LONG yTop = s.cy - e.y / k, yBottom = s.cy - (e.y + e.height + k - 1) / k;
    // Exposed before a copy that moved pixels: what it moved is garbage too.
    if (e.serial < s.moveRequest) xLeft = 0, xRight = s.cx, yBottom = 0, yTop = s.cy;
    if (xRight <= xLeft || yTop <= yBottom) return;
    // Each exposure goes to the window system, which joins what is worth
    // joining into its damage; past a few waiting, they are joined here so
    // that a flood of them cannot grow the queue.
    constexpr int kMostExposes = 4;
    int exposes = 0;
    host::Event* last = nullptr;
    for (host::Event& p : s.pending) {
        if (p.type != host::EventType::Expose) continue;
        ++exposes;
        last = &p;
    }
    if (last && exposes >= kMostExposes) {
        const LONG x0 = std::min(last->x, xLeft), y0 = std::min(last->y, yBottom);
        last->cx = std::max(last->x + last->cx, xRight) - x0;
        last->cy = std::max(last->y + last->cy, yTop) - y0;
        last->x = x0;
        last->y = y0;
        return;
    }
    host::Event ev;
    ev.type = host::EventType::Expose;
    ev.x = xLeft;
    ev.y = yBottom;
    ev.cx = xRight - xLeft;
    ev.cy = yTop - yBottom;
    Push(ev);
}

void Focus(const XFocusChangeEvent& e, bool in) {
    if (e.detail == NotifyInferior || e.detail == NotifyPointer) return;
    KeyboardFocus(in);
    host::Event ev;
    ev.type = in ? host::EventType::FocusIn : host::EventType::FocusOut;
    Push(ev);
}

// Whether a signal waits to be taken; queues its Terminate.
bool TakeSignal() {
    // Asked on every turn of the loop, so asked of the flag, not the pipe.
    if (!hostsignals::Waiting()) return false;
    int sig = hostsignals::Take();
    if (!sig) return false;
    host::Event ev;
    ev.type = host::EventType::Terminate;
    ev.signal = sig;
    S().pending.push_front(ev);
    return true;
}

// Translates the events in Xlib's queue, `queued` of them known to be there.
void TranslateQueued(int queued) {
    State& s = S();
    while (queued > 0 && !s.lost) {
        XEvent e;
        XNextEvent(s.display, &e);
        Translate(&e);
        queued = s.lost ? 0 : XQLength(s.display);
    }
}

// Reads what the server sent into Xlib's queue and translates all of it:
// one read, then what the queue holds.
void Drain() {
    State& s = S();
    if (s.lost) return;
    s.requestAtRead = XNextRequest(s.display);
    TranslateQueued(XEventsQueued(s.display, QueuedAfterReading));
}

// Sends the requests made since the last flush. XFlush also reads the
// socket, so it is called only when there is something to send.
void Flush() {
    State& s = S();
    // Taken before the flush: a request made while it reads goes out with
    // the next one.
    const unsigned long next = XNextRequest(s.display);
    if (next == s.flushedRequest) return;
    s.flushedRequest = next;
    XFlush(s.display);
}

// Takes the events of the loop's turn with as few reads as can be: the
// socket is read when poll said something came, before the loop blocks
// (Xlib may hold events read with a reply or a flush, which poll cannot
// see; not when no request went out since the last read), and, on turns
// that only poll, at most every few milliseconds. Other turns take what
// Xlib's queue already has: XQLength, since XEventsQueued reads even when
// asked for QueuedAlready. Called right after Flush, which has just taken
// the next request's number.
void TakeEvents(bool mayBlock) {
    State& s = S();
    constexpr ULONG kReadEveryMs = 5;
    const ULONG now = host::Ticks();
    const unsigned long request = s.flushedRequest;
    const bool read = s.socketReadable || (mayBlock && request != s.requestAtRead) || now - s.lastRead >= kReadEveryMs;
    if (read) {
        s.socketReadable = false;
        s.lastRead = now;
        s.requestAtRead = request;
    }
    TranslateQueued(read ? XEventsQueued(s.display, QueuedAfterReading) : XQLength(s.display));
}

// Waits for the connection or the signal pipe; false on timeout.
bool PollFor(int timeoutMs) {
    State& s = S();
    pollfd fds[2];
    int n = 0;
    if (s.display && !s.lost) fds[n++] = pollfd{ConnectionNumber(s.display), POLLIN, 0};
    if (hostsignals::Fd() >= 0) fds[n++] = pollfd{hostsignals::Fd(), POLLIN, 0};
    int got = poll(fds, static_cast<nfds_t>(n), timeoutMs);
    if (got < 0 && errno == EINTR) return true;  // a signal: look at the pipe
    if (got > 0 && s.display && !s.lost && fds[0].revents) s.socketReadable = true;
    return got > 0;
}

}  // namespace

void Push(const host::Event& e) { S().pending.push_back(e); }

void Translate(XEvent* e) {
    State& s = S();
    // The input method sees every event first; what it keeps is its own.
    // One that composes nothing keeps no key, and keys skip it.
    if (e->type == KeyPress) BeforeInputMethod(&e->xkey);
    const bool key = e->type == KeyPress || e->type == KeyRelease;
    if (!(key && MethodComposesNothing()) && XFilterEvent(e, None)) return;
    if (e->type == s.shmCompletion && s.shmCompletion >= 0) {
        s.copyPending = false;
        return;
    }
    if (e->type == PropertyNotify) {
        if (e->xproperty.window == s.window && e->xproperty.atom == s.syncAtom) ++s.syncsAnswered;
        return;
    }
    // Another client destroyed our window: nothing can be shown again.
    if (e->type == DestroyNotify) {
        if (e->xdestroywindow.window == s.window) Lose("the window was destroyed by another program");
        return;
    }
    switch (e->type) {
        case KeyPress: KeyPressed(&e->xkey); break;
        case KeyRelease: KeyReleased(&e->xkey); break;
        case ButtonPress: Button(e->xbutton, true); break;
        case ButtonRelease: Button(e->xbutton, false); break;
        case MotionNotify: Push(Mouse(host::EventType::MouseMove, e->xmotion.x, e->xmotion.y, e->xmotion.state)); break;
        case ConfigureNotify: Configured(e->xconfigure); break;
        case kExpose: Exposed(e->xexpose); break;
        case GraphicsExpose: {
            // The source of a move was covered: that part is shown again.
            XExposeEvent x{};
            x.serial = e->xgraphicsexpose.serial;
            x.x = e->xgraphicsexpose.x;
            x.y = e->xgraphicsexpose.y;
            x.width = e->xgraphicsexpose.width;
            x.height = e->xgraphicsexpose.height;
            Exposed(x);
            break;
        }
        case kFocusIn: Focus(e->xfocus, true); break;
        case kFocusOut: Focus(e->xfocus, false); break;
        case MappingNotify:  // a new layout
            XRefreshKeyboardMapping(&e->xmapping);
            s.keymapCannotCompose = false;
            break;
        case ClientMessage:
            if (e->xclient.message_type == s.wmProtocols && static_cast<Atom>(e->xclient.data.l[0]) == s.wmDelete) {
                host::Event ev;
                ev.type = host::EventType::Close;
                Push(ev);
            }
            break;
        default: break;
    }
}

bool WaitServer(bool (*done)(const State&)) {
    State& s = S();
    const ULONG start = host::Ticks();
    for (;;) {
        if (s.lost) return false;
        Flush();
        // Xlib may have read the answer already, with the flush: no read
        // then.
        TranslateQueued(XQLength(s.display));
        if (!s.lost && !done(s)) Drain();
        if (s.lost) return false;
        if (done(s)) return true;
        if (hostsignals::Ending()) return false;
        const ULONG spent = host::Ticks() - start;
        if (spent >= static_cast<ULONG>(kAnswerMs)) {
            Lose("the X server did not answer within a second");
            return false;
        }
        pollfd fds[2] = {{ConnectionNumber(s.display), POLLIN, 0}, {hostsignals::Fd(), POLLIN, 0}};
        poll(fds, hostsignals::Fd() >= 0 ? 2 : 1, kAnswerMs - static_cast<int>(spent));
    }
}

bool Sync() {
    State& s = S();
    if (!s.display || s.lost) return false;
    static const unsigned char nothing = 0;
    XChangeProperty(s.display, s.window, s.syncAtom, XA_INTEGER, 8, PropModeAppend, &nothing, 0);
    ++s.syncWanted;
    return WaitServer([](const State& st) { return static_cast<int>(st.syncsAnswered - st.syncWanted) >= 0; });
}

// The server is copying from the shared image: nothing may draw into it
// until the copy is done. Events that arrive meanwhile are kept. Once an
// ending signal came, the rescue matters more than a torn frame.
void WaitForCopy() {
    State& s = S();
    if (!s.copyPending) return;
    WaitServer([](const State& st) { return !st.copyPending; });
    if (s.lost) s.copyPending = false;
}

}  // namespace x11

namespace host {

bool WaitEvent(Event* event, int timeoutMs) {
    x11::State& s = x11::S();
    if (!s.display) return false;
    const ULONG start = Ticks();
    // Drawing follows as soon as this returns.
    x11::WaitForCopy();
    for (;;) {
        x11::TakeSignal();
        if (!s.lost) {
            x11::Flush();
            // A wait that may block reads first; a turn that only polls
            // takes what is there.
            x11::TakeEvents(timeoutMs != 0);
        }
        if (s.lost && !s.lostReported) {
            // What the window showed is gone; a signal taken meanwhile stays.
            s.lostReported = true;
            std::erase_if(s.pending, [](const Event& e) { return e.type != EventType::Terminate; });
            Event ev;
            ev.type = EventType::Terminate;
            ev.signal = 0;
            s.pending.push_back(ev);
        }
        if (!s.pending.empty()) {
            const Event& next = s.pending.front();
            const bool release = next.type == EventType::Key && (next.fs & KC_KEYUP);
            // Typed fast, a release comes with its press: the press's pixels
            // go out first, while the loop only polls.
            if (release && timeoutMs == 0 && s.pressShowing && Ticks() - s.pressTime < 30) return false;
            if (next.type == EventType::Key && !release) {
                s.pressShowing = true;
                s.pressTime = Ticks();
            }
            *event = next;
            s.pending.pop_front();
            return true;
        }
        // The input method is opened once the first frame is on the screen
        // and nothing else is to be done, so it costs the start nothing.
        // Opening it makes round trips Xlib waits for without end: only
        // with a server that has just answered.
        if (timeoutMs != 0 && s.presented && !s.imTried && !s.lost) {
            if (x11::Sync()) x11::OpenInputMethod();
            continue;
        }
        int wait = timeoutMs;
        if (timeoutMs > 0) wait = std::max(0, timeoutMs - static_cast<int>(Ticks() - start));
        if (wait == 0 && timeoutMs >= 0) return false;
        if (!x11::PollFor(wait) && timeoutMs >= 0 && Ticks() - start >= static_cast<ULONG>(timeoutMs)) return false;
    }
}

}  // namespace host
