// Presenting the desktop: a MIT-SHM XImage the server copies from, or a
// plain XImage sent by XPutImage when the extension is missing or the
// display is remote. Only the rectangles painted since the last present are
// sent. At scale 1 with the server's own pixel format the desktop draws
// straight into the image, so presenting copies nothing on this side.
#include "x11_state.h"

#include <X11/Xlib-xcb.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/ipc.h>
#include <sys/mman.h>
#include <sys/shm.h>
#include <sys/socket.h>
#include <unistd.h>
#include <xcb/shm.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "surface.h"

namespace x11 {

namespace {

bool DirectFormat(const XImage* im) {
    const uint32_t one = 1;
    const bool little = *reinterpret_cast<const uint8_t*>(&one) == 1;
    return im->bits_per_pixel == 32 && im->red_mask == 0xFF0000 && im->green_mask == 0x00FF00 &&
           im->blue_mask == 0x0000FF && (im->byte_order == LSBFirst) == little && im->bytes_per_line % 4 == 0;
}

struct Pages {
    int fd;
    off_t bytes;
};

void* MakePages(void* arg) {
    std::unique_ptr<Pages> pages(static_cast<Pages*>(arg));
    (void)!fallocate(pages->fd, 0, 0, pages->bytes);
    close(pages->fd);
    return nullptr;
}

// A new segment's pages are made on a thread of their own, in the file
// rather than in this process's memory map, which the other threads keep
// changing: while the windows are laid out and the attach goes to the
// server, not a page at a time in the first frame's drawing. Signals stay
// with the other threads. Without a thread or a file to spare, the drawing
// makes them as before.
void StartFilling(int fd, size_t bytes) {
    auto* pages = new (std::nothrow) Pages{fcntl(fd, F_DUPFD_CLOEXEC, 0), static_cast<off_t>(bytes)};
    if (!pages) return;
    if (pages->fd < 0) {
        delete pages;
        return;
    }
    sigset_t all, was;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &was);
    pthread_t filler;
    const bool started = pthread_create(&filler, nullptr, MakePages, pages) == 0;
    pthread_sigmask(SIG_SETMASK, &was, nullptr);
    if (started) {
        pthread_detach(filler);
    } else {
        close(pages->fd);
        delete pages;
    }
}

// A memory file made for the first window's image while the connection was
// being made, and its size. Apart from State, which Connect sets meanwhile.
struct Ready {
    int fd = -1;
    size_t bytes = 0;
};

Ready& Prepared() {
    static Ready ready;
    return ready;
}

// A memory file of that size, its pages being made; -1 when none can be.
int NewFile(size_t bytes) {
    const int fd = memfd_create("velmar-desktop", MFD_CLOEXEC);
    if (fd < 0) return -1;
    if (ftruncate(fd, static_cast<off_t>(bytes)) != 0) {
        close(fd);
        return -1;
    }
    StartFilling(fd, bytes);
    return fd;
}

// The segment as a memory file the server maps from the socket (MIT-SHM
// 1.2): its first read of the pixels then faults sixteen pages at a time,
// where a System V segment faults each. False, with nothing left, when the
// server does not take it; it is not asked again.
bool AttachFile(State& s, Image& img, size_t bytes) {
    if (!s.shmFiles) return false;
    int fd = -1;
    if (Prepared().fd >= 0 && Prepared().bytes == bytes) std::swap(fd, Prepared().fd);
    DropPrepared();
    if (fd < 0) fd = NewFile(bytes);
    if (fd < 0) return false;
    void* pixels = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (pixels == MAP_FAILED) {
        close(fd);
        return false;
    }
    xcb_connection_t* c = XGetXCBConnection(s.display);
    const uint32_t seg = xcb_generate_id(c);
    // The one round trip of the image, as for a System V segment; the
    // connection closes the file once it is sent.
    xcb_generic_error_t* refused = xcb_request_check(c, xcb_shm_attach_fd_checked(c, seg, fd, 1));
    if (refused || s.lost) {
        std::free(refused);
        munmap(pixels, bytes);
        s.shmFiles = false;
        return false;
    }
    img.shm.shmseg = seg;
    img.shm.shmid = -1;
    img.shm.shmaddr = img.image->data = static_cast<char*>(pixels);
    img.shm.readOnly = True;
    img.mapped = true;
    return true;
}

bool AttachSystemV(State& s, Image& img, size_t bytes) {
    img.shm.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (img.shm.shmid < 0) return false;
    img.shm.shmaddr = img.image->data = static_cast<char*>(shmat(img.shm.shmid, nullptr, 0));
    img.shm.readOnly = True;
    bool ok = img.shm.shmaddr != reinterpret_cast<char*>(-1);
    if (ok) {
        // The one round trip of the image: a refused attach (a remote
        // server) must be known before the first present.
        xcb_connection_t* c = XGetXCBConnection(s.display);
        img.shm.shmseg = xcb_generate_id(c);
        xcb_generic_error_t* refused =
            xcb_request_check(c, xcb_shm_attach_checked(c, img.shm.shmseg, static_cast<uint32_t>(img.shm.shmid), 1));
        ok = !refused && !s.lost;
        std::free(refused);
    }
    // Marked for removal now, so the segment goes with the last detach
    // even if the program is killed.
    shmctl(img.shm.shmid, IPC_RMID, nullptr);
    if (!ok && img.shm.shmaddr != reinterpret_cast<char*>(-1)) shmdt(img.shm.shmaddr);
    return ok;
}

bool CreateShared(State& s, int cx, int cy) {
    Image& img = s.image;
    img.image = XShmCreateImage(s.display, s.visual, static_cast<unsigned>(s.depth), ZPixmap, nullptr, &img.shm,
                                static_cast<unsigned>(cx), static_cast<unsigned>(cy));
    if (!img.image) return false;
    size_t bytes = static_cast<size_t>(img.image->bytes_per_line) * static_cast<size_t>(cy);
    if (!AttachFile(s, img, bytes) && !AttachSystemV(s, img, bytes)) {
        img.image->data = nullptr;
        XDestroyImage(img.image);
        img.image = nullptr;
        img.shm = XShmSegmentInfo{};
        return false;
    }
    img.shared = true;
    img.capacity = bytes;
    return true;
}

// A new size that fits the segment: only a new image header on it, so a
// resize costs no new segment, attach, round trip or fresh pages. Rows stay
// as wide as they were when the window narrows, so the pixels kept at the
// top left need not move, while they fit the segment.
bool ReshapeShared(State& s, int cx, int cy) {
    Image& img = s.image;
    if (!img.image || !img.shared) return false;
    XImage* header = nullptr;
    for (int rowCx : {std::max(cx, img.image->width), cx}) {
        header = XShmCreateImage(s.display, s.visual, static_cast<unsigned>(s.depth), ZPixmap, nullptr, &img.shm,
                                 static_cast<unsigned>(rowCx), static_cast<unsigned>(cy));
        if (!header) return false;
        if (static_cast<size_t>(header->bytes_per_line) * static_cast<size_t>(cy) <= img.capacity) break;
        XDestroyImage(header);
        header = nullptr;
    }
    if (!header) return false;
    // The server may still be reading the pixels the new header lends out.
    WaitForCopy();
    header->data = img.shm.shmaddr;
    img.image->data = nullptr;
    XDestroyImage(img.image);
    img.image = header;
    return true;
}

bool CreatePlain(State& s, int cx, int cy) {
    Image& img = s.image;
    img.image = XCreateImage(s.display, s.visual, static_cast<unsigned>(s.depth), ZPixmap, 0, nullptr,
                             static_cast<unsigned>(cx), static_cast<unsigned>(cy), 32, 0);
    if (!img.image) return false;
    img.image->data = static_cast<char*>(std::calloc(static_cast<size_t>(img.image->bytes_per_line), static_cast<size_t>(cy)));
    if (!img.image->data) {
        XDestroyImage(img.image);
        img.image = nullptr;
        return false;
    }
    img.shared = false;
    return true;
}

// Copies a desktop rectangle into the image, scaled and converted as needed.
void CopyToImage(const gpi::Surface& surface, const RECTL& r) {
    State& s = S();
    XImage* im = s.image.image;
    const int k = s.scale;
    for (LONG y = r.yBottom; y < r.yTop; ++y) {
        const uint32_t* in = surface.Row(y);
        int wy0 = static_cast<int>(surface.cy - 1 - y) * k;
        for (int dy = 0; dy < k && wy0 + dy < im->height; ++dy) {
            int wy = wy0 + dy;
            if (s.image.direct) {
                uint32_t* out = reinterpret_cast<uint32_t*>(im->data + static_cast<size_t>(wy) * im->bytes_per_line);
                for (LONG x = r.xLeft; x < r.xRight; ++x)
                    for (int dx = 0; dx < k && x * k + dx < im->width; ++dx) out[x * k + dx] = in[x];
            } else {
                for (LONG x = r.xLeft; x < r.xRight; ++x) {
                    uint32_t p = in[x];
                    unsigned long pixel = 0;
                    // Masks of other TrueColor visuals, from the 8-bit channels.
                    auto put = [&](unsigned long mask, uint32_t v) {
                        if (!mask) return;
                        int shift = __builtin_ctzl(mask);
                        unsigned long width = static_cast<unsigned long>(__builtin_popcountl(mask));
                        unsigned long scaled = width >= 8 ? v << (width - 8) : v >> (8 - width);
                        pixel |= (scaled << shift) & mask;
                    };
                    put(im->red_mask, (p >> 16) & 0xFF);
                    put(im->green_mask, (p >> 8) & 0xFF);
                    put(im->blue_mask, p & 0xFF);
                    for (int dx = 0; dx < k && x * k + dx < im->width; ++dx)
                        XPutPixel(im, static_cast<int>(x * k + dx), wy, pixel);
                }
            }
        }
    }
}

}  // namespace

