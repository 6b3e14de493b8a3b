// WinMessageBox: a dialog built from a template made for the text and the
// buttons asked for, laid out from the measured text: a caption bar, the icon,
// the wrapped text, and a centred row of push buttons. Enter presses the
// default (first) button and the buttons' letters press them; Esc answers
// Cancel where there is one and OK in an OK-only box, never a Yes/No question.
//
//  1. Buttons of each style
//  2. Layout and template
//  3. The box's dialog procedure
//  4. WinMessageBox
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "controls/controls_internal.h"
#include "controls/look.h"
#include "kernel/codepage.h"
#include "pm/pm_internal.h"

namespace {

// ============================================================================
// 1. Buttons of each style
// ============================================================================

struct BoxButton {
    USHORT id;    // MBID_*
    PCSZ   text;  // "~" before the mnemonic
};

constexpr BoxButton kOk{MBID_OK, "OK"};
constexpr BoxButton kCancel{MBID_CANCEL, "Cancel"};
constexpr BoxButton kYes{MBID_YES, "~Yes"};
constexpr BoxButton kNo{MBID_NO, "~No"};
constexpr BoxButton kRetry{MBID_RETRY, "~Retry"};
constexpr BoxButton kAbort{MBID_ABORT, "~Abort"};
constexpr BoxButton kIgnore{MBID_IGNORE, "~Ignore"};
constexpr BoxButton kEnter{MBID_ENTER, "~Enter"};
constexpr BoxButton kHelp{MBID_HELP, "Help"};

std::vector<BoxButton> ButtonsOf(USHORT flStyle) {
    std::vector<BoxButton> buttons;
    switch (flStyle & 0x000F) {
    case MB_OKCANCEL:         buttons = {kOk, kCancel}; break;
    case MB_RETRYCANCEL:      buttons = {kRetry, kCancel}; break;
    case MB_ABORTRETRYIGNORE: buttons = {kAbort, kRetry, kIgnore}; break;
    case MB_YESNO:            buttons = {kYes, kNo}; break;
    case MB_YESNOCANCEL:      buttons = {kYes, kNo, kCancel}; break;
    case MB_CANCEL:           buttons = {kCancel}; break;
    case MB_ENTER:            buttons = {kEnter}; break;
    case MB_ENTERCANCEL:      buttons = {kEnter, kCancel}; break;
    default:                  buttons = {kOk}; break;
    }
    if (flStyle & MB_HELP) buttons.push_back(kHelp);
    return buttons;
}

// What Esc (and closing the box) answers: Cancel where there is one, the only
// button of an OK or Enter box, and nothing for a question.
USHORT EscapeAnswer(USHORT flStyle) {
    switch (flStyle & 0x000F) {
    case MB_OK:               return MBID_OK;
    case MB_ENTER:            return MBID_ENTER;
    case MB_OKCANCEL:
    case MB_RETRYCANCEL:
    case MB_YESNOCANCEL:
    case MB_CANCEL:
    case MB_ENTERCANCEL:      return MBID_CANCEL;
    default:                  return 0;
    }
}

const char* IconTextOf(USHORT flStyle) {
    switch (flStyle & 0x00F0) {
    case MB_ICONQUESTION:    return ICONTEXT_QUESTION;
    case MB_ICONEXCLAMATION: return ICONTEXT_WARNING;
    case MB_ICONASTERISK:    return ICONTEXT_INFORMATION;
    case MB_ICONHAND:        return ICONTEXT_ERROR;
    default:                 return nullptr;
    }
}

// ============================================================================
// 2. Layout and template
// ============================================================================

constexpr SHORT kMarginX = 8;      // dialog units around the contents
constexpr SHORT kButtonCy = 14;
constexpr SHORT kButtonMinCx = 40;
constexpr SHORT kButtonGap = 6;
constexpr SHORT kIconGap = 6;
constexpr USHORT kTextId = 100;

SHORT PixelsToDluX(LONG px) {
    const LONG w = look::SystemCharWidth();
    return (SHORT)((px * 4 + w - 1) / w);
}

SHORT PixelsToDluY(LONG px) {
    const LONG h = look::SystemCharHeight();
    return (SHORT)((px * 8 + h - 1) / h);
}

struct BoxTemplate {
    DLGTEMPLATE dlg{};
    std::vector<DLGITEMTEMPLATE> items;
};

void BuildTemplate(BoxTemplate* box, PCSZ caption, PCSZ text, USHORT flStyle,
                   const std::vector<BoxButton>& buttons, LONG cxDesktop, LONG cyDesktop) {
    const LONG cxChar = look::SystemCharWidth();
    const SHORT borderX = PixelsToDluX(ctl::DialogBorderWidth(FS_DLGBORDER));
    const SHORT borderY = PixelsToDluY(ctl::DialogBorderWidth(FS_DLGBORDER));
    const SHORT captionCy = PixelsToDluY(ctl::CaptionHeight());

    // The text: as wide as its longest line, wrapped at about 56 characters or
    // three fifths of the desktop, whichever is less.
    const LONG cxWrap = std::max<LONG>(8 * cxChar, std::min<LONG>(56 * cxChar, cxDesktop * 3 / 5));
    const std::vector<ctl::TextLine> lines = ctl::WrapText(text, cxWrap);
    LONG cxText = 0;
    for (const ctl::TextLine& line : lines) cxText = std::max(cxText, ctl::TextWidth(text + line.start, line.length));
    const SHORT textCx = (SHORT)(PixelsToDluX(cxText) + 1);
    SHORT textCy = (SHORT)(8 * lines.size());

    const char* icon = IconTextOf(flStyle);
    const SHORT iconCx = icon ? (SHORT)(PixelsToDluX(32) + 1) : 0;
    const SHORT iconCy = icon ? (SHORT)(PixelsToDluY(32) + 1) : 0;

    LONG cxLabel = 0;
    for (const BoxButton& b : buttons) cxLabel = std::max(cxLabel, ctl::MnemonicTextWidth(b.text));
    const SHORT buttonCx = std::max<SHORT>(kButtonMinCx, (SHORT)(PixelsToDluX(cxLabel) + 16));
    const SHORT rowCx = (SHORT)(buttons.size() * buttonCx + (buttons.size() - 1) * kButtonGap);

    const SHORT contentCx = (SHORT)((icon ? iconCx + kIconGap : 0) + textCx);
    const SHORT captionTextCx = (SHORT)(PixelsToDluX(ctl::TextWidth(caption, (int)std::char_traits<char>::length(caption))) + 8);
    const SHORT innerCx = std::max({contentCx, rowCx, captionTextCx});
    const SHORT cx = (SHORT)(innerCx + 2 * kMarginX + 2 * borderX);

    // A text taller than the desktop is cut at the bottom, never the buttons.
    const SHORT fixedCy = (SHORT)(2 * borderY + captionCy + 6 + kButtonCy + 8 + 6);
    const SHORT maxTextCy = (SHORT)std::max<LONG>(8, PixelsToDluY(cyDesktop) - fixedCy - 2);
    textCy = std::min(textCy, maxTextCy);
    const SHORT bodyCy = std::max(textCy, iconCy);
    const SHORT cy = (SHORT)(fixedCy + bodyCy);

    const SHORT yButtons = (SHORT)(borderY + 6);
    const SHORT yBody = (SHORT)(yButtons + kButtonCy + 8);
    SHORT x = (SHORT)((cx - contentCx) / 2);
    if (icon) {
        box->items.push_back(DLGITEMTEMPLATE{WC_STATIC, 0xFFFF, icon, WS_VISIBLE | SS_ICON, x,
                                             (SHORT)(yBody + (bodyCy - iconCy) / 2), iconCx, iconCy});
        x = (SHORT)(x + iconCx + kIconGap);
    }
    box->items.push_back(DLGITEMTEMPLATE{WC_STATIC, kTextId, text,
                                         WS_VISIBLE | SS_TEXT | DT_LEFT | DT_TOP | DT_WORDBREAK, x,
                                         (SHORT)(yBody + (bodyCy - textCy) / 2), textCx, textCy});

    size_t defaultIndex = (flStyle & MB_DEFBUTTON3) ? 2 : (flStyle & MB_DEFBUTTON2) ? 1 : 0;
    if (defaultIndex >= buttons.size()) defaultIndex = 0;
    SHORT xButton = (SHORT)((cx - rowCx) / 2);
    for (size_t i = 0; i < buttons.size(); ++i) {
        const ULONG style = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | (i == defaultIndex ? BS_DEFAULT : 0);
        box->items.push_back(
            DLGITEMTEMPLATE{WC_BUTTON, buttons[i].id, buttons[i].text, style, xButton, yButtons, buttonCx, kButtonCy});
        xButton = (SHORT)(xButton + buttonCx + kButtonGap);
    }
    box->dlg = DLGTEMPLATE{850, WS_SAVEBITS | WS_CLIPSIBLINGS | FS_DLGBORDER | DLGS_CAPTION, 0, 0, cx, cy,
                           caption, buttons[defaultIndex].id, (USHORT)box->items.size(), box->items.data()};
}

// ============================================================================
// 3. The box's dialog procedure
// ============================================================================

struct BoxState {
    USHORT flStyle;
    std::vector<BoxButton> buttons;
};

bool HasButton(const BoxState* box, USHORT id) {
    return std::any_of(box->buttons.begin(), box->buttons.end(), [&](const BoxButton& b) { return b.id == id; });
}

MRESULT EXPENTRY MessageBoxDlgProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    const BoxState* box = static_cast<const BoxState*>(WinQueryWindowPtr(hwnd, QWL_USER));
    switch (msg) {
    case WM_INITDLG:
        WinSetWindowPtr(hwnd, QWL_USER, PVOIDFROMMP(mp2));
        return FALSE;
    case WM_COMMAND: {
        if (!box) return 0;
        const USHORT id = SHORT1FROMMP(mp1);
        if (id == MBID_HELP && HasButton(box, MBID_HELP)) {
            WinSendMsg(WinQueryWindow(hwnd, QW_OWNER, FALSE), WM_HELP, MPFROMSHORT(WinQueryWindowID(hwnd)), 0);
        } else if (HasButton(box, id)) {
            WinDismissDlg(hwnd, id);
        } else if (id == DID_CANCEL && EscapeAnswer(box->flStyle)) {
            // Esc or closing the box.
            WinDismissDlg(hwnd, EscapeAnswer(box->flStyle));
        }
        return 0;
    }
    default:
        return WinDefDlgProc(hwnd, msg, mp1, mp2);
    }
}

