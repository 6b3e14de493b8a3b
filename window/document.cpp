// The document's flags and names (window/document.h).
#include "window/document.h"

BYTE fDirty = FALSE;
BOOL fInsertMode = 1;
BOOL fCutCopyEnabled = FALSE;
BOOL fPasteEnabled = FALSE;

CHAR szFileName[CCHFILENAME];
CHAR szSearch[CCHSEARCH];
CHAR szTitle[CCHTITLE];
