// Menu layout and painting: the bar's items side by side with the help item
// at the right end, the pull-downs' rows with mnemonics, hints and separators.
//
//  1. Measures
//  2. Layout
//  3. Painting
#include <algorithm>

#include "controls/look.h"
#include "controls/menu_internal.h"
#include "gpi/gpi.h"

namespace menu {

// ============================================================================
// 1. Measures
// ============================================================================

std::string LabelOf(const std::string& text) {
    // Only the first tab splits an item's text: "~Open\tCtrl+O" has the label "~Open" here and the
    // hint "Ctrl+O" in HintOf.
    const size_t tab = text.find('\t');
    return tab == std::string::npos ? text : text.substr(0, tab);
}

// An item without a tab has an empty hint, which adds no width in LayoutPulldown and is skipped by
// PaintPulldown.
std::string HintOf(const std::string& text) {
    const size_t tab = text.find('\t');
    return tab == std::string::npos ? std::string() : text.substr(tab + 1);
}

// The text as shown: "~" marks vanish, "~~" shows one tilde.
static std::string Shown(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '~') {
            // The extra step consumes the second tilde of a pair, so "A~~B" gives "A~B"; a lone
            // tilde at the very end is simply dropped.
            if (i + 1 < text.size() && text[i + 1] == '~') out += '~', ++i;
            continue;
        }
        out += text[i];
    }
    return out;
}

// Measures the text after Shown has removed the marks, so a mnemonic's tilde does not widen its
// item.
static LONG TextWidth(const std::string& text) {
    const std::string shown = Shown(text);
    return gpi::TextWidth(gpi::SystemFont(), shown.data(), (LONG)shown.size());
}

LONG MenuBarHeight() {
    const LONG cy = WinQuerySysValue(HWND_DESKTOP, SV_CYMENU);
    return cy > 0 ? cy : look::SystemCharHeight() + 6;
}

namespace {

struct Measures {
    LONG charWidth;
    LONG barPadX;       // on each side of a bar item's text
    LONG border;        // a pull-down's raised edge
    LONG rowHeight;
    LONG separatorHeight;
    LONG leftMargin;    // room for the check mark
    LONG rightMargin;   // room for the cascade arrow
    LONG hintGap;       // least space between a label and its hint
};

Measures GetMeasures() {
    const LONG w = look::SystemCharWidth();
    const LONG h = look::SystemCharHeight();
    // The values follow the order of the fields above. A character cell of 8 by 16 gives rows of
    // 20, separators of 8, margins of 16 and a hint gap of 24.
    return Measures{w, w, 2, h + 4, std::max<LONG>(6, h / 2), w * 2, w * 2, w * 3};
}

}  // namespace

// ============================================================================
// 2. Layout
// ============================================================================

void LayoutBar(Menu* m) {
    const Measures ms = GetMeasures();
    RECTL rclWin{};
    WinQueryWindowRect(m->hwnd, &rclWin);
    const LONG cy = rclWin.yTop;
    // The items up to the first button separator go from the left; the rest
    // are gathered at the right end, unless that would overlap the others.
    size_t split = m->items.size();
    for (size_t i = 0; i < m->items.size(); ++i) {
        // The item bearing the flag is itself the first of the right-hand group. With no such
        // item, split stays at the item count and the second group is empty.
        if (m->items[i].style & MIS_BUTTONSEPARATOR) { split = i; break; }
    }
    LONG x = ms.charWidth / 2;
    for (size_t i = 0; i < split; ++i) {
        const LONG cx = TextWidth(LabelOf(m->items[i].text)) + 2 * ms.barPadX;
        // The rectangle starts at 1 because PaintBar draws the dark line in the lowest pixel row.
        m->items[i].rcl = RECTL{x, 1, x + cx, cy};
        x += cx;
    }
    // The group's full width has to be known before its first item can be placed, hence a pass
    // that only adds up.
    LONG rightWidth = 0;
    for (size_t i = split; i < m->items.size(); ++i) {
        rightWidth += TextWidth(LabelOf(m->items[i].text)) + 2 * ms.barPadX;
    }
    // With a character width of 8, a window 640 wide and the left items ending at 200, a group 60
    // wide starts at 576. One 500 wide would start at 136, so it goes to 208 instead and runs past
    // the right edge.
    LONG xRight = std::max(x + ms.charWidth, rclWin.xRight - ms.charWidth / 2 - rightWidth);
    for (size_t i = split; i < m->items.size(); ++i) {
        const LONG cx = TextWidth(LabelOf(m->items[i].text)) + 2 * ms.barPadX;
        m->items[i].rcl = RECTL{xRight, 1, xRight + cx, cy};
        xRight += cx;
    }
    m->layoutValid = true;
}

