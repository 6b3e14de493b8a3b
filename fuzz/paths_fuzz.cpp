// The kernel's names over a tree of awkward ones: case twins, spaces, names
// code page 850 cannot hold, a backslash or a control character inside a
// host name, dot names, very long names, symbolic links that loop or lead
// nowhere, a folder nobody may read. The input is a list of calls with
// fuzzed names and buffer sizes; every answer must keep to its contract.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "pm_kernel.h"
#include "store_check.h"

// Ends the run as a finding, with the caller's text kept in the report.
void FatalError(const char* text) { FuzzFailure(std::string("fatal error: ") + text); }

namespace {

constexpr USHORT kDriveD = 4;
// Set once in LLVMFuzzerInitialize. It has to live at namespace scope because the exit handler is
// a lambda without captures.
std::string root;

// The name is relative to root. The length comes from strlen, so the contents cannot hold a NUL.
void Touch(const std::string& name, const char* bytes = "x\r\n") {
    WriteWholeFile((root + "/" + name).c_str(), bytes, strlen(bytes));
}

// The order matters: mkdir makes one level at a time, so "deep" comes before "deep/a", and every
// folder exists before the files put in it.
void MakeTree() {
    for (const char* d : {"dir", "DIR2", "dir2", "Dir Space", "deep", "deep/a", "deep/a/b", "deep/a/b/c", "café",
                          "locked", "日本"})
        mkdir((root + "/" + d).c_str(), 0755);
    for (const char* f : {"a.txt", "A.TXT", "Mixed Case.Txt", "café.txt", "日本.txt", ".hidden", "trailing.",
                          "two.dots.txt", "semi;colon.c", "back\\slash.txt", "new\nline.txt", "tab\there.txt",
                          "dir/inner.txt", "DIR2/upper.c", "dir2/lower.c", "deep/a/b/c/bottom.txt", "café/été.txt",
                          "locked/secret.txt", "日本/x.txt", "\xff\xfe.txt"})
        Touch(f);
    // 204 bytes with its extension; the next name has 255, the longest a single name can be on the
    // usual Linux file systems.
    Touch(std::string(200, 'L') + ".txt");
    Touch(std::string(255, 'M'));
    (void)!symlink("loop", (root + "/loop").c_str());
    (void)!symlink("nowhere", (root + "/dangling.txt").c_str());
    (void)!symlink("..", (root + "/dir/up").c_str());
    (void)!symlink("deep/a", (root + "/tothe").c_str());
    // Neither a regular file nor a directory. Opening a pipe for reading normally waits for a
    // writer, so a call that opened it just to look would hang.
    mkfifo((root + "/pipe.txt").c_str(), 0644);
    // Last, because locked/secret.txt has to be written while the folder can still be entered.
    chmod((root + "/locked").c_str(), 0);
}

// Reads the input as calls: an operation byte, a size byte, a name.
struct Reader {
    const uint8_t* p;
    size_t left;
    // Gives 0 once the input is used up, so a call cut short still decodes: the bytes 1, 5 make
    // operation 1, size 5 and an empty name.
    uint8_t Byte() {
        if (!left) return 0;
        --left;
        return *p++;
    }
    // A name up to a NUL or the end of the input, at most 300 bytes.
    std::string Name() {
        std::string s;
        // The closing NUL is consumed but not kept. A name stopped by the 300-byte limit leaves
        // its remaining bytes to be read as the next call.
        while (left && s.size() < 300) {
            uint8_t b = Byte();
            if (b == 0) break;
            s += char(b);
        }
        return s;
    }
};

// A buffer of exactly n bytes on the heap, so a write past it is caught.
std::vector<char> Buffer(size_t n) { return std::vector<char>(n, '\x55'); }

// An empty buffer passes, having no room for a NUL. Buffer fills with a nonzero byte, so a NUL
// found here was written by the call under test.
void ExpectTerminated(const std::vector<char>& b, const char* what) {
    if (!b.empty() && !memchr(b.data(), 0, b.size())) FuzzFailure(std::string(what) + ": no NUL inside the buffer");
}

// Only a to z count; accented letters and other bytes outside ASCII pass.
bool HasLowerAscii(const char* s) {
    for (; *s; ++s)
        if (*s >= 'a' && *s <= 'z') return true;
    return false;
}

// Asks for the directory, changes to it by the answer and asks again; both answers must agree. The
// argument only names the preceding call in a message.
void CheckCurrentDir(const char* after) {
    BYTE dir[CCHMAXPATH];
    USHORT room = sizeof dir;
    USHORT rc = DosQCurDir(0, dir, &room);
    if (rc != NO_ERROR) {
        if (dir[0] != 0) FuzzFailure(std::string("DosQCurDir failed but left text, after ") + after);
        return;
    }
    const char* d = reinterpret_cast<const char*>(dir);
    if (HasLowerAscii(d)) FuzzFailure(std::string("current directory not in upper case: ") + d);
    if (d[0] == '\\') FuzzFailure("current directory with a leading backslash");
    // The directory named must be the one we are in: going there again
    // changes nothing.
    std::string back = std::string("\\") + d;
    if (DosChDir(back.c_str(), 0) != NO_ERROR) FuzzFailure("cannot change to the current directory " + back);
    BYTE again[CCHMAXPATH];
    room = sizeof again;
    if (DosQCurDir(0, again, &room) != NO_ERROR || strcmp(reinterpret_cast<char*>(again), d) != 0)
        FuzzFailure(std::string("the current directory moved: ") + d);
}

// Walks a whole search with a buffer of cb bytes, checking each result before asking for the next.
// The limit of 400 results ends a search that would never finish.
void FindAll(const std::string& pattern, USHORT attributes, size_t cb) {
    HDIR hdir = HDIR_CREATE;
    std::vector<char> buf = Buffer(cb);
    USHORT count = 1;
    USHORT rc = DosFindFirst(pattern.c_str(), &hdir, attributes, reinterpret_cast<PFILEFINDBUF>(buf.data()),
                             USHORT(cb), &count, 0);
    int results = 0;
    while (rc == NO_ERROR && results < 400) {
        if (count != 1) FuzzFailure("a search gave " + std::to_string(count) + " results for one asked");
        auto* f = reinterpret_cast<PFILEFINDBUF>(buf.data());
        const size_t nameAt = offsetof(FILEFINDBUF, achName);
        // The size is compared first, since cb - nameAt would wrap around for a smaller buffer.
        // The NUL must lie within the cb bytes given, and strlen below relies on it.
        if (cb <= nameAt || !memchr(f->achName, 0, cb - nameAt)) FuzzFailure("a found name without its NUL");
        if (strlen(f->achName) != f->cchName) FuzzFailure("cchName is not the name's length");
        if (!(attributes & FILE_HIDDEN) && f->achName[0] == '.' && strcmp(f->achName, ".") != 0 && strcmp(f->achName, "..") != 0)
            FuzzFailure(std::string("a hidden name listed: ") + f->achName);
        if (HasLowerAscii(f->achName)) FuzzFailure(std::string("a name not in upper case: ") + f->achName);
        if ((f->attrFile & FILE_DIRECTORY) && !(attributes & FILE_DIRECTORY))
            FuzzFailure(std::string("a directory found without asking: ") + f->achName);
        ++results;
        // The count is both request and answer, so it is set back to one before each call.
        count = 1;
        rc = DosFindNext(hdir, reinterpret_cast<PFILEFINDBUF>(buf.data()), USHORT(cb), &count);
    }
    // A handle still equal to HDIR_CREATE means no search was opened, so there is nothing to
    // close.
    if (hdir != HDIR_CREATE) DosFindClose(hdir);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    root = MakeFuzzFolder("paths");
    MakeTree();
    // Unlocked again first, so the folder can be taken away at the end.
    atexit([] { chmod((root + "/locked").c_str(), 0755); });
    if (DosSetDriveMapping(kDriveD, root.c_str()) != NO_ERROR) FuzzFailure("cannot map drive D:");
    return 0;
}

// The tree is built once and shared, while the host directory, drive and current directory are set
// back here, so one input's moves do not carry into the next.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (chdir(root.c_str()) != 0) FuzzFailure("cannot go back to the tree");
    DosSelectDisk(kDriveD);
    DosChDir("D:\\", 0);
    Reader in{data, size};
    // Each round takes at least the operation byte, so the loop ends with the input or after 64
    // calls.
    for (int calls = 0; in.left && calls < 64; ++calls) {
        const uint8_t op = in.Byte();
        const size_t cb = in.Byte();
        const std::string name = in.Name();
        switch (op % 9) {
        case 0:
            if (DosChDir(name.c_str(), 0) == NO_ERROR) CheckCurrentDir(name.c_str());
            break;
        // Buffer sizes run from 30 to 285 bytes, so results meet both tight and roomy buffers.
        case 1: FindAll(name.empty() ? "*.*" : name, USHORT(cb & 0x37), 30 + cb); break;
        case 2: {
            std::vector<char> host = Buffer(cb);
            USHORT rc = DosMapHostPath(name.c_str(), host.data(), USHORT(cb));
            ExpectTerminated(host, "DosMapHostPath");
            if (rc != NO_ERROR && cb && host[0]) FuzzFailure("DosMapHostPath failed but left a path");
            if (rc == NO_ERROR && host[0] != '/') FuzzFailure("a host path that is not absolute");
            break;
        }
        case 3: {
            CHAR full[FILENAMESIZE];
            memset(full, 0x55, sizeof full);
            if (MakeFullPath(name.c_str(), full)) {
                if (!memchr(full, 0, sizeof full)) FuzzFailure("MakeFullPath without a NUL");
                if (strchr(full, '/')) FuzzFailure(std::string("a full path with a slash: ") + full);
                if (full[1] != ':' || full[2] != '\\') FuzzFailure(std::string("a full path without its drive: ") + full);
            }
            break;
        }
        case 4: {
            USHORT attributes = 0;
            // The answer is not checked; the call only has to return without crashing.
            DosQFileMode(name.c_str(), &attributes, 0);
            break;
        }
        case 5: {
            // Gives 0 to 27, one beyond the drive numbers 1 to 26 at either end. Whether or not
            // the change is accepted, the current drive must be a listed one: drive 4 needs bit 3
            // set.
            DosSelectDisk(USHORT(cb % 28));
            USHORT drive = 0;
            ULONG drives = 0;
            DosQCurDisk(&drive, &drives);
            if (drive < 1 || drive > 26 || !(drives & (1UL << (drive - 1)))) FuzzFailure("a current drive that is none");
            break;
        }
        case 6: {
            std::vector<char> dir = Buffer(cb);
            QueryCurrentDir(dir.data(), USHORT(cb));
            // A drive, its colon, a backslash and the NUL take four bytes, so smaller buffers are
            // not held to this.
            if (cb >= 4) ExpectTerminated(dir, "QueryCurrentDir");
            break;
        }
        case 7: {
            std::vector<char> dir = Buffer(cb);
            USHORT room = USHORT(cb);
            // The name's length picks the drive: 32 characters give 4, which is D.
            USHORT rc = DosQCurDir(USHORT(name.size() % 28), reinterpret_cast<PBYTE>(dir.data()), &room);
            if (cb) ExpectTerminated(dir, "DosQCurDir");
            // On overflow the size needed must come back larger than the size given, and the
            // buffer must hold an empty text.
            if (rc == ERROR_BUFFER_OVERFLOW && (room <= cb || (cb && dir[0])))
                FuzzFailure("DosQCurDir overflow that does not ask for more");
            break;
        }
        case 8: {
            std::vector<char> cp = Buffer(cb);
            USHORT rc = DosHostArgToCp(name.c_str(), cp.data(), USHORT(cb));
            if (cb) ExpectTerminated(cp, "DosHostArgToCp");
            if (rc != NO_ERROR && cb && cp[0]) FuzzFailure("DosHostArgToCp failed but left text");
            break;
        }
        }
    }
    return 0;
}
