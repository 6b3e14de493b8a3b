// The real editor in a private Xvfb, started in a folder of its own with
// its output in a file, and what a user would find afterwards. The test
// program names the binary in VELMAR_BINARY.
#pragma once

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "xvfb_support.h"

namespace xtest {

class EditorTest : public XvfbTest {
protected:
    // Starts the editor in the folder and waits until its window is there,
    // has the focus and is drawn; the window's id, or "" when none came or
    // it was never drawn.
    std::string StartEditor(const std::vector<std::string>& args, const std::string& log = "velmar.log") {
        std::vector<std::string> argv = launcher;
        argv.push_back(VELMAR_BINARY);
        argv.insert(argv.end(), args.begin(), args.end());
        return StartEditorAs(argv, log);
    }
    // The same, with the whole command line given: a program that starts
    // the editor (a shell that closes a descriptor first, say).
    std::string StartEditorAs(const std::vector<std::string>& argv, const std::string& log = "velmar.log") {
        const Screen::Pixels empty = Snapshot();
        // The recovery copies go to the test's own state folder; a test's own
        // variables come after, so they may set another.
        std::vector<std::string> env = {"XDG_STATE_HOME=" + stateDir};
        env.insert(env.end(), environment.begin(), environment.end());
        editor = Start(argv, env, dir + "/" + log, startIn.empty() ? dir : startIn);
        const std::string window = FindWindow(editor);
        if (window.empty()) return "";
        Xdo("windowfocus --sync " + window);
        return WaitScreenChange(empty) ? window : "";
    }

    // Waits for the editor to end; its exit code, or -1.
    int EditorExit() {
        const int code = WaitExit(editor, std::chrono::seconds(20));
        if (code != -1) editor = 0;
        return code;
    }

    std::string File(const std::string& name) const { return ReadAll(dir + "/" + name); }
    std::string Log(const std::string& name = "velmar.log") const { return File(name); }

    // The screen saved where the variable names, when it is set.
    static void ShotFor(const char* variable) {
        if (const char* shot = getenv(variable)) Shell(std::string("import -window root ") + shot);
    }

    // How a test may start it otherwise: under a program that runs it
    // (prlimit, setpriv), with variables set ("NAME=value"), in another folder.
    std::vector<std::string> launcher, environment;
    std::string startIn;

    static std::string OpenToAll(const TempDir& folder) {
        std::error_code ignored;
        std::filesystem::permissions(folder.path(), std::filesystem::perms(01777), ignored);
        return folder.path().string();
    }

    TempDir folder;
    const std::string dir = folder.path().string();
    // Where the editor keeps its recovery copies (XDG_STATE_HOME): open to
    // every user, as a test may run the editor as another (setpriv).
    TempDir stateFolder;
    const std::string stateDir = OpenToAll(stateFolder);
    pid_t editor = 0;
};

}  // namespace xtest
