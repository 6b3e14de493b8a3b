// The window manager: windows, classes, messages, input, painting, caret,
// timers, menus, scroll bars, controls, dialogs, message boxes, resources.
//
//  1. Constants: messages, styles, identifiers
//  2. Structures: QMSG, CREATESTRUCT, SWP, resource templates
//  3. Calls
#pragma once

#include "pm_types.h"
#include "pm_nls.h"

typedef MRESULT (*PFNWP)(HWND, USHORT, MPARAM, MPARAM);
#define EXPENTRY

// ============================================================================
// 1. Constants
// ============================================================================

// ---- Special windows --------------------------------------------------------
#define HWND_DESKTOP   ((HWND)1)
#define HWND_OBJECT    ((HWND)2)
#define HWND_TOP       ((HWND)3)
#define HWND_BOTTOM    ((HWND)4)

// ---- Messages ---------------------------------------------------------------
#define WM_NULL              0x0000
#define WM_CREATE            0x0001  // mp1 control data, mp2 CREATESTRUCT*; TRUE aborts
#define WM_DESTROY           0x0002
#define WM_ENABLE            0x0004  // mp1 TRUE when enabled
#define WM_SHOW              0x0005  // mp1 TRUE when shown
#define WM_MOVE              0x0006
#define WM_SIZE              0x0007  // mp1 old cx,cy; mp2 new cx,cy
#define WM_ADJUSTWINDOWPOS   0x0008
#define WM_SETWINDOWPARAMS   0x000B  // the window's text changed
#define WM_ACTIVATE          0x000D  // mp1 TRUE when activated
#define WM_SETFOCUS          0x000F  // mp1 the other window, mp2 TRUE when receiving
#define WM_COMMAND           0x0020  // mp1 command, mp2 MPFROM2SHORT(CMDSRC_*, fMouse)
#define WM_SYSCOMMAND        0x0021
#define WM_HELP              0x0022
#define WM_PAINT             0x0023
#define WM_TIMER             0x0024  // mp1 timer id
#define WM_CLOSE             0x0029
#define WM_QUIT              0x002A
#define WM_ERASEBACKGROUND   0x004F
#define WM_CONTROL           0x0030  // mp1 MPFROM2SHORT(id, notify code), mp2 control hwnd
#define WM_VSCROLL           0x0031  // mp1 scroll bar id, mp2 MPFROM2SHORT(pos, SB_*)
#define WM_HSCROLL           0x0032
#define WM_INITMENU          0x0033  // mp1 submenu id, mp2 submenu hwnd
#define WM_MENUSELECT        0x0034
#define WM_MENUEND           0x0035
#define WM_QUERYDLGCODE      0x003A  // returns DLGC_*
#define WM_INITDLG           0x003B  // mp1 focus hwnd, mp2 creation parameters
// The session ends and the program cannot stay: a signal asked it to end
// (mp1 SHORT the signal's number) or the display went away (mp1 0: nothing
// can be shown any more). Sent to the client window of the program's main
// frame at once, from whatever message loop runs, modal ones included; the
// procedure keeps what must be kept, shows nothing and asks nothing. When it
// returns, the process ends with exit code 128 + the signal, or 1.
#define WM_SAVEAPPLICATION   0x003E
#define WM_MOUSEMOVE         0x0070  // mp1 MPFROM2SHORT(x, y) window coordinates
#define WM_BUTTON1DOWN       0x0071
#define WM_BUTTON1UP         0x0072
#define WM_BUTTON1DBLCLK     0x0073
#define WM_BUTTON2DOWN       0x0074
#define WM_BUTTON2UP         0x0075
#define WM_BUTTON2DBLCLK     0x0076
#define WM_BUTTON3DOWN       0x0077
#define WM_BUTTON3UP         0x0078
#define WM_BUTTON3DBLCLK     0x0079
#define WM_CHAR              0x007A
#define WM_USER              0x1000

// ---- WM_CHAR ----------------------------------------------------------------
// mp1: flags (low word), repeat count (byte 2), scan code (byte 3)
// mp2: character (low word), virtual key (high word)
#define KC_NONE          0x0000
#define KC_CHAR          0x0001
#define KC_VIRTUALKEY    0x0002
#define KC_SCANCODE      0x0004
#define KC_SHIFT         0x0008
#define KC_CTRL          0x0010
#define KC_ALT           0x0020
#define KC_KEYUP         0x0040
#define KC_PREVDOWN      0x0080
#define KC_LONEKEY       0x0100
#define KC_DEADKEY       0x0200
#define KC_COMPOSITE     0x0400
#define KC_INVALIDCOMP   0x0800
#define KC_TOGGLE        0x1000
#define KC_INVALIDCHAR   0x2000

