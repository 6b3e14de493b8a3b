// The kernel: drives, current directories, directory searches, file modes,
// and the mapping of the platform's path names onto the host file system.
//
// Drive C: is the host's "/" and its current directory is the process's
// working directory. Further drives exist only when mapped to host folders
// (DosSetDriveMapping, for tests). Drive numbers count from 1 for A; 0 means
// the current drive wherever a drive number is taken.
//
// Names are code page 850 bytes on this side and UTF-8 on the host. The
// volume behaves as a FAT volume: a name resolves to the host entry of that
// exact name, else to the first (in byte order) that matches ignoring case;
// searches and the current directory report names in upper case. Host names
// that code page 850 cannot express, that hold a control character, a
// backslash or a colon, or that are longer than CCHMAXPATHCOMP - 1 bytes are
// left out of listings. Names starting with a dot are hidden. Backslash and
// slash both separate directories; "." and ".." are understood and never
// climb above a drive's root.
#pragma once

#include "pm_types.h"

// ---- Return codes --------------------------------------------------------

#define NO_ERROR                    0
#define ERROR_FILE_NOT_FOUND        2
#define ERROR_PATH_NOT_FOUND        3
#define ERROR_ACCESS_DENIED         5
#define ERROR_INVALID_HANDLE        6
#define ERROR_NOT_ENOUGH_MEMORY     8
#define ERROR_INVALID_DRIVE         15
#define ERROR_NO_MORE_FILES         18
#define ERROR_WRITE_FAULT           29
#define ERROR_FILE_EXISTS           80
#define ERROR_INVALID_PARAMETER     87
#define ERROR_BUFFER_OVERFLOW       111
#define ERROR_INVALID_NAME          123
#define ERROR_FILENAME_EXCED_RANGE  206
// Results of this layer's own (DosReplaceFile, DosWriteNewFile).
#define ERROR_FOLDER_NOT_SYNCED     0x8001   // written whole, but its folder could not be synced
#define ERROR_OLD_BYTES_LOST        0x8002   // written over in place, failed, old bytes not put back

// ---- Limits --------------------------------------------------------------

#define CCHMAXPATH      260    // a whole platform path with its NUL
#define CCHMAXPATHCOMP  256    // one name with its NUL
#define CCHMAXHOSTPATH  4096   // a host path with its NUL

// ---- File attributes -----------------------------------------------------

#define FILE_NORMAL     0x0000
#define FILE_READONLY   0x0001
#define FILE_HIDDEN     0x0002
#define FILE_SYSTEM     0x0004
#define FILE_DIRECTORY  0x0010
#define FILE_ARCHIVED   0x0020
// A search attribute of this layer: names as the host spells them (code page
// 850, case kept), each of several that differ only in case, instead of one
// upper-case name for them all.
#define FILE_EXACTNAME  0x8000

// ---- Directory searches --------------------------------------------------

typedef USHORT HDIR;
typedef HDIR*  PHDIR;

#define HDIR_SYSTEM  ((HDIR)0x0001)   // the process's own search handle
#define HDIR_CREATE  ((HDIR)0xFFFF)   // ask for a new handle

#pragma pack(push, 1)
struct FDATE {
    USHORT day     : 5;
    USHORT month   : 4;
    USHORT year    : 7;   // since 1980
};
struct FTIME {
    USHORT twosecs : 5;
    USHORT minutes : 6;
    USHORT hours   : 5;
};

// One search result. The layout is the classic one except for achName: host
// names can be longer than 8.3 and must be listed and opened whole, so it
// holds CCHMAXPATHCOMP bytes and the structure is 279 bytes, not 36.
// Several results in one buffer follow each other, each cut after its
// name's NUL; a buffer only needs room up to that NUL, so a 36-byte buffer
// still takes an 8.3 name.
struct FILEFINDBUF {
    FDATE  fdateCreation;
    FTIME  ftimeCreation;
    FDATE  fdateLastAccess;
    FTIME  ftimeLastAccess;
    FDATE  fdateLastWrite;
    FTIME  ftimeLastWrite;
    ULONG  cbFile;
    ULONG  cbFileAlloc;
    USHORT attrFile;
    UCHAR  cchName;
    CHAR   achName[CCHMAXPATHCOMP];
};
#pragma pack(pop)
typedef FILEFINDBUF* PFILEFINDBUF;

