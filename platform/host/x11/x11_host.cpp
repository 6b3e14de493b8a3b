// The X11 host: one Xlib connection and one top-level window showing the
// desktop framebuffer. This file opens and closes the window, names it, and
// keeps Xlib from ending the program on an error or a lost connection.
//
// Presenting is in x11_present.cpp, events in x11_input.cpp, the keyboard
// and the input method in x11_keys.cpp.
#include "x11_state.h"
#include "x11_shm_events.h"

#include <X11/Xatom.h>
#include <X11/Xlib-xcb.h>
#include <X11/Xresource.h>
#include <sys/shm.h>
#include <time.h>
#include <unistd.h>
#include <xcb/shm.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "codepage.h"
#include "icon.h"
#include "signals.h"

namespace x11 {

State& S() {
    static State state;
    return state;
}

namespace {

// Xlib calls this when the server is gone and would exit after it; the exit
// handler returns instead, and from then on nothing here touches Xlib.
int OnIoError(Display*) {
    S().lost = true;
    return 0;
}

void OnIoErrorExit(Display*, void*) { S().lost = true; }

constexpr int kShmPutImage = 3;  // the extension's request number for a copy

// A refused MIT-SHM copy means the segment cannot be shared any more: the
// image falls back to XPutImage (a refused attach is seen where it is
// checked). Anything else is a fault of ours, reported and otherwise
// ignored rather than ending the program.
int OnError(Display* display, XErrorEvent* e) {
    State& s = S();
    if (s.shmMajor && e->request_code == s.shmMajor) {
        // A refused copy sends no completion: none is awaited, and the
        // image is sent by XPutImage from now on.
        if (e->minor_code == kShmPutImage) {
            s.copyPending = false;
            s.shmBroken = true;
            s.shmUsable = false;
        }
        return 0;
    }
    char text[128] = "";
    XGetErrorText(display, e->error_code, text, sizeof text);
    std::fprintf(stderr, "velmar: X error: %s (request %d.%d)\n", text, e->request_code, e->minor_code);
    return 0;
}

// A whole number of window pixels per desktop pixel: GDK_SCALE when set,
// else the desktop's Xft.dpi resource (96 per step).
int ChooseScale(Display* display) {
    if (const char* g = std::getenv("GDK_SCALE"); g && *g) {
        int v = std::atoi(g);
        if (v >= 1) return std::min(v, 4);
    }
    const char* resources = XResourceManagerString(display);
    if (!resources) return 1;
    for (const char* p = resources; (p = std::strstr(p, "Xft.dpi:")) != nullptr; p += 8) {
        if (p != resources && p[-1] != '\n') continue;
        double dpi = std::atof(p + 8);
        // Positive, so the cast rounds down; capped so that it cannot overflow.
        if (dpi > 0) return std::clamp(static_cast<int>(std::min(dpi, 1000.0) / 96.0 + 0.25), 1, 4);
    }
    return 1;
}

void SetIcon(Display* display, Window window, Atom netWmIcon) {
    std::vector<unsigned long> data;
    for (int size : {16, 32, 48}) {
        std::vector<uint32_t> argb(static_cast<size_t>(size * size));
        hosticon::Draw(size, argb.data());
        data.push_back(static_cast<unsigned long>(size));
        data.push_back(static_cast<unsigned long>(size));
        for (uint32_t p : argb) data.push_back(p);
    }
    XChangeProperty(display, window, netWmIcon, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size()));
}

void SetIdentity(State& s) {
    XClassHint cls;
    char name[] = "velmar";
    cls.res_name = name;
    cls.res_class = name;
    char host[256] = "";
    gethostname(host, sizeof host - 1);
    char* hostp = host;
    XTextProperty machine{};
    XStringListToTextProperty(&hostp, 1, &machine);
    XSizeHints* hints = XAllocSizeHints();
    hints->flags = PMinSize | PSize;
    hints->min_width = hints->min_height = 1;
    hints->width = s.windowCx;
    hints->height = s.windowCy;
    XWMHints wm{};
    wm.flags = InputHint | StateHint;
    wm.input = True;
    wm.initial_state = NormalState;
    XSetWMProperties(s.display, s.window, nullptr, nullptr, nullptr, 0, hints, &wm, &cls);
    XSetWMClientMachine(s.display, s.window, &machine);
    XFree(machine.value);
    XFree(hints);
    long pid = getpid();
    XChangeProperty(s.display, s.window, s.netWmPid, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
    XSetWMProtocols(s.display, s.window, &s.wmDelete, 1);
    SetIcon(s.display, s.window, s.netWmIcon);
}

}  // namespace

// Xlib must not be entered again for a lost display: the image is only the
// program's memory, but the connection and the GC are kept as they are, to
// the end.
void Abandon(State& s) {
    Image& img = s.image;
    if (img.image) {
        if (img.shared) {
            ReleaseSegment(img);
            img.image->data = nullptr;
        }
        XDestroyImage(img.image);
        img = Image{};
    }
    static auto* abandoned = new std::vector<std::pair<Display*, GC>>;  // never destroyed
    abandoned->emplace_back(s.display, s.gc);
}

void Lose(const char* why) {
    State& s = S();
    if (s.lost) return;
    s.lost = true;
    std::fprintf(stderr, "velmar: %s; the display counts as lost\n", why);
}

}  // namespace x11