// Whether the connection is a local socket, which can pass a file.
bool PassesFiles(Display* display) {
    sockaddr_storage addr{};
    socklen_t len = sizeof addr;
    return getsockname(ConnectionNumber(display), reinterpret_cast<sockaddr*>(&addr), &len) == 0 &&
           addr.ss_family == AF_UNIX;
}

// The first window's image as Open will make it at scale 1 (the display's
// scale is known only once connected): a guess that proves wrong is closed.
void PrepareImage(int cx, int cy) {
    Ready& ready = Prepared();
    if (ready.fd >= 0 || cx <= 0 || cy <= 0 || cx > 16384 || cy > 16384) return;
    const char* scale = std::getenv("GDK_SCALE");
    if (scale && *scale && std::atoi(scale) > 1) return;
    ready.bytes = static_cast<size_t>(cx) * static_cast<size_t>(cy) * 4;
    ready.fd = NewFile(ready.bytes);
}

void DropPrepared() {
    Ready& ready = Prepared();
    if (ready.fd >= 0) close(ready.fd);
    ready.fd = -1;
}

void ReleaseSegment(Image& img) {
    if (img.mapped) munmap(img.shm.shmaddr, img.capacity);
    else shmdt(img.shm.shmaddr);
    img.mapped = false;
}

