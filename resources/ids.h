// The program's identifiers: the resource of the main window, its menu
// commands, the dialog templates and the controls in them. The templates
// (resources/), the editor (window/), the dialogs (dialogs/) and the tests
// all name them from here, so a template and its dialog cannot disagree.
#pragma once

#include "pm.h"

// Menu and accelerator table of the frame.
constexpr USHORT ID_RESOURCE = 1;

// Submenus of the menu bar; WM_INITMENU names them.
constexpr USHORT IDM_FILE    = 10;
constexpr USHORT IDM_EDIT    = 20;
constexpr USHORT IDM_SEARCH  = 30;
constexpr USHORT IDM_OPTIONS = 40;

// Commands (WM_COMMAND, low word of mp1).
constexpr USHORT IDM_NEW      = 11;
constexpr USHORT IDM_OPEN     = 12;
constexpr USHORT IDM_SAVE     = 13;
constexpr USHORT IDM_SAVEAS   = 14;
constexpr USHORT IDM_PRINT    = 15;
constexpr USHORT IDM_EXIT     = 16;
constexpr USHORT IDM_ABOUT    = 17;
constexpr USHORT IDM_CUT      = 21;
constexpr USHORT IDM_COPY     = 22;
constexpr USHORT IDM_PASTE    = 23;
constexpr USHORT IDM_FIND     = 31;
constexpr USHORT IDM_FINDNEXT = 32;
constexpr USHORT IDM_GOTO     = 33;
constexpr USHORT IDM_MODE     = 41;   // switches between insert and overwrite
constexpr USHORT IDM_HELP     = 50;   // the F1=Help item; it produces WM_HELP
constexpr USHORT IDM_SEPARATOR = 0xFFFF;

// Dialog templates.
constexpr USHORT IDD_ABOUT  = 256;
constexpr USHORT IDD_SAVEAS = 257;
constexpr USHORT IDD_FIND   = 258;
constexpr USHORT IDD_GOTO   = 259;
constexpr USHORT IDD_OPEN   = 260;

// Controls of the dialogs. Each dialog's first one has its template's number.
constexpr USHORT IDE_SAVENAME = 257;   // Save As: the name to save under
constexpr USHORT IDT_SAVEDIR  = 258;   // Save As: "Current Directory: ..."
constexpr USHORT IDE_FIND     = 258;   // Find: the string to look for
constexpr USHORT IDE_GOTO     = 259;   // Go to Line: the line number
constexpr USHORT IDE_OPENNAME = 260;   // Open: the name to open
constexpr USHORT IDT_OPENDIR  = 261;   // Open: the current directory
constexpr USHORT IDL_FILES    = 262;   // Open: drives, directories and files
