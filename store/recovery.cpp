// Recovery copies: where the copy of a document goes, when one is stale, and
// which one a start offers. A copy is named by a hash of what it belongs to
// (the document's host path, or the current folder for an untitled one) and
// by the session that wrote it, so a start finds its document's copies from
// the names alone and two sessions never write over each other's work.
#include "recovery.h"

#include "pm_kernel.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr char kSuffix[] = ".vrc";
constexpr size_t kHashDigits = 16;
// The longest text a document can be, and a header with three full paths, each escaped.
constexpr size_t kMostText = size_t(MAXLINES) * 2 * (MAXLINELENGTH + 2);
constexpr size_t kMostHeader = 256 + 3 * 3 * CCHMAXHOSTPATH;
constexpr ULONG kListRoom = 256 * 1024;

bool fWarned = false;          // a copy that could not be written was said once
bool fKeepAll = false;         // the session ended without asking: nothing is removed
long long sessionId = 0;       // names this session's copies; set by its first one
char szOwnCopy[CCHMAXHOSTPATH] = "";      // the copy this session last wrote
char szOfferedCopy[CCHMAXHOSTPATH] = "";  // the copy the start offered
bool fOfferedTaken = false;               // ... and the document is made of it

bool CopyString(char* to, size_t size, const char* from) {
    const size_t n = strlen(from);
    if (n + 1 > size) return false;
    memcpy(to, from, n + 1);
    return true;
}

void Forget(char* path) { path[0] = 0; }

void Remove(char* path) {
    if (path[0]) DosDeleteStateFile(path);
    Forget(path);
}

unsigned long long Hash(char kind, const char* key) {
    // FNV-1a: names need only be told apart, never kept secret.
    unsigned long long h = 14695981039346656037ULL;
    const auto mix = [&h](unsigned char c) { h = (h ^ c) * 1099511628211ULL; };
    mix(static_cast<unsigned char>(kind));
    for (; *key; ++key) mix(static_cast<unsigned char>(*key));
    return h;
}

// What a copy belongs to: the document's file, or the folder of an untitled one.
struct Owner {
    char documentPath[CCHMAXHOSTPATH] = "";
    char folder[CCHMAXHOSTPATH] = "";
    unsigned long long hash = 0;
};

bool OwnerOf(const CHAR* docName, Owner* owner) {
    if (DosMapHostPath(".", owner->folder, sizeof owner->folder) != NO_ERROR) owner->folder[0] = 0;
    if (docName && docName[0]) {
        if (documentFile.hostPath[0]) CopyString(owner->documentPath, sizeof owner->documentPath, documentFile.hostPath);
        else if (DosMapHostPath(docName, owner->documentPath, sizeof owner->documentPath) != NO_ERROR) return false;
        owner->hash = Hash('F', owner->documentPath);
        return true;
    }
    if (!owner->folder[0]) return false;
    owner->hash = Hash('U', owner->folder);
    return true;
}

bool Belongs(const RecoveryCopy& copy, const Owner& owner) {
    if (owner.documentPath[0]) return strcmp(copy.documentPath, owner.documentPath) == 0;
    return copy.documentPath[0] == 0 && strcmp(copy.folder, owner.folder) == 0;
}

// A name of ours: 16 hex digits, '-', 16 hex digits, ".vrc".
bool IsCopyName(const char* name, unsigned long long* hash) {
    const size_t n = strlen(name);
    if (n != 2 * kHashDigits + 1 + sizeof kSuffix - 1 || name[kHashDigits] != '-' ||
        strcmp(name + n - (sizeof kSuffix - 1), kSuffix) != 0)
        return false;
    for (size_t i = 0; i < 2 * kHashDigits + 1; ++i)
        if (i != kHashDigits && !strchr("0123456789abcdef", name[i])) return false;
    unsigned long long h = 0;
    for (size_t i = 0; i < kHashDigits; ++i) h = h * 16 + unsigned(name[i] <= '9' ? name[i] - '0' : name[i] - 'a' + 10);
    *hash = h;
    return true;
}

bool RecoveryFolder(char* folder, size_t size) {
    return DosQueryStateFolder(szRecoveryFolder, folder, static_cast<USHORT>(std::min<size_t>(size, 0xFFFF))) ==
           NO_ERROR;
}

void WarnOnce(const char* folder) {
    if (fWarned) return;
    fWarned = true;
    fprintf(stderr, "velmar: no recovery copy of the unsaved changes could be written in %s\n",
            folder[0] ? folder : "$XDG_STATE_HOME/velmar/recovery");
}

