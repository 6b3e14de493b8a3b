// The SDL2 host: one resizable window showing the desktop framebuffer
// through the window surface (no GPU path), keyboard, mouse, wheel, window
// events, the clock and an audible beep.
//
// Implements host.h:
//  1. Opening and closing the window; scaling on high-density displays
//  2. Presenting the framebuffer, which is drawn straight into the window
//     surface where the formats agree
//  3. Keyboard: SDL's key and text events paired into one keystroke
//  4. Mouse, wheel and window events; waiting for events
//  5. Beep, clock, message boxes without a window
#include <SDL.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <deque>
#include <optional>
#include <vector>

#include "codepage.h"
#include "gpi.h"
#include "host.h"
#include "signals.h"
#include "keys.h"
#include "pm_win.h"

namespace {

struct SdlState {
    SDL_Window* window = nullptr;
    int    scale = 1;          // window pixels per desktop pixel
    LONG   cx = 0, cy = 0;     // desktop pixels
    std::deque<host::Event> pending;
    // A press that will type text waits here for its SDL_TEXTINPUT.
    std::optional<SDL_KeyboardEvent> waitingKey;
    // The text that follows an Alt, Ctrl or Super press is not typed.
    bool   swallowText = false;
    // What each key typed, so its release reports the same character.
    std::array<UCHAR, SDL_NUM_SCANCODES> typedBy{};
    bool   quitExpected = false;
    SDL_AudioDeviceID audio = 0;
    bool   audioTried = false;
    std::vector<uint32_t> convert;  // for window surfaces of another pixel format
    void*  lentPixels = nullptr;    // the window surface's pixels the desktop draws into
};

SdlState& S() {
    static SdlState state;
    return state;
}

std::string SdlError(const char* call) { return std::string(call) + ": " + SDL_GetError(); }

// ============================================================================
// 1. Opening and closing the window
// ============================================================================

// A whole number of window pixels per desktop pixel, from the display's
// density, small enough that the window still fits on the display.
int SdlChooseScale(LONG cx, LONG cy) {
    float ddpi = 0;
    int scale = 1;
    if (SDL_GetDisplayDPI(0, &ddpi, nullptr, nullptr) == 0 && ddpi > 0)
        scale = std::clamp(static_cast<int>(std::floor(ddpi / 96.0f + 0.25f)), 1, 4);
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0)
        while (scale > 1 && (cx * scale > usable.w || cy * scale > usable.h)) --scale;
    return scale;
}

// The window surface's rows in the desktop's own format, at one window pixel
// per desktop pixel.
bool SdlSurfaceDirect(const SDL_Surface* ws) {
    const SDL_PixelFormat* f = ws->format;
    return f->BytesPerPixel == 4 && f->Rmask == 0xFF0000 && f->Gmask == 0x00FF00 && f->Bmask == 0x0000FF &&
           !SDL_MUSTLOCK(ws) && ws->pitch % 4 == 0;
}

// The desktop is drawn straight into the window surface when it has the
// desktop's size and format, so presenting it copies nothing. SDL frees that
// surface when it is asked for after a resize: SdlTakeBackSurface moves the
// desktop's pixels out before anything here asks for it again.
uint32_t* SdlLendSurface(LONG cx, LONG cy, LONG* stride) {
    SdlState& s = S();
    s.lentPixels = nullptr;
    if (!s.window || s.scale != 1) return nullptr;
    SDL_Surface* ws = SDL_GetWindowSurface(s.window);
    if (!ws || ws->w != cx || ws->h != cy || !SdlSurfaceDirect(ws)) return nullptr;
    s.lentPixels = ws->pixels;
    *stride = ws->pitch / 4;
    return static_cast<uint32_t*>(ws->pixels);
}

void SdlTakeBackSurface() {
    SdlState& s = S();
    gpi::Surface& desktop = gpi::Desktop();
    if (s.lentPixels && desktop.lent == s.lentPixels) desktop.Keep();
    s.lentPixels = nullptr;
}

}  // namespace

