// The real editor on the headless host, fed keys, characters, clicks, drags,
// wheel turns, resizes, time and the window's closing, decoded from the
// input; whatever dialog or message box opens gets the following input. At
// every pause with the document in front, the store must be whole and the
// screen must show the document. When the input is used up the editor is
// closed, answering No and Esc until it has ended.
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "store_check.h"
#include "tests/editor/harness.h"
#include "tests/editor/runner.h"

namespace fs = std::filesystem;

namespace {

std::string root;

const std::vector<std::string>& StartLines() {
    static const std::vector<std::string> lines = [] {
        std::vector<std::string> l = {"first line", "", "\tindented", std::string(252, 'w'), "short"};
        for (int i = 0; i < 30; i++) l.push_back("line " + std::to_string(i) + std::string(size_t(i * 3), '-'));
        return l;
    }();
    return lines;
}

constexpr USHORT kKeys[] = {VK_LEFT,  VK_RIGHT,     VK_UP,     VK_DOWN,    VK_HOME, VK_END, VK_PAGEUP, VK_PAGEDOWN,
                            VK_DELETE, VK_BACKSPACE, VK_NEWLINE, VK_TAB,    VK_INSERT, VK_F9, VK_ESC, VK_F10,
                            VK_F1,    VK_F2,        VK_F3,     VK_F4,      VK_F5,   VK_F6,  VK_F7,     VK_F8,
                            VK_ENTER, VK_SPACE,     VK_BACKTAB, VK_F11,    VK_F12,  VK_ALT, VK_SHIFT,  VK_CTRL};

struct Input {
    const uint8_t* p = nullptr;
    size_t left = 0;
    uint8_t Byte() {
        if (!left) return 0;
        --left;
        return *p++;
    }
} input;

bool ended = false;   // the window was closed; only the ending is left
std::string failure;  // the first check that failed

LONG Scale(uint8_t b, LONG extent) { return extent > 0 ? LONG(b) * extent / 256 : 0; }

// Characters the screen cannot read back alone become another: the soft
// hyphen reads as the hyphen, a shade as a full block, the no-break space
// as a space.
UCHAR Typeable(UCHAR ch) { return (ch == 0xF0 || ch == 0xFF || (ch >= 0xB0 && ch <= 0xB2)) ? 0xF1 : ch; }

void Act() {
    const uint8_t op = input.Byte();
    const LONG cx = HeadlessWidth(), cy = HeadlessHeight();
    if (op < 96) {
        HeadlessChar(op == 95 ? '~' : UCHAR(0x20 + op));
    } else if (op < 128) {
        HeadlessKey(kKeys[op - 96]);
    } else if (op < 136) {
        HeadlessCtrl(char('a' + input.Byte() % 26));
    } else if (op < 144) {
        HeadlessAlt(char('a' + input.Byte() % 26));
    } else if (op < 160) {
        LONG x = Scale(input.Byte(), cx), y = Scale(input.Byte(), cy);
        HeadlessClick(x, y, op < 156 ? 1 : 2 + (op & 1));
    } else if (op < 166) {
        LONG x = Scale(input.Byte(), cx), y = Scale(input.Byte(), cy);
        HeadlessDoubleClick(x, y);
    } else if (op < 174) {
        LONG x = Scale(input.Byte(), cx), y = Scale(input.Byte(), cy);
        HeadlessMouseDown(x, y);
        HeadlessMouseMove(Scale(input.Byte(), cx), Scale(input.Byte(), cy));
        if (op & 1) HeadlessAdvanceTime(input.Byte() * 4u);
        HeadlessMouseUp(Scale(input.Byte(), cx), Scale(input.Byte(), cy));
    } else if (op < 182) {
        LONG x = Scale(input.Byte(), cx), y = Scale(input.Byte(), cy);
        HeadlessWheel(x, y, int(int8_t(input.Byte())) % 8, op & 1);
    } else if (op < 190) {
        if (op & 1) HeadlessResize(LONG(1 + input.Byte() % 120), LONG(1 + input.Byte() % 120));
        else HeadlessResize(LONG(100 + input.Byte() * 4), LONG(80 + input.Byte() * 3));
    } else if (op < 206) {
        HeadlessChar(Typeable(UCHAR(0x80 | input.Byte())));
    } else if (op < 208) {
        HeadlessCloseWindow();
        ended = true;
    } else if (op < 224) {
        HeadlessKey(kKeys[op - 208], KC_SHIFT);
    } else if (op < 232) {
        HeadlessKey(kKeys[input.Byte() % 32], KC_CTRL);
    } else if (op < 240) {
        HeadlessAdvanceTime(input.Byte() * 20u);
    } else {
        HeadlessKeyRelease(kKeys[op - 240]);
    }
}

// The document is in front: nothing covers the client window.
bool DocumentInFront() {
    if (WinQueryActiveWindow(HWND_DESKTOP, FALSE) != hwndFrame || WinQueryFocus(HWND_DESKTOP, FALSE) != hwndClient)
        return false;
    HWND top = WinQueryWindow(HWND_DESKTOP, QW_TOP, FALSE);
    while (top && !WinIsWindowVisible(top)) top = WinQueryWindow(top, QW_NEXT, FALSE);
    return top == hwndFrame;
}

// Reading the screen back is the slow part: the store is checked at every
// pause with the document in front, the screen at every fourth and when
// the input is used up.
int pauses = 0;

void Check() {
    if (!failure.empty() || hwndClient == NULLHANDLE || !WinIsWindow(hab, hwndClient)) return;
    for (const auto& box : HeadlessMessageBoxes())
        if (box.text.rfind("Program Error", 0) == 0) failure = "\"" + box.text + "\"";
    // Behind a dialog the document may be between two (Open has dropped the
    // old one and reports that the new one cannot be read).
    if (!failure.empty() || !DocumentInFront()) return;
    failure = StoreProblem();
    if (!failure.empty() || (++pauses % 4 != 0 && input.left)) return;
    if (curLine < 0 || curLine > lastLine || curCol < 0 || curCol > MAXLINELENGTH)
        failure = "cursor at " + std::to_string(curLine) + "," + std::to_string(curCol);
    for (int row = 0; failure.empty() && row < ScreenRows(); row++) {
        std::string seen = ScreenRow(row), expected = ExpectedRow(SHORT(topLine + row));
        if (seen != expected)
            failure = "row " + std::to_string(row) + " shows \"" + seen + "\", not \"" + expected + "\"";
    }
}

void Pause() {
    if (getenv("VELMAR_FUZZ_TRACE")) fprintf(stderr, "pause: %zu left, front %d, lastLine %d, boxes %zu \"%s\" title %s\n", input.left, DocumentInFront(), lastLine, MessageCount(), LastMessage().c_str(), HeadlessTitle().c_str());
    Check();
    if (!failure.empty()) ended = true;
    if (!ended && input.left) {
        // Up to 16 actions, fewer when the input says so: a dialog opened by
        // one of them gets the ones after the pause.
        for (int n = 0; n < 16 && input.left && !ended; n++) {
            if (input.p[0] == 0xFF) {
                input.Byte();
                break;
            }
            Act();
        }
        return;
    }
    // The end: close the window; a question is answered No, a dialog left.
    if (DocumentInFront()) {
        HeadlessCloseWindow();
    } else {
        HeadlessKey(VK_ESC);
        HeadlessChar('n');
    }
}

void DropPrivileges() {
    // Names typed into Save As could reach any file; as nobody they cannot
    // reach the system's.
    if (getuid() != 0) return;
    constexpr uid_t kNobody = 65534;
    if (chown(root.c_str(), kNobody, kNobody) != 0 || setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 ||
        setuid(kNobody) != 0)
        FuzzFailure("cannot drop root's rights");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    root = MakeFuzzFolder("editor");
    // Recovery copies in the folder too, emptied with it before every input,
    // so that each starts as a first start does.
    setenv("XDG_STATE_HOME", (root + "/.state").c_str(), 1);
    DropPrivileges();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (chdir(root.c_str()) != 0) FuzzFailure("cannot go back to the folder");
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(root, ec)) fs::remove_all(e.path(), ec);
    const std::string start = CrLf(StartLines());
    WriteWholeFile("f.txt", start.data(), start.size());
    DosSelectDisk(3);
    // The program-wide state a fresh process starts with, so that an input
    // does the same whatever ran before it.
    fDirty = FALSE;
    fInsertMode = 1;
    szFileName[0] = szSearch[0] = szOpenName[0] = szTitle[0] = '\0';
    topLine = curLine = curCol = leftCol = maxTopLine = maxLeftCol = 0;
    cxClient = cyClient = cxChar = cyChar = cyDesc = 0;
    HeadlessClearRecords();
    HeadlessSetDesktopSize(480, 360);
    pauses = 0;
    input = Input{data, size};
    ended = false;
    failure.clear();

    Script script(size + 64, [] { Pause(); });
    int code;
    try {
        code = RunEditor({"f.txt"}, script);
    } catch (const HeadlessScriptOver&) {
        FuzzFailure("the editor could not be ended; last message box \"" + LastMessage() + "\"");
    }
    if (!failure.empty())
        FuzzFailure(failure + "; last message box \"" + LastMessage() + "\", " + std::to_string(MessageCount()) + " shown");
    if (code != 0) FuzzFailure("exit code " + std::to_string(code));
    return 0;
}