// The names in the recovery folder, as many as fit; none when there is no folder.
std::unique_ptr<char[]> ListFolder(const char* folder, ULONG* count) {
    auto names = std::make_unique_for_overwrite<char[]>(kListRoom);
    *count = 0;
    const USHORT rc = DosListStateFolder(folder, names.get(), kListRoom, count);
    if (rc != NO_ERROR && rc != ERROR_BUFFER_OVERFLOW) *count = 0;
    return names;
}

// Room for the largest copy, left untouched (and so not resident) beyond
// what a read fills.
using CopyBytes = std::unique_ptr<char[]>;
constexpr size_t kCopyRoom = kMostText + kMostHeader;

// The copy the start offers points into these until it is answered.
CopyBytes offeredBytes;

// Reads and checks one copy into bytes; false for anything that is no copy.
bool ReadCopy(const char* folder, const char* name, CopyBytes* bytes, RecoveryCopy* copy) {
    char path[CCHMAXHOSTPATH];
    if (snprintf(path, sizeof path, "%s/%s", folder, name) >= int(sizeof path)) return false;
    if (!*bytes) *bytes = std::make_unique_for_overwrite<char[]>(kCopyRoom);
    ULONG got = 0;
    if (DosReadStateFile(path, bytes->get(), static_cast<ULONG>(kCopyRoom), &got) != NO_ERROR) return false;
    if (!DecodeRecoveryCopy(bytes->get(), got, copy)) return false;
    return CopyString(copy->copyPath, sizeof copy->copyPath, path);
}

// The document as its file would hold it.
bool DocumentText(std::vector<char>* text, size_t* size) {
    // Every line at most doubles, with its CR LF.
    size_t room = 0;
    for (SHORT line = 0; line <= lastLine; ++line) room += 2u * lineTable[line].size;
    text->resize(room);
    return EncodeDocumentText(text->data(), text->size(), size);
}

BOOL WriteCopy(const CHAR* docName, const char* emergencyHost) {
    if (lastLine < 0) return FALSE;
    char folder[CCHMAXHOSTPATH] = "";
    auto copy = std::make_unique<RecoveryCopy>();
    Owner owner;
    if (!RecoveryFolder(folder, sizeof folder) || DosCreateStateFolder(folder) != NO_ERROR ||
        !OwnerOf(docName, &owner)) {
        WarnOnce(folder);
        return FALSE;
    }
    strcpy(copy->documentPath, owner.documentPath);
    strcpy(copy->folder, owner.folder);
    CopyString(copy->emergencyPath, sizeof copy->emergencyPath, emergencyHost ? emergencyHost : "");
    DosQueryHostTime(&copy->saved);
    if (owner.documentPath[0] && strcmp(documentFile.hostPath, owner.documentPath) == 0) copy->loaded = documentFile;

    std::vector<char> text;
    size_t textSize = 0;
    if (!DocumentText(&text, &textSize)) return FALSE;
    copy->text = text.data();
    copy->textSize = textSize;
    std::vector<char> bytes(textSize + kMostHeader);
    size_t size = 0;
    if (!EncodeRecoveryCopy(*copy, bytes.data(), bytes.size(), &size)) return FALSE;

    if (sessionId == 0) DosQueryHostTime(&sessionId);
    char path[CCHMAXHOSTPATH];
    bool named;
    // Never the name of the copy the start offered: that one stays until a save.
    while ((named = snprintf(path, sizeof path, "%s/%016llx-%016llx%s", folder, owner.hash,
                             static_cast<unsigned long long>(sessionId), kSuffix) < int(sizeof path)) &&
           strcmp(path, szOfferedCopy) == 0)
        ++sessionId;
    if (!named || DosWriteStateFile(path, bytes.data(), static_cast<ULONG>(size)) != NO_ERROR) {
        WarnOnce(folder);
        return FALSE;
    }
    // A Save As moved the document: its copy under the old name is stale.
    if (szOwnCopy[0] && strcmp(szOwnCopy, path) != 0) DosDeleteStateFile(szOwnCopy);
    strcpy(szOwnCopy, path);
    return TRUE;
}

void FormatTime(long long saved, const char* format, char* out, size_t size) {
    const time_t seconds = static_cast<time_t>(saved / 1000000000LL);
    tm local;
    if (size == 0) return;
    if (!localtime_r(&seconds, &local) || strftime(out, size, format, &local) == 0) out[0] = 0;
}

}  // namespace

void FormatCopyTime(long long saved, char* out, size_t size) { FormatTime(saved, "%Y-%m-%d %H:%M", out, size); }

BOOL WriteRecoveryCopy(const CHAR* docName) {
    if (fKeepAll) return FALSE;
    return WriteCopy(docName, nullptr);
}

