// What a user of the store feels: loading and saving a file of the largest
// size, keeping a recovery copy of it, searching the largest document for a string it lacks, and moving the
// edited line through it.
#include "recovery.h"
#include "store.h"

#include "pm_kernel.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

void FatalError(const char* text) {
    fprintf(stderr, "Program Error: %s\n", text);
    exit(1);
}

namespace {

// A temporary folder for the files, reached as C: plus the host path.
struct Folder {
    Folder() {
        char pattern[] = "/tmp/store-bench-XXXXXX";
        if (!mkdtemp(pattern)) FatalError("mkdtemp");
        host = pattern;
    }
    ~Folder() { std::filesystem::remove_all(host); }
    std::string Name(const char* file) const { return "C:" + host + "/" + file; }
    std::string host;
};

// 50,000 bytes: 625 lines of 78 characters and CR LF.
std::string MaximalFile() {
    std::string text;
    for (int n = 0; n < 625; ++n) text += std::string(78, static_cast<char>('a' + n % 26)) + "\r\n";
    return text;
}

void WriteFile(const std::string& host, const std::string& bytes) {
    std::ofstream(host, std::ios::binary) << bytes;
}

// A document of MAXLINES lines of `width` characters, made by editing.
void MakeLargestDocument(int width) {
    if (hHeap) DiscardDocument();
    NewDocument();
    for (SHORT line = 0; line < MAXLINES; ++line) {
        for (SHORT c = 0; c < width; ++c)
            InsertChar(bufferedLine, static_cast<BYTE>('a' + (line + c) % 26), c, TRUE);
        if (line + 1 < MAXLINES) SplitLine(bufferedLine, static_cast<SHORT>(width));
    }
    SelectEditLine(0);
}

void BM_LoadFile50000(benchmark::State& state) {
    InitEditBufferPointer();
    Folder folder;
    WriteFile(folder.host + "/load.txt", MaximalFile());
    const std::string name = folder.Name("LOAD.TXT");
    for (auto _ : state) {
        if (hHeap) DiscardDocument();
        if (LoadFile(name.c_str()) != 0) FatalError("load");
    }
    state.counters["lines"] = lastLine + 1;
    state.SetBytesProcessed(state.iterations() * 50000);
}
BENCHMARK(BM_LoadFile50000)->Unit(benchmark::kMicrosecond);

void BM_SaveFile50000(benchmark::State& state) {
    InitEditBufferPointer();
    Folder folder;
    WriteFile(folder.host + "/save.txt", MaximalFile());
    const std::string name = folder.Name("SAVE.TXT");
    if (hHeap) DiscardDocument();
    if (LoadFile(name.c_str()) != 0) FatalError("load");
    for (auto _ : state) {
        if (!SaveFile(name.c_str())) FatalError("save");
    }
    state.SetBytesProcessed(state.iterations() * 50000);
}
BENCHMARK(BM_SaveFile50000)->Unit(benchmark::kMicrosecond);

// The copy kept while editing, of the same document: what the pause after
// typing costs.
void BM_RecoveryCopy50000(benchmark::State& state) {
    InitEditBufferPointer();
    Folder folder;
    setenv("XDG_STATE_HOME", folder.host.c_str(), 1);
    WriteFile(folder.host + "/copy.txt", MaximalFile());
    const std::string name = folder.Name("COPY.TXT");
    if (hHeap) DiscardDocument();
    if (LoadFile(name.c_str()) != 0) FatalError("load");
    for (auto _ : state) {
        if (!WriteRecoveryCopy(name.c_str())) FatalError("recovery copy");
    }
    state.SetBytesProcessed(state.iterations() * 50000);
    DiscardDocument();
}
BENCHMARK(BM_RecoveryCopy50000)->Unit(benchmark::kMicrosecond);

void BM_FindAbsentIn4096Lines(benchmark::State& state) {
    InitEditBufferPointer();
    MakeLargestDocument(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        SHORT line = 0, col = 0;
        if (FindText("absent!", line, col)) FatalError("found");
        benchmark::DoNotOptimize(line);
    }
}
BENCHMARK(BM_FindAbsentIn4096Lines)->Arg(12)->Arg(80)->Unit(benchmark::kMicrosecond);

void BM_SelectEditLine4096Moves(benchmark::State& state) {
    InitEditBufferPointer();
    MakeLargestDocument(80);
    for (auto _ : state) {
        // Down through the whole document and back to the top.
        for (SHORT line = 1; line < MAXLINES; ++line) SelectEditLine(line);
        SelectEditLine(0);
    }
    state.SetItemsProcessed(state.iterations() * MAXLINES);
}
BENCHMARK(BM_SelectEditLine4096Moves)->Unit(benchmark::kMicrosecond);

}  // namespace
