// Loading a text file into the store and saving the store as a text file.
#include "store.h"
#include "textio.h"

#include "pm_kernel.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <vector>

namespace {

constexpr int kRecordLimit = 254;   // 253 data bytes and the NUL

constexpr const CHAR* kErrorTexts[] = {
    "no error",
    "file open failure",
    "file too large",
    "maximum lines exceeded",
    "heap memory allocation failed",
    "unidentified error",
    "file contains NUL bytes",
};
constexpr SHORT kLastCode = sizeof kErrorTexts / sizeof kErrorTexts[0] - 1;

// Gives up a load before a heap was made: no lines are left to be shown,
// since the previous document's heap is already gone.
SHORT FailOpen(FILE* file, SHORT code) {
    if (file) fclose(file);
    lastLine = -1;
    bufferedLine = 0;
    return code;
}

// Gives up a load: the partial document goes with its heap.
SHORT FailLoad(FILE* file, SHORT code) {
    if (hHeap != NULLHANDLE) {
        WinDestroyHeap(hHeap);
        hHeap = NULLHANDLE;
    }
    return FailOpen(file, code);
}

// Reads every record into its own heap block; LOAD_OK or the failure code.
SHORT ReadLines(FILE* file) {
    TextReader reader{file};
    char* record = reinterpret_cast<char*>(editBuffer);
    bool failed = false;
    lastLine = -1;
    int count;
    while ((count = ReadRecord(&reader, record, kRecordLimit, &failed)) > 0) {
        if (lastLine + 1 >= MAXLINES) return LOAD_TOO_MANY_LINES;
        lastLine += 1;
        // A NUL would cut the line, and a save would cut the file with it.
        size_t n = strlen(record);
        if (n != static_cast<size_t>(count)) return LOAD_NUL_BYTES;
        if (n == 0 || record[n - 1] != '\n') record[n++] = '\n';
        record[n] = 0;
        const USHORT size = static_cast<USHORT>(n + 1);
        NPBYTE block = WinAllocMem(hHeap, size);
        if (block == 0) return LOAD_NO_HEAP;
        const FARPTR text = MAKEP(selHeap, block);
        memcpy(FarPtrToNative(text), record, size);
        lineTable[lastLine] = {text, static_cast<BYTE>(size)};
    }
    // A read error is no end of file: half a file must not pass for the whole.
    if (failed) return LOAD_OPEN_FAILURE;
    return LOAD_OK;
}

}  // namespace

const CHAR* ErrorText(SHORT code) {
    if (code < 0 || code > kLastCode) code = 5;
    return kErrorTexts[code];
}

SHORT LoadFile(const CHAR* name) {
    InitEditBufferPointer();
    char host[CCHMAXHOSTPATH];
    if (!name || DosMapHostPath(name, host, sizeof host) != NO_ERROR)
        return FailOpen(nullptr, LOAD_OPEN_FAILURE);
    // Opened without waiting, so that a pipe cannot hang the load; only a
    // regular file passes, since a directory or a device is no text file.
    int fd = open(host, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return FailOpen(nullptr, LOAD_OPEN_FAILURE);
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        close(fd);
        return FailOpen(nullptr, LOAD_OPEN_FAILURE);
    }
    FILE* file = fdopen(fd, "rb");
    if (!file) {
        close(fd);
        return FailOpen(nullptr, LOAD_OPEN_FAILURE);
    }
    if (st.st_size > MAXFILESIZE) return FailOpen(file, LOAD_TOO_LARGE);

    // Sized up front: a fifth more than the file for block rounding and growth.
    const LONG length = static_cast<LONG>(st.st_size);
    hHeap = WinCreateHeap(0, static_cast<USHORT>(length + length / 5), 0, 0, 0, 0);
    if (hHeap == NULLHANDLE) return FailLoad(file, LOAD_NO_HEAP);
    selHeap = SELECTOROF(WinLockHeap(hHeap));

    if (SHORT rc = ReadLines(file)) return FailLoad(file, rc);
    if (lastLine < 0) {
        editBuffer[0] = '\n';
        editBuffer[1] = 0;
        lineTable[0] = {fpEditBuffer, 2};
        lastLine = 0;
    } else {
        FetchLine(0);
    }
    bufferedLine = 0;
    fclose(file);
    RememberDocumentFile(host, st);
    return LOAD_OK;
}

bool EncodeAndReplace(const char* hostPath, bool mustBeNew, struct stat* written) {
    // Without a document there is nothing to write, and no file is emptied for it.
    if (lastLine < 0) return false;
    // Every line doubles at most, with its CR LF.
    size_t room = 0;
    for (SHORT line = 0; line <= lastLine; ++line) room += 2u * lineTable[line].size;
    std::vector<char> bytes(room);
    char* end = bytes.data();
    for (SHORT line = 0; line <= lastLine; ++line) {
        const CHAR* text = LineBytes(line);
        if (!text) return false;
        end = EncodeTextLine(end, text);
    }
    return ReplaceFile(hostPath, bytes.data(), static_cast<size_t>(end - bytes.data()), mustBeNew, written);
}

BOOL WriteDocument(const char* hostPath, BOOL mustBeNew) {
    struct stat written;
    return hostPath && EncodeAndReplace(hostPath, mustBeNew != FALSE, &written) ? TRUE : FALSE;
}
