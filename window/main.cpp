// The program's start: what the C runtime does before main proper. --help
// and --version are answered here, before any window or display exists; any
// other first argument is the file name. The host hands the arguments over
// in its own encoding (UTF-8); the program sees them in code page 850, as it
// sees every name.
#include <cstdio>
#include <cstring>

#include "store/recovery.h"
#include "window/startup.h"

namespace {

constexpr char kUsage[] =
    "Usage: velmar [FILE]\n"
    "Velmar edits one plain text file at a time: CR LF line ends, code page 850,\n"
    "lines of up to 253 characters, up to 4096 lines and 50,000 bytes.\n"
    "\n"
    "  F2      save              F3      open\n"
    "  Alt+F4  exit              F10     menu bar\n"
    "  Ctrl+F  find              Ctrl+G  go to line\n"
    "\n"
    "  --help     show this text and exit\n"
    "  --version  show the version and exit\n"
    "  --recover  list the copies of unsaved work kept for recovery and exit\n"
    "\n"
    "A display is needed (X11, or Wayland through XWayland); see velmar(1).\n";

// 0 when the text reached standard output; a full disk or a closed pipe is
// said on standard error and ends with 1, not with a silent success.
int Print(const char* text) {
    bool ok = std::fputs(text, stdout) >= 0;
    if (std::fflush(stdout) == 0 && ok) return 0;
    std::fputs("velmar: cannot write to standard output\n", stderr);
    return 1;
}

}  // namespace

int main(int argc, char* argv[]) {
    DosHostPrepareProcess();
    if (argc > 1 && std::strcmp(argv[1], "--help") == 0) return Print(kUsage);
    if (argc > 1 && std::strcmp(argv[1], "--version") == 0) return Print("velmar " VELMAR_VERSION "\n");
    if (argc > 1 && std::strcmp(argv[1], "--recover") == 0) return ListRecoveryCopies();

    static CHAR szArg[CCHMAXPATH];
    // A name the code page cannot hold, or one too long for any path, is
    // handed on as none, which start-up reports as a file it cannot open.
    if (argc > 1) argv[1] = DosHostArgToCp(argv[1], szArg, sizeof szArg) == NO_ERROR ? szArg : nullptr;
    return EditorMain(argc, argv);
}
