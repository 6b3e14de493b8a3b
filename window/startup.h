// Start-up, the end of the program, the window title and the unsaved-changes
// question (startup.cpp).
#pragma once

#include "pm.h"

// Start-up, message loop and end: what main does. Returns the exit code when
// the program ends without ExitEditor (no window system).
int  EditorMain(int argc, char* argv[]);
// Ends the program: asks about unsaved changes, releases the document and the
// windows, and exits with the code. Never returns.
[[noreturn]] void ExitEditor(int code);
// Releases the document and the windows and exits with the code, asking
// nothing. Never returns.
[[noreturn]] void EndProgram(int code);
// Shows "Program Error: %s" and ends with exit code 1. Never returns.
[[noreturn]] void FatalError(PCSZ text);
// Sets "Velmar - NAME" or "Velmar - (Untitled)" as the frame's text.
void UpdateTitle();
// The "File Unsaved; Save?" rule of Exit, New, closing the window, a fatal
// error and Open. When the document is modified it asks (owner hwndOwner);
// Yes sends the client the Save command, and while that leaves the document
// modified (a cancelled Save As, a failing save) the question is asked again;
// No goes on without saving. Any other answer (the box could not be shown)
// counts as No. A Yes after a save that left the document modified opens
// Save As, so work the file cannot take can be saved elsewhere. Returns TRUE
// when the document is no longer modified (saved, or it never was), FALSE
// when the user chose to drop the changes.
BOOL AskToSaveChanges(HWND hwndOwner);