bool ImageCreate(int cx, int cy) {
    State& s = S();
    bool ok = cx > 0 && cy > 0 && ReshapeShared(s, cx, cy);
    const bool reshaped = ok;
    if (!ok) ImageDestroy();
    if (cx <= 0 || cy <= 0) return false;
    ok = ok || (s.shmUsable && CreateShared(s, cx, cy)) || CreatePlain(s, cx, cy);
    DropPrepared();
    if (!ok) return false;
    s.image.kept = reshaped;
    s.image.cx = cx;
    s.image.cy = cy;
    s.image.direct = DirectFormat(s.image.image);
    return true;
}

void ImageDestroy() {
    State& s = S();
    Image& img = s.image;
    if (!img.image) return;
    if (img.shared) {
        WaitForCopy();
        if (!s.lost) xcb_shm_detach(XGetXCBConnection(s.display), img.shm.shmseg);
        ReleaseSegment(img);
        img.image->data = nullptr;
    }
    XDestroyImage(img.image);
    img = Image{};
}

uint32_t* LendImage(LONG cx, LONG cy, LONG* stride) {
    State& s = S();
    if (!s.display || s.lost) return nullptr;
    s.desktopCx = cx;
    s.desktopCy = cy;
    int wcx = static_cast<int>(cx) * s.scale, wcy = static_cast<int>(cy) * s.scale;
    if (s.image.cx != wcx || s.image.cy != wcy) {
        if (!ImageCreate(wcx, wcy)) return nullptr;
    } else {
        WaitForCopy();
        s.image.kept = true;
    }
    if (s.lost || s.scale != 1 || !s.image.direct) return nullptr;
    *stride = s.image.image->bytes_per_line / 4;
    return reinterpret_cast<uint32_t*>(s.image.image->data);
}

bool TakesBackMemoryNow() {
    const State& s = S();
    return s.shmBroken && s.image.shared;
}

bool NeedsWhole(LONG cx, LONG cy) {
    const State& s = S();
    if (!s.display || s.lost) return false;
    const int k = s.scale;
    return (s.shmBroken && s.image.shared) || !s.image.image || s.image.cx != cx * k || s.image.cy != cy * k;
}

