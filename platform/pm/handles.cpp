// The window table. A handle is the slot index in the low word and the
// slot's generation in the high word, so a handle that outlived its window is
// recognised. Generations start at 1, which keeps every window handle above
// the special handles (HWND_DESKTOP ... HWND_BOTTOM).
#include "window_table.h"

namespace pm {

State& S() {
    static State state;
    return state;
}

Window* Lookup(HWND hwnd) {
    State& s = S();
    if (!s.initialized) return nullptr;
    if (hwnd == HWND_DESKTOP) return s.desktop.get();
    if (hwnd == HWND_OBJECT) return s.object.get();
    USHORT index = LOUSHORT(hwnd);
    if (index == 0 || index >= s.slots.size()) return nullptr;
    Window* w = s.slots[index].get();
    if (!w || w->hwnd != hwnd) return nullptr;
    return w;
}

Window* NewWindow() {
    State& s = S();
    USHORT index;
    // Reuse a slot only once enough others are free, so a stale handle is
    // unlikely to find a new window with the same generation soon.
    if (s.freeSlots.size() > 64 || (s.slots.size() >= 0xFFFF && !s.freeSlots.empty())) {
        index = s.freeSlots.front();
        s.freeSlots.pop_front();
    } else {
        if (s.slots.empty()) {
            s.slots.emplace_back();
            s.generations.push_back(0);
        }
        if (s.slots.size() >= 0xFFFF) return nullptr;
        index = static_cast<USHORT>(s.slots.size());
        s.slots.emplace_back();
        s.generations.push_back(0);
    }
    USHORT gen = static_cast<USHORT>(s.generations[index] + 1);
    if (gen == 0) gen = 1;
    s.generations[index] = gen;
    auto w = std::make_unique<Window>();
    w->hwnd = MAKEULONG(index, gen);
    s.slots[index] = std::move(w);
    LayoutChanged();
    return s.slots[index].get();
}

void FreeWindow(HWND hwnd) {
    State& s = S();
    USHORT index = LOUSHORT(hwnd);
    if (index == 0 || index >= s.slots.size() || !s.slots[index] || s.slots[index]->hwnd != hwnd) return;
    s.slots[index].reset();
    s.freeSlots.push_back(index);
    LayoutChanged();
}

void ClearWindowTable() {
    State& s = S();
    // Generations are kept, so handles from before a restart stay stale.
    for (size_t i = 1; i < s.slots.size(); ++i) {
        if (s.slots[i]) {
            s.slots[i].reset();
            s.freeSlots.push_back(static_cast<USHORT>(i));
        }
    }
    LayoutChanged();
}

}  // namespace pm
