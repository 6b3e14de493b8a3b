// Rectangles and regions. A region is a list of non-overlapping rectangles;
// every operation keeps it so and merges neighbours that line up, so the list
// stays short for the shapes windows make (a rectangle with a few holes).
#include "gpi.h"

#include <algorithm>

namespace gpi {

// Does rectangle arithmetic on half-open edges and builds pixel sets from it. A Region holds
// disjoint, non-empty rectangles: Add cuts the newcomer against what is there, Subtract cuts what
// is there against the hole, and both rely on RgnCutOut for the pieces and RgnCoalesce to join
// them again. Intersections need no cutting, since parts of disjoint rectangles stay disjoint.
bool RectEmpty(const RECTL& r) { return r.xLeft >= r.xRight || r.yBottom >= r.yTop; }

// Rectangles that only touch share no pixel, so they give the all-zero rectangle, as distant ones
// do.
RECTL RectIntersect(const RECTL& a, const RECTL& b) {
    RECTL r{std::max(a.xLeft, b.xLeft), std::max(a.yBottom, b.yBottom),
            std::min(a.xRight, b.xRight), std::min(a.yTop, b.yTop)};
    if (RectEmpty(r)) return RECTL{0, 0, 0, 0};
    return r;
}

RECTL RectUnion(const RECTL& a, const RECTL& b) {
    // An empty operand is ignored rather than boxed in, which lets Bounds start from a zero
    // rectangle without pulling in the origin.
    if (RectEmpty(a)) return RectEmpty(b) ? RECTL{0, 0, 0, 0} : b;
    if (RectEmpty(b)) return a;
    return RECTL{std::min(a.xLeft, b.xLeft), std::min(a.yBottom, b.yBottom),
                 std::max(a.xRight, b.xRight), std::max(a.yTop, b.yTop)};
}

RECTL RectOffset(const RECTL& r, LONG dx, LONG dy) {
    return RECTL{r.xLeft + dx, r.yBottom + dy, r.xRight + dx, r.yTop + dy};
}

bool RectContains(const RECTL& r, LONG x, LONG y) {
    return x >= r.xLeft && x < r.xRight && y >= r.yBottom && y < r.yTop;
}

// ---- Region -----------------------------------------------------------------

// Appends the parts of `r` that lie outside `hole`.
static void RgnCutOut(const RECTL& r, const RECTL& hole, std::vector<RECTL>* out) {
    RECTL i = RectIntersect(r, hole);
    if (RectEmpty(i)) {
        out->push_back(r);
        return;
    }
    // The strips above and below take the full width, and the sides only the hole's rows, so no
    // pieces overlap. Cutting (2,3)-(6,7) out of (0,0)-(10,10) leaves 30 + 30 + 8 + 16 = 84
    // pixels, which is 100 less the hole's 16.
    if (r.yTop > i.yTop) out->push_back(RECTL{r.xLeft, i.yTop, r.xRight, r.yTop});
    if (r.yBottom < i.yBottom) out->push_back(RECTL{r.xLeft, r.yBottom, r.xRight, i.yBottom});
    if (r.xLeft < i.xLeft) out->push_back(RECTL{r.xLeft, i.yBottom, i.xLeft, i.yTop});
    if (r.xRight > i.xRight) out->push_back(RECTL{i.xRight, i.yBottom, r.xRight, i.yTop});
}

// Joins rectangles that share a whole edge, until none do.
static void RgnCoalesce(std::vector<RECTL>* rects) {
    bool merged = true;
    while (merged && rects->size() > 1) {
        merged = false;
        for (size_t i = 0; i < rects->size() && !merged; ++i) {
            for (size_t j = i + 1; j < rects->size(); ++j) {
                RECTL& a = (*rects)[i];
                const RECTL& b = (*rects)[j];
                bool sameRows = a.yBottom == b.yBottom && a.yTop == b.yTop;
                bool sameCols = a.xLeft == b.xLeft && a.xRight == b.xRight;
                // The other two edges must match exactly, or the joined box would cover pixels
                // that neither rectangle had.
                if (sameRows && (a.xRight == b.xLeft || b.xRight == a.xLeft)) {
                    a.xLeft = std::min(a.xLeft, b.xLeft);
                    a.xRight = std::max(a.xRight, b.xRight);
                } else if (sameCols && (a.yTop == b.yBottom || b.yTop == a.yBottom)) {
                    a.yBottom = std::min(a.yBottom, b.yBottom);
                    a.yTop = std::max(a.yTop, b.yTop);
                } else {
                    continue;
                }
                // The erase shifts the list and ends the use of a and b, so the scan restarts from
                // the top. Each merge removes one rectangle, so the loop ends.
                rects->erase(rects->begin() + static_cast<std::ptrdiff_t>(j));
                merged = true;
                break;
            }
        }
    }
}

Region::Region(const RECTL& r) {
    if (!RectEmpty(r)) rects_.push_back(r);
}

RECTL Region::Bounds() const {
    RECTL b{0, 0, 0, 0};
    for (const RECTL& r : rects_) b = RectUnion(b, r);
    return b;
}

// Only the parts not yet covered are appended. Adding (0,0)-(10,10) to a region of (0,0)-(5,10)
// leaves the piece (5,0)-(10,10), which then merges back into one rectangle.
void Region::Add(const RECTL& r) {
    if (RectEmpty(r)) return;
    std::vector<RECTL> pieces{r};
    for (const RECTL& have : rects_) {
        std::vector<RECTL> left;
        for (const RECTL& p : pieces) RgnCutOut(p, have, &left);
        pieces.swap(left);
        // Everything is covered already, so the region stays as it was.
        if (pieces.empty()) return;
    }
    rects_.insert(rects_.end(), pieces.begin(), pieces.end());
    RgnCoalesce(&rects_);
}

void Region::Add(const Region& r) {
    for (const RECTL& x : r.rects_) Add(x);
}

void Region::Subtract(const RECTL& r) {
    if (RectEmpty(r) || rects_.empty()) return;
    std::vector<RECTL> out;
    for (const RECTL& have : rects_) RgnCutOut(have, r, &out);
    rects_.swap(out);
    RgnCoalesce(&rects_);
}

void Region::Subtract(const Region& r) {
    for (const RECTL& x : r.rects_) Subtract(x);
}

// An empty r empties the region, as no intersection survives.
void Region::Intersect(const RECTL& r) {
    std::vector<RECTL> out;
    for (const RECTL& have : rects_) {
        RECTL i = RectIntersect(have, r);
        if (!RectEmpty(i)) out.push_back(i);
    }
    rects_.swap(out);
}

void Region::Intersect(const Region& r) {
    // Both lists are disjoint, so the pairwise intersections are too.
    std::vector<RECTL> out;
    for (const RECTL& a : rects_)
        for (const RECTL& b : r.rects_) {
            RECTL i = RectIntersect(a, b);
            if (!RectEmpty(i)) out.push_back(i);
        }
    rects_.swap(out);
    // Pieces split along the other region's inner edges may line up again.
    RgnCoalesce(&rects_);
}

// One shift for the whole list keeps the rectangles disjoint, so nothing is cut or merged.
void Region::Offset(LONG dx, LONG dy) {
    for (RECTL& r : rects_) r = RectOffset(r, dx, dy);
}

bool Region::Contains(LONG x, LONG y) const {
    for (const RECTL& r : rects_)
        if (RectContains(r, x, y)) return true;
    return false;
}

// Meeting along an edge does not count; at least one pixel must be shared.
bool Region::Intersects(const RECTL& r) const {
    for (const RECTL& have : rects_)
        if (!RectEmpty(RectIntersect(have, r))) return true;
    return false;
}

}  // namespace gpi
