// Start-up and the end of the program (startup.cpp).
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