void LayoutPulldown(Menu* m) {
    const Measures ms = GetMeasures();
    LONG labelWidth = 0, hintWidth = 0, height = 0;
    bool anyCascade = false;
    for (const Item& item : m->items) {
        if (item.style & MIS_SEPARATOR) {
            height += ms.separatorHeight;
            continue;
        }
        // The widest label and the widest hint may come from different rows; each sets its own
        // column, so any pairing fits.
        labelWidth = std::max(labelWidth, TextWidth(LabelOf(item.text)));
        hintWidth = std::max(hintWidth, TextWidth(HintOf(item.text)));
        if (item.style & MIS_SUBMENU) anyCascade = true;
        height += ms.rowHeight;
    }
    LONG cx = 2 * ms.border + ms.leftMargin + labelWidth + ms.rightMargin;
    if (hintWidth > 0) cx += ms.hintGap + hintWidth;
    // Matches the extra character width PaintPulldown takes off the text rectangle of a submenu
    // row.
    if (anyCascade) cx += ms.charWidth;
    // The 4 is two pixels above the first row and two below the last. Three rows of 20 and a
    // separator of 8 make 68, so cy is 76; the first row spans 52 to 72 and the last ends at 4.
    const LONG cy = height + 2 * ms.border + 4;
    // Rows from the top down.
    LONG yTop = cy - ms.border - 2;
    for (Item& item : m->items) {
        // This must choose heights just as the summing loop above does, or the rows no longer fill
        // the height exactly.
        const LONG rowHeight = (item.style & MIS_SEPARATOR) ? ms.separatorHeight : ms.rowHeight;
        item.rcl = RECTL{ms.border, yTop - rowHeight, cx - ms.border, yTop};
        yTop -= rowHeight;
    }
    m->size = SIZEL{cx, cy};
    m->layoutValid = true;
}

static void EnsureLayout(Menu* m) {
    if (m->layoutValid) return;
    if (m->isBar) LayoutBar(m); else LayoutPulldown(m);
}

int ItemAt(Menu* m, LONG x, LONG y) {
    EnsureLayout(m);
    for (size_t i = 0; i < m->items.size(); ++i) {
        // Separators and disabled items are found too, so a caller that must not act on them has
        // to check the item itself.
        if (gpi::RectContains(m->items[i].rcl, x, y)) return (int)i;
    }
    return -1;
}

void InvalidateItem(Menu* m, int index) {
    // Item rectangles mean something only while the layout is valid; otherwise, or for an index
    // such as the -1 from ItemAt, the whole window is redrawn.
    if (m->layoutValid && index >= 0 && index < (int)m->items.size()) {
        WinInvalidateRect(m->hwnd, &m->items[index].rcl, FALSE);
    } else {
        WinInvalidateRect(m->hwnd, nullptr, FALSE);
    }
}

// ============================================================================
// 3. Painting
// ============================================================================

static void FillBox(HPS hps, LONG xLeft, LONG yBottom, LONG xRight, LONG yTop, LONG color) {
    if (xRight <= xLeft || yTop <= yBottom) return;
    RECTL r{xLeft, yBottom, xRight, yTop};
    WinFillRect(hps, &r, color);
}

static LONG TextColor(const Item& item, bool highlighted) {
    // Disabled wins over highlighted: such an item keeps its disabled colour even on the highlight
    // background.
    if (item.attr & MIA_DISABLED) return SYSCLR_MENUDISABLEDTEXT;
    return highlighted ? SYSCLR_MENUHILITE : SYSCLR_MENUTEXT;
}

