// The framebuffer surface: the desktop's pixels, the damage drawn since the
// last present, and the memory a host may lend it. The hosts are handed a
// surface to present and see nothing else of the graphics engine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "pm_types.h"

namespace gpi {

// Pixels are 0x00RRGGBB. Rows are stored top row first, as hosts present them,
// `stride` pixels apart: in the surface's own storage, or in memory a host
// lends it (its window's framebuffer), so that showing them copies nothing.
struct Surface {
    // Memory of cx by cy pixels the host lends for a size, with its rows'
    // stride; null to keep the pixels in the surface's own storage.
    typedef uint32_t* (*MemorySource)(LONG cx, LONG cy, LONG* stride);

    LONG cx = 0;
    LONG cy = 0;
    LONG stride = 0;
    uint32_t* lent = nullptr;        // the host's memory, or null for `storage`
    std::vector<uint32_t> storage;
    MemorySource memory = nullptr;   // asked by Resize for the new size
    // True when what `memory` last returned is the memory lent before, with
    // its pixels, only shaped anew: a freed block handed out again is not.
    bool (*memoryKept)() = nullptr;
    // True while the host still reads the lent memory (the server copying
    // it to the screen): nothing may draw into it then. Debug builds check.
    bool (*lenderReading)() = nullptr;
    // What was drawn since the host last presented: a few rectangles, so
    // that a keystroke sends a cell rather than the whole window.
    std::vector<RECTL> damage;

    // Keeps what overlaps, anchored at the lower left; the rest is `fill`.
    // Lent memory may be taken back by the host once `memory` is asked.
    // A size that cannot be had (absurd, or its memory refused) leaves the
    // surface's size and pixels as they were, and returns false.
    bool Resize(LONG cx, LONG cy, uint32_t fill);
    // A new size with nothing kept: for a desktop about to be drawn whole,
    // so no pixels are copied out of lent memory and back, and lent memory
    // is not filled (own storage is, with `fill`). False as for Resize.
    // With keptTopLeft: when the host reshapes the memory it lent in place,
    // the pixels that overlap are kept anchored at the top left, as the host
    // window keeps its own, the new strips are left undrawn, only damage not
    // yet presented stays (moved with its pixels), and *keptTopLeft is set.
    bool Renew(LONG cx, LONG cy, uint32_t fill, bool* keptTopLeft = nullptr);
    // Moves lent pixels into the surface's own storage, before the host
    // takes its memory back.
    void Keep();
    // Asked by ScrollPixels once it has moved the pixels of `part` by dx,
    // dy: true when the host moves them on the screen too (before anything
    // it sends later), so that only what is painted afterwards is sent.
    bool (*hostMove)(const RECTL& part, LONG dx, LONG dy) = nullptr;
    // Adds to `damage`; rectangles that meet are joined where the box adds
    // nothing, and past a few of them everything becomes one bounding box.
    void Damage(const RECTL& r);
    // The damage as the screen sees it after the host moved `part`'s pixels
    // by dx, dy: what was not yet sent went with them, so it is also damage
    // where it landed.
    void MoveDamage(const RECTL& part, LONG dx, LONG dy);
    // Moves told ahead: the lines of a wheel notch, each a move of one part
    // by the same distance, its uncovered strip painted between them. The
    // first goes to the screen as one copy of their sum, so that the server
    // copies the window once; the rows that copy cannot give are sent as
    // drawn. Fewer moves than told, another move, or a present before the
    // last, and the part is sent whole.
    void ExpectMoves(int moves);
    void EndMoves();
    // ScrollPixels moved the one part by dx, dy in memory: true when the
    // screen moves it too, its damage then moved with it.
    bool MoveOnScreen(const RECTL& part, LONG dx, LONG dy);
    struct MoveRun {
        int expected = 0;  // moves told, 0 when none are
        int made = 0;
        int sent = 0;      // moves the screen has made already
        RECTL part{};
        LONG dx = 0, dy = 0;
    };
    MoveRun run;
    uint32_t* Pixels() {
        Settle();
        return Base();
    }
    const uint32_t* Pixels() const {
        const_cast<Surface*>(this)->Settle();
        return Base();
    }
    // y from the bottom; the offset in 64 bits, whatever the size.
    uint32_t* Row(LONG y) {
        if (Deferred()) Touch(y);
        return RawRow(y);
    }
    const uint32_t* Row(LONG y) const {
        if (Deferred()) const_cast<Surface*>(this)->Touch(y);
        return RawRow(y);
    }
    // Row y for columns x0 to x1 only: a deferred move of other columns
    // (a scroll bar drawn beside moved text) is left waiting.
    uint32_t* Row(LONG y, LONG x0, LONG x1) {
        if (Deferred() && x0 < deferred.xRight && deferred.xLeft < x1) Touch(y);
        return RawRow(y);
    }
    uint32_t At(LONG x, LONG y) const;  // 0 outside

    // A vertical move of pixels is made in memory only once something
    // needs the rows it writes: the moves of a wheel notch, each followed
    // by painting the line it uncovered, cost one pass over the window
    // rather than one each. Rows of `deferred` hold what lies deferredDy
    // rows below them in memory, or a row kept aside before it was drawn
    // over, or already what they show.
    // Set by a host that reads lent memory only to present, after Settle;
    // otherwise moves are made at once.
    bool deferMoves = false;
    RECTL deferred{};
    LONG deferredDy = 0;
    std::vector<int32_t> deferredFrom;   // per row of `deferred`: kFromMemory, kDone, or a kept row
    std::vector<uint32_t> deferredKept;  // the kept rows, `deferred`'s width each
    LONG deferredTouched = 0;            // rows made one by one
    static constexpr int32_t kFromMemory = -1, kDone = -2;
    bool Deferred() const { return deferred.yTop > deferred.yBottom; }
    // Moves the pixels of `part` (columns kept, rows by dy) as ScrollPixels
    // does, made in memory only once their rows are needed.
    void DeferMove(const RECTL& part, LONG dy);
    // Makes the deferred move in memory.
    void Settle() {
        if (Deferred()) SettleNow();
    }
    // Drops a deferred move, for pixels about to be drawn anew.
    void Forget();
    // Makes the deferred rows that are to be sent, once the host no longer
    // reads the memory: a host reads lent memory as it is.
    void SettleDamage();

private:
    uint32_t* Base() { return lent ? lent : storage.data(); }
    const uint32_t* Base() const { return lent ? lent : storage.data(); }
    uint32_t* RawRow(LONG y) { return Base() + static_cast<ptrdiff_t>(cy - 1 - y) * stride; }
    const uint32_t* RawRow(LONG y) const { return Base() + static_cast<ptrdiff_t>(cy - 1 - y) * stride; }
    // Row y is about to be read or drawn: it gets what it shows, and a
    // deferred row reading it keeps it first.
    void Touch(LONG y);
    void SettleNow();
    int32_t KeepRow(LONG y);  // row y's deferred columns, kept aside
};

}  // namespace gpi
