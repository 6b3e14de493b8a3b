// Commands from the menu and the accelerator keys (commands.cpp).
#pragma once

#include "pm.h"

MRESULT OnCommand(HWND hwnd, MPARAM mp1);
MRESULT OnHelp();
void    NotImplemented(PCSZ text);