namespace host {

bool Open(LONG cx, LONG cy, std::string* error) {
    SdlState& s = S();
    if (s.window) return true;
    // The window surface, not the GL path: far less memory, and under X11 no
    // destroyed and re-created window.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // Ctrl+C in the terminal ends the program as usual rather than closing the window.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        if (error) *error = SdlError("SDL_Init");
        return false;
    }
    // Without a display SDL falls back to a driver that shows nothing; unless
    // that was asked for, there is no display to open.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!SDL_getenv("SDL_VIDEODRIVER") && driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0)) {
        if (error) *error = std::string("no display to open (SDL found only its \"") + driver + "\" video driver)";
        SDL_Quit();
        return false;
    }
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
        cx = std::min<LONG>(cx, usable.w);
        cy = std::min<LONG>(cy, usable.h);
    }
    s.scale = SdlChooseScale(cx, cy);
    s.window = SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                static_cast<int>(cx) * s.scale, static_cast<int>(cy) * s.scale,
                                SDL_WINDOW_RESIZABLE);
    if (!s.window) {
        if (error) *error = SdlError("SDL_CreateWindow");
        SDL_Quit();
        return false;
    }
    SDL_Surface* surface = SDL_GetWindowSurface(s.window);
    if (!surface) {
        if (error) *error = SdlError("SDL_GetWindowSurface");
        SDL_DestroyWindow(s.window);
        s.window = nullptr;
        SDL_Quit();
        return false;
    }
    s.cx = std::max(1, surface->w / s.scale);
    s.cy = std::max(1, surface->h / s.scale);
    gpi::Desktop().memory = SdlLendSurface;
    SDL_StartTextInput();
    return true;
}

void Close() {
    SdlState& s = S();
    // The desktop's pixels go with the window: nothing draws once the host
    // is closed, and copying them out would only raise the peak at exit.
    gpi::Surface& desktop = gpi::Desktop();
    if (s.lentPixels && desktop.lent == s.lentPixels) desktop = gpi::Surface{};
    desktop.memory = nullptr;
    if (s.audio) SDL_CloseAudioDevice(s.audio);
    if (s.window) SDL_DestroyWindow(s.window);
    if (s.window || s.audioTried) SDL_Quit();
    s = SdlState{};
}

bool IsOpen() { return S().window != nullptr; }

void Size(LONG* cx, LONG* cy) {
    *cx = S().cx;
    *cy = S().cy;
}

void SetTitle(const char* cp850) {
    if (!S().window) return;
    std::string utf8;
    Cp850ToUtf8(cp850 ? cp850 : "", &utf8);
    SDL_SetWindowTitle(S().window, utf8.c_str());
}

// ============================================================================
// 2. Presenting the framebuffer
// ============================================================================

void Present(const gpi::Surface& surface) {
    SdlState& s = S();
    if (!s.window) return;
    // Drawn into the window surface already. SDL refuses a surface that a
    // resize made stale; the pixels are then copied into the new one.
    if (s.lentPixels && surface.lent == s.lentPixels) {
        if (SDL_UpdateWindowSurface(s.window) == 0) return;
        SdlTakeBackSurface();
    }
    SDL_Surface* ws = SDL_GetWindowSurface(s.window);
    if (!ws) {
        std::fprintf(stderr, "velmar: %s\n", SdlError("SDL_GetWindowSurface").c_str());
        return;
    }
    const int k = s.scale;
    const int w = ws->w, h = ws->h;
    const SDL_PixelFormat* f = ws->format;
    bool direct = f->BytesPerPixel == 4 && f->Rmask == 0xFF0000 && f->Gmask == 0x00FF00 && f->Bmask == 0x0000FF;
    if (SDL_MUSTLOCK(ws) && SDL_LockSurface(ws) != 0) {
        std::fprintf(stderr, "velmar: %s\n", SdlError("SDL_LockSurface").c_str());
        return;
    }
    // Rows go out with the surface's own pitch; a format other than 32-bit
    // RGB is converted from a buffer of our own.
    uint8_t* base = static_cast<uint8_t*>(ws->pixels);
    int pitch = ws->pitch;
    if (!direct) {
        s.convert.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
        base = reinterpret_cast<uint8_t*>(s.convert.data());
        pitch = w * 4;
    }
    for (int wy = 0; wy < h; ++wy) {
        uint32_t* out = reinterpret_cast<uint32_t*>(base + static_cast<size_t>(wy) * pitch);
        int sy = wy / k;  // from the top
        if (sy >= surface.cy) {
            std::fill(out, out + w, 0u);
            continue;
        }
        const uint32_t* in = surface.Row(surface.cy - 1 - sy);
        int copy = std::min(w, static_cast<int>(surface.cx) * k);
        if (k == 1) {
            std::copy(in, in + copy, out);
        } else {
            for (int wx = 0; wx < copy; ++wx) out[wx] = in[wx / k];
        }
        std::fill(out + copy, out + w, 0u);
    }
    if (!direct && SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGB888, base, pitch, f->format, ws->pixels, ws->pitch) != 0)
        std::fprintf(stderr, "velmar: %s\n", SdlError("SDL_ConvertPixels").c_str());
    if (SDL_MUSTLOCK(ws)) SDL_UnlockSurface(ws);
    if (SDL_UpdateWindowSurface(s.window) != 0)
        std::fprintf(stderr, "velmar: %s\n", SdlError("SDL_UpdateWindowSurface").c_str());
}

}  // namespace host

