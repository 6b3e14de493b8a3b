// Platform path names on the host file system: parsing, case-insensitive
// resolution, DosMapHostPath and DosQFileMode.
#include "kernel_internal.h"

#include "codepage.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kernel {
namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool HasControlByte(std::string_view name) {
    for (char c : name) {
        BYTE b = static_cast<BYTE>(c);
        if (b < 0x20 || b == 0x7F) return true;
    }
    return false;
}

// The entries of dir that match the platform name ignoring case: whether
// one is spelt exactly `exact`, and the first in byte order.
struct Matches {
    bool exact = false;
    std::string first;
};

Matches ListMatches(const std::string& dir, const std::string& name, const std::string& exact) {
    Matches found;
    std::string wanted = name;
    UpperInPlace(&wanted);
    DIR* d = opendir(dir.c_str());
    // Out of handles, a save's name is still resolved, with the spare one.
    const BOOL spared = !d && errno == EMFILE && DosUseSpareHandle();
    if (spared) d = opendir(dir.c_str());
    if (!d) {
        if (spared) DosKeepSpareHandle();
        return found;
    }
    while (dirent* e = readdir(d)) {
        std::string_view host = e->d_name;
        if (host == "." || host == "..") continue;
        std::string converted;
        if (!Utf8ToCp850(host, &converted)) continue;
        UpperInPlace(&converted);
        if (converted != wanted) continue;
        if (host == exact) found.exact = true;
        if (found.first.empty() || host < found.first) found.first = host;
    }
    closedir(d);
    if (spared) DosKeepSpareHandle();
    return found;
}

// The host entry in dir that the platform name (code page 850) stands for:
// the entry of exactly that name, else the first in byte order that matches
// ignoring case. Empty when there is none. A volume that answers a name in
// any case (FAT, exFAT) lists the spelling it keeps: for the last name of a
// path that one is taken, so that a save keeps the file's own name.
std::string FindHostEntry(const std::string& dir, const std::string& name, bool last) {
    std::string exact;
    Cp850ToUtf8(name, &exact);
    struct stat st;
    if (lstat(JoinHost(dir, exact).c_str(), &st) == 0) {
        if (!last) return exact;
        const Matches kept = ListMatches(dir, name, exact);
        return kept.exact || kept.first.empty() ? exact : kept.first;
    }
    return ListMatches(dir, name, exact).first;
}