static_assert(sizeof(FDATE) == 2 && sizeof(FTIME) == 2, "FDATE and FTIME are one word each");
static_assert(sizeof(FILEFINDBUF) == 23 + CCHMAXPATHCOMP, "FILEFINDBUF is packed");

// Starts a search for pszFSpec (a path whose last name may hold * and ?;
// "*.*" matches every name). Normal and read-only entries are always found;
// hidden, system and directory entries only when usAttribute asks for them.
// "." and ".." are found in every directory but a drive's root. On entry
// *pcSearch is the number of results wanted, on return the number given.
// With *phdir = HDIR_CREATE a new handle is returned in it; HDIR_SYSTEM and
// an open handle restart that handle's search. No match: ERROR_NO_MORE_FILES.
USHORT DosFindFirst(PCSZ pszFSpec, PHDIR phdir, USHORT usAttribute,
                    PFILEFINDBUF pfindbuf, USHORT cbBuf, PUSHORT pcSearch,
                    ULONG ulReserved);
// Continues a search; ERROR_NO_MORE_FILES with *pcSearch = 0 at its end.
// A result that does not fit in cbBuf gives ERROR_BUFFER_OVERFLOW and stays
// to be fetched with a larger buffer.
USHORT DosFindNext(HDIR hdir, PFILEFINDBUF pfindbuf, USHORT cbBuf, PUSHORT pcSearch);
USHORT DosFindClose(HDIR hdir);

// ---- Drives and directories ----------------------------------------------

// The current drive (1 = A) and a bit map of the existing drives (bit 0 = A).
USHORT DosQCurDisk(PUSHORT pusDriveNumber, PULONG pulLogicalDrives);

// Makes an existing drive the current one.
USHORT DosSelectDisk(USHORT usDriveNumber);

// The current directory of a drive (0 = current), without a leading
// backslash and empty at the root, in upper case, into pszPathBuf of
// *pcbPathBuf bytes. When it does not fit, ERROR_BUFFER_OVERFLOW: the buffer
// holds an empty string (if it has a byte at all) and *pcbPathBuf the size
// needed. A directory whose names cannot be expressed gives
// ERROR_PATH_NOT_FOUND and an empty string.
USHORT DosQCurDir(USHORT usDriveNumber, PBYTE pszPathBuf, PUSHORT pcbPathBuf);

// Changes the current directory of the drive named in the path (or of the
// current drive). Changing that of C: changes the process's directory.
USHORT DosChDir(PCSZ pszDirPath, ULONG ulReserved);

// The attributes of a file or directory (FILE_READONLY when nobody may write
// it, FILE_SYSTEM for anything that is neither a file nor a directory).
USHORT DosQFileMode(PCSZ pszFileName, PUSHORT pusAttribute, ULONG ulReserved);

// ---- Host paths ----------------------------------------------------------

// Resolves a platform path (drive letter form, code page 850; relative names
// against the drive's current directory) to the absolute host path, UTF-8,
// that fopen takes. Every directory on the way must exist; the last name is
// taken as the existing entry it resolves to, or as given when there is none
// (so a new file can be created). A host file whose own name holds
// backslashes is named by spelling it exactly (back\slash.txt, when such a
// file exists, is that file, not SLASH.TXT in BACK). Errors: ERROR_INVALID_DRIVE,
// ERROR_PATH_NOT_FOUND, ERROR_FILENAME_EXCED_RANGE (path or a name too long),
// ERROR_FILE_NOT_FOUND (an empty path, or a name with a control character),
// ERROR_BUFFER_OVERFLOW (cbHostPath too small). On error the buffer holds an
// empty string.
USHORT DosMapHostPath(PCSZ pszPath, PSZ pszHostPath, USHORT cbHostPath);

