// The lower bound a real program is measured against: a bare Xlib window
// that clears itself when exposed and fills one cell for each key pressed.
#include <X11/Xlib.h>

#include <cstdio>

int main() {
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "bare_window: no display\n");
        return 1;
    }
    int screen = DefaultScreen(d);
    Window w = XCreateSimpleWindow(d, RootWindow(d, screen), 0, 0, 816, 563, 0, BlackPixel(d, screen),
                                   WhitePixel(d, screen));
    XSelectInput(d, w, ExposureMask | KeyPressMask);
    XStoreName(d, w, "bare window");
    XMapWindow(d, w);
    GC gc = XCreateGC(d, w, 0, nullptr);
    int typed = 0;
    for (;;) {
        XEvent e;
        XNextEvent(d, &e);
        if (e.type == Expose && e.xexpose.count == 0) {
            XSetForeground(d, gc, WhitePixel(d, screen));
            XFillRectangle(d, w, gc, 0, 0, 816, 563);
        } else if (e.type == KeyPress) {
            XSetForeground(d, gc, BlackPixel(d, screen));
            XFillRectangle(d, w, gc, 10 * (typed++ % 80), 20, 10, 16);
            XFlush(d);
        }
    }
}
