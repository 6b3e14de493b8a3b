// Loading a text file into the store and saving the store as a text file.
#include "recovery.h"
#include "store.h"
#include "textio.h"

#include "pm_kernel.h"

#include <cstring>
#include <memory>
#include <vector>

BOOL fLongLinesSplit = FALSE;

namespace {

constexpr int kRecordLimit = 254;   // 253 data bytes and the NUL
constexpr char kCtrlZ = 0x1A;

constexpr const CHAR* kErrorTexts[] = {
    "no error",
    "file open failure",
    "file too large",
    "maximum lines exceeded",
    "heap memory allocation failed",
    "unidentified error",
    "file contains NUL bytes",
    "data after the end-of-file mark (Ctrl-Z)",
};
constexpr SHORT kLastCode = sizeof kErrorTexts / sizeof kErrorTexts[0] - 1;

// A text file read whole and checked, its bytes translated by the text-mode
// rules, ready to be split into lines.
struct TextImage {
    char host[CCHMAXHOSTPATH];
    FILEIDENTITY id;
    std::unique_ptr<char[]> data;
    size_t size = 0;
    bool split = false;   // a line longer than a line can hold is in it
};

// Reads the host file whole: only a regular file within the size limit
// (the kernel reads one byte more than it may hold, so that a file grown
// since it was measured is still seen to be too large). A read error is no
// end of file, since half a file must not pass for the whole.
SHORT ReadHostFile(TextImage* image) {
    image->data = std::make_unique_for_overwrite<char[]>(static_cast<size_t>(MAXFILESIZE));
    ULONG size = 0;
    const USHORT rc = DosReadHostFile(image->host, image->data.get(), MAXFILESIZE, &size, &image->id);
    image->size = size;
    if (rc == ERROR_BUFFER_OVERFLOW) return LOAD_TOO_LARGE;
    return rc == NO_ERROR ? LOAD_OK : LOAD_OPEN_FAILURE;
}

// Bytes that a save could not write back: a NUL would cut its line, and
// what follows the Ctrl-Z that ends the data would be dropped. Only more
// Ctrl-Z bytes may follow it.
SHORT CheckBytes(const char* data, size_t size) {
    const char* z = static_cast<const char*>(std::memchr(data, kCtrlZ, size));
    const char* end = data + size;
    if (std::memchr(data, 0, static_cast<size_t>((z ? z : end) - data))) return LOAD_NUL_BYTES;
    for (const char* p = z; p && p < end; ++p)
        if (*p != kCtrlZ) return LOAD_DATA_AFTER_EOF;
    return LOAD_OK;
}

// Counts the records of the translated text against the line limit, and
// notes whether a line had to be split.
SHORT CheckRecords(TextImage* image) {
    TextReader reader{image->data.get(), image->data.get() + image->size};
    const char* record;
    int count = 0;
    while (size_t n = NextRecord(&reader, &record, kRecordLimit)) {
        if (++count > MAXLINES) return LOAD_TOO_MANY_LINES;
        // A record cut short of its line end, with more of the file after it.
        if (record[n - 1] != '\n' && reader.next < reader.end) image->split = true;
    }
    return LOAD_OK;
}

// Everything LoadFile checks before it makes the document: the file read,
// its bytes, its translation and its line count.
SHORT ReadTextFile(const CHAR* name, TextImage* image) {
    if (!name || DosMapHostPath(name, image->host, sizeof image->host) != NO_ERROR) return LOAD_OPEN_FAILURE;
    if (SHORT rc = ReadHostFile(image)) return rc;
    if (SHORT rc = CheckBytes(image->data.get(), image->size)) return rc;
    image->size = TranslateText(image->data.get(), image->size);
    return CheckRecords(image);
}

// Gives up a load before a heap was made: no lines are left to be shown,
// since the previous document's heap is already gone.
SHORT FailOpen(SHORT code) {
    lastLine = -1;
    bufferedLine = 0;
    return code;
}

// Gives up a load once the file is read: the partial document goes with
// its heap.
SHORT FailLoad(SHORT code) {
    if (hHeap != NULLHANDLE) {
        WinDestroyHeap(hHeap);
        hHeap = NULLHANDLE;
    }
    return FailOpen(code);
}

// Puts every record of the translated text into its own heap block, ended
// by an LF; LOAD_OK or the failure code.
SHORT SplitLines(const char* data, size_t size) {
    TextReader reader{data, data + size};
    lastLine = -1;
    const char* record;
    while (size_t n = NextRecord(&reader, &record, kRecordLimit)) {
        if (lastLine + 1 >= MAXLINES) return LOAD_TOO_MANY_LINES;
        lastLine += 1;
        const bool ended = record[n - 1] == '\n';
        const USHORT blockSize = static_cast<USHORT>(n + (ended ? 1 : 2));
        NPBYTE block = WinAllocMem(hHeap, blockSize);
        if (block == 0) return LOAD_NO_HEAP;
        const FARPTR text = MAKEP(selHeap, block);
        char* line = reinterpret_cast<char*>(FarPtrToNative(text));
        std::memcpy(line, record, n);
        if (!ended) line[n++] = '\n';
        line[n] = 0;
        lineTable[lastLine] = {text, static_cast<BYTE>(blockSize)};
    }
    return LOAD_OK;
}

// Makes the document from translated text: a heap first sized for `hint`
// bytes and a fifth more (block rounding, growth), a block a line.
SHORT MakeDocument(const char* data, size_t size, size_t hint) {
    const size_t first = hint + hint / 5 < 0xFFFF ? hint + hint / 5 : 0xFFFF;
    hHeap = WinCreateHeap(0, static_cast<USHORT>(first), 0, 0, 0, 0);
    if (hHeap == NULLHANDLE) return FailLoad(LOAD_NO_HEAP);
    selHeap = SELECTOROF(WinLockHeap(hHeap));
    if (SHORT rc = SplitLines(data, size)) return FailLoad(rc);
    if (lastLine < 0) {
        editBuffer[0] = '\n';
        editBuffer[1] = 0;
        lineTable[0] = {fpEditBuffer, 2};
        lastLine = 0;
    } else {
        FetchLine(0);
    }
    bufferedLine = 0;
    return LOAD_OK;
}

}  // namespace