static void PaintBar(Menu* m, HPS hps, const RECTL& rclWin) {
    WinFillRect(hps, &rclWin, SYSCLR_MENU);
    // A dark line parts the bar from the client below it.
    FillBox(hps, rclWin.xLeft, 0, rclWin.xRight, 1, SYSCLR_BUTTONDARK);
    for (size_t i = 0; i < m->items.size(); ++i) {
        const Item& item = m->items[i];
        // The bar shows its selection only while tracking is active; a pull-down shows it whenever
        // an item is selected.
        const bool highlighted = m->track.active && m->selected == (int)i;
        if (highlighted) WinFillRect(hps, &item.rcl, SYSCLR_MENUHILITEBGND);
        if (item.style & MIS_BUTTONSEPARATOR) {
            // The groove lies in the two pixels left of the item's rectangle, so this item's own
            // highlight does not cover it.
            FillBox(hps, item.rcl.xLeft - 2, 3, item.rcl.xLeft - 1, item.rcl.yTop - 2, SYSCLR_BUTTONDARK);
            FillBox(hps, item.rcl.xLeft - 1, 3, item.rcl.xLeft, item.rcl.yTop - 2, SYSCLR_BUTTONLIGHT);
        }
        const std::string label = LabelOf(item.text);
        look::DrawMnemonicText(hps, item.rcl, label.c_str(), TextColor(item, highlighted),
                               DT_CENTER | DT_VCENTER);
    }
}

static void DrawCheckMark(HPS hps, LONG x, LONG yMid, LONG color) {
    // Two strokes, two pixels thick: down to the right, then up.
    for (LONG i = 0; i < 3; ++i) FillBox(hps, x + i, yMid - i, x + i + 1, yMid - i + 2, color);
    // Starts in the column after the first stroke, at the height where that one ended; the whole
    // mark is 8 pixels wide.
    for (LONG i = 0; i < 5; ++i) FillBox(hps, x + 3 + i, yMid - 2 + i, x + 4 + i, yMid + i, color);
}

static void DrawCascadeArrow(HPS hps, LONG x, LONG yMid, LONG color) {
    // Columns 7, 5, 3 and 1 pixels high form a triangle with its tip to the right.
    for (LONG i = 0; i < 4; ++i) FillBox(hps, x + i, yMid - 3 + i, x + i + 1, yMid + 4 - i, color);
}

static void PaintPulldown(Menu* m, HPS hps, const RECTL& rclWin) {
    const Measures ms = GetMeasures();
    WinFillRect(hps, &rclWin, SYSCLR_MENU);
    look::DrawBevel(hps, rclWin, true, ms.border);
    for (size_t i = 0; i < m->items.size(); ++i) {
        const Item& item = m->items[i];
        const RECTL& r = item.rcl;
        if (item.style & MIS_SEPARATOR) {
            const LONG y = (r.yBottom + r.yTop) / 2;
            FillBox(hps, r.xLeft + 2, y, r.xRight - 2, y + 1, SYSCLR_BUTTONDARK);
            FillBox(hps, r.xLeft + 2, y - 1, r.xRight - 2, y, SYSCLR_BUTTONLIGHT);
            continue;
        }
        const bool highlighted = m->selected == (int)i;
        if (highlighted) WinFillRect(hps, &r, SYSCLR_MENUHILITEBGND);
        const LONG color = TextColor(item, highlighted);
        const LONG yMid = (r.yBottom + r.yTop) / 2;
        if (item.attr & MIA_CHECKED) DrawCheckMark(hps, r.xLeft + ms.charWidth / 2, yMid, color);
        // Label and hint share this rectangle, one aligned left and the other right; the hint gap
        // in the layout's width keeps them apart.
        RECTL rText{r.xLeft + ms.leftMargin, r.yBottom, r.xRight - ms.rightMargin, r.yTop};
        if (item.style & MIS_SUBMENU) {
            rText.xRight -= ms.charWidth;
            DrawCascadeArrow(hps, r.xRight - ms.rightMargin, yMid, color);
        }
        const std::string label = LabelOf(item.text);
        look::DrawMnemonicText(hps, rText, label.c_str(), color, DT_LEFT | DT_VCENTER);
        const std::string hint = HintOf(item.text);
        if (!hint.empty()) {
            WinDrawText(hps, (SHORT)hint.size(), hint.c_str(), &rText, color, SYSCLR_MENU,
                        DT_RIGHT | DT_VCENTER);
        }
    }
}

void Paint(Menu* m) {
    RECTL rclPaint{};
    HPS hps = WinBeginPaint(m->hwnd, NULLHANDLE, &rclPaint);
    if (!hps) return;
    // Painting reads the item rectangles, so a layout marked invalid since the last paint has to
    // be redone first.
    EnsureLayout(m);
    RECTL rclWin{};
    WinQueryWindowRect(m->hwnd, &rclWin);
    if (m->isBar) PaintBar(m, hps, rclWin); else PaintPulldown(m, hps, rclWin);
    WinEndPaint(hps);
}

}  // namespace menu
