// The application heap and the far pointers that address it.
//
// Far pointers. A far pointer is 32 bits: the 16-bit offset in the low word,
// the 16-bit selector in the high word (so in memory the offset comes first).
// A selector names a segment in the layer's selector table; the segment's
// base may move, so a far pointer stays valid for as long as its segment
// lives. FarPtrToNative turns one into a pointer that the host can use; that
// pointer is good until the next allocation in the same heap.
//
// Heap selectors count their offsets in 16-byte paragraphs, so that one
// selector with 16-bit offsets reaches a whole megabyte: the block at offset
// np starts at byte np * 16 of the segment. Offsets of static objects (see
// FarPtrFromStatic) count bytes. Offset arithmetic on a far pointer is
// therefore never done by callers: convert to a native pointer first.
//
// Heaps. One heap per document. A block is exactly the size asked (it takes
// whole paragraphs inside the segment) and is freed with the size it was
// allocated with; a wrong size, or an offset that is not the start of one of
// the heap's blocks, is refused. A heap grows as needed up to HEAP_MAXSIZE,
// which holds the largest document the text store can contain (4095 stored
// lines of 255 bytes, one paragraph-rounded block each, plus the reserved
// paragraph 0 that keeps offset 0 free as the null result); past it an
// allocation returns 0. Tests lower the limit with PmSetHeapLimit.
#pragma once

#include "pm_types.h"

// ---- Far pointers --------------------------------------------------------

typedef ULONG  FARPTR;   // offset in the low word, selector in the high word
typedef USHORT NPBYTE;   // near pointer: an offset within a heap's segment

#define NULLFARPTR        ((FARPTR)0)
#define MAKEP(sel, off)   ((FARPTR)(((ULONG)(USHORT)(sel) << 16) | (ULONG)(USHORT)(off)))
#define SELECTOROF(p)     ((SEL)((ULONG)(p) >> 16))
#define OFFSETOF(p)       ((USHORT)(ULONG)(p))

// The native address of a far pointer, or nullptr when the selector is not
// in use or the offset lies outside its segment.
PBYTE FarPtrToNative(FARPTR fp);

// A far pointer (offset 0) to a static object of cb bytes (at most 65536),
// through a selector of its own; nullptr in, 0 bytes or no selector left gives
// NULLFARPTR. Make it once, before the pointer is first needed.
FARPTR FarPtrFromStatic(PVOID pv, ULONG cb);

// ---- Heap ----------------------------------------------------------------

#define HM_MOVEABLE   0x0001
#define HM_VALIDSIZE  0x0002

#define HEAP_MAXSIZE  0x100000UL   // bytes: 65536 paragraphs

// Creates a heap of cbHeap bytes (0: one paragraph beyond the reserved one).
// selHeapBase must be 0: a heap always gets its own segment. The growth
// increment, the dedicated-block sizes and the options are accepted and not
// needed: every heap grows and may move. NULLHANDLE when no memory is left.
HHEAP WinCreateHeap(SEL selHeapBase, USHORT cbHeap, USHORT cbGrow,
                    USHORT cbMinDed, USHORT cbMaxDed, USHORT fsOptions);

// A far pointer to the start of the heap's segment (its selector, offset 0),
// or NULLFARPTR for an unknown handle.
FARPTR WinLockHeap(HHEAP hHeap);

// Allocates cb bytes (1 or more): returns the block's paragraph offset, or 0
// when the heap cannot grow far enough or the handle is unknown.
NPBYTE WinAllocMem(HHEAP hHeap, USHORT cb);

// Frees a block: returns 0 on success. A refused call (unknown heap, an
// offset that is no block of this heap, or a size other than the allocated
// one) changes nothing and returns npMem, or 0xFFFF when npMem is 0.
NPBYTE WinFreeMem(HHEAP hHeap, NPBYTE npMem, USHORT cb);

// Releases the heap and every block in it; its selector stops resolving.
// Returns NULLHANDLE on success, hHeap itself for an unknown handle.
HHEAP WinDestroyHeap(HHEAP hHeap);

// ---- Test hooks ----------------------------------------------------------

// Caps the size every heap may grow to, in bytes (rounded down to whole
// paragraphs, at least the reserved one); 0 restores HEAP_MAXSIZE. Applies to
// existing heaps from their next growth and to the initial size of new ones.
void PmSetHeapLimit(ULONG cbLimit);

// Number of blocks currently allocated in the heap (0 for an unknown handle).
ULONG PmQueryHeapBlockCount(HHEAP hHeap);

// The size a block was allocated with, or 0 when npMem is not a block of it.
USHORT PmQueryHeapBlockSize(HHEAP hHeap, NPBYTE npMem);
