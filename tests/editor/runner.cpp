#include "runner.h"

// True while RunEditor runs the editor.
static bool fInEditor = false;

// The editor's exit, turned into an exception that RunEditor catches; an
// exit from anywhere else (a fuzzer's driver) ends the process as usual.
extern "C" [[noreturn]] void __real_exit(int code);
extern "C" [[noreturn]] void __wrap_exit(int code) {
    if (!fInEditor) __real_exit(code);
    throw EditorExited{code};
}

Script operator+(Script a, const Script& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

int RunEditor(const std::vector<std::string>& args, Script script) {
    std::vector<std::string> argStrings = {"velmar"};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& s : argStrings) argv.push_back(s.data());
    argv.push_back(nullptr);

    HeadlessSetScript(std::move(script));
    struct InEditor {
        InEditor() { fInEditor = true; }
        ~InEditor() { fInEditor = false; }
    } inEditor;
    try {
        return EditorMain(int(argStrings.size()), argv.data());
    } catch (const EditorExited& e) {
        return e.code;
    }
}
