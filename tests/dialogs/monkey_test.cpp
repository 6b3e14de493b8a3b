// Random keys into the dialogs that take text (Open with a tree of files and
// folders, Find, Go To), then Esc: no harm, and the document as it was.
// Enter, Space and mnemonics are left out, since they would answer.
#include <filesystem>
#include <random>

#include "dialog_steps.h"

namespace fs = std::filesystem;

namespace {

constexpr int kKeys = 2000;
constexpr int kBatch = 40;

struct DialogCase {
    const char* name;
    void (*open)();
    unsigned seed;
};

const DialogCase dialogCases[] = {
    {"Open1", [] { HeadlessKey(VK_F3); }, 1},
    {"Open2", [] { HeadlessKey(VK_F3); }, 2},
    {"Find", [] { HeadlessCtrl('f'); }, 3},
    {"GoTo", [] { HeadlessCtrl('g'); }, 4},
};

void PrintTo(const DialogCase& c, std::ostream* os) { *os << c.name; }

constexpr USHORT keys[] = {VK_TAB,  VK_BACKSPACE, VK_DELETE, VK_LEFT,   VK_RIGHT,  VK_UP,
                           VK_DOWN, VK_HOME,      VK_END,    VK_PAGEUP, VK_PAGEDOWN, VK_INSERT};

// The controls that take typed text: the one with the focus when the dialog
// opened (its entry field) and the Open list. A letter on a button would be
// its mnemonic and press it.
HWND hwndEntry;

void RandomKey(std::mt19937& rng) {
    HWND hwndFocus = WinQueryFocus(HWND_DESKTOP, FALSE);
    bool typing = hwndFocus == hwndEntry || hwndFocus == WinWindowFromID(ActiveDialog(), IDL_FILES);
    unsigned pick = rng() % 20;
    if (!typing && pick < 12) pick = 12;
    if (pick == 0) {
        // A single click on the Open list selects and fills in the name.
        // Time passes after it, so that two clicks make no double click.
        if (DialogShows(IDL_FILES)) ClickControl(IDL_FILES);
        HeadlessAdvanceTime(2000);
    } else if (pick < 10) {
        // Printable, code page 850 too, but no blank: it would press a button.
        UCHAR ch = UCHAR(0x21 + rng() % (0xFE - 0x21));
        if (ch == 0x7F) ch = '.';
        HeadlessText(std::string(1, char(ch)));
    } else if (pick < 12) {
        HeadlessText(std::string(size_t(1 + rng() % 60), char('a' + rng() % 26)));
    } else {
        HeadlessKey(keys[rng() % (sizeof keys / sizeof keys[0])]);
    }
}

class DialogMonkeyTest : public EditorTest, public ::testing::WithParamInterface<DialogCase> {};

TEST_P(DialogMonkeyTest, RandomKeysThenEscLeaveDocument) {
    const std::vector<std::string> lines = {"first", std::string(200, 'y'), "", "last"};
    WriteFile("doc.txt", CrLf(lines));
    WriteFile("a.txt", CrLf({"a"}));
    WriteFile("b.c", CrLf({"b"}));
    fs::create_directories(PathOf("sub/deeper"));
    fs::create_directories(PathOf(std::string(60, 'L') + ".d"));
    WriteFile("sub/inner.txt", CrLf({"inner"}));
    static std::mt19937 rng;
    rng.seed(GetParam().seed);
    static HWND hwndDialog;
    Script script = {
        [] { GetParam().open(); },
        [] {
            hwndDialog = ActiveDialog();
            hwndEntry = WinQueryFocus(HWND_DESKTOP, FALSE);
            ASSERT_NE(hwndDialog, hwndFrame);
        },
    };
    // One key a step, so that each is chosen for the control it reaches.
    for (int i = 0; i < kKeys; i++)
        script.push_back([i] {
            if (i % kBatch == 0) {
                // Still the same dialog, in front, nothing else shown.
                ASSERT_EQ(ActiveDialog(), hwndDialog) << "after " << i << " keys";
                ASSERT_EQ(MessageCount(), 0u) << LastMessage();
            }
            if (ActiveDialog() == hwndDialog) RandomKey(rng);
        });
    script.push_back([] {
        ASSERT_EQ(ActiveDialog(), hwndDialog);
        HeadlessKey(VK_ESC);
    });
    script.push_back([&] {
        EXPECT_EQ(ActiveDialog(), hwndFrame);
        EXPECT_EQ(MessageCount(), 0u) << LastMessage();
        EXPECT_EQ(DocumentLines(), lines);
        EXPECT_FALSE(fDirty);
        EXPECT_EQ(HeadlessTitle(), "Velmar - DOC.TXT");
        EXPECT_EQ(curLine, 0);
        ExpectScreenShowsDocument();
        HeadlessCloseWindow();
    });
    EXPECT_EQ(Run({"doc.txt"}, script), 0);
}

INSTANTIATE_TEST_SUITE_P(Dialogs, DialogMonkeyTest, ::testing::ValuesIn(dialogCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
