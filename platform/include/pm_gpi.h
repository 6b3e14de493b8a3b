// Graphics: presentation spaces, colours, text, fonts, simple figures.
#pragma once

#include "pm_types.h"

// ---- Colours ----------------------------------------------------------------
#define CLR_FALSE       (-5L)
// The palette indices run from -5 to 15, the system colours from -1017 to -1001, and RGB_COLOR
// sets bit 24, so one LONG can carry each kind without a clash: RGB_COLOR(0, 0, 5) is 0x01000005,
// not CLR_YELLOW. RGB_COLOR does not mask its parts, so each must lie within 0 to 255; a blue of
// 256 would turn into a green of 1.
#define CLR_TRUE        (-4L)
#define CLR_DEFAULT     (-3L)
#define CLR_WHITE       (-2L)
#define CLR_BLACK       (-1L)
#define CLR_BACKGROUND  0L
#define CLR_BLUE        1L
#define CLR_RED         2L
#define CLR_PINK        3L
#define CLR_GREEN       4L
#define CLR_CYAN        5L
#define CLR_YELLOW      6L
#define CLR_NEUTRAL     7L
#define CLR_DARKGRAY    8L
#define CLR_DARKBLUE    9L
#define CLR_DARKRED     10L
#define CLR_DARKPINK    11L
#define CLR_DARKGREEN   12L
#define CLR_DARKCYAN    13L
#define CLR_BROWN       14L
#define CLR_PALEGRAY    15L

// System colours: the look of frames, menus, controls and dialogs.
#define SYSCLR_WINDOW             (-1001L)  // client background (white)
#define SYSCLR_WINDOWTEXT         (-1002L)
#define SYSCLR_DIALOGBACKGROUND   (-1003L)  // light grey
#define SYSCLR_BUTTONLIGHT        (-1004L)
#define SYSCLR_BUTTONMIDDLE       (-1005L)
#define SYSCLR_BUTTONDARK         (-1006L)
#define SYSCLR_MENU               (-1007L)
#define SYSCLR_MENUTEXT           (-1008L)
#define SYSCLR_MENUHILITEBGND     (-1009L)
#define SYSCLR_MENUHILITE         (-1010L)
#define SYSCLR_MENUDISABLEDTEXT   (-1011L)
#define SYSCLR_HILITEBACKGROUND   (-1012L)
#define SYSCLR_HILITEFOREGROUND   (-1013L)
#define SYSCLR_SCROLLBAR          (-1014L)
#define SYSCLR_WINDOWFRAME        (-1015L)
#define SYSCLR_DISABLEDTEXT       (-1016L)
#define SYSCLR_ENTRYFIELD         (-1017L)

// A colour given as 0x00RRGGBB; GpiSetColor and friends accept it too.
#define RGB_COLOR(r,g,b) ((LONG)(0x01000000L | ((LONG)(r) << 16) | ((LONG)(g) << 8) | (LONG)(b)))

// ---- Results ----------------------------------------------------------------
#define GPI_ERROR 0L
#define GPI_OK    1L
// Nonzero, so a plain truth test on a LONG result would take this error for success.
#define GPI_ALTERROR (-1L)

// ---- Fonts ------------------------------------------------------------------
#define FACESIZE 32

#define QF_PUBLIC  1L
#define QF_PRIVATE 2L

// GpiCreateLogFont's two successes: FONT_DEFAULT means that no font matched and the default one
// stands in, so a nonzero result alone does not prove the wanted face was found.
#define FONT_DEFAULT 1L
#define FONT_MATCH   2L

#define LCID_DEFAULT 0L

// Separate bits, to be ORed into fsSelection: bold italic is 0x0021.
#define FATTR_SEL_ITALIC     0x0001
#define FATTR_SEL_UNDERSCORE 0x0002
#define FATTR_SEL_STRIKEOUT  0x0010
#define FATTR_SEL_BOLD       0x0020

#define FATTR_TYPE_FIXED     0x0002  // fsType: the font must be fixed-pitch
#define FATTR_FONTUSE_NOMIX  0x0002

// Fixed pitch is bit 0x0001 here but 0x0002 in FATTRS, so fsType must be translated, not copied,
// when a request is built from queried metrics.
#define FM_TYPE_FIXED        0x0001  // FONTMETRICS fsType
// The same value as FM_TYPE_FIXED, but tested in fsDefn.
#define FM_DEFN_OUTLINE      0x0001