#define VK_BUTTON1   0x01
#define VK_BUTTON2   0x02
#define VK_BUTTON3   0x03
#define VK_BREAK     0x04
#define VK_BACKSPACE 0x05
#define VK_TAB       0x06
#define VK_BACKTAB   0x07
#define VK_NEWLINE   0x08
#define VK_SHIFT     0x09
#define VK_CTRL      0x0A
#define VK_ALT       0x0B
#define VK_ALTGRAF   0x0C
#define VK_PAUSE     0x0D
#define VK_CAPSLOCK  0x0E
#define VK_ESC       0x0F
#define VK_SPACE     0x10
#define VK_PAGEUP    0x11
#define VK_PAGEDOWN  0x12
#define VK_END       0x13
#define VK_HOME      0x14
#define VK_LEFT      0x15
#define VK_UP        0x16
#define VK_RIGHT     0x17
#define VK_DOWN      0x18
#define VK_PRINTSCRN 0x19
#define VK_INSERT    0x1A
#define VK_DELETE    0x1B
#define VK_SCRLLOCK  0x1C
#define VK_NUMLOCK   0x1D
#define VK_ENTER     0x1E
#define VK_SYSRQ     0x1F
#define VK_F1        0x20
#define VK_F2        0x21
#define VK_F3        0x22
#define VK_F4        0x23
#define VK_F5        0x24
#define VK_F6        0x25
#define VK_F7        0x26
#define VK_F8        0x27
#define VK_F9        0x28
#define VK_F10       0x29
#define VK_F11       0x2A
#define VK_F12       0x2B

// ---- Window styles ----------------------------------------------------------
#define WS_VISIBLE       0x80000000UL
#define WS_DISABLED      0x40000000UL
#define WS_CLIPCHILDREN  0x20000000UL
#define WS_CLIPSIBLINGS  0x10000000UL
#define WS_PARENTCLIP    0x08000000UL
#define WS_SAVEBITS      0x04000000UL
#define WS_SYNCPAINT     0x02000000UL
#define WS_MINIMIZED     0x01000000UL
#define WS_MAXIMIZED     0x00800000UL
#define WS_GROUP         0x00010000UL
#define WS_TABSTOP       0x00020000UL
#define WS_MULTISELECT   0x00040000UL

// Class styles
#define CS_MOVENOTIFY    0x00000001UL
#define CS_SIZEREDRAW    0x00000004UL
#define CS_HITTEST       0x00000008UL
#define CS_PUBLIC        0x00000010UL
#define CS_FRAME         0x00000020UL
#define CS_CLIPCHILDREN  0x20000000UL
#define CS_CLIPSIBLINGS  0x10000000UL
#define CS_PARENTCLIP    0x08000000UL
#define CS_SAVEBITS      0x04000000UL
#define CS_SYNCPAINT     0x02000000UL

// ---- Frame ------------------------------------------------------------------
#define FS_ICON            0x00000001UL
#define FS_ACCELTABLE      0x00000002UL
#define FS_SHELLPOSITION   0x00000004UL
#define FS_TASKLIST        0x00000008UL
#define FS_NOBYTEALIGN     0x00000010UL
#define FS_NOMOVEWITHOWNER 0x00000020UL
#define FS_SYSMODAL        0x00000040UL
#define FS_DLGBORDER       0x00000080UL
#define FS_BORDER          0x00000100UL
#define FS_SCREENALIGN     0x00000200UL
#define FS_MOUSEALIGN      0x00000400UL
#define FS_SIZEBORDER      0x00000800UL

#define FCF_TITLEBAR       0x00000001UL
#define FCF_SYSMENU        0x00000002UL
#define FCF_MENU           0x00000004UL
#define FCF_SIZEBORDER     0x00000008UL
#define FCF_MINBUTTON      0x00000010UL
#define FCF_MAXBUTTON      0x00000020UL
#define FCF_MINMAX         0x00000030UL
#define FCF_VERTSCROLL     0x00000040UL
#define FCF_HORZSCROLL     0x00000080UL
#define FCF_DLGBORDER      0x00000100UL
#define FCF_BORDER         0x00000200UL
#define FCF_SHELLPOSITION  0x00000400UL
#define FCF_TASKLIST       0x00000800UL
#define FCF_NOBYTEALIGN    0x00001000UL
#define FCF_NOMOVEWITHOWNER 0x00002000UL
#define FCF_ICON           0x00004000UL
#define FCF_ACCELTABLE     0x00008000UL
#define FCF_STANDARD       0x0000CC3FUL

