// Recovery copies while the document is edited, and the question at the
// start (recovery.cpp); the copies themselves are the store's
// (store/recovery.h).
#pragma once

#include "pm.h"

constexpr USHORT TID_RECOVERY_PAUSE = 1;     // a pause in the changes
constexpr USHORT TID_RECOVERY_LONGEST = 2;   // changes going on for long

// The document was changed: a copy becomes due after the next pause.
void NoteDocumentChange();
// WM_TIMER: writes the copy that is due; other timers go to the default.
MRESULT OnTimer(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);
// At the start, before the window: asks "Recover Unsaved Changes?" when a
// copy of the document (or of an untitled one in this folder) holds more
// recent work than its file; Yes makes the document the copy's text,
// modified, under its own name.
void OfferRecoveryCopy();
