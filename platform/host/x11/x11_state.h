// What the files of the X11 host share: the one connection, the window, the
// framebuffer image and the events translated but not yet taken.
#pragma once

// The host's names first: Xlib's macros Expose, FocusIn and FocusOut would
// otherwise rename its event types. Include this before any X header.
#include "host.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include <array>
#include <deque>

namespace x11 {
constexpr int kExpose = Expose;
constexpr int kFocusIn = FocusIn;
constexpr int kFocusOut = FocusOut;
}  // namespace x11
#undef Expose
#undef FocusIn
#undef FocusOut

namespace x11 {

struct Image {
    XImage* image = nullptr;
    XShmSegmentInfo shm{};
    bool shared = false;      // in a MIT-SHM segment, shown by its put request
    bool mapped = false;      // the segment is a memory file mapped here, not System V
    size_t capacity = 0;      // bytes of the segment, sized for the largest window so far
    bool direct = false;      // 32-bit 0x00RRGGBB rows, so the desktop may draw into it
    bool kept = false;        // the last lending gave the same pixels, perhaps reshaped
    int  cx = 0, cy = 0;      // window pixels
};

struct State {
    Display* display = nullptr;
    Window   window = 0;
    GC       gc = nullptr;
    Visual*  visual = nullptr;
    int      depth = 0;
    int      scale = 1;          // window pixels per desktop pixel
    LONG     cx = 0, cy = 0;     // desktop pixels
    int      windowCx = 0, windowCy = 0;
    // The height the desktop took (memory lent for it, or a frame of it
    // shown): a size it could not have leaves it as it was.
    LONG     desktopCx = 0, desktopCy = 0;
    // The connection went away: one Terminate, then nothing touches Xlib.
    bool     lost = false;
    bool     lostReported = false;
    Atom     wmProtocols = 0, wmDelete = 0, netWmName = 0, utf8String = 0, netWmIcon = 0, netWmPid = 0;
    // A round trip without a blocking reply: an empty append to this
    // property of our window, answered by its PropertyNotify.
    Atom     syncAtom = 0;
    unsigned syncsAnswered = 0, syncWanted = 0;
    // The root window's size bounds the desktop's: nothing beyond it is seen.
    Window   root = 0;
    int      rootCx = 0, rootCy = 0;
    // MIT-SHM: the extension's completion event, and whether a copy from the
    // image is still under way in the server.
    bool     shmUsable = false;
    int      shmMajor = 0;
    int      shmCompletion = -1;
    bool     copyPending = false;
    // The socket: poll said it has something to read; when it was last read.
    bool     socketReadable = false;
    ULONG    lastRead = 0;
    // XNextRequest when the socket was last read: with no request since,
    // Xlib cannot have read anything itself that waits unseen by poll.
    unsigned long requestAtRead = 0;
    unsigned long flushedRequest = 0;  // XNextRequest at the last flush
    bool     shmBroken = false;  // a copy from the segment was refused: XPutImage from now on
    // Segments go to the server as memory files until it refuses one, over
    // a local socket; VELMAR_NO_SHM_FILE=1 takes System V ones, for tests.
    bool     shmFiles = false;
    Image    image;
    // The request number of the last copy that moved pixels on the window:
    // an exposure the server made before it moved garbage with them.
    unsigned long moveRequest = 0;
    bool     presented = false;  // the first frame went out; the input method may open
    // A key press was handed out and its pixels have not gone out yet: its
    // release waits for them, for a little while.
    bool     pressShowing = false;
    ULONG    pressTime = 0;
    // Keyboard: the input method and what each key typed, for its release.
    XIM      im = nullptr;
    XIC      ic = nullptr;
    bool     imTried = false;
    bool     imWaiting = false;    // for an input method server to come back
    bool     imComposes = false;   // opened with the locale's Compose table
    // The keymap as ComposeWanted found it: no key can begin a sequence, so
    // none typed needs to be looked at until the mapping changes.
    bool     keymapCannotCompose = false;
    // Opened without the table and with no input method server on the
    // display: the method is Xlib's own.
    bool     imLocal = false;
    bool     focused = false;
    bool     leftAltDown = false;  // Mod1 from the right Alt key is AltGr, as on a PC
    long     eventMask = 0;
    std::array<UCHAR, 256> typedBy{};
    std::array<bool, 256> down{};
    std::deque<host::Event> pending;
};

State& S();

// Called after an Xlib call: true when the connection is gone.
inline bool Lost() { return S().lost; }

// x11_host.cpp: keeps a lost display's memory without entering Xlib.
void Abandon(State& s);
// The display counts as lost from now on, for the reason said on standard
// error.
void Lose(const char* why);

// x11_input.cpp
// How long the server may take to answer before it counts as lost.
constexpr int kAnswerMs = 1000;
// Waits, reading events meanwhile, until `done` holds. Gives up at once when
// an ending signal came (nothing waits on the server then), and when the
// server has not answered within kAnswerMs, which loses the display.
bool WaitServer(bool (*done)(const State&));
// Every request so far has been answered (errors included); false as for
// WaitServer.
bool Sync();

// x11_present.cpp
bool ImageCreate(int cx, int cy);
// Whether the connection is a local socket, which can pass a file.
bool PassesFiles(Display* display);
// A memory file of that size for the first image, its pages being made.
void PrepareImage(int cx, int cy);
// Closes a prepared memory file that was not wanted.
void DropPrepared();
// Unmaps the image's segment here; the server's side is the caller's.
void ReleaseSegment(Image& img);
void ImageDestroy();
void WaitForCopy();
// The image's rows lent to the desktop, for its Resize.
uint32_t* LendImage(LONG cx, LONG cy, LONG* stride);
// The desktop's hostMove: the window's pixels moved by a copy in the server.
bool MoveOnScreen(const RECTL& part, LONG dx, LONG dy);
// Before a present: the segment was refused, so the lent memory is wanted
// back; or nothing of a desktop of this size is shown yet.
bool TakesBackMemoryNow();
bool NeedsWhole(LONG cx, LONG cy);
// Whether that image kept the pixels lent before it.
bool LentImageKept();

// x11_keys.cpp
// KC_SHIFT, KC_CTRL and KC_ALT of an event's modifier state.
USHORT Mods(unsigned state);
void KeyPressed(XKeyEvent* e);
void KeyReleased(XKeyEvent* e);
void OpenInputMethod();
void CloseInputMethod();
// Before the input method filters a key: a key that may begin a Compose
// sequence reopens a method opened without the table.
void BeforeInputMethod(XKeyEvent* e);
// Xlib's own method opened without the table, on a keymap that cannot
// compose: it keeps no key and types what XLookupString types, so keys
// need not go through it.
bool MethodComposesNothing();
void KeyboardFocus(bool in);

// x11_compose.cpp
// The input method needs the Compose table: a server is named, the user
// has a Compose file, or a key of the layout may begin a sequence.
bool ComposeWanted(Display* display);
// A key symbol that begins a sequence of the Compose tables Xlib ships.
bool MayBeginSequence(KeySym sym);
// An input method server announces itself on the display (XIM_SERVERS).
bool ImServerAdvertised(Display* display);

// x11_latin.cpp
// The key's symbol for Ctrl and Alt combinations: Latin on every layout.
KeySym ComboKeySym(XKeyEvent* e);

// x11_input.cpp
void Translate(XEvent* e);
void Push(const host::Event& e);

}  // namespace x11