#define FID_SYSMENU     0x8002
#define FID_TITLEBAR    0x8003
#define FID_MINMAX      0x8004
#define FID_MENU        0x8005
#define FID_VERTSCROLL  0x8006
#define FID_HORZSCROLL  0x8007
#define FID_CLIENT      0x8008

// ---- WinQueryWindow ---------------------------------------------------------
#define QW_NEXT       0
#define QW_PREV       1
#define QW_TOP        2
#define QW_BOTTOM     3
#define QW_OWNER      4
#define QW_PARENT     5
#define QW_NEXTTOP    6
#define QW_PREVTOP    7
#define QW_FRAMEOWNER 8

// Window words: byte offsets into the class's cbWindowData.
#define QWL_USER 0

// ---- WinSetWindowPos --------------------------------------------------------
#define SWP_SIZE        0x0001
#define SWP_MOVE        0x0002
#define SWP_ZORDER      0x0004
#define SWP_SHOW        0x0008
#define SWP_HIDE        0x0010
#define SWP_NOREDRAW    0x0020
#define SWP_NOADJUST    0x0040
#define SWP_ACTIVATE    0x0080
#define SWP_DEACTIVATE  0x0100
#define SWP_MINIMIZE    0x0400
#define SWP_MAXIMIZE    0x0800
#define SWP_RESTORE     0x1000

// ---- WM_COMMAND sources -----------------------------------------------------
#define CMDSRC_PUSHBUTTON   1
#define CMDSRC_MENU         2
#define CMDSRC_ACCELERATOR  3
#define CMDSRC_OTHER        0

// ---- Dialogs ----------------------------------------------------------------
#define DID_OK      1
#define DID_CANCEL  2
#define DID_ERROR   0xFFFF

// WM_QUERYDLGCODE answers
#define DLGC_ENTRYFIELD  0x0001
#define DLGC_BUTTON      0x0002
#define DLGC_RADIOBUTTON 0x0004
#define DLGC_STATIC      0x0008
#define DLGC_DEFAULT     0x0010
#define DLGC_PUSHBUTTON  0x0020
#define DLGC_CHECKBOX    0x0040
#define DLGC_SCROLLBAR   0x0080
#define DLGC_MENU        0x0100
#define DLGC_TABONCLICK  0x0200
#define DLGC_MLE         0x0400

// ---- Built-in window classes ------------------------------------------------
#define WC_FRAME      ((PCSZ)"#1")
#define WC_BUTTON     ((PCSZ)"#3")
#define WC_MENU       ((PCSZ)"#4")
#define WC_STATIC     ((PCSZ)"#5")
#define WC_ENTRYFIELD ((PCSZ)"#6")
#define WC_LISTBOX    ((PCSZ)"#7")
#define WC_SCROLLBAR  ((PCSZ)"#8")
#define WC_TITLEBAR   ((PCSZ)"#9")

// ---- Static -----------------------------------------------------------------
#define SS_TEXT          0x0001
#define SS_GROUPBOX      0x0002
#define SS_ICON          0x0003
#define SS_BITMAP        0x0004
#define SS_FGNDRECT      0x0005
#define SS_HALFTONERECT  0x0006
#define SS_BKGNDRECT     0x0007
#define SS_FGNDFRAME     0x0008
#define SS_HALFTONEFRAME 0x0009
#define SS_BKGNDFRAME    0x000A

// Text drawing (static styles and WinDrawText)
#define DT_LEFT        0x0000
#define DT_QUERYEXTENT 0x0002
#define DT_UNDERSCORE  0x0010
#define DT_STRIKEOUT   0x0020
#define DT_TEXTATTRS   0x0040
#define DT_EXTERNALLEADING 0x0080
#define DT_CENTER      0x0100
#define DT_RIGHT       0x0200
#define DT_TOP         0x0000
#define DT_VCENTER     0x0400
#define DT_BOTTOM      0x0800
#define DT_HALFTONE    0x1000
#define DT_MNEMONIC    0x2000
#define DT_WORDBREAK   0x4000
#define DT_ERASERECT   0x8000

