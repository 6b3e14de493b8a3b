// The dialog manager: dialogs from templates, what a dialog procedure hears
// when one starts, the focus, the keyboard interface (Tab, Enter, Esc,
// mnemonics), the modal loop with its owner disabled, and where dialogs stand
// on the screen.
#include <cstring>

#include "controls/look.h"
#include "dialog_fixture.h"
#include "gpi/gpi.h"

using namespace dlgtest;

namespace {

// Shared by all the templates here, so the dialogs differ only in place, size, first focus and
// items.
constexpr ULONG kFrame = WS_CLIPSIBLINGS | WS_SAVEBITS | FS_DLGBORDER | FS_NOBYTEALIGN;
// WS_TABSTOP makes both entry fields stations of the Tab key; the focus and Tab tests count on it.
constexpr ULONG kEntry = WS_VISIBLE | WS_TABSTOP | ES_MARGIN | ES_AUTOSCROLL;

// These must differ from DID_OK and DID_CANCEL, which sit in the same dialog: a control is looked
// up, and its command told apart, by this number alone.
enum : USHORT { ID_NAME = 101, ID_OTHER = 102, ID_APPLY = 103 };

// The order of the rows is the Tab order: ID_NAME, ID_OTHER, OK, Cancel. Apply has no WS_TABSTOP
// and is skipped. Places are in dialog units from the lower left corner, so the field at y 80
// stands above the one at y 60. Moving a row changes what the Tab test expects.
constexpr DLGITEMTEMPLATE kNameItems[] = {
    {WC_STATIC, 0xFFFF, "Name:", WS_VISIBLE | SS_TEXT | DT_LEFT, 5, 80, 40, 8},
    {WC_ENTRYFIELD, ID_NAME, "", kEntry, 50, 80, 100, 8},
    {WC_ENTRYFIELD, ID_OTHER, "", kEntry, 50, 60, 100, 8},
    {WC_BUTTON, ID_APPLY, "~Apply", WS_VISIBLE, 10, 10, 40, 14},
    {WC_BUTTON, DID_OK, "OK", WS_VISIBLE | WS_TABSTOP | BS_DEFAULT, 60, 10, 40, 14},
    {WC_BUTTON, DID_CANCEL, "Cancel", WS_VISIBLE | WS_TABSTOP, 110, 10, 40, 14},
};
// The 0 before the count names no control for the first focus, which leaves the choice to the
// dialog manager. The 6 must match the rows of kNameItems.
constexpr DLGTEMPLATE kName = {850, kFrame, 20, 20, 200, 100, "", 0, 6, kNameItems};
// The same, naming the second field for the first focus.
constexpr DLGTEMPLATE kNameFocus = {850, kFrame, 20, 20, 200, 100, "", ID_OTHER, 6, kNameItems};
// Far beyond the desktop's upper right corner.
constexpr DLGTEMPLATE kFar = {850, kFrame, 900, 700, 200, 100, "", 0, 6, kNameItems};

// No tab stops at all: the first control that can take the focus gets it.
constexpr DLGITEMTEMPLATE kNoTabItems[] = {
    {WC_STATIC, 0xFFFF, "Nothing to type", WS_VISIBLE | SS_TEXT, 5, 30, 80, 8},
    {WC_BUTTON, DID_OK, "OK", WS_VISIBLE, 5, 5, 40, 14},
};
// Besides the focus test, the nested modal test uses this as its inner dialog, because its OK
// button is enough to take the focus.
constexpr DLGTEMPLATE kNoTab = {850, kFrame, 40, 40, 100, 50, "", 0, 2, kNoTabItems};

// Static text aligned three ways.
constexpr DLGITEMTEMPLATE kTextItems[] = {
    {WC_STATIC, 11, "Leftward", WS_VISIBLE | SS_TEXT | DT_LEFT, 10, 60, 150, 10},
    {WC_STATIC, 12, "Centred", WS_VISIBLE | SS_TEXT | DT_CENTER, 10, 40, 150, 10},
    {WC_STATIC, 13, "Rightward", WS_VISIBLE | SS_TEXT | DT_RIGHT, 10, 20, 150, 10},
};
// Each text is 150 units wide in a dialog of 170, starting at 10, so 10 units stay free on either
// side. The rows at 20, 40 and 60 are 10 high and do not overlap.
constexpr DLGTEMPLATE kTexts = {850, kFrame, 10, 10, 170, 80, "", 0, 3, kTextItems};

// Resource identifiers, apart from the control identifiers: DLG_NAMEFOCUS and ID_NAME are both 101
// without a clash. Keep 999 unused, since a test needs a template that does not exist.
enum : USHORT { DLG_NAME = 100, DLG_NAMEFOCUS = 101, DLG_FAR = 102, DLG_NOTAB = 103, DLG_TEXTS = 104 };

}  // namespace

// It stands outside the unnamed namespace and has C linkage so that the library can find it by its
// plain name; a program can hold only one such definition. The row of zeros ends the table. The
// tests reach it by passing NULLHANDLE as the module.
extern "C" const RESOURCE ModuleResources[] = {
    {RT_DIALOG, DLG_NAME, &kName},   {RT_DIALOG, DLG_NAMEFOCUS, &kNameFocus},
    {RT_DIALOG, DLG_FAR, &kFar},     {RT_DIALOG, DLG_NOTAB, &kNoTab},
    {RT_DIALOG, DLG_TEXTS, &kTexts},
    {0, 0, nullptr},
};

