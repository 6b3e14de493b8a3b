// Directory searches: DosFindFirst, DosFindNext, DosFindClose.
//
// A search takes a snapshot of the matching entries when it starts, sorted
// by name, and hands them out from there.
#include "kernel_internal.h"

#include "codepage.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <ctime>
#include <map>
#include <unordered_map>

namespace {

using namespace kernel;

// One open search: results is fixed once collected, and next is the index of the first entry not
// yet handed out.
struct Search {
    std::vector<FILEFINDBUF> results;
    size_t next = 0;
};

// An entry lives until DosFindClose, or until DosFindFirst reuses its handle; running out of
// results does not remove it.
std::map<HDIR, Search> searches;
constexpr HDIR kFirstCreatedHandle = 2;

// Glob match of upper-case code page 850 names: * any run, ? any one byte.
bool GlobMatch(std::string_view pattern, std::string_view name) {
    // starP is the place of the last * seen and starN the name position where the text after it
    // was last tried. On a mismatch the star takes one more byte and matching resumes behind it.
    // With A*C and ABCC, the star first takes B, then BC, and the match succeeds. Only the latest
    // star needs remembering.
    size_t p = 0, n = 0, starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (starP != std::string_view::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    // Only trailing stars may be left over, since they match an empty run; anything else in the
    // pattern still needs a byte.
    return p == pattern.size();
}

// FAT rules on top: *.* is everything, and NAME.* also finds NAME.
bool NameMatches(std::string_view pattern, std::string_view name) {
    if (pattern == "*.*" || GlobMatch(pattern, name)) return true;
    // With the last two bytes cut off, NAME.* is tried as NAME. Names that contain a dot are left
    // out, as the full pattern has already judged them.
    if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" &&
        name.find('.') == std::string_view::npos)
        return GlobMatch(pattern.substr(0, pattern.size() - 2), name);
    return false;
}

FDATE DateOf(const tm& t) {
    FDATE d{};
    // The year field counts from 1980, so 2024 (tm_year 124) is stored as 44. Earlier years give
    // an all-zero date, and years past 2107 are held at 127.
    if (t.tm_year < 80) return d;
    d.day = static_cast<USHORT>(t.tm_mday);
    d.month = static_cast<USHORT>(t.tm_mon + 1);
    d.year = static_cast<USHORT>(std::min(t.tm_year - 80, 127));
    return d;
}

FTIME TimeOf(const tm& t) {
    FTIME f{};
    // Seconds are kept in steps of two, so 59 is stored as 29.
    f.twosecs = static_cast<USHORT>(t.tm_sec / 2);
    f.minutes = static_cast<USHORT>(t.tm_min);
    f.hours = static_cast<USHORT>(t.tm_hour);
    return f;
}

FILEFINDBUF MakeResult(const std::string& name, USHORT attributes, const struct stat& st) {
    FILEFINDBUF r;
    memset(&r, 0, sizeof r);
    tm t{};
    time_t written = st.st_mtime;
    // Date and time are set together or both stay zero, so a file from before 1980 does not get a
    // time without a date.
    if (localtime_r(&written, &t) && t.tm_year >= 80) {
        r.fdateLastWrite = DateOf(t);
        r.ftimeLastWrite = TimeOf(t);
    }
    if (!(attributes & FILE_DIRECTORY)) {
        // The size fields hold 32 bits; larger files report 0xFFFFFFFF instead of a wrapped size.
        // Directories keep 0 in both fields.
        r.cbFile = static_cast<ULONG>(std::min<off_t>(st.st_size, 0xFFFFFFFF));
        r.cbFileAlloc = static_cast<ULONG>(std::min<off_t>(st.st_blocks * 512LL, 0xFFFFFFFF));
    }
    r.attrFile = attributes;
    r.cchName = static_cast<UCHAR>(name.size());
    memcpy(r.achName, name.c_str(), name.size() + 1);
    return r;
}

// A record handed out ends after its name's terminator, not at the full size of the structure.
size_t ResultSize(const FILEFINDBUF& r) { return offsetof(FILEFINDBUF, achName) + r.cchName + 1; }

USHORT CollectResults(const ResolvedPath& where, USHORT wanted, Search* search) {
    const std::string dir = HostPathOf(where.drive, where.components);
    DIR* d = opendir(dir.c_str());
    if (!d) return ERROR_PATH_NOT_FOUND;
    // Holds those of the three attributes the caller did not ask for. An entry with even one of
    // them is dropped: asking for hidden files alone still leaves out one that is hidden and
    // system.
    const USHORT skipped = static_cast<USHORT>(~wanted & (FILE_HIDDEN | FILE_SYSTEM | FILE_DIRECTORY));
    const bool atRoot = where.components.empty();
    const bool exactNames = (wanted & FILE_EXACTNAME) != 0;

    // One result per platform name; of host names that differ only in case,
    // the one a lookup of that name would resolve to.
    std::unordered_map<std::string, size_t> byName;
    std::vector<std::pair<std::string, FILEFINDBUF>> found;   // host name, result
    while (dirent* e = readdir(d)) {
        std::string host = e->d_name;
        const bool dots = host == "." || host == "..";
        if (dots && atRoot) continue;
        std::string name;
        // The dot entries bypass the name conversion and are listed as they are, except in the
        // root, which has no parent to show.
        if (dots) {
            name = host;
        } else if (!PlatformNameOf(host, &name, exactNames)) {
            continue;
        }
        std::string upper = name;
        UpperInPlace(&upper);
        // Testing the name first avoids querying the host for entries that would be dropped
        // anyway.
        if (!NameMatches(where.pattern, upper)) continue;
        USHORT attributes;
        struct stat st;
        if (!HostAttributes(JoinHost(dir, host), host, &attributes, &st)) continue;
        if (attributes & skipped) continue;
        FILEFINDBUF result = MakeResult(name, attributes, st);
        // Asked for the names as the host spells them, every twin is found.
        auto it = exactNames ? byName.end() : byName.find(name);
        if (it == byName.end()) {
            byName.emplace(name, found.size());
            found.emplace_back(host, result);
            continue;
        }
        std::string exact;
        Cp850ToUtf8(name, &exact);
        auto& kept = found[it->second];
        // The host name spelled exactly like the platform name wins; failing that, the lowest in
        // byte order. For README, "Readme" beats "readme", and "README" beats both, so the outcome
        // does not depend on the order readdir gives.
        if (kept.first != exact && (host == exact || host < kept.first)) kept = {host, result};
    }
    closedir(d);

    // strcmp compares unsigned bytes, so accented letters, at 0x80 and above, sort after the ASCII
    // ones.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        return strcmp(a.second.achName, b.second.achName) < 0;
    });
    search->results.clear();
    for (auto& f : found) search->results.push_back(f.second);
    search->next = 0;
    return NO_ERROR;
}

