// The menu window class (WC_MENU): menu bars and pull-downs, their items and
// the MM_* messages that read and change them.
//
//  1. The item records
//  2. MM_* messages
//  3. The window procedure
#include <algorithm>
#include <cstring>
#include <new>

#include "controls/classes.h"
#include "controls/menu_internal.h"
#include "pm/pm_internal.h"

namespace menu {

// ============================================================================
// 1. The item records
// ============================================================================

Menu* FromHwnd(HWND hwnd) {
    // The window is checked before its pointer is read, so a handle whose window is gone gives
    // null. The class is not checked: the handle must belong to a menu window, or the pointer
    // would be taken for a Menu wrongly.
    if (!hwnd || !WinIsWindow(NULLHANDLE, hwnd)) return nullptr;
    return static_cast<Menu*>(WinQueryWindowPtr(hwnd, QWL_USER));
}

// Also applies to an item that opens a pull-down: when it is disabled, OnIsItemValid counts
// everything beneath it as unavailable.
bool Selectable(const Item& item) {
    return !(item.style & MIS_SEPARATOR) && !(item.attr & MIA_DISABLED);
}

// Searches all of this menu's own items before entering any pull-down, so an id used at both
// levels is found in the outer menu. Separators are skipped because their ids do not identify a
// choice. The depth limit bounds the recursion, and a result with a null menu means not found.
static Found FindItemAt(Menu* m, USHORT id, bool includeSubmenus, int depth) {
    if (!m || depth > kMaxDepth) return {};
    for (size_t i = 0; i < m->items.size(); ++i) {
        if (m->items[i].id == id && !(m->items[i].style & MIS_SEPARATOR)) return {m, (int)i};
    }
    if (!includeSubmenus) return {};
    for (Item& item : m->items) {
        if (!item.hwndSubmenu) continue;
        Found f = FindItemAt(FromHwnd(item.hwndSubmenu), id, true, depth + 1);
        if (f.menu) return f;
    }
    return {};
}

Found FindItem(Menu* m, USHORT id, bool includeSubmenus) {
    return FindItemAt(m, id, includeSubmenus, 0);
}

// ============================================================================
// 2. MM_* messages
// ============================================================================

static MRESULT OnSetItemAttr(Menu* m, MPARAM mp1, MPARAM mp2) {
    // Here and in most handlers below, the first argument packs the item id and a flag for
    // searching the pull-downs too. The item found may thus belong to another menu than m, so
    // changes and redraws go to f.menu.
    Found f = FindItem(m, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1) != 0);
    if (!f.menu) return FALSE;
    // The highlight is not kept in the item: OnQueryItemAttr derives it from the menu's selected
    // index. It is therefore taken out of the mask, and a program cannot set it here.
    const USHORT mask = SHORT1FROMMP(mp2) & (USHORT)~MIA_HILITED;
    const USHORT data = SHORT2FROMMP(mp2);
    Item& item = f.menu->items[f.index];
    // Bits outside the mask keep their value. With attributes 0x6000, mask 0x2000 and data 0, the
    // result is 0x4000.
    const USHORT attr = (USHORT)((item.attr & ~mask) | (data & mask));
    if (attr != item.attr) {
        item.attr = attr;
        InvalidateItem(f.menu, f.index);
    }
    return TRUE;
}

static MRESULT OnQueryItemAttr(Menu* m, MPARAM mp1, MPARAM mp2) {
    Found f = FindItem(m, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1) != 0);
    if (!f.menu) return 0;
    USHORT attr = f.menu->items[f.index].attr;
    if (f.menu->selected == f.index) attr |= MIA_HILITED;
    return MRFROMSHORT(attr & SHORT1FROMMP(mp2));
}

static MRESULT OnSetItemText(Menu* m, MPARAM mp1, MPARAM mp2) {
    // The text messages search the pull-downs without being asked, as their argument has no flag
    // for it; in the query its second half is the buffer size.
    Found f = FindItem(m, SHORT1FROMMP(mp1), true);
    if (!f.menu) return FALSE;
    const char* text = static_cast<const char*>(PVOIDFROMMP(mp2));
    f.menu->items[f.index].text = text ? text : "";
    // Reported as a change to the whole menu rather than a redraw of one item, since a new text
    // can need a different width.
    ItemsChanged(f.menu);
    return TRUE;
}