namespace {

class DialogManager : public DialogTest {
protected:
    HWND Item(HWND hwndDlg, USHORT id) { return WinWindowFromID(hwndDlg, id); }
    // Asks for the focus of the whole desktop and returns only the identifier. Two open dialogs
    // with equal control identifiers could not be told apart by it.
    USHORT FocusId() { return WinQueryWindowID(WinQueryFocus(HWND_DESKTOP, FALSE)); }
};

// ---- Starting a dialog --------------------------------------------------------

TEST_F(DialogManager, StartAndEndFollowTheMessageSequence) {
    // Who receives what, from WM_INITDLG to the return of WinDlgBox after Esc.
    enum Who { Dlg, Owner };
    struct Step {
        Who who;
        USHORT msg;
        USHORT detail;  // WM_CONTROL: notification; WM_SETFOCUS, WM_ACTIVATE, WM_ENABLE: the flag
    };
    // The procedure hears WM_INITDLG before any focus moves. The entry field, not the dialog,
    // takes the focus, so the dialog learns of it through WM_CONTROL. The owner is disabled only
    // once the dialog is active, and enabled again before the dialog lets go, so that the focus
    // returns to a window that can take input.
    const Step expected[] = {
        {Dlg, WM_INITDLG, 0},
        {Owner, WM_SETFOCUS, FALSE},
        {Owner, WM_ACTIVATE, FALSE},
        {Dlg, WM_ACTIVATE, TRUE},
        {Dlg, WM_CONTROL, EN_SETFOCUS},
        {Owner, WM_ENABLE, FALSE},
        {Dlg, WM_CHAR, 0},
        {Dlg, WM_COMMAND, 0},
        {Owner, WM_ENABLE, TRUE},
        {Dlg, WM_CONTROL, EN_KILLFOCUS},
        {Dlg, WM_ACTIVATE, FALSE},
        {Owner, WM_ACTIVATE, TRUE},
        {Owner, WM_SETFOCUS, TRUE},
    };
    HWND hwndDlg = NULLHANDLE;
    USHORT idFirst = 0;
    PVOID params = nullptr;
    // The hook only watches: it returns false for every message, so the dialog runs as it would
    // without it.
    DialogHook() = [&](HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2, MRESULT*) {
        if (msg == WM_INITDLG) {
            hwndDlg = hwnd;
            // With WM_INITDLG, mp1 carries the control that is about to get the focus and mp2 the
            // pointer given to WinDlgBox.
            idFirst = WinQueryWindowID(HWNDFROMMP(mp1));
            params = PVOIDFROMMP(mp2);
        }
        return false;
    };
    // Only the address is compared; the 7 is not read.
    int marker = 7;
    // The key has to be queued first, because WinDlgBox does not return until the dialog is
    // dismissed. It waits until the modal loop picks it up.
    HeadlessKey(VK_ESC);
    const USHORT result = WinDlgBox(HWND_DESKTOP, hwndOwner, TestDlgProc, NULLHANDLE, DLG_NAME, &marker);
    EXPECT_EQ(result, DID_CANCEL);
    // The sorting below compares each window with this handle; without it every message would
    // count as the owner's.
    ASSERT_NE(hwndDlg, NULLHANDLE);
    EXPECT_EQ(params, &marker);
    EXPECT_EQ(idFirst, ID_NAME);

    std::vector<Step> got;
    for (const Noted& n : Log()) {
        // The release of a key is a WM_CHAR as well. The expected list has one WM_CHAR for Esc,
        // the press, so releases are dropped.
        if (n.msg == WM_CHAR && (SHORT1FROMMP(n.mp1) & KC_KEYUP)) continue;
        // Whatever is not the dialog counts as the owner, so a message noted for a third window
        // would show up as a mismatch.
        Step s{n.hwnd == hwndDlg ? Dlg : Owner, n.msg, 0};
        // Each message keeps its detail elsewhere: the notification is the high half of mp1, the
        // WM_SETFOCUS flag the low half of mp2, and the flags of WM_ACTIVATE and WM_ENABLE the low
        // half of mp1. Other messages keep 0.
        if (n.msg == WM_CONTROL) s.detail = SHORT2FROMMP(n.mp1);
        if (n.msg == WM_SETFOCUS) s.detail = SHORT1FROMMP(n.mp2);
        if (n.msg == WM_ACTIVATE || n.msg == WM_ENABLE) s.detail = SHORT1FROMMP(n.mp1);
        got.push_back(s);
    }
    // Stops the test on a different length, since the loop below indexes both lists with one
    // counter.
    ASSERT_EQ(got.size(), std::size(expected));
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].who, expected[i].who) << "step " << i;
        EXPECT_EQ(got[i].msg, expected[i].msg) << "step " << i;
        EXPECT_EQ(got[i].detail, expected[i].detail) << "step " << i;
    }
    // WinDlgBox has destroyed the dialog by the time it returns.
    EXPECT_FALSE(WinIsWindow(hab, hwndDlg));
}

// Where the focus starts in a dialog.
struct FocusCase {
    USHORT dialog;
    bool procedureSetsFocus;   // WM_INITDLG moves it to Cancel and answers TRUE
    USHORT expectedFocus;
};