// Packs as many whole records as fit, back to back without padding. *pcSearch carries the number
// wanted in and the number given out.
USHORT HandOut(Search& search, PFILEFINDBUF buffer, USHORT cbBuf, PUSHORT pcSearch) {
    const USHORT wanted = *pcSearch;
    *pcSearch = 0;
    if (search.next >= search.results.size()) return ERROR_NO_MORE_FILES;
    size_t used = 0;
    USHORT given = 0;
    auto* out = reinterpret_cast<BYTE*>(buffer);
    while (given < wanted && search.next < search.results.size()) {
        const FILEFINDBUF& r = search.results[search.next];
        size_t size = ResultSize(r);
        // The entry that does not fit is not consumed, so the next call starts with it. If it was
        // the first, the caller gets an overflow and can retry with a larger buffer.
        if (used + size > cbBuf) break;
        memcpy(out + used, &r, size);
        used += size;
        ++given;
        ++search.next;
    }
    *pcSearch = given;
    return given ? NO_ERROR : ERROR_BUFFER_OVERFLOW;
}

}  // namespace

USHORT DosFindFirst(PCSZ pszFSpec, PHDIR phdir, USHORT usAttribute,
                    PFILEFINDBUF pfindbuf, USHORT cbBuf, PUSHORT pcSearch, ULONG /*ulReserved*/) {
    if (!phdir || !pfindbuf || !pcSearch) return ERROR_INVALID_PARAMETER;
    if (*pcSearch == 0) return ERROR_INVALID_PARAMETER;
    HDIR handle = *phdir;
    if (handle != HDIR_SYSTEM && handle != HDIR_CREATE && !searches.count(handle)) {
        *pcSearch = 0;
        return ERROR_INVALID_HANDLE;
    }
    // The old search under this handle ends here, even if the new one then fails.
    if (handle != HDIR_CREATE) searches.erase(handle);

    Search search;
    ResolvedPath where;
    USHORT rc = ResolvePath(pszFSpec, Leaf::Pattern, &where);
    if (rc == NO_ERROR) rc = CollectResults(where, usAttribute, &search);
    if (rc == NO_ERROR && search.results.empty()) rc = ERROR_NO_MORE_FILES;
    if (rc != NO_ERROR) {
        *pcSearch = 0;
        return rc;
    }
    // Takes the lowest free number, stopping short of HDIR_CREATE itself, which must stay a
    // request and never become a real handle.
    if (handle == HDIR_CREATE) {
        handle = kFirstCreatedHandle;
        while (searches.count(handle)) {
            if (handle == HDIR_CREATE - 1) {
                *pcSearch = 0;
                return ERROR_NOT_ENOUGH_MEMORY;
            }
            ++handle;
        }
    }
    Search& stored = searches[handle] = std::move(search);
    *phdir = handle;
    // The search is stored and its handle returned before this call, so after an overflow the
    // caller can go on with DosFindNext and must still close it.
    return HandOut(stored, pfindbuf, cbBuf, pcSearch);
}

USHORT DosFindNext(HDIR hdir, PFILEFINDBUF pfindbuf, USHORT cbBuf, PUSHORT pcSearch) {
    if (!pfindbuf || !pcSearch) return ERROR_INVALID_PARAMETER;
    auto it = searches.find(hdir);
    if (it == searches.end()) {
        *pcSearch = 0;
        return ERROR_INVALID_HANDLE;
    }
    if (*pcSearch == 0) return ERROR_INVALID_PARAMETER;
    return HandOut(it->second, pfindbuf, cbBuf, pcSearch);
}

USHORT DosFindClose(HDIR hdir) {
    return searches.erase(hdir) ? NO_ERROR : ERROR_INVALID_HANDLE;
}
