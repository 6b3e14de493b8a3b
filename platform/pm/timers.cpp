// Timers on the host's clock (host::Ticks; the headless clock only moves
// when a test moves it). A program's timer becomes WM_TIMER once due, at most
// once per WinGetMsg however late the loop is; the layer's own timers (the
// caret's blink) run a function instead.
#include <algorithm>
#include <climits>

#include "window_table.h"

namespace pm {

namespace {

// Two lists of deadlines in host ticks drive everything: one for the timers of programs, one for
// the layer's own. Nothing fires by itself; a caller has to poll both lists, and can ask how long
// it may wait before the next deadline. Firing moves an entry's deadline forward instead of
// removing it, so a timer repeats until it is stopped or its list is cleared.
struct Timer {
    HWND   hwnd;
    USHORT id;
    ULONG  interval;
    ULONG  due;
};

struct SystemTimer {
    int    id;
    ULONG  interval;
    ULONG  due;
    SystemTimerProc proc;
};

std::vector<Timer> timers;
std::vector<SystemTimer> systemTimers;
USHORT nextQueueTimerId = 0x7F00;

// Holds only while the two times lie less than half the clock's range apart.
bool IsDue(ULONG due, ULONG now) {
    return static_cast<LONG>(now - due) >= 0;  // survives the clock wrapping
}

// Keeps the rhythm when slightly late and drops missed ticks when very late. With due 100 and
// interval 50, now 120 gives 150, but now 260 gives 310.
ULONG NextDue(ULONG due, ULONG interval, ULONG now) {
    ULONG next = due + interval;
    return IsDue(next, now) ? now + interval : next;
}

}  // namespace

void StartSystemTimer(int id, ULONG interval, SystemTimerProc proc) {
    StopSystemTimer(id);
    // An interval of 0 would leave the timer due again the moment it ran.
    ULONG iv = std::max<ULONG>(interval, 1);
    systemTimers.push_back(SystemTimer{id, iv, host::Ticks() + iv, proc});
}

void StopSystemTimer(int id) {
    systemTimers.erase(std::remove_if(systemTimers.begin(), systemTimers.end(),
                                      [&](const SystemTimer& t) { return t.id == id; }),
                       systemTimers.end());
}

bool RunSystemTimers() {
    ULONG now = host::Ticks();
    // Identifiers, not pointers: a proc may start or stop timers and so move the vector's
    // elements.
    std::vector<int> due;
    for (SystemTimer& t : systemTimers)
        if (IsDue(t.due, now)) due.push_back(t.id);
    for (int id : due) {
        auto it = std::find_if(systemTimers.begin(), systemTimers.end(), [&](const SystemTimer& t) { return t.id == id; });
        // Stopped by a proc that ran earlier in this round.
        if (it == systemTimers.end()) continue;
        it->due = NextDue(it->due, it->interval, now);
        // The deadline is moved and the proc copied out first, as the entry may be gone once the
        // proc runs.
        SystemTimerProc proc = it->proc;
        proc();
    }
    return !due.empty();
}

bool TakeDueTimer(QMSG* q, HWND filter, bool remove) {
    ULONG now = host::Ticks();
    Timer* best = nullptr;
    for (Timer& t : timers) {
        if (!IsDue(t.due, now)) continue;
        // With a filter, timers that have no window are passed over.
        if (filter && !(t.hwnd && IsInside(t.hwnd, filter))) continue;
        // The longest overdue wins; a served timer moves past now, so the others get their turn.
        if (!best || static_cast<LONG>(t.due - best->due) < 0) best = &t;
    }
    if (!best) return false;
    *q = QMSG{best->hwnd, WM_TIMER, MPFROMSHORT(best->id), 0, now, S().pointer};
    // Without remove the timer stays due and is found again by the next call.
    if (remove) best->due = NextDue(best->due, best->interval, now);
    return true;
}

LONG MsUntilNextTimer() {
    ULONG now = host::Ticks();
    LONG best = -1;
    auto consider = [&](ULONG due) {
        LONG wait = IsDue(due, now) ? 0 : static_cast<LONG>(due - now);
        if (best < 0 || wait < best) best = wait;
    };
    for (const Timer& t : timers) consider(t.due);
    for (const SystemTimer& t : systemTimers) consider(t.due);
    return best;
}

void TimersWindowDestroyed(HWND hwnd) {
    timers.erase(std::remove_if(timers.begin(), timers.end(), [&](const Timer& t) { return t.hwnd == hwnd; }),
                 timers.end());
}

void ResetTimers() {
    timers.clear();
    systemTimers.clear();
}

}  // namespace pm

USHORT WinStartTimer(HAB /*hab*/, HWND hwnd, USHORT idTimer, USHORT dtTimeout) {
    if (!pm::S().initialized) return 0;
    if (hwnd && !pm::Lookup(hwnd)) return 0;
    if (!hwnd) {
        // A timer of the queue itself gets an identifier of its own.
        idTimer = pm::nextQueueTimerId++;
        // Keeps these identifiers within 0x7F00 to 0xFFFF when the counter wraps.
        if (pm::nextQueueTimerId == 0) pm::nextQueueTimerId = 0x7F00;
    }
    auto& list = pm::timers;
    // Starting a timer that already runs replaces it, with a fresh deadline.
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const pm::Timer& t) { return t.hwnd == hwnd && t.id == idTimer; }),
               list.end());
    ULONG interval = std::max<ULONG>(dtTimeout, 1);
    list.push_back(pm::Timer{hwnd, idTimer, interval, host::Ticks() + interval});
    // Identifier 0 is kept as 0 in the list, but reported as 1 because 0 means failure.
    return idTimer ? idTimer : 1;
}

BOOL WinStopTimer(HAB /*hab*/, HWND hwnd, USHORT idTimer) {
    auto& list = pm::timers;
    auto before = list.size();
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const pm::Timer& t) { return t.hwnd == hwnd && t.id == idTimer; }),
               list.end());
    return list.size() != before ? TRUE : FALSE;
}
