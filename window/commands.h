// Commands from the menu and the accelerator keys (commands.cpp), and saving (save.cpp).
#pragma once

#include "pm.h"

MRESULT OnCommand(HWND hwnd, MPARAM mp1);
// Writes the document to pszName, or to its own file when null. Asks first
// (owner hwndOwner) before writing over another file or over changes another
// program made to the document's file, and asks again when a file comes
// under a free name meanwhile; shows the failure, the damage and where the
// work went, or the warning when the file grew too large to be opened
// again. Clears fDirty when saved.
constexpr SHORT SAVE_DONE = 0;
constexpr SHORT SAVE_DECLINED = 1;   // the user answered No: nothing was written
constexpr SHORT SAVE_FAILED = 2;
SHORT SaveDocument(HWND hwndOwner, PCSZ pszName);
MRESULT OnHelp();
void    NotImplemented(PCSZ text);
