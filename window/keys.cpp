// Keyboard editing. Compound keys are built from simple ones by sending the
// client the simple key: Backspace is Left then Delete, Enter is a split,
// Down and Home.
#include <algorithm>

#include "core/document.h"
#include "core/editor.h"
#include "core/view.h"
#include "store/store.h"
#include "window/handlers.h"
#include "window/recovery.h"

static void PerformKey(HWND hwnd, USHORT vk) {
    WinSendMsg(hwnd, WM_CHAR, MPFROMSH2CH(KC_VIRTUALKEY, 1, 0), MPFROM2SHORT(0, vk));
}

static void PerformChar(HWND hwnd, UCHAR ch) {
    WinSendMsg(hwnd, WM_CHAR, MPFROMSH2CH(KC_CHAR, 1, 0), MPFROM2SHORT(ch, 0));
}

static void PerformScroll(HWND hwnd, USHORT msg, USHORT code, SHORT pos = 0) {
    USHORT id = msg == WM_VSCROLL ? FID_VERTSCROLL : FID_HORZSCROLL;
    WinSendMsg(hwnd, msg, MPFROMSHORT(id), MPFROM2SHORT(pos, code));
}

// The line below the cursor's has joined it: the rows under that line move
// up one row (the one uncovered at the bottom is drawn), and the cursor row
// is drawn again from the join.
static void JoinedLines() {
    LONG below = cyClient - (curLine - topLine + 1) * cyChar;
    if (below > 0) {
        RECTL rows = {0, 0, cxClient, below};
        WinScrollWindow(hwndClient, 0, SHORT(cyChar), &rows, &rows, NULLHANDLE, nullptr, SW_INVALIDATERGN);
    }
    InvalidateCells(SHORT(std::max<int>(curCol - 1, leftCol)), SHORT(leftCol + VisibleColumns() + 1));
}

// Backspace at the start of a line: to the end of the line above, and in
// insert mode the two lines become one.
static void BackspaceAtLineStart(HWND hwnd) {
    if (curLine == 0) return;
    PerformKey(hwnd, VK_UP);
    PerformKey(hwnd, VK_END);
    if (!fInsertMode) return;
    if (!JoinLine(SHORT(curLine + 1))) {
        WinAlarm(HWND_DESKTOP, WA_ERROR);
        return;
    }
    // The joined line is the buffered one, and JoinLine has said so.
    UpdateVScrollRange();
    JoinedLines();
}

static void Backspace(HWND hwnd) {
    if (curCol == 0) {
        BackspaceAtLineStart(hwnd);
        return;
    }
    PerformKey(hwnd, VK_LEFT);
    if (fInsertMode) {
        PerformKey(hwnd, VK_DELETE);
    } else {
        PerformChar(hwnd, ' ');
        PerformKey(hwnd, VK_LEFT);
    }
}

static void Enter(HWND hwnd) {
    if (fInsertMode) {
        SplitLine(curLine, curCol);
        UpdateVScrollRange();
        InvalidateFromCursorRow();
    }
    // SplitLine has made the rest of the line, now the next one, the
    // buffered line.
    PerformKey(hwnd, VK_DOWN);
    PerformKey(hwnd, VK_HOME);
}

// Moves the shown rest of the cursor row, from the cursor's column up to
// `endCol`, one cell: to the right for a character inserted (dx > 0), to the
// left onto the cursor for one deleted. An edit then costs the cell it
// changes rather than the whole rest of the line. The font's glyphs are
// cropped to their cells, so each cell moves whole and the cells past the
// line's end are paper already. The cell uncovered (the cursor's, or the
// range's last) is drawn again.
static void ShiftRestOfRow(LONG dx, LONG endCol) {
    LONG yBottom = cyClient - (curLine - topLine + 1) * cyChar;
    LONG xRight = std::min<LONG>((endCol - leftCol) * cxChar, cxClient);
    RECTL rest = {LONG(curCol - leftCol) * cxChar, yBottom, xRight, yBottom + cyChar};
    WinScrollWindow(hwndClient, SHORT(dx), 0, &rest, &rest, NULLHANDLE, nullptr, SW_INVALIDATERGN);
}

// The character under the cursor is gone: the rest of the row, and the cell
// where the line ended, moves one cell to the left onto the cursor.
static void DeletedChar() {
    if (curCol < leftCol) {
        InvalidateCells(curCol, SHORT(LineLength(curLine) + 1));
        return;
    }
    ShiftRestOfRow(-cxChar, LineLength(curLine) + 1);
}

