// Whether the keyboard can use the locale's Compose table. Xlib's own input
// method reads and parses that table when it is opened (some 5,000 lines,
// 10 ms and more), which a keyboard without a key that starts a sequence
// never uses: the method is then opened with no table, and text is looked
// up as it would be with one.
#include "x11_state.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/keysym.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace x11 {

namespace {

// A Compose file of the user's own may begin a sequence with any key.
bool UserComposeFile() {
    if (std::getenv("XCOMPOSEFILE")) return true;
    const char* home = std::getenv("HOME");
    return home && *home && access((std::string(home) + "/.XCompose").c_str(), F_OK) == 0;
}

// XMODIFIERS names an input method server (not none or local).
bool ImServerNamed() {
    const char* modifiers = std::getenv("XMODIFIERS");
    const char* at = modifiers ? std::strstr(modifiers, "@im=") : nullptr;
    if (!at) return false;
    std::string name(at + 4, std::strcspn(at + 4, "@"));
    return !name.empty() && name != "none" && name != "local";
}

}  // namespace

// Keys that begin a sequence of the Compose tables Xlib ships, or that an
// input method gives a meaning of its own: dead keys, Compose, the code and
// candidate keys, Greek dialytika with tonos, and every symbol for a Unicode
// character beyond Latin-1 (some begin ligatures and vowel signs).
bool MayBeginSequence(KeySym sym) {
    if (sym >= 0xFE50 && sym <= 0xFE9F) return true;  // dead_grave ... the dead keys
    switch (sym) {
        case XK_Multi_key: case XK_Codeinput: case XK_SingleCandidate: case XK_MultipleCandidate:
        case XK_PreviousCandidate: case XK_Greek_accentdieresis:
            return true;
        default: break;
    }
    return sym >= 0x1000100 && sym <= 0x110FFFF;
}

bool ImServerAdvertised(Display* display) {
    const Atom servers = XInternAtom(display, "XIM_SERVERS", True);
    if (servers == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, DefaultRootWindow(display), servers, 0, 1, False, XA_ATOM, &type, &format, &count,
                           &after, &data) != Success)
        return true;  // not known: as if one were
    if (data) XFree(data);
    return count > 0;
}

bool ComposeWanted(Display* display) {
    if (ImServerNamed() || UserComposeFile()) return true;
    XkbDescPtr xkb = XkbGetMap(display, XkbKeySymsMask, XkbUseCoreKbd);
    if (!xkb || !xkb->map || !xkb->map->syms) {
        if (xkb) XkbFreeKeyboard(xkb, 0, True);
        return true;  // not known: the table, as always
    }
    bool wanted = false;
    for (int i = 0; i < xkb->map->num_syms && !wanted; ++i) wanted = MayBeginSequence(xkb->map->syms[i]);
    XkbFreeKeyboard(xkb, 0, True);
    return wanted;
}

}  // namespace x11
