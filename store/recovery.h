// Recovery copies: the unsaved work of a document, kept while it is edited in
// the user's state folder (velmar/recovery), so that a crash, a kill or a
// power loss costs at most the last seconds. One file per document, holding
// a small header (the document's host path, the time, what its file was at
// load) and the text as the file would hold it. The window layer decides when
// to write one; the rules of naming, finding and removing them are here.
#pragma once

#include "pm_types.h"

#include "store.h"

#include <cstddef>

// The folder below the state folder.
constexpr PCSZ szRecoveryFolder = "velmar/recovery";

// A copy as it was read back (ReadRecoveryCopy).
struct RecoveryCopy {
    char copyPath[CCHMAXHOSTPATH];      // the copy itself
    char documentPath[CCHMAXHOSTPATH];  // the document's file; empty: untitled
    char folder[CCHMAXHOSTPATH];        // the current folder when it was written
    char emergencyPath[CCHMAXHOSTPATH]; // the emergency copy beside it; empty: none
    long long saved;                    // nanoseconds since 1970
    DocumentFile loaded;                // the file as the document was read from it
    unsigned long long textSize;        // bytes of text, CR LF line ends
    const char* text;                   // points into the bytes that were read
};

// Writes the document's recovery copy, or replaces it (docName: its name;
// empty for an untitled document). FALSE when it could not be written; the
// first failure of the session is said on standard error.
BOOL WriteRecoveryCopy(const CHAR* docName);
// The session ends without asking (a signal, the display gone): the copy is
// written once more, naming the emergency copy beside the document
// (emergencyHost; null or empty when there is none), and every copy is kept
// from now on, whatever ends the program.
void RecordEmergencyCopy(const CHAR* docName, const char* emergencyHost);
// The document was saved: its copies are stale, the one it was recovered
// from and one declined at the start included.
void RemoveRecoveryCopies();
// The document is discarded (New, Open, the end of the program): its own
// copy goes, and the one it was recovered from, unless the session ended
// without asking.
void DropRecoveryCopy();

// At the start, with the document just read from docName (or new and
// untitled): the newest copy of that file (or of an untitled document
// written in the same current folder) that is newer than the file and holds
// something else. Reads the recovery folder once; FALSE when there is none.
// The copy's text stays valid until the next call.
BOOL FindRecoveryCopy(const CHAR* docName, RecoveryCopy* copy);
// Yes: the document becomes the copy's text, its file (for the check before
// a save) the file as the copy's session had read it. A load result; on
// failure there is no document, as after a failed LoadFile.
SHORT RestoreRecoveryCopy(const RecoveryCopy& copy);
// No: the copy stays until the document is next saved.
void DeclineRecoveryCopy(const RecoveryCopy& copy);

// The copy's time as the start's question names it ("2026-12-25 14:02").
void FormatCopyTime(long long saved, char* out, size_t size);

// velmar --recover: every copy in the folder, with its document, time and
// size, on standard output. The exit code: 0, or 1 when the list could not
// be written.
int ListRecoveryCopies();

// ---- The file (recoveryfile.cpp) --------------------------------------------

// The copy's bytes: the header and the text. FALSE when it would not fit in
// room bytes.
BOOL EncodeRecoveryCopy(const RecoveryCopy& copy, char* out, size_t room, size_t* size);
// Reads the header of bytes into copy; FALSE for anything that is not a
// whole, undamaged copy. copy.text then points into bytes.
BOOL DecodeRecoveryCopy(const char* bytes, size_t size, RecoveryCopy* copy);
// Turns the document's lines into text as a file holds it, into out; FALSE
// when it does not fit in room.
BOOL EncodeDocumentText(char* out, size_t room, size_t* size);
// Replaces the document by text as a file holds it (CR LF, any length);
// the previous document must already be discarded. A load result.
SHORT LoadDocumentText(char* text, size_t size);
