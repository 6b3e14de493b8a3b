// The editing primitives. Each changes the buffered line (editBuffer and its
// entry) and, for splits, joins and deletions, the line table around it.
#include "store.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr int kMaxLinesSite = 1723;
constexpr int kSplitHeapSite = 1731;
constexpr int kJoinHeapSite = 1765;
constexpr USHORT kMaxSize = MAXLINELENGTH + 2;

[[noreturn]] void EditFailure(const char* format, int site) {
    char text[48];
    snprintf(text, sizeof text, format, site);
    FatalError(text);
}

// Only the buffered line can be edited; anything else would change bytes
// that a heap block of another size stands for.
bool IsBuffered(SHORT line) {
    return line >= 0 && line <= lastLine && line == bufferedLine &&
           lineTable[line].text == fpEditBuffer;
}

}  // namespace

BOOL InsertChar(SHORT line, BYTE ch, SHORT col, BOOL insertMode) {
    // A NUL would end the line early for every reader, and for the file; an
    // LF or a Ctrl-Z would end the line or the data when the file is read again.
    if (!IsBuffered(line) || ch == 0 || ch == '\n' || ch == 0x1A || col < 0 || col > MAXLINELENGTH - 1)
        return FALSE;
    const USHORT s = lineTable[line].size;
    const SHORT n = static_cast<SHORT>(s - 2);
    if (s >= kMaxSize && insertMode) return FALSE;
    BYTE* buf = editBuffer;
    if (col == n) {
        // Appends in both modes.
        buf[col + 2] = 0;
        buf[col + 1] = '\n';
        buf[col] = ch;
        lineTable[line].size = static_cast<BYTE>(s + 1);
    } else if (col > n) {
        // The gap up to the cursor is padded with spaces in both modes.
        buf[col + 2] = 0;
        buf[col + 1] = '\n';
        memset(buf + n, ' ', static_cast<size_t>(col - n));
        buf[col] = ch;
        lineTable[line].size = static_cast<BYTE>(col + 3);
    } else {
        if (insertMode) {
            memmove(buf + col + 1, buf + col, static_cast<size_t>(s - col));
            lineTable[line].size = static_cast<BYTE>(s + 1);
        }
        buf[col] = ch;
    }
    return TRUE;
}

BOOL DeleteChar(SHORT line, SHORT col) {
    if (!IsBuffered(line) || col < 0) return FALSE;
    const USHORT s = lineTable[line].size;
    if (s < 3 || col >= s - 2) return FALSE;
    memmove(editBuffer + col, editBuffer + col + 1, static_cast<size_t>(s - col - 1));
    lineTable[line].size = static_cast<BYTE>(s - 1);
    return TRUE;
}

void SplitLine(SHORT line, SHORT col) {
    if (!IsBuffered(line)) return;
    // Checked before anything changes, so that a save from the fatal error's
    // prompt still finds the whole document.
    if (lastLine + 1 >= MAXLINES) EditFailure("maximum lines reached; line %d", kMaxLinesSite);
    const USHORT s = lineTable[line].size;
    const SHORT n = static_cast<SHORT>(s - 2);
    if (col > n) col = n;
    if (col < 0) col = 0;

    NPBYTE block = WinAllocMem(hHeap, static_cast<USHORT>(col + 2));
    if (block == 0) EditFailure("out of heap memory; line %d", kSplitHeapSite);
    const FARPTR head = MAKEP(selHeap, block);
    PBYTE p = FarPtrToNative(head);
    memcpy(p, editBuffer, static_cast<size_t>(col));
    p[col] = '\n';
    p[col + 1] = 0;

    memmove(editBuffer, editBuffer + col, static_cast<size_t>(s - col));
    lineTable[line].size = static_cast<BYTE>(s - col);

    lastLine += 1;
    memmove(&lineTable[line + 1], &lineTable[line], static_cast<size_t>(lastLine - line) * sizeof(LineEntry));
    lineTable[line] = {head, static_cast<BYTE>(col + 2)};
    bufferedLine = static_cast<SHORT>(line + 1);
}

BOOL JoinLine(SHORT line) {
    if (!IsBuffered(line) || line == 0) return FALSE;
    const USHORT s = lineTable[line].size;
    LineEntry& previous = lineTable[line - 1];
    const USHORT p = previous.size;
    if (p + s - 2 > kMaxSize) return FALSE;

    // Take the previous line's text out of the heap first; if the heap
    // refuses the block, nothing has changed yet.
    BYTE head[EDITBUFFERSIZE];
    const PBYTE block = FarPtrToNative(previous.text);
    if (block) memcpy(head, block, static_cast<size_t>(p - 2));
    if (!block || SELECTOROF(previous.text) != selHeap ||
        WinFreeMem(hHeap, OFFSETOF(previous.text), static_cast<USHORT>(p)) != 0)
        EditFailure("managing heap; line %d", kJoinHeapSite);

    memmove(editBuffer + p - 2, editBuffer, s);
    memcpy(editBuffer, head, static_cast<size_t>(p - 2));
    lineTable[line].size = static_cast<BYTE>(s + p - 2);

    memmove(&lineTable[line - 1], &lineTable[line], static_cast<size_t>(lastLine - line + 1) * sizeof(LineEntry));
    lastLine -= 1;
    bufferedLine = static_cast<SHORT>(line - 1);
    return TRUE;
}

void DeleteLine(SHORT line) {
    if (!IsBuffered(line)) return;
    if (line == lastLine) {
        // The last line is emptied, never removed: a document keeps one line.
        editBuffer[0] = '\n';
        editBuffer[1] = 0;
        lineTable[line].size = 2;
        return;
    }
    // The next line overwrites the deleted one's bytes in the buffer.
    FetchLine(static_cast<SHORT>(line + 1));
    memmove(&lineTable[line], &lineTable[line + 1], static_cast<size_t>(lastLine - line) * sizeof(LineEntry));
    lastLine -= 1;
}
