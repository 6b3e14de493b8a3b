// Menu mode: the bar takes the keyboard focus and the mouse, opens and
// closes pull-downs, follows the mouse and the keys, and hands the chosen
// command to its owner once the menu is closed.
//
//  1. Selection, opening and choosing
//  2. Entering and leaving menu mode
//  3. The mouse
//  4. The keyboard
#include <algorithm>

#include "controls/look.h"
#include "controls/menu_internal.h"
#include "gpi/gpi.h"
#include "pm/pm_internal.h"

namespace menu {

// ============================================================================
// 1. Selection, opening and choosing
// ============================================================================

namespace {

HWND OwnerOf(const Menu* bar) {
    HWND owner = WinQueryWindow(bar->hwnd, QW_OWNER, FALSE);
    return owner ? owner : WinQueryWindow(bar->hwnd, QW_PARENT, FALSE);
}

// The innermost open pull-down, or null.
Menu* Deepest(Menu* bar) {
    return bar->track.open.empty() ? nullptr : FromHwnd(bar->track.open.back());
}

// How many pull-downs are open up to and including this menu (0 for the bar).
size_t DepthOf(Menu* bar, const Menu* m) {
    const auto& open = bar->track.open;
    for (size_t i = 0; i < open.size(); ++i) {
        if (open[i] == m->hwnd) return i + 1;
    }
    return 0;
}

void SetSelection(Menu* m, int index) {
    if (m->selected == index) return;
    InvalidateItem(m, m->selected);
    m->selected = index;
    InvalidateItem(m, index);
}

void CloseFrom(Menu* bar, size_t depth) {
    auto& open = bar->track.open;
    while (open.size() > depth) {
        const HWND hwnd = open.back();
        open.pop_back();
        if (Menu* m = FromHwnd(hwnd)) m->selected = -1;
        WinShowWindow(hwnd, FALSE);
    }
}

// Moves the focus without taking the change for someone else's; false when
// the bar did not survive the windows' answers.
bool SetFocusQuietly(Menu* bar, HWND hwnd) {
    const HWND hwndBar = bar->hwnd;
    bar->track.ownFocusChange = true;
    WinSetFocus(HWND_DESKTOP, hwnd);
    if (!WinIsWindow(NULLHANDLE, hwndBar)) return false;
    bar->track.ownFocusChange = false;
    return true;
}

bool EnterMode(Menu* bar) {
    Tracking& t = bar->track;
    if (t.active) return true;
    if (bar->items.empty()) return false;
    t = Tracking{};
    t.active = true;
    t.hwndFocusBefore = WinQueryFocus(HWND_DESKTOP, FALSE);
    if (!SetFocusQuietly(bar, bar->hwnd) || !t.active) return false;
    WinSetCapture(HWND_DESKTOP, bar->hwnd);
    return true;
}

LONG DesktopSize(SHORT index) {
    const LONG v = WinQuerySysValue(HWND_DESKTOP, index);
    if (v > 0) return v;
    return index == SV_CXSCREEN ? gpi::Desktop().cx : gpi::Desktop().cy;
}

// Where a pull-down goes: below its bar item, or to the right of its row in
// the pull-down above, kept inside the desktop.
POINTL PlacePulldown(Menu* parent, const Item& item, const SIZEL& size) {
    POINTL pt;
    if (parent->isBar) {
        pt = POINTL{item.rcl.xLeft, item.rcl.yBottom - 1};
        WinMapWindowPoints(parent->hwnd, HWND_DESKTOP, &pt, 1);
        pt.y -= size.cy;
    } else {
        pt = POINTL{item.rcl.xRight, item.rcl.yTop + 2};
        WinMapWindowPoints(parent->hwnd, HWND_DESKTOP, &pt, 1);
        pt.y -= size.cy;
    }
    const LONG cxDesk = DesktopSize(SV_CXSCREEN), cyDesk = DesktopSize(SV_CYSCREEN);
    pt.x = std::max<LONG>(0, std::min(pt.x, cxDesk - size.cx));
    pt.y = std::max<LONG>(0, std::min(pt.y, cyDesk - size.cy));
    return pt;
}

int FirstSelectable(const Menu* m, int from, int dir) {
    const int n = (int)m->items.size();
    for (int k = 0; k < n; ++k) {
        const int i = ((from + dir * k) % n + n) % n;
        if (Selectable(m->items[i])) return i;
    }
    return -1;
}

// Opens the pull-down of item `index` of `parent` (the bar or an open
// pull-down). The owner hears of it first, so what it changes is drawn
// changed. The owner may even destroy the menu: callers touch nothing after
// this call unless it returned true.
bool OpenSubmenu(Menu* bar, Menu* parent, int index, bool selectFirst) {
    if (index < 0 || index >= (int)parent->items.size()) return false;
    const Item& item = parent->items[index];
    if (!item.hwndSubmenu || !Selectable(item)) return false;
    const HWND hwndBar = bar->hwnd, hwndSub = item.hwndSubmenu;
    WinSendMsg(OwnerOf(bar), WM_INITMENU, MPFROMSHORT(item.id), MPFROMHWND(hwndSub));
    // The owner may have ended menu mode or destroyed the menu meanwhile.
    if (!WinIsWindow(NULLHANDLE, hwndBar) || !bar->track.active) return false;
    Menu* sub = FromHwnd(hwndSub);
    if (!sub || index >= (int)parent->items.size() || parent->items[index].hwndSubmenu != hwndSub) return false;
    sub->selected = -1;
    LayoutPulldown(sub);
    const POINTL pt = PlacePulldown(parent, parent->items[index], sub->size);
    WinSetWindowPos(hwndSub, HWND_TOP, (SHORT)pt.x, (SHORT)pt.y, (SHORT)sub->size.cx, (SHORT)sub->size.cy,
                    SWP_MOVE | SWP_SIZE | SWP_SHOW | SWP_ZORDER);
    bar->track.open.push_back(hwndSub);
    if (selectFirst) SetSelection(sub, FirstSelectable(sub, 0, 1));
    return true;
}

void SelectBarItem(Menu* bar, int index, bool openPulldown, bool selectFirst) {
    CloseFrom(bar, 0);
    SetSelection(bar, index);
    if (openPulldown) OpenSubmenu(bar, bar, index, selectFirst);
}

// Opens the item's pull-down, or ends menu mode and posts its command.
void Choose(Menu* bar, Menu* m, int index, bool byMouse) {
    if (index < 0 || index >= (int)m->items.size()) return;
    const Item& item = m->items[index];
    if (!Selectable(item)) return;
    if (item.hwndSubmenu) {
        if (m->isBar) {
            bar->track.followOpen = true;
            SelectBarItem(bar, index, true, !byMouse);
        } else {
            CloseFrom(bar, DepthOf(bar, m));
            SetSelection(m, index);
            OpenSubmenu(bar, m, index, !byMouse);
        }
        return;
    }
    const USHORT id = item.id;
    const USHORT msg = (item.style & MIS_HELP) ? WM_HELP : (item.style & MIS_SYSCOMMAND) ? WM_SYSCOMMAND : WM_COMMAND;
    const HWND owner = OwnerOf(bar);
    EndMode(bar, true);
    WinPostMsg(owner, msg, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_MENU, byMouse ? TRUE : FALSE));
}

int FindMnemonic(const Menu* m, USHORT ch) {
    const USHORT upper = WinUpperChar(NULLHANDLE, 0, 0, ch);
    if (!upper) return -1;
    for (size_t i = 0; i < m->items.size(); ++i) {
        if (m->items[i].style & MIS_SEPARATOR) continue;
        if (look::MnemonicOf(LabelOf(m->items[i].text).c_str()) == upper) return (int)i;
    }
    return -1;
}

}  // namespace