struct FATTRS {
    USHORT usRecordLength;
    USHORT fsSelection;
    LONG   lMatch;
    CHAR   szFacename[FACESIZE];
    USHORT idRegistry;
    USHORT usCodePage;
    LONG   lMaxBaselineExt;
    LONG   lAveCharWidth;
    USHORT fsType;
    USHORT fsFontUse;
};
// Holds only while LONG is four bytes: 2 + 2 + 4 + 32 + 2 + 2 + 4 + 4 + 2 + 2 = 56, with no
// padding.
static_assert(sizeof(FATTRS) == 56, "FATTRS is 56 bytes");
typedef FATTRS* PFATTRS;

struct FONTMETRICS {
    CHAR   szFamilyname[FACESIZE];
    CHAR   szFacename[FACESIZE];
    USHORT idRegistry;
    USHORT usCodePage;
    LONG   lEmHeight;
    LONG   lXHeight;
    LONG   lMaxAscender;
    LONG   lMaxDescender;
    LONG   lLowerCaseAscent;
    LONG   lLowerCaseDescent;
    LONG   lInternalLeading;
    LONG   lExternalLeading;
    LONG   lAveCharWidth;
    LONG   lMaxCharInc;
    LONG   lEmInc;
    LONG   lMaxBaselineExt;
    SHORT  sCharSlope;
    SHORT  sInlineDir;
    SHORT  sCharRot;
    USHORT usWeightClass;
    USHORT usWidthClass;
    SHORT  sXDeviceRes;
    SHORT  sYDeviceRes;
    SHORT  sFirstChar;
    SHORT  sLastChar;
    SHORT  sDefaultChar;
    SHORT  sBreakChar;
    // Point sizes are in tenths of a point: 120 is 12 point.
    SHORT  sNominalPointSize;
    SHORT  sMinimumPointSize;
    SHORT  sMaximumPointSize;
    USHORT fsType;
    USHORT fsDefn;
    USHORT fsSelection;
    USHORT fsCapabilities;
    LONG   lSubscriptXSize;
    LONG   lSubscriptYSize;
    LONG   lSubscriptXOffset;
    LONG   lSubscriptYOffset;
    LONG   lSuperscriptXSize;
    LONG   lSuperscriptYSize;
    LONG   lSuperscriptXOffset;
    LONG   lSuperscriptYOffset;
    LONG   lUnderscoreSize;
    LONG   lUnderscorePosition;
    LONG   lStrikeoutSize;
    LONG   lStrikeoutPosition;
    SHORT  sKerningPairs;
    SHORT  sFamilyClass;
    LONG   lMatch;
};
static_assert(sizeof(FONTMETRICS) == 208, "FONTMETRICS is 208 bytes");
typedef FONTMETRICS* PFONTMETRICS;

// Exactly eight characters with no NUL promised, so string functions must not be used on it.
struct STR8 { CHAR str[8]; };
typedef STR8* PSTR8;

// Background mix: text leaves the background alone, or paints each
// character's cell in the background colour first.
#define BM_DEFAULT      0L
#define BM_OVERPAINT    2L
#define BM_LEAVEALONE   5L

// ---- Calls ------------------------------------------------------------------
BOOL  GpiSetColor(HPS hps, LONG lColor);
BOOL  GpiSetBackColor(HPS hps, LONG lColor);
BOOL  GpiSetBackMix(HPS hps, LONG lMixMode);
BOOL  GpiMove(HPS hps, const POINTL* pptl);
// Draws from the current position, which GpiMove sets, and leaves it at the end of the text, so
// consecutive calls continue one line. lCount gives the length, not a NUL.
LONG  GpiCharString(HPS hps, LONG lCount, PCSZ pchString);
LONG  GpiCharStringAt(HPS hps, const POINTL* pptlStart, LONG lCount, PCSZ pchString);

BOOL  GpiLoadFonts(HAB hab, PCSZ pszFilename);
// *plReqFonts holds the number of records wanted on entry and the number given on return;
// lMetricsLength is the size of one record, not of the whole array.
LONG  GpiQueryFonts(HPS hps, ULONG flOptions, PCSZ pszFacename, PLONG plReqFonts,
                    LONG lMetricsLength, PFONTMETRICS afmMetrics);
LONG  GpiCreateLogFont(HPS hps, const STR8* pName, LONG lLcid, const FATTRS* pfatAttrs);
// Select another set first, such as LCID_DEFAULT through GpiSetCharSet: an lcid that is still the
// current character set cannot be deleted.
BOOL  GpiDeleteSetId(HPS hps, LONG lLcid);
BOOL  GpiSetCharSet(HPS hps, LONG llcid);