// FocusCaseName names these cases by position, so a row added or moved here needs the same change
// there.
std::vector<FocusCase> FocusCases() {
    const FocusCase cases[] = {
        {DLG_NAME, false, ID_NAME},        // the first tab stop
        {DLG_NAMEFOCUS, false, ID_OTHER},  // the template's choice
        {DLG_NAME, true, DID_CANCEL},      // the procedure's
        {DLG_NOTAB, false, DID_OK},        // no tab stop: the first control that can be used
    };
    // The braces pick the constructor taking two iterators, because a pointer does not convert to
    // FocusCase. The rows are copied, so the local array may go away.
    return {std::begin(cases), std::end(cases)};
}

class DialogFocus : public DialogManager, public ::testing::WithParamInterface<FocusCase> {};

TEST_P(DialogFocus, GoesWhereTheTemplateOrTheProcedureSays) {
    const FocusCase& c = GetParam();
    DialogHook() = [&](HWND hwnd, USHORT msg, MPARAM, MPARAM, MRESULT* mr) {
        // For the cases in which the procedure leaves the focus alone, false lets the dialog
        // manager place it.
        if (msg != WM_INITDLG || !c.procedureSetsFocus) return false;
        // Setting the focus is not enough: the TRUE answered below tells the dialog manager that
        // the procedure has placed it. Otherwise the manager would put the focus on its own
        // choice, here ID_NAME.
        WinSetFocus(HWND_DESKTOP, WinWindowFromID(hwnd, DID_CANCEL));
        *mr = TRUE;
        return true;
    };
    HWND hwndDlg = Load(c.dialog);
    ASSERT_NE(hwndDlg, NULLHANDLE);
    EXPECT_EQ(FocusId(), c.expectedFocus) << "dialog " << c.dialog;
    WinDestroyWindow(hwndDlg);
    WinSetFocus(HWND_DESKTOP, hwndOwner);
}

// First tab stop, the template's choice, the procedure's, no tab stop.
std::string FocusCaseName(const ::testing::TestParamInfo<FocusCase>& info) {
    // GoogleTest wants names that are unique and made of letters, digits or underscores. A fifth
    // case without a name here has index 4 and becomes "Case4".
    const char* const names[] = {"FirstTabStop", "TemplatesChoice", "ProceduresChoice", "NoTabStop"};
    return info.index < std::size(names) ? std::string(names[info.index]) : "Case" + std::to_string(info.index);
}

// A case is then listed as, for example,
// Focus/DialogFocus.GoesWhereTheTemplateOrTheProcedureSays/NoTabStop.
INSTANTIATE_TEST_SUITE_P(Focus, DialogFocus, ::testing::ValuesIn(FocusCases()), FocusCaseName);

TEST_F(DialogManager, TheFirstEntryFieldHasItsTextSelected) {
    DialogHook() = [](HWND hwnd, USHORT msg, MPARAM, MPARAM, MRESULT*) {
        // The text is set before the field gets the focus, so the selection made on arrival covers
        // it.
        if (msg == WM_INITDLG) WinSetDlgItemText(hwnd, ID_OTHER, "preset");
        return false;
    };
    HWND hwndDlg = Load(DLG_NAMEFOCUS);
    // The answer holds both ends of the selection: the low half the first, the high half the one
    // past the last. For the six letters of "preset" that is 0 and 6.
    const MRESULT sel = WinSendDlgItemMsg(hwndDlg, ID_OTHER, EM_QUERYSEL, 0, 0);
    EXPECT_EQ(SHORT1FROMMR(sel), 0);
    EXPECT_EQ(SHORT2FROMMR(sel), 6);
    // Typing replaces the whole preset text.
    HeadlessText("new");
    // The typed text waits in the queue until messages are dispatched, so the field can be read
    // only after this.
    HeadlessRunUntilIdle();
    char text[32];
    WinQueryDlgItemText(hwndDlg, ID_OTHER, sizeof text, text);
    EXPECT_STREQ(text, "new");
}

TEST_F(DialogManager, MissingTemplatesAreRefused) {
    // No row of ModuleResources has 999. The two calls report it differently: WinDlgBox with
    // DID_ERROR, WinLoadDlg with a null handle.
    EXPECT_EQ(WinDlgBox(HWND_DESKTOP, hwndOwner, TestDlgProc, NULLHANDLE, 999, nullptr), DID_ERROR);
    EXPECT_EQ(WinLoadDlg(HWND_DESKTOP, hwndOwner, TestDlgProc, NULLHANDLE, 999, nullptr), NULLHANDLE);
    // A failed start must not leave the owner disabled, or the program could no longer be used.
    EXPECT_TRUE(WinIsWindowEnabled(hwndOwner));
    // Calls meant for dialogs do nothing to other windows.
    EXPECT_FALSE(WinDismissDlg(hwndOwner, 5));
    EXPECT_EQ(WinProcessDlg(hwndOwner), DID_ERROR);
}

// ---- The keyboard interface -------------------------------------------------

TEST_F(DialogManager, KeysTypedAheadReachTheDialogThatOpensLater) {
    // No dialog exists yet. The keys stay in the queue and go to whatever holds the focus when
    // they are taken out, which is the first entry field.
    HeadlessText("hello");
    HeadlessKey(VK_ENTER);
    std::string atOk;
    DialogHook() = [&](HWND hwnd, USHORT msg, MPARAM mp1, MPARAM, MRESULT*) {
        // The field is read while the command is being handled, because the dialog and its text
        // are gone once WinDlgBox returns.
        if (msg == WM_COMMAND && SHORT1FROMMP(mp1) == DID_OK) atOk = TextOf(WinWindowFromID(hwnd, ID_NAME));
        return false;
    };
    EXPECT_EQ(WinDlgBox(HWND_DESKTOP, hwndOwner, TestDlgProc, NULLHANDLE, DLG_NAME, nullptr), DID_OK);
    EXPECT_EQ(atOk, "hello");
    // Nothing of it reached the owner.
    for (const Noted& n : LogOf(WM_CHAR)) EXPECT_NE(n.hwnd, hwndOwner);
}

