/*
 * Moves whole files between disk and strings byte for byte; a file that cannot be opened reads as
 * an empty string, while a folder that cannot be opened makes the listing throw.
 */
#include "host_file.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

std::string ReadHostFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteHostFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::vector<std::string> FolderEntriesOf(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}