// WinDrawBorder
#define DB_PATCOPY     0x0000
#define DB_PATINVERT   0x0001
#define DB_DESTINVERT  0x0002
#define DB_AREAMIXMODE 0x0003
#define DB_ROP         0x0007
#define DB_INTERIOR    0x0008
#define DB_AREAATTRS   0x0010
#define DB_STANDARD    0x0100
#define DB_DLGBORDER   0x0200

// ---- Buttons ----------------------------------------------------------------
#define BS_PUSHBUTTON   0
#define BS_CHECKBOX     1
#define BS_AUTOCHECKBOX 2
#define BS_RADIOBUTTON  3
#define BS_AUTORADIOBUTTON 4
#define BS_3STATE       5
#define BS_AUTO3STATE   6
#define BS_USERBUTTON   7
#define BS_HELP         0x0100
#define BS_SYSCOMMAND   0x0200
#define BS_DEFAULT      0x0400
#define BS_NOPOINTERFOCUS 0x0800
#define BS_NOBORDER     0x1000

#define BM_CLICK        0x0120
#define BM_QUERYCHECKINDEX 0x0121
#define BM_QUERYHILITE  0x0122
#define BM_SETHILITE    0x0123
#define BM_QUERYCHECK   0x0124
#define BM_SETCHECK     0x0125
#define BM_SETDEFAULT   0x0126

#define BN_CLICKED      1
#define BN_DBLCLICKED   2
#define BN_PAINT        3

// ---- Entry fields -----------------------------------------------------------
#define ES_LEFT        0x0000
#define ES_CENTER      0x0001
#define ES_RIGHT       0x0002
#define ES_AUTOSCROLL  0x0004
#define ES_MARGIN      0x0008
#define ES_AUTOTAB     0x0010
#define ES_READONLY    0x0020
#define ES_COMMAND     0x0040
#define ES_UNREADABLE  0x0080

#define EM_QUERYCHANGED   0x0140
#define EM_QUERYSEL       0x0141  // returns MRFROM2SHORT(first, after last)
#define EM_SETSEL         0x0142  // mp1 MPFROM2SHORT(first, after last)
#define EM_SETTEXTLIMIT   0x0143  // mp1 limit in characters
#define EM_CUT            0x0144
#define EM_COPY           0x0145
#define EM_CLEAR          0x0146
#define EM_PASTE          0x0147
#define EM_QUERYFIRSTCHAR 0x0148
#define EM_SETFIRSTCHAR   0x0149

#define EN_SETFOCUS   0x0001
#define EN_KILLFOCUS  0x0002
#define EN_CHANGE     0x0004
#define EN_SCROLL     0x0008
#define EN_MEMERROR   0x0010
#define EN_OVERFLOW   0x0020

// The limit an entry field has until EM_SETTEXTLIMIT changes it.
#define ENTRYFIELD_DEFAULT_LIMIT 32

// ---- List boxes -------------------------------------------------------------
#define LS_MULTIPLESEL 0x0001
#define LS_OWNERDRAW   0x0002
#define LS_NOADJUSTPOS 0x0004

#define LM_QUERYITEMCOUNT      0x0160
#define LM_INSERTITEM          0x0161  // mp1 index or LIT_*, mp2 text; returns the index
#define LM_SETTOPINDEX         0x0162
#define LM_DELETEITEM          0x0163
#define LM_SELECTITEM          0x0164  // mp1 index, mp2 TRUE to select
#define LM_QUERYSELECTION      0x0165  // mp1 LIT_FIRST; returns index or LIT_NONE
#define LM_SETITEMTEXT         0x0166
#define LM_QUERYITEMTEXTLENGTH 0x0167
#define LM_QUERYITEMTEXT       0x0168  // mp1 MPFROM2SHORT(index, cchMax), mp2 buffer
#define LM_SETITEMHANDLE       0x0169
#define LM_QUERYITEMHANDLE     0x016A
#define LM_SEARCHSTRING        0x016B
#define LM_SETITEMHEIGHT       0x016C
#define LM_QUERYTOPINDEX       0x016D
#define LM_DELETEALL           0x016E

#define LIT_END            (-1)
#define LIT_SORTASCENDING  (-2)
#define LIT_SORTDESCENDING (-3)
#define LIT_NONE           (-1)
#define LIT_FIRST          (-1)
#define LIT_ERROR          (-3)

#define LN_SELECT     1
#define LN_SETFOCUS   2
#define LN_KILLFOCUS  3
#define LN_SCROLL     4
#define LN_ENTER      5