// Converts an argument of the program, as the host gave it, to code page 850
// in pszBuf of cbBuf bytes. Valid UTF-8 (the host's encoding) is converted;
// bytes that are not valid UTF-8 are kept as they are. A text that is UTF-8
// but holds a character code page 850 lacks gives ERROR_INVALID_NAME; one
// that does not fit ERROR_BUFFER_OVERFLOW. On error the buffer holds an empty
// string.
USHORT DosHostArgToCp(PCSZ pszHostArg, PSZ pszBuf, USHORT cbBuf);

// Prepares the process before anything else opens a descriptor: 0, 1 and 2
// that are closed are opened on /dev/null, and SIGPIPE and SIGXFSZ are
// ignored, so that a closed pipe or a file-size limit fails the write (EPIPE,
// EFBIG) instead of ending the program. ERROR_INVALID_HANDLE when a closed
// one could not be opened.
USHORT DosHostPrepareProcess(void);

// ---- Host files ----------------------------------------------------------
// The user's files by host path (as DosMapHostPath gives it), for the
// editor's reads and saves. Where a call fails, errno is left as the host
// set it, so that the host's reason can be told.

// What a host file is: enough to tell whether another program has changed
// it since (a program can put the size and the modification time back,
// never the change time).
struct FILEIDENTITY {
    unsigned long long ullDevice;
    unsigned long long ullInode;
    unsigned long long ullSize;
    long long llModified;   // nanoseconds since 1970-01-01 UTC
    long long llChanged;    // the inode's change time, likewise
    USHORT attrFile;        // FILE_DIRECTORY, FILE_SYSTEM (neither file nor directory),
                            // and by name FILE_READONLY (this process may not write it)
};
typedef FILEIDENTITY* PFILEIDENTITY;

// How DosQueryFileIdentity looks.
#define QFI_BYNAME  0x0000   // by name, links followed
#define QFI_OPENED  0x0001   // opened as DosReadHostFile opens it, without waiting

// The identity of the file at pszHostPath. ERROR_FILE_NOT_FOUND when
// nothing is there; another error when it cannot be looked at.
USHORT DosQueryFileIdentity(PCSZ pszHostPath, USHORT fsHow, PFILEIDENTITY pfid);

// Reads a regular host file whole into pBuf, opened without waiting (a pipe
// cannot hang it); *pcbRead its size and *pfid its identity. A file larger
// than cbBuf, by its size or by what could be read, gives
// ERROR_BUFFER_OVERFLOW; one that is no regular file ERROR_ACCESS_DENIED; a
// read error is an error, never a shorter file.
USHORT DosReadHostFile(PCSZ pszHostPath, PVOID pBuf, ULONG cbBuf, PULONG pcbRead, PFILEIDENTITY pfid);

// How DosReplaceFile writes.
#define REPLACE_NEWONLY  0x0001   // never over a file that is there

// Writes cbData bytes to the file at pszHostPath (symbolic links followed)
// so that the name always holds either the old file or the new one, whole:
// a temporary file beside the target, synced and renamed over it, then the
// folder synced. The new file gets the old one's owner and group (each on
// its own), then its extended attributes (ACLs among them) and its mode. A
// file that cannot keep them (a FAT or exFAT volume, which cannot hold modes
// or owners, refuses to set them), a file with several hard links, or one
// in a folder where no temporary file can be made, is written in place: the
// room is reserved first and the old bytes are put back after any failure.
// Results: NO_ERROR; ERROR_FOLDER_NOT_SYNCED (written, not yet durable);
// ERROR_WRITE_FAULT (nothing was changed); ERROR_FILE_EXISTS (with
// REPLACE_NEWONLY, a file is there: nothing was written); ERROR_OLD_BYTES_LOST
// (in place, failed, and the old bytes could not be put back). *pfidWritten
// describes the file when it was written, what is left of it after a
// failure in place, and is all zero otherwise.
USHORT DosReplaceFile(PCSZ pszHostPath, const void* pData, ULONG cbData, USHORT fsFlags,
                      PFILEIDENTITY pfidWritten);

