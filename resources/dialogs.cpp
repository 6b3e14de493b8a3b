// The five dialog templates, found by identifier through ModuleResources.
// Positions and sizes are dialog units, lower left corner first.
#include "resources.h"
#include "resources/ids.h"

namespace {

// Frame of every dialog: a dialog border, no title bar.
constexpr ULONG DLG_FRAME = WS_CLIPSIBLINGS | WS_SAVEBITS | FS_DLGBORDER | FS_NOBYTEALIGN;
// Static text, left aligned or centred.
constexpr ULONG TEXT_LEFT = WS_VISIBLE | WS_GROUP | SS_TEXT;
constexpr ULONG TEXT_CENTER = WS_VISIBLE | WS_GROUP | SS_TEXT | DT_CENTER;
// One-line entry field.
constexpr ULONG ENTRY = WS_VISIBLE | WS_TABSTOP | ES_MARGIN | ES_AUTOSCROLL;
// Push buttons and the list: the default one, one reached by Tab, one reached
// only by mouse (or Esc, for a cancel button).
constexpr ULONG BUTTON_DEFAULT = WS_VISIBLE | WS_TABSTOP | BS_DEFAULT;
constexpr ULONG TAB_STOP = WS_VISIBLE | WS_TABSTOP;
constexpr ULONG PLAIN = WS_VISIBLE;
constexpr ULONG BUTTON_GROUP_DEFAULT = WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_DEFAULT;

static_assert(DLG_FRAME == 0x14000090 && TEXT_LEFT == 0x80010001 && TEXT_CENTER == 0x80010101);
static_assert(ENTRY == 0x8002000C && BUTTON_DEFAULT == 0x80020400 && PLAIN == 0x80000000);
static_assert(TAB_STOP == 0x80020000 && BUTTON_GROUP_DEFAULT == 0x80030400);

constexpr USHORT NO_ID = 0xFFFF;  // controls that are never addressed

template <size_t N>
constexpr DLGTEMPLATE Dialog(SHORT x, SHORT y, SHORT cx, SHORT cy, const DLGITEMTEMPLATE (&items)[N]) {
    return DLGTEMPLATE{850, DLG_FRAME, x, y, cx, cy, "", 0, USHORT(N), items};
}

// About (256).
constexpr DLGITEMTEMPLATE aboutItems[] = {
    // class         id             text                  style                  x    y   cx  cy
    {WC_STATIC,      NO_ID,         "Velmar",             TEXT_CENTER,           2,  67, 110,  9},
    {WC_STATIC,      NO_ID,         "Text Editor",        TEXT_CENTER,           2,  54, 109,  9},
    {WC_STATIC,      NO_ID,         "Version 1.0",        TEXT_CENTER,           3,  40, 109,  9},
    {WC_BUTTON,      DID_OK,        "OK",                 BUTTON_GROUP_DEFAULT,  39,  15,  34, 12},
};

// Save As (257). The accept button "Save" (DID_OK) is the default, so Enter
// in the name field saves; the cancel button is then an ordinary one.
constexpr DLGITEMTEMPLATE saveAsItems[] = {
    // class         id             text                  style                  x    y   cx  cy
    {WC_STATIC,      NO_ID,         "Save File As:",      TEXT_LEFT,             3,  50,  63,  8},
    {WC_ENTRYFIELD,  IDE_SAVENAME,  "",                   ENTRY,                 5,  31, 170, 13},
    {WC_STATIC,      IDT_SAVEDIR,   "Current Directory:", TEXT_LEFT,             3,  61, 174, 11},
    {WC_BUTTON,      DID_OK,        "Save",               BUTTON_DEFAULT,       25,   7,  56, 16},
    {WC_BUTTON,      DID_CANCEL,    "Esc=Cancel",         TAB_STOP,             99,   7,  56, 16},
};

// Find (258).
constexpr DLGITEMTEMPLATE findItems[] = {
    // class         id             text                  style                  x    y   cx  cy
    {WC_ENTRYFIELD,  IDE_FIND,      "",                   ENTRY,                37,  35, 141, 10},
    {WC_BUTTON,      DID_CANCEL,    "Esc=Cancel",         PLAIN,               105,   9,  60, 13},
    {WC_BUTTON,      DID_OK,        "Find",               BUTTON_DEFAULT,       21,   9,  53, 13},
    {WC_STATIC,      NO_ID,         "Find:",              TEXT_LEFT,             6,  35,  23,  9},
};

// Go to Line (259).
constexpr DLGITEMTEMPLATE gotoItems[] = {
    // class         id             text                  style                  x    y   cx  cy
    {WC_STATIC,      NO_ID,         "Go to Line Number:", TEXT_LEFT,             3,  33,  86, 10},
    {WC_ENTRYFIELD,  IDE_GOTO,      "",                   ENTRY,                96,  35,  45,  7},
    {WC_BUTTON,      DID_CANCEL,    "Esc=Cancel",         PLAIN,                77,  11,  61, 14},
    {WC_BUTTON,      DID_OK,        "Go to Line",         BUTTON_DEFAULT,        9,  12,  52, 12},
};

// Open (260).
constexpr DLGITEMTEMPLATE openItems[] = {
    // class         id             text                  style                  x    y   cx  cy
    {WC_STATIC,      NO_ID,         "Open File Name:",    TEXT_LEFT,             3, 108,  78, 10},
    {WC_ENTRYFIELD,  IDE_OPENNAME,  "",                   ENTRY,                 5,  93, 132, 11},
    {WC_STATIC,      IDT_OPENDIR,   "",                   TEXT_LEFT,             3,  67, 137,  8},
    {WC_LISTBOX,     IDL_FILES,     "",                   TAB_STOP,              5,   6,  82, 57},
    {WC_BUTTON,      DID_OK,        "Open",               BUTTON_DEFAULT,       95,  41,  57, 13},
    {WC_BUTTON,      DID_CANCEL,    "Esc=Cancel",         PLAIN,                93,  12,  59, 16},
    {WC_STATIC,      NO_ID,         "Current Directory:", TEXT_LEFT,             3,  79,  76,  9},
};

}  // namespace

//                                      x   y   cx   cy
constexpr DLGTEMPLATE dlgAbout  = Dialog(108, 32, 114,  85, aboutItems);
constexpr DLGTEMPLATE dlgSaveAs = Dialog( 69, 37, 180,  74, saveAsItems);
constexpr DLGTEMPLATE dlgFind   = Dialog( 71, 43, 182,  53, findItems);
constexpr DLGTEMPLATE dlgGoto   = Dialog( 90, 51, 147,  52, gotoItems);
constexpr DLGTEMPLATE dlgOpen   = Dialog( 74, 17, 153, 123, openItems);
