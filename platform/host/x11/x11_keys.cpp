// The keyboard: KeyPress and KeyRelease into the window system's keystrokes,
// the same ones the headless host queues. Text comes from the input method
// (dead keys, AltGr, Compose, IBus and fcitx through XIM), opened after the
// first frame; keys before that are looked up by XLookupString, and so are
// keys typing Latin-1 while Xlib's own method has nothing to compose.
#include "x11_state.h"

#include <malloc.h>
#include <X11/XKBlib.h>
#include <X11/keysym.h>

#include <clocale>
#include <string>

#include "codepage.h"
#include "keys.h"
#include "pm_win.h"

namespace x11 {

USHORT Mods(unsigned state) {
    USHORT fs = 0;
    if (state & ShiftMask) fs |= KC_SHIFT;
    if (state & ControlMask) fs |= KC_CTRL;
    if (state & Mod1Mask) fs |= KC_ALT;
    return fs;
}

namespace {

// The virtual key of a key symbol, or 0 for keys that type text. The
// keypad's symbols already follow Num Lock.
USHORT VirtualKeyOf(KeySym sym) {
    switch (sym) {
        case XK_BackSpace: return VK_BACKSPACE;
        case XK_Tab: case XK_ISO_Left_Tab: case XK_KP_Tab: return VK_TAB;
        case XK_Return: return VK_NEWLINE;
        case XK_KP_Enter: return VK_ENTER;
        case XK_Escape: return VK_ESC;
        case XK_space: case XK_KP_Space: return VK_SPACE;
        case XK_Prior: case XK_KP_Prior: return VK_PAGEUP;
        case XK_Next: case XK_KP_Next: return VK_PAGEDOWN;
        case XK_End: case XK_KP_End: return VK_END;
        case XK_Home: case XK_KP_Home: return VK_HOME;
        case XK_Left: case XK_KP_Left: return VK_LEFT;
        case XK_Up: case XK_KP_Up: return VK_UP;
        case XK_Right: case XK_KP_Right: return VK_RIGHT;
        case XK_Down: case XK_KP_Down: return VK_DOWN;
        case XK_Insert: case XK_KP_Insert: return VK_INSERT;
        case XK_Delete: case XK_KP_Delete: return VK_DELETE;
        case XK_Print: return VK_PRINTSCRN;
        case XK_Scroll_Lock: return VK_SCRLLOCK;
        case XK_Pause: return VK_PAUSE;
        case XK_Num_Lock: return VK_NUMLOCK;
        case XK_Caps_Lock: return VK_CAPSLOCK;
        case XK_Sys_Req: return VK_SYSRQ;
        case XK_Shift_L: case XK_Shift_R: return VK_SHIFT;
        case XK_Control_L: case XK_Control_R: return VK_CTRL;
        case XK_Alt_L: case XK_Meta_L: return VK_ALT;
        case XK_Alt_R: case XK_Meta_R: return VK_ALTGRAF;
        default: break;
    }
    if (sym >= XK_F1 && sym <= XK_F12) return static_cast<USHORT>(VK_F1 + (sym - XK_F1));
    return 0;
}

char32_t UnicodeOf(KeySym sym) {
    if ((sym >= 0x20 && sym <= 0x7E) || (sym >= 0xA0 && sym <= 0xFF)) return static_cast<char32_t>(sym);
    if ((sym & 0xFF000000UL) == 0x01000000UL) return static_cast<char32_t>(sym & 0x00FFFFFFUL);
    return 0;
}

// The character a key stands for with Ctrl or Alt: the key's own symbol, a
// Latin one on other scripts' layouts (letters as typed with Shift or
// without), or 0.
UCHAR ComboCharOf(XKeyEvent* e) {
    KeySym keypad = XLookupKeysym(e, 1);
    if (keypad >= XK_KP_0 && keypad <= XK_KP_9) return static_cast<UCHAR>('0' + (keypad - XK_KP_0));
    KeySym sym = ComboKeySym(e);
    if (sym >= 'a' && sym <= 'z' && (e->state & ShiftMask)) return static_cast<UCHAR>(sym - 32);
    char32_t cp = UnicodeOf(sym);
    if (cp >= 0x20 && cp < 0x7F) return static_cast<UCHAR>(cp);
    BYTE b;
    return cp && CpFromUnicode(cp, &b) ? b : 0;
}

// The key's symbol and the text the input method gives for it, in UTF-8.
KeySym LookUpByMethod(XKeyEvent* e, std::string* text) {
    KeySym sym = NoSymbol;
    char buf[256];
    Status status = XLookupNone;
    int n = Xutf8LookupString(S().ic, e, buf, sizeof buf, &sym, &status);
    if (status == XLookupChars) sym = NoSymbol;
    if ((status == XLookupChars || status == XLookupBoth) && n > 0) text->assign(buf, static_cast<size_t>(n));
    return status == XLookupKeySym || status == XLookupBoth ? sym : NoSymbol;
}

// A symbol for a character beyond Latin-1, which XLookupString cannot give
// in the program's C locale.
bool BeyondLatin1(KeySym sym) { return (sym > 0xFF && sym < 0xFE00) || (sym & 0xFF000000UL) == 0x01000000UL; }

// The key's symbol and the text it types, in UTF-8.
KeySym LookUp(XKeyEvent* e, std::string* text) {
    State& s = S();
    if (s.ic && !MethodComposesNothing()) return LookUpByMethod(e, text);
    KeySym sym = NoSymbol;
    char buf[256];
    int n = XLookupString(e, buf, sizeof buf, &sym, nullptr);
    if (s.ic && BeyondLatin1(sym)) return LookUpByMethod(e, text);
    // Latin-1 without an input method.
    for (int i = 0; i < n; ++i) {
        unsigned char c = static_cast<unsigned char>(buf[i]);
        if (c < 0x80) *text += static_cast<char>(c);
        else *text += static_cast<char>(0xC0 | (c >> 6)), *text += static_cast<char>(0x80 | (c & 0x3F));
    }
    return sym;
}

}  // namespace

void KeyPressed(XKeyEvent* e) {
    State& s = S();
    const unsigned code = e->keycode & 0xFF;
    const bool repeat = code && s.down[code];
    if (code) s.down[code] = true;
    std::string text;
    KeySym sym = LookUp(e, &text);
    if (sym == XK_Alt_L || sym == XK_Meta_L) s.leftAltDown = true;
    const USHORT mods = Mods(e->state);
    const bool gui = e->state & Mod4Mask;
    const bool leftAlt = (e->state & Mod1Mask) && s.leftAltDown, ctrl = e->state & ControlMask;
    if (USHORT vk = VirtualKeyOf(sym)) {
        // The blank of the space bar is in the key already.
        host::Event ev = hostkeys::VirtualKey(vk, mods);
        if (repeat) ev.fs |= KC_PREVDOWN;
        Push(ev);
        return;
    }
    if (gui) return;  // the desktop's own combinations
    if (leftAlt || ctrl) {
        // Text typed with them is not typed; the key is still reported.
        UCHAR ch = ComboCharOf(e);
        if (!ch) return;
        host::Event ev = hostkeys::ComboChar(ch, mods);
        if (repeat) ev.fs |= KC_PREVDOWN;
        if (code) s.typedBy[code] = ch;
        Push(ev);
        return;
    }
    // Plain, Shift or AltGr: what the key typed, one keystroke a character.
    // Text from an input method without a key of its own (keycode 0), and
    // every character after the first, is a whole press and release.
    std::string_view view(text);
    size_t pos = 0;
    char32_t cp;
    bool first = true;
    while (pos < view.size() && Utf8NextCodePoint(view, &pos, &cp)) {
        BYTE b;
        if (!CpFromUnicode(cp, &b)) {
            host::Beep(WA_ERROR);  // code page 850 cannot hold it: refused, not dropped silently
            continue;
        }
        if (b < 0x20 || b == 0x7F) continue;
        if (first && code) {
            host::Event ev = hostkeys::TypedChar(b, mods & KC_SHIFT);
            if (repeat) ev.fs |= KC_PREVDOWN;
            s.typedBy[code] = b;
            Push(ev);
        } else {
            host::Event ev = hostkeys::TypedChar(b, 0);
            Push(ev);
            Push(hostkeys::ReleaseOf(ev));
        }
        first = false;
    }
}

void KeyReleased(XKeyEvent* e) {
    State& s = S();
    const unsigned code = e->keycode & 0xFF;
    // Autorepeat sends a release and a press with the same time: the key is
    // still down, and the press that follows is a repeat.
    if (XEventsQueued(s.display, QueuedAfterReading) > 0) {
        XEvent next;
        XPeekEvent(s.display, &next);
        if (next.type == KeyPress && next.xkey.keycode == e->keycode && next.xkey.time == e->time) return;
    }
    if (code) s.down[code] = false;
    KeySym sym = NoSymbol;
    XLookupString(e, nullptr, 0, &sym, nullptr);
    if (sym == XK_Alt_L || sym == XK_Meta_L) s.leftAltDown = false;
    const USHORT mods = Mods(e->state);
    if (USHORT vk = VirtualKeyOf(sym)) {
        Push(hostkeys::ReleaseOf(hostkeys::VirtualKey(vk, mods)));
        return;
    }
    UCHAR ch = code ? s.typedBy[code] : 0;
    if (!ch) return;
    s.typedBy[code] = 0;
    host::Event press = (mods & (KC_CTRL | KC_ALT)) ? hostkeys::ComboChar(ch, mods) : hostkeys::TypedChar(ch, mods & KC_SHIFT);
    Push(hostkeys::ReleaseOf(press));
}

namespace {

// The input method takes the user's locale for its Compose table and its
// text, and an input method server is looked for by it; the program itself
// stays in the C locale outside these calls.
class UserLocale {
public:
    UserLocale() : saved_(std::setlocale(LC_CTYPE, nullptr)) {
        if (!std::setlocale(LC_CTYPE, "") || !XSupportsLocale()) std::setlocale(LC_CTYPE, "C");
        if (!XSetLocaleModifiers("")) XSetLocaleModifiers("@im=none");
    }
    ~UserLocale() { std::setlocale(LC_CTYPE, saved_.c_str()); }
    UserLocale(const UserLocale&) = delete;
    UserLocale& operator=(const UserLocale&) = delete;

private:
    std::string saved_;
};

void InputMethodBack(Display*, XPointer, XPointer);

// The input method server went away (a restart, say): its method and
// context are gone with it and must not be touched again. Keys are looked
// up by XLookupString until it comes back.
void InputMethodGone(XIM, XPointer, XPointer) {
    State& s = S();
    s.im = nullptr;
    s.ic = nullptr;
    if (s.lost || s.imWaiting) return;
    UserLocale locale;
    s.imWaiting = XRegisterIMInstantiateCallback(s.display, nullptr, nullptr, nullptr, InputMethodBack, nullptr);
}

// Closed by us: not a server that went away, so no callback is wanted.
void CloseMethod(XIM im) {
    XIMCallback none{nullptr, nullptr};
    XSetIMValues(im, XNDestroyCallback, &none, nullptr);
    XCloseIM(im);
}

bool CreateContext(State& s) {
    XIMCallback gone{nullptr, InputMethodGone};
    XSetIMValues(s.im, XNDestroyCallback, &gone, nullptr);
    for (long style : {XIMPreeditNothing | XIMStatusNothing, XIMPreeditNone | XIMStatusNone}) {
        s.ic = XCreateIC(s.im, XNInputStyle, style, XNClientWindow, s.window, XNFocusWindow, s.window, nullptr);
        if (s.ic) break;
    }
    if (!s.ic) {
        CloseMethod(s.im);
        s.im = nullptr;
        return false;
    }
    long mask = 0;
    XGetICValues(s.ic, XNFilterEvents, &mask, nullptr);
    XSelectInput(s.display, s.window, s.eventMask | mask);
    if (s.focused) XSetICFocus(s.ic);
    return true;
}

// An input method server (again) on the display: keys go through it once
// more.
void InputMethodBack(Display* display, XPointer, XPointer) {
    State& s = S();
    if (s.lost || s.im) return;
    UserLocale locale;
    s.im = XOpenIM(display, nullptr, nullptr, nullptr);
    if (!s.im || !CreateContext(s)) return;
    XUnregisterIMInstantiateCallback(display, nullptr, nullptr, nullptr, InputMethodBack, nullptr);
    s.imWaiting = false;
}

// Xlib's method reads the Compose table named by XCOMPOSEFILE when that is
// set: an empty file, while it opens, gives it none.
class NoComposeTable {
public:
    explicit NoComposeTable(bool active) : active_(active) {
        if (active_) setenv("XCOMPOSEFILE", "/dev/null", 1);
    }
    ~NoComposeTable() {
        if (active_) unsetenv("XCOMPOSEFILE");
    }
    NoComposeTable(const NoComposeTable&) = delete;
    NoComposeTable& operator=(const NoComposeTable&) = delete;

private:
    bool active_;
};

void OpenMethod(bool table) {
    State& s = S();
    s.imTried = true;
    s.imComposes = table;
    {
        UserLocale locale;
        NoComposeTable noTable(!s.imComposes);
        s.im = XOpenIM(s.display, nullptr, nullptr, nullptr);
        if (!s.im && XSetLocaleModifiers("@im=none")) s.im = XOpenIM(s.display, nullptr, nullptr, nullptr);
        if (s.im) CreateContext(s);
    }
    // Xlib reads its locale files for the program's own locale on the first
    // key looked up: done now, while idle, rather than in the first keystroke.
    XSupportsLocale();
    // Reading the Compose table leaves much of the heap free: give it back.
    malloc_trim(0);
}

}  // namespace

void OpenInputMethod() {
    State& s = S();
    const bool table = ComposeWanted(s.display);
    // Without a server to find, XOpenIM can only give Xlib's own method.
    s.imLocal = !table && !ImServerAdvertised(s.display);
    OpenMethod(table);
    s.keymapCannotCompose = !table;
}

void CloseInputMethod() {
    State& s = S();
    if (s.imWaiting) {
        UserLocale locale;
        XUnregisterIMInstantiateCallback(s.display, nullptr, nullptr, nullptr, InputMethodBack, nullptr);
        s.imWaiting = false;
    }
    if (s.ic) XDestroyIC(s.ic);
    if (s.im) CloseMethod(s.im);
    s.ic = nullptr;
    s.im = nullptr;
}

bool MethodComposesNothing() {
    const State& s = S();
    return s.ic && s.imLocal && !s.imComposes && s.keymapCannotCompose;
}

void BeforeInputMethod(XKeyEvent* e) {
    State& s = S();
    if (!s.im || s.imComposes || s.keymapCannotCompose || s.lost || e->type != KeyPress) return;
    // A layout with dead keys or Compose, chosen after the start: the
    // method is opened again, with the table, before it sees the key.
    KeySym sym = NoSymbol;
    unsigned consumed = 0;
    if (!XkbLookupKeySym(s.display, static_cast<KeyCode>(e->keycode), e->state, &consumed, &sym) ||
        !MayBeginSequence(sym))
        return;
    CloseInputMethod();
    OpenMethod(true);
}

void KeyboardFocus(bool in) {
    State& s = S();
    s.focused = in;
    if (!in) {
        // Keys released elsewhere send no release here.
        s.leftAltDown = false;
        s.down.fill(false);
        s.typedBy.fill(0);
    }
    if (!s.ic) return;
    if (in) XSetICFocus(s.ic);
    else XUnsetICFocus(s.ic);
}

}  // namespace x11
