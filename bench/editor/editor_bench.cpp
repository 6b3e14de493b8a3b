// The editor's benchmarks, on the headless host with the real editor
// running in-process (tests/editor/runner.h).
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <benchmark/benchmark.h>

#include "tests/editor/runner.h"

namespace {

using Clock = std::chrono::steady_clock;

const char* programPath = "";

// A file in a folder of its own, removed at the end.
struct TempFile {
    std::string dir, path;
    TempFile(const std::string& name, const std::string& bytes) {
        char templ[] = "/tmp/velmar-bench-XXXXXX";
        dir = mkdtemp(templ);
        path = dir + "/" + name;
        std::ofstream(path, std::ios::binary) << bytes;
    }
    ~TempFile() {
        unlink(path.c_str());
        rmdir(dir.c_str());
    }
};

// 4096 lines of 10 characters: the most lines a document holds, within the
// 50,000 bytes a file may have.
std::string FullDocument() {
    std::string s;
    for (int i = 0; i < 4096; i++) s += "0123456789\r\n";
    return s;
}

void SendChar(USHORT fs, USHORT ch, USHORT vk) {
    WinSendMsg(hwndClient, WM_CHAR, MPFROMSH2CH(fs, 1, 0), MPFROM2SHORT(ch, vk));
}
void SendKey(USHORT vk) { SendChar(KC_VIRTUALKEY, 0, vk); }

// Leaves the editor without the unsaved-changes question.
void Quit() {
    fDirty = FALSE;
    HeadlessCloseWindow();
}

// One character typed in insert mode in the middle of an 80-character line
// of a 4096-line document: from WM_CHAR through the store and the repaint of
// the changed cells to the pixels in the framebuffer. The character is taken
// out again, untimed, after each one.
void BM_KeystrokeToPixels(benchmark::State& state) {
    TempFile file("full.txt", FullDocument());
    RunEditor({file.path}, Script{[&] {
        WinSendMsg(hwndClient, WM_VSCROLL, MPFROMSHORT(FID_VERTSCROLL), MPFROM2SHORT(2000, SB_SLIDERPOSITION));
        SendKey(VK_END);
        for (int i = 0; i < 70; i++) SendChar(KC_CHAR, 'a' + i % 26, 0);
        SendKey(VK_HOME);
        for (int i = 0; i < 40; i++) SendKey(VK_RIGHT);
        for (auto _ : state) {
            SendChar(KC_CHAR, 'x', 0);
            state.PauseTiming();
            SendChar(KC_CHAR | KC_VIRTUALKEY, 8, VK_BACKSPACE);
            state.ResumeTiming();
        }
        if (LineLength(curLine) != 80) state.SkipWithError("the line did not come back to 80 characters");
        Quit();
    }});
}
BENCHMARK(BM_KeystrokeToPixels)->Unit(benchmark::kMicrosecond);

// Page Down from the first line to the last of a 4096-line document; the
// counter gives the time of one page.
void BM_PageDownWholeDocument(benchmark::State& state) {
    TempFile file("full.txt", FullDocument());
    RunEditor({file.path}, Script{[&] {
        int pages = 0;
        for (auto _ : state) {
            while (topLine < maxTopLine) {
                SendKey(VK_PAGEDOWN);
                pages++;
            }
            state.PauseTiming();
            WinSendMsg(hwndClient, WM_VSCROLL, MPFROMSHORT(FID_VERTSCROLL), MPFROM2SHORT(0, SB_SLIDERPOSITION));
            state.ResumeTiming();
        }
        state.counters["page"] = benchmark::Counter(pages, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
        state.counters["pages"] = benchmark::Counter(pages, benchmark::Counter::kAvgIterations);
        Quit();
    }});
}
BENCHMARK(BM_PageDownWholeDocument)->Unit(benchmark::kMillisecond);

// Start-up with a 50,000-byte file to the first frame: from the entry of a
// fresh process to the moment the editor first waits for input, when the
// layer has presented the framebuffer. Each start execs this program again
// (StartupChild), so nothing the benchmark process loaded is shared; loading
// the executable itself is not counted.
void BM_StartupToFirstFrame(benchmark::State& state) {
    std::string bytes;
    while (bytes.size() < 50000) bytes += std::string(78, 'x') + "\r\n";
    bytes.resize(50000);
    TempFile file("start.txt", bytes);
    std::string command = std::string(programPath) + " --startup-child " + file.path;
    for (auto _ : state) {
        FILE* child = popen(command.c_str(), "r");
        double seconds = 0;
        bool got = child && fscanf(child, "%lf", &seconds) == 1;
        int status = child ? pclose(child) : -1;
        if (!got || status != 0) {
            state.SkipWithError("the editor did not reach its first frame with the whole file");
            break;
        }
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(BM_StartupToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond);

// The child of BM_StartupToFirstFrame: runs the editor on the file and
// prints the seconds from its start to the first wait for input.
int StartupChild(const char* path, Clock::time_point start) {
    int code = 1;
    try {
        RunEditor({path}, Script{[&] {
            double seconds = std::chrono::duration<double>(Clock::now() - start).count();
            // The whole file is there: 625 lines of 80 bytes.
            if (lastLine == 624) {
                printf("%.9f\n", seconds);
                code = 0;
            }
            HeadlessCloseWindow();
        }});
    } catch (...) {
        return 1;
    }
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    auto start = Clock::now();
    if (argc == 3 && std::string(argv[1]) == "--startup-child") return StartupChild(argv[2], start);
    programPath = argv[0];
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