// ============================================================================
// 2. Entering and leaving menu mode
// ============================================================================

void StartMode(Menu* bar, bool showFirstPulldown) {
    if (!EnterMode(bar)) return;
    bar->track.followOpen = showFirstPulldown;
    SelectBarItem(bar, 0, showFirstPulldown, true);
}

void EndMode(Menu* bar, bool restoreFocus) {
    Tracking& t = bar->track;
    if (!t.active) return;
    CloseFrom(bar, 0);
    SetSelection(bar, -1);
    const HWND hwndBack = t.hwndFocusBefore;
    t = Tracking{};
    if (WinQueryCapture(HWND_DESKTOP, FALSE) == bar->hwnd) WinSetCapture(HWND_DESKTOP, NULLHANDLE);
    if (!restoreFocus || WinQueryFocus(HWND_DESKTOP, FALSE) != bar->hwnd) return;
    // The focus goes back where it was, or to the frame's client.
    HWND hwnd = hwndBack;
    if (!hwnd || hwnd == bar->hwnd || !WinIsWindow(NULLHANDLE, hwnd)) {
        hwnd = WinWindowFromID(WinQueryWindow(bar->hwnd, QW_PARENT, FALSE), FID_CLIENT);
    }
    if (hwnd) SetFocusQuietly(bar, hwnd);
}

