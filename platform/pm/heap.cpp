// The application heap and the selector table behind far pointers.
//
//   1. Selector table     segments by selector: base, limit, granularity
//   2. Heap bookkeeping   free extents and block sizes, kept outside the heap
//   3. Heap calls         WinCreateHeap ... WinDestroyHeap
//   4. Test hooks
//
// A heap reserves HEAP_MAXSIZE of address space when it is made; the host
// commits pages as they are touched. Growth only raises the segment's limit,
// so the base does not move here, but nothing outside relies on that: callers
// go through the selector.
#include "pm_heap.h"

#include <sys/mman.h>

#include <deque>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace {

// ======================================================================
// 1. Selector table
// ======================================================================

constexpr USHORT kSelectorRpl = 7;     // local table, ring 3: the classic low bits
constexpr size_t kMaxSelectors = 8192;
constexpr int kParagraphShift = 4;
constexpr ULONG kParagraph = 1u << kParagraphShift;
constexpr ULONG kMaxParagraphs = HEAP_MAXSIZE / kParagraph;

struct Segment {
    PBYTE base = nullptr;
    ULONG limit = 0;    // bytes addressable
    int shift = 0;      // offsets count bytes (0) or paragraphs (4)
    bool used = false;
};

std::vector<Segment> segments(1);     // index 0 is never handed out
std::deque<size_t> freeSegments;      // oldest first, so a stale selector stays dead longest

SEL SelectorFromIndex(size_t index) { return static_cast<SEL>((index << 3) | kSelectorRpl); }

Segment* SegmentOf(SEL sel) {
    if ((sel & 7) != kSelectorRpl) return nullptr;
    size_t index = sel >> 3;
    if (index == 0 || index >= segments.size() || !segments[index].used) return nullptr;
    return &segments[index];
}

SEL AllocSelector(PBYTE base, ULONG limit, int shift) {
    size_t index;
    if (!freeSegments.empty()) {
        index = freeSegments.front();
        freeSegments.pop_front();
    } else if (segments.size() < kMaxSelectors) {
        index = segments.size();
        segments.emplace_back();
    } else {
        return 0;
    }
    segments[index] = Segment{base, limit, shift, true};
    return SelectorFromIndex(index);
}

void FreeSelector(SEL sel) {
    Segment* seg = SegmentOf(sel);
    if (!seg) return;
    *seg = Segment{};
    freeSegments.push_back(sel >> 3);
}

// ======================================================================
// 2. Heap bookkeeping
// ======================================================================

// Paragraph numbers and counts; 32 bits so that the end of a 65536-paragraph
// segment is representable.
typedef uint32_t Para;

ULONG heapLimitParas = kMaxParagraphs;

struct Heap {
    PBYTE memory = nullptr;
    SEL sel = 0;
    Para capacity = 0;                       // paragraphs committed, paragraph 0 included
    std::map<Para, Para> freeByStart;        // start -> length
    std::set<std::pair<Para, Para>> freeBySize;  // (length, start): best fit, lowest address
    std::vector<USHORT> blockBytes;          // per paragraph: size of the block starting there
    ULONG blockCount = 0;
    USHORT generation = 0;
    bool used = false;
};

std::vector<Heap> heaps;

Para ParagraphsFor(ULONG cb) { return static_cast<Para>((cb + kParagraph - 1) / kParagraph); }

void AddFreeExtent(Heap& h, Para start, Para length) {
    auto next = h.freeByStart.lower_bound(start);
    if (next != h.freeByStart.begin()) {
        auto prev = std::prev(next);
        if (prev->first + prev->second == start) {
            start = prev->first;
            length += prev->second;
            h.freeBySize.erase({prev->second, prev->first});
            h.freeByStart.erase(prev);
        }
    }
    if (next != h.freeByStart.end() && next->first == start + length) {
        length += next->second;
        h.freeBySize.erase({next->second, next->first});
        h.freeByStart.erase(next);
    }
    h.freeByStart.emplace(start, length);
    h.freeBySize.emplace(length, start);
}

// Raises the committed size so that a block of `need` paragraphs fits at the
// end; false when that would pass the limit.
bool GrowHeap(Heap& h, Para need) {
    Para tailFree = 0;
    if (!h.freeByStart.empty()) {
        auto last = std::prev(h.freeByStart.end());
        if (last->first + last->second == h.capacity) tailFree = last->second;
    }
    Para required = h.capacity + need - tailFree;
    if (required > heapLimitParas) return false;
    Para grown = std::max(required, std::min<Para>(h.capacity * 2, heapLimitParas));
    Para old = h.capacity;
    h.capacity = grown;
    h.blockBytes.resize(grown, 0);
    segments[h.sel >> 3].limit = grown * kParagraph;
    AddFreeExtent(h, old, grown - old);
    return true;
}

Heap* HeapOf(HHEAP hHeap) {
    size_t index = (hHeap & 0xFFFF);
    if (index == 0 || index > heaps.size()) return nullptr;
    Heap& h = heaps[index - 1];
    if (!h.used || h.generation != (hHeap >> 16)) return nullptr;
    return &h;
}

}  // namespace

// ======================================================================
// Far pointers
// ======================================================================