static void TypeChar(HWND hwnd, UCHAR ch) {
    if (!InsertChar(curLine, ch, curCol, fInsertMode)) {
        WinAlarm(HWND_DESKTOP, WA_ERROR);
        return;
    }
    if (fInsertMode && curCol >= leftCol) {
        // The rest of the line moves over; the new cell is drawn at once.
        ShiftRestOfRow(cxChar, LineLength(curLine));
        InvalidateCells(curCol, SHORT(curCol + 1));
    } else {
        InvalidateCells(curCol, LineLength(curLine));
    }
    PerformKey(hwnd, VK_RIGHT);
}

MRESULT OnChar(HWND hwnd, MPARAM, MPARAM mp2) {
    USHORT ch = SHORT1FROMMP(mp2);
    // Any character counts as a change, even one that then changes nothing.
    fDirty = TRUE;
    NoteDocumentChange();
    SelectEditLine(curLine);
    switch (ch) {
    case 8:
        Backspace(hwnd);
        break;
    case 9:
        // Tab stops every 5 columns, filled with spaces.
        for (int n = 5 - curCol % 5; n > 0; n--) PerformChar(hwnd, ' ');
        break;
    case 13:
        Enter(hwnd);
        break;
    default:
        TypeChar(hwnd, UCHAR(ch));
        break;
    }
    return TRUE;
}

MRESULT OnVirtualKey(HWND hwnd, MPARAM, MPARAM mp2) {
    SHORT v = VisibleLines(), w = VisibleColumns();
    switch (SHORT2FROMMP(mp2)) {
    case VK_PAGEUP:
        PerformScroll(hwnd, WM_VSCROLL, SB_PAGEUP);
        return TRUE;
    case VK_PAGEDOWN:
        PerformScroll(hwnd, WM_VSCROLL, SB_PAGEDOWN);
        return TRUE;
    case VK_END: {
        SHORT n = LineLength(curLine);
        if (leftCol + w - 1 < n)
            PerformScroll(hwnd, WM_HSCROLL, SB_SLIDERPOSITION, SHORT(n - w + 1));
        else if (n < leftCol)
            PerformScroll(hwnd, WM_HSCROLL, SB_SLIDERPOSITION, n);
        MoveCursor(curLine, n);
        return TRUE;
    }
    case VK_HOME:
        if (leftCol != 0) PerformScroll(hwnd, WM_HSCROLL, SB_SLIDERPOSITION, 0);
        MoveCursor(curLine, 0);
        return TRUE;
    // The edge tests also catch a cursor that stands beyond the edge (End on
    // a full line puts it one column past the last one that can be shown).
    case VK_LEFT:
        if (curCol <= leftCol) {
            PerformScroll(hwnd, WM_HSCROLL, SB_LINELEFT);
            return TRUE;
        }
        MoveCursor(curLine, SHORT(curCol - 1));
        return TRUE;
    case VK_UP:
        if (curLine <= topLine) {
            PerformScroll(hwnd, WM_VSCROLL, SB_LINEUP);
            return TRUE;
        }
        MoveCursor(SHORT(curLine - 1), curCol);
        return TRUE;
    case VK_RIGHT:
        if (curCol >= leftCol + w - 1) {
            PerformScroll(hwnd, WM_HSCROLL, SB_LINERIGHT);
            return TRUE;
        }
        MoveCursor(curLine, SHORT(curCol + 1));
        return TRUE;
    case VK_DOWN:
        if (curLine >= lastLine) return TRUE;
        if (curLine >= topLine + v - 1) {
            PerformScroll(hwnd, WM_VSCROLL, SB_LINEDOWN);
            return TRUE;
        }
        MoveCursor(SHORT(curLine + 1), curCol);
        return TRUE;
    case VK_DELETE:
        fDirty = TRUE;
        NoteDocumentChange();
        SelectEditLine(curLine);
        // At the end of a line there is nothing to delete; that is silent.
        if (DeleteChar(curLine, curCol)) DeletedChar();
        return TRUE;
    case VK_F9:
        fDirty = TRUE;
        NoteDocumentChange();
        SelectEditLine(curLine);
        DeleteLine(curLine);
        UpdateVScrollRange();
        InvalidateFromCursorRow();
        return TRUE;
    default:
        return FALSE;
    }
}
