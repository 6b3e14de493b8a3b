// The real editor against its peers in one X server, in one run: a bare
// Xlib window (the lower bound), the same window doing what typing needs,
// and xedit, each started afresh on the same 50,000-byte CR LF file, in
// interleaved rounds, each round in an order turned by one. Measured from
// this side of the server (XTest in, DAMAGE out, each drawing reported once
// the server has done it):
//   start      fork to the window's MapNotify, to the first damage, and to
//              the last damage of the first frame (then quiet for 150 ms);
//   typing     `a` and BackSpace alternating, each key press to its damage;
//   Page Down, a wheel notch, a resize to 1920x1080 and back to 816x563:
//              the input to the last damage of the new frame (then quiet);
//   memory     resident and proportional set size at 816x563 and 1920x1080.
// The editor runs with a warm glyph cache and with an empty one (a first
// start). Each figure is a run's median; printed are the minimum, median
// and maximum over the rounds, and the ratios of the medians.
#include <benchmark/benchmark.h>

#include <X11/keysym.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "x11_observer.h"

namespace {

namespace fs = std::filesystem;
using peers::Clock;
using peers::Ms;
using std::chrono::milliseconds;

constexpr int kCx = 816, kCy = 563, kBigCx = 1920, kBigCy = 1080;
constexpr milliseconds kFrameQuiet(40), kLimit(2000);

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

enum Does { kStartAndType = 1, kEverything = 2 };

struct Peer {
    std::string name;
    std::vector<std::string> argv;
    std::function<std::vector<std::string>(int round)> env;  // extra settings for a round
    Does does;
};

// The figures, in the order printed.
const char* const kOps[] = {"start: mapped",      "start: first damage", "start: first frame",
                            "type a / BackSpace", "Page Down",           "wheel notch",
                            "resize to 1920x1080", "resize to 816x563"};
const char* const kMemory[] = {"RSS 816x563 MB", "PSS 816x563 MB", "RSS 1920x1080 MB", "PSS 1920x1080 MB"};

using Run = std::map<std::string, double>;  // one start of one peer

long StatusKb(pid_t pid, const char* file, const char* field) {
    std::ifstream in(std::string("/proc/") + std::to_string(pid) + "/" + file);
    std::string line;
    const size_t n = std::char_traits<char>::length(field);
    while (std::getline(in, line))
        if (line.compare(0, n, field) == 0) return std::atol(line.c_str() + n);
    return 0;
}

void Memory(Run& run, pid_t pid, const char* rss, const char* pss) {
    run[rss] = static_cast<double>(StatusKb(pid, "status", "VmRSS:")) / 1024.0;
    run[pss] = static_cast<double>(StatusKb(pid, "smaps_rollup", "Pss:")) / 1024.0;
}

// Repeats `step` and keeps the median of what it measured, if most came.
void Repeat(Run& run, const char* op, int times, const std::function<double()>& step) {
    std::vector<double> v;
    for (int i = 0; i < times; ++i) {
        const double ms = step();
        if (ms >= 0) v.push_back(ms);
    }
    if (static_cast<int>(v.size()) * 4 >= times * 3) run[op] = Median(v);
}

void Resize(peers::Observer& o, Window w, int cx, int cy) {
    XResizeWindow(o.x, w, static_cast<unsigned>(cx), static_cast<unsigned>(cy));
    XFlush(o.x);
}

double Typing(peers::Observer& o, int i) {
    const unsigned long key = i % 2 ? XK_BackSpace : XK_a;
    const auto t = Clock::now();
    o.Key(key, true);
    const double ms = o.ToDamage(t, kLimit);
    o.Key(key, false);
    o.Quiet(milliseconds(15));
    return ms;
}

// The key's new frame, then the opposite key undoes it unmeasured.
double Stepped(peers::Observer& o, const std::function<void()>& there, const std::function<void()>& back) {
    const auto t = Clock::now();
    there();
    const double ms = o.ToFrame(t, kFrameQuiet, kLimit);
    back();
    o.ToFrame(Clock::now(), kFrameQuiet, kLimit);
    return ms;
}

Run Measure(peers::Observer& o, const Peer& peer, int round, const fs::path& dir, const fs::path& sample) {
    Run run;
    fs::copy_file(sample, dir / "sample.txt", fs::copy_options::overwrite_existing);
    o.Quiet(milliseconds(30));
    std::vector<std::string> env = peer.env ? peer.env(round) : std::vector<std::string>{};
    const auto t0 = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0) _exit(126);
        if (!freopen("/dev/null", "w", stdout) || !freopen("/dev/null", "w", stderr)) _exit(126);
        for (std::string& e : env) putenv(e.data());
        std::vector<char*> argv;
        for (const std::string& a : peer.argv) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    Window mapped = 0;
    Clock::time_point tMap{}, tFirst{}, tLast{};
    o.Run(t0 + std::chrono::seconds(10), [&](const XEvent& e) {
        const auto now = Clock::now();
        if (e.type == MapNotify && e.xmap.event == o.root && !e.xmap.override_redirect && !mapped) {
            mapped = e.xmap.window;
            tMap = now;
        } else if (o.IsDamage(e)) {
            if (tFirst == Clock::time_point{}) tFirst = now;
            tLast = now;
        }
        return mapped && tLast != Clock::time_point{} && Ms(tLast, now) > 150;
    });
    if (mapped && tFirst != Clock::time_point{}) {
        run[kOps[0]] = Ms(t0, tMap);
        run[kOps[1]] = Ms(t0, tFirst);
        run[kOps[2]] = Ms(t0, tLast);
        // Every peer at the same size; keys go to the window under the
        // pointer inside the focus window, the wheel to the text under it.
        Resize(o, mapped, kCx, kCy);
        o.ToFrame(Clock::now(), milliseconds(100), milliseconds(500));
        XWarpPointer(o.x, None, mapped, 0, 0, 0, 0, kCx / 2, kCy / 2);
        XSetInputFocus(o.x, mapped, RevertToParent, CurrentTime);
        XSync(o.x, False);
        o.Quiet(milliseconds(100));
        int i = 0;
        Repeat(run, kOps[3], 40, [&] { return Typing(o, i++); });
        if (peer.does == kEverything) {
            auto key = [&](unsigned long sym) {
                return [&o, sym] {
                    o.Key(sym, true);
                    o.Key(sym, false);
                };
            };
            auto wheel = [&](unsigned button) { return [&o, button] { o.Wheel(button); }; };
            Repeat(run, kOps[4], 10, [&] { return Stepped(o, key(XK_Next), key(XK_Prior)); });
            Repeat(run, kOps[5], 10, [&] { return Stepped(o, wheel(5), wheel(4)); });
            Memory(run, pid, kMemory[0], kMemory[1]);
            bool big = false;
            Repeat(run, kOps[6], 6, [&] {
                double ms = Stepped(o, [&] { Resize(o, mapped, kBigCx, kBigCy); },
                                    [&] {
                                        if (!big) Memory(run, pid, kMemory[2], kMemory[3]);
                                        big = true;
                                        Resize(o, mapped, kCx, kCy);
                                    });
                return ms;
            });
            Repeat(run, kOps[7], 6, [&] {
                Resize(o, mapped, kBigCx, kBigCy);
                o.ToFrame(Clock::now(), kFrameQuiet, kLimit);
                const auto t = Clock::now();
                Resize(o, mapped, kCx, kCy);
                return o.ToFrame(t, kFrameQuiet, kLimit);
            });
        }
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    o.Quiet(milliseconds(30));
    return run;
}

fs::path WriteSample(const fs::path& dir) {
    const fs::path sample = dir / "source.txt";
    std::ofstream out(sample, std::ios::binary);
    std::string text;
    for (int line = 1; text.size() < 50000; ++line) {
        char buf[80];
        std::snprintf(buf, sizeof buf, "Line %05d: the quick brown fox jumps over the lazy dog.\r\n", line);
        text += buf;
    }
    text.resize(49998);
    text += "\r\n";
    out << text;
    return sample;
}

void Print(const std::vector<Peer>& peers, const std::vector<std::vector<Run>>& all, benchmark::State& state) {
    auto values = [&](size_t p, const std::string& op) {
        std::vector<double> v;
        for (const Run& r : all[p])
            if (auto it = r.find(op); it != r.end()) v.push_back(it->second);
        std::sort(v.begin(), v.end());
        return v;
    };
    auto med = [&](size_t p, const std::string& op) { return Median(values(p, op)); };
    std::vector<std::string> ops(std::begin(kOps), std::end(kOps));
    ops.insert(ops.end(), std::begin(kMemory), std::end(kMemory));
    std::printf("\n%-22s", "min / median / max");
    for (const Peer& p : peers) std::printf(" %24s", p.name.c_str());
    std::printf("\n");
    for (const std::string& op : ops) {
        std::printf("%-22s", op.c_str());
        for (size_t p = 0; p < peers.size(); ++p) {
            std::vector<double> v = values(p, op);
            char cell[64] = "-";
            if (!v.empty()) std::snprintf(cell, sizeof cell, "%.2f/%.2f/%.2f", v.front(), Median(v), v.back());
            std::printf(" %24s", cell);
        }
        std::printf("\n");
    }
    // Peers 0 and 1 are the bare windows, 2 xedit, 3 and 4 the editor.
    std::printf("\nratios of medians        vs xedit   vs bare   vs bare typing\n");
    for (size_t v : {3u, 4u}) {
        std::printf("%s\n", peers[v].name.c_str());
        for (const std::string& op : ops) {
            const double mine = med(v, op);
            if (mine == 0) continue;
            auto ratio = [&](size_t p) {
                const double theirs = med(p, op);
                char cell[16] = "-";
                if (theirs > 0) std::snprintf(cell, sizeof cell, "%.2fx", mine / theirs);
                return std::string(cell);
            };
            std::printf("  %-22s %8s %9s %9s\n", op.c_str(), ratio(2).c_str(), ratio(0).c_str(), ratio(1).c_str());
            if (v == 3) state.counters[op + " vs xedit"] = med(2, op) > 0 ? mine / med(2, op) : 0;
        }
    }
}

void BM_X11Peers(benchmark::State& state) {
    peers::Server server;
    peers::Observer o;
    if (!server.Start("1920x1080x24") || !o.Open(server.name)) {
        state.SkipWithError("Xvfb with DAMAGE and XTEST could not be started");
        return;
    }
    setenv("DISPLAY", server.name.c_str(), 1);
    const fs::path dir = fs::temp_directory_path() / (std::string("velmar_peers_") + std::to_string(getpid()));
    fs::create_directories(dir / "warm");
    // The editor's recovery copies go with the rest, never to the user's state folder.
    setenv("XDG_STATE_HOME", (dir / "state").c_str(), 1);
    const fs::path sample = WriteSample(dir);
    const std::string warm = std::string("XDG_CACHE_HOME=") + (dir / "warm").string();
    const std::vector<Peer> peers = {
        {"bare Xlib window", {BARE_WINDOW}, nullptr, kStartAndType},
        // The bare window doing what typing needs: the editor's events, the
        // input method's lookup, the rest of the row moved one cell.
        {"bare, typing", {BARE_WINDOW, "--typing"}, nullptr, kStartAndType},
        {"xedit", {"xedit", "sample.txt"}, nullptr, kEverything},
        {"velmar, warm cache", {VELMAR_BINARY, "sample.txt"}, [warm](int) { return std::vector<std::string>{warm}; },
         kEverything},
        {"velmar, empty cache", {VELMAR_BINARY, "sample.txt"}, [dir](int round) {
             const std::string cold = std::string("cold") + std::to_string(round);
             return std::vector<std::string>{std::string("XDG_CACHE_HOME=") + (dir / cold).string()};
         },
         kEverything},
    };
    // Fifteen rounds by default: on a shared machine one start of a program
    // can be a fifth faster or slower than the next, and a median of seven
    // moved a ratio by as much. VELMAR_BENCH_ROUNDS=n for a quicker look.
    const char* asked = std::getenv("VELMAR_BENCH_ROUNDS");
    const int rounds = asked && std::atoi(asked) > 0 ? std::atoi(asked) : static_cast<int>(state.range(0));
    std::vector<std::vector<Run>> all(peers.size());
    for (auto _ : state) {
        // A start to fill the warm cache, not counted.
        Peer fill = peers[3];
        fill.does = kStartAndType;
        Measure(o, fill, -1, dir, sample);
        // Each round starts with the next peer, so that none always follows
        // the same one (a program's exit can still cost the next start).
        for (int r = 0; r < rounds; ++r)
            for (size_t k = 0; k < peers.size(); ++k) {
                const size_t p = (k + static_cast<size_t>(r)) % peers.size();
                all[p].push_back(Measure(o, peers[p], r, dir, sample));
            }
    }
    Print(peers, all, state);
    std::error_code ec;
    fs::remove_all(dir, ec);
}
BENCHMARK(BM_X11Peers)->Arg(15)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
