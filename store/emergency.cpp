// The emergency copy: when the session ends with the document modified, it
// is written under a name of its own beside the document (the current
// directory for an untitled one), or in the home folder when that folder
// cannot be written. NOTES.TXT gives NOTES.SAV, then NOTES-1.SAV and on when
// that is taken: never over an existing file, never over the document.
#include "store.h"
#include "textio.h"

#include "pm_kernel.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr int kMaxNumber = 99;

// Where a copy can go: a folder (platform form, ending in a backslash) and
// the name's stem.
struct Place {
    CHAR folder[CCHMAXPATH];
    CHAR stem[CCHMAXPATHCOMP];
};

bool Copy(CHAR* to, size_t size, const CHAR* from, size_t length) {
    if (length + 1 > size) return false;
    memcpy(to, from, length);
    to[length] = 0;
    return true;
}

// The document's folder and its name without the extension.
bool PlaceBeside(const CHAR* docName, Place* place) {
    const CHAR* name = docName + strlen(docName);
    while (name > docName && name[-1] != '\\' && name[-1] != ':') --name;
    const CHAR* dot = strrchr(name, '.');
    const size_t stem = dot && dot > name ? size_t(dot - name) : strlen(name);
    if (stem == 0) return false;
    return Copy(place->folder, sizeof place->folder, docName, size_t(name - docName)) &&
           Copy(place->stem, sizeof place->stem, name, stem);
}

// The current directory, for an untitled document.
bool PlaceHere(Place* place) {
    if (!QueryCurrentDir(place->folder, sizeof place->folder - 1)) return false;
    const size_t n = strlen(place->folder);
    if (place->folder[n - 1] != '\\') strcpy(place->folder + n, "\\");
    strcpy(place->stem, "UNTITLED");
    return true;
}

// The home folder, as a platform path.
bool PlaceAtHome(const CHAR* stem, Place* place) {
    char home[CCHMAXHOSTPATH];
    CHAR cp[CCHMAXPATH];
    if (DosQueryHomeFolder(home, sizeof home) != NO_ERROR || DosHostArgToCp(home, cp, sizeof cp) != NO_ERROR)
        return false;
    const int n = snprintf(place->folder, sizeof place->folder, "C:%s\\", cp);
    if (n < 0 || size_t(n) >= sizeof place->folder) return false;
    for (CHAR* p = place->folder; *p; ++p)
        if (*p == '/') *p = '\\';
    return Copy(place->stem, sizeof place->stem, stem, strlen(stem));
}

bool HasLower(const CHAR* s) {
    for (; *s; ++s)
        if (islower(static_cast<unsigned char>(*s))) return true;
    return false;
}

enum class Try { Written, Taken, Failed };

// The name is taken only by the finished copy, renamed into place without
// replacing anything: a file or a link that appears meanwhile is left alone.
Try WriteAt(const CHAR* name, const char* docHost, const std::vector<char>& bytes, char* hostName,
            USHORT cbHostName) {
    char host[CCHMAXHOSTPATH];
    if (DosMapHostPath(name, host, sizeof host) != NO_ERROR) return Try::Failed;
    if (docHost[0] && strcmp(host, docHost) == 0) return Try::Taken;
    if (!Copy(hostName, cbHostName, host, strlen(host))) hostName[0] = 0;
    FILEIDENTITY written;
    switch (WriteResult(DosWriteNewFile(host, bytes.data(), static_cast<ULONG>(bytes.size()), &written))) {
    case WRITE_DONE:
    case WRITE_UNSYNCED: return Try::Written;
    case WRITE_TAKEN: return Try::Taken;
    default: return Try::Failed;
    }
}

bool WriteIn(const Place& place, const char* docHost, const std::vector<char>& bytes, char* hostName,
             USHORT cbHostName) {
    const char* extension = HasLower(place.stem) ? "sav" : "SAV";
    for (int number = 0; number <= kMaxNumber; ++number) {
        CHAR name[CCHMAXPATH];
        const int n = number == 0 ? snprintf(name, sizeof name, "%s%s.%s", place.folder, place.stem, extension)
                                  : snprintf(name, sizeof name, "%s%s-%d.%s", place.folder, place.stem, number,
                                             extension);
        if (n < 0 || size_t(n) >= sizeof name) return false;
        switch (WriteAt(name, docHost, bytes, hostName, cbHostName)) {
        case Try::Written: return true;
        case Try::Taken: continue;
        case Try::Failed: return false;
        }
    }
    return false;
}

}  // namespace

BOOL SaveEmergencyCopy(const CHAR* docName, CHAR* hostName, USHORT cbHostName) {
    if (!hostName || cbHostName == 0) return FALSE;
    hostName[0] = 0;
    std::vector<char> bytes;
    if (!EncodeDocument(&bytes)) return FALSE;
    const bool titled = docName && docName[0];
    char docHost[CCHMAXHOSTPATH] = "";
    if (titled && DosMapHostPath(docName, docHost, sizeof docHost) != NO_ERROR) docHost[0] = 0;

    Place place;
    const bool placed = titled ? PlaceBeside(docName, &place) : PlaceHere(&place);
    if (placed && WriteIn(place, docHost, bytes, hostName, cbHostName)) return TRUE;
    // A failure is told by the first place tried, where the user looks.
    const int error = errno;
    char first[CCHMAXHOSTPATH];
    if (!Copy(first, sizeof first, hostName, strlen(hostName))) first[0] = 0;
    Place home;
    if (PlaceAtHome(placed ? place.stem : "UNTITLED", &home) && WriteIn(home, docHost, bytes, hostName, cbHostName))
        return TRUE;
    if (first[0]) {
        Copy(hostName, cbHostName, first, strlen(first));
        errno = error;
    }
    return FALSE;
}
