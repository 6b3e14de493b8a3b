// The program's start: what the C runtime does before main proper. The host
// hands the arguments over in its own encoding (UTF-8); the program sees them
// in code page 850, as it sees every name.
#include "window/startup.h"

int main(int argc, char* argv[]) {
    static CHAR szArg[CCHMAXPATH];
    // A name the code page cannot hold, or one too long for any path, is
    // handed on as none, which start-up reports as a file it cannot open.
    if (argc > 1) argv[1] = DosHostArgToCp(argv[1], szArg, sizeof szArg) == NO_ERROR ? szArg : nullptr;
    return EditorMain(argc, argv);
}
