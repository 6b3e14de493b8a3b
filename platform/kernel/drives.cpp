// Drives and their current directories: DosQCurDisk, DosSelectDisk,
// DosQCurDir, DosChDir, and the test hook that maps drives to host folders.
#include "kernel_internal.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace kernel {
namespace {

// State of one drive letter. While exists is false, the other two fields are empty.
struct Drive {
    bool exists = false;
    std::string root;                       // absolute host folder
    std::vector<std::string> current;       // below the root; unused for C:
};

// Only C: exists at the start, with the host's whole file tree below it. Slot 0 is never used, so
// a drive number indexes the array directly.
std::array<Drive, 27> MakeDrives() {
    std::array<Drive, 27> drives{};
    drives[kDriveC].exists = true;
    drives[kDriveC].root.push_back('/');   // assigning "/" trips a false -Wrestrict in GCC 12
    return drives;
}

std::array<Drive, 27> drives = MakeDrives();   // index 1 = A
// Must name an existing drive: DosSelectDisk checks this before setting it, and DosSetDriveMapping
// moves it back to C: when the current drive is removed.
USHORT currentDrive = kDriveC;

// Empty parts are dropped, so "/home//user/" gives "home" and "user", and "/" gives an empty list,
// which stands for the root.
std::vector<std::string> SplitHostPath(std::string_view path) {
    std::vector<std::string> parts;
    size_t pos = 0;
    while (pos < path.size()) {
        size_t slash = path.find('/', pos);
        if (slash == std::string_view::npos) slash = path.size();
        if (slash > pos) parts.emplace_back(path.substr(pos, slash - pos));
        pos = slash + 1;
    }
    return parts;
}

}  // namespace

// The range test comes first because it guards the array access.
bool DriveExists(USHORT drive) { return drive >= 1 && drive <= 26 && drives[drive].exists; }

USHORT CurrentDrive() { return currentDrive; }

// Does no range check, so the caller must pass a valid drive number. A drive that is not mapped
// has an empty root.
const std::string& DriveRoot(USHORT drive) { return drives[drive].root; }

USHORT CurrentComponents(USHORT drive, std::vector<std::string>* components) {
    if (!DriveExists(drive)) return ERROR_INVALID_DRIVE;
    if (drive != kDriveC) {
        *components = drives[drive].current;
        return NO_ERROR;
    }
    // C: follows the process's working directory.
    char buffer[PATH_MAX];
    // Fails, for instance, when the working directory has been removed or its path does not fit
    // the buffer.
    if (!getcwd(buffer, sizeof buffer)) return ERROR_PATH_NOT_FOUND;
    *components = SplitHostPath(buffer);
    return NO_ERROR;
}

// For C: this changes the working directory of the whole process, which also moves the base of
// relative host paths. For other drives it only records the components.
USHORT SetCurrentComponents(USHORT drive, const std::vector<std::string>& components) {
    std::string host = HostPathOf(drive, components);
    struct stat st;
    if (stat(host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return ERROR_PATH_NOT_FOUND;
    // On a directory, X_OK asks for permission to search it, which is needed to reach anything
    // inside.
    if (access(host.c_str(), X_OK) != 0) return ERROR_ACCESS_DENIED;
    if (drive == kDriveC) {
        if (chdir(host.c_str()) != 0) return ERROR_ACCESS_DENIED;
    } else {
        drives[drive].current = components;
    }
    return NO_ERROR;
}

}  // namespace kernel

using namespace kernel;

USHORT DosQCurDisk(PUSHORT pusDriveNumber, PULONG pulLogicalDrives) {
    if (!pusDriveNumber || !pulLogicalDrives) return ERROR_INVALID_PARAMETER;
    // Bit 0 stands for A:, so C: alone gives 1 << 2 = 4.
    ULONG map = 0;
    for (USHORT d = 1; d <= 26; ++d)
        if (DriveExists(d)) map |= 1UL << (d - 1);
    *pusDriveNumber = currentDrive;
    *pulLogicalDrives = map;
    return NO_ERROR;
}

USHORT DosSelectDisk(USHORT usDriveNumber) {
    if (!DriveExists(usDriveNumber)) return ERROR_INVALID_DRIVE;
    currentDrive = usDriveNumber;
    return NO_ERROR;
}

// The path is returned without drive letter or leading backslash, so the root gives an empty
// string. Components "SRC" and "LIB" give "SRC\LIB", which needs 8 bytes with its terminator. With
// a size of 0 the call always overflows and so reports the size needed.
USHORT DosQCurDir(USHORT usDriveNumber, PBYTE pszPathBuf, PUSHORT pcbPathBuf) {
    if (!pcbPathBuf || (!pszPathBuf && *pcbPathBuf)) return ERROR_INVALID_PARAMETER;
    const USHORT room = *pcbPathBuf;
    // Leaves an empty string in the buffer if a later step fails.
    if (room) pszPathBuf[0] = 0;
    USHORT drive = usDriveNumber ? usDriveNumber : currentDrive;
    std::vector<std::string> components;
    if (USHORT rc = CurrentComponents(drive, &components)) return rc;

    std::string text;
    for (const std::string& host : components) {
        std::string name;
        // One component without a platform name fails the whole call, as the path could not be
        // written down correctly without it.
        if (!PlatformNameOf(host, &name)) return ERROR_PATH_NOT_FOUND;
        if (!text.empty()) text += '\\';
        text += name;
    }
    // A directory is never cut short: it fits whole or not at all.
    if (text.size() + 1 > room) {
        *pcbPathBuf = static_cast<USHORT>(std::min<size_t>(text.size() + 1, 0xFFFF));
        return ERROR_BUFFER_OVERFLOW;
    }
    memcpy(pszPathBuf, text.c_str(), text.size() + 1);
    return NO_ERROR;
}

USHORT DosChDir(PCSZ pszDirPath, ULONG /*ulReserved*/) {
    if (!pszDirPath || !*pszDirPath) return ERROR_PATH_NOT_FOUND;
    ResolvedPath resolved;
    // A missing last component comes back as a missing file, but here it was meant as a directory,
    // so the code is changed to match.
    if (USHORT rc = ResolvePath(pszDirPath, Leaf::MustExist, &resolved))
        return rc == ERROR_FILE_NOT_FOUND ? ERROR_PATH_NOT_FOUND : rc;
    return SetCurrentComponents(resolved.drive, resolved.components);
}

// A null folder removes the drive. C: is refused, since it follows the process's working directory
// and is the fallback when the current drive goes away.
USHORT DosSetDriveMapping(USHORT usDriveNumber, PCSZ pszHostFolder) {
    if (usDriveNumber < 1 || usDriveNumber > 26 || usDriveNumber == kDriveC)
        return ERROR_INVALID_DRIVE;
    Drive& drive = drives[usDriveNumber];
    if (!pszHostFolder) {
        drive = Drive{};
        if (currentDrive == usDriveNumber) currentDrive = kDriveC;
        return NO_ERROR;
    }
    // Gives an absolute path with links resolved, so a mapping made from a relative folder still
    // holds after DosChDir moves the working directory. The result is malloc'ed and has to be
    // freed.
    char* real = realpath(pszHostFolder, nullptr);
    if (!real) return ERROR_PATH_NOT_FOUND;
    std::string root = real;
    free(real);
    struct stat st;
    if (stat(root.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return ERROR_PATH_NOT_FOUND;
    drive.exists = true;
    drive.root = root;
    // The old components were relative to the previous root and may not exist below the new one.
    drive.current.clear();
    return NO_ERROR;
}
