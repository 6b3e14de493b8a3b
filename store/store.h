// The text store: the line table, the document heap and the edit buffer; the
// editing primitives; text files; forward search; file names.
//
// Every line is its visible bytes (0 to 253), an LF and a NUL, in a heap
// block of exactly that size, except the buffered line, which lives in
// editBuffer. Editing works on the buffered line only; SelectEditLine makes
// a line the buffered one.
#pragma once

#include "pm_heap.h"
#include "pm_kernel.h"
#include "pm_types.h"

// ---- Limits --------------------------------------------------------------

constexpr SHORT MAXLINES = 4096;         // lines in a document
constexpr SHORT MAXLINELENGTH = 253;     // visible bytes of a line
constexpr USHORT EDITBUFFERSIZE = 256;
constexpr USHORT FILENAMESIZE = 128;     // szFileName and the names the dialogs read
constexpr LONG MAXFILESIZE = 50000;      // bytes on disk

// ---- The document --------------------------------------------------------

#pragma pack(push, 1)
struct LineEntry {
    FARPTR text;   // the line's bytes: a heap block (selHeap:offset) or editBuffer
    BYTE size;     // visible length + 2, counting the LF and the NUL
};
#pragma pack(pop)
static_assert(sizeof(LineEntry) == 5, "a line entry is 5 bytes, no gaps");

extern LineEntry lineTable[MAXLINES];
extern SHORT lastLine;               // index of the last line; -1 before any document
extern BYTE editBuffer[EDITBUFFERSIZE];
extern SHORT bufferedLine;           // the line whose entry points at editBuffer
extern HHEAP hHeap;                  // the document heap; 0 until the first document
extern SEL selHeap;                  // selector of the heap's segment
extern FARPTR fpEditBuffer;          // far pointer to editBuffer

// Computes fpEditBuffer. The program's first action; the store also does it
// on first need, so calling it again changes nothing.
void InitEditBufferPointer();

// Shows "Program Error: %s" with the text and ends the program. Defined by
// the window layer; the store reports heap failures through it.
[[noreturn]] void FatalError(const char* text);

// ---- Line table and edit buffer ------------------------------------------

// A document of one empty line in a new 4096-byte heap. Does not release an
// earlier heap: call DiscardDocument first when there was one.
void NewDocument();
// Destroys the document heap, if any; hHeap keeps its old value. The
// document then has no lines (lastLine -1) until the next one is made, and
// no file (documentFile, fLongLinesSplit).
void DiscardDocument();

// The line's far pointer, or NULLFARPTR outside 0..lastLine.
FARPTR LineText(SHORT line);
// The line's visible length, or 0 outside 0..lastLine.
SHORT LineLength(SHORT line);
// The line's bytes as a host pointer (visible bytes, LF, NUL), or nullptr
// outside 0..lastLine; valid until the next change to the document.
const CHAR* LineBytes(SHORT line);

// Moves a heap line into editBuffer (the caller guarantees it is in the heap).
void FetchLine(SHORT line);
// Moves the buffered line into a fresh heap block.
void StoreLine(SHORT line);
// Makes line the buffered one: stores the old one, fetches the new one.
void SelectEditLine(SHORT line);

// ---- Line editing --------------------------------------------------------
// Each works on the buffered line and refuses any other. After SplitLine and
// JoinLine, which move the buffered entry, bufferedLine already names it.

BOOL InsertChar(SHORT line, BYTE ch, SHORT col, BOOL insertMode);
BOOL DeleteChar(SHORT line, SHORT col);
void SplitLine(SHORT line, SHORT col);
BOOL JoinLine(SHORT line);
void DeleteLine(SHORT line);

// ---- Text files ----------------------------------------------------------

// LoadFile results; ErrorText gives their texts.
constexpr SHORT LOAD_OK = 0;
constexpr SHORT LOAD_OPEN_FAILURE = 1;
constexpr SHORT LOAD_TOO_LARGE = 2;
constexpr SHORT LOAD_TOO_MANY_LINES = 3;
constexpr SHORT LOAD_NO_HEAP = 4;
constexpr SHORT LOAD_NUL_BYTES = 6;   // 5 stays the unidentified error
constexpr SHORT LOAD_DATA_AFTER_EOF = 7;

// Loads the file into a new document heap; the previous one must already be
// discarded. On failure nothing of the partial document is left: lastLine is
// -1, and a heap made for it is destroyed with hHeap set to 0. A file that
// saving would cut is refused: one with a NUL byte before its end (no text),
// or with anything but further Ctrl-Z bytes after the Ctrl-Z that ends the
// data. On success the file becomes documentFile, and fLongLinesSplit says
// whether a line longer than MAXLINELENGTH became several.
SHORT LoadFile(const CHAR* name);
// What LoadFile would answer for the file now, short of making the heap,
// with nothing of the document touched: lets a caller keep its document
// until the new file is known to be readable.
SHORT CheckLoadFile(const CHAR* name);
// Set by every LoadFile, cleared by DiscardDocument: TRUE when the file read
// had lines longer than a line can hold, so that saving it would not write
// back what was read.
extern BOOL fLongLinesSplit;