// Writes cbData bytes as a new file at pszHostPath, taking the name only once
// they are all on disk: never over anything there, a symbolic link or a
// name that appears meanwhile included (ERROR_FILE_EXISTS). On a volume that
// can neither rename without replacing nor link (FAT through FUSE), the name
// is claimed by an empty file first, which the finished one then replaces.
// A new file's mode is the volume's own where it cannot hold one. Results
// as DosReplaceFile's.
USHORT DosWriteNewFile(PCSZ pszHostPath, const void* pData, ULONG cbData, PFILEIDENTITY pfidWritten);

// The user's home folder, host form: $HOME when it is an absolute path,
// else ERROR_PATH_NOT_FOUND; ERROR_BUFFER_OVERFLOW when it does not fit.
// On error the buffer holds an empty string.
USHORT DosQueryHomeFolder(PSZ pszHostFolder, USHORT cbHostFolder);

// ---- File handles --------------------------------------------------------

// One file handle is kept in reserve from the window system's start, so that
// a process allowed few of them (ulimit -n) can still save the user's work.
// DosKeepSpareHandle takes it (again); TRUE when it is held.
BOOL DosKeepSpareHandle(void);
// Gives the spare up when no other handle can be had: TRUE when that made
// one free, to be taken back by DosKeepSpareHandle once it is done with.
BOOL DosUseSpareHandle(void);

// ---- Test hooks ----------------------------------------------------------

// Maps drive usDriveNumber (1 = A; C: cannot be remapped) to an existing host
// folder, with its current directory at the root; a null folder removes the
// drive (the current drive falls back to C:).
USHORT DosSetDriveMapping(USHORT usDriveNumber, PCSZ pszHostFolder);

// ---- The program's own files ---------------------------------------------
// Files the program keeps for itself outside the user's folders (copies of
// unsaved work), named by host path (UTF-8) and never shown as drives.

// The host folder pszName (say "velmar/recovery") inside the user's state
// folder: $XDG_STATE_HOME when it is an absolute path, else
// $HOME/.local/state. Creates nothing. ERROR_PATH_NOT_FOUND when neither
// can be used, ERROR_BUFFER_OVERFLOW when it does not fit.
USHORT DosQueryStateFolder(PCSZ pszName, PSZ pszHostFolder, USHORT cbHostFolder);
// Creates the host folder, and the folders above it that are missing, each
// open to its owner only (mode 0700). NO_ERROR when it is there as a folder.
USHORT DosCreateStateFolder(PCSZ pszHostFolder);
// The names of the regular files in a host folder, each NUL-terminated, one
// after the other in pchNames, their number in *pcNames. Names that do not
// fit are left out with ERROR_BUFFER_OVERFLOW (those that fit are given).
// A missing folder gives ERROR_PATH_NOT_FOUND.
USHORT DosListStateFolder(PCSZ pszHostFolder, PCH pchNames, ULONG cbNames, PULONG pcNames);
// Reads a regular host file whole into pBuf (never waiting on a pipe or a
// device); *pcbRead its size. ERROR_BUFFER_OVERFLOW when it is larger than
// cbBuf; ERROR_ACCESS_DENIED when it is no regular file.
USHORT DosReadStateFile(PCSZ pszHostPath, PVOID pBuf, ULONG cbBuf, PULONG pcbRead);
// Writes a host file whole, so that its name holds either the old contents
// or the new ones: a new file beside it (readable by its owner only),
// synced and renamed over it, then the folder synced (DosReplaceFile's
// code, keeping nothing of the old file).
USHORT DosWriteStateFile(PCSZ pszHostPath, const void* pData, ULONG cbData);
// Removes a host file; NO_ERROR when it is gone, also when it never was.
USHORT DosDeleteStateFile(PCSZ pszHostPath);
// The host's clock: nanoseconds since 1970-01-01 UTC.
USHORT DosQueryHostTime(long long* pllNanoseconds);