MRESULT OnFocusChange(Menu* bar, bool receiving) {
    if (bar->track.ownFocusChange) return 0;
    // Anyone else taking the focus (a dialog opening) ends menu mode.
    if (!receiving && bar->track.active) EndMode(bar, false);
    // Outside menu mode the bar takes no keys: the focus given back to it
    // (the host window activated again after menu mode) goes to the client.
    if (receiving && !bar->track.active) {
        const HWND hwndClient = WinWindowFromID(WinQueryWindow(bar->hwnd, QW_PARENT, FALSE), FID_CLIENT);
        if (hwndClient) WinSetFocus(HWND_DESKTOP, hwndClient);
    }
    return 0;
}

void ItemsChanged(Menu* m) {
    m->layoutValid = false;
    if (!m->isBar && WinIsWindowVisible(m->hwnd)) {
        // An open pull-down keeps its top edge and grows or shrinks downwards.
        SWP swp{};
        WinQueryWindowPos(m->hwnd, &swp);
        LayoutPulldown(m);
        const LONG y = swp.y + swp.cy - m->size.cy;
        WinSetWindowPos(m->hwnd, NULLHANDLE, swp.x, (SHORT)y, (SHORT)m->size.cx, (SHORT)m->size.cy,
                        SWP_MOVE | SWP_SIZE);
    }
    WinInvalidateRect(m->hwnd, nullptr, FALSE);
}

// ============================================================================
// 3. The mouse
// ============================================================================