TEST_F(DialogManager, TabAndShiftTabMoveAmongUsableTabStops) {
    HWND hwndDlg = Load(DLG_NAME);
    struct Step {
        USHORT vk;
        USHORT shift;
        USHORT expected;
    };
    // Apply is no tab stop and the label takes no focus.
    const Step forward[] = {{VK_TAB, 0, ID_OTHER}, {VK_TAB, 0, DID_OK}, {VK_TAB, 0, DID_CANCEL},
                            {VK_TAB, 0, ID_NAME}, {VK_BACKTAB, 0, DID_CANCEL}, {VK_TAB, KC_SHIFT, DID_OK},
                            {VK_TAB, KC_SHIFT, ID_OTHER}, {VK_TAB, KC_SHIFT, ID_NAME}};
    // Each step starts from where the one before ended, so a wrong start would make every later
    // failure misleading.
    ASSERT_EQ(FocusId(), ID_NAME);
    // Four Tabs go to ID_OTHER, OK, Cancel and round to ID_NAME. VK_BACKTAB then wraps backwards
    // to Cancel, and Tab with Shift, which does the same, walks back through OK and ID_OTHER to
    // ID_NAME.
    for (const Step& s : forward) {
        HeadlessKey(s.vk, s.shift);
        HeadlessRunUntilIdle();
        EXPECT_EQ(FocusId(), s.expected) << "after key " << s.vk << " shift " << s.shift;
    }
    // A disabled or hidden control is passed over.
    WinEnableWindow(Item(hwndDlg, ID_OTHER), FALSE);
    // The focus is back on ID_NAME. With ID_OTHER disabled and OK hidden, a single Tab has to pass
    // both and land on Cancel.
    WinShowWindow(Item(hwndDlg, DID_OK), FALSE);
    HeadlessKey(VK_TAB);
    HeadlessRunUntilIdle();
    EXPECT_EQ(FocusId(), DID_CANCEL);
    // Moving the focus onto a button does not press it.
    EXPECT_TRUE(Commands().empty());
}

TEST_F(DialogManager, EnterPressesTheDefaultOrTheFocusedButton) {
    struct Case {
        USHORT focus;        // control holding the focus
        bool disableDefault;
        // The identifiers of the commands in the order they came; an empty list means that Enter
        // gave none.
        std::vector<USHORT> expected;
    };
    const Case cases[] = {
        {ID_NAME, false, {DID_OK}},         // from an entry field: the default button
        {DID_CANCEL, false, {DID_CANCEL}},  // a focused push button is pressed itself
        {ID_NAME, true, {}},                // a disabled default button does nothing
    };
    for (const Case& c : cases) {
        // Each case gets a new dialog, so a button disabled in one does not carry over to the
        // next.
        HWND hwndDlg = Load(DLG_NAME);
        WinSetFocus(HWND_DESKTOP, Item(hwndDlg, c.focus));
        if (c.disableDefault) WinEnableWindow(Item(hwndDlg, DID_OK), FALSE);
        // Drops what was noted while the dialog started, so the checks see only the effects of
        // Enter.
        Log().clear();
        DialogHook() = [](HWND, USHORT msg, MPARAM, MPARAM, MRESULT* mr) {
            *mr = 0;
            return msg == WM_COMMAND;  // keep the dialog open
        };
        HeadlessKey(VK_ENTER);
        HeadlessRunUntilIdle();
        EXPECT_EQ(Commands(), c.expected) << "focus " << c.focus;
        // The source is a push button although a key was used, because Enter works by pressing the
        // button.
        for (const Noted& n : LogOf(WM_COMMAND)) EXPECT_EQ(SHORT1FROMMP(n.mp2), CMDSRC_PUSHBUTTON);
        // Takes the hook out again so that the next dialog starts without it.
        DialogHook() = nullptr;
        WinDestroyWindow(hwndDlg);
    }
}

TEST_F(DialogManager, EscAltF4AndCloseCancel) {
    struct Case {
        const char* what;
        // Receives the active dialog. Only the WM_CLOSE case uses it; the keys go through the
        // input queue.
        std::function<void(HWND)> act;
    };
    const Case cases[] = {
        {"Esc", [](HWND) { HeadlessKey(VK_ESC); }},
        {"Alt+F4", [](HWND) { HeadlessKey(VK_F4, KC_ALT); }},
        {"WM_CLOSE", [](HWND hwnd) { PostFromScript(hwnd, WM_CLOSE); }},
    };
    for (const Case& c : cases) {
        // WinDlgBox blocks, so the action must come from a script that runs inside the modal loop.
        // Only there can the dialog be found, as the active window.
        HeadlessSetScript({[&] {
            c.act(WinQueryActiveWindow(HWND_DESKTOP, FALSE));
        }});
        EXPECT_EQ(WinDlgBox(HWND_DESKTOP, hwndOwner, TestDlgProc, NULLHANDLE, DLG_NAME, nullptr), DID_CANCEL)
            << c.what;
        // The step holds a reference to the current case, so it is removed before the loop moves
        // on. Running until idle then clears leftover input that could reach the next dialog.
        HeadlessSetScript({});
        HeadlessRunUntilIdle();
    }
}

