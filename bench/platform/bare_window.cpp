// The lower bound a real program is measured against: a bare Xlib window
// that clears itself when exposed and draws one character (XDrawString, the
// server's default font) for each key pressed.
//
// With --typing it does what any program that types must do for a key, and
// no more: it asks for the editor's events, looks the key up through the
// input method (XFilterEvent, Xutf8LookupString), and moves the rest of the
// row one cell, as inserting a character or BackSpace shows: to the right
// before filling the new cell, or to the left before clearing the freed one.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kCx = 816, kCy = 563, kCell = 10, kRow = 16, kLine = 57, kTop = 20;

}  // namespace

int main(int argc, char** argv) {
    const bool typing = argc > 1 && std::strcmp(argv[1], "--typing") == 0;
    if (typing) std::setlocale(LC_ALL, "");
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "bare_window: no display\n");
        return 1;
    }
    int screen = DefaultScreen(d);
    Window w = XCreateSimpleWindow(d, RootWindow(d, screen), 0, 0, kCx, kCy, 0, BlackPixel(d, screen),
                                   WhitePixel(d, screen));
    const long mask = typing ? KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                                   ExposureMask | StructureNotifyMask | FocusChangeMask
                             : ExposureMask | KeyPressMask;
    XSelectInput(d, w, mask);
    XStoreName(d, w, "bare window");
    XMapWindow(d, w);
    GC gc = XCreateGC(d, w, 0, nullptr);
    XIM im = nullptr;
    XIC ic = nullptr;
    if (typing) {
        XSetLocaleModifiers("");
        im = XOpenIM(d, nullptr, nullptr, nullptr);
        if (im)
            ic = XCreateIC(im, XNInputStyle, XIMPreeditNothing | XIMStatusNothing, XNClientWindow, w, XNFocusWindow, w,
                           nullptr);
        if (ic) XSetICFocus(ic);
    }
    int typed = 0, col = 0, length = kLine;
    const int cells = kCx / kCell;
    for (;;) {
        XEvent e;
        XNextEvent(d, &e);
        if (ic && XFilterEvent(&e, None)) continue;
        if (e.type == Expose && e.xexpose.count == 0) {
            XSetForeground(d, gc, WhitePixel(d, screen));
            XFillRectangle(d, w, gc, 0, 0, kCx, kCy);
        } else if (e.type == KeyPress && !typing) {
            XSetForeground(d, gc, BlackPixel(d, screen));
            XDrawString(d, w, gc, kCell * (typed++ % 80), kTop + kRow - 4, "a", 1);
            XFlush(d);
        } else if (e.type == KeyPress) {
            char text[32];
            KeySym sym = 0;
            Status status = 0;
            int n = ic ? Xutf8LookupString(ic, &e.xkey, text, sizeof text, &sym, &status)
                       : XLookupString(&e.xkey, text, sizeof text, &sym, nullptr);
            if (n <= 0) continue;
            // The rest of the line, as far as its end, moves one cell.
            const int end = std::min(length, cells);
            if (sym == XK_BackSpace) {
                if (col == 0) continue;
                --col;
                if (end > col + 1)
                    XCopyArea(d, w, w, gc, (col + 1) * kCell, kTop, static_cast<unsigned>((end - col - 1) * kCell), kRow,
                              col * kCell, kTop);
                XSetForeground(d, gc, WhitePixel(d, screen));
                XFillRectangle(d, w, gc, kCell * (end - 1), kTop, kCell, kRow);
                --length;
            } else {
                if (end > col + 1)
                    XCopyArea(d, w, w, gc, col * kCell, kTop, static_cast<unsigned>((end - col - 1) * kCell), kRow,
                              (col + 1) * kCell, kTop);
                XSetForeground(d, gc, BlackPixel(d, screen));
                XFillRectangle(d, w, gc, kCell * col, kTop, kCell, kRow);
                col = (col + 1) % cells;
                ++length;
            }
            XFlush(d);
        }
    }
}
