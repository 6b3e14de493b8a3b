// Resident memory and time to the first frame of a program on the SDL host,
// in an X server of its own (Xvfb). Each run starts the probe program afresh
// and reports what it measured about itself.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

// Measures a separate probe process, so the benchmark's own memory does not count. One Xvfb is
// started on first use and serves every run; the probe finds it through the DISPLAY variable it
// inherits. Each iteration reads one line of figures from the probe's output, and the sums become
// averages in the counters.
extern char** environ;

namespace {

bool Exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// An Xvfb started for the benchmark, stopped when the program ends.
struct Xvfb {
    pid_t pid = -1;
    // Takes the first display number from 120 to 249 with neither a socket nor a lock file. Only
    // that one is tried: if its server fails, the result is false.
    bool Start() {
        for (int n = 120; n < 250; ++n) {
            std::string number = std::to_string(n);
            std::string socket = "/tmp/.X11-unix/X";
            socket += number;
            std::string lock = "/tmp/.X";
            lock += number;
            lock += "-lock";
            if (Exists(socket) || Exists(lock)) continue;
            std::string name = ":";
            name += number;
            const char* argv[] = {"Xvfb", name.c_str(), "-noreset", "-screen", "0", "1024x768x24", nullptr};
            posix_spawn_file_actions_t actions;
            posix_spawn_file_actions_init(&actions);
            posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
            posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
            int rc = posix_spawnp(&pid, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ);
            posix_spawn_file_actions_destroy(&actions);
            if (rc != 0) return false;
            // The socket shows that the server accepts clients. The wait ends after 100 sleeps of
            // 50 ms, about 5 seconds.
            for (int i = 0; i < 100 && !Exists(socket); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
            setenv("DISPLAY", name.c_str(), 1);
            return Exists(socket);
        }
        return false;
    }
    ~Xvfb() {
        // A pid of -1 means nothing was started, and kill with -1 would signal every process the
        // user may signal.
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
};

void BM_SdlWindowMemory(benchmark::State& state) {
    static Xvfb xvfb;
    // Static, so a repeated call reuses the server, or the remembered failure, and the server
    // stops only at program exit.
    static bool ready = xvfb.Start();
    if (!ready) {
        state.SkipWithError("Xvfb could not be started");
        return;
    }
    double rss = 0, hwm = 0, priv = 0, pss = 0, first = 0;
    int runs = 0;
    for (auto _ : state) {
        FILE* p = popen(SDL_WINDOW_PROBE " 2>/dev/null", "r");
        if (!p) {
            state.SkipWithError("the probe did not start");
            return;
        }
        char line[256] = {};
        bool got = std::fgets(line, sizeof line, p) != nullptr;
        pclose(p);
        double ms = 0;
        long r = 0, h = 0, v = 0, s = 0;
        // The labels must match the probe's output exactly and in this order; fewer than five
        // values ends the benchmark before any average is set.
        if (!got || std::sscanf(line, "first_frame_ms=%lf rss_kb=%ld hwm_kb=%ld private_kb=%ld pss_kb=%ld", &ms, &r, &h,
                                &v, &s) != 5) {
            state.SkipWithError("the probe printed no figures");
            return;
        }
        rss += static_cast<double>(r);
        hwm += static_cast<double>(h);
        priv += static_cast<double>(v);
        pss += static_cast<double>(s);
        first += ms;
        ++runs;
    }
    // Sums are in kB: five runs of 51200 kB add up to 256000, which gives 50 MB. Failed runs
    // return earlier, so runs is not 0 here.
    state.counters["rss_MB"] = rss / runs / 1024;
    state.counters["peak_rss_MB"] = hwm / runs / 1024;
    state.counters["private_MB"] = priv / runs / 1024;
    state.counters["pss_MB"] = pss / runs / 1024;
    state.counters["first_frame_ms"] = first / runs;
}
BENCHMARK(BM_SdlWindowMemory)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
