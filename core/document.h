// The document as the window and the dialogs see it: whether it differs from
// its file, how typing works, its names and the title that shows them, the
// question about unsaved changes, and saving. The text itself is in the
// store (store/store.h).
#pragma once

#include "pm.h"

// Document flags.
extern BYTE fDirty;             // the document differs from its file
extern BOOL fInsertMode;        // 1 insert, 0 overwrite
extern BOOL fCutCopyEnabled;    // read when the Edit menu opens; never set
extern BOOL fPasteEnabled;

// Names.
constexpr size_t CCHFILENAME = 128;
constexpr size_t CCHSEARCH   = 66;
extern CHAR szFileName[CCHFILENAME];   // full path of the document; empty: untitled
extern CHAR szSearch[CCHSEARCH];       // the last search string
extern CHAR szOpenName[CCHFILENAME];   // the name typed into the Open dialog (dialogs/open.cpp)

// "Velmar - " and the longest base name szFileName can hold.
constexpr PCSZ szTitlePrefix = "Velmar - ";
constexpr size_t CCHTITLE = sizeof("Velmar - ") - 1 + CCHFILENAME;
extern CHAR szTitle[CCHTITLE];

// Tells the user, once a file is loaded and before anything is written,
// that its lines longer than a line can hold were split (a save writes
// them as several); nothing for a file that reads back as it was.
void WarnIfLinesSplit(HWND hwndOwner);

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

// Saving (save.cpp). Writes the document to pszName, or to its own file when
// null. Asks first (owner hwndOwner) before writing over another file or
// over changes another program made to the document's file, and asks again
// when a file comes under a free name meanwhile; shows the failure, the
// damage and where the work went, or the warning when the file grew too
// large to be opened again. Clears fDirty when saved.
constexpr SHORT SAVE_DONE = 0;
constexpr SHORT SAVE_DECLINED = 1;   // the user answered No: nothing was written
constexpr SHORT SAVE_FAILED = 2;
SHORT SaveDocument(HWND hwndOwner, PCSZ pszName);
