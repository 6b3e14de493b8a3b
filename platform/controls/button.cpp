// Push buttons (WC_BUTTON): pressed by the mouse (press, release inside) or
// the Space bar, they post WM_COMMAND to their owner. The focused push button
// is the one Enter presses, so it takes the default outline while it has the
// focus; otherwise the BS_DEFAULT button shows it.
#include "controls/classes.h"
#include "controls/controls_internal.h"
#include "controls/look.h"
#include "gpi/gpi.h"
#include "pm/pm_internal.h"

namespace {

// One record per window, kept at QWL_USER from WM_CREATE to WM_DESTROY. pressed is only the look;
// tracking and spaceDown decide whether a release may click.
struct ButtonState {
    bool pressed = false;    // drawn pushed in
    bool tracking = false;   // the mouse went down on it and is captured
    bool spaceDown = false;  // Space went down on it
};

ButtonState* BtnState(HWND hwnd) { return static_cast<ButtonState*>(WinQueryWindowPtr(hwnd, QWL_USER)); }

bool BtnHasFocus(HWND hwnd) { return WinQueryFocus(HWND_DESKTOP, FALSE) == hwnd; }

// The default outline: on the focused push button, else on the BS_DEFAULT one
// unless another push button of the same dialog holds the focus.
bool BtnShowsDefault(HWND hwnd) {
    const HWND hwndFocus = WinQueryFocus(HWND_DESKTOP, FALSE);
    if (hwndFocus == hwnd) return true;
    if (!(WinQueryWindowStyle(hwnd) & BS_DEFAULT)) return false;
    // With OK as BS_DEFAULT and the focus on Cancel beside it, OK stops here and Cancel alone has
    // the outline. With the focus on an entry field, OK keeps it.
    if (hwndFocus && WinQueryWindow(hwndFocus, QW_PARENT, FALSE) == WinQueryWindow(hwnd, QW_PARENT, FALSE) &&
        ctl::IsPushButton(hwndFocus))
        return false;
    return true;
}

void BtnSetPressed(HWND hwnd, ButtonState* st, bool pressed) {
    // Mouse moves during a drag call this each time; only a real change costs a repaint.
    if (st->pressed == pressed) return;
    st->pressed = pressed;
    WinInvalidateRect(hwnd, nullptr, FALSE);
}

// The focus moving onto or off a push button moves the default outline, so
// every push button beside it is drawn again.
void BtnInvalidateSiblings(HWND hwnd) {
    const HWND hwndParent = WinQueryWindow(hwnd, QW_PARENT, FALSE);
    for (HWND h = WinQueryWindow(hwndParent, QW_TOP, FALSE); h; h = WinQueryWindow(h, QW_NEXT, FALSE)) {
        if (h == hwnd || ctl::IsPushButton(h)) WinInvalidateRect(h, nullptr, FALSE);
    }
    WinInvalidateRect(hwnd, nullptr, FALSE);
}

void BtnClick(HWND hwnd, BOOL fMouse) {
    // Tested here as well as on the press, because BM_CLICK comes straight here and a button may
    // be disabled between press and release.
    if (!WinIsWindowEnabled(hwnd)) return;
    const ULONG style = WinQueryWindowStyle(hwnd);
    const HWND hwndOwner = ctl::OwnerOf(hwnd);
    const USHORT id = WinQueryWindowID(hwnd);
    // BS_HELP wins over BS_SYSCOMMAND when both are set. The message is posted, not sent, so the
    // button's handler finishes before the owner acts on it.
    if (style & BS_HELP) {
        WinPostMsg(hwndOwner, WM_HELP, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_PUSHBUTTON, fMouse));
    } else {
        const USHORT msg = (style & BS_SYSCOMMAND) ? WM_SYSCOMMAND : WM_COMMAND;
        WinPostMsg(hwndOwner, msg, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_PUSHBUTTON, fMouse));
    }
}

// ---- Message handlers -------------------------------------------------------

MRESULT BtnOnCreate(HWND hwnd) {
    WinSetWindowPtr(hwnd, QWL_USER, new ButtonState);
    return 0;
}

