// The editor's core, what the window and the dialogs both stand on: the
// handles of the program and its windows, and the font the client paints
// with. Each part has a header of its own:
//
//  resources/ids.h     menu commands, dialogs and their controls
//  core/document.h     document flags, names, the title, the unsaved-changes
//                      question and saving
//  core/view.h         the view state and every rule that moves it
//  core/msgbox.h       the message boxes' caption and styles
//  dialogs/dialogs.h   the dialogs' procedures (they use the core)
//  window/startup.h    start-up and the end (the window uses the dialogs)
//  window/commands.h   the commands
//  window/handlers.h   creating, painting, scrolling, keys, menus, the
//                      session's end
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
