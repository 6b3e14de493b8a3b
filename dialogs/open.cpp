// Open: a file picked by typing its name or from the list of the current
// directory (drives, directories and the .TXT and .C files) replaces the
// document.
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "core/document.h"
#include "core/msgbox.h"
#include "core/view.h"
#include "dialogs/dialogs.h"
#include "resources/ids.h"
#include "store/store.h"

CHAR szOpenName[CCHFILENAME];

// Refreshes the directory text and the list from the current drive and directory.
void FillFileList(HWND hwndDlg);

namespace {

// A list item: the longest name the kernel reports, in brackets.
constexpr SHORT CCHITEM = CCHMAXPATHCOMP + 2;

// What an item stands for, kept as its handle: host names can look like the
// other kinds ("[draft].txt" is a file, "-old" a directory, not a drive).
// Above the kind, the handle holds the place of the item's name in
// vszExactNames.
enum ItemKind : ULONG { ITEM_FILE, ITEM_DIRECTORY, ITEM_DRIVE };
constexpr ULONG ITEM_KIND_MASK = 3;
constexpr int ITEM_NAME_SHIFT = 2;

// The names of the listed files and directories as the host spells them:
// the list shows them in upper case, but of names that differ only in case,
// each must open its own file.
std::vector<std::string> vszExactNames;

void InsertItem(HWND hwndDlg, PCSZ pszItem, ItemKind kind, PCSZ pszExactName = nullptr) {
    ULONG ulHandle = kind;
    if (pszExactName) {
        ulHandle |= ULONG(vszExactNames.size()) << ITEM_NAME_SHIFT;
        vszExactNames.emplace_back(pszExactName);
    }
    // The list box answers a signed index, negative (LIT_*) when the item is not in.
    SHORT index = SHORT(SHORT1FROMMR(
        WinSendDlgItemMsg(hwndDlg, IDL_FILES, LM_INSERTITEM, MPFROMSHORT(LIT_SORTASCENDING), MPFROMP(pszItem))));
    if (index >= 0)
        WinSendDlgItemMsg(hwndDlg, IDL_FILES, LM_SETITEMHANDLE, MPFROMSHORT(index), MPFROMLONG(ulHandle));
}

// The host's own spelling of an item's name, or the shown text's.
PCSZ ExactName(ULONG ulHandle, PCSZ pszShown) {
    ULONG ulName = ulHandle >> ITEM_NAME_SHIFT;
    return ulName < vszExactNames.size() ? vszExactNames[ulName].c_str() : pszShown;
}

// The files the list offers: extension exactly TXT or C.
bool IsListedFile(PCSZ pszName) {
    std::string_view ext = FileExtension(pszName);
    return ext == "TXT" || ext == "C";
}

// Check: whether the typed name completes to a full path of a file that
// szFileName can hold; if so it is kept in szOpenName. Any other name is
// refused like a file that cannot be read.
bool CheckOpenName(PCSZ pszName, CHAR (&szFullName)[CCHFILENAME]) {
    if (std::strlen(pszName) >= sizeof szOpenName || !CompleteFileName(pszName, szFullName))
        return false;
    std::strcpy(szOpenName, pszName);
    return true;
}

// Report: the file could not be read, and the document is left as it was.
void ReportUnreadableName(HWND hwnd) {
    WinMessageBox(HWND_DESKTOP, hwnd, "Error -- Cannot Read File", szAppName, 0, MB_EDITOR_INFO);
    WinDismissDlg(hwnd, TRUE);
}

// Report: the file checked readable could not be loaded after all (it
// changed on the way); the old document is gone, and is left empty and
// untitled.
void ReportUnreadable(HWND hwnd) {
    // The old document is gone: an empty one stands in before the box, so
    // nothing that runs while it is up (painting, the end of the session)
    // finds no document, or takes the dropped changes for unsaved ones.
    szFileName[0] = '\0';
    NewDocument();
    fDirty = FALSE;
    WinMessageBox(HWND_DESKTOP, hwnd, "Error -- Cannot Read File", szAppName, 0, MB_EDITOR_INFO);
}

// OK: the typed name replaces the document. Check the name and the file
// first, so that a name that cannot be read costs nothing; then ask about
// unsaved changes, discard the document, load the file (or report that it
// cannot be read), retitle, reset the view, warn of split lines and
// dismiss the dialog, once.
void OpenFile(HWND hwnd) {
    CHAR szName[CCHFILENAME + 1];
    if (!QueryFileName(hwnd, IDE_OPENNAME, szName))
        return;
    CHAR szFullName[CCHFILENAME];
    if (!CheckOpenName(szName, szFullName) || CheckLoadFile(szOpenName) != LOAD_OK) {
        ReportUnreadableName(hwnd);
        return;
    }
    AskToSaveChanges(hwnd);

    // Completed again: a Save As on the way may have changed the directory.
    const bool fNameFits = CheckOpenName(szName, szFullName);
    DiscardDocument();
    if (fNameFits && LoadFile(szOpenName) == LOAD_OK)
        std::strcpy(szFileName, szFullName);
    else
        ReportUnreadable(hwnd);

    UpdateTitle();
    fDirty = FALSE;
    ResetView();
    WarnIfLinesSplit(hwnd);
    WinDismissDlg(hwnd, TRUE);
}

// A click or a double click in the list.
void OnListNotify(HWND hwnd, USHORT usNotify) {
    CHAR szItem[CCHITEM] = "";
    ULONG ulHandle = ITEM_FILE;
    // A signed index, LIT_NONE when nothing is selected.
    SHORT index = SHORT(SHORT1FROMMR(WinSendDlgItemMsg(hwnd, IDL_FILES, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), 0)));
    if (index != LIT_NONE) {
        WinSendDlgItemMsg(hwnd, IDL_FILES, LM_QUERYITEMTEXT, MPFROM2SHORT(index, sizeof szItem), MPFROMP(szItem));
        ulHandle = LONGFROMMR(WinSendDlgItemMsg(hwnd, IDL_FILES, LM_QUERYITEMHANDLE, MPFROMSHORT(index), 0));
    }
    const ULONG kind = ulHandle & ITEM_KIND_MASK;

