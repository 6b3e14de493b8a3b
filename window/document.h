// The document as the window and the dialogs see it: whether it differs from
// its file, how typing works, its names and the title that shows them. The
// text itself is in the store (store/store.h).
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
