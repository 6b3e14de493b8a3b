// The real editor typed into on the keyboard layouts users have, through
// XTest key codes (the keys themselves, not characters), and saved: the
// bytes on disk are the code page 850 characters those keys make, dead keys
// and the Compose key included. Alt+F opens the File menu; AltGr+E is the
// euro sign on a German keyboard, which the code page cannot hold, so it
// types nothing and opens nothing.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "editor_fixture.h"

// After the test headers: Xlib's macros (None, Bool) would rename theirs.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

using namespace std::chrono_literals;

// Key codes of the PC keyboard as the evdev rules number them.
enum Key : int {
    kAe02 = 11, kAe07 = 16, kAe09 = 18, kAe10 = 19, kAe11 = 20, kAe12 = 21,
    kQ = 24, kE = 26, kU = 30, kO = 32, kAd11 = 34, kCtrl = 37, kA = 38, kS = 39, kF = 41,
    kAc10 = 47, kAc11 = 48, kTlde = 49, kShift = 50, kAlt = 64, kRalt = 108, kReturn = 36, kUp = 111,
};

// Keys held together: the last one is struck while the others are down.
using Stroke = std::vector<int>;

struct LayoutCase {
    const char* name;
    const char* setxkbmap;  // its arguments
    std::vector<Stroke> strokes;
    const char* cp850;      // what the file holds afterwards
};

void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

const LayoutCase kLayouts[] = {
    {"us", "us", {{kA}, {kShift, kA}, {kAc11}}, "aA'"},
    {"de", "de",
     {{kRalt, kQ}, {kRalt, kAe07}, {kRalt, kAe10}, {kAd11}, {kAc10}, {kAc11}, {kAe11},
      {kAe12}, {kE}, {kShift, kAe12}, {kA}, {kTlde}, {kO}},
     "@{}\x81\x94\x84\xE1\x82\x85\x93"},
    {"fr", "fr", {{kAe02}, {kAe07}, {kAe09}, {kAe10}}, "\x82\x8A\x87\x85"},
    {"compose", "us -option -option compose:ralt", {{kRalt}, {kAc11}, {kE}, {kRalt}, {kShift, kAc11}, {kU}}, "\x82\x81"},
};

class KeyboardTest : public xtest::EditorTest {
protected:
    void SetUp() override {
        xtest::EditorTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        if (!xtest::HaveTool("setxkbmap")) GTEST_SKIP() << "needs setxkbmap";
        x_ = XOpenDisplay(display.c_str());
        ASSERT_NE(x_, nullptr);
        int event, error, major, minor;
        ASSERT_TRUE(XTestQueryExtension(x_, &event, &error, &major, &minor));
    }
    void TearDown() override {
        if (x_) XCloseDisplay(x_);
        xtest::EditorTest::TearDown();
    }

    void Layout(const std::string& args) { xtest::Shell("setxkbmap -display " + display + " " + args); }

    // Starts the editor on an empty file and waits for its first frame.
    void StartEditorOn(const std::string& file) {
        std::ofstream(dir + "/" + file, std::ios::binary).flush();
        ASSERT_FALSE(StartEditor({file}).empty()) << "the editor's window never appeared or was never drawn";
    }

    // The server holds each stroke's first key 5 ms, so that its clock
    // moves between strokes even when they arrive at once: a release and a
    // press of one key at the same moment would be the key repeating.
    void Strike(const Stroke& keys) {
        unsigned long delay = 5;
        for (int k : keys) {
            XTestFakeKeyEvent(x_, static_cast<unsigned>(k), True, delay);
            delay = 0;
        }
        for (auto it = keys.rbegin(); it != keys.rend(); ++it) XTestFakeKeyEvent(x_, static_cast<unsigned>(*it), False, 0);
        XSync(x_, False);
    }

    // Saves with Ctrl+S and waits until the file holds `bytes` (as one line).
    bool SavedAs(const std::string& file, const std::string& bytes) {
        Strike({kCtrl, kS});
        std::string want = bytes + "\r\n";
        std::string got;
        bool same = xtest::WaitFor([&] {
            got = File(file);
            return got == want;
        }, 5s);
        if (!same) ADD_FAILURE() << "the file holds " << ::testing::PrintToString(got) << ", not "
                                 << ::testing::PrintToString(want);
        return same;
    }

    Display* x_ = nullptr;
};

class KeyboardLayout : public KeyboardTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(KeyboardLayout, KeysTypeTheirCharacters) {
    const LayoutCase& c = GetParam();
    Layout(c.setxkbmap);
    ASSERT_NO_FATAL_FAILURE(StartEditorOn("keys.txt"));
    for (const Stroke& s : c.strokes) Strike(s);
    SavedAs("keys.txt", c.cp850);
}