void BtnOnDestroy(HWND hwnd) {
    delete BtnState(hwnd);
    // Messages that come after this find no record and go to the default procedure instead of
    // using the deleted one.
    WinSetWindowPtr(hwnd, QWL_USER, nullptr);
}

void BtnOnPaint(HWND hwnd, const ButtonState* st) {
    RECTL rclUpdate;
    HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &rclUpdate);
    if (!hps) return;
    RECTL rcl;
    WinQueryWindowRect(hwnd, &rcl);
    char text[256];
    WinQueryWindowText(hwnd, sizeof text, text);
    const bool enabled = WinIsWindowEnabled(hwnd);
    look::DrawPushButton(hps, rcl, text, st->pressed, BtnShowsDefault(hwnd), BtnHasFocus(hwnd) && enabled,
                         enabled);
    WinEndPaint(hps);
}

MRESULT BtnOnButtonDown(HWND hwnd, ButtonState* st) {
    if (!WinIsWindowEnabled(hwnd)) return TRUE;
    if (!(WinQueryWindowStyle(hwnd) & BS_NOPOINTERFOCUS)) WinSetFocus(HWND_DESKTOP, hwnd);
    // With the capture, moves and the release reach this button even when the pointer has left it;
    // otherwise a release outside would leave it tracking.
    WinSetCapture(HWND_DESKTOP, hwnd);
    st->tracking = true;
    BtnSetPressed(hwnd, st, true);
    return TRUE;
}

MRESULT BtnOnMouseMove(HWND hwnd, ButtonState* st, MPARAM mp1, MPARAM mp2) {
    if (!st->tracking) return WinDefWindowProc(hwnd, WM_MOUSEMOVE, mp1, mp2);
    RECTL rcl;
    WinQueryWindowRect(hwnd, &rcl);
    // The casts keep the sign: a captured pointer 5 to the left of the window arrives as 65531 and
    // must be read as -5 to count as outside.
    POINTL ptl{(SHORT)SHORT1FROMMP(mp1), (SHORT)SHORT2FROMMP(mp1)};
    BtnSetPressed(hwnd, st, WinPtInRect(0, &rcl, &ptl));
    return TRUE;
}

MRESULT BtnOnButtonUp(HWND hwnd, ButtonState* st, MPARAM mp1) {
    if (!st->tracking) return FALSE;
    // Cleared before the capture is given up, so a mouse move handled from then on is no longer
    // taken as part of the drag.
    st->tracking = false;
    WinSetCapture(HWND_DESKTOP, NULLHANDLE);
    RECTL rcl;
    WinQueryWindowRect(hwnd, &rcl);
    POINTL ptl{(SHORT)SHORT1FROMMP(mp1), (SHORT)SHORT2FROMMP(mp1)};
    // The release point decides, not st->pressed, which BM_SETHILITE can change without any mouse
    // action.
    const bool inside = WinPtInRect(0, &rcl, &ptl);
    BtnSetPressed(hwnd, st, false);
    if (inside) BtnClick(hwnd, TRUE);
    return TRUE;
}

bool IsSpaceKey(USHORT fs, USHORT ch, USHORT vk) {
    // Ctrl or Alt with Space is not a press, so BtnOnChar hands it to the owner like other keys.
    if (fs & (KC_CTRL | KC_ALT)) return false;
    return ((fs & KC_VIRTUALKEY) && vk == VK_SPACE) || ((fs & KC_CHAR) && ch == ' ');
}

MRESULT BtnOnChar(HWND hwnd, ButtonState* st, MPARAM mp1, MPARAM mp2) {
    const USHORT fs = SHORT1FROMMP(mp1);
    const USHORT ch = SHORT1FROMMP(mp2);
    const USHORT vk = SHORT2FROMMP(mp2);
    // The release test is looser than IsSpaceKey: it ignores Ctrl and Alt, so a Space that went
    // down alone still clicks if Ctrl is held by the time it comes up.
    if (fs & KC_KEYUP) {
        // The click comes with the release, as long as Space went down here.
        const bool space = ((fs & KC_VIRTUALKEY) && vk == VK_SPACE) || ch == ' ';
        if (space && st->spaceDown) {
            st->spaceDown = false;
            BtnSetPressed(hwnd, st, false);
            BtnClick(hwnd, FALSE);
            return TRUE;
        }
        return FALSE;
    }
    if (IsSpaceKey(fs, ch, vk)) {
        // While the mouse holds the button, Space is swallowed without arming a second click. Key
        // repeat merely sets the same flag again, so one release gives one click.
        if (!st->tracking) {
            st->spaceDown = true;
            BtnSetPressed(hwnd, st, true);
        }
        return TRUE;
    }
    return ctl::PassKeyToOwner(hwnd, mp1, mp2);
}

