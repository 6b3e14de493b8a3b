// A file's name in the Open and Save As dialogs: the field that takes it,
// reading it, and completing it to the full path the document keeps.
#include <cstring>

#include "dialogs/dialogs.h"
#include "store/store.h"

namespace {

// True when a full path ends in a file's name: not in a separator, a drive or
// "." or "..", which name directories. The file system would take "notes\\"
// for notes, and the document would be kept under a name with no base name.
bool NamesFile(const CHAR* pszFullPath) {
    const CHAR* pszBase = pszFullPath + std::strlen(pszFullPath);
    while (pszBase > pszFullPath && pszBase[-1] != '\\' && pszBase[-1] != '/' && pszBase[-1] != ':')
        --pszBase;
    return *pszBase != '\0' && std::strcmp(pszBase, ".") != 0 && std::strcmp(pszBase, "..") != 0;
}

}  // namespace

void InitFileNameField(HWND hwndDlg, USHORT idField) {
    WinSendDlgItemMsg(hwndDlg, idField, EM_SETTEXTLIMIT, MPFROMSHORT(CCHFILENAME), 0);
    WinEnableControl(hwndDlg, DID_OK, FALSE);
}

bool QueryFileName(HWND hwndDlg, USHORT idField, CHAR (&szName)[CCHFILENAME + 1]) {
    WinQueryDlgItemText(hwndDlg, idField, sizeof szName, szName);
    return szName[0] != '\0';
}

bool CompleteFileName(PCSZ pszName, CHAR (&szFullName)[CCHFILENAME]) {
    return MakeFullPath(pszName, szFullName) && NamesFile(szFullName);
}
