// Inside the store: the text-mode stream rules and the safe replacement of a
// file, below LoadFile and SaveFile.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <functional>
#include <vector>

#include "store.h"

// Applies the platform's text-mode rules to bytes read whole, in place: the
// data ends at the first Ctrl-Z, CR LF becomes LF and a lone CR stays.
// Returns the new size.
size_t TranslateText(char* data, size_t size);

// The translated text, taken a record at a time.
struct TextReader {
    const char* next = nullptr;
    const char* end = nullptr;
};

// Takes one record as fgets does: at most limit - 1 bytes, up to and
// including an LF. A full record directly followed by its LF takes that LF
// as well, so a line of exactly limit - 1 bytes is one record, not two.
// Sets *start to its first byte and returns its length (0 at the end).
size_t NextRecord(TextReader* reader, const char** start, int limit);

// Appends a NUL-terminated line to out, LF as CR LF. Returns the new end.
char* EncodeTextLine(char* out, const char* text);

// Writes size bytes to the file at hostPath (symbolic links followed) so
// that the name always holds either the old file or the new one, whole: a
// temporary file beside the target, synced and renamed over it, then the
// folder synced. The new file gets the old one's owner and group (each on
// its own), then its mode and extended attributes (ACLs among them); a file
// that cannot keep them (a FAT or exFAT volume, which cannot hold modes or
// owners, refuses to set them), a file with several hard links, or one in a folder
// where no temporary file can be made, is written in place: the room is
// reserved first and the old bytes are put back after any failure. With
// mustBeNew an existing file is never replaced (WRITE_TAKEN). A WRITE_*
// result; on WRITE_DONE and WRITE_UNSYNCED (errno tells why) *written
// describes the file, and on WRITE_DAMAGED what is left of it.
SHORT ReplaceFile(const char* hostPath, const char* data, size_t size, bool mustBeNew, struct stat* written);
// Writes size bytes as a new file at hostPath, taking the name only once
// they are all on disk: never over anything there, a symbolic link or a
// name that appears meanwhile included (WRITE_TAKEN). On a volume that can
// neither rename without replacing nor link (FAT through FUSE), the name is
// claimed by an empty file first, which the finished one then replaces. A
// new file's mode is the volume's own where it cannot hold one.
SHORT WriteNewFile(const char* hostPath, const char* data, size_t size, struct stat* written);

// Test hooks: the write that would take the total written past this many
// bytes fails with ENOSPC, once; a negative count turns it off.
void FailWritesAfter(long long bytes);
// The steps of a save where a test can step in.
enum class SaveStep {
    Owner,        // changing the new file's owner
    Group,        // changing its group
    Attributes,   // giving it an extended attribute
    Rename,       // putting it in place
    FolderSync,   // syncing the folder after the rename
    WriteBack,    // putting the old bytes back after an in-place write failed
    Mode,         // setting the new file's mode
    NoReplace,    // renaming it without replacing anything (renameat2)
    SecondName,   // else giving it its name as a second link
    Count
};
// Makes the step fail with error from now on (0: let it run again).
void FailSaveStep(SaveStep step, int error);
// Runs action just before the step, every time (empty: nothing).
void BeforeSaveStep(SaveStep step, std::function<void()> action);
// Clears every test hook.
void ClearSaveHooks();

// The document as a text file's bytes; false when there is no document.
bool EncodeDocument(std::vector<char>* bytes);
// Encodes the document and writes it with ReplaceFile.
SHORT EncodeAndReplace(const char* hostPath, bool mustBeNew, struct stat* written);
// Makes the host file documentFile, as it is now.
void RememberDocumentFile(const char* hostPath, const struct stat& st);