// ---- Menus ------------------------------------------------------------------
#define MIS_TEXT            0x0001
#define MIS_BITMAP          0x0002
#define MIS_SEPARATOR       0x0004
#define MIS_OWNERDRAW       0x0008
#define MIS_SUBMENU         0x0010
#define MIS_MULTMENU        0x0020
#define MIS_SYSCOMMAND      0x0040
#define MIS_HELP            0x0080
#define MIS_STATIC          0x0100
#define MIS_BUTTONSEPARATOR 0x0200
#define MIS_BREAK           0x0400
#define MIS_BREAKSEPARATOR  0x0800

#define MIA_NODISMISS  0x0020
#define MIA_FRAMED     0x1000
#define MIA_CHECKED    0x2000
#define MIA_DISABLED   0x4000
#define MIA_HILITED    0x8000

#define MIT_END        (-1)
#define MIT_NONE       (-1)
#define MIT_ERROR      (-1)

#define MM_INSERTITEM        0x0180
#define MM_DELETEITEM        0x0181
#define MM_QUERYITEM         0x0182
#define MM_SETITEM           0x0183
#define MM_QUERYITEMCOUNT    0x0184
#define MM_STARTMENUMODE     0x0185
#define MM_ENDMENUMODE       0x0186
#define MM_REMOVEITEM        0x0188
#define MM_SELECTITEM        0x0189
#define MM_QUERYSELITEMID    0x018A
#define MM_QUERYITEMTEXT     0x018B  // mp1 MPFROM2SHORT(id, cchMax), mp2 buffer
#define MM_QUERYITEMTEXTLENGTH 0x018C
#define MM_SETITEMHANDLE     0x018D
#define MM_SETITEMTEXT       0x018E  // mp1 id, mp2 text
#define MM_ITEMPOSITIONFROMID 0x018F
#define MM_ITEMIDFROMPOSITION 0x0190
#define MM_QUERYITEMATTR     0x0191  // mp1 MPFROM2SHORT(id, fIncludeSubmenus), mp2 mask
#define MM_SETITEMATTR       0x0192  // mp1 MPFROM2SHORT(id, fIncludeSubmenus), mp2 MPFROM2SHORT(mask, data)
#define MM_ISITEMVALID       0x0193

// ---- Scroll bars ------------------------------------------------------------
#define SBS_HORZ      0x0000
#define SBS_VERT      0x0001

#define SBM_SETSCROLLBAR  0x01A0  // mp1 position, mp2 MPFROM2SHORT(first, last)
#define SBM_SETPOS        0x01A1  // mp1 position
#define SBM_QUERYPOS      0x01A2
#define SBM_QUERYRANGE    0x01A3  // returns MRFROM2SHORT(first, last)

#define SB_LINEUP          1
#define SB_LINEDOWN        2
#define SB_LINELEFT        1
#define SB_LINERIGHT       2
#define SB_PAGEUP          3
#define SB_PAGEDOWN        4
#define SB_PAGELEFT        3
#define SB_PAGERIGHT       4
#define SB_SLIDERTRACK     5
#define SB_SLIDERPOSITION  6
#define SB_ENDSCROLL       7

// ---- Caret ------------------------------------------------------------------
#define CURSOR_SOLID     0x0000
#define CURSOR_HALFTONE  0x0001
#define CURSOR_FRAME     0x0002
#define CURSOR_FLASH     0x0004
#define CURSOR_SETPOS    0x8000

// ---- Scrolling a window -----------------------------------------------------
#define SW_SCROLLCHILDREN 0x0001
#define SW_INVALIDATERGN  0x0002

// ---- Message boxes ----------------------------------------------------------
#define MB_OK               0x0000
#define MB_OKCANCEL         0x0001
#define MB_RETRYCANCEL      0x0002
#define MB_ABORTRETRYIGNORE 0x0003
#define MB_YESNO            0x0004
#define MB_YESNOCANCEL      0x0005
#define MB_CANCEL           0x0006
#define MB_ENTER            0x0007
#define MB_ENTERCANCEL      0x0008
#define MB_NOICON           0x0000
#define MB_ICONQUESTION     0x0010
#define MB_ICONEXCLAMATION  0x0020
#define MB_ICONASTERISK     0x0030
#define MB_ICONHAND         0x0040
#define MB_INFORMATION      MB_ICONASTERISK
#define MB_ERROR            MB_ICONHAND
#define MB_DEFBUTTON1       0x0000
#define MB_DEFBUTTON2       0x0100
#define MB_DEFBUTTON3       0x0200
#define MB_APPLMODAL        0x0000
#define MB_SYSTEMMODAL      0x1000
#define MB_HELP             0x2000
#define MB_MOVEABLE         0x4000

