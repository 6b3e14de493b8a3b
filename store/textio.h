// Inside the store: the text-mode stream rules and the safe replacement of a
// file, below LoadFile and SaveFile.
#pragma once

#include <sys/stat.h>

#include <cstddef>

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
// folder synced. A file with several hard links, or in a folder where no
// temporary file can be made, is written in place: the room is reserved
// first and the old bytes are put back after any failure. With mustBeNew an
// existing file is never replaced. On success *written describes the file.
bool ReplaceFile(const char* hostPath, const char* data, size_t size, bool mustBeNew,
                 struct stat* written);

// Test hook: the write that would take the total written past this many
// bytes fails with ENOSPC, once; a negative count turns it off.
void FailWritesAfter(long long bytes);

// Encodes the document as a text file and writes it with ReplaceFile.
bool EncodeAndReplace(const char* hostPath, bool mustBeNew, struct stat* written);
// Makes the host file documentFile, as it is now.
void RememberDocumentFile(const char* hostPath, const struct stat& st);
