// The desktop framebuffer, the colour table and the area operations (fill,
// invert, scroll) that everything else is drawn with.
#include "gpi.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <new>

#include "stream_copy.h"

namespace gpi {

// ---- Surface ----------------------------------------------------------------

// A side longer than a window coordinate can say, or more pixels than a
// gigabyte holds, is no size a screen has: refused before anything is asked.
constexpr LONG kMaxSide = 32767;
constexpr size_t kMaxPixels = size_t{1} << 28;

bool Surface::Resize(LONG newCx, LONG newCy, uint32_t fill) {
    EndMoves();
    Settle();
    newCx = std::max<LONG>(newCx, 0);
    newCy = std::max<LONG>(newCy, 0);
    const size_t pixels = static_cast<size_t>(newCx) * static_cast<size_t>(newCy);
    if (newCx > kMaxSide || newCy > kMaxSide || pixels > kMaxPixels) return false;
    try {
        // The old pixels in our own storage first: asking for new memory may
        // take lent memory back, and a size that cannot be had keeps them.
        Keep();
        LONG lentStride = 0;
        uint32_t* mem = memory && pixels ? memory(newCx, newCy, &lentStride) : nullptr;
        if (!mem || lentStride < newCx) {
            mem = nullptr;
            lentStride = newCx;
        }
        std::vector<uint32_t> fresh;
        if (!mem) fresh.assign(pixels, fill);
        uint32_t* base = mem ? mem : fresh.data();
        // Rows are stored top first; what overlaps stays, anchored at the
        // lower left.
        const LONG keepCx = std::min(cx, newCx), keepCy = std::min(cy, newCy);
        for (LONG y = 0; y < newCy; ++y) {
            uint32_t* row = base + static_cast<ptrdiff_t>(newCy - 1 - y) * lentStride;
            if (mem) std::fill(row, row + newCx, fill);
            if (y < keepCy && keepCx > 0) std::memcpy(row, Row(y), sizeof(uint32_t) * static_cast<size_t>(keepCx));
        }
        cx = newCx;
        cy = newCy;
        stride = lentStride;
        lent = mem;
        storage.swap(fresh);
    } catch (const std::bad_alloc&) {
        // The memory went to the host's new image, or none was to be had:
        // drawing goes on into the old surface, shown whole again.
    }
    damage.clear();
    Damage(RECTL{0, 0, cx, cy});
    return cx == newCx && cy == newCy;
}

bool Surface::Renew(LONG newCx, LONG newCy, uint32_t fill, bool* keptTopLeft) {
    EndMoves();
    newCx = std::max<LONG>(newCx, 0);
    newCy = std::max<LONG>(newCy, 0);
    const size_t pixels = static_cast<size_t>(newCx) * static_cast<size_t>(newCy);
    if (newCx > kMaxSide || newCy > kMaxSide || pixels > kMaxPixels) return false;
    if (keptTopLeft) *keptTopLeft = false;
    const uint32_t* was = lent;
    const LONG wasCx = cx, wasCy = cy, wasStride = stride;
    LONG lentStride = 0;
    uint32_t* mem = memory && pixels ? memory(newCx, newCy, &lentStride) : nullptr;
    const bool kept = mem && lentStride >= newCx && keptTopLeft && mem == was && memoryKept && memoryKept();
    // A move put off is made in the pixels kept (the host no longer reads
    // them once it has reshaped its memory); pixels drawn anew need none.
    if (kept)
        Settle();
    else
        Forget();
    if (kept) {
        // The same memory in a new shape: the rows move to their new stride,
        // top first as they are stored, and what overlaps stays where the
        // host window keeps it. Rows are taken against the direction of the
        // move; the new strips are left for the caller to draw.
        const LONG keepCx = std::min(wasCx, newCx), keepRows = std::min(wasCy, newCy);
        const size_t bytes = sizeof(uint32_t) * static_cast<size_t>(std::max<LONG>(keepCx, 0));
        if (lentStride != wasStride && bytes)
            for (LONG n = 0; n < keepRows; ++n) {
                const LONG r = lentStride > wasStride ? keepRows - 1 - n : n;
                std::memmove(mem + static_cast<ptrdiff_t>(r) * lentStride, was + static_cast<ptrdiff_t>(r) * wasStride, bytes);
            }
        stride = lentStride;
        cx = newCx;
        cy = newCy;
        std::vector<RECTL> moved;
        moved.swap(damage);
        for (const RECTL& d : moved) Damage(RectOffset(d, 0, newCy - wasCy));
        *keptTopLeft = true;
        return true;
    }
    if (mem && lentStride >= newCx) {
        // Lent memory is taken as it is, unfilled: every pixel is drawn again.
        lent = mem;
        stride = lentStride;
        cx = newCx;
        cy = newCy;
        std::vector<uint32_t>().swap(storage);
        damage.clear();
        Damage(RECTL{0, 0, cx, cy});
        return true;
    }
    // What the host lent before may have gone with its old image: nothing of
    // it is kept, and the surface's own storage takes the new size.
    if (lent) {
        lent = nullptr;
        cx = cy = 0;
        storage.clear();
    }
    return Resize(newCx, newCy, fill);
}

namespace {

int64_t Area(const RECTL& r) { return RectEmpty(r) ? 0 : int64_t{r.xRight - r.xLeft} * (r.yTop - r.yBottom); }

// What joining two boxes would send that neither holds.
int64_t Waste(const RECTL& a, const RECTL& b) {
    return Area(RectUnion(a, b)) - Area(a) - Area(b) + Area(RectIntersect(a, b));
}

}  // namespace

void Surface::Damage(const RECTL& r) {
    // Pixels drawn while the host copies them out show half a change.
    assert(!lent || !lenderReading || !lenderReading());
    constexpr size_t kMaxDamage = 8;
    RECTL add = RectIntersect(r, RECTL{0, 0, cx, cy});
    if (RectEmpty(add)) return;
    // Boxes that meet are joined when the join sends little that neither
    // holds, so the strips a resize uncovers and the bars at the edges go
    // out as they are, not as the box around them. Joining may make the box
    // meet others: join until nothing more joins.
    for (bool joined = true; joined;) {
        joined = false;
        for (size_t i = 0; i < damage.size(); ++i) {
            const RECTL& d = damage[i];
            const bool meet = d.xLeft <= add.xRight && add.xLeft <= d.xRight && d.yBottom <= add.yTop && add.yBottom <= d.yTop;
            if (meet && Waste(d, add) * 8 <= Area(RectUnion(d, add))) {
                add = RectUnion(add, d);
                damage.erase(damage.begin() + static_cast<std::ptrdiff_t>(i));
                joined = true;
                break;
            }
        }
    }
    damage.push_back(add);
    // Past a few boxes, the two whose join wastes least become one.
    while (damage.size() > kMaxDamage) {
        size_t bi = 0, bj = 1;
        int64_t best = Waste(damage[0], damage[1]);
        for (size_t i = 0; i < damage.size(); ++i)
            for (size_t j = i + 1; j < damage.size(); ++j)
                if (const int64_t w = Waste(damage[i], damage[j]); w < best) {
                    best = w;
                    bi = i;
                    bj = j;
                }
        damage[bi] = RectUnion(damage[bi], damage[bj]);
        damage.erase(damage.begin() + static_cast<std::ptrdiff_t>(bj));
    }
}

void Surface::MoveDamage(const RECTL& part, LONG dx, LONG dy) {
    const std::vector<RECTL> before = damage;
    for (const RECTL& d : before) Damage(RectIntersect(RectOffset(d, dx, dy), part));
}

void Surface::ExpectMoves(int moves) {
    EndMoves();
    run.expected = std::max(moves, 0);
}

void Surface::EndMoves() {
    // The screen is ahead of memory: it gets the part as memory has it.
    if (run.made < run.sent) Damage(run.part);
    run = MoveRun{};
}

namespace {

// The stretch of `part` a move by dx, dy fills from outside it, `n` moves
// deep: the rows (or columns) its first n moves bring in.
RECTL Entering(const RECTL& part, LONG dx, LONG dy, LONG n) {
    RECTL r = part;
    if (dy > 0) r.yTop = std::min(part.yTop, part.yBottom + dy * n);
    if (dy < 0) r.yBottom = std::max(part.yBottom, part.yTop + dy * n);
    if (dx > 0) r.xRight = std::min(part.xRight, part.xLeft + dx * n);
    if (dx < 0) r.xLeft = std::max(part.xLeft, part.xRight + dx * n);
    return r;
}

}  // namespace

bool Surface::MoveOnScreen(const RECTL& part, LONG dx, LONG dy) {
    if (!hostMove) return false;
    const bool same = run.made > 0 && part.xLeft == run.part.xLeft && part.xRight == run.part.xRight &&
                      part.yBottom == run.part.yBottom && part.yTop == run.part.yTop && dx == run.dx && dy == run.dy;
    if (run.made > 0 && !same) EndMoves();
    if (run.expected > 1 && run.made == 0 && (dx == 0 || dy == 0)) {
        // The first of the run: the copy of all of them, into the rows their
        // sum reaches, from rows the first move reads.
        const LONG n = run.expected;
        const RECTL entering = Entering(part, dx, dy, n - 1);
        RECTL into = part;
        if (dy > 0) into.yBottom = entering.yTop;
        if (dy < 0) into.yTop = entering.yBottom;
        if (dx > 0) into.xLeft = entering.xRight;
        if (dx < 0) into.xRight = entering.xLeft;
        if (RectEmpty(into) || !hostMove(into, dx * n, dy * n)) {
            run = MoveRun{};
            return false;
        }
        run.part = part;
        run.dx = dx;
        run.dy = dy;
        run.sent = static_cast<int>(n);
    } else if (run.made == 0 || !same) {
        run = MoveRun{};
        if (!hostMove(part, dx, dy)) return false;
        MoveDamage(part, dx, dy);
        return true;
    }
    ++run.made;
    MoveDamage(part, dx, dy);
    // Each move of the run fills its entering rows from outside the part;
    // the one copy left them as they were, so they are sent as drawn. The
    // first move's are the exception: the moves after it carry them into
    // the rows the copy filled, from the same pixels.
    if (run.made > 1) Damage(Entering(part, dx, dy, 1));
    if (run.made == run.sent) run = MoveRun{};
    return true;
}

void Surface::Keep() {
    Settle();
    if (!lent) return;
    std::vector<uint32_t> own(static_cast<size_t>(cx) * static_cast<size_t>(cy));
    for (LONG y = 0; y < cy; ++y)
        std::memcpy(own.data() + static_cast<size_t>(cy - 1 - y) * cx, Row(y), sizeof(uint32_t) * cx);
    lent = nullptr;
    stride = cx;
    storage.swap(own);
}

void Surface::Forget() {
    deferred = RECTL{};
    deferredFrom.clear();
    deferredKept.clear();
    deferredTouched = 0;
}

void Surface::SettleDamage() {
    for (const RECTL& d : damage)
        for (LONG y = std::max<LONG>(d.yBottom, 0); y < std::min(d.yTop, cy) && Deferred(); ++y) Row(y, d.xLeft, d.xRight);
}

int32_t Surface::KeepRow(LONG y) {
    const size_t width = static_cast<size_t>(deferred.xRight - deferred.xLeft);
    const size_t at = deferredKept.size();
    const uint32_t* row = RawRow(y) + deferred.xLeft;
    deferredKept.insert(deferredKept.end(), row, row + width);
    return static_cast<int32_t>(at / width);
}

void Surface::Touch(LONG y) {
    const LONG bottom = deferred.yBottom, top = deferred.yTop;
    const size_t width = static_cast<size_t>(deferred.xRight - deferred.xLeft);
    // The deferred row that reads this one keeps it before it is changed.
    const LONG reader = y + deferredDy;
    if (reader >= bottom && reader < top && deferredFrom[reader - bottom] == kFromMemory) {
        const int32_t kept = KeepRow(y);
        deferredFrom[reader - bottom] = kept;
    }
    if (y < bottom || y >= top) return;
    int32_t& from = deferredFrom[y - bottom];
    if (from == kDone) return;
    // Row by row costs two copies where the whole move costs one: once much
    // is asked for (a repaint), the rest goes with it.
    if (++deferredTouched * 4 > top - bottom) {
        SettleNow();
        return;
    }
    // A row read after its source was kept has that source kept too.
    uint32_t* out = RawRow(y) + deferred.xLeft;
    if (from == kFromMemory)
        std::memmove(out, RawRow(y - deferredDy) + deferred.xLeft, sizeof(uint32_t) * width);
    else
        std::memcpy(out, deferredKept.data() + static_cast<size_t>(from) * width, sizeof(uint32_t) * width);
    from = kDone;
}

void Surface::SettleNow() {
    assert(!lent || !lenderReading || !lenderReading());
    const LONG bottom = deferred.yBottom, top = deferred.yTop;
    const size_t width = static_cast<size_t>(deferred.xRight - deferred.xLeft);
    // Rows from memory against the direction of the move, so that each is
    // read before it is written; a row whose source was changed reads a
    // kept copy instead, so kept rows can go last.
    for (LONG n = 0; n < top - bottom && deferredDy != 0; ++n) {
        const LONG y = deferredDy > 0 ? top - 1 - n : bottom + n;
        if (deferredFrom[y - bottom] == kFromMemory)
            std::memcpy(RawRow(y) + deferred.xLeft, RawRow(y - deferredDy) + deferred.xLeft, sizeof(uint32_t) * width);
    }
    for (LONG y = bottom; y < top; ++y) {
        const int32_t from = deferredFrom[y - bottom];
        if (from >= 0)
            std::memcpy(RawRow(y) + deferred.xLeft, deferredKept.data() + static_cast<size_t>(from) * width,
                        sizeof(uint32_t) * width);
    }
    Forget();
}

void Surface::DeferMove(const RECTL& part, LONG dy) {
    // Rows kept by moves long made are let go with them once they would
    // outgrow the rows themselves.
    const bool same = Deferred() && part.xLeft == deferred.xLeft && part.xRight == deferred.xRight &&
                      part.yBottom == deferred.yBottom && part.yTop == deferred.yTop &&
                      deferredKept.size() / static_cast<size_t>(part.xRight - part.xLeft) <= deferredFrom.size();
    if (!same) {
        Settle();
        deferred = part;
        deferredDy = dy;
        deferredFrom.assign(static_cast<size_t>(part.yTop - part.yBottom), kFromMemory);
        return;
    }
    // Another move of the same rows: each row now shows what the row dy
    // below it showed. Rows that came from outside, or that show their own
    // memory already, are kept now, as memory below them is read at the
    // combined distance.
    const LONG bottom = part.yBottom, top = part.yTop;
    std::vector<int32_t> from(static_cast<size_t>(top - bottom));
    for (LONG y = bottom; y < top; ++y) {
        const LONG source = y - dy;
        const int32_t was = source >= bottom && source < top ? deferredFrom[source - bottom] : kDone;
        from[y - bottom] = was == kDone ? KeepRow(source) : was;
    }
    deferredFrom.swap(from);
    deferredDy += dy;
}

uint32_t Surface::At(LONG x, LONG y) const {
    if (x < 0 || y < 0 || x >= cx || y >= cy) return 0;
    return Row(y)[x];
}

Surface& Desktop() {
    static Surface desktop;
    return desktop;
}

// ---- Colours ----------------------------------------------------------------

// The sixteen colours of the palette, CLR_BACKGROUND to CLR_PALEGRAY.
static constexpr uint32_t kPalette[16] = {
    0xFFFFFF, 0x0000FF, 0xFF0000, 0xFF00FF, 0x00FF00, 0x00FFFF, 0xFFFF00, 0x000000,
    0x808080, 0x000080, 0x800000, 0x800080, 0x008000, 0x008080, 0x808000, 0xC0C0C0,
};

// SYSCLR_WINDOW (-1001) down to SYSCLR_ENTRYFIELD (-1017).
static constexpr uint32_t kSystemColors[17] = {
    0xFFFFFF,  // window
    0x000000,  // window text
    0xC0C0C0,  // dialog background
    0xFFFFFF,  // button light
    0xC0C0C0,  // button middle
    0x808080,  // button dark
    0xC0C0C0,  // menu
    0x000000,  // menu text
    0x000080,  // menu highlight background
    0xFFFFFF,  // menu highlight text
    0x808080,  // menu disabled text
    0x000080,  // highlight background
    0xFFFFFF,  // highlight text
    0xDCDCDC,  // scroll bar shaft
    0x000000,  // window frame
    0x808080,  // disabled text
    0xFFFFFF,  // entry field
};

bool ColorValid(LONG color) {
    if (color >= 0 && (color & 0x01000000L)) return (color & ~0x01FFFFFFL) == 0;
    if (color >= CLR_FALSE && color <= CLR_PALEGRAY) return true;
    return color <= SYSCLR_WINDOW && color >= SYSCLR_ENTRYFIELD;
}

uint32_t ResolveColor(LONG color) {
    if (color >= 0 && (color & 0x01000000L)) return static_cast<uint32_t>(color) & 0xFFFFFF;
    if (color >= CLR_BACKGROUND && color <= CLR_PALEGRAY) return kPalette[color];
    switch (color) {
        case CLR_WHITE: case CLR_TRUE: return 0xFFFFFF;
        case CLR_BLACK: case CLR_FALSE: case CLR_DEFAULT: return 0x000000;
        default: break;
    }
    if (color <= SYSCLR_WINDOW && color >= SYSCLR_ENTRYFIELD) return kSystemColors[SYSCLR_WINDOW - color];
    return 0x000000;
}

// ---- Area operations --------------------------------------------------------

static RECTL SurfBounds(const Surface& s) { return RECTL{0, 0, s.cx, s.cy}; }

// Calls rowOp(row, xLeft, xRight) for each row of the rectangle's parts
// that lie on the surface and inside the clip.
template <typename RowOp>
static void ForEachClippedRow(const RECTL& r, const Region& clip, RowOp rowOp) {
    Surface& s = Desktop();
    RECTL area = RectIntersect(r, SurfBounds(s));
    if (RectEmpty(area)) return;
    for (const RECTL& c : clip.Rects()) {
        RECTL i = RectIntersect(area, c);
        if (RectEmpty(i)) continue;
        for (LONG y = i.yBottom; y < i.yTop; ++y) rowOp(s.Row(y, i.xLeft, i.xRight), i.xLeft, i.xRight);
        s.Damage(i);
    }
}

void FillRect(const RECTL& r, uint32_t rgb, const Region& clip) {
    ForEachClippedRow(r, clip, [rgb](uint32_t* row, LONG x0, LONG x1) {
        StreamFill(row + x0, static_cast<size_t>(x1 - x0), rgb);
    });
    StreamFence();
}

void InvertRect(const RECTL& r, const Region& clip) {
    ForEachClippedRow(r, clip, [](uint32_t* row, LONG x0, LONG x1) {
        for (LONG x = x0; x < x1; ++x) row[x] ^= 0xFFFFFF;
    });
}

// The move made in memory at once: rows taken against the direction of the
// move so that every source row is read before it is written. A row moved
// sideways into several parts is copied aside first, as one part could
// overwrite what another still needs.
static void MoveNow(Surface& s, const RECTL& src, const RECTL& dst, const std::vector<RECTL>& parts, LONG dx, LONG dy) {
    s.Settle();
    const LONG top = dst.yTop, bottom = dst.yBottom;
    const bool aside = dy == 0 && parts.size() > 1;
    std::vector<uint32_t> row(aside ? static_cast<size_t>(src.xRight - src.xLeft) : 0);
    for (LONG n = 0; n < top - bottom; ++n) {
        const LONG y = dy > 0 ? top - 1 - n : bottom + n;
        const uint32_t* from = s.Row(y - dy);  // pixel x of the source row is from[x - first]
        LONG first = 0;
        if (aside) {
            std::memcpy(row.data(), from + src.xLeft, sizeof(uint32_t) * row.size());
            from = row.data();
            first = src.xLeft;
        }
        for (const RECTL& i : parts)
            if (y >= i.yBottom && y < i.yTop)
                std::memmove(s.Row(y) + i.xLeft, from + (i.xLeft - dx - first), sizeof(uint32_t) * (i.xRight - i.xLeft));
    }
}

void ScrollPixels(const RECTL& area, LONG dx, LONG dy, const Region& clip) {
    Surface& s = Desktop();
    RECTL src = RectIntersect(area, SurfBounds(s));
    if (RectEmpty(src) || (dx == 0 && dy == 0)) return;
    RECTL dst = RectIntersect(RectOffset(src, dx, dy), SurfBounds(s));
    if (RectEmpty(dst)) return;
    std::vector<RECTL> parts;
    for (const RECTL& c : clip.Rects()) {
        RECTL i = RectIntersect(dst, c);
        if (!RectEmpty(i)) parts.push_back(i);
    }
    if (parts.empty()) return;
    if (s.deferMoves && dx == 0 && parts.size() == 1)
        s.DeferMove(parts[0], dy);
    else
        MoveNow(s, src, dst, parts, dx, dy);
    // One part moves on the screen as one copy there; parts side by side
    // could overwrite each other's source, so they are sent as painted.
    if (parts.size() == 1) {
        if (s.MoveOnScreen(parts[0], dx, dy)) return;
    } else {
        s.EndMoves();
    }
    for (const RECTL& i : parts) s.Damage(i);
}

}  // namespace gpi
