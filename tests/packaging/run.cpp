/*
 * Runs a program in a forked child with its output sent to two temporary files, waits for it to
 * end and reads them back. Have goes through the same route to ask the shell, and the other
 * helpers let a test see what a program left on disk.
 */
#include "run.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace packaging {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

Result RunProgram(const std::vector<std::string>& argv, const RunOptions& options) {
    // The output goes to files beside, not inside, the folder the program runs in.
    TempDir capture;
    fs::path outPath = capture.path() / "out", errPath = capture.path() / "err";
    pid_t pid = fork();
    if (pid == 0) {
        int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int none = open("/dev/null", O_RDONLY);
        if (out < 0 || err < 0 || none < 0) _exit(126);
        // Input comes from /dev/null, so a program that reads it meets end of file instead of
        // waiting.
        dup2(none, 0), dup2(out, 1), dup2(err, 2);
        if (!options.cwd.empty() && chdir(options.cwd.c_str()) != 0) _exit(126);
        for (const auto& [name, value] : options.env)
            value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
        std::vector<char*> args;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        // Reached only when execvp fails. _exit skips destructors, so the child does not remove
        // the capture folder the parent still reads.
        _exit(127);
    }
    Result r;
    int status = 0;
    // Death by signal 9 gives 137; a failed fork leaves code at -1.
    if (pid > 0 && waitpid(pid, &status, 0) == pid)
        r.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.out = ReadFile(outPath);
    r.err = ReadFile(errPath);
    return r;
}

bool Have(const std::string& program) {
    // The name is passed as $0, so the shell does not parse it as code.
    return RunProgram({"sh", "-c", "command -v \"$0\"", program}).code == 0;
}

std::vector<std::string> ListFiles(const fs::path& root) {
    std::vector<std::string> files;
    std::error_code ec;
    // With ec, a missing root gives an empty list instead of throwing.
    for (auto it = fs::recursive_directory_iterator(root, ec); it != fs::recursive_directory_iterator(); ++it)
        if (!it->is_directory()) files.push_back(fs::relative(it->path(), root).string());
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace packaging
