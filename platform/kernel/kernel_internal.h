// Shared between the kernel's files: the drive table and path resolution.
#pragma once

#include "pm_kernel.h"

#include <sys/stat.h>

#include <string>
#include <string_view>
#include <vector>

namespace kernel {

// ---- drives.cpp ----------------------------------------------------------

constexpr USHORT kDriveC = 3;

bool DriveExists(USHORT drive);
USHORT CurrentDrive();
// The host folder that is the drive's root ("/" for C:).
const std::string& DriveRoot(USHORT drive);
// The drive's current directory as host names below its root.
USHORT CurrentComponents(USHORT drive, std::vector<std::string>* components);
// Makes the host directory below the root the drive's current one.
USHORT SetCurrentComponents(USHORT drive, const std::vector<std::string>& components);

// ---- hostpath.cpp --------------------------------------------------------

// What the last name of a path has to be.
enum class Leaf {
    MustExist,      // an existing entry
    MayBeMissing,   // an existing entry, or a name to create
    Pattern,        // a search pattern, left unresolved
};

struct ResolvedPath {
    USHORT drive = 0;
    std::vector<std::string> components;   // host names below the drive's root
    std::string pattern;                   // Leaf::Pattern: the last name, upper case
};

USHORT ResolvePath(PCSZ path, Leaf leaf, ResolvedPath* out);
std::string JoinHost(const std::string& dir, const std::string& name);
std::string HostPathOf(USHORT drive, const std::vector<std::string>& components);

// The platform form of a host name (code page 850, upper case unless
// keepCase), or false when the name cannot be listed: not expressible, a
// control character, a backslash or a colon, or too long.
bool PlatformNameOf(std::string_view hostName, std::string* name, bool keepCase = false);

// The attributes a host entry's status gives it: directory, system (neither
// file nor directory), read-only (nobody, or not this process, may write it).
USHORT ModeAttributes(const char* hostPath, const struct stat& st);
// Attributes of a host entry whose name is hostName; false when it is gone.
bool HostAttributes(const std::string& hostPath, std::string_view hostName,
                    USHORT* attributes, struct stat* st);

void UpperInPlace(std::string* s);

// ---- hostfiles.cpp -------------------------------------------------------

// The kernel's return code for a host errno.
USHORT ErrorOf(int error);
// A host file's status as the kernel tells it.
void IdentityOf(const struct stat& st, PFILEIDENTITY pfid);
// Reads a regular file whole into buffer (open flags added to the usual
// ones), never waiting on a pipe or a device; DosReadHostFile's results.
USHORT ReadWholeFile(PCSZ hostPath, int openFlags, PVOID buffer, ULONG size, PULONG read, struct stat* st);
// $HOME when it names a folder by an absolute path; null otherwise (a
// relative one would put files wherever the program was started).
const char* HomeFolder();

// ---- replace.cpp ---------------------------------------------------------

// Writes a file of the program's own as DosWriteStateFile says: always a
// new file for its owner alone, renamed over the old one.
USHORT WritePrivateFile(const char* hostPath, const char* data, size_t size);

}  // namespace kernel
