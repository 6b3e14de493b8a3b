/*
 * Checks that the line table, edit buffer and heap agree, and gives fuzz targets their file and
 * failure helpers. MakeFuzzFolder comes before relative file names are used, since it changes the
 * current directory. After a load, StoreProblem returns the first broken rule as text, and
 * StoreLines copies the lines out for comparison.
 */
#include "store_check.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>

std::string StoreProblem() {
    if (lastLine < 0 || lastLine >= MAXLINES) return "lastLine " + std::to_string(lastLine);
    if (bufferedLine < 0 || bufferedLine > lastLine)
        return "bufferedLine " + std::to_string(bufferedLine) + " of " + std::to_string(lastLine);
    std::set<USHORT> blocks;
    for (SHORT i = 0; i <= lastLine; i++) {
        const LineEntry& e = lineTable[i];
        const std::string at = "line " + std::to_string(i) + ": ";
        // Comparing the two tests catches both ways to go wrong: a buffered line whose text is
        // elsewhere, and another line pointing at the edit buffer.
        if ((e.text == fpEditBuffer) != (i == bufferedLine)) return at + "edit buffer is not the buffered line's";
        if (e.size < 2) return at + "size " + std::to_string(e.size);
        if (i != bufferedLine) {
            if (PmQueryHeapBlockSize(hHeap, OFFSETOF(e.text)) != e.size) return at + "heap block of another size";
            if (!blocks.insert(OFFSETOF(e.text)).second) return at + "shares a heap block";
        }
        const CHAR* bytes = LineBytes(i);
        if (!bytes) return at + "no bytes";
        if (bytes[e.size - 2] != '\n' || bytes[e.size - 1] != 0) return at + "no LF NUL ending";
        // The size counts the LF and the NUL: "ab" has size 4, so the NUL search covers bytes 0 to
        // 2 and the LF search bytes 0 and 1.
        if (memchr(bytes, 0, size_t(e.size - 1)) || memchr(bytes, '\n', size_t(e.size - 2)))
            return at + "NUL or LF inside";
        if (e.size - 2 > MAXLINELENGTH) return at + "longer than a line may be";
    }
    // Every line but the buffered one has its own block: with lastLine 4, five lines need four
    // blocks, and a fifth would be a leak.
    if (PmQueryHeapBlockCount(hHeap) != ULONG(lastLine))
        return std::to_string(PmQueryHeapBlockCount(hHeap)) + " heap blocks for " + std::to_string(lastLine) +
               " stored lines";
    return "";
}

std::vector<std::string> StoreLines() {
    std::vector<std::string> lines;
    for (SHORT i = 0; i <= lastLine; i++) lines.emplace_back(LineBytes(i), size_t(LineLength(i)));
    return lines;
}

void FuzzFailure(const std::string& what) {
    fprintf(stderr, "FUZZ FAILURE: %s\n", what.c_str());
    fflush(stderr);
    // A forked fuzzing job's output is not kept: the reason goes to a file too.
    if (const char* path = getenv("VELMAR_FUZZ_FAILURES")) {
        if (FILE* f = fopen(path, "a")) {
            fprintf(f, "%s\n", what.c_str());
            fclose(f);
        }
    }
    abort();
}

std::string ReadWholeFile(const char* path) {
    std::string bytes;
    FILE* f = fopen(path, "rb");
    if (!f) return bytes;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
    fclose(f);
    return bytes;
}

bool WriteWholeFile(const char* path, const void* data, size_t size) {
    FILE* f = fopen(path, "wb");
    if (!f) return false;
    bool ok = size == 0 || fwrite(data, 1, size, f) == size;
    // Closing comes first, so a short write still closes the file and a failed flush still counts.
    return fclose(f) == 0 && ok;
}

namespace {

std::string& FuzzFolder() {
    static std::string folder;
    return folder;
}

// A forked fuzzing run starts a process for every job: each takes its
// folder away when it ends.
void RemoveFuzzFolder() {
    std::error_code ec;
    if (!FuzzFolder().empty()) std::filesystem::remove_all(FuzzFolder(), ec);
}

}  // namespace

std::string MakeFuzzFolder(const char* name) {
    std::string templ = std::string("/tmp/velmar-fuzz-") + name + "-XXXXXX";
    if (!mkdtemp(templ.data()) || chdir(templ.c_str()) != 0) FuzzFailure("cannot make a folder under /tmp");
    // Constructs the static string before atexit registers the handler; exit work runs in reverse
    // order, so RemoveFuzzFolder still finds the string alive.
    FuzzFolder() = templ;
    atexit(RemoveFuzzFolder);
    return templ;
}
