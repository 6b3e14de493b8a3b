// Inside the store: the text-mode stream rules, below LoadFile and SaveFile.
#pragma once

#include <cstddef>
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

// The document as a text file's bytes; false when there is no document.
bool EncodeDocument(std::vector<char>* bytes);
// What a kernel write's result means to the document: a WRITE_* result.
SHORT WriteResult(USHORT rc);
// Encodes the document and writes it with DosReplaceFile; a WRITE_* result.
SHORT EncodeAndReplace(const char* hostPath, bool mustBeNew, PFILEIDENTITY written);
// Makes the host file documentFile, as it is now.
void RememberDocumentFile(const char* hostPath, const FILEIDENTITY& id);
