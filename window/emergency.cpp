// The end of the session (WM_SAVEAPPLICATION): a signal, or the display gone.
// Nothing can be asked any more, so a modified document is kept as an
// emergency copy, named on standard error, and the program ends at once.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/document.h"
#include "store/recovery.h"
#include "store/store.h"
#include "window/handlers.h"
#include "window/startup.h"

MRESULT OnSaveApplication(MPARAM mp1) {
    const USHORT signal = SHORT1FROMMP(mp1);
    // lastLine is -1 only while Open replaces a document the user chose to drop.
    if (fDirty && lastLine >= 0) {
        CHAR szSaved[CCHMAXHOSTPATH];
        const BOOL fSaved = SaveEmergencyCopy(szFileName, szSaved, sizeof szSaved);
        if (fSaved)
            fprintf(stderr, "velmar: the unsaved changes were saved in %s\n", szSaved);
        else if (szSaved[0])
            fprintf(stderr, "velmar: the unsaved changes could not be saved anywhere (%s: %s)\n", szSaved,
                    strerror(errno));
        else
            fprintf(stderr, "velmar: the unsaved changes could not be saved anywhere\n");
        // Also where the next start looks, which a user who never sees standard error finds.
        RecordEmergencyCopy(szFileName, fSaved ? szSaved : nullptr);
    }
    EndProgram(signal ? 128 + signal : 1);
}
