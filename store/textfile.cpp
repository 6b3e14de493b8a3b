// Loading a text file into the store and saving the store as a text file.
#include "recovery.h"
#include "store.h"
#include "textio.h"

#include "pm_kernel.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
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
SHORT FailOpen(int fd, SHORT code) {
    if (fd >= 0) close(fd);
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
    return FailOpen(-1, code);
}

// Reads the whole file, one byte more than a document may hold so that a
// file grown since it was measured is still seen to be too large. Returns
// LOAD_OK, or the failure code; a read error is no end of file, since half
// a file must not pass for the whole.
SHORT ReadWhole(int fd, char* data, size_t room, size_t* size) {
    *size = 0;
    while (*size < room) {
        ssize_t got = read(fd, data + *size, room - *size);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return LOAD_OPEN_FAILURE;
        if (got == 0) break;
        *size += static_cast<size_t>(got);
    }
    return *size > static_cast<size_t>(MAXFILESIZE) ? LOAD_TOO_LARGE : LOAD_OK;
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
        // A NUL would cut the line, and a save would cut the file with it.
        if (std::memchr(record, 0, n)) return LOAD_NUL_BYTES;
        const bool ended = record[n - 1] == '\n';
        const USHORT size = static_cast<USHORT>(n + (ended ? 1 : 2));
        NPBYTE block = WinAllocMem(hHeap, size);
        if (block == 0) return LOAD_NO_HEAP;
        const FARPTR text = MAKEP(selHeap, block);
        char* line = reinterpret_cast<char*>(FarPtrToNative(text));
        std::memcpy(line, record, n);
        if (!ended) line[n++] = '\n';
        line[n] = 0;
        lineTable[lastLine] = {text, static_cast<BYTE>(size)};
    }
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
        return FailOpen(-1, LOAD_OPEN_FAILURE);
    // Opened without waiting, so that a pipe cannot hang the load; only a
    // regular file passes, since a directory or a device is no text file.
    int fd = open(host, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return FailOpen(-1, LOAD_OPEN_FAILURE);
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)
        return FailOpen(fd, LOAD_OPEN_FAILURE);
    if (st.st_size > MAXFILESIZE) return FailOpen(fd, LOAD_TOO_LARGE);

    // Read in one go and split in memory; the buffer goes once the lines are made.
    const size_t room = static_cast<size_t>(MAXFILESIZE) + 1;
    std::unique_ptr<char[]> data = std::make_unique_for_overwrite<char[]>(room);
    size_t size = 0;
    if (SHORT rc = ReadWhole(fd, data.get(), room, &size)) return FailOpen(fd, rc);
    close(fd);

    // Sized up front: a fifth more than the file for block rounding and growth.
    const LONG length = static_cast<LONG>(st.st_size);
    hHeap = WinCreateHeap(0, static_cast<USHORT>(length + length / 5), 0, 0, 0, 0);
    if (hHeap == NULLHANDLE) return FailLoad(LOAD_NO_HEAP);
    selHeap = SELECTOROF(WinLockHeap(hHeap));

    if (SHORT rc = SplitLines(data.get(), TranslateText(data.get(), size))) return FailLoad(rc);
    if (lastLine < 0) {
        editBuffer[0] = '\n';
        editBuffer[1] = 0;
        lineTable[0] = {fpEditBuffer, 2};
        lastLine = 0;
    } else {
        FetchLine(0);
    }
    bufferedLine = 0;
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

SHORT LoadDocumentText(char* text, size_t size) {
    InitEditBufferPointer();
    const size_t length = TranslateText(text, size);
    // Sized as a loaded file's heap; it grows past the first size when it must.
    const size_t first = length + length / 5 < 0xFFFF ? length + length / 5 : 0xFFFF;
    hHeap = WinCreateHeap(0, static_cast<USHORT>(first), 0, 0, 0, 0);
    if (hHeap == NULLHANDLE) return FailLoad(LOAD_NO_HEAP);
    selHeap = SELECTOROF(WinLockHeap(hHeap));
    if (SHORT rc = SplitLines(text, length)) return FailLoad(rc);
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
