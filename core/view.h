// The view: which part of the document the window shows and where the
// cursor is. Every rule that moves the cursor or the view is here, so keys,
// scrolling, resizing and the dialogs keep the cursor cell on screen the same
// way.
#pragma once

#include "pm.h"

// View state: lines and columns of the document, pixel sizes of the window.
extern SHORT topLine, curLine, curCol, leftCol, maxTopLine, maxLeftCol;
extern SHORT cxClient, cyClient, cxChar, cyChar, cyDesc;

// The last usable column: a line holds at most 253 characters.
constexpr SHORT LASTCOLUMN = 252;

SHORT   VisibleLines();     // whole rows in the window
SHORT   VisibleColumns();   // whole columns in the window

MRESULT OnSize(HWND hwnd, MPARAM mp2);
MRESULT OnSetFocus(HWND hwnd, MPARAM mp2);
void    PlaceCaret();

// After a change of the line count: the vertical bar's range. The view stays.
void    UpdateVScrollRange();
// After New or Open: cursor and view at the start of the document.
void    ResetView();

// How far a request to move a scroll position by `change` may go between 0
// and maxPos. A position already beyond maxPos (lines deleted near the end)
// is not pulled back by a request for the other way: that gives 0.
LONG    LimitChange(LONG change, SHORT pos, SHORT maxPos);
// Scrolling drags the cursor along: view and cursor move by the same lines
// and columns, so the cursor keeps its cell in the window.
void    MoveViewAndCursor(LONG lines, LONG columns);
// Moves the cursor within the window and places the caret there.
void    MoveCursor(SHORT line, SHORT col);

// Brings the cursor cell into view, centred, without repainting; TRUE when
// the view moved. A cursor already on screen leaves the view alone.
BOOL    ScrollToCursor();
// Puts the cursor at a found place and brings it into view as above.
BOOL    ShowCursorAt(SHORT line, SHORT col);
// Go to Line: the cursor at the start of the line (the last one when the
// document is shorter), the line centred and the view at column 0.
void    CentreLine(SHORT line);
