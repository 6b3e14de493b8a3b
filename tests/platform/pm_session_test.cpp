// The end of the session: a signal that asks the program to end, or the
// display going away, reaches the client of the main window as
// WM_SAVEAPPLICATION from whatever loop runs (a message box's included), and
// the process then ends with 128 + the signal, or 1. The signal handler only
// records; a further signal ends at once only once the work is kept.
#include <signal.h>
#include <unistd.h>

#include <cstdio>

#include "host/signals.h"
#include "stdwindow_fixture.h"

namespace {

// The client says on standard error what it heard, so the parent sees it.
bool SayWhatWasHeard(HWND, USHORT msg, MPARAM mp1, MPARAM, MRESULT* mr) {
    if (msg != WM_SAVEAPPLICATION) return false;
    fprintf(stderr, "heard WM_SAVEAPPLICATION %d\n", SHORT1FROMMP(mp1));
    *mr = 0;
    return true;
}

class SessionTest : public StdWindowTest {
protected:
    void SetUp() override {
        StdWindowTest::SetUp();
        CreateMain(WS_VISIBLE, FCF_TITLEBAR | FCF_SYSMENU, 0, "Main");
        fixture::ClientHook() = SayWhatWasHeard;
    }
};

struct Ending {
    const char* name;
    int signal;   // 0: the display goes away
    bool inMessageBox;
};

void PrintTo(const Ending& e, std::ostream* os) { *os << e.name; }

class SessionEnds : public SessionTest, public ::testing::WithParamInterface<Ending> {};

TEST_P(SessionEnds, TheMainWindowHearsItThenTheProcessEnds) {
    const Ending e = GetParam();
    const int code = e.signal ? 128 + e.signal : 1;
    const std::string heard = "heard WM_SAVEAPPLICATION " + std::to_string(e.signal) + "\n";
    EXPECT_EXIT(
        {
            HeadlessSetScript({[&] {
                if (e.signal) raise(e.signal);
                else HeadlessLoseDisplay();
            }});
            if (e.inMessageBox) WinMessageBox(HWND_DESKTOP, hwndClient, "Question?", "Main", 0, MB_YESNO);
            QMSG qmsg;
            while (WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0)) WinDispatchMsg(hab, &qmsg);
            fprintf(stderr, "the loop ended on its own\n");
            _exit(99);
        },
        ::testing::ExitedWithCode(code), heard);
}

const Ending kEndings[] = {
    {"Sigterm", SIGTERM, false},
    {"SighupInAMessageBox", SIGHUP, true},
    {"Sigint", SIGINT, false},
    {"LostDisplay", 0, false},
    {"LostDisplayInAMessageBox", 0, true},
};

INSTANTIATE_TEST_SUITE_P(Endings, SessionEnds, ::testing::ValuesIn(kEndings),
                         [](const auto& info) { return std::string(info.param.name); });

// Typed keys still queued do not hold the end back.
TEST_F(SessionTest, TheEndComesBeforeQueuedInput) {
    EXPECT_EXIT(
        {
            fixture::ClientHook() = [](HWND h, USHORT msg, MPARAM mp1, MPARAM mp2, MRESULT* mr) {
                if (msg == WM_CHAR) fprintf(stderr, "a key\n");
                return SayWhatWasHeard(h, msg, mp1, mp2, mr);
            };
            HeadlessText("abc");
            raise(SIGTERM);
            HeadlessRunUntilIdle();
            _exit(99);
        },
        ::testing::ExitedWithCode(128 + SIGTERM), "^heard WM_SAVEAPPLICATION 15\n$");
}

// The window system takes SIGALRM only for a rescue's deadline: a program
// that hosts it (a fuzzer's timeout timer) keeps what it set until then.
TEST_F(SessionTest, TheHostsAlarmStaysItsOwn) {
    EXPECT_EXIT(
        {
            HeadlessRunUntilIdle();
            alarm(1);
            for (;;) pause();
        },
        ::testing::KilledBySignal(SIGALRM), "");
}

// A logout sends a second signal microseconds after the first: it does not
// abandon what the main window keeps. Once that is done (the windows are
// going), a further signal ends at once; a rescue that never finishes is
// ended a few seconds after the further signal.
struct Further {
    const char* name;
    USHORT whenMsg;   // the client message during which the further signal comes
    bool stuck;       // the client never returns from it
    int code;
    const char* said;
};

void PrintTo(const Further& f, std::ostream* os) { *os << f.name; }

class FurtherSignal : public SessionTest, public ::testing::WithParamInterface<Further> {};

TEST_P(FurtherSignal, EndsOnlyOnceTheWorkIsKept) {
    static Further f;
    f = GetParam();
    EXPECT_EXIT(
        {
            fixture::ClientHook() = [](HWND, USHORT msg, MPARAM mp1, MPARAM, MRESULT* mr) {
                if (msg != f.whenMsg) return false;
                raise(SIGHUP);
                if (f.stuck) for (;;) pause();
                if (msg == WM_SAVEAPPLICATION) fprintf(stderr, "kept after signal %d\n", SHORT1FROMMP(mp1));
                *mr = 0;
                return true;
            };
            raise(SIGTERM);
            HeadlessRunUntilIdle();
            _exit(99);
        },
        ::testing::ExitedWithCode(f.code), f.said);
}

const Further kFurther[] = {
    {"WhileTheCopyIsWritten", WM_SAVEAPPLICATION, false, 128 + SIGTERM, "^kept after signal 15\n$"},
    {"AfterTheWorkIsKept", WM_DESTROY, false, 128 + SIGHUP, "^$"},
    {"WhileTheRescueIsStuck", WM_SAVEAPPLICATION, true, 128 + SIGTERM, "^$"},
};

INSTANTIATE_TEST_SUITE_P(Signals, FurtherSignal, ::testing::ValuesIn(kFurther),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
