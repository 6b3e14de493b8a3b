// Keystrokes in the window system's terms, built the same way by both hosts,
// so a key typed on the X11 host and the same key queued on the headless
// host reach WM_CHAR with the same flags, character, virtual key and scan code.
#pragma once

#include "host.h"

namespace hostkeys {

// A virtual key (VK_*) pressed with KC_SHIFT, KC_CTRL, KC_ALT in `mods`.
// Backspace, Tab and Enter also carry their character (8, 9, 13) and Space
// its blank, unless Ctrl or Alt is held; Shift+Tab is VK_BACKTAB.
host::Event VirtualKey(USHORT vk, USHORT mods);
// A key that typed a character of code page 850 (KC_CHAR). A space also
// carries VK_SPACE, as the space bar is a virtual key too.
host::Event TypedChar(UCHAR ch, USHORT mods);
// Ctrl or Alt with a character key: the character without KC_CHAR, since it
// types nothing; accelerators and menu mnemonics match it.
host::Event ComboChar(UCHAR ch, USHORT mods);
// The release of a press: the same key with KC_KEYUP and KC_PREVDOWN.
host::Event ReleaseOf(const host::Event& press);

// PC scan codes (set 1) of the main keyboard, 0 when unknown.
UCHAR ScanOfVirtual(USHORT vk);
UCHAR ScanOfChar(UCHAR ch);

}  // namespace hostkeys
