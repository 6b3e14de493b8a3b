// The Latin letter a key stands for in Ctrl and Alt combinations. On a
// Cyrillic or Greek layout the S key gives Cyrillic_yeru or Greek_sigma, and
// the accelerators and mnemonics are Latin letters: such a key counts as the
// letter it gives in the first Latin group of the keymap, and, when the
// keymap has none (`setxkbmap ru` alone), as the letter printed at its place
// on a PC keyboard, found by the key's XKB name (<AC02> is S), which does not
// depend on how the server numbers its keys.
#include "x11_state.h"

#include <X11/XKBlib.h>
#include <X11/keysym.h>

#include <cstring>

namespace x11 {
namespace {

// Latin-1 to Latin-4, Latin-9, and the Unicode Latin blocks.
bool IsLatin(KeySym sym) {
    if (sym == NoSymbol) return false;
    if (sym <= 0x3FF || (sym >= 0x13BC && sym <= 0x13BE)) return true;
    if ((sym & 0xFF000000UL) != 0x01000000UL) return false;
    const unsigned long cp = sym & 0x00FFFFFFUL;
    return cp < 0x250 || (cp >= 0x1E00 && cp <= 0x1EFF);
}

// The letters and digits of a PC keyboard by the rows of XKB key names.
struct KeyRow {
    const char* prefix;
    const char* keys;  // key 01, 02, ...
};
constexpr KeyRow kPcRows[] = {
    {"AE", "1234567890"},
    {"AD", "qwertyuiop"},
    {"AC", "asdfghjkl"},
    {"AB", "zxcvbnm"},
};

KeySym PcKeyAt(const char name[XkbKeyNameLength]) {
    for (const KeyRow& row : kPcRows) {
        if (name[0] != row.prefix[0] || name[1] != row.prefix[1]) continue;
        if (name[2] < '0' || name[2] > '9' || name[3] < '0' || name[3] > '9') return NoSymbol;
        const size_t index = static_cast<size_t>((name[2] - '0') * 10 + (name[3] - '0'));
        return index >= 1 && index <= strlen(row.keys) ? static_cast<KeySym>(row.keys[index - 1]) : NoSymbol;
    }
    return NoSymbol;
}

// The keymap's key names, asked of the server once, the first time a key
// needs them; a new layout keeps the names of the keys.
KeySym PcKeyOf(Display* display, unsigned code) {
    static Display* asked = nullptr;
    static XkbDescPtr names = nullptr;
    if (asked != display) {
        if (names) XkbFreeKeyboard(names, 0, True);
        names = XkbGetMap(display, 0, XkbUseCoreKbd);
        if (names && XkbGetNames(display, XkbKeyNamesMask, names) != Success) {
            XkbFreeKeyboard(names, 0, True);
            names = nullptr;
        }
        asked = display;
    }
    if (!names || !names->names || !names->names->keys) return NoSymbol;
    if (code < names->min_key_code || code > names->max_key_code) return NoSymbol;
    return PcKeyAt(names->names->keys[code].name);
}

}  // namespace

KeySym ComboKeySym(XKeyEvent* e) {
    Display* display = e->display;
    const unsigned code = e->keycode;
    const int active = XkbGroupForCoreState(e->state);
    KeySym sym = XkbKeycodeToKeysym(display, static_cast<KeyCode>(code), active, 0);
    if (sym == NoSymbol) sym = XLookupKeysym(e, 0);
    if (sym == NoSymbol || IsLatin(sym)) return sym;
    for (int group = 0; group < XkbNumKbdGroups; ++group) {
        KeySym other = XkbKeycodeToKeysym(display, static_cast<KeyCode>(code), group, 0);
        if (IsLatin(other)) return other;
    }
    const KeySym pc = PcKeyOf(display, code);
    return pc != NoSymbol ? pc : sym;
}

}  // namespace x11