#define MBID_OK      1
#define MBID_CANCEL  2
#define MBID_ABORT   3
#define MBID_RETRY   4
#define MBID_IGNORE  5
#define MBID_YES     6
#define MBID_NO      7
#define MBID_HELP    8
#define MBID_ENTER   9
#define MBID_ERROR   0xFFFF

// ---- Alarms -----------------------------------------------------------------
#define WA_WARNING 0
#define WA_NOTE    1
#define WA_ERROR   2

// ---- Accelerators -----------------------------------------------------------
#define AF_CHAR        0x0001
#define AF_VIRTUALKEY  0x0002
#define AF_SCANCODE    0x0004
#define AF_SHIFT       0x0008
#define AF_CONTROL     0x0010
#define AF_ALT         0x0020
#define AF_LONEKEY     0x0040
#define AF_SYSCOMMAND  0x0100
#define AF_HELP        0x0200

// ---- Resources --------------------------------------------------------------
#define RT_MENU        4
#define RT_DIALOG      5
#define RT_ACCELTABLE  8

// ---- System values ----------------------------------------------------------
#define SV_CXSCREEN    20
#define SV_CYSCREEN    21
#define SV_CXVSCROLL   22
#define SV_CYHSCROLL   23
#define SV_CYMENU      36
#define SV_CXBORDER    6
#define SV_CYBORDER    7
#define SV_CXDBLCLK    4
#define SV_CYDBLCLK    5
#define SV_DBLCLKTIME  29
#define SV_CURSORRATE  31

// ---- Peeking ----------------------------------------------------------------
#define PM_REMOVE    0x0001
#define PM_NOREMOVE  0x0000

// ============================================================================
// 2. Structures
// ============================================================================

struct QMSG {
    HWND   hwnd;
    USHORT msg;
    MPARAM mp1;
    MPARAM mp2;
    ULONG  time;
    POINTL ptl;
};
typedef QMSG* PQMSG;

struct CREATESTRUCT {
    PVOID  pPresParams;
    PVOID  pCtlData;
    USHORT id;
    HWND   hwndInsertBehind;
    HWND   hwndOwner;
    SHORT  cy;
    SHORT  cx;
    SHORT  y;
    SHORT  x;
    ULONG  flStyle;
    PCSZ   pszText;
    PCSZ   pszClass;
    HWND   hwndParent;
};
typedef CREATESTRUCT* PCREATESTRUCT;

struct SWP {
    USHORT fs;
    SHORT  cy;
    SHORT  cx;
    SHORT  y;
    SHORT  x;
    HWND   hwndInsertBehind;
    HWND   hwnd;
};
typedef SWP* PSWP;

// ---- Resource templates -----------------------------------------------------
// The program's resources are constant tables linked into the executable. The
// layer finds them through the table `ModuleResources` (see the end of this
// file), keyed by type and identifier.

// A menu: one row per item, in order. `level` 0 is the menu bar; an item of
// level n+1 belongs to the closest item of level n above it, which carries
// MIS_SUBMENU.
struct MENUITEMTEMPLATE {
    USHORT      level;
    USHORT      afStyle;      // MIS_*
    USHORT      afAttribute;  // MIA_*
    USHORT      id;
    PCSZ        text;         // "~" before the mnemonic, "\t" before the hint
};
struct MENUTEMPLATE {
    USHORT                  codepage;
    USHORT                  cItems;
    const MENUITEMTEMPLATE* aItems;
};

struct ACCEL {
    USHORT fs;   // AF_*
    USHORT key;  // character or VK_*
    USHORT cmd;
};
struct ACCELTABLE {
    USHORT       codepage;
    USHORT       cAccel;
    const ACCEL* aaccel;
};

// A dialog: the frame, then its controls. Positions and sizes are in dialog
// units, origin bottom left of the dialog (x, y of the lower left corner).
struct DLGITEMTEMPLATE {
    PCSZ   pszClass;  // WC_*
    USHORT id;        // 0xFFFF (-1) for controls that are never addressed
    PCSZ   pszText;
    ULONG  flStyle;
    SHORT  x, y, cx, cy;
};
struct DLGTEMPLATE {
    USHORT                 codepage;
    ULONG                  flStyle;      // frame style
    SHORT                  x, y, cx, cy;
    PCSZ                   pszTitle;     // shown only with a title bar
    USHORT                 idFocus;      // 0: the first tab stop gets the focus
    USHORT                 cItems;
    const DLGITEMTEMPLATE* aItems;
};