// What a save did (SaveDocumentTo).
constexpr SHORT WRITE_DONE = 0;       // the file holds the document
constexpr SHORT WRITE_UNSYNCED = 1;   // it does, but its folder could not be synced (errno tells why)
constexpr SHORT WRITE_FAILED = 2;     // nothing was changed on disk
constexpr SHORT WRITE_TAKEN = 3;      // the name was to be new and is taken: nothing was written
constexpr SHORT WRITE_DAMAGED = 4;    // written over in place, failed, and the old bytes could not be put back

// Writes the document to name, CR LF after every line, or to documentFile
// when name is null (by the host name it was read from or last written to,
// whatever became of the name's case or the file since). The old file is
// replaced only once the new contents are safely on disk; with mustBeNew a
// file that is there by then is not replaced at all. Once written (DONE or
// UNSYNCED) the file becomes documentFile; a damaged documentFile is
// remembered as it is left, so that writing it again asks nothing.
SHORT SaveDocumentTo(const CHAR* name, BOOL mustBeNew);
// SaveDocumentTo(name, FALSE) and SaveDocumentTo(nullptr, FALSE); TRUE once written.
BOOL SaveFile(const CHAR* name);
BOOL SaveDocumentFile();
// Writes the document to a host path as SaveFile does, and changes nothing
// else; with mustBeNew it never replaces a file that is already there. For
// copies of the document that are not its file.
BOOL WriteDocument(const char* hostPath, BOOL mustBeNew);
const CHAR* ErrorText(SHORT code);
// Why LoadFile gave `result` for the name: the host's reason for a file that
// could not be opened ("No such file or directory", "Is a directory",
// "Permission denied"...), else ErrorText's. Host text, for standard error.
const CHAR* LoadFailureReason(const CHAR* name, SHORT result);
// Writes the document as an emergency copy when the session ends: beside
// the document named (the current directory when docName is empty), or in
// the home folder when that folder cannot be written; NOTES.TXT gives
// NOTES.SAV, numbered (NOTES-1.SAV...) when taken. Never over an existing
// file, never over the document, and the name is taken only with all of the
// copy on disk. TRUE with the host path of the copy in hostName; FALSE with
// the first name tried there (empty when none) and errno telling why.
BOOL SaveEmergencyCopy(const CHAR* docName, CHAR* hostName, USHORT cbHostName);

// ---- The document's file -------------------------------------------------

// The file the document was read from or last written to, by the host path
// the kernel resolved for it, and what it was then: a file another program
// has changed since is not written over without asking, even one whose
// size and modification time were put back.
struct DocumentFile {
    char hostPath[CCHMAXHOSTPATH];   // empty: none (untitled, or no document)
    unsigned long long device, inode, size;
    long long modified;              // nanoseconds since the epoch
    long long changed;               // the inode's change time, likewise
};
extern DocumentFile documentFile;

// What saving to a name would write over (CheckSaveTarget).
constexpr SHORT TARGET_UNUSABLE = 0;   // cannot be written: no folder, a directory, read-only...
constexpr SHORT TARGET_NEW = 1;        // nothing there yet (or the document's file was deleted)
constexpr SHORT TARGET_OTHER = 2;      // a file that is not the document's
constexpr SHORT TARGET_OWN = 3;        // the document's file, as last read or written
constexpr SHORT TARGET_CHANGED = 4;    // the document's file, changed since by another program

SHORT CheckSaveTarget(const CHAR* name);
// The same for documentFile itself.
SHORT CheckDocumentTarget();

// ---- Search --------------------------------------------------------------

// Finds pattern from (line, col) towards the end; on success line and col
// are the match's line and the column after it.
BOOL FindText(const CHAR* pattern, SHORT& line, SHORT& col);

// ---- File names ----------------------------------------------------------

// "C:\" and the current directory of the current drive into buffer. A size
// below 4 writes nothing. FALSE when the directory could not be given whole
// (the buffer then holds only the drive).
BOOL QueryCurrentDir(CHAR* buffer, USHORT size);
// The current directory as the dialogs show it: whole when it fits, else the
// drive, "..." and as many of its last names as fit ("C:\...\SUB\DEEP"),
// never a wrong directory. A size below 8 writes nothing.
void QueryShownDir(CHAR* buffer, USHORT size);
// Completes typed into a full path in result (FILENAMESIZE bytes), slashes
// turned into backslashes. FALSE, with result untouched, when the path would
// not fit or the directory it needs cannot be named.
BOOL MakeFullPath(const CHAR* typed, CHAR* result);
// The last component of path, converted to upper case in place.
CHAR* BaseName(CHAR* path);
// The characters after the first dot of name, or its terminating NUL.
const CHAR* FileExtension(const CHAR* name);
CHAR* FileExtension(CHAR* name);
