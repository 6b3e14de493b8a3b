// The editor window: the handles of the program and its windows, and the font
// the client paints with. Each part has a header of its own:
//
//  resources/ids.h     menu commands, dialogs and their controls
//  window/document.h   document flags, names and the title
//  window/view.h       the view state and every rule that moves it
//  window/msgbox.h     the message boxes' caption and styles
//  window/startup.h    start-up, the end, the title, the unsaved-changes question
//  window/commands.h   the commands and saving
//  window/handlers.h   painting, scrolling, keys, menus, the session's end
#pragma once

#include "pm.h"

// Handles.
extern HAB  hab;
extern HMQ  hmq;
extern HWND hwndFrame, hwndClient, hwndMenu, hwndVScroll, hwndHScroll;

// The logical font the client paints with, filled when it is created.
extern FATTRS fattrs;

// The font file and face the client uses.
constexpr PCSZ szFontFile = "\\OS2\\DLL\\COURIER.FON";
constexpr PCSZ szFontFace = "Courier";
constexpr LONG LCID_EDITOR = 99;