PBYTE FarPtrToNative(FARPTR fp) {
    Segment* seg = SegmentOf(SELECTOROF(fp));
    if (!seg) return nullptr;
    ULONG byte = static_cast<ULONG>(OFFSETOF(fp)) << seg->shift;
    if (byte >= seg->limit) return nullptr;
    return seg->base + byte;
}

FARPTR FarPtrFromStatic(PVOID pv, ULONG cb) {
    if (!pv || cb == 0 || cb > 0x10000) return NULLFARPTR;
    SEL sel = AllocSelector(static_cast<PBYTE>(pv), cb, 0);
    return sel ? MAKEP(sel, 0) : NULLFARPTR;
}

// ======================================================================
// 3. Heap calls
// ======================================================================

HHEAP WinCreateHeap(SEL selHeapBase, USHORT cbHeap, USHORT /*cbGrow*/,
                    USHORT /*cbMinDed*/, USHORT /*cbMaxDed*/, USHORT /*fsOptions*/) {
    if (selHeapBase != 0) return NULLHANDLE;
    void* memory = mmap(nullptr, HEAP_MAXSIZE, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (memory == MAP_FAILED) return NULLHANDLE;

    // Paragraph 0 is reserved so that no block ever sits at offset 0.
    Para capacity = std::min<Para>(1 + std::max<Para>(ParagraphsFor(cbHeap), 1), heapLimitParas);
    SEL sel = AllocSelector(static_cast<PBYTE>(memory), capacity * kParagraph, kParagraphShift);
    if (!sel) {
        munmap(memory, HEAP_MAXSIZE);
        return NULLHANDLE;
    }

    size_t index = 0;
    while (index < heaps.size() && heaps[index].used) ++index;
    if (index == heaps.size()) heaps.emplace_back();
    if (index >= 0xFFFF) {
        FreeSelector(sel);
        munmap(memory, HEAP_MAXSIZE);
        return NULLHANDLE;
    }
    Heap& h = heaps[index];
    USHORT generation = static_cast<USHORT>(h.generation + 1);
    h = Heap{};
    h.memory = static_cast<PBYTE>(memory);
    h.sel = sel;
    h.capacity = capacity;
    h.blockBytes.assign(capacity, 0);
    h.generation = generation;
    h.used = true;
    if (capacity > 1) AddFreeExtent(h, 1, capacity - 1);
    return static_cast<HHEAP>((static_cast<ULONG>(generation) << 16) | (index + 1));
}

FARPTR WinLockHeap(HHEAP hHeap) {
    Heap* h = HeapOf(hHeap);
    return h ? MAKEP(h->sel, 0) : NULLFARPTR;
}

NPBYTE WinAllocMem(HHEAP hHeap, USHORT cb) {
    Heap* h = HeapOf(hHeap);
    if (!h || cb == 0) return 0;
    Para need = ParagraphsFor(cb);
    auto fit = h->freeBySize.lower_bound({need, 0});
    if (fit == h->freeBySize.end()) {
        if (!GrowHeap(*h, need)) return 0;
        fit = h->freeBySize.lower_bound({need, 0});
    }
    auto [length, start] = *fit;
    // Extents never meet (they are joined when freed), so what is left of
    // this one meets none either: its two entries are reused, not remade.
    auto bySize = h->freeBySize.extract(fit);
    auto byStart = h->freeByStart.extract(start);
    if (length > need) {
        bySize.value() = {length - need, start + need};
        byStart.key() = start + need;
        byStart.mapped() = length - need;
        h->freeBySize.insert(std::move(bySize));
        h->freeByStart.insert(std::move(byStart));
    }
    h->blockBytes[start] = cb;
    ++h->blockCount;
    return static_cast<NPBYTE>(start);
}

NPBYTE WinFreeMem(HHEAP hHeap, NPBYTE npMem, USHORT cb) {
    const NPBYTE refused = npMem ? npMem : static_cast<NPBYTE>(0xFFFF);
    Heap* h = HeapOf(hHeap);
    if (!h || npMem == 0 || cb == 0 || npMem >= h->capacity || h->blockBytes[npMem] != cb)
        return refused;
    h->blockBytes[npMem] = 0;
    --h->blockCount;
    AddFreeExtent(*h, npMem, ParagraphsFor(cb));
    return 0;
}

HHEAP WinDestroyHeap(HHEAP hHeap) {
    Heap* h = HeapOf(hHeap);
    if (!h) return hHeap;
    FreeSelector(h->sel);
    munmap(h->memory, HEAP_MAXSIZE);
    USHORT generation = h->generation;
    *h = Heap{};
    h->generation = generation;
    return NULLHANDLE;
}

// ======================================================================
// 4. Test hooks
// ======================================================================

void PmSetHeapLimit(ULONG cbLimit) {
    if (cbLimit == 0 || cbLimit > HEAP_MAXSIZE) cbLimit = HEAP_MAXSIZE;
    heapLimitParas = std::max<ULONG>(cbLimit / kParagraph, 1);
}

ULONG PmQueryHeapBlockCount(HHEAP hHeap) {
    Heap* h = HeapOf(hHeap);
    return h ? h->blockCount : 0;
}

USHORT PmQueryHeapBlockSize(HHEAP hHeap, NPBYTE npMem) {
    Heap* h = HeapOf(hHeap);
    if (!h || npMem == 0 || npMem >= h->capacity) return 0;
    return h->blockBytes[npMem];
}