namespace x11 {
namespace {

// The desktop is drawn in 24-bit colour and presented through the visual's
// masks: a TrueColor visual of 15 bits or more shows it; a colormap of 256
// entries, or grey levels, would show one colour or none.
bool VisualSupported(Display* display, std::string* error) {
    const int screen = DefaultScreen(display);
    const Visual* visual = DefaultVisual(display, screen);
    const int depth = DefaultDepth(display, screen);
    if (visual->c_class == TrueColor && depth >= 15) return true;
    static constexpr const char* kClasses[] = {"StaticGray", "GrayScale", "StaticColor", "PseudoColor", "TrueColor",
                                               "DirectColor"};
    const int kind = visual->c_class;
    const char* name = kind >= 0 && kind < 6 ? kClasses[kind] : "unknown";
    if (error)
        *error = "the display's visual is not supported: " + std::to_string(depth) + "-bit " + name +
                 "; TrueColor of 15 bits or more is needed";
    return false;
}

// False, with the connection let go, when it was lost meanwhile.
bool StillConnected(State& s, std::string* error) {
    if (!s.lost) return true;
    if (error) *error = std::string(XDisplayName(nullptr)) + " (the connection was lost)";
    Abandon(s);
    s = State{};
    return false;
}

}  // namespace
}  // namespace x11

namespace host {

using x11::S;

bool Connect(std::string* error) {
    x11::State& s = S();
    if (s.display) return true;
    XSetIOErrorHandler(x11::OnIoError);
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        const char* name = XDisplayName(nullptr);
        if (error) *error = std::string("cannot open the display: ") + (name && *name ? name : "no DISPLAY is set");
        return false;
    }
    if (!x11::VisualSupported(display, error)) {
        XCloseDisplay(display);
        return false;
    }
    s.display = display;
    XSetIOErrorExitHandler(display, x11::OnIoErrorExit, nullptr);
    XSetErrorHandler(x11::OnError);
    const int screen = DefaultScreen(display);
    s.visual = DefaultVisual(display, screen);
    s.depth = DefaultDepth(display, screen);
    s.scale = x11::ChooseScale(display);

    // VELMAR_NO_SHM=1 takes the path of a display without MIT-SHM, and
    // VELMAR_NO_SHM_FILE=1 that of System V segments, for tests.
    auto asked = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v && std::strcmp(v, "0") != 0;
    };
    xcb_connection_t* c = XGetXCBConnection(display);
    // Asked now and answered with the atoms: one round trip for both.
    const bool shmWanted = !asked("VELMAR_NO_SHM");
    if (shmWanted) xcb_prefetch_extension_data(c, &xcb_shm_id);
    const char* names[] = {"WM_PROTOCOLS", "WM_DELETE_WINDOW", "_NET_WM_NAME", "UTF8_STRING", "_NET_WM_ICON",
                           "_NET_WM_PID", "_VELMAR_SYNC"};
    Atom atoms[7];
    XInternAtoms(display, const_cast<char**>(names), 7, False, atoms);
    s.wmProtocols = atoms[0];
    s.wmDelete = atoms[1];
    s.netWmName = atoms[2];
    s.utf8String = atoms[3];
    s.netWmIcon = atoms[4];
    s.netWmPid = atoms[5];
    s.syncAtom = atoms[6];
    // The root's own size changes (a monitor added) bound the desktop's.
    s.root = RootWindow(display, screen);
    s.rootCx = DisplayWidth(display, screen);
    s.rootCy = DisplayHeight(display, screen);
    XSelectInput(display, s.root, StructureNotifyMask);
    const xcb_query_extension_reply_t* shm = shmWanted ? xcb_get_extension_data(c, &xcb_shm_id) : nullptr;
    s.shmUsable = shm && shm->present;
    if (s.shmUsable) {
        s.shmMajor = shm->major_opcode;
        s.shmCompletion = shm->first_event + XCB_SHM_COMPLETION;
        x11::TakeShmCompletions(display, s.shmCompletion);
    }
    s.shmFiles = s.shmUsable && !asked("VELMAR_NO_SHM_FILE") && x11::PassesFiles(display);
    return x11::StillConnected(s, error);
}

void PrepareMemory(LONG cx, LONG cy) { x11::PrepareImage(static_cast<int>(cx), static_cast<int>(cy)); }

