// What every fuzz target checks of the text store, and the little file
// handling they share.
#pragma once

#include <string>
#include <vector>

#include "store/store.h"

// The first broken invariant of the line table, the edit buffer and the
// heap, or "" when the store is whole.
std::string StoreProblem();

// The visible bytes of every line.
std::vector<std::string> StoreLines();

// Ends the run with the message on standard error, as a crash would, so
// the fuzzer keeps the input.
[[noreturn]] void FuzzFailure(const std::string& what);

std::string ReadWholeFile(const char* path);
bool WriteWholeFile(const char* path, const void* data, size_t size);

// A fresh folder under /tmp, made the current directory; its host path.
std::string MakeFuzzFolder(const char* name);
