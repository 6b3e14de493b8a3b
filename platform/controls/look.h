// The look shared by every built-in control: light grey 3-D frames and
// buttons, the focus mark, the system font, dialog units.
#pragma once

#include "pm_gpi.h"
#include "pm_win.h"

namespace look {

// Raised (buttons, dialog frames) or sunken (entry fields, list boxes) edge of
// `width` pixels drawn inside the rectangle.
void DrawBevel(HPS hps, const RECTL& rcl, bool raised, LONG width = 1);
// The two-pixel sunken border of an entry field and a list box: the bevel,
// and inside it a dark line on top and left, a mid grey one below and right.
void DrawSunkenBorder(HPS hps, const RECTL& rcl);
// A push button: face, edges, text with its mnemonic, the default button's
// dark outline, the focus mark, and grey text when disabled.
void DrawPushButton(HPS hps, const RECTL& rcl, PCSZ text, bool pressed, bool isDefault,
                    bool focused, bool enabled);
// The dotted focus mark inside the rectangle (white on a highlight).
void DrawFocusMark(HPS hps, const RECTL& rcl, LONG color = CLR_BLACK);
// Text in the system font, "~" marking the underlined mnemonic.
void DrawMnemonicText(HPS hps, const RECTL& rcl, PCSZ text, LONG color, USHORT dtFlags);

// The system font's average character width and height, in pixels.
LONG SystemCharWidth();
LONG SystemCharHeight();
// Dialog units: 1/4 of the average width, 1/8 of the height.
LONG DluToPixelsX(LONG dlu);
LONG DluToPixelsY(LONG dlu);

// The mnemonic letter of a text with "~", upper-cased, or 0.
UCHAR MnemonicOf(PCSZ text);

}  // namespace look