// A host file whose own name holds backslashes (back\slash.txt, made by
// another program) is named by exactly its bytes: the rest of the path,
// when it separates by backslashes only, is tried as one name first.
bool HostFileSpelledWhole(const std::string& dir, std::string_view rest, std::string* host) {
    if (rest.find('/') != std::string_view::npos || IsSeparator(rest.back())) return false;
    std::string whole;
    Cp850ToUtf8(rest, &whole);
    struct stat st;
    if (lstat(JoinHost(dir, whole).c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
    *host = std::move(whole);
    return true;
}

bool IsDirectory(const std::string& host) {
    struct stat st;
    return stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::string JoinHost(const std::string& dir, const std::string& name) {
    return dir == "/" ? "/" + name : dir + "/" + name;
}

void UpperInPlace(std::string* s) {
    for (char& c : *s) c = static_cast<char>(CpUpper(static_cast<BYTE>(c)));
}

std::string HostPathOf(USHORT drive, const std::vector<std::string>& components) {
    std::string path = DriveRoot(drive);
    for (const std::string& c : components) path = JoinHost(path, c);
    return path;
}

bool PlatformNameOf(std::string_view hostName, std::string* name, bool keepCase) {
    std::string converted;
    if (!Utf8ToCp850(hostName, &converted)) return false;
    if (converted.empty() || converted.size() >= CCHMAXPATHCOMP) return false;
    if (HasControlByte(converted)) return false;
    if (converted.find_first_of("\\:") != std::string::npos) return false;
    if (!keepCase) UpperInPlace(&converted);
    *name = converted;
    return true;
}

USHORT ModeAttributes(const char* hostPath, const struct stat& st) {
    if (S_ISDIR(st.st_mode)) return FILE_DIRECTORY;
    if (!S_ISREG(st.st_mode)) return FILE_SYSTEM;   // devices, pipes and sockets are no text files
    if ((st.st_mode & 0222) == 0 || access(hostPath, W_OK) != 0) return FILE_READONLY;
    return FILE_NORMAL;
}

bool HostAttributes(const std::string& hostPath, std::string_view hostName,
                    USHORT* attributes, struct stat* st) {
    if (stat(hostPath.c_str(), st) != 0) return false;
    USHORT attr = ModeAttributes(hostPath.c_str(), *st);
    if (!hostName.empty() && hostName[0] == '.' && hostName != "." && hostName != "..")
        attr |= FILE_HIDDEN;
    *attributes = attr;
    return true;
}

USHORT ResolvePath(PCSZ path, Leaf leaf, ResolvedPath* out) {
    if (!path) return ERROR_FILE_NOT_FOUND;
    std::string_view rest = path;
    if (rest.size() >= CCHMAXPATH) return ERROR_FILENAME_EXCED_RANGE;

    USHORT drive = CurrentDrive();
    if (rest.size() >= 2 && rest[1] == ':') {
        char letter = static_cast<char>(CpUpper(static_cast<BYTE>(rest[0])));
        if (letter < 'A' || letter > 'Z') return ERROR_INVALID_DRIVE;
        drive = static_cast<USHORT>(letter - 'A' + 1);
        rest.remove_prefix(2);
    }
    if (!DriveExists(drive)) return ERROR_INVALID_DRIVE;

    ResolvedPath result;
    result.drive = drive;
    if (rest.empty() || !IsSeparator(rest[0])) {
        if (USHORT rc = CurrentComponents(drive, &result.components)) return rc;
    }

    // A search needs a pattern after the last separator.
    if (leaf == Leaf::Pattern && (rest.empty() || IsSeparator(rest.back()))) return ERROR_FILE_NOT_FOUND;

    std::vector<std::string> names;
    std::vector<size_t> starts;   // where each name begins in rest
    size_t pos = 0;
    while (pos < rest.size()) {
        size_t end = pos;
        while (end < rest.size() && !IsSeparator(rest[end])) ++end;
        if (end > pos) {
            names.emplace_back(rest.substr(pos, end - pos));
            starts.push_back(pos);
        }
        pos = end + 1;
    }

    for (size_t i = 0; i < names.size(); ++i) {
        const std::string& name = names[i];
        const bool last = i + 1 == names.size();
        if (name.size() >= CCHMAXPATHCOMP) return ERROR_FILENAME_EXCED_RANGE;
        if (HasControlByte(name)) return last ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
        if (last && leaf == Leaf::Pattern) {
            result.pattern = name;
            UpperInPlace(&result.pattern);
            break;
        }
        if (name == ".") continue;
        if (name == "..") {
            if (!result.components.empty()) result.components.pop_back();
            continue;
        }
        std::string dir = HostPathOf(drive, result.components);
        if (leaf != Leaf::Pattern && !last) {
            std::string whole;
            if (HostFileSpelledWhole(dir, rest.substr(starts[i]), &whole)) {
                result.components.push_back(whole);
                break;
            }
        }
        std::string host = FindHostEntry(dir, name, last);
        if (host.empty()) {
            if (!IsDirectory(dir)) return ERROR_PATH_NOT_FOUND;
            if (!last) return ERROR_PATH_NOT_FOUND;
            if (leaf == Leaf::MustExist) return ERROR_FILE_NOT_FOUND;
            Cp850ToUtf8(name, &host);
        }
        result.components.push_back(host);
    }
    if (leaf == Leaf::Pattern && result.pattern.empty()) return ERROR_FILE_NOT_FOUND;
    *out = std::move(result);
    return NO_ERROR;
}

}  // namespace kernel

using namespace kernel;

USHORT DosMapHostPath(PCSZ pszPath, PSZ pszHostPath, USHORT cbHostPath) {
    if (!pszHostPath || cbHostPath == 0) return ERROR_INVALID_PARAMETER;
    pszHostPath[0] = 0;
    if (!pszPath || !*pszPath) return ERROR_FILE_NOT_FOUND;
    ResolvedPath resolved;
    if (USHORT rc = ResolvePath(pszPath, Leaf::MayBeMissing, &resolved)) return rc;
    std::string host = HostPathOf(resolved.drive, resolved.components);
    if (host.size() + 1 > cbHostPath) return ERROR_BUFFER_OVERFLOW;
    memcpy(pszHostPath, host.c_str(), host.size() + 1);
    return NO_ERROR;
}

USHORT DosQFileMode(PCSZ pszFileName, PUSHORT pusAttribute, ULONG /*ulReserved*/) {
    if (!pusAttribute) return ERROR_INVALID_PARAMETER;
    if (!pszFileName || !*pszFileName) return ERROR_FILE_NOT_FOUND;
    ResolvedPath resolved;
    if (USHORT rc = ResolvePath(pszFileName, Leaf::MustExist, &resolved)) return rc;
    std::string host = HostPathOf(resolved.drive, resolved.components);
    std::string_view name;
    if (!resolved.components.empty()) name = resolved.components.back();
    struct stat st;
    if (!HostAttributes(host, name, pusAttribute, &st)) return ERROR_FILE_NOT_FOUND;
    return NO_ERROR;
}

USHORT DosHostArgToCp(PCSZ pszHostArg, PSZ pszBuf, USHORT cbBuf) {
    if (!pszHostArg || !pszBuf || cbBuf == 0) return ERROR_INVALID_PARAMETER;
    pszBuf[0] = 0;
    std::string_view arg = pszHostArg;
    bool isUtf8 = true;
    for (size_t pos = 0; pos < arg.size() && isUtf8;) {
        char32_t cp;
        isUtf8 = Utf8NextCodePoint(arg, &pos, &cp);
    }
    // Bytes that are not UTF-8 were never meant as it: they stay as given.
    std::string converted;
    if (!isUtf8)
        converted = arg;
    else if (!Utf8ToCp850(arg, &converted))
        return ERROR_INVALID_NAME;
    if (converted.size() + 1 > cbBuf) return ERROR_BUFFER_OVERFLOW;
    memcpy(pszBuf, converted.c_str(), converted.size() + 1);
    return NO_ERROR;
}
