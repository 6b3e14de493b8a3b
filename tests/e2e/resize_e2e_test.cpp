// The real binary resized again and again: the window keeps what it showed
// at its top left and draws only what changed, so after every size it must
// show exactly what drawing everything shows. The same steps are taken
// twice, once through the shared image that keeps the pixels and once
// without the extension (VELMAR_NO_SHM=1), where every resize draws the
// desktop whole, and the screens are compared after each step.
#include <signal.h>

#include <fstream>
#include <thread>
#include <utility>

#include "editor_fixture.h"

namespace {

using namespace xtest;
using namespace std::chrono_literals;

constexpr long kScreenCx = 1920;

// How many pixels differ, and where the first of them is.
struct Difference {
    long count = 0;
    long x = -1, y = -1;
};

bool Same(const Screen::Pixels& a, const Screen::Pixels& b, Difference* d = nullptr) {
    Difference n;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        if (a[i] == b[i]) continue;
        if (n.count++ == 0) {
            n.x = static_cast<long>(i) % kScreenCx;
            n.y = static_cast<long>(i) / kScreenCx;
        }
    }
    if (d) *d = n;
    return n.count == 0 && a.size() == b.size();
}

class ResizeE2E : public EditorTest {
protected:
    std::string ScreenSize() const override { return "1920x1080x24"; }

    // The screen once it has stayed the same for three polls in a row: the
    // server keeps the old pixels as soon as it resizes the window, so one
    // quiet poll may come before the editor has drawn anything.
    Screen::Pixels Settled() {
        Screen::Pixels last = Snapshot();
        int quiet = 0;
        WaitFor([&] {
            std::this_thread::sleep_for(100ms);
            Screen::Pixels now = Snapshot();
            quiet = Same(now, last) ? quiet + 1 : 0;
            last = std::move(now);
            return quiet >= 3;
        }, 20s);
        return last;
    }

    // The screen after each step, with the pixels kept or drawn whole.
    std::vector<Screen::Pixels> Steps(bool shared) {
        // Each run with its own recovery folder: the first one's copy of
        // the typed change must not be offered to the second.
        environment = {shared ? "VELMAR_NO_SHM=0" : "VELMAR_NO_SHM=1",
                       "XDG_STATE_HOME=" + dir + (shared ? "/state-kept" : "/state-whole")};
        const std::string window = StartEditor({"notes.txt"});
        EXPECT_FALSE(window.empty());
        std::vector<Screen::Pixels> shots;
        if (window.empty()) return shots;
        const std::string root = Shell("xwininfo -root | sed -n 's/.*Window id: \\(0x[0-9a-f]*\\).*/\\1/p'");
        // Wider than the first window on one line, longer than it in all.
        Xdo("key --delay 20 a b");
        const std::pair<int, int> sizes[] = {{1920, 1080}, {816, 563},  {1920, 1080}, {1920, 1080}, {1001, 667},
                                             {333, 211},   {1919, 1079}, {640, 900},  {1500, 400},  {1920, 1080}};
        for (const auto& [cx, cy] : sizes) {
            // A wheel notch first, so that what an earlier frame of this
            // size left in memory is not what the new one shows.
            EXPECT_TRUE(ScreenChangesAfter([&] { Xdo("mousemove --window " + window + " 100 100 click 5"); }));
            Xdo("windowfocus --sync " + window);
            Xdo("windowsize --sync " + window + " " + std::to_string(cx) + " " + std::to_string(cy));
            // The focus elsewhere takes the caret off, so its blinking does
            // not count and what it inverted must come back exactly.
            Xdo("windowfocus --sync " + root);
            shots.push_back(Settled());
        }
        kill(editor, SIGKILL);
        EditorExit();
        return shots;
    }
};

TEST_F(ResizeE2E, EverySizeShowsWhatDrawingEverythingShows) {
    if (!HaveTool("xdotool")) GTEST_SKIP() << "xdotool is missing";
    {
        std::ofstream out(dir + "/notes.txt", std::ios::binary);
        for (int line = 1; line <= 800; ++line) {
            out << "Line " << line << ": the quick brown fox jumps over the lazy dog.";
            if (line == 3) out << std::string(120, '=') << " the end of a long line";
            out << "\r\n";
        }
    }
    const std::vector<Screen::Pixels> kept = Steps(true);
    const std::vector<Screen::Pixels> whole = Steps(false);
    ASSERT_EQ(kept.size(), whole.size());
    for (size_t i = 0; i < kept.size(); ++i) {
        Difference d;
        EXPECT_TRUE(Same(kept[i], whole[i], &d))
            << "step " << i << ": " << d.count << " pixels differ, the first at " << d.x << "," << d.y;
    }
}

}  // namespace