namespace {

struct Hit {
    Menu* menu = nullptr;   // null: outside the bar and every open pull-down
    int   index = -1;
};

Hit HitTest(Menu* bar, POINTL ptDesktop) {
    const auto& open = bar->track.open;
    for (size_t i = open.size(); i-- > 0;) {
        Menu* m = FromHwnd(open[i]);
        if (!m) continue;
        POINTL pt = ptDesktop;
        WinMapWindowPoints(HWND_DESKTOP, m->hwnd, &pt, 1);
        RECTL r{};
        WinQueryWindowRect(m->hwnd, &r);
        if (gpi::RectContains(r, pt.x, pt.y)) return Hit{m, ItemAt(m, pt.x, pt.y)};
    }
    POINTL pt = ptDesktop;
    WinMapWindowPoints(HWND_DESKTOP, bar->hwnd, &pt, 1);
    RECTL r{};
    WinQueryWindowRect(bar->hwnd, &r);
    if (gpi::RectContains(r, pt.x, pt.y)) return Hit{bar, ItemAt(bar, pt.x, pt.y)};
    return Hit{};
}

// The pointer rests on a row of an open pull-down: highlight it and let its
// own pull-down follow.
void HoverPulldown(Menu* bar, Menu* m, int index) {
    const size_t depth = DepthOf(bar, m);
    if (index < 0 || !Selectable(m->items[index])) {
        if (bar->track.open.size() == depth) SetSelection(m, -1);
        return;
    }
    if (m->selected == index && bar->track.open.size() > depth) return;  // its pull-down is open
    CloseFrom(bar, depth);
    SetSelection(m, index);
    if (m->items[index].hwndSubmenu) OpenSubmenu(bar, m, index, false);
}

void MouseMove(Menu* bar, const Hit& h) {
    Tracking& t = bar->track;
    if (h.menu == bar) {
        // Dragging along the bar, or moving over it while a pull-down is
        // open, switches pull-downs.
        if (h.index >= 0 && h.index != bar->selected && (t.buttonDown || !t.open.empty())) {
            SelectBarItem(bar, h.index, true, false);
        }
    } else if (h.menu) {
        HoverPulldown(bar, h.menu, h.index);
    }
}

void ButtonDown(Menu* bar, const Hit& h) {
    Tracking& t = bar->track;
    t.buttonDown = true;
    if (!h.menu || (h.menu == bar && h.index < 0)) {
        EndMode(bar, true);
        return;
    }
    if (h.menu == bar) {
        if (h.index == bar->selected && !t.open.empty()) {
            // A second click on the open item closes the menu.
            EndMode(bar, true);
            return;
        }
        t.followOpen = true;
        SelectBarItem(bar, h.index, true, false);
        return;
    }
    HoverPulldown(bar, h.menu, h.index);
}

void ButtonUp(Menu* bar, const Hit& h) {
    Tracking& t = bar->track;
    const bool wasDown = t.buttonDown;
    t.buttonDown = false;
    if (!h.menu) {
        // Released outside after dragging from the bar: nothing chosen.
        if (wasDown) EndMode(bar, true);
        return;
    }
    if (h.index < 0) return;
    const Item& item = h.menu->items[h.index];
    if (h.menu == bar && item.hwndSubmenu) return;   // the pull-down stays open
    if (!item.hwndSubmenu) Choose(bar, h.menu, h.index, true);
}

}  // namespace

MRESULT OnMouse(Menu* m, USHORT msg, MPARAM mp1) {
    Menu* bar = m->isBar ? m : FromHwnd(m->hwndBar);
    if (!bar) return WinDefWindowProc(m->hwnd, msg, mp1, 0);
    POINTL pt{(SHORT)SHORT1FROMMP(mp1), (SHORT)SHORT2FROMMP(mp1)};
    WinMapWindowPoints(m->hwnd, HWND_DESKTOP, &pt, 1);

    if (!bar->track.active) {
        if (msg != WM_BUTTON1DOWN && msg != WM_BUTTON1DBLCLK) return WinDefWindowProc(m->hwnd, msg, mp1, 0);
        const Hit h = HitTest(bar, pt);
        if (h.menu != bar || h.index < 0) return TRUE;
        if (!EnterMode(bar)) return TRUE;
        ButtonDown(bar, h);
        return TRUE;
    }
    const Hit h = HitTest(bar, pt);
    switch (msg) {
    case WM_MOUSEMOVE:
        MouseMove(bar, h);
        break;
    case WM_BUTTON1DOWN:
    case WM_BUTTON1DBLCLK:
        ButtonDown(bar, h);
        break;
    case WM_BUTTON1UP:
        ButtonUp(bar, h);
        break;
    default:
        // Another button outside the menu closes it.
        if (!h.menu) EndMode(bar, true);
        break;
    }
    return TRUE;
}

// ============================================================================
// 4. The keyboard
// ============================================================================