bool MoveOnScreen(const RECTL& part, LONG dx, LONG dy) {
    State& s = S();
    const int k = s.scale;
    // Before the first frame, or with an image of another size, the next
    // present sends everything anyway.
    if (!s.display || s.lost || !s.presented || !s.image.image || s.image.cx != s.desktopCx * k ||
        s.image.cy != s.desktopCy * k)
        return false;
    // Across, the desktop has moved its pixels already (only moves up and
    // down wait), so from shared memory they cost the server no more to put
    // than to copy, and one request less: a typed character's row goes with
    // the character, without the copy's exposure work and its event.
    if (dx != 0 && s.image.shared) return false;
    const int wx = static_cast<int>(part.xLeft) * k, wy = static_cast<int>(s.desktopCy - part.yTop) * k;
    const unsigned w = static_cast<unsigned>((part.xRight - part.xLeft) * k);
    const unsigned h = static_cast<unsigned>((part.yTop - part.yBottom) * k);
    // Window rows run down: a move up comes from below. Where the source is
    // covered the server answers with GraphicsExpose, shown again from the
    // desktop's pixels.
    s.moveRequest = XNextRequest(s.display);
    XCopyArea(s.display, s.window, s.window, s.gc, wx - static_cast<int>(dx) * k, wy + static_cast<int>(dy) * k, w, h, wx,
              wy);
    // Sent at once: the server copies while the program paints.
    XFlush(s.display);
    return true;
}

bool LentImageKept() { return S().image.kept; }

}  // namespace x11

namespace host {

void Present(const gpi::Surface& surface) {
    x11::State& s = x11::S();
    if (!s.display || s.lost || surface.cx <= 0 || surface.cy <= 0) return;
    s.desktopCx = surface.cx;
    s.desktopCy = surface.cy;
    const int k = s.scale;
    if (s.shmBroken && s.image.shared && !(surface.lent && surface.lent == reinterpret_cast<uint32_t*>(s.image.image->data))) {
        // The server refused to copy from the segment: the desktop has kept
        // its pixels (TakesBackMemory), and a plain image of its size shows
        // them from now on.
        s.shmBroken = false;
        x11::ImageDestroy();
    }
    // An image of another size shows nothing yet: the whole desktop was
    // damaged for it (NeedsWholeFrame).
    if (!s.image.image || s.image.cx != surface.cx * k || s.image.cy != surface.cy * k) {
        if (!x11::ImageCreate(static_cast<int>(surface.cx) * k, static_cast<int>(surface.cy) * k) || s.lost) return;
    }
    const bool lent = surface.lent && surface.lent == reinterpret_cast<uint32_t*>(s.image.image->data);
    x11::WaitForCopy();
    if (s.lost) return;
    const RECTL whole{0, 0, surface.cx, surface.cy};
    std::vector<RECTL> rects;
    for (const RECTL& d : surface.damage) {
        const RECTL r{std::max(d.xLeft, whole.xLeft), std::max(d.yBottom, whole.yBottom), std::min(d.xRight, whole.xRight),
                      std::min(d.yTop, whole.yTop)};
        if (r.xLeft >= r.xRight || r.yBottom >= r.yTop) continue;
        rects.push_back(r);
    }
    xcb_connection_t* c = XGetXCBConnection(s.display);
    // The put goes by XCB with the GC as Xlib last changed it.
    if (s.image.shared) XFlushGC(s.display, s.gc);
    for (size_t i = 0; i < rects.size(); ++i) {
        const RECTL& r = rects[i];
        if (!lent) x11::CopyToImage(surface, r);
        int wx = static_cast<int>(r.xLeft) * k, wy = static_cast<int>(surface.cy - r.yTop) * k;
        unsigned w = static_cast<unsigned>((r.xRight - r.xLeft) * k), h = static_cast<unsigned>((r.yTop - r.yBottom) * k);
        if (s.image.shared) {
            // Only the last copy asks for its completion: the server does
            // them in order.
            bool last = i + 1 == rects.size();
            const XImage* im = s.image.image;
            xcb_shm_put_image(c, static_cast<xcb_drawable_t>(s.window), static_cast<xcb_gcontext_t>(XGContextFromGC(s.gc)),
                              static_cast<uint16_t>(im->width), static_cast<uint16_t>(im->height),
                              static_cast<uint16_t>(wx), static_cast<uint16_t>(wy), static_cast<uint16_t>(w),
                              static_cast<uint16_t>(h), static_cast<int16_t>(wx), static_cast<int16_t>(wy),
                              static_cast<uint8_t>(im->depth), XCB_IMAGE_FORMAT_Z_PIXMAP, last ? 1 : 0,
                              static_cast<xcb_shm_seg_t>(s.image.shm.shmseg), 0);
            if (last) s.copyPending = true;
        } else {
            XPutImage(s.display, s.window, s.gc, s.image.image, wx, wy, wx, wy, w, h);
        }
    }
    // Xlib counts the XCB requests once it has flushed them.
    XFlush(s.display);
    s.flushedRequest = XNextRequest(s.display);
    s.presented = true;
    s.pressShowing = false;
}

}  // namespace host
