// The editor window: the state shared by start-up, the window procedure, the
// view, painting, scrolling, the keyboard, the commands and the dialogs, and
// every handler that is called from another file.
//
//  1. Message boxes
//  2. Shared state: document flags, names, view, handles
//  3. Handlers and routines, by file
#pragma once

#include "pm.h"
#include "resources/ids.h"
#include "store/store.h"
#include "window/view.h"

// ============================================================================
// 1. Message boxes
// ============================================================================

// Menu commands, dialogs and their controls: resources/ids.h.

// Message box styles of the editor.
constexpr USHORT MB_EDITOR_INFO     = MB_OK | MB_ICONASTERISK;      // 0x0030
constexpr USHORT MB_EDITOR_QUESTION = MB_YESNO | MB_ICONQUESTION;   // 0x0014
constexpr USHORT MB_EDITOR_FATAL    = MB_OK | MB_ICONHAND;          // 0x0040

// The caption of every message box.
constexpr PCSZ szAppName = "Velmar";

// ============================================================================
// 2. Shared state
// ============================================================================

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

// View state: lines and columns of the document, pixel sizes of the window.
extern SHORT topLine, curLine, curCol, leftCol, maxTopLine, maxLeftCol;
extern SHORT cxClient, cyClient, cxChar, cyChar, cyDesc;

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

// The last usable column: a line holds at most 253 characters.
constexpr SHORT LASTCOLUMN = 252;

// ============================================================================
// 3. Handlers and routines
// ============================================================================

// ---- startup.cpp ------------------------------------------------------------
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

// ---- wndproc.cpp ------------------------------------------------------------
MRESULT EXPENTRY WNDPROC(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);

// ---- view.cpp: window/view.h ---------------------------------------------------

// ---- paint.cpp --------------------------------------------------------------
MRESULT OnPaint(HWND hwnd);
void    InvalidateCells(SHORT fromCol, SHORT toCol);
void    InvalidateFromCursorRow();

// ---- scroll.cpp -------------------------------------------------------------
MRESULT OnVScroll(HWND hwnd, MPARAM mp2);
MRESULT OnHScroll(HWND hwnd, MPARAM mp2);
void    RefreshView();

// ---- keys.cpp -----------------------------------------------------------------
MRESULT OnChar(HWND hwnd, MPARAM mp1, MPARAM mp2);
MRESULT OnVirtualKey(HWND hwnd, MPARAM mp1, MPARAM mp2);

// ---- commands.cpp -----------------------------------------------------------
MRESULT OnCommand(HWND hwnd, MPARAM mp1);
// Writes the document to pszName, or to its own file when null. Asks first
// (owner hwndOwner) before writing over another file or over changes another
// program made to the document's file; shows the failure, or the warning
// when the file grew too large to be opened again. Clears fDirty when saved.
constexpr SHORT SAVE_DONE = 0;
constexpr SHORT SAVE_DECLINED = 1;   // the user answered No: nothing was written
constexpr SHORT SAVE_FAILED = 2;
SHORT SaveDocument(HWND hwndOwner, PCSZ pszName);
MRESULT OnHelp();
void    NotImplemented(PCSZ text);

// ---- menustate.cpp ----------------------------------------------------------
MRESULT OnInitMenu(MPARAM mp1);

// ---- emergency.cpp ----------------------------------------------------------
// The session ends (mp1: the signal, 0 when the display went away): writes
// the emergency copy of a modified document and exits with 128 + the
// signal, or 1. Never returns.
[[noreturn]] MRESULT OnSaveApplication(MPARAM mp1);