namespace {

void MoveOnBar(Menu* bar, int dir) {
    const int n = (int)bar->items.size();
    if (n == 0) return;
    Tracking& t = bar->track;
    const bool follow = !t.open.empty() || t.followOpen;
    const int from = bar->selected < 0 ? (dir > 0 ? -1 : 0) : bar->selected;
    const int index = ((from + dir) % n + n) % n;
    t.followOpen = follow;
    SelectBarItem(bar, index, follow, true);
}

void MoveInPulldown(Menu* m, int dir) {
    const int n = (int)m->items.size();
    if (n == 0) return;
    const int from = m->selected < 0 ? (dir > 0 ? 0 : n - 1) : m->selected + dir;
    const int index = FirstSelectable(m, from, dir);
    if (index >= 0) SetSelection(m, index);
}

}  // namespace

MRESULT OnChar(Menu* bar, MPARAM mp1, MPARAM mp2) {
    const USHORT fs = SHORT1FROMMP(mp1);
    if (fs & KC_KEYUP) return TRUE;
    const USHORT vk = (fs & KC_VIRTUALKEY) ? SHORT2FROMMP(mp2) : 0;
    const USHORT ch = (fs & KC_CHAR) ? SHORT1FROMMP(mp2) : 0;
    Tracking& t = bar->track;
    Menu* deep = Deepest(bar);

    switch (vk) {
    case VK_LEFT:
        if (t.open.size() > 1) CloseFrom(bar, t.open.size() - 1);
        else MoveOnBar(bar, -1);
        return TRUE;
    case VK_RIGHT:
        if (deep && deep->selected >= 0 && deep->items[deep->selected].hwndSubmenu) {
            OpenSubmenu(bar, deep, deep->selected, true);
        } else {
            MoveOnBar(bar, +1);
        }
        return TRUE;
    case VK_DOWN:
    case VK_UP:
        if (deep) {
            MoveInPulldown(deep, vk == VK_DOWN ? 1 : -1);
        } else if (bar->selected >= 0) {
            if (OpenSubmenu(bar, bar, bar->selected, true)) t.followOpen = true;
        }
        return TRUE;
    case VK_HOME:
    case VK_END:
        if (deep && !deep->items.empty()) {
            const int n = (int)deep->items.size();
            const int index = vk == VK_HOME ? FirstSelectable(deep, 0, 1) : FirstSelectable(deep, n - 1, -1);
            if (index >= 0) SetSelection(deep, index);
        }
        return TRUE;
    case VK_NEWLINE:
    case VK_ENTER:
        if (deep) Choose(bar, deep, deep->selected, false);
        else Choose(bar, bar, bar->selected, false);
        return TRUE;
    case VK_ESC:
        if (!t.open.empty()) {
            CloseFrom(bar, t.open.size() - 1);
            if (t.open.empty()) t.followOpen = false;
        } else {
            EndMode(bar, true);
        }
        return TRUE;
    default:
        break;
    }
    if (ch && !(fs & KC_CTRL)) {
        Menu* m = deep ? deep : bar;
        const int index = FindMnemonic(m, ch);
        if (index >= 0 && Selectable(m->items[index])) {
            SetSelection(m, index);
            Choose(bar, m, index, false);
        }
    }
    return TRUE;
}

MRESULT OnMenuEnter(Menu* bar) {
    // F10 or Alt again leaves menu mode.
    if (bar->track.active) {
        EndMode(bar, true);
        return TRUE;
    }
    if (!EnterMode(bar)) return FALSE;
    SetSelection(bar, 0);
    return TRUE;
}

MRESULT OnMnemonic(Menu* bar, USHORT letter) {
    const int index = FindMnemonic(bar, letter);
    if (index < 0 || !Selectable(bar->items[index])) return FALSE;
    if (!EnterMode(bar)) return FALSE;
    Choose(bar, bar, index, false);
    return TRUE;
}

}  // namespace menu