static MRESULT OnQueryItemText(Menu* m, MPARAM mp1, MPARAM mp2) {
    Found f = FindItem(m, SHORT1FROMMP(mp1), true);
    const USHORT cchMax = SHORT2FROMMP(mp1);
    char* buffer = static_cast<char*>(PVOIDFROMMP(mp2));
    // A size of 0 has to be refused before 1 is taken off for the terminator; otherwise the limit
    // would wrap to a huge number. A 3-byte buffer receives "Op" from "Open" and the result is 2.
    if (!f.menu || !buffer || cchMax == 0) return 0;
    const std::string& text = f.menu->items[f.index].text;
    const size_t n = std::min<size_t>(text.size(), cchMax - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return MRFROMSHORT((USHORT)n);
}

static MRESULT OnQueryItemTextLength(Menu* m, MPARAM mp1) {
    Found f = FindItem(m, SHORT1FROMMP(mp1), true);
    if (!f.menu) return 0;
    // Held to 0x7FFF so that the length stays positive for a caller that reads it as a signed
    // short.
    return MRFROMSHORT((USHORT)std::min<size_t>(f.menu->items[f.index].text.size(), 0x7FFF));
}

// Valid: the item exists and it and every menu on the way to it can be chosen.
static MRESULT OnIsItemValid(Menu* m, MPARAM mp1) {
    Found f = FindItem(m, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1) != 0);
    if (!f.menu || !Selectable(f.menu->items[f.index])) return FALSE;
    // Climbs from the menu that holds the item to m, the menu that was asked, and at each level
    // finds the parent's item that opens the current one. Menus above m are not looked at, and a
    // parent that is gone ends the climb.
    for (Menu* sub = f.menu; sub && sub != m;) {
        Menu* parent = FromHwnd(sub->hwndParentMenu);
        if (!parent) break;
        for (const Item& item : parent->items) {
            if (item.hwndSubmenu == sub->hwnd && !Selectable(item)) return FALSE;
        }
        sub = parent;
    }
    return TRUE;
}

// Serves MM_DELETEITEM and MM_REMOVEITEM, which differ in whether the item's pull-down window is
// destroyed or left to the caller. The result is the number of items left in the menu that held
// the item, or m's own count when the id is not found.
static MRESULT OnDeleteItem(Menu* m, MPARAM mp1, bool destroySubmenu) {
    Found f = FindItem(m, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1) != 0);
    if (!f.menu) return MRFROMSHORT((USHORT)m->items.size());
    Menu* bar = FromHwnd(m->hwndBar);
    // Menu mode is ended before the records change, so tracking does not go on with indexes that
    // are about to shift.
    if (bar && bar->track.active) EndMode(bar, true);
    Menu* owner = f.menu;
    // Read before the erase, which destroys the record that holds it.
    HWND hwndSubmenu = owner->items[f.index].hwndSubmenu;
    owner->items.erase(owner->items.begin() + f.index);
    // Later items move up by one, so an old selected index could point at a different item.
    owner->selected = -1;
    if (hwndSubmenu && destroySubmenu) WinDestroyWindow(hwndSubmenu);
    ItemsChanged(owner);
    return MRFROMSHORT((USHORT)owner->items.size());
}

static MRESULT OnItemPositionFromId(Menu* m, MPARAM mp1) {
    Found f = FindItem(m, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1) != 0);
    return f.menu ? MRFROMSHORT((USHORT)f.index) : MRFROMSHORT((USHORT)MIT_NONE);
}

static MRESULT OnItemIdFromPosition(Menu* m, MPARAM mp1) {
    const SHORT pos = (SHORT)SHORT1FROMMP(mp1);
    if (pos < 0 || pos >= (SHORT)m->items.size()) return MRFROMSHORT((USHORT)MIT_ERROR);
    return MRFROMSHORT(m->items[pos].id);
}

static MRESULT OnQuerySelItemId(Menu* m) {
    // Covers both no selection, which is negative, and an index past the end.
    if (m->selected < 0 || m->selected >= (int)m->items.size()) return MRFROMSHORT((USHORT)MIT_NONE);
    return MRFROMSHORT(m->items[m->selected].id);
}

// ============================================================================
// 3. The window procedure
// ============================================================================

// Creation data is either ours (from WinLoadMenu and the pull-downs we make)
// or a program's MENUTEMPLATE, as a program may create a menu window itself.
static void OnDestroy(HWND hwnd, Menu* m);

// Returns false when the menu cannot be made, which MenuWndProc turns into the TRUE that stops the
// window's creation.
static bool OnCreate(HWND hwnd, MPARAM mp1, MPARAM mp2) {
    const CREATESTRUCT* cs = static_cast<const CREATESTRUCT*>(PVOIDFROMMP(mp2));
    Menu* m = new (std::nothrow) Menu;
    if (!m) return false;
    m->hwnd = hwnd;
    m->isBar = cs && (cs->flStyle & MS_ACTIONBAR);
    WinSetWindowPtr(hwnd, QWL_USER, m);

    CreateData data;
    const void* p = PVOIDFROMMP(mp1);
    // The magic value tells the two kinds of creation data apart. With no data at all, the default
    // CreateData goes on to BuildItems.
    if (p && static_cast<const CreateData*>(p)->magic == CreateData::kMagic) {
        data = *static_cast<const CreateData*>(p);
    } else if (p) {
        const MENUTEMPLATE* t = static_cast<const MENUTEMPLATE*>(p);
        // A program's template is checked before its items are used, and a bad one ends the
        // creation.
        if (!TemplateValid(t->aItems, t->cItems, 0)) {
            // Called directly to free the state. It also clears the window pointer, so a
            // WM_DESTROY that follows finds null and does not free the menu twice.
            OnDestroy(hwnd, m);
            return false;
        }
        data.aItems = t->aItems;
        data.cItems = t->cItems;
    }
    // A menu created without a bar handle acts as its own bar.
    m->hwndBar = data.hwndBar ? data.hwndBar : hwnd;
    m->hwndParentMenu = data.hwndParentMenu;
    if (BuildItems(m, data)) return true;
    // Creation stops here; whatever pull-downs were made go with the menu.
    OnDestroy(hwnd, m);
    return false;
}