// ============================================================================
// 3. Keyboard
// ============================================================================

namespace {

USHORT SdlMods(Uint16 mod) {
    USHORT fs = 0;
    if (mod & KMOD_SHIFT) fs |= KC_SHIFT;
    if (mod & KMOD_CTRL) fs |= KC_CTRL;
    if (mod & KMOD_ALT) fs |= KC_ALT;
    return fs;
}

// The virtual key of an SDL key, or 0 for keys that type text.
USHORT SdlVirtualKey(const SDL_Keysym& k) {
    bool numLock = k.mod & KMOD_NUM;
    switch (k.sym) {
        case SDLK_BACKSPACE: return VK_BACKSPACE;
        case SDLK_TAB: return VK_TAB;
        case SDLK_RETURN: return VK_NEWLINE;
        case SDLK_KP_ENTER: return VK_ENTER;
        case SDLK_ESCAPE: return VK_ESC;
        case SDLK_SPACE: return VK_SPACE;
        case SDLK_PAGEUP: return VK_PAGEUP;
        case SDLK_PAGEDOWN: return VK_PAGEDOWN;
        case SDLK_END: return VK_END;
        case SDLK_HOME: return VK_HOME;
        case SDLK_LEFT: return VK_LEFT;
        case SDLK_UP: return VK_UP;
        case SDLK_RIGHT: return VK_RIGHT;
        case SDLK_DOWN: return VK_DOWN;
        case SDLK_INSERT: return VK_INSERT;
        case SDLK_DELETE: return VK_DELETE;
        case SDLK_PRINTSCREEN: return VK_PRINTSCRN;
        case SDLK_SCROLLLOCK: return VK_SCRLLOCK;
        case SDLK_PAUSE: return VK_PAUSE;
        case SDLK_NUMLOCKCLEAR: return VK_NUMLOCK;
        case SDLK_CAPSLOCK: return VK_CAPSLOCK;
        case SDLK_SYSREQ: return VK_SYSRQ;
        case SDLK_LSHIFT: case SDLK_RSHIFT: return VK_SHIFT;
        case SDLK_LCTRL: case SDLK_RCTRL: return VK_CTRL;
        case SDLK_LALT: return VK_ALT;
        case SDLK_RALT: return VK_ALTGRAF;
        default: break;
    }
    if (k.sym >= SDLK_F1 && k.sym <= SDLK_F12) return static_cast<USHORT>(VK_F1 + (k.sym - SDLK_F1));
    if (!numLock) {
        // The keypad without Num Lock moves the cursor.
        switch (k.sym) {
            case SDLK_KP_8: return VK_UP;
            case SDLK_KP_2: return VK_DOWN;
            case SDLK_KP_4: return VK_LEFT;
            case SDLK_KP_6: return VK_RIGHT;
            case SDLK_KP_7: return VK_HOME;
            case SDLK_KP_1: return VK_END;
            case SDLK_KP_9: return VK_PAGEUP;
            case SDLK_KP_3: return VK_PAGEDOWN;
            case SDLK_KP_0: return VK_INSERT;
            case SDLK_KP_PERIOD: return VK_DELETE;
            default: break;
        }
    }
    return 0;
}

// The character an SDL key stands for when it is used with Ctrl or Alt
// (letters as typed with Shift or without), or 0.
UCHAR SdlKeyChar(const SDL_Keysym& k) {
    SDL_Keycode sym = k.sym;
    if (sym >= SDLK_KP_1 && sym <= SDLK_KP_9) return static_cast<UCHAR>('1' + (sym - SDLK_KP_1));
    if (sym == SDLK_KP_0) return '0';
    if (sym & SDLK_SCANCODE_MASK) return 0;
    if (sym >= 'a' && sym <= 'z' && (k.mod & KMOD_SHIFT)) return static_cast<UCHAR>(sym - 32);
    if (sym >= 0x20 && sym < 0x7F) return static_cast<UCHAR>(sym);
    BYTE b;
    return CpFromUnicode(static_cast<char32_t>(sym), &b) ? b : 0;
}

// A key whose press will be followed by SDL_TEXTINPUT when typed plainly.
bool SdlTypesText(const SDL_Keysym& k) {
    if (SdlVirtualKey(k)) return false;
    if (k.sym >= SDLK_KP_DIVIDE && k.sym <= SDLK_KP_PERIOD) return true;
    if (k.sym == SDLK_KP_EQUALS || k.sym == SDLK_KP_COMMA) return true;
    return k.sym >= 0x20 && !(k.sym & SDLK_SCANCODE_MASK);
}

void SdlPush(const host::Event& e) { S().pending.push_back(e); }

void SdlKeyDown(const SDL_KeyboardEvent& e) {
    SdlState& s = S();
    // A press that typed nothing (a dead key) ends waiting; its accent
    // arrives with the next key's text.
    s.waitingKey.reset();
    s.swallowText = false;
    const SDL_Keysym& k = e.keysym;
    USHORT mods = SdlMods(k.mod);
    bool gui = k.mod & KMOD_GUI;
    bool leftAlt = k.mod & KMOD_LALT, ctrl = k.mod & KMOD_CTRL;
    if (USHORT vk = SdlVirtualKey(k)) {
        host::Event ev = hostkeys::VirtualKey(vk, mods);
        if (e.repeat) ev.fs |= KC_PREVDOWN;
        SdlPush(ev);
        // The blank of the space bar is in the key already.
        s.swallowText = vk == VK_SPACE || (mods & (KC_ALT | KC_CTRL)) || gui;
        return;
    }
    if (!SdlTypesText(k)) return;
    if (gui) {
        s.swallowText = true;  // the desktop's own combinations
        return;
    }
    if (leftAlt || ctrl) {
        UCHAR ch = SdlKeyChar(k);
        s.swallowText = true;
        if (!ch) return;
        host::Event ev = hostkeys::ComboChar(ch, mods);
        if (e.repeat) ev.fs |= KC_PREVDOWN;
        s.typedBy[k.scancode] = ch;
        SdlPush(ev);
        return;
    }
    // Plain, Shift or AltGr: the character comes with the text event.
    s.waitingKey = e;
}

// Typed text: the waiting key's character, or characters with no key at all
// (those not on the keyboard map), each as a whole keystroke.
void SdlText(const char* utf8) {
    SdlState& s = S();
    if (s.swallowText) {
        s.swallowText = false;
        return;
    }
    std::string_view text(utf8);
    size_t pos = 0;
    char32_t cp;
    while (pos < text.size()) {
        if (!Utf8NextCodePoint(text, &pos, &cp)) break;
        BYTE b;
        if (!CpFromUnicode(cp, &b) || b < 0x20) continue;  // not in code page 850: nothing typed
        if (s.waitingKey) {
            const SDL_KeyboardEvent& key = *s.waitingKey;
            // AltGr is how the character was reached, not an Alt combination.
            host::Event ev = hostkeys::TypedChar(b, SdlMods(key.keysym.mod) & KC_SHIFT);
            if (key.repeat) ev.fs |= KC_PREVDOWN;
            s.typedBy[key.keysym.scancode] = b;
            s.waitingKey.reset();
            SdlPush(ev);
        } else {
            host::Event ev = hostkeys::TypedChar(b, 0);
            SdlPush(ev);
            SdlPush(hostkeys::ReleaseOf(ev));
        }
    }
}

void SdlKeyUp(const SDL_KeyboardEvent& e) {
    SdlState& s = S();
    if (s.waitingKey && s.waitingKey->keysym.scancode == e.keysym.scancode) s.waitingKey.reset();
    USHORT mods = SdlMods(e.keysym.mod);
    if (USHORT vk = SdlVirtualKey(e.keysym)) {
        SdlPush(hostkeys::ReleaseOf(hostkeys::VirtualKey(vk, mods)));
        return;
    }
    UCHAR ch = s.typedBy[e.keysym.scancode];
    if (!ch) return;
    s.typedBy[e.keysym.scancode] = 0;
    host::Event press = (mods & (KC_CTRL | KC_ALT)) ? hostkeys::ComboChar(ch, mods) : hostkeys::TypedChar(ch, mods & KC_SHIFT);
    SdlPush(hostkeys::ReleaseOf(press));
}

// ============================================================================
// 4. Mouse, wheel and window events
// ============================================================================

void SdlMouse(host::EventType type, int wx, int wy, int button) {
    SdlState& s = S();
    host::Event ev;
    ev.type = type;
    ev.x = wx / s.scale;
    ev.y = s.cy - 1 - wy / s.scale;  // the desktop's origin is at the bottom
    ev.button = button;
    ev.keyState = SdlMods(static_cast<Uint16>(SDL_GetModState()));
    SdlPush(ev);
}

void SdlWheel(const SDL_MouseWheelEvent& e) {
    int dy = e.y, dx = e.x;
    if (e.direction == SDL_MOUSEWHEEL_FLIPPED) {
        dy = -dy;
        dx = -dx;
    }
    int mx = 0, my = 0;
    SDL_GetMouseState(&mx, &my);
    bool shift = SDL_GetModState() & KMOD_SHIFT;
    // Three lines a notch, as desktops scroll text.
    if (dy) {
        SdlMouse(host::EventType::Wheel, mx, my, 0);
        host::Event& ev = S().pending.back();
        ev.wheel = dy * 3;
        ev.horizontal = shift;
    }
    if (dx) {
        SdlMouse(host::EventType::Wheel, mx, my, 0);
        host::Event& ev = S().pending.back();
        ev.wheel = -dx * 3;  // positive is to the left
        ev.horizontal = true;
    }
}

void SdlWindowEvent(const SDL_WindowEvent& e) {
    SdlState& s = S();
    host::Event ev;
    switch (e.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED: {
            SdlTakeBackSurface();
            SDL_Surface* ws = SDL_GetWindowSurface(s.window);  // the surface follows the new size
            int w = ws ? ws->w : e.data1, h = ws ? ws->h : e.data2;
            LONG cx = std::max(1, w / s.scale), cy = std::max(1, h / s.scale);
            if (cx == s.cx && cy == s.cy) {
                // No new size for the window manager: the desktop moves into
                // the new surface here.
                gpi::Surface& desktop = gpi::Desktop();
                if (desktop.cx == cx && desktop.cy == cy) desktop.Resize(cx, cy, 0);
                return;
            }
            s.cx = cx;
            s.cy = cy;
            ev.type = host::EventType::Resize;
            ev.cx = cx;
            ev.cy = cy;
            break;
        }
        case SDL_WINDOWEVENT_EXPOSED: ev.type = host::EventType::Expose; break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: ev.type = host::EventType::FocusIn; break;
        case SDL_WINDOWEVENT_FOCUS_LOST: ev.type = host::EventType::FocusOut; break;
        case SDL_WINDOWEVENT_CLOSE:
            ev.type = host::EventType::Close;
            // SDL follows the last window's close with SDL_QUIT: one close is enough.
            s.quitExpected = true;
            break;
        default: return;
    }
    SdlPush(ev);
}

void SdlTranslate(const SDL_Event& e) {
    switch (e.type) {
        case SDL_KEYDOWN: SdlKeyDown(e.key); break;
        case SDL_KEYUP: SdlKeyUp(e.key); break;
        case SDL_TEXTINPUT: SdlText(e.text.text); break;
        case SDL_MOUSEMOTION: SdlMouse(host::EventType::MouseMove, e.motion.x, e.motion.y, 0); break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            int button = e.button.button == SDL_BUTTON_LEFT ? 1 : e.button.button == SDL_BUTTON_RIGHT ? 2
                       : e.button.button == SDL_BUTTON_MIDDLE ? 3 : 0;
            if (button)
                SdlMouse(e.type == SDL_MOUSEBUTTONDOWN ? host::EventType::MouseDown : host::EventType::MouseUp,
                         e.button.x, e.button.y, button);
            break;
        }
        case SDL_MOUSEWHEEL: SdlWheel(e.wheel); break;
        case SDL_WINDOWEVENT: SdlWindowEvent(e.window); break;
        case SDL_QUIT: {
            if (S().quitExpected) {
                S().quitExpected = false;
                break;
            }
            host::Event ev;
            ev.type = host::EventType::Close;
            SdlPush(ev);
            break;
        }
        default: break;
    }
}

}  // namespace

