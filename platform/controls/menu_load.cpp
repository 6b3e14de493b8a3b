// Loading a menu from the program's resources: the template's rows become a
// bar and its pull-downs.
#include "controls/menu_internal.h"
#include "pm/pm_internal.h"

namespace menu {

bool TemplateValid(const MENUITEMTEMPLATE* aItems, USHORT cItems, USHORT level) {
    if (cItems == 0) return true;
    if (!aItems || aItems[0].level != level) return false;
    for (USHORT i = 1; i < cItems; ++i) {
        const MENUITEMTEMPLATE& prev = aItems[i - 1];
        const MENUITEMTEMPLATE& cur = aItems[i];
        if (cur.level < level) return false;
        if (cur.level > prev.level + 1) return false;
        if (cur.level == prev.level + 1 && !(prev.afStyle & MIS_SUBMENU)) return false;
        if (cur.level - level >= kMaxDepth) return false;
    }
    return true;
}

bool BuildItems(Menu* m, const CreateData& data) {
    for (USHORT i = 0; i < data.cItems;) {
        const MENUITEMTEMPLATE& row = data.aItems[i];
        Item item;
        item.style = row.afStyle;
        item.attr = row.afAttribute & (USHORT)~MIA_HILITED;
        item.id = row.id;
        item.text = row.text ? row.text : "";
        // The rows after it that are deeper belong to its pull-down.
        USHORT next = i + 1;
        while (next < data.cItems && data.aItems[next].level > data.level) ++next;
        if (row.afStyle & MIS_SUBMENU) {
            CreateData sub;
            sub.aItems = data.aItems + i + 1;
            sub.cItems = (USHORT)(next - i - 1);
            sub.level = (USHORT)(data.level + 1);
            sub.hwndBar = m->hwndBar;
            sub.hwndParentMenu = m->hwnd;
            item.hwndSubmenu = WinCreateWindow(HWND_DESKTOP, WC_MENU, "", 0, 0, 0, 0, 0, m->hwnd,
                                               HWND_TOP, row.id, &sub, nullptr);
            if (!item.hwndSubmenu) return false;
        }
        m->items.push_back(std::move(item));
        i = next;
    }
    return true;
}

}  // namespace menu

// The bar is made as the frame's FID_MENU child, owned by the frame, which
// hands its commands to the client.
HWND WinLoadMenu(HWND hwndFrame, HMODULE /*hmod*/, USHORT idMenu) {
    const auto* t = static_cast<const MENUTEMPLATE*>(pm::FindResource(RT_MENU, idMenu));
    if (!t || !menu::TemplateValid(t->aItems, t->cItems, 0)) return NULLHANDLE;
    menu::CreateData data;
    data.aItems = t->aItems;
    data.cItems = t->cItems;
    return WinCreateWindow(hwndFrame, WC_MENU, "", WS_VISIBLE | MS_ACTIONBAR, 0, 0, 0, 0, hwndFrame,
                           HWND_TOP, FID_MENU, &data, nullptr);
}