void RecordEmergencyCopy(const CHAR* docName, const char* emergencyHost) {
    if (!fKeepAll) WriteCopy(docName, emergencyHost);
    fKeepAll = true;
}

void RemoveRecoveryCopies() {
    if (fKeepAll) return;
    Remove(szOwnCopy);
    Remove(szOfferedCopy);
    fOfferedTaken = false;
}

void DropRecoveryCopy() {
    if (fKeepAll) return;
    Remove(szOwnCopy);
    // One declined at the start stays for the next save of that file.
    if (fOfferedTaken) Remove(szOfferedCopy);
    Forget(szOfferedCopy);
    fOfferedTaken = false;
}

BOOL FindRecoveryCopy(const CHAR* docName, RecoveryCopy* copy) {
    CopyBytes candidate;
    char folder[CCHMAXHOSTPATH];
    Owner owner;
    if (lastLine < 0 || !RecoveryFolder(folder, sizeof folder) || !OwnerOf(docName, &owner)) return FALSE;
    ULONG count = 0;
    const std::unique_ptr<char[]> names = ListFolder(folder, &count);
    std::vector<char> current;
    size_t currentSize = 0;
    bool have = false;
    auto read = std::make_unique<RecoveryCopy>();
    const char* name = names.get();
    for (ULONG i = 0; i < count; ++i, name += strlen(name) + 1) {
        unsigned long long hash;
        if (!IsCopyName(name, &hash) || hash != owner.hash) continue;
        if (!ReadCopy(folder, name, &candidate, read.get()) || !Belongs(*read, owner)) continue;
        if (owner.documentPath[0] && read->saved <= documentFile.modified) continue;
        if (have && read->saved <= copy->saved) continue;
        // A copy that holds just what the file holds has nothing to give back.
        if (current.empty() && !DocumentText(&current, &currentSize)) return FALSE;
        if (read->textSize == currentSize && memcmp(read->text, current.data(), currentSize) == 0) continue;
        *copy = *read;
        offeredBytes.swap(candidate);
        have = true;
    }
    return have ? TRUE : FALSE;
}

SHORT RestoreRecoveryCopy(const RecoveryCopy& copy) {
    std::vector<char> text(copy.text, copy.text + copy.textSize);
    DiscardDocument();
    const SHORT rc = LoadDocumentText(text.data(), text.size());
    if (rc != LOAD_OK) return rc;
    if (copy.documentPath[0]) documentFile = copy.loaded;
    CopyString(szOfferedCopy, sizeof szOfferedCopy, copy.copyPath);
    fOfferedTaken = true;
    offeredBytes.reset();
    return LOAD_OK;
}

void DeclineRecoveryCopy(const RecoveryCopy& copy) {
    CopyString(szOfferedCopy, sizeof szOfferedCopy, copy.copyPath);
    fOfferedTaken = false;
    // Answered: its text is not read again.
    offeredBytes.reset();
}

int ListRecoveryCopies() {
    char folder[CCHMAXHOSTPATH] = "";
    if (!RecoveryFolder(folder, sizeof folder)) {
        fputs("velmar: no state folder: neither XDG_STATE_HOME nor HOME is set\n", stderr);
        return 1;
    }
    ULONG count = 0;
    const std::unique_ptr<char[]> names = ListFolder(folder, &count);
    struct Entry {
        long long saved;
        std::string text;
    };
    std::vector<Entry> entries;
    CopyBytes bytes;
    auto copy = std::make_unique<RecoveryCopy>();
    const char* name = names.get();
    for (ULONG i = 0; i < count; ++i, name += strlen(name) + 1) {
        unsigned long long hash;
        if (!IsCopyName(name, &hash) || !ReadCopy(folder, name, &bytes, copy.get())) continue;
        char when[40];
        FormatTime(copy->saved, "%Y-%m-%d %H:%M:%S", when, sizeof when);
        std::string text = copy->documentPath[0] ? std::string(copy->documentPath)
                                                 : std::string("(Untitled) in ") + copy->folder;
        text += "\n  changed  " + std::string(when) + "\n  size     " + std::to_string(copy->textSize) +
                " bytes\n  copy     " + copy->copyPath + "\n";
        if (copy->emergencyPath[0]) text += std::string("  also in  ") + copy->emergencyPath + "\n";
        entries.push_back({copy->saved, std::move(text)});
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.saved > b.saved; });
    bool ok = true;
    if (entries.empty()) ok = printf("No recovery copies in %s\n", folder) >= 0;
    for (const Entry& e : entries) ok = fputs(e.text.c_str(), stdout) >= 0 && ok;
    if (fflush(stdout) == 0 && ok) return 0;
    fputs("velmar: cannot write to standard output\n", stderr);
    return 1;
}
