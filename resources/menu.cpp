// The menu bar of the main window and its accelerator table (identifier 1).
// "~" marks the mnemonic, "\t" starts the accelerator hint.
#include <iterator>

#include "resources.h"
#include "resources/ids.h"

namespace {

// MIS_HELP and MIS_BUTTONSEPARATOR go on the one top-level entry that opens no submenu.
constexpr USHORT ITEM    = MIS_TEXT;
constexpr USHORT SUBMENU = MIS_TEXT | MIS_SUBMENU;
constexpr USHORT HELPBUTTON = MIS_HELP | MIS_BUTTONSEPARATOR;
// Pins the combined bits at compile time: SUBMENU is 0x0001 | 0x0010 = 0x0011, so a changed MIS_
// constant stops the build.
static_assert(ITEM == 0x0001 && SUBMENU == 0x0011 && HELPBUTTON == 0x0280);

// Row order is the structure: a level 1 row belongs to the nearest level 0 row above it, so moving
// a row can move it to another submenu. The text after "\t" is only a label; the keys themselves
// work through accelKeys, and the two must be kept in step by hand.
constexpr MENUITEMTEMPLATE menuItems[] = {
    // level  style          attribute     id             text
    {0,       SUBMENU,       0,            IDM_FILE,      "~File"},
    {1,       ITEM,          0,            IDM_NEW,       "~New"},
    {1,       ITEM,          0,            IDM_OPEN,      "~Open...\tF3"},
    {1,       ITEM,          0,            IDM_SAVE,      "~Save\t^S  F2"},
    {1,       ITEM,          0,            IDM_SAVEAS,    "Save ~As..."},
    {1,       ITEM,          0,            IDM_PRINT,     "~Print\t^P  F4"},
    {1,       MIS_SEPARATOR, MIA_DISABLED, IDM_SEPARATOR, ""},
    {1,       ITEM,          0,            IDM_EXIT,      "~Exit"},
    {1,       ITEM,          0,            IDM_ABOUT,     "A~bout..."},
    {0,       SUBMENU,       0,            IDM_EDIT,      "~Edit"},
    {1,       ITEM,          0,            IDM_CUT,       "Cu~t\tShift+Del"},
    {1,       ITEM,          0,            IDM_COPY,      "~Copy\tCtrl+Ins"},
    {1,       ITEM,          0,            IDM_PASTE,     "~Paste\tShift+Ins"},
    {0,       SUBMENU,       0,            IDM_SEARCH,    "~Search"},
    {1,       ITEM,          0,            IDM_FIND,      "~Find...\t^F"},
    {1,       ITEM,          0,            IDM_FINDNEXT,  "Find ~Next\t^N"},
    {1,       ITEM,          0,            IDM_GOTO,      "~Go to Line...\t^G"},
    {0,       SUBMENU,       0,            IDM_OPTIONS,   "~Options"},
    {1,       ITEM,          0,            IDM_MODE,      "Overwrite Mode\tIns"},
    {0,       HELPBUTTON,    0,            IDM_HELP,      "F1=Help"},
};

constexpr USHORT VKEY       = AF_VIRTUALKEY;
constexpr USHORT SHIFT_VKEY = AF_VIRTUALKEY | AF_SHIFT;
constexpr USHORT CTRL_VKEY  = AF_VIRTUALKEY | AF_CONTROL;
// Letter keys are matched as characters, the others as virtual keys.
constexpr USHORT CTRL_CHAR  = AF_CHAR | AF_CONTROL;
static_assert(VKEY == 0x0002 && SHIFT_VKEY == 0x000A && CTRL_VKEY == 0x0012 && CTRL_CHAR == 0x0011);

// A command with two keys needs two rows: IDM_SAVE has F2 and Ctrl+S. VK_INSERT stands in three
// rows that differ only in their flags: Ctrl copies, Shift pastes, alone it switches the mode.
constexpr ACCEL accelKeys[] = {
    // flags       key        command
    {SHIFT_VKEY,   VK_DELETE, IDM_CUT},
    {CTRL_VKEY,    VK_INSERT, IDM_COPY},
    {VKEY,         VK_F2,     IDM_SAVE},
    {VKEY,         VK_F3,     IDM_OPEN},
    {VKEY,         VK_F4,     IDM_PRINT},
    {VKEY,         VK_INSERT, IDM_MODE},
    {SHIFT_VKEY,   VK_INSERT, IDM_PASTE},
    {CTRL_CHAR,    'f',       IDM_FIND},
    {CTRL_CHAR,    'n',       IDM_FINDNEXT},
    {CTRL_CHAR,    'g',       IDM_GOTO},
    {CTRL_CHAR,    'p',       IDM_PRINT},
    {CTRL_CHAR,    's',       IDM_SAVE},
};

}  // namespace

// The count follows the array, so added rows need no edit here. The extern declaration in
// resources.h gives this constant external linkage; without it resources.cpp could not link to it.
constexpr MENUTEMPLATE menuMain = {850, USHORT(std::size(menuItems)), menuItems};
constexpr ACCELTABLE accelMain = {850, USHORT(std::size(accelKeys)), accelKeys};
