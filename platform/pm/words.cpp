// Window words: the class's cbWindowData bytes per window, addressed by byte
// offset. Reads and writes outside them fail rather than touch other memory.
#include <cstring>

#include "window_table.h"

namespace {

template <typename T>
bool ReadWord(HWND hwnd, SHORT index, T* out) {
    pm::Window* w = pm::Lookup(hwnd);
    if (!w || index < 0 || static_cast<size_t>(index) + sizeof(T) > w->words.size()) return false;
    std::memcpy(out, w->words.data() + index, sizeof(T));
    return true;
}

template <typename T>
bool WriteWord(HWND hwnd, SHORT index, T value) {
    pm::Window* w = pm::Lookup(hwnd);
    if (!w || index < 0 || static_cast<size_t>(index) + sizeof(T) > w->words.size()) return false;
    std::memcpy(w->words.data() + index, &value, sizeof(T));
    return true;
}

}  // namespace

PVOID WinQueryWindowPtr(HWND hwnd, SHORT index) {
    PVOID p = nullptr;
    return ReadWord(hwnd, index, &p) ? p : nullptr;
}

BOOL WinSetWindowPtr(HWND hwnd, SHORT index, PVOID p) {
    return WriteWord(hwnd, index, p) ? TRUE : FALSE;
}