struct RESOURCE {
    USHORT      type;   // RT_MENU, RT_ACCELTABLE, RT_DIALOG; 0 ends the table
    USHORT      id;
    const void* data;   // MENUTEMPLATE*, ACCELTABLE*, DLGTEMPLATE*
};

// The program defines this table (ended by a row of type 0); a program that
// has no resources need not define it.
extern "C" const RESOURCE ModuleResources[];

// ============================================================================
// 3. Calls
// ============================================================================

// ---- Start and loop ---------------------------------------------------------
HAB    WinInitialize(USHORT fsOptions);
BOOL   WinTerminate(HAB hab);
HMQ    WinCreateMsgQueue(HAB hab, SHORT cmsg);
BOOL   WinDestroyMsgQueue(HMQ hmq);
BOOL   WinGetMsg(HAB hab, PQMSG pqmsg, HWND hwndFilter, USHORT msgFilterFirst, USHORT msgFilterLast);
BOOL   WinPeekMsg(HAB hab, PQMSG pqmsg, HWND hwndFilter, USHORT msgFilterFirst, USHORT msgFilterLast, USHORT fs);
MRESULT WinDispatchMsg(HAB hab, PQMSG pqmsg);
MRESULT WinSendMsg(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);
BOOL   WinPostMsg(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);
LONG   WinQuerySysValue(HWND hwndDesktop, SHORT iSysValue);
BOOL   WinAlarm(HWND hwndDesktop, USHORT rgfType);

// ---- Timers -----------------------------------------------------------------
USHORT WinStartTimer(HAB hab, HWND hwnd, USHORT idTimer, USHORT dtTimeout);
BOOL   WinStopTimer(HAB hab, HWND hwnd, USHORT idTimer);

// ---- Classes and windows ----------------------------------------------------
BOOL   WinRegisterClass(HAB hab, PCSZ pszClassName, PFNWP pfnWndProc, ULONG flStyle, USHORT cbWindowData);
HWND   WinCreateWindow(HWND hwndParent, PCSZ pszClass, PCSZ pszName, ULONG flStyle,
                       SHORT x, SHORT y, SHORT cx, SHORT cy, HWND hwndOwner,
                       HWND hwndInsertBehind, USHORT id, PVOID pCtlData, PVOID pPresParams);
HWND   WinCreateStdWindow(HWND hwndParent, ULONG flStyle, PULONG pflCreateFlags,
                          PCSZ pszClientClass, PCSZ pszTitle, ULONG flStyleClient,
                          HMODULE hmod, USHORT idResources, HWND* phwndClient);
BOOL   WinDestroyWindow(HWND hwnd);
BOOL   WinIsWindow(HAB hab, HWND hwnd);
HWND   WinWindowFromID(HWND hwndParent, USHORT id);
HWND   WinQueryWindow(HWND hwnd, SHORT cmd, BOOL fLock);
PVOID  WinQueryWindowPtr(HWND hwnd, SHORT index);
BOOL   WinSetWindowPtr(HWND hwnd, SHORT index, PVOID p);
ULONG  WinQueryWindowStyle(HWND hwnd);  // WS_* and class-specific style bits
BOOL   WinSetWindowStyle(HWND hwnd, ULONG flStyle);
USHORT WinQueryWindowID(HWND hwnd);
MRESULT WinDefWindowProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);

BOOL   WinSetWindowText(HWND hwnd, PCSZ pszText);
SHORT  WinQueryWindowText(HWND hwnd, SHORT cchBufferMax, PCH pchBuffer);
SHORT  WinQueryWindowTextLength(HWND hwnd);

BOOL   WinSetWindowPos(HWND hwnd, HWND hwndInsertBehind, SHORT x, SHORT y, SHORT cx, SHORT cy, USHORT fs);
BOOL   WinQueryWindowPos(HWND hwnd, PSWP pswp);
BOOL   WinQueryWindowRect(HWND hwnd, PRECTL prcl);   // 0,0 to cx,cy
BOOL   WinShowWindow(HWND hwnd, BOOL fShow);
BOOL   WinIsWindowVisible(HWND hwnd);
BOOL   WinEnableWindow(HWND hwnd, BOOL fEnable);
BOOL   WinIsWindowEnabled(HWND hwnd);
BOOL   WinMapWindowPoints(HWND hwndFrom, HWND hwndTo, PPOINTL prgptl, SHORT cwpt);