void BtnOnSetFocus(HWND hwnd, ButtonState* st, bool fReceiving) {
    if (!fReceiving) {
        // A Space release arriving after the focus has gone must not click. A mouse press stays as
        // drawn, since its capture still decides the outcome.
        st->spaceDown = false;
        if (!st->tracking) BtnSetPressed(hwnd, st, false);
    }
    BtnInvalidateSiblings(hwnd);
}

MRESULT BtnOnQueryDlgCode(HWND hwnd) {
    USHORT code = DLGC_BUTTON | DLGC_PUSHBUTTON;
    if (WinQueryWindowStyle(hwnd) & BS_DEFAULT) code |= DLGC_DEFAULT;
    return code;
}

MRESULT BtnOnSetDefault(HWND hwnd, bool fDefault) {
    ULONG style = WinQueryWindowStyle(hwnd);
    // Changes this button alone; a caller moving the default must clear BS_DEFAULT on the former
    // one itself.
    style = fDefault ? (style | BS_DEFAULT) : (style & ~(ULONG)BS_DEFAULT);
    WinSetWindowStyle(hwnd, style);
    WinInvalidateRect(hwnd, nullptr, FALSE);
    return TRUE;
}

}  // namespace

MRESULT EXPENTRY ctl::ButtonWndProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    ButtonState* st = BtnState(hwnd);
    // Comes before the null test because the record does not exist until BtnOnCreate makes it.
    if (msg == WM_CREATE) return BtnOnCreate(hwnd);
    if (!st) return WinDefWindowProc(hwnd, msg, mp1, mp2);
    switch (msg) {
    case WM_DESTROY:
        BtnOnDestroy(hwnd);
        return 0;
    case WM_PAINT:
        BtnOnPaint(hwnd, st);
        return 0;
    case WM_BUTTON1DOWN:
    case WM_BUTTON1DBLCLK:
        return BtnOnButtonDown(hwnd, st);
    case WM_MOUSEMOVE:
        return BtnOnMouseMove(hwnd, st, mp1, mp2);
    case WM_BUTTON1UP:
        return BtnOnButtonUp(hwnd, st, mp1);
    case WM_CHAR:
        return BtnOnChar(hwnd, st, mp1, mp2);
    case WM_SETFOCUS:
        BtnOnSetFocus(hwnd, st, SHORT1FROMMP(mp2) != 0);
        return 0;
    case WM_ENABLE:
        // Disabling drops a pending Space but leaves tracking set, so the mouse release still
        // frees the capture; BtnClick then refuses the disabled button.
        if (!SHORT1FROMMP(mp1)) {
            st->spaceDown = false;
            BtnSetPressed(hwnd, st, false);
        }
        WinInvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_SETWINDOWPARAMS:
        WinInvalidateRect(hwnd, nullptr, FALSE);
        // Goes on to the default procedure, which still has to handle the new parameters.
        break;
    case WM_QUERYDLGCODE:
        return BtnOnQueryDlgCode(hwnd);
    case BM_CLICK:
        BtnClick(hwnd, FALSE);
        return TRUE;
    case BM_QUERYHILITE:
        return st->pressed;
    case BM_SETHILITE: {
        // Read before the change, since the sender gets the previous highlight back.
        const bool old = st->pressed;
        BtnSetPressed(hwnd, st, SHORT1FROMMP(mp1) != 0);
        return old;
    }
    case BM_SETDEFAULT:
        return BtnOnSetDefault(hwnd, SHORT1FROMMP(mp1) != 0);
    default:
        break;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}