void WriteToStandardError(PCSZ caption, PCSZ text) {
    std::string utf8Caption, utf8Text;
    Cp850ToUtf8(caption, &utf8Caption);
    Cp850ToUtf8(text, &utf8Text);
    std::fprintf(stderr, "%s: %s\n", utf8Caption.c_str(), utf8Text.c_str());
}

}  // namespace

// ============================================================================
// 4. WinMessageBox
// ============================================================================

USHORT WinMessageBox(HWND hwndParent, HWND hwndOwner, PCSZ pszText, PCSZ pszCaption, USHORT idWindow,
                     USHORT flStyle) {
    PCSZ caption = pszCaption ? pszCaption : "Error";
    PCSZ text = pszText ? pszText : "";
    pm::NoteMessageBox(caption, text, flStyle);
    BoxState box{flStyle, ButtonsOf(flStyle)};
    // With nobody to answer, a box that only informs has had its answer; a
    // question has none.
    const USHORT unanswered = (box.buttons.size() == 1 || (box.buttons.size() == 2 && HasButton(&box, MBID_HELP)))
                                  ? box.buttons[0].id
                                  : MBID_ERROR;
    if (!pm::HostWindowOpen()) {
        WriteToStandardError(caption, text);
        return unanswered;
    }
    if (!hwndParent || !WinIsWindow(0, hwndParent)) hwndParent = HWND_DESKTOP;
    RECTL rclParent{0, 0, 640, 480};
    WinQueryWindowRect(hwndParent, &rclParent);
    BoxTemplate tmpl;
    BuildTemplate(&tmpl, caption, text, flStyle, box.buttons, rclParent.xRight, rclParent.yTop);
    const HWND hwnd = ctl::CreateDialog(hwndParent, hwndOwner, MessageBoxDlgProc, &tmpl.dlg, idWindow, &box, true);
    if (!hwnd) {
        WriteToStandardError(caption, text);
        return unanswered;
    }
    USHORT result = WinProcessDlg(hwnd);
    WinDestroyWindow(hwnd);
    // The loop ends with DID_CANCEL when the program quits under the box.
    if (result == DID_CANCEL && !HasButton(&box, MBID_CANCEL)) result = EscapeAnswer(flStyle) ? EscapeAnswer(flStyle) : MBID_ERROR;
    if (result == DID_ERROR) result = MBID_ERROR;
    return result;
}
