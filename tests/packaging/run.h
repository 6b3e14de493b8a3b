// Running the programs a user or a packager would run: the editor itself,
// cmake --install, cpack and the validators, with their output collected.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "temp_dir.h"

namespace packaging {

struct Result {
    int code = -1;  // the exit code, or 128 + the signal that ended it
    std::string out, err;
};

struct RunOptions {
    std::filesystem::path cwd;                                 // empty: the test's own
    std::map<std::string, std::optional<std::string>> env;    // nullopt removes the variable
};

Result RunProgram(const std::vector<std::string>& argv, const RunOptions& options = {});

// True when the program is found on PATH.
bool Have(const std::string& program);

using testsupport::TempDir;

// Every regular file under root, as paths relative to it, sorted.
std::vector<std::string> ListFiles(const std::filesystem::path& root);

std::string ReadFile(const std::filesystem::path& path);

}  // namespace packaging