TEST_F(DialogManager, MnemonicsPressButtons) {
    HWND hwndDlg = Load(DLG_NAME);
    DialogHook() = [](HWND, USHORT msg, MPARAM, MPARAM, MRESULT* mr) {
        *mr = 0;
        return msg == WM_COMMAND;
    };
    // In an entry field the letter is typed; with Alt it presses "~Apply".
    HeadlessChar('a');
    HeadlessRunUntilIdle();
    EXPECT_TRUE(Commands().empty());
    EXPECT_EQ(TextOf(Item(hwndDlg, ID_NAME)), "a");
    // The focus is still in the entry field, so the only difference from the step before is the
    // Alt key.
    HeadlessAlt('a');
    HeadlessRunUntilIdle();
    EXPECT_EQ(Commands(), std::vector<USHORT>{ID_APPLY});
    // On a push button the letter alone is enough.
    Log().clear();
    WinSetFocus(HWND_DESKTOP, Item(hwndDlg, DID_OK));
    // The capital letter shows that case does not matter: "~Apply" answered to 'a' above and
    // answers to 'A' here.
    HeadlessChar('A');
    HeadlessRunUntilIdle();
    EXPECT_EQ(Commands(), std::vector<USHORT>{ID_APPLY});
}

TEST_F(DialogManager, WinDismissDlgResultIsReturned) {
    DialogHook() = [](HWND hwnd, USHORT msg, MPARAM mp1, MPARAM, MRESULT* mr) {
        // Only Apply's command is taken over; everything else goes its usual way.
        if (msg != WM_COMMAND || SHORT1FROMMP(mp1) != ID_APPLY) return false;
        WinDismissDlg(hwnd, 42);
        *mr = 0;
        return true;
    };
    HeadlessAlt('a');
    // 42 is no control's identifier in this dialog, so it can only have come from WinDismissDlg.
    EXPECT_EQ(WinDlgBox(HWND_DESKTOP, hwndOwner, TestDlgProc, NULLHANDLE, DLG_NAME, nullptr), 42);
}

TEST_F(DialogManager, DismissedWhileStartingReturnsAtOnce) {
    DialogHook() = [](HWND hwnd, USHORT msg, MPARAM, MPARAM, MRESULT*) {
        // No key is queued and no script is set. If WinDlgBox entered its loop in spite of the
        // dismissal, nothing here would end it.
        if (msg == WM_INITDLG) WinDismissDlg(hwnd, 9);
        return false;
    };
    EXPECT_EQ(WinDlgBox(HWND_DESKTOP, hwndOwner, TestDlgProc, NULLHANDLE, DLG_NAME, nullptr), 9);
    EXPECT_TRUE(WinIsWindowEnabled(hwndOwner));
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP, FALSE), hwndOwner);
}

// ---- Modality ---------------------------------------------------------------

TEST_F(DialogManager, OwnerIsDisabledWhileModalAndGetsTheFocusBack) {
    // The first two flags start with the value the test rejects, so a script step that did not run
    // cannot pass for a success.
    bool ownerEnabledDuring = true;
    bool focusInDialog = false;
    bool clickReachedOwner = false;
    HeadlessSetScript({
        [&] {
            ownerEnabledDuring = WinIsWindowEnabled(hwndOwner);
            const HWND hwndDlg = WinQueryActiveWindow(HWND_DESKTOP, FALSE);
            // The focus is on a control, so it is the parent of the focus window that must be the
            // dialog.
            focusInDialog = WinQueryWindow(WinQueryFocus(HWND_DESKTOP, FALSE), QW_PARENT, FALSE) == hwndDlg;
            // A click on the owner beside the dialog does nothing.
            Log().clear();
            // The click is only queued here. The result is read in the next step, after it has
            // gone through the modal loop.
            HeadlessClick(790, 590);
        },
        [&] {
            // Any message noted for the owner counts, not only mouse messages; the log was emptied
            // just before the click.
            for (const Noted& n : Log()) clickReachedOwner |= n.hwnd == hwndOwner;
            HeadlessKey(VK_ESC);
        },
    });
    EXPECT_EQ(WinDlgBox(HWND_DESKTOP, hwndOwner, TestDlgProc, NULLHANDLE, DLG_NAME, nullptr), DID_CANCEL);
    EXPECT_FALSE(ownerEnabledDuring);
    EXPECT_TRUE(focusInDialog);
    EXPECT_FALSE(clickReachedOwner);
    EXPECT_TRUE(WinIsWindowEnabled(hwndOwner));
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP, FALSE), hwndOwner);
}

TEST_F(DialogManager, TheOwnersTopLevelWindowIsDisabledAndTheFocusGoesBackInsideIt) {
    // The owner is a child window: its frame is what stops taking input.
    ASSERT_TRUE(WinRegisterClass(hab, "DLGTESTCHILD", OwnerProc, 0, 0));
    // A child of the test's owner window, itself passed to WinDlgBox as the owner below.
    const HWND hwndChild = WinCreateWindow(hwndOwner, "DLGTESTCHILD", "", WS_VISIBLE, 10, 10, 100, 100, hwndOwner,
                                           HWND_TOP, 5, nullptr, nullptr);
    WinSetFocus(HWND_DESKTOP, hwndChild);
    // Both start with the wrong answer, so the checks fail if the script does not run.
    bool frameEnabled = true, childEnabled = false;
    HeadlessSetScript({[&] {
        frameEnabled = WinIsWindowEnabled(hwndOwner);
        // Looks at the child's own style bit: the dialog disables the window at the top and leaves
        // the child unmarked.
        childEnabled = (WinQueryWindowStyle(hwndChild) & WS_DISABLED) == 0;
        HeadlessKey(VK_ESC);
    }});
    EXPECT_EQ(WinDlgBox(HWND_DESKTOP, hwndChild, TestDlgProc, NULLHANDLE, DLG_NAME, nullptr), DID_CANCEL);
    EXPECT_FALSE(frameEnabled);
    EXPECT_TRUE(childEnabled);
    EXPECT_TRUE(WinIsWindowEnabled(hwndOwner));
    // The focus returns to the child that had it, not just to its frame.
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP, FALSE), hwndChild);
}

