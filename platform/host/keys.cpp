// Keystrokes in the window system's terms, shared by the X11 and headless hosts.
#include "keys.h"

#include <cstring>

#include "pm_win.h"

namespace hostkeys {

namespace {

// Turns a virtual key or a character into a complete key event. VirtualKey finds the scan code by
// key in kVkScans; TypedChar and ComboChar find it by character in kRows, and pass a space on to
// VirtualKey. KeyEvent then fills in the event, and ReleaseOf derives a release from a finished
// press. Nothing is kept between calls, so their order is free.
struct VkScan { USHORT vk; UCHAR scan; };
constexpr VkScan kVkScans[] = {
    {VK_BACKSPACE, 0x0E}, {VK_TAB, 0x0F}, {VK_BACKTAB, 0x0F}, {VK_NEWLINE, 0x1C}, {VK_ENTER, 0x1C},
    {VK_SHIFT, 0x2A}, {VK_CTRL, 0x1D}, {VK_ALT, 0x38}, {VK_ALTGRAF, 0x38}, {VK_CAPSLOCK, 0x3A},
    {VK_ESC, 0x01}, {VK_SPACE, 0x39}, {VK_PAGEUP, 0x49}, {VK_PAGEDOWN, 0x51}, {VK_END, 0x4F},
    {VK_HOME, 0x47}, {VK_LEFT, 0x4B}, {VK_UP, 0x48}, {VK_RIGHT, 0x4D}, {VK_DOWN, 0x50},
    {VK_INSERT, 0x52}, {VK_DELETE, 0x53}, {VK_SCRLLOCK, 0x46}, {VK_NUMLOCK, 0x45}, {VK_PRINTSCRN, 0x37},
    {VK_F1, 0x3B}, {VK_F2, 0x3C}, {VK_F3, 0x3D}, {VK_F4, 0x3E}, {VK_F5, 0x3F}, {VK_F6, 0x40},
    {VK_F7, 0x41}, {VK_F8, 0x42}, {VK_F9, 0x43}, {VK_F10, 0x44}, {VK_F11, 0x57}, {VK_F12, 0x58},
};

// The US layout's rows, unshifted and shifted, with the scan code of the first key.
struct KeyRow { const char* plain; const char* shifted; UCHAR firstScan; };
// A character's index in its string is added to firstScan, so both strings of a row must stay in
// key order: 'd' and 'D' are at index 2, giving 0x1E + 2 = 0x20.
constexpr KeyRow kRows[] = {
    {"1234567890-=", "!@#$%^&*()_+", 0x02},
    {"qwertyuiop[]", "QWERTYUIOP{}", 0x10},
    {"asdfghjkl;'`", "ASDFGHJKL:\"~", 0x1E},
    {"\\zxcvbnm,./", "|ZXCVBNM<>?", 0x2B},
};

// Where the character is on the US layout: its scan code, and whether Shift gives it.
bool KeyOfChar(UCHAR ch, UCHAR* scan, bool* shifted) {
    if (ch == ' ') { *scan = 0x39; *shifted = false; return true; }
    for (const KeyRow& row : kRows) {
        // strchr also finds the terminating zero, so without the test of ch a zero would match
        // past the first row's end, as 0x02 + 12 = 0x0E.
        if (const char* p = std::strchr(row.plain, ch); p && ch) {
            *scan = static_cast<UCHAR>(row.firstScan + (p - row.plain));
            *shifted = false;
            return true;
        }
        if (const char* p = std::strchr(row.shifted, ch); p && ch) {
            *scan = static_cast<UCHAR>(row.firstScan + (p - row.shifted));
            *shifted = true;
            return true;
        }
    }
    // The outputs are left untouched here, so callers set them to 0 and false first.
    return false;
}

host::Event KeyEvent(USHORT fs, USHORT ch, USHORT vk, UCHAR scan) {
    host::Event e;
    e.type = host::EventType::Key;
    // Scan code 0 means unknown, as for VK_PAUSE, and the event then goes out without KC_SCANCODE.
    e.fs = static_cast<USHORT>(fs | (scan ? KC_SCANCODE : 0));
    e.ch = ch;
    e.vk = vk;
    e.scan = scan;
    e.repeat = 1;
    return e;
}

constexpr USHORT kModMask = KC_SHIFT | KC_CTRL | KC_ALT;

}  // namespace

UCHAR ScanOfVirtual(USHORT vk) {
    for (const VkScan& v : kVkScans)
        if (v.vk == vk) return v.scan;
    return 0;
}

UCHAR ScanOfChar(UCHAR ch) {
    UCHAR scan = 0;
    bool shifted = false;
    return KeyOfChar(ch, &scan, &shifted) ? scan : 0;
}

host::Event VirtualKey(USHORT vk, USHORT mods) {
    mods &= kModMask;
    USHORT fs = KC_VIRTUALKEY | mods;
    USHORT ch = 0;
    // Done before the switch, so that a back tab carries no character; KC_SHIFT stays set.
    if (vk == VK_TAB && (mods & KC_SHIFT)) vk = VK_BACKTAB;
    bool plain = (mods & (KC_CTRL | KC_ALT)) == 0;
    switch (vk) {
        case VK_BACKSPACE: ch = 8; break;
        case VK_TAB: ch = 9; break;
        case VK_NEWLINE: case VK_ENTER: ch = 13; break;
        case VK_SPACE: ch = ' '; break;
        default: break;
    }
    // Only a plain press types the character; with Ctrl or Alt it is still
    // reported, without KC_CHAR.
    if (ch && plain) fs |= KC_CHAR;
    return KeyEvent(fs, ch, vk, ScanOfVirtual(vk));
}

host::Event TypedChar(UCHAR ch, USHORT mods) {
    mods &= kModMask;
    if (ch == ' ') return VirtualKey(VK_SPACE, mods);
    UCHAR scan = 0;
    bool shifted = false;
    KeyOfChar(ch, &scan, &shifted);
    // Shift is added when the layout needs it: 'A' with no modifiers gets KC_SHIFT and scan code
    // 0x1E.
    USHORT fs = KC_CHAR | mods | (shifted ? KC_SHIFT : 0);
    return KeyEvent(fs, ch, 0, scan);
}

host::Event ComboChar(UCHAR ch, USHORT mods) {
    mods &= kModMask;
    UCHAR scan = 0;
    bool shifted = false;
    KeyOfChar(ch, &scan, &shifted);
    if (ch == ' ') return VirtualKey(VK_SPACE, mods);
    return KeyEvent(static_cast<USHORT>(mods | (shifted ? KC_SHIFT : 0)), ch, 0, scan);
}

host::Event ReleaseOf(const host::Event& press) {
    host::Event e = press;
    // The press's other flags stay, KC_CHAR included.
    e.fs = static_cast<USHORT>(press.fs | KC_KEYUP | KC_PREVDOWN);
    return e;
}

}  // namespace hostkeys