namespace host {

bool WaitEvent(Event* event, int timeoutMs) {
    SdlState& s = S();
    if (!s.window) return false;
    Uint32 start = SDL_GetTicks();
    for (;;) {
        // A signal's handler only wrote to a pipe SDL does not watch: look
        // at it between short waits.
        if (int sig = hostsignals::Take()) {
            *event = Event{};
            event->type = EventType::Terminate;
            event->signal = sig;
            return true;
        }
        if (!s.pending.empty()) {
            *event = s.pending.front();
            s.pending.pop_front();
            return true;
        }
        int wait = timeoutMs;
        if (timeoutMs > 0) wait = std::max(0, timeoutMs - static_cast<int>(SDL_GetTicks() - start));
        // A waiting key's text is queued with it; never wait long for it.
        if (s.waitingKey && (wait < 0 || wait > 50)) wait = 50;
        constexpr int kSignalPollMs = 100;
        const bool sliced = wait < 0 || wait > kSignalPollMs;
        if (sliced) wait = kSignalPollMs;
        SDL_Event e;
        int got = wait == 0 ? SDL_PollEvent(&e) : SDL_WaitEventTimeout(&e, wait);
        if (!got) {
            if (s.waitingKey) {
                s.waitingKey.reset();  // it typed nothing
                continue;
            }
            if (sliced) continue;
            return false;
        }
        SdlTranslate(e);
    }
}

// ============================================================================
// 5. Beep, clock, message boxes without a window
// ============================================================================

ULONG Ticks() { return SDL_GetTicks(); }

}  // namespace host

