// What the dialog manager, the message box and the dialog controls (static,
// button, entry field, list box) share inside the layer.
#pragma once

#include <string>
#include <vector>

#include "pm_win.h"

// The class of dialog frames: a top-level window with a dialog border, the
// dialog's grey background and, when asked, a caption bar.
#define WC_DIALOGFRAME ((PCSZ)"#32")

// A frame style bit of our own: the dialog shows its title in a caption bar
// along its top edge (the message box asks for it).
#define DLGS_CAPTION 0x00008000UL

// SS_ICON statics draw one of the message box icons, named by their text.
#define ICONTEXT_INFORMATION "#1"
#define ICONTEXT_QUESTION    "#2"
#define ICONTEXT_WARNING     "#3"
#define ICONTEXT_ERROR       "#4"

namespace ctl {

// ---- Text layout --------------------------------------------------------------
struct TextLine {
    int start;   // byte offset into the text
    int length;  // bytes on the line, trailing blanks dropped
};
// Breaks text into lines no wider than maxWidth pixels of the system font:
// at blanks where possible, inside a word only when the word alone is too wide,
// and always at "\n". An empty text is one empty line.
std::vector<TextLine> WrapText(const char* text, LONG maxWidth);
// Width of text in the system font, "~" mnemonic marks not counted.
LONG MnemonicTextWidth(const char* text);
// Width of the bytes in the system font.
LONG TextWidth(const char* text, int count);

// ---- Dialog frames ------------------------------------------------------------
// Height of the caption bar of a DLGS_CAPTION dialog, in pixels.
LONG CaptionHeight();
// Width of the dialog border drawn inside the frame, in pixels.
LONG DialogBorderWidth(ULONG flStyle);

// Creates a dialog from a template held in memory (the message box builds its
// own). The dialog is shown, has had WM_INITDLG and holds the focus.
// fCentre places it in the middle of the desktop instead of at the template's
// position. Returns NULLHANDLE when the frame or a control cannot be made.
HWND CreateDialog(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, const DLGTEMPLATE* pdlgt,
                  USHORT idDlg, PVOID pCreateParams, bool fCentre);

// ---- Icons --------------------------------------------------------------------
// Draws a message box icon ("#1".."#4", see ICONTEXT_*) centred in the rectangle.
void DrawIcon(HPS hps, const RECTL& rcl, const char* iconText);

// ---- Controls -----------------------------------------------------------------
// True when the window answers WM_QUERYDLGCODE with DLGC_PUSHBUTTON.
bool IsPushButton(HWND hwnd);
// Sends WM_CONTROL with the notification code to the control's owner.
MRESULT NotifyOwner(HWND hwnd, USHORT code);
// The control's owner (the dialog), or its parent when it has none.
HWND OwnerOf(HWND hwnd);
// Passes a key the control does not use to its owner, so the dialog sees it.
MRESULT PassKeyToOwner(HWND hwnd, MPARAM mp1, MPARAM mp2);

}  // namespace ctl
