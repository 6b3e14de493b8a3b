// Basic types of the window system and kernel: integers, handles, message
// parameters, points and rectangles.
#pragma once

#include <cstddef>
#include <cstdint>

typedef uint8_t  UCHAR;
typedef uint8_t  BYTE;
typedef char     CHAR;
typedef int16_t  SHORT;
typedef uint16_t USHORT;
typedef int32_t  LONG;
typedef uint32_t ULONG;
typedef USHORT   BOOL;            // 16-bit, as on the platform

typedef BYTE*       PBYTE;
typedef CHAR*       PCH;
typedef CHAR*       PSZ;
typedef const CHAR* PCSZ;
typedef void*       PVOID;
typedef USHORT*     PUSHORT;
typedef SHORT*      PSHORT;
typedef ULONG*      PULONG;
typedef LONG*       PLONG;

#ifndef TRUE
#define TRUE  1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// Handles are 32-bit. A window handle is an index plus a generation count,
// so a handle that outlived its window is recognised.
typedef ULONG LHANDLE;
typedef LHANDLE HWND;
typedef LHANDLE HAB;
typedef LHANDLE HMQ;
typedef LHANDLE HPS;
typedef LHANDLE HHEAP;
typedef LHANDLE HMODULE;
typedef LHANDLE HACCEL;
typedef LHANDLE HRGN;
typedef USHORT  SEL;

#define NULLHANDLE ((LHANDLE)0)

// Message parameters. Values are packed into the low 32 bits as two 16-bit
// words; a parameter that carries a pointer carries the whole pointer, which
// on this host needs more than 32 bits.
typedef uintptr_t MPARAM;
typedef uintptr_t MRESULT;

#define MPVOID            ((MPARAM)0)
#define MPFROMP(p)        ((MPARAM)(uintptr_t)(p))
#define MPFROMHWND(h)     ((MPARAM)(ULONG)(h))
#define MPFROMCHAR(c)     ((MPARAM)(USHORT)(UCHAR)(c))
#define MPFROMSHORT(s)    ((MPARAM)(USHORT)(s))
#define MPFROM2SHORT(a,b) ((MPARAM)(ULONG)(((ULONG)(USHORT)(a)) | (((ULONG)(USHORT)(b)) << 16)))
#define MPFROMSH2CH(s,a,b) ((MPARAM)(ULONG)(((ULONG)(USHORT)(s)) | (((ULONG)(UCHAR)(a)) << 16) | (((ULONG)(UCHAR)(b)) << 24)))
#define MPFROMLONG(l)     ((MPARAM)(ULONG)(l))

#define PVOIDFROMMP(mp)   ((PVOID)(uintptr_t)(mp))
#define HWNDFROMMP(mp)    ((HWND)(ULONG)(mp))
#define CHAR1FROMMP(mp)   ((UCHAR)((ULONG)(mp)))
#define CHAR2FROMMP(mp)   ((UCHAR)((ULONG)(mp) >> 8))
#define CHAR3FROMMP(mp)   ((UCHAR)((ULONG)(mp) >> 16))
#define CHAR4FROMMP(mp)   ((UCHAR)((ULONG)(mp) >> 24))
#define SHORT1FROMMP(mp)  ((USHORT)(ULONG)(mp))
#define SHORT2FROMMP(mp)  ((USHORT)((ULONG)(mp) >> 16))
#define LONGFROMMP(mp)    ((ULONG)(mp))

#define MRFROMP(p)        ((MRESULT)(uintptr_t)(p))
#define MRFROMSHORT(s)    ((MRESULT)(USHORT)(s))
#define MRFROM2SHORT(a,b) ((MRESULT)MPFROM2SHORT(a,b))
#define MRFROMLONG(l)     ((MRESULT)(ULONG)(l))
#define PVOIDFROMMR(mr)   ((PVOID)(uintptr_t)(mr))
#define SHORT1FROMMR(mr)  ((USHORT)(ULONG)(mr))
#define SHORT2FROMMR(mr)  ((USHORT)((ULONG)(mr) >> 16))
#define LONGFROMMR(mr)    ((ULONG)(mr))

#define MAKEUSHORT(l,h)   ((USHORT)(((USHORT)(UCHAR)(l)) | (((USHORT)(UCHAR)(h)) << 8)))
#define MAKEULONG(l,h)    ((ULONG)(((ULONG)(USHORT)(l)) | (((ULONG)(USHORT)(h)) << 16)))
#define MAKELONG(l,h)     ((LONG)MAKEULONG(l,h))
#define LOUCHAR(w)        ((UCHAR)(w))
#define HIUCHAR(w)        ((UCHAR)((USHORT)(w) >> 8))
#define LOUSHORT(l)       ((USHORT)(ULONG)(l))
#define HIUSHORT(l)       ((USHORT)((ULONG)(l) >> 16))

// Points and rectangles: pixels, origin bottom left, y up. A rectangle
// includes its left and bottom edges and excludes its right and top edges.
struct POINTL { LONG x; LONG y; };
struct RECTL  { LONG xLeft; LONG yBottom; LONG xRight; LONG yTop; };
typedef POINTL* PPOINTL;
typedef RECTL*  PRECTL;

struct SIZEL { LONG cx; LONG cy; };