TEST_F(DialogManager, ANestedModalDialogDisablesEveryOtherWindowAndEnablesExactlyThoseAgain) {
    // Beside the owner: one more window of the program, and one the program
    // has disabled itself, which must stay so.
    const HWND hwndOther = WinCreateWindow(HWND_DESKTOP, "DLGTESTOWNER", "", WS_VISIBLE, 600, 400, 100, 100,
                                           NULLHANDLE, HWND_TOP, 2, nullptr, nullptr);
    const HWND hwndKept = WinCreateWindow(HWND_DESKTOP, "DLGTESTOWNER", "", WS_VISIBLE, 600, 100, 100, 100,
                                          NULLHANDLE, HWND_TOP, 3, nullptr, nullptr);
    // Disabled before any dialog opens. A dialog that enabled every window at its end would
    // wrongly wake this one.
    WinEnableWindow(hwndKept, FALSE);
    WinSetFocus(HWND_DESKTOP, hwndOwner);
    struct Seen {
        bool owner, other, kept, outer;
    };
    Seen inOuter{}, inInner{}, afterInner{};
    // Filled by the first script step. Until then the hook matches no window and lets all messages
    // pass.
    HWND hwndOuter = NULLHANDLE;
    // Takes the state of the four windows at once. The comparison with FALSE yields a bool, which
    // the braces need, since they do not allow narrowing from BOOL.
    auto seen = [&] {
        return Seen{WinIsWindowEnabled(hwndOwner) != FALSE, WinIsWindowEnabled(hwndOther) != FALSE,
                    WinIsWindowEnabled(hwndKept) != FALSE, WinIsWindowEnabled(hwndOuter) != FALSE};
    };
    // Apply in the outer dialog opens the inner one, owned by the owner as
    // a command of the program would (its window is disabled already).
    DialogHook() = [&](HWND hwnd, USHORT msg, MPARAM mp1, MPARAM, MRESULT* mr) {
        // The test for the outer window keeps the inner dialog's own commands out of this hook.
        if (msg != WM_COMMAND || hwnd != hwndOuter || SHORT1FROMMP(mp1) != ID_APPLY) return false;
        // A second modal loop runs inside the outer dialog's WM_COMMAND. The answer below is given
        // only after the inner dialog has closed.
        WinDlgBox(HWND_DESKTOP, hwndOwner, TestDlgProc, NULLHANDLE, DLG_NOTAB, nullptr);
        *mr = 0;
        return true;
    };
    // The steps run in different loops: the first in the outer dialog's, the second in the inner
    // one's, the third in the outer one's again.
    HeadlessSetScript({
        [&] {
            hwndOuter = WinQueryActiveWindow(HWND_DESKTOP, FALSE);
            inOuter = seen();
            HeadlessAlt('a');
        },
        [&] {
            inInner = seen();
            // The outer dialog's buttons do nothing while the inner one is up.
            ClickOn(Item(hwndOuter, ID_APPLY));
            // Both clicks are queued ahead of Esc. Had either worked, the outer dialog would have
            // got a second Apply or an early Cancel.
            ClickOn(Item(hwndOuter, DID_CANCEL));
            HeadlessKey(VK_ESC);
        },
        [&] {
            afterInner = seen();
            HeadlessKey(VK_ESC);
        },
    });
    EXPECT_EQ(WinDlgBox(HWND_DESKTOP, hwndOwner, TestDlgProc, NULLHANDLE, DLG_NAME, nullptr), DID_CANCEL);
    // The clicks gave the outer dialog no command: it had Apply's, then the
    // final Esc's.
    std::vector<USHORT> outerCommands;
    for (const Noted& n : LogOf(WM_COMMAND))
        if (n.hwnd == hwndOuter) outerCommands.push_back(SHORT1FROMMP(n.mp1));
    // The inner dialog's own cancel is left out by the window check above.
    EXPECT_EQ(outerCommands, (std::vector<USHORT>{ID_APPLY, DID_CANCEL}));

    EXPECT_FALSE(inOuter.owner);
    EXPECT_FALSE(inOuter.other);
    EXPECT_FALSE(inOuter.kept);
    EXPECT_TRUE(inOuter.outer);

    EXPECT_FALSE(inInner.owner);
    EXPECT_FALSE(inInner.other);
    EXPECT_FALSE(inInner.outer);

    // The inner dialog enables only what it disabled itself, the outer dialog. The other windows
    // stay disabled because the outer dialog is still modal.
    EXPECT_FALSE(afterInner.owner);
    EXPECT_FALSE(afterInner.other);
    EXPECT_TRUE(afterInner.outer);

    EXPECT_TRUE(WinIsWindowEnabled(hwndOwner));
    EXPECT_TRUE(WinIsWindowEnabled(hwndOther));
    // Still disabled after both dialogs have closed, as the program left it.
    EXPECT_FALSE(WinIsWindowEnabled(hwndKept));
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP, FALSE), hwndOwner);
    WinDestroyWindow(hwndOther);
    WinDestroyWindow(hwndKept);
}

