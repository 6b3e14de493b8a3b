// The headless host: host.h in memory, for tests. Input is queued by the
// test, time moves only when the test moves it, and everything the program
// shows (title, message boxes, alarms, pixels) is kept to be looked at.
//
//  1. State
//  2. The host interface
//  3. Queuing input
//  4. Scripts
//  5. Records
#include "headless.h"

#include <deque>

#include "host.h"
#include "keys.h"
#include "signals.h"
#include "pm_win.h"

namespace {

// ============================================================================
// 1. State
// ============================================================================

struct HeadlessState {
    bool   open = false;
    LONG   nextCx = 800, nextCy = 600;  // for the next Open
    LONG   cx = 0, cy = 0;
    LONG   pointerX = -1, pointerY = -1;
    std::deque<host::Event> events;
    std::vector<std::function<void()>> script;
    size_t nextStep = 0;
    ULONG  clock = 0;
    std::string title;
    std::vector<HeadlessMessageBox> boxes;
    std::vector<USHORT> alarms;
    bool   displayLost = false;   // HeadlessLoseDisplay: reported once, then nothing is shown
    bool   lossReported = false;
};

HeadlessState& H() {
    static HeadlessState state;
    return state;
}

void HlPush(const host::Event& e) { H().events.push_back(e); }

void HlPressRelease(const host::Event& press) {
    HlPush(press);
    HlPush(hostkeys::ReleaseOf(press));
}

void HlMoveTo(LONG x, LONG y) {
    HeadlessState& h = H();
    if (h.pointerX == x && h.pointerY == y) return;
    h.pointerX = x;
    h.pointerY = y;
    host::Event e;
    e.type = host::EventType::MouseMove;
    e.x = x;
    e.y = y;
    HlPush(e);
}

void HlButton(host::EventType type, LONG x, LONG y, int button) {
    HlMoveTo(x, y);
    host::Event e;
    e.type = type;
    e.x = x;
    e.y = y;
    e.button = button;
    HlPush(e);
}

}  // namespace

// ============================================================================
// 2. The host interface
// ============================================================================

namespace host {

bool Connect(std::string* /*error*/) { return true; }

void PrepareMemory(LONG /*cx*/, LONG /*cy*/) {}

bool Open(LONG /*cx*/, LONG /*cy*/, std::string* /*error*/) {
    // The test chooses the desktop's size, not the program.
    HeadlessState& h = H();
    h.open = true;
    h.cx = h.nextCx;
    h.cy = h.nextCy;
    return true;
}

void Close() {
    HeadlessState& h = H();
    h.open = false;
    h.events.clear();
}

bool IsOpen() { return H().open; }

void Size(LONG* cx, LONG* cy) {
    *cx = H().cx;
    *cy = H().cy;
}

void SetTitle(const char* cp850) { H().title = cp850 ? cp850 : ""; }

// The headless screen is the framebuffer itself, read where it is.
void Present(const gpi::Surface& /*surface*/) {}

uint32_t* LendMemory(LONG /*cx*/, LONG /*cy*/, LONG* /*stride*/) { return nullptr; }

bool LentMemoryKept() { return false; }

bool ReadingLentMemory() { return false; }

void WaitLentMemory() {}

bool DefersMoves() { return false; }

bool MoveOnScreen(const RECTL& /*part*/, LONG /*dx*/, LONG /*dy*/) { return false; }

bool TakesBackMemory() { return false; }

bool NeedsWholeFrame(LONG /*cx*/, LONG /*cy*/) { return false; }

bool WaitEvent(Event* event, int timeoutMs) {
    HeadlessState& h = H();
    for (;;) {
        // The end of the session comes before any input still queued.
        const int sig = hostsignals::Take();
        if (sig || (h.displayLost && !h.lossReported)) {
            if (!sig) h.lossReported = true;
            *event = Event{};
            event->type = EventType::Terminate;
            event->signal = sig;
            return true;
        }
        if (!h.events.empty()) {
            *event = h.events.front();
            h.events.pop_front();
            return true;
        }
        // A poll never runs the script; a real wait runs its next step.
        if (timeoutMs == 0) return false;
        if (h.nextStep >= h.script.size()) throw HeadlessScriptOver();
        std::function<void()> step = std::move(h.script[h.nextStep++]);
        step();
        // A step that only posted a message or looked at the screen ends the
        // wait as a timeout would, so the program looks at its queue again.
        if (h.events.empty()) return false;
    }
}

ULONG Ticks() { return H().clock; }

void Beep(USHORT type) { H().alarms.push_back(type); }

void NoteMessageBox(const char* captionCp850, const char* textCp850, USHORT style) {
    H().boxes.push_back(HeadlessMessageBox{captionCp850 ? captionCp850 : "", textCp850 ? textCp850 : "", style});
}

}  // namespace host

