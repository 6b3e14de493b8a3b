// The modal dialogs' procedures. Each works directly on the shared document
// and view state (core/document.h, core/view.h); the templates are in
// resources/, their identifiers in resources/ids.h.
#pragma once

#include "pm.h"
#include "core/document.h"

MRESULT EXPENTRY ABOUTPROC(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);   // 256
MRESULT EXPENTRY SAVEASPROC(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);  // 257
MRESULT EXPENTRY FINDPROC(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);    // 258
MRESULT EXPENTRY GOTOPROC(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);    // 259
MRESULT EXPENTRY OPENPROC(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);    // 260

// Sets the text control to pszPrefix and the current directory, cut at its
// front and marked "..." where the whole would not fit the control.
void SetDirectoryText(HWND hwndDlg, USHORT idText, PCSZ pszPrefix);

// The part of Find, Go to Line, Open and Save As that is alike (field.cpp):
// OK is enabled exactly while the field idField holds something; OK calls
// onOk, which dismisses the dialog or leaves it open; Cancel dismisses it
// with fCancelResult. Each procedure handles WM_INITDLG and its own controls
// first.
MRESULT FieldDialog(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2, USHORT idField, void (*onOk)(HWND hwnd),
                    BOOL fCancelResult);

// The name field of Open and Save As (filename.cpp). InitFileNameField: it
// takes at most CCHFILENAME characters, and OK waits for one. QueryFileName:
// the typed name, into a buffer one byte longer than a name can be, so that
// a name the field holds whole but no full path can take is seen, not cut
// to another name; FALSE when the field is empty. CompleteFileName: TRUE
// when the name completes to a full path of a file (not a directory) that
// szFileName can hold.
void InitFileNameField(HWND hwndDlg, USHORT idField);
bool QueryFileName(HWND hwndDlg, USHORT idField, CHAR (&szName)[CCHFILENAME + 1]);
bool CompleteFileName(PCSZ pszName, CHAR (&szFullName)[CCHFILENAME]);