TEST_F(DialogManager, QuitInsideTheModalLoopEndsItAndReachesTheOuterLoop) {
    // With no window given, WM_QUIT goes to the queue itself and is taken out by the modal loop.
    HeadlessSetScript({[] { PostFromScript(NULLHANDLE, WM_QUIT); }});
    EXPECT_EQ(WinDlgBox(HWND_DESKTOP, hwndOwner, TestDlgProc, NULLHANDLE, DLG_NAME, nullptr), DID_CANCEL);
    HeadlessSetScript({});
    EXPECT_TRUE(WinIsWindowEnabled(hwndOwner));
    QMSG qmsg;
    // WinGetMsg returns FALSE for WM_QUIT. The modal loop used the message up, so it must have
    // been posted anew for the program's own loop to end as well.
    EXPECT_FALSE(WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0));
    EXPECT_EQ(qmsg.msg, WM_QUIT);
}

// ---- On the screen ----------------------------------------------------------

TEST_F(DialogManager, StandsAtItsTemplatePositionAndInsideTheDesktop) {
    HWND hwndDlg = Load(DLG_NAME);
    const RECTL r = DesktopRect(hwndDlg);
    // Windows are measured from the lower left corner of the desktop, so the template's y of 20 is
    // compared with the bottom edge.
    EXPECT_EQ(r.xLeft, look::DluToPixelsX(20));
    EXPECT_EQ(r.yBottom, look::DluToPixelsY(20));
    EXPECT_EQ(r.xRight - r.xLeft, look::DluToPixelsX(200));
    EXPECT_EQ(r.yTop - r.yBottom, look::DluToPixelsY(100));
    // Controls at their template places inside it.
    const RECTL ok = DesktopRect(Item(hwndDlg, DID_OK));
    // Both rectangles are in desktop coordinates. Taking off the dialog's corner gives the place
    // inside it, 60 and 10 in kNameItems.
    EXPECT_EQ(ok.xLeft - r.xLeft, look::DluToPixelsX(60));
    EXPECT_EQ(ok.yBottom - r.yBottom, look::DluToPixelsY(10));
    EXPECT_EQ(ok.xRight - ok.xLeft, look::DluToPixelsX(40));
    WinDestroyWindow(hwndDlg);

    hwndDlg = Load(DLG_FAR);
    const RECTL far = DesktopRect(hwndDlg);
    // The template asks for 900 and 700 units, beyond the screen. The dialog is moved back until
    // its right and upper edges touch the desktop's; the width check below shows it was moved and
    // not cut.
    EXPECT_EQ(far.xRight, HeadlessWidth());
    EXPECT_EQ(far.yTop, HeadlessHeight());
    EXPECT_EQ(far.xRight - far.xLeft, look::DluToPixelsX(200));
}

TEST_F(DialogManager, LooksLikeADialog) {
    HWND hwndDlg = Load(DLG_NAME);
    const RECTL r = DesktopRect(hwndDlg);
    const uint32_t grey = gpi::ResolveColor(SYSCLR_DIALOGBACKGROUND);
    const uint32_t frame = gpi::ResolveColor(SYSCLR_WINDOWFRAME);
    // A dark outline, then the raised edge, then the grey face.
    EXPECT_EQ(HeadlessPixel(r.xLeft, (r.yBottom + r.yTop) / 2), frame);
    EXPECT_EQ(HeadlessPixel(r.xLeft + 1, (r.yBottom + r.yTop) / 2), gpi::ResolveColor(SYSCLR_BUTTONLIGHT));
    // xRight is one past the last column: xRight - 1 is the outline and xRight - 2 the dark edge
    // inside it.
    EXPECT_EQ(HeadlessPixel(r.xRight - 2, (r.yBottom + r.yTop) / 2), gpi::ResolveColor(SYSCLR_BUTTONDARK));
    EXPECT_EQ(HeadlessPixel(r.xLeft + 6, r.yTop - 6), grey);
    EXPECT_TRUE(HeadlessFindText("Name:"));
    EXPECT_TRUE(HeadlessFindText("OK"));
    EXPECT_TRUE(HeadlessFindText("Cancel"));
    EXPECT_TRUE(HeadlessFindText("Apply"));

    // The default button wears a two-pixel outline; the others one.
    auto outline = [&](USHORT id) {
        // Counts the frame-coloured pixels in the first two columns at half height: 2 for the
        // default button, 1 for any other.
        const RECTL b = DesktopRect(Item(hwndDlg, id));
        const LONG y = (b.yBottom + b.yTop) / 2;
        return int(HeadlessPixel(b.xLeft, y) == frame) + int(HeadlessPixel(b.xLeft + 1, y) == frame);
    };
    EXPECT_EQ(outline(DID_OK), 2);
    EXPECT_EQ(outline(DID_CANCEL), 1);
    // With the focus on Cancel, Enter would press Cancel: the outline moves.
    WinSetFocus(HWND_DESKTOP, Item(hwndDlg, DID_CANCEL));
    // The buttons change on the screen only when they are repainted, so pending messages must run
    // before the pixels are read.
    HeadlessRunUntilIdle();
    EXPECT_EQ(outline(DID_OK), 1);
    EXPECT_EQ(outline(DID_CANCEL), 2);
    // For looking at by eye; no check reads the picture.
    HeadlessSavePng(::testing::TempDir() + "velmar_dialog.png");
}