    switch (usNotify) {
    case LN_SELECT:
        // Drives and directories are not names to open.
        WinSetDlgItemText(hwnd, IDE_OPENNAME, kind == ITEM_FILE ? ExactName(ulHandle, szItem) : "");
        break;
    case LN_ENTER:
        if (kind == ITEM_DRIVE) {
            DosSelectDisk(USHORT(szItem[2] - 64));
            FillFileList(hwnd);
        } else if (kind == ITEM_DIRECTORY) {
            szItem[std::strlen(szItem) - 1] = '\0';
            std::string dir = ExactName(ulHandle, szItem + 1);
            DosChDir(dir.c_str(), 0);
            FillFileList(hwnd);
        } else if (szItem[0] != '\0') {
            // OK opens the file and dismisses the dialog.
            WinSetDlgItemText(hwnd, IDE_OPENNAME, ExactName(ulHandle, szItem));
            WinSendMsg(hwnd, WM_COMMAND, MPFROMSHORT(DID_OK), 0);
        }
        break;
    }
}

}  // namespace

void FillFileList(HWND hwndDlg) {
    SetDirectoryText(hwndDlg, IDT_OPENDIR, "");

    USHORT usDrive = 0;
    ULONG ulDrives = 0;
    DosQCurDisk(&usDrive, &ulDrives);
    WinSendDlgItemMsg(hwndDlg, IDL_FILES, LM_DELETEALL, 0, 0);
    vszExactNames.clear();

    CHAR szItem[CCHITEM];
    for (int i = 0; i < 26; ++i) {
        if (ulDrives & (1UL << i)) {
            std::snprintf(szItem, sizeof szItem, "[-%c-]", 'A' + i);
            InsertItem(hwndDlg, szItem, ITEM_DRIVE);
        }
    }

    // The whole FILEFINDBUF, so that names longer than 8.3 come whole.
    FILEFINDBUF findbuf;
    HDIR hdir = HDIR_SYSTEM;
    USHORT cFound = 1;
    USHORT rc = DosFindFirst("*.*", &hdir, FILE_DIRECTORY | FILE_EXACTNAME, &findbuf, sizeof findbuf, &cFound, 0);
    while (rc == NO_ERROR && cFound != 0) {
        PCSZ pszExact = findbuf.achName;
        CHAR szName[CCHMAXPATHCOMP];
        std::strcpy(szName, pszExact);
        WinUpper(NULLHANDLE, 0, 0, szName);
        if ((findbuf.attrFile & FILE_DIRECTORY) && std::strcmp(szName, ".") != 0) {
            std::snprintf(szItem, sizeof szItem, "[%s]", szName);
            InsertItem(hwndDlg, szItem, ITEM_DIRECTORY, pszExact);
        } else if (IsListedFile(szName)) {
            InsertItem(hwndDlg, szName, ITEM_FILE, pszExact);
        }
        rc = DosFindNext(hdir, &findbuf, sizeof findbuf, &cFound);
    }
}

MRESULT EXPENTRY OPENPROC(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    case WM_INITDLG:
        InitFileNameField(hwnd, IDE_OPENNAME);
        FillFileList(hwnd);
        return 0;

    case WM_CONTROL:
        if (SHORT1FROMMP(mp1) == IDL_FILES) {
            OnListNotify(hwnd, SHORT2FROMMP(mp1));
            return 0;
        }
        break;
    }
    return FieldDialog(hwnd, msg, mp1, mp2, IDE_OPENNAME, OpenFile, TRUE);
}
