// The real editor against its peers in one X server, in one run: a bare
// Xlib window (the lower bound), the same window doing what typing needs,
// and xedit, each started afresh on the same
// 50,000-byte file. Measured from this side of the server: fork to the
// window's MapNotify, to the first damage on the screen, to the last damage
// of the first frame (the screen then quiet for 150 ms), an XTest key press
// to the damage it causes (median), and the resident memory after typing.
// The editor runs with a warm glyph cache and with a cold (empty) one.
// Figures are medians over interleaved rounds, and ratios to the peers.
#include <benchmark/benchmark.h>

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct Server {
    pid_t pid = -1;
    std::string name;
    bool Start() {
        for (int n = 150; n < 300; ++n) {
            const std::string number = std::to_string(n);
            if (fs::exists(std::string("/tmp/.X11-unix/X") + number) || fs::exists(std::string("/tmp/.X") + number + "-lock"))
                continue;
            name = std::string(":") + number;
            pid = fork();
            if (pid == 0) {
                freopen("/dev/null", "w", stderr);
                execlp("Xvfb", "Xvfb", name.c_str(), "-noreset", "-nolisten", "tcp", "-screen", "0", "1024x768x24",
                       static_cast<char*>(nullptr));
                _exit(127);
            }
            for (int i = 0; i < 200; ++i) {
                if (Display* d = XOpenDisplay(name.c_str())) {
                    XCloseDisplay(d);
                    return true;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            return false;
        }
        return false;
    }
    ~Server() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
};

struct Peer {
    std::string name;
    std::vector<std::string> argv;
    std::function<std::vector<std::string>(int round)> env;  // extra settings for a round
};

struct Figures {
    double map = 0, firstDamage = 0, drawn = 0, key = 0, rssMb = 0;
    bool ok = false;
};

struct Observer {
    Display* x = nullptr;
    Window root = 0;
    Damage damage = 0;
    int damageEvent = 0;

    bool Open(const std::string& display) {
        x = XOpenDisplay(display.c_str());
        if (!x) return false;
        int error = 0, ev = 0, er = 0, major = 0, minor = 0;
        if (!XDamageQueryExtension(x, &damageEvent, &error) || !XTestQueryExtension(x, &ev, &er, &major, &minor))
            return false;
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        root = DefaultRootWindow(x);
        XSelectInput(x, root, SubstructureNotifyMask);
        // Damage on the root reports drawing in every window on the screen.
        damage = XDamageCreate(x, root, XDamageReportNonEmpty);
        XSync(x, False);
        return true;
    }
    // Handles events until `limit` or until `stop` says so after one.
    void Run(Clock::time_point limit, const std::function<bool(const XEvent&)>& stop) {
        for (;;) {
            while (XPending(x)) {
                XEvent e;
                XNextEvent(x, &e);
                if (e.type == damageEvent + XDamageNotify) XDamageSubtract(x, damage, None, None);
                if (stop(e)) return;
            }
            auto now = Clock::now();
            if (now >= limit) {
                XEvent none{};
                if (stop(none)) return;
                return;
            }
            pollfd p{ConnectionNumber(x), POLLIN, 0};
            int wait = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(limit - now).count()) + 1;
            poll(&p, 1, std::min(wait, 5));
            XEvent none{};
            if (stop(none)) return;
        }
    }
    void Quiet(std::chrono::milliseconds span) {
        Run(Clock::now() + span, [](const XEvent&) { return false; });
    }
};

long ResidentKb(pid_t pid) {
    std::ifstream in(std::string("/proc/") + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

Figures Measure(Observer& o, const Peer& peer, int round, const fs::path& dir, const fs::path& sample) {
    Figures f;
    fs::copy_file(sample, dir / "sample.txt", fs::copy_options::overwrite_existing);
    o.Quiet(std::chrono::milliseconds(30));
    std::vector<std::string> env = peer.env ? peer.env(round) : std::vector<std::string>{};
    const auto t0 = Clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0) _exit(126);
        freopen("/dev/null", "w", stdout);
        freopen("/dev/null", "w", stderr);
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
        auto now = Clock::now();
        if (e.type == MapNotify && e.xmap.event == o.root && !e.xmap.override_redirect && !mapped) {
            mapped = e.xmap.window;
            tMap = now;
        } else if (e.type == o.damageEvent + XDamageNotify) {
            if (tFirst == Clock::time_point{}) tFirst = now;
            tLast = now;
        }
        return mapped && tLast != Clock::time_point{} && Ms(tLast, now) > 150;
    });
    if (mapped && tFirst != Clock::time_point{}) {
        f.map = Ms(t0, tMap);
        f.firstDamage = Ms(t0, tFirst);
        f.drawn = Ms(t0, tLast);
        // Keys go to the window under the pointer inside the focus window.
        XWindowAttributes wa{};
        XGetWindowAttributes(o.x, mapped, &wa);
        XWarpPointer(o.x, None, mapped, 0, 0, 0, 0, wa.width / 2, wa.height / 2);
        XSetInputFocus(o.x, mapped, RevertToParent, CurrentTime);
        XSync(o.x, False);
        o.Quiet(std::chrono::milliseconds(100));
        KeyCode key = XKeysymToKeycode(o.x, XK_a);
        std::vector<double> keys;
        for (int i = 0; i < 40; ++i) {
            bool damaged = false;
            auto t = Clock::now();
            Clock::time_point tDamage{};
            XTestFakeKeyEvent(o.x, key, True, 0);
            XFlush(o.x);
            o.Run(t + std::chrono::seconds(1), [&](const XEvent& e) {
                if (e.type == o.damageEvent + XDamageNotify) {
                    tDamage = Clock::now();
                    damaged = true;
                }
                return damaged;
            });
            XTestFakeKeyEvent(o.x, key, False, 0);
            XFlush(o.x);
            if (damaged) keys.push_back(Ms(t, tDamage));
            o.Quiet(std::chrono::milliseconds(15));
        }
        f.key = Median(keys);
        f.rssMb = static_cast<double>(ResidentKb(pid)) / 1024.0;
        f.ok = keys.size() > 20;
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    o.Quiet(std::chrono::milliseconds(30));
    return f;
}

void BM_X11Peers(benchmark::State& state) {
    Server server;
    Observer o;
    if (!server.Start() || !o.Open(server.name)) {
        state.SkipWithError("Xvfb with DAMAGE and XTEST could not be started");
        return;
    }
    setenv("DISPLAY", server.name.c_str(), 1);
    const fs::path dir = fs::temp_directory_path() / (std::string("velmar_peers_") + std::to_string(getpid()));
    fs::create_directories(dir / "warm");
    // The editor's recovery copies go with the rest, never to the user's state folder.
    setenv("XDG_STATE_HOME", (dir / "state").c_str(), 1);
    const fs::path sample = dir / "source.txt";
    {
        std::ofstream out(sample, std::ios::binary);
        std::string text;
        for (int line = 1; text.size() < 50000; ++line) {
            char buf[80];
            std::snprintf(buf, sizeof buf, "Line %05d: the quick brown fox jumps over the lazy dog.\n", line);
            text += buf;
        }
        text.resize(50000);
        out << text;
    }
    const std::string warm = std::string("XDG_CACHE_HOME=") + (dir / "warm").string();
    const std::vector<Peer> peers = {
        {"bare Xlib window", {BARE_WINDOW}, nullptr},
        {"xedit", {"xedit", "sample.txt"}, nullptr},
        {"velmar, warm cache", {VELMAR_BINARY, "sample.txt"}, [warm](int) { return std::vector<std::string>{warm}; }},
        {"velmar, cold cache", {VELMAR_BINARY, "sample.txt"}, [dir](int round) {
             std::string cold = std::string("cold") + std::to_string(round);
             return std::vector<std::string>{std::string("XDG_CACHE_HOME=") + (dir / cold).string()};
         }},
        // The bare window doing what typing needs: the editor's events, the
        // input method's lookup, the rest of the row moved one cell.
        {"bare, typing", {BARE_WINDOW, "--typing"}, nullptr},
    };
    const int rounds = static_cast<int>(state.range(0));
    std::vector<std::vector<Figures>> all(peers.size());
    for (auto _ : state) {
        // A start to fill the warm cache, not counted.
        Measure(o, peers[2], -1, dir, sample);
        for (int r = 0; r < rounds; ++r)
            for (size_t p = 0; p < peers.size(); ++p) {
                Figures f = Measure(o, peers[p], r, dir, sample);
                if (f.ok) all[p].push_back(f);
            }
    }
    auto med = [&](size_t p, double Figures::*m) {
        std::vector<double> v;
        for (const Figures& f : all[p]) v.push_back(f.*m);
        return Median(v);
    };
    std::printf("\n%-20s %10s %12s %10s %10s %8s\n", "", "map ms", "1st damage", "drawn ms", "key ms", "RSS MB");
    for (size_t p = 0; p < peers.size(); ++p)
        std::printf("%-20s %10.2f %12.2f %10.2f %10.3f %8.2f   (%zu runs)\n", peers[p].name.c_str(), med(p, &Figures::map),
                    med(p, &Figures::firstDamage), med(p, &Figures::drawn), med(p, &Figures::key), med(p, &Figures::rssMb),
                    all[p].size());
    for (size_t v : {2u, 3u}) {
        std::printf("%s: map %.2fx bare, %.2fx xedit; first damage %.2fx xedit; drawn %.2fx xedit; key %.2fx bare, "
                    "%.2fx xedit, %.2fx bare typing; RSS %.2fx xedit\n",
                    peers[v].name.c_str(), med(v, &Figures::map) / med(0, &Figures::map),
                    med(v, &Figures::map) / med(1, &Figures::map),
                    med(v, &Figures::firstDamage) / med(1, &Figures::firstDamage),
                    med(v, &Figures::drawn) / med(1, &Figures::drawn), med(v, &Figures::key) / med(0, &Figures::key),
                    med(v, &Figures::key) / med(1, &Figures::key), med(v, &Figures::key) / med(4, &Figures::key),
                    med(v, &Figures::rssMb) / med(1, &Figures::rssMb));
    }
    state.counters["map_vs_bare"] = med(2, &Figures::map) / med(0, &Figures::map);
    state.counters["map_vs_xedit"] = med(2, &Figures::map) / med(1, &Figures::map);
    state.counters["drawn_vs_xedit"] = med(2, &Figures::drawn) / med(1, &Figures::drawn);
    state.counters["key_vs_bare"] = med(2, &Figures::key) / med(0, &Figures::key);
    state.counters["key_vs_bare_typing"] = med(2, &Figures::key) / med(4, &Figures::key);
    state.counters["rss_vs_xedit"] = med(2, &Figures::rssMb) / med(1, &Figures::rssMb);
    std::error_code ec;
    fs::remove_all(dir, ec);
}
BENCHMARK(BM_X11Peers)->Arg(9)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