const CHAR* ErrorText(SHORT code) {
    if (code < 0 || code > kLastCode) code = 5;
    return kErrorTexts[code];
}

SHORT CheckLoadFile(const CHAR* name) {
    TextImage image;
    return ReadTextFile(name, &image);
}

SHORT LoadFile(const CHAR* name) {
    InitEditBufferPointer();
    fLongLinesSplit = FALSE;
    // Read and checked in one go, split in memory; the image goes once the lines are made.
    TextImage image;
    if (SHORT rc = ReadTextFile(name, &image)) return FailOpen(rc);

    if (SHORT rc = MakeDocument(image.data.get(), image.size, static_cast<size_t>(image.id.ullSize))) return rc;
    fLongLinesSplit = image.split ? TRUE : FALSE;
    RememberDocumentFile(image.host, image.id);
    return LOAD_OK;
}

bool EncodeDocument(std::vector<char>* bytes) {
    // Without a document there is nothing to write, and no file is emptied for it.
    if (lastLine < 0) return false;
    // Every line doubles at most, with its CR LF.
    size_t room = 0;
    for (SHORT line = 0; line <= lastLine; ++line) room += 2u * lineTable[line].size;
    bytes->resize(room);
    char* end = bytes->data();
    for (SHORT line = 0; line <= lastLine; ++line) {
        const CHAR* text = LineBytes(line);
        if (!text) return false;
        end = EncodeTextLine(end, text);
    }
    bytes->resize(static_cast<size_t>(end - bytes->data()));
    return true;
}

SHORT LoadDocumentText(char* text, size_t size) {
    InitEditBufferPointer();
    fLongLinesSplit = FALSE;
    // Held to the rules of a file's bytes: a copy that is no document is refused.
    if (SHORT rc = CheckBytes(text, size)) return FailOpen(rc);
    const size_t length = TranslateText(text, size);
    return MakeDocument(text, length, length);
}