// ============================================================================
// 3. Queuing input
// ============================================================================

void HeadlessSetDesktopSize(LONG cx, LONG cy) {
    H().nextCx = cx > 0 ? cx : 1;
    H().nextCy = cy > 0 ? cy : 1;
}

void HeadlessResize(LONG cx, LONG cy) {
    HeadlessState& h = H();
    h.cx = cx > 0 ? cx : 1;
    h.cy = cy > 0 ? cy : 1;
    host::Event e;
    e.type = host::EventType::Resize;
    e.cx = h.cx;
    e.cy = h.cy;
    HlPush(e);
}

void HeadlessKey(USHORT vk, USHORT fsShift) { HlPressRelease(hostkeys::VirtualKey(vk, fsShift)); }

void HeadlessChar(UCHAR ch, USHORT fsShift) {
    if (fsShift & (KC_CTRL | KC_ALT)) HlPressRelease(hostkeys::ComboChar(ch, fsShift));
    else HlPressRelease(hostkeys::TypedChar(ch, fsShift));
}

void HeadlessText(const std::string& cp850) {
    for (char c : cp850) {
        switch (c) {
            case '\r': case '\n': HeadlessKey(VK_NEWLINE); break;
            case '\t': HeadlessKey(VK_TAB); break;
            case '\b': HeadlessKey(VK_BACKSPACE); break;
            default: HeadlessChar(static_cast<UCHAR>(c)); break;
        }
    }
}

void HeadlessCtrl(char letter) { HlPressRelease(hostkeys::ComboChar(static_cast<UCHAR>(letter), KC_CTRL)); }
void HeadlessAlt(char letter) { HlPressRelease(hostkeys::ComboChar(static_cast<UCHAR>(letter), KC_ALT)); }

void HeadlessKeyRelease(USHORT vk, UCHAR ch) {
    host::Event e;
    e.type = host::EventType::Key;
    e.fs = static_cast<USHORT>(KC_KEYUP | (vk ? KC_VIRTUALKEY : 0) | (ch ? KC_CHAR : 0));
    e.vk = vk;
    e.ch = ch;
    e.scan = vk ? hostkeys::ScanOfVirtual(vk) : hostkeys::ScanOfChar(ch);
    if (e.scan) e.fs |= KC_SCANCODE;
    HlPush(e);
}

void HeadlessMouseMove(LONG x, LONG y) { HlMoveTo(x, y); }
void HeadlessMouseDown(LONG x, LONG y, int button) { HlButton(host::EventType::MouseDown, x, y, button); }
void HeadlessMouseUp(LONG x, LONG y, int button) { HlButton(host::EventType::MouseUp, x, y, button); }

void HeadlessClick(LONG x, LONG y, int button) {
    HeadlessMouseDown(x, y, button);
    HeadlessMouseUp(x, y, button);
}

void HeadlessDoubleClick(LONG x, LONG y) {
    HeadlessClick(x, y, 1);
    HeadlessClick(x, y, 1);
}

void HeadlessWheel(LONG x, LONG y, int lines, bool horizontal) {
    HlMoveTo(x, y);
    host::Event e;
    e.type = host::EventType::Wheel;
    e.x = x;
    e.y = y;
    e.wheel = lines;
    e.horizontal = horizontal;
    e.keyState = horizontal ? KC_SHIFT : 0;
    HlPush(e);
}

void HeadlessCloseWindow() {
    host::Event e;
    e.type = host::EventType::Close;
    HlPush(e);
}

void HeadlessLoseDisplay() {
    H().displayLost = true;
    H().lossReported = false;
}

void HeadlessAdvanceTime(ULONG ms) { H().clock += ms; }

bool HeadlessInputPending() { return !H().events.empty(); }

// ============================================================================
// 4. Scripts
// ============================================================================

void HeadlessSetScript(std::vector<std::function<void()>> steps) {
    H().script = std::move(steps);
    H().nextStep = 0;
}

// ============================================================================
// 5. Records
// ============================================================================

std::string HeadlessTitle() { return H().title; }
const std::vector<HeadlessMessageBox>& HeadlessMessageBoxes() { return H().boxes; }
const std::vector<USHORT>& HeadlessAlarms() { return H().alarms; }

void HeadlessClearRecords() {
    H().boxes.clear();
    H().alarms.clear();
}
