// Text drawing speed of the graphics engine: a full repaint of an 80 x 50
// cell window in Courier (fill, then 50 rows of 80 characters), one cell,
// a line of the system font, and building the fonts at start.
#include <benchmark/benchmark.h>

#include <string>

#include "gpi.h"
#include "pm_win.h"

namespace {

struct Screen {
    LONG cx, cy, desc;
    HPS hps;
    std::string rows[50];
};

Screen& MakeScreen() {
    static Screen s = [] {
        Screen sc{};
        gpi::FontCell(gpi::FixedFont(), &sc.cx, &sc.cy, &sc.desc);
        gpi::Desktop().Resize(80 * sc.cx, 50 * sc.cy, 0xFFFFFF);
        sc.hps = gpi::CreatePS(POINTL{0, 0}, gpi::Region(RECTL{0, 0, 80 * sc.cx, 50 * sc.cy}));
        const std::string text = "int main(int argc, char** argv) { return Velmar(argc, argv); } // caf\x82 \xC4\xC4\xB3 ";
        for (int r = 0; r < 50; ++r)
            for (int c = 0; c < 80; ++c) sc.rows[r] += text[(r * 7 + c) % text.size()];
        return sc;
    }();
    return s;
}

void BM_FullRepaint80x50(benchmark::State& state) {
    Screen& s = MakeScreen();
    gpi::Region clip(RECTL{0, 0, 80 * s.cx, 50 * s.cy});
    for (auto _ : state) {
        gpi::FillRect(RECTL{0, 0, 80 * s.cx, 50 * s.cy}, 0xFFFFFF, clip);
        for (int r = 0; r < 50; ++r)
            gpi::DrawText(gpi::FixedFont(), 0, (49 - r) * s.cy + s.desc, s.rows[r].data(), 80, 0x000000, clip);
        benchmark::DoNotOptimize(gpi::Desktop().Pixels());
    }
    state.counters["cells"] = 80 * 50;
}
BENCHMARK(BM_FullRepaint80x50)->Unit(benchmark::kMicrosecond);

// The same screen as the editor paints a page: each row's characters as
// whole cells over their own background, with no fill first.
void BM_OpaqueRepaint80x50(benchmark::State& state) {
    Screen& s = MakeScreen();
    gpi::Region clip(RECTL{0, 0, 80 * s.cx, 50 * s.cy});
    for (auto _ : state) {
        for (int r = 0; r < 50; ++r)
            gpi::DrawTextOpaque(gpi::FixedFont(), 0, (49 - r) * s.cy + s.desc, s.rows[r].data(), 80, 0x000000,
                                0xFFFFFF, clip);
        benchmark::DoNotOptimize(gpi::Desktop().Pixels());
    }
    state.counters["cells"] = 80 * 50;
    state.counters["MB/s"] = benchmark::Counter(double(80 * s.cx) * double(50 * s.cy) * 4 / 1e6 *
                                                    double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_OpaqueRepaint80x50)->Unit(benchmark::kMicrosecond);

// One cell repainted as the editor does after a keystroke: fill it, then
// draw the whole line clipped to it.
void BM_OneCellRepaint(benchmark::State& state) {
    Screen& s = MakeScreen();
    RECTL cell{40 * s.cx, 25 * s.cy, 41 * s.cx, 26 * s.cy};
    gpi::Region clip(cell);
    for (auto _ : state) {
        gpi::FillRect(cell, 0xFFFFFF, clip);
        gpi::DrawText(gpi::FixedFont(), 0, 25 * s.cy + s.desc, s.rows[24].data(), 80, 0x000000, clip);
        benchmark::DoNotOptimize(gpi::Desktop().Pixels());
    }
}
BENCHMARK(BM_OneCellRepaint)->Unit(benchmark::kMicrosecond);

void BM_SystemFontLine(benchmark::State& state) {
    Screen& s = MakeScreen();
    RECTL r{0, 0, 80 * s.cx, 30};
    for (auto _ : state) {
        RECTL line = r;
        WinDrawText(s.hps, -1, "~File Unsaved; Save?  The quick brown fox jumps over the lazy dog", &line, CLR_BLACK,
                    SYSCLR_DIALOGBACKGROUND, DT_ERASERECT | DT_VCENTER | DT_MNEMONIC);
    }
}
BENCHMARK(BM_SystemFontLine)->Unit(benchmark::kMicrosecond);

// Finding both fonts through fontconfig and rasterising their glyphs.
void BM_FontStartup(benchmark::State& state) {
    for (auto _ : state) {
        gpi::ResetFonts(true);
        benchmark::DoNotOptimize(gpi::FixedFont());
    }
}
BENCHMARK(BM_FontStartup)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
