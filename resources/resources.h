// The program's resources: the menu and accelerator table of the main window
// (identifier 1) and the five dialog templates (256-260). They are constant
// tables linked into the executable; the window system finds them through
// ModuleResources (resources.cpp).
#pragma once

#include "pm.h"

// The identifiers (ID_RESOURCE, IDM_*, IDD_*, the controls') are in ids.h.

// menu.cpp
extern const MENUTEMPLATE menuMain;
extern const ACCELTABLE   accelMain;

// dialogs.cpp
extern const DLGTEMPLATE dlgAbout;
extern const DLGTEMPLATE dlgSaveAs;
extern const DLGTEMPLATE dlgFind;
extern const DLGTEMPLATE dlgGoto;
extern const DLGTEMPLATE dlgOpen;