static void OnDestroy(HWND hwnd, Menu* m) {
    // Cleared first, so that while the pull-downs are being destroyed FromHwnd gives null for this
    // window instead of a menu that is half gone.
    WinSetWindowPtr(hwnd, QWL_USER, nullptr);
    if (!m) return;
    if (m->isBar && m->track.active) {
        // A bar destroyed while tracking gives back the mouse capture if it still holds it.
        if (WinQueryCapture(HWND_DESKTOP, FALSE) == hwnd) WinSetCapture(HWND_DESKTOP, NULLHANDLE);
        m->track = Tracking{};
    }
    // A menu owns its pull-downs, and destroying each one brings its own WM_DESTROY here, so the
    // whole tree goes. A pull-down taken out with MM_REMOVEITEM is no longer in the list and
    // survives.
    for (Item& item : m->items) {
        if (item.hwndSubmenu) WinDestroyWindow(item.hwndSubmenu);
    }
    delete m;
}

MRESULT EXPENTRY MenuWndProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    Menu* m = static_cast<Menu*>(WinQueryWindowPtr(hwnd, QWL_USER));
    if (msg == WM_CREATE) return OnCreate(hwnd, mp1, mp2) ? FALSE : TRUE;
    if (msg == WM_DESTROY) {
        OnDestroy(hwnd, m);
        return 0;
    }
    if (!m) return WinDefWindowProc(hwnd, msg, mp1, mp2);
    // Tracking state lives in the bar, so a pull-down passes keys and mode changes on to it. The
    // result is null when the bar's window no longer exists, which is why the cases below test it.
    Menu* bar = m->isBar ? m : FromHwnd(m->hwndBar);

    switch (msg) {
    case WM_PAINT:
        Paint(m);
        return 0;
    case WM_SIZE:
    case WM_MOVE:
        // A bar that moves leaves its pull-downs hanging in the wrong place.
        if (m->isBar && m->track.active) EndMode(m, true);
        // Item positions are marked stale here, and the repaint is requested straight after.
        m->layoutValid = false;
        WinInvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_MOUSEMOVE:
    case WM_BUTTON1DOWN:
    case WM_BUTTON1UP:
    case WM_BUTTON1DBLCLK:
    case WM_BUTTON2DOWN:
    case WM_BUTTON3DOWN:
        return OnMouse(m, msg, mp1);
    case WM_CHAR:
        // Keys belong to the menu just while the bar is tracking; otherwise they get the default
        // handling.
        if (bar && bar->track.active) return OnChar(bar, mp1, mp2);
        break;
    case WM_SETFOCUS:
        if (m->isBar) return OnFocusChange(m, SHORT1FROMMP(mp2) != 0);
        break;
    case PMM_MENUENTER:
        return bar ? OnMenuEnter(bar) : 0;
    case PMM_MENUMNEMONIC:
        return bar ? OnMnemonic(bar, SHORT1FROMMP(mp1)) : FALSE;
    case MM_SETITEMATTR:        return OnSetItemAttr(m, mp1, mp2);
    case MM_QUERYITEMATTR:      return OnQueryItemAttr(m, mp1, mp2);
    case MM_SETITEMTEXT:        return OnSetItemText(m, mp1, mp2);
    case MM_QUERYITEMTEXT:      return OnQueryItemText(m, mp1, mp2);
    case MM_QUERYITEMTEXTLENGTH: return OnQueryItemTextLength(m, mp1);
    case MM_QUERYITEMCOUNT:     return MRFROMSHORT((USHORT)m->items.size());
    case MM_ISITEMVALID:        return OnIsItemValid(m, mp1);
    case MM_DELETEITEM:         return OnDeleteItem(m, mp1, true);
    case MM_REMOVEITEM:         return OnDeleteItem(m, mp1, false);
    case MM_ITEMPOSITIONFROMID: return OnItemPositionFromId(m, mp1);
    case MM_ITEMIDFROMPOSITION: return OnItemIdFromPosition(m, mp1);
    case MM_QUERYSELITEMID:     return OnQuerySelItemId(m);
    case MM_STARTMENUMODE:
        if (bar) StartMode(bar, SHORT1FROMMP(mp1) != 0);
        return TRUE;
    case MM_ENDMENUMODE:
        // Ending a mode that is not active does nothing and still answers TRUE.
        if (bar && bar->track.active) EndMode(bar, true);
        return TRUE;
    default:
        break;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace menu
