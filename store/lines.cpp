// The line table, the edit buffer and the moves of a line between the
// buffer and the document heap.
#include "recovery.h"
#include "store.h"

#include <cstdio>
#include <cstring>

LineEntry lineTable[MAXLINES];
SHORT lastLine = -1;
BYTE editBuffer[EDITBUFFERSIZE];
SHORT bufferedLine = 0;
HHEAP hHeap = NULLHANDLE;
SEL selHeap = 0;
FARPTR fpEditBuffer = NULLFARPTR;

namespace {

// Sites that identify a heap failure in the fatal message.
constexpr int kFetchSite = 1671;
constexpr int kStoreSite = 1848;

[[noreturn]] void HeapFailure(const char* format, int site) {
    char text[40];
    snprintf(text, sizeof text, format, site);
    FatalError(text);
}

bool InDocument(SHORT line) { return line >= 0 && line <= lastLine; }

}  // namespace

void InitEditBufferPointer() {
    if (fpEditBuffer == NULLFARPTR) fpEditBuffer = FarPtrFromStatic(editBuffer, sizeof editBuffer);
}

void NewDocument() {
    InitEditBufferPointer();
    editBuffer[0] = '\n';
    editBuffer[1] = 0;
    lineTable[0] = {fpEditBuffer, 2};
    lastLine = 0;
    bufferedLine = 0;
    hHeap = WinCreateHeap(0, 4096, 0, 0, 0, HM_MOVEABLE);
    if (hHeap == NULLHANDLE) FatalError("WinCreateHeap");
    selHeap = SELECTOROF(WinLockHeap(hHeap));
}

void DiscardDocument() {
    // Changes given up on purpose need no copy any more.
    if (lastLine >= 0) DropRecoveryCopy();
    if (hHeap != NULLHANDLE) WinDestroyHeap(hHeap);
    // The lines went with the heap; none may be shown or saved until the next document.
    lastLine = -1;
    bufferedLine = 0;
    documentFile = DocumentFile{};
    fLongLinesSplit = FALSE;
}

FARPTR LineText(SHORT line) { return InDocument(line) ? lineTable[line].text : NULLFARPTR; }

SHORT LineLength(SHORT line) { return InDocument(line) ? lineTable[line].size - 2 : 0; }

const CHAR* LineBytes(SHORT line) {
    return InDocument(line) ? reinterpret_cast<const CHAR*>(FarPtrToNative(lineTable[line].text))
                            : nullptr;
}

void FetchLine(SHORT line) {
    LineEntry& entry = lineTable[line];
    const PBYTE block = FarPtrToNative(entry.text);
    // Copy aside first: if the heap refuses the block, the store stays as it was.
    BYTE bytes[EDITBUFFERSIZE];
    if (block) memcpy(bytes, block, entry.size);
    if (!block || SELECTOROF(entry.text) != selHeap ||
        WinFreeMem(hHeap, OFFSETOF(entry.text), entry.size) != 0)
        HeapFailure("managing heap; line %d", kFetchSite);
    memcpy(editBuffer, bytes, entry.size);
    entry.text = fpEditBuffer;
}

void StoreLine(SHORT line) {
    LineEntry& entry = lineTable[line];
    NPBYTE block = WinAllocMem(hHeap, entry.size);
    if (block == 0) HeapFailure("Out of heap memory; line %d", kStoreSite);
    FARPTR text = MAKEP(selHeap, block);
    memcpy(FarPtrToNative(text), editBuffer, entry.size);
    entry.text = text;
}

void SelectEditLine(SHORT line) {
    if (line == bufferedLine || !InDocument(line)) return;
    StoreLine(bufferedLine);
    FetchLine(line);
    bufferedLine = line;
}