INSTANTIATE_TEST_SUITE_P(Layouts, KeyboardLayout, ::testing::ValuesIn(kLayouts),
                         [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

class KeyboardCombos : public KeyboardLayout {};

// Alt+F and then E: the File menu's Exit ends the unchanged document's editor.
TEST_F(KeyboardCombos, AltFOpensTheFileMenu) {
    Layout("us");
    ASSERT_NO_FATAL_FAILURE(StartEditorOn("menu.txt"));
    Strike({kAlt, kF});
    Strike({kE});
    EXPECT_EQ(EditorExit(), 0) << "Alt+F, E did not end the editor";
}

// AltGr+E on a German keyboard is the euro sign: nothing is typed and no
// menu opens, so the next key types its letter.
TEST_F(KeyboardCombos, AltGrEOpensNoMenu) {
    Layout("de");
    ASSERT_NO_FATAL_FAILURE(StartEditorOn("altgr.txt"));
    Strike({kRalt, kE});
    Strike({kA});
    SavedAs("altgr.txt", "a");
}

// A layout with nothing to compose, its keys given by the keymap: Latin-1
// letters with and without Shift and Caps Lock; a Cyrillic letter, which the
// code page cannot hold, types nothing. Once the input method has long been
// open (after the first save), a letter beyond Latin-1 that the code page
// holds: the Turkish dotless i.
TEST_F(KeyboardCombos, LayoutWithNothingToComposeTypesItsLetters) {
    Layout("us");
    constexpr int kSpare = 200, kCapsLock = 66;
    KeySym syms[] = {XK_eacute, XK_Eacute, XK_Cyrillic_ef, XK_Cyrillic_EF, XK_idotless, XK_I};
    XChangeKeyboardMapping(x_, kSpare, 2, syms, 3);
    XSync(x_, False);
    ASSERT_NO_FATAL_FAILURE(StartEditorOn("plain.txt"));
    for (const Stroke& s : std::vector<Stroke>{{kSpare}, {kShift, kSpare}, {kSpare + 1}, {kCapsLock}, {kSpare},
                                                {kCapsLock}, {kA}})
        Strike(s);
    if (!SavedAs("plain.txt", "\x82\x90\x90" "a")) return;
    Strike({kSpare + 2});
    SavedAs("plain.txt", "\x82\x90\x90" "a\xD5");
}

// Layouts chosen while the editor runs, after one without dead keys: their
// dead keys and the Compose key work from their first stroke on. Each
// layout's keys are typed and saved before the next is chosen, as a user
// would: a key still waiting to be read when the layout changes is read
// with the new one, in any X client, since Xlib takes a new layout as it
// reads the news of it, ahead of the keys before it.
TEST_F(KeyboardCombos, LayoutChosenLaterComposes) {
    Layout("us");
    ASSERT_NO_FATAL_FAILURE(StartEditorOn("later.txt"));
    Strike({kA});
    if (!SavedAs("later.txt", "a")) return;
    Layout("de");
    for (const Stroke& s : std::vector<Stroke>{{kAe12}, {kE}, {kTlde}, {kO}}) Strike(s);
    if (!SavedAs("later.txt", "a\x82\x93")) return;
    Layout("us -option -option compose:ralt");
    for (const Stroke& s : std::vector<Stroke>{{kRalt}, {kAc11}, {kE}}) Strike(s);
    SavedAs("later.txt", "a\x82\x93\x82");
}

// A key held down repeats as presses: the letter many times, nothing else.
TEST_F(KeyboardCombos, HeldKeyRepeats) {
    Layout("us");
    ASSERT_NO_FATAL_FAILURE(StartEditorOn("repeat.txt"));
    XTestFakeKeyEvent(x_, kA, True, 0);
    XSync(x_, False);
    std::this_thread::sleep_for(900ms);
    XTestFakeKeyEvent(x_, kA, False, 0);
    XSync(x_, False);
    Strike({kCtrl, kS});
    std::string got;
    ASSERT_TRUE(xtest::WaitFor([&] {
        got = File("repeat.txt");
        return got.size() > 2 && got.substr(got.size() - 2) == "\r\n";
    }, 5s)) << "nothing was saved";
    std::string line = got.substr(0, got.size() - 2);
    EXPECT_GT(line.size(), 2u) << "the held key did not repeat";
    EXPECT_EQ(line.find_first_not_of('a'), std::string::npos) << "typed " << line;
}

// Keys sent all at once, faster than the window is drawn: each types once,
// in order. A debug build also stops at once if it draws into the window's
// image while the server may still be copying from it.
TEST_F(KeyboardCombos, FastTypingTypesEveryKeyOnce) {
    Layout("us");
    ASSERT_NO_FATAL_FAILURE(StartEditorOn("fast.txt"));
    const std::string line = "the quick brown fox jumps over the lazy dog";
    std::string typed;
    for (int i = 0; i < 4; ++i) {
        if (i > 0) typed += "\r\n";
        typed += line;
        std::vector<KeySym> keys(line.begin(), line.end());  // the same as ASCII
        if (i > 0) keys.insert(keys.begin(), XK_Return);
        for (KeySym sym : keys) {
            const KeyCode code = XKeysymToKeycode(x_, sym);
            XTestFakeKeyEvent(x_, code, True, 0);
            XTestFakeKeyEvent(x_, code, False, 0);
        }
    }
    XSync(x_, False);
    SavedAs("fast.txt", typed);
}

// Layouts of other scripts, alone and before a Latin one: Ctrl and Alt
// combinations take the key's Latin letter, so Ctrl+S saves and Alt+F opens
// the File menu, while typing stays as it was: the A key's Cyrillic or Greek
// letter, which the code page cannot hold, types nothing.
class OtherScripts : public KeyboardTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(OtherScripts, CtrlSSaves) {
    Layout(GetParam());
    ASSERT_NO_FATAL_FAILURE(StartEditorOn("script.txt"));
    Strike({kA});
    Strike({kAe02});
    SavedAs("script.txt", "2");
}

TEST_P(OtherScripts, AltFOpensTheFileMenu) {
    Layout(GetParam());
    ASSERT_NO_FATAL_FAILURE(StartEditorOn("script.txt"));
    Strike({kAlt, kF});
    // In the open menu a plain key types its own script's letter: Exit is
    // reached by the arrows, second from the bottom.
    Strike({kUp});
    Strike({kUp});
    Strike({kReturn});
    EXPECT_EQ(EditorExit(), 0) << "Alt+F, Up, Up, Enter did not end the editor";
}

INSTANTIATE_TEST_SUITE_P(Layouts, OtherScripts, ::testing::Values("ru", "gr", "ru,us"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             for (char& c : name) if (c == ',') c = '_';
                             return name;
                         });

}  // namespace
