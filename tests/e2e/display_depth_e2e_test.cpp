// The real binary on screens of several depths: TrueColor screens of 15 to
// 30 bits show the window in its colours; an 8-bit PseudoColor screen,
// which would show one colour, is refused at start with the reason.
#include <fstream>
#include <set>

#include "editor_fixture.h"

namespace {

using namespace xtest;
using namespace std::chrono_literals;

struct DepthCase {
    const char* depth;
    const char* refusal;   // standard error when refused, else null
};

void PrintTo(const DepthCase& c, std::ostream* os) { *os << c.depth; }

class DisplayDepth : public EditorTest, public ::testing::WithParamInterface<DepthCase> {
protected:
    std::string ScreenSize() const override { return std::string("1024x768x") + GetParam().depth; }
};

TEST_P(DisplayDepth, ShownInColourOrRefused) {
    const DepthCase& c = GetParam();
    std::ofstream(dir + "/NOTES.TXT", std::ios::binary) << "one\r\n";
    if (c.refusal) {
        editor = Start({VELMAR_BINARY, "NOTES.TXT"}, {}, dir + "/velmar.log", dir);
        EXPECT_EQ(EditorExit(), 1);
        EXPECT_EQ(Log(), c.refusal);
        return;
    }
    ASSERT_FALSE(StartEditor({"NOTES.TXT"}).empty()) << Log();
    // The desktop, the frame, the menu bar and the text: several colours.
    const Screen::Pixels shown = Snapshot();
    const std::set<uint32_t> colours(shown.begin(), shown.end());
    EXPECT_GE(colours.size(), 4u);
    EXPECT_EQ(Log(), "");
}

const DepthCase kDepths[] = {
    {"8", "velmar: the display's visual is not supported: 8-bit PseudoColor; TrueColor of 15 bits or more is needed\n"},
    {"15", nullptr},
    {"16", nullptr},
    {"24", nullptr},
    {"30", nullptr},
};

INSTANTIATE_TEST_SUITE_P(Depths, DisplayDepth, ::testing::ValuesIn(kDepths),
                         [](const auto& info) { return std::string("Depth") + info.param.depth; });

}  // namespace