namespace {

// Whether the machine has anything to play sound on: a sound card or a
// sound server. Without either, opening audio only fills standard error
// with the sound libraries' complaints.
bool SdlSoundAvailable() {
    struct stat st;
    if (stat("/dev/snd", &st) == 0) return true;
    if (SDL_getenv("PULSE_SERVER")) return true;
    if (const char* dir = SDL_getenv("XDG_RUNTIME_DIR")) {
        std::string base(dir);
        if (stat((base + "/pulse/native").c_str(), &st) == 0 || stat((base + "/pipewire-0").c_str(), &st) == 0)
            return true;
    }
    return false;
}

}  // namespace

namespace host {

void Beep(USHORT type) {
    SdlState& s = S();
    constexpr int kRate = 22050;
    if (!s.audioTried) {
        s.audioTried = true;
        SDL_AudioSpec want{}, have{};
        want.freq = kRate;
        want.format = AUDIO_S16SYS;
        want.channels = 1;
        want.samples = 512;
        if (SdlSoundAvailable() && SDL_InitSubSystem(SDL_INIT_AUDIO) == 0)
            s.audio = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    }
    if (!s.audio) {
        // No sound device: the terminal's bell, if there is a terminal.
        if (isatty(STDERR_FILENO)) (void)!write(STDERR_FILENO, "\a", 1);
        return;
    }
    // Never let beeps pile up behind each other.
    if (SDL_GetQueuedAudioSize(s.audio) > kRate / 4 * sizeof(Sint16)) return;
    int hz = type == WA_ERROR ? 880 : type == WA_WARNING ? 440 : 660;
    int n = kRate / 8;  // 125 ms
    std::vector<Sint16> tone(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        float env = std::min(1.0f, std::min(i, n - i) / 200.0f);  // no clicks at the ends
        bool high = (i * 2 * hz / kRate) % 2 == 0;
        tone[i] = static_cast<Sint16>((high ? 6000 : -6000) * env);
    }
    if (SDL_QueueAudio(s.audio, tone.data(), static_cast<Uint32>(tone.size() * sizeof(Sint16))) == 0)
        SDL_PauseAudioDevice(s.audio, 0);
}

void NoteMessageBox(const char* captionCp850, const char* textCp850, USHORT /*style*/) {
    if (S().window) return;  // it is on the screen
    std::string caption, text;
    Cp850ToUtf8(captionCp850 ? captionCp850 : "", &caption);
    Cp850ToUtf8(textCp850 ? textCp850 : "", &text);
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
}

}  // namespace host
