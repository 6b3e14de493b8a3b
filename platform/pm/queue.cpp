// The message queue and the loop's source of messages: WinPostMsg,
// WinGetMsg, WinPeekMsg.
//
// Order: posted messages, then input (taken from the host one event at a
// time and given to the focus window only now), then WM_PAINT for a window
// with an invalid region, then timers. With nothing to hand out, the desktop
// is presented and WinGetMsg waits on the host until the next timer is due.
#include <algorithm>

#include "window_table.h"

namespace pm {

namespace {

bool InRange(USHORT msg, USHORT first, USHORT last) {
    if (first == 0 && last == 0) return true;
    if (first <= last) return msg >= first && msg <= last;
    return msg >= first || msg <= last;  // a range that wraps around
}

bool Matches(const QMSG& q, HWND filter, USHORT first, USHORT last) {
    if (!InRange(q.msg, first, last)) return false;
    return !filter || !q.hwnd || IsInside(q.hwnd, filter);
}

bool WantsInput(HWND filter, USHORT first, USHORT last) {
    if (filter) return false;
    if (first == 0 && last == 0) return true;
    for (USHORT m = WM_MOUSEMOVE; m <= WM_CHAR; ++m)
        if (InRange(m, first, last)) return true;
    return false;
}

// Takes host events until one becomes a message or the host has none.
bool NextInput(QMSG* q, bool remove) {
    State& s = S();
    for (;;) {
        if (s.input.empty()) {
            host::Event ev;
            if (!host::WaitEvent(&ev, 0)) return false;
            s.input.push_back(ev);
        }
        if (!IsInputEvent(s.input.front())) {
            host::Event ev = s.input.front();
            s.input.pop_front();
            HandleWindowEvent(ev);
            continue;
        }
        if (!remove) {
            // A peek reports that input is there without acting on it.
            const host::Event& ev = s.input.front();
            *q = QMSG{};
            q->hwnd = s.focus;
            q->msg = ev.type == host::EventType::Key ? WM_CHAR : WM_MOUSEMOVE;
            q->time = host::Ticks();
            q->ptl = s.pointer;
            return true;
        }
        if (TakeInput(q)) return true;
    }
}

bool NextMessage(QMSG* q, HWND filter, USHORT first, USHORT last, bool remove, bool wait) {
    State& s = S();
    for (;;) {
        for (auto it = s.posted.begin(); it != s.posted.end(); ++it) {
            if (!Matches(*it, filter, first, last)) continue;
            *q = *it;
            if (remove) s.posted.erase(it);
            return true;
        }
        if (WantsInput(filter, first, last) && NextInput(q, remove)) {
            if (!remove || Matches(*q, filter, first, last)) return true;
            continue;
        }
        // Window events taken while polling may have posted something.
        if (!s.posted.empty() && std::any_of(s.posted.begin(), s.posted.end(),
                                             [&](const QMSG& m) { return Matches(m, filter, first, last); }))
            continue;
        if (InRange(WM_PAINT, first, last) && FindPaint(q, filter)) return true;
        if (RunSystemTimers()) continue;
        if (InRange(WM_TIMER, first, last) && TakeDueTimer(q, filter, remove)) return true;
        Present(false);
        if (!wait) return false;
        // The first frame is out and nothing is waiting: the time to keep
        // fonts just built for the next start.
        if (gpi::WriteFontCache()) continue;
        host::Event ev;
        const int timeout = MsUntilNextTimer();
        // Idle: what a scroll left to move in memory is moved now, after its
        // frame went out rather than before the next one.
        if (timeout != 0 && gpi::Desktop().Deferred()) {
            host::WaitLentMemory();
            gpi::Desktop().Settle();
        }
        if (host::WaitEvent(&ev, timeout)) s.input.push_back(ev);
    }
}

}  // namespace

bool PostInternal(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2, bool ignoreLimit) {
    State& s = S();
    if (!s.initialized) return false;
    if (!ignoreLimit && s.posted.size() >= s.queueLimit) return false;
    QMSG q{};
    q.hwnd = hwnd;
    q.msg = msg;
    q.mp1 = mp1;
    q.mp2 = mp2;
    q.time = host::Ticks();
    q.ptl = s.pointer;
    s.posted.push_back(q);
    return true;
}

void PurgeWindowMessages(HWND hwnd) {
    auto& posted = S().posted;
    posted.erase(std::remove_if(posted.begin(), posted.end(), [&](const QMSG& q) { return q.hwnd == hwnd; }),
                 posted.end());
}

void Present(bool force) {
    State& s = S();
    CaretSettle();
    if (!s.initialized || s.displayLost || (!force && !s.framebufferDirty && gpi::Desktop().damage.empty())) return;
    s.framebufferDirty = false;
    gpi::Surface& desktop = gpi::Desktop();
    // Memory the display refused to read is given back, the pixels kept.
    if (host::TakesBackMemory()) desktop.Keep();
    if (force || host::NeedsWholeFrame(desktop.cx, desktop.cy)) desktop.Damage(RECTL{0, 0, desktop.cx, desktop.cy});
    // Moves told ahead and not all made yet are shown as memory has them.
    desktop.EndMoves();
    // The host reads lent memory as it is: a deferred move is made where it
    // is sent (once the host has done reading the last frame). The rest of
    // it waits; the copy on the screen shows it there.
    if (desktop.Deferred()) {
        host::WaitLentMemory();
        desktop.SettleDamage();
    }
    host::Present(desktop);
    desktop.damage.clear();
}

}  // namespace pm

BOOL WinPostMsg(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    pm::State& s = pm::S();
    if (!s.initialized || !s.hmq) return FALSE;
    if (hwnd && !pm::Lookup(hwnd)) return FALSE;
    return pm::PostInternal(hwnd, msg, mp1, mp2, false) ? TRUE : FALSE;
}

BOOL WinGetMsg(HAB /*hab*/, PQMSG pqmsg, HWND hwndFilter, USHORT msgFilterFirst, USHORT msgFilterLast) {
    pm::State& s = pm::S();
    if (!pqmsg || !s.initialized || !s.hmq) return FALSE;
    pm::NextMessage(pqmsg, hwndFilter, msgFilterFirst, msgFilterLast, true, true);
    return pqmsg->msg == WM_QUIT ? FALSE : TRUE;
}

BOOL WinPeekMsg(HAB /*hab*/, PQMSG pqmsg, HWND hwndFilter, USHORT msgFilterFirst, USHORT msgFilterLast, USHORT fs) {
    pm::State& s = pm::S();
    if (!pqmsg || !s.initialized || !s.hmq) return FALSE;
    return pm::NextMessage(pqmsg, hwndFilter, msgFilterFirst, msgFilterLast, (fs & PM_REMOVE) != 0, false) ? TRUE
                                                                                                         : FALSE;
}