bool Open(LONG cx, LONG cy, std::string* error) {
    x11::State& s = S();
    if (s.window) return true;
    if (!Connect(error)) return false;
    Display* display = s.display;
    const int screen = DefaultScreen(display);
    while (s.scale > 1 && (cx * s.scale > s.rootCx || cy * s.scale > s.rootCy)) --s.scale;
    s.windowCx = static_cast<int>(std::min<LONG>(cx * s.scale, s.rootCx));
    s.windowCy = static_cast<int>(std::min<LONG>(cy * s.scale, s.rootCy));
    s.cx = std::max(1, s.windowCx / s.scale);
    s.cy = std::max(1, s.windowCy / s.scale);

    // No background: the server never clears what the next present draws.
    XSetWindowAttributes attrs{};
    attrs.background_pixmap = None;
    attrs.bit_gravity = NorthWestGravity;
    attrs.event_mask = s.eventMask = KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                       ExposureMask | StructureNotifyMask | FocusChangeMask | PropertyChangeMask;
    attrs.colormap = DefaultColormap(display, screen);
    s.window = XCreateWindow(display, RootWindow(display, screen), 0, 0, static_cast<unsigned>(s.windowCx),
                             static_cast<unsigned>(s.windowCy), 0, s.depth, InputOutput, s.visual,
                             CWBackPixmap | CWBitGravity | CWEventMask | CWColormap, &attrs);
    s.gc = XCreateGC(display, s.window, 0, nullptr);
    x11::SetIdentity(s);

    // The window is mapped now and drawn at once; waiting for MapNotify
    // only delays the first frame.
    XMapWindow(display, s.window);
    XFlush(display);
    return x11::StillConnected(s, error);
}

void Close() {
    x11::State& s = S();
    x11::DropPrepared();
    // Closing makes round trips: only with a server that answers, and not
    // once an ending signal came, when the process is about to end anyway.
    if (s.display && !s.lost && !hostsignals::Ending()) {
        x11::WaitForCopy();
        if (x11::Sync()) {
            x11::CloseInputMethod();
            x11::ImageDestroy();
            XFreeGC(s.display, s.gc);
            XDestroyWindow(s.display, s.window);
            XCloseDisplay(s.display);
            s = x11::State{};
            return;
        }
    }
    if (s.display) x11::Abandon(s);
    s = x11::State{};
}

bool IsOpen() { return S().display && !S().lost; }

void Size(LONG* cx, LONG* cy) {
    *cx = S().cx;
    *cy = S().cy;
}

uint32_t* LendMemory(LONG cx, LONG cy, LONG* stride) { return x11::LendImage(cx, cy, stride); }

bool LentMemoryKept() { return x11::LentImageKept(); }

bool ReadingLentMemory() { return S().copyPending; }

void WaitLentMemory() { x11::WaitForCopy(); }

bool DefersMoves() { return true; }

bool TakesBackMemory() { return x11::TakesBackMemoryNow(); }

bool NeedsWholeFrame(LONG cx, LONG cy) { return x11::NeedsWhole(cx, cy); }

bool MoveOnScreen(const RECTL& part, LONG dx, LONG dy) { return x11::MoveOnScreen(part, dx, dy); }

void SetTitle(const char* cp850) {
    x11::State& s = S();
    if (!s.display || s.lost) return;
    std::string utf8;
    Cp850ToUtf8(cp850 ? cp850 : "", &utf8);
    XChangeProperty(s.display, s.window, s.netWmName, s.utf8String, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(utf8.data()), static_cast<int>(utf8.size()));
    // WM_NAME is Latin-1 for window managers that know nothing newer.
    std::string latin1;
    for (const char* p = cp850 ? cp850 : ""; *p; ++p) {
        char32_t cp = CpToUnicode(static_cast<BYTE>(*p));
        latin1 += cp < 0x100 ? static_cast<char>(cp) : '?';
    }
    XChangeProperty(s.display, s.window, XA_WM_NAME, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(latin1.data()), static_cast<int>(latin1.size()));
    XFlush(s.display);
}

ULONG Ticks() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<ULONG>(static_cast<uint64_t>(t.tv_sec) * 1000u + static_cast<uint64_t>(t.tv_nsec) / 1000000u);
}

void Beep(USHORT /*type*/) {
    x11::State& s = S();
    if (!s.display || s.lost) {
        if (isatty(STDERR_FILENO)) (void)!write(STDERR_FILENO, "\a", 1);
        return;
    }
    XBell(s.display, 0);
    XFlush(s.display);
}

void NoteMessageBox(const char* captionCp850, const char* textCp850, USHORT /*style*/) {
    if (IsOpen()) return;  // it is on the screen
    std::string caption, text;
    Cp850ToUtf8(captionCp850 ? captionCp850 : "", &caption);
    Cp850ToUtf8(textCp850 ? textCp850 : "", &text);
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
}

}  // namespace host