TEST_F(DialogManager, TheOwnersRepaintDoesNotDrawOverTheDialog) {
    HWND hwndDlg = Load(DLG_NAME);
    const RECTL r = DesktopRect(hwndDlg);
    const uint32_t grey = gpi::ResolveColor(SYSCLR_DIALOGBACKGROUND);
    ASSERT_EQ(HeadlessPixel(r.xLeft + 6, r.yTop - 6), grey);
    // Shows that the owner did paint. Otherwise the pixel checks below would pass without testing
    // anything.
    const int paintsBefore = OwnerPaints();
    WinInvalidateRect(hwndOwner, nullptr, FALSE);
    HeadlessRunUntilIdle();
    EXPECT_GT(OwnerPaints(), paintsBefore);
    EXPECT_EQ(HeadlessPixel(r.xLeft + 6, r.yTop - 6), grey);
    // Two pixels to the left of the dialog the owner's own white shows, so the paint reached up to
    // the dialog's edge.
    EXPECT_EQ(HeadlessPixel(r.xLeft - 2, r.yTop - 6), gpi::ResolveColor(CLR_WHITE));
    EXPECT_TRUE(HeadlessFindText("Cancel"));
}

// Static texts of one dialog, each in its alignment.
struct AlignCase {
    USHORT id;
    const char* text;
    int align;  // -1 left, 0 centre, 1 right
};

// Identifiers and texts repeat those of kTextItems. The text also names the test, so it must stay
// a single word without spaces.
const AlignCase kAlignCases[] = {{11, "Leftward", -1}, {12, "Centred", 0}, {13, "Rightward", 1}};

class StaticTextAlign : public DialogManager, public ::testing::WithParamInterface<AlignCase> {};

TEST_P(StaticTextAlign, IsAsItsStyleSays) {
    const AlignCase& c = GetParam();
    HWND hwndDlg = Load(DLG_TEXTS);
    const RECTL r = DesktopRect(Item(hwndDlg, c.id));
    LONG x = 0, y = 0;
    ASSERT_TRUE(HeadlessFindText(c.text, &x, &y));
    // The search gives the left end of the text; its width is needed to find the middle and the
    // right end.
    const LONG w = gpi::TextWidth(gpi::SystemFont(), c.text, (LONG)std::strlen(c.text));
    EXPECT_GT(y, r.yBottom);
    EXPECT_LT(y, r.yTop);
    // The edge or middle of the control that the text should meet. For a control from 10 to 160
    // the middle is 85; a text 40 wide found at x 65 has its middle at 65 + 20 = 85 and passes.
    const LONG expected = c.align < 0 ? r.xLeft : c.align == 0 ? (r.xLeft + r.xRight) / 2 : r.xRight;
    const LONG got = c.align < 0 ? x : c.align == 0 ? x + w / 2 : x + w;
    // Two pixels of play allow for rounding.
    EXPECT_NEAR(got, expected, 2);
}

INSTANTIATE_TEST_SUITE_P(StaticText, StaticTextAlign, ::testing::ValuesIn(kAlignCases),
                         [](const auto& info) { return std::string(info.param.text); });

// ---- Push buttons -----------------------------------------------------------

TEST_F(DialogManager, PushButtonsClickOnReleaseInsideOrBySpace) {
    HWND hwndDlg = Load(DLG_NAME);
    DialogHook() = [](HWND, USHORT msg, MPARAM, MPARAM, MRESULT* mr) {
        *mr = 0;
        return msg == WM_COMMAND;
    };
    const HWND hwndApply = Item(hwndDlg, ID_APPLY);
    const POINTL p = Centre(hwndApply);

    HeadlessClick(p.x, p.y);
    HeadlessRunUntilIdle();
    // An assertion that stops the test, because the lines below read the first command.
    ASSERT_EQ(Commands(), std::vector<USHORT>{ID_APPLY});
    EXPECT_EQ(SHORT1FROMMP(LogOf(WM_COMMAND)[0].mp2), CMDSRC_PUSHBUTTON);
    EXPECT_EQ(SHORT2FROMMP(LogOf(WM_COMMAND)[0].mp2), TRUE);  // by the mouse
    // The click also moved the focus to Apply. The Space key further down relies on that.
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP, FALSE), hwndApply);

    // Pressed, then let go outside: no command.
    Log().clear();
    HeadlessMouseDown(p.x, p.y);
    // The pointer leaves the button upwards while still pressed, so the release falls outside it.
    HeadlessMouseMove(p.x, p.y + 100);
    HeadlessMouseUp(p.x, p.y + 100);
    HeadlessRunUntilIdle();
    EXPECT_TRUE(Commands().empty());

    // Space on the focused button.
    HeadlessChar(' ');
    HeadlessRunUntilIdle();
    ASSERT_EQ(Commands(), std::vector<USHORT>{ID_APPLY});
    // The second half of mp2 is FALSE for a press by the keyboard, where the click gave TRUE.
    EXPECT_EQ(SHORT2FROMMP(LogOf(WM_COMMAND)[0].mp2), FALSE);

    // A disabled button is not pressed.
    Log().clear();
    // The same point as in the first click, so only the disabling can account for the missing
    // command.
    WinEnableWindow(hwndApply, FALSE);
    HeadlessClick(p.x, p.y);
    HeadlessRunUntilIdle();
    EXPECT_TRUE(Commands().empty());
}

}  // namespace
