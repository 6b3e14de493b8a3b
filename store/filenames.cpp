// File names: the current directory as text, completion of a typed name to
// a full path, and the parts of a name.
#include "store.h"

#include "pm_kernel.h"
#include "pm_nls.h"

#include <cstring>
#include <vector>

namespace {

// Drive number of a drive letter, 0 when it is none.
USHORT DriveOfLetter(CHAR letter) {
    CHAR upper = static_cast<CHAR>(WinUpperChar(NULLHANDLE, 0, 0, static_cast<BYTE>(letter)));
    return (upper >= 'A' && upper <= 'Z') ? static_cast<USHORT>(upper - 'A' + 1) : 0;
}

bool Append(CHAR* to, size_t* used, size_t size, const CHAR* text) {
    size_t n = strlen(text);
    if (*used + n + 1 > size) return false;
    memcpy(to + *used, text, n + 1);
    *used += n;
    return true;
}

}  // namespace

BOOL QueryCurrentDir(CHAR* buffer, USHORT size) {
    // "C:\" and its NUL need four bytes.
    if (!buffer || size < 4) return FALSE;
    USHORT drive = 0;
    ULONG drives = 0;
    DosQCurDisk(&drive, &drives);
    buffer[0] = static_cast<CHAR>(64 + drive);
    buffer[1] = ':';
    buffer[2] = '\\';
    buffer[3] = 0;
    USHORT room = static_cast<USHORT>(size - 3);
    return DosQCurDir(drive, reinterpret_cast<PBYTE>(buffer + 3), &room) == NO_ERROR;
}

void QueryShownDir(CHAR* buffer, USHORT size) {
    static constexpr char kCut[] = "...";
    if (!buffer || size < 8) return;
    if (QueryCurrentDir(buffer, size)) return;
    // Too deep for the buffer, or not expressible: the drive stays, and the
    // tail is shown after a mark, never a shorter directory passed off as it.
    std::strcpy(buffer + 3, kCut);
    USHORT drive = 0;
    ULONG drives = 0;
    DosQCurDisk(&drive, &drives);
    USHORT room = 0;
    if (DosQCurDir(drive, nullptr, &room) != ERROR_BUFFER_OVERFLOW || room == 0) return;
    std::vector<BYTE> dir(room);
    if (DosQCurDir(drive, dir.data(), &room) != NO_ERROR) return;
    const CHAR* whole = reinterpret_cast<const CHAR*>(dir.data());
    const size_t length = strlen(whole);
    const size_t fits = size - 1 - (3 + sizeof kCut - 1);   // after "C:\..."
    // From the first separator that leaves a tail short enough.
    const CHAR* tail = whole + (length > fits ? length - fits : 0);
    while (*tail && *tail != '\\') ++tail;
    strcat(buffer, tail);
}

BOOL MakeFullPath(const CHAR* typed, CHAR* result) {
    if (!typed || !result) return FALSE;
    // The full path is never shorter than the typed name.
    const size_t typedLength = strlen(typed);
    if (typedLength + 1 > FILENAMESIZE) return FALSE;
    CHAR name[FILENAMESIZE];
    for (size_t i = 0; i <= typedLength; ++i) name[i] = typed[i] == '/' ? '\\' : typed[i];

    CHAR full[FILENAMESIZE];
    size_t used = 2;
    const CHAR* rest = name;
    USHORT drive;
    if (name[0] && name[1] == ':') {
        full[0] = name[0];
        drive = DriveOfLetter(name[0]);
        rest = name + 2;
    } else {
        ULONG drives = 0;
        DosQCurDisk(&drive, &drives);
        full[0] = static_cast<CHAR>(64 + drive);
    }
    full[1] = ':';
    full[2] = 0;

    if (rest[0] != '\\') {
        // A relative name lives in the current directory of its own drive.
        BYTE dir[CCHMAXPATH];
        USHORT room = sizeof dir;
        if (drive == 0 || DosQCurDir(drive, dir, &room) != NO_ERROR) return FALSE;
        if (!Append(full, &used, sizeof full, "\\")) return FALSE;
        if (dir[0]) {
            if (!Append(full, &used, sizeof full, reinterpret_cast<CHAR*>(dir))) return FALSE;
            if (!Append(full, &used, sizeof full, "\\")) return FALSE;
        }
    }
    if (!Append(full, &used, sizeof full, rest)) return FALSE;
    memcpy(result, full, used + 1);
    return TRUE;
}

CHAR* BaseName(CHAR* path) {
    CHAR* p = path + strlen(path);
    while (p > path && p[-1] != '\\' && p[-1] != ':') --p;
    WinUpper(NULLHANDLE, 0, 0, p);
    return p;
}

const CHAR* FileExtension(const CHAR* name) {
    const CHAR* dot = strchr(name, '.');
    return dot ? dot + 1 : name + strlen(name);
}

CHAR* FileExtension(CHAR* name) {
    return const_cast<CHAR*>(FileExtension(static_cast<const CHAR*>(name)));
}