BOOL   WinSetFocus(HWND hwndDesktop, HWND hwndSetFocus);
HWND   WinQueryFocus(HWND hwndDesktop, BOOL fLock);
BOOL   WinSetActiveWindow(HWND hwndDesktop, HWND hwnd);
HWND   WinQueryActiveWindow(HWND hwndDesktop, BOOL fLock);
BOOL   WinSetCapture(HWND hwndDesktop, HWND hwnd);   // NULLHANDLE releases
HWND   WinQueryCapture(HWND hwndDesktop, BOOL fLock);

// ---- Painting ---------------------------------------------------------------
HPS    WinBeginPaint(HWND hwnd, HPS hps, PRECTL prclPaint);
BOOL   WinEndPaint(HPS hps);
HPS    WinGetPS(HWND hwnd);
BOOL   WinReleasePS(HPS hps);
BOOL   WinInvalidateRect(HWND hwnd, const RECTL* prcl, BOOL fIncludeChildren);  // null: whole window
BOOL   WinValidateRect(HWND hwnd, const RECTL* prcl, BOOL fIncludeChildren);
BOOL   WinQueryUpdateRect(HWND hwnd, PRECTL prcl);
BOOL   WinUpdateWindow(HWND hwnd);
SHORT  WinScrollWindow(HWND hwnd, SHORT dx, SHORT dy, const RECTL* prclScroll, const RECTL* prclClip,
                       HRGN hrgnUpdate, PRECTL prclUpdate, USHORT fs);
BOOL   WinFillRect(HPS hps, const RECTL* prcl, LONG lColor);
SHORT  WinDrawText(HPS hps, SHORT cchText, PCSZ pchText, PRECTL prcl, LONG clrFore, LONG clrBack, USHORT rgfCmd);
BOOL   WinDrawBorder(HPS hps, const RECTL* prcl, SHORT cx, SHORT cy, LONG clrFore, LONG clrBack, USHORT rgfCmd);

// ---- Rectangles -------------------------------------------------------------
BOOL   WinPtInRect(HAB hab, const RECTL* prcl, const POINTL* pptl);

// ---- Caret ------------------------------------------------------------------
BOOL   WinCreateCursor(HWND hwnd, SHORT x, SHORT y, SHORT cx, SHORT cy, USHORT fs, const RECTL* prclClip);
BOOL   WinShowCursor(HWND hwnd, BOOL fShow);
BOOL   WinDestroyCursor(HWND hwnd);

// ---- Accelerators and menus -------------------------------------------------
HACCEL WinLoadAccelTable(HAB hab, HMODULE hmod, USHORT idAccelTable);
BOOL   WinSetAccelTable(HAB hab, HACCEL haccel, HWND hwndFrame);
BOOL   WinTranslateAccel(HAB hab, HWND hwnd, HACCEL haccel, PQMSG pqmsg);
BOOL   WinDestroyAccelTable(HACCEL haccel);
HWND   WinLoadMenu(HWND hwndFrame, HMODULE hmod, USHORT idMenu);

// ---- Dialogs ----------------------------------------------------------------
USHORT WinDlgBox(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod, USHORT idDlg, PVOID pCreateParams);
HWND   WinLoadDlg(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod, USHORT idDlg, PVOID pCreateParams);
USHORT WinProcessDlg(HWND hwndDlg);
BOOL   WinDismissDlg(HWND hwndDlg, USHORT usResult);
MRESULT WinDefDlgProc(HWND hwndDlg, USHORT msg, MPARAM mp1, MPARAM mp2);
MRESULT WinSendDlgItemMsg(HWND hwndDlg, USHORT idItem, USHORT msg, MPARAM mp1, MPARAM mp2);
BOOL   WinSetDlgItemText(HWND hwndDlg, USHORT idItem, PCSZ pszText);
SHORT  WinQueryDlgItemText(HWND hwndDlg, USHORT idItem, SHORT cchBufferMax, PSZ pchBuffer);
#define WinEnableControl(hwndDlg, id, fEnable) WinEnableWindow(WinWindowFromID(hwndDlg, id), fEnable)

// ---- Message boxes ----------------------------------------------------------
USHORT WinMessageBox(HWND hwndParent, HWND hwndOwner, PCSZ pszText, PCSZ pszCaption, USHORT idWindow, USHORT flStyle);
