// A small desktop for drawing tests: white, with one presentation space over
// the whole of it, and helpers to read pixels back.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gpi.h"
#include "gpi_internal.h"
#include "pm_gpi.h"
#include "pm_win.h"

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBlack = 0x000000;

class DesktopTest : public ::testing::Test {
protected:
    void UseDesktop(LONG cx, LONG cy) {
        if (hps_) gpi::DestroyPS(hps_);
        gpi::Desktop() = gpi::Surface{};
        gpi::Desktop().Resize(cx, cy, kWhite);
        hps_ = gpi::CreatePS(POINTL{0, 0}, gpi::Region(RECTL{0, 0, cx, cy}));
    }
    void SetUp() override { UseDesktop(16, 12); }
    void TearDown() override {
        if (hps_) gpi::DestroyPS(hps_);
    }
    static uint32_t Px(LONG x, LONG y) { return gpi::Desktop().At(x, y); }
    // Pixels not white inside a rectangle.
    static int Inked(const RECTL& r) {
        int n = 0;
        for (LONG y = r.yBottom; y < r.yTop; ++y)
            for (LONG x = r.xLeft; x < r.xRight; ++x) n += Px(x, y) != kWhite;
        return n;
    }
    static int InkedOutside(const RECTL& r) {
        const gpi::Surface& s = gpi::Desktop();
        return Inked(RECTL{0, 0, s.cx, s.cy}) - Inked(gpi::RectIntersect(r, RECTL{0, 0, s.cx, s.cy}));
    }
    // The desktop as rows of '#' (not white) and '.' (white), top row first.
    static std::string Picture() {
        const gpi::Surface& s = gpi::Desktop();
        std::string out;
        for (LONG y = s.cy - 1; y >= 0; --y) {
            for (LONG x = 0; x < s.cx; ++x) out += Px(x, y) == kWhite ? '.' : '#';
            out += '\n';
        }
        return out;
    }
    HPS hps_ = NULLHANDLE;
};

// What a font puts on the screen: metrics, every glyph's cell, its file.
inline std::string Drawn(gpi::FontId font) {
    FONTMETRICS fm{};
    gpi::QueryMetrics(font, &fm);
    std::string out(reinterpret_cast<const char*>(&fm), sizeof fm);
    LONG cx, cy, desc;
    gpi::FontCell(font, &cx, &cy, &desc);
    for (int ch = 1; ch < 256; ++ch) {
        std::vector<uint8_t> cell = gpi::GlyphCell(font, static_cast<UCHAR>(ch), cx + 8, cy, desc);
        out.append(cell.begin(), cell.end());
    }
    return out + gpi::FontSource(font);
}
