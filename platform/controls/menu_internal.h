// What the menu files share: the item records of a menu window, the state of
// menu mode kept by the bar, and the calls between loading, layout, painting
// and tracking.
//
// A menu bar and each of its pull-downs are windows of the class WC_MENU. The
// bar is a child of its frame (FID_MENU); a pull-down is a hidden top-level
// window until it opens. Menu mode (the keyboard focus, the capture, which
// pull-downs are open) belongs to the bar; the pull-downs only draw.
#pragma once

#include <string>
#include <vector>

#include "pm_win.h"

// Menu window style: the bar across the top of a frame. Without it the menu
// is a pull-down.
#define MS_ACTIONBAR 0x0001

namespace menu {

// Nested pull-downs are few; a deeper template is taken as damaged.
constexpr int kMaxDepth = 16;

struct Item {
    USHORT      style = 0;               // MIS_*
    USHORT      attr = 0;                // MIA_*
    USHORT      id = 0;
    std::string text;                    // "~" before the mnemonic, "\t" before the hint
    HWND        hwndSubmenu = NULLHANDLE;
    RECTL       rcl{};                   // its place in the menu window
};

// Menu mode, kept by the bar.
struct Tracking {
    bool active = false;        // the menu has the keyboard and the mouse
    bool buttonDown = false;    // the button that started a drag is still down
    bool followOpen = false;    // Left and Right take the pull-down along
    std::vector<HWND> open;     // open pull-downs, the one hanging from the bar first
    HWND hwndFocusBefore = NULLHANDLE;
    bool ownFocusChange = false;
};

struct Menu {
    HWND              hwnd = NULLHANDLE;
    bool              isBar = false;
    HWND              hwndBar = NULLHANDLE;   // the bar this menu belongs to (itself for the bar)
    HWND              hwndParentMenu = NULLHANDLE;  // the menu holding the item that opens it
    std::vector<Item> items;
    int               selected = -1;          // highlighted item, or -1
    bool              layoutValid = false;
    SIZEL             size{};                 // a pull-down's size, once laid out
    Tracking          track;                  // used by the bar only
};

// Creation data of a menu window (WM_CREATE mp1): its rows of a template,
// already checked, and the level of its own items.
struct CreateData {
    static constexpr ULONG kMagic = 0x4D454E55;  // tells it from a program's MENUTEMPLATE
    ULONG                   magic = kMagic;
    const MENUITEMTEMPLATE* aItems = nullptr;
    USHORT                  cItems = 0;
    USHORT                  level = 0;
    HWND                    hwndBar = NULLHANDLE;   // null when creating the bar itself
    HWND                    hwndParentMenu = NULLHANDLE;
};

// True when the rows form a menu whose items have the given level: every
// deeper row hangs from a MIS_SUBMENU item one level up.
bool TemplateValid(const MENUITEMTEMPLATE* aItems, USHORT cItems, USHORT level);
// Builds a menu's items (and their pull-down windows) from checked rows;
// false when a pull-down could not be made.
bool BuildItems(Menu* m, const CreateData& data);

Menu* FromHwnd(HWND hwnd);

// ---- Finding items ----------------------------------------------------------
struct Found {
    Menu* menu = nullptr;
    int   index = -1;
};
Found FindItem(Menu* m, USHORT id, bool includeSubmenus);
bool Selectable(const Item& item);   // not a separator, not disabled

// ---- Layout and painting (menu_paint.cpp) -----------------------------------
void LayoutBar(Menu* m);
void LayoutPulldown(Menu* m);
void Paint(Menu* m);
void InvalidateItem(Menu* m, int index);
// The item under a point of the menu window, or -1.
int  ItemAt(Menu* m, LONG x, LONG y);
// The text of an item up to its tab, and the hint after it.
std::string LabelOf(const std::string& text);
std::string HintOf(const std::string& text);
LONG MenuBarHeight();

// ---- Menu mode (menu_mode.cpp) ----------------------------------------------
MRESULT OnMouse(Menu* m, USHORT msg, MPARAM mp1);
MRESULT OnChar(Menu* bar, MPARAM mp1, MPARAM mp2);
MRESULT OnMenuEnter(Menu* bar);
MRESULT OnMnemonic(Menu* bar, USHORT letter);
MRESULT OnFocusChange(Menu* bar, bool receiving);
void    StartMode(Menu* bar, bool showFirstPulldown);
void    EndMode(Menu* bar, bool restoreFocus);
// A menu's items changed while it may be on screen.
void    ItemsChanged(Menu* m);

}  // namespace menu
