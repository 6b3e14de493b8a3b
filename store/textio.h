// Inside the store: the text-mode stream rules and the safe replacement of a
// file, below LoadFile and SaveFile.
#pragma once

#include <cstdio>

// Reads a stream as the platform's text mode does: CR LF becomes LF, a lone
// CR stays, and Ctrl-Z ends the data.
struct TextReader {
    FILE* file = nullptr;
    bool ended = false;
};

// Reads one record as fgets does, from the translated bytes: at most
// limit - 1 bytes, up to and including an LF, then a NUL. Returns the number
// of bytes read (0 at the end of the data); *failed is set on a read error.
int ReadRecord(TextReader* reader, char* buffer, int limit, bool* failed);

// Writes a NUL-terminated line, LF as CR LF. False when the stream fails.
bool WriteTextLine(FILE* file, const char* text);

// A file that replaces the one at hostPath once committed: a temporary file
// beside the real target (symbolic links followed), or the target itself
// when it has several hard links or no temporary file can be made there.
struct Replacement {
    FILE* file = nullptr;
    char target[4096] = {};
    char temporary[4096] = {};   // empty when writing in place
    bool existed = false;
    unsigned mode = 0;
    unsigned uid = 0, gid = 0;
};

bool OpenReplacement(const char* hostPath, Replacement* r);
// Flushes and syncs the new contents and puts them in place; on any failure
// the old file is left as it was (unless written in place) and false returned.
bool CommitReplacement(Replacement* r);
// Drops the new contents.
void AbortReplacement(Replacement* r);
