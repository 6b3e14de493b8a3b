// Whole host files and folder listings, as a test checks what is on disk.
#pragma once

#include <string>
#include <vector>

std::string ReadHostFile(const std::string& path);
void WriteHostFile(const std::string& path, const std::string& bytes);
// The names in a folder, hidden ones included, sorted.
std::vector<std::string> FolderEntriesOf(const std::string& folder);
