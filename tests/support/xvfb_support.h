// What the tests under a real X server share: a private Xvfb for one test,
// the programs started in it, and waiting with a deadline for what a user
// would see (a window, a title, a file, an exit, the screen) instead of
// sleeping and hoping the machine was fast enough.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "temp_dir.h"

namespace xtest {

// A command's standard output without its trailing line ends; `status` gets
// what pclose returned.
std::string Shell(const std::string& command, int* status = nullptr);
bool HaveTool(const char* name);
std::string ReadAll(const std::string& path);
// Polls `done` every 20 ms until it is true or `limit` has passed.
bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(10));
// A child's exit code, or 128 + the signal that ended it, once it ends
// within `limit`; else -1.
int WaitExit(pid_t pid, std::chrono::milliseconds limit);
// Starts a program in `cwd` with its output going to `log`. `env` holds
// "NAME=value" to set and bare "NAME" to remove from the environment.
pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& env = {},
            const std::string& log = "/dev/null", const std::string& cwd = "");

using testsupport::TempDir;

// The server's screen as it holds it: Xvfb keeps it in an XWD file under
// -fbdir, mapped into memory, so it can be read without asking the server.
class Screen {
public:
    using Pixels = std::vector<uint32_t>;
    ~Screen();
    bool Map(const std::string& file);
    void Unmap();
    Pixels Snapshot() const;
    // How many pixels two snapshots differ in (all of them for other sizes).
    static size_t Differing(const Pixels& a, const Pixels& b);

private:
    const unsigned char* map_ = nullptr;
    size_t size_ = 0;
    size_t offset_ = 0, rows_ = 0, stride_ = 0, width_ = 0, pixelBytes_ = 4;
};

class XvfbTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Options for the server beyond the screen (extensions, listening).
    virtual std::vector<std::string> ServerOptions() const { return {"-nolisten", "tcp"}; }
    virtual std::string ScreenSize() const { return "1024x768x24"; }
    // Ends the server, as when the user's session ends under the program.
    void StopServer();
    // Stops the server's process, or lets it go on, as a hung server would.
    void PauseServer(bool paused);

    // Starts a program in the server; see Spawn. It is ended at the end.
    pid_t Start(const std::vector<std::string>& args, const std::vector<std::string>& env = {},
                const std::string& log = "/dev/null", const std::string& cwd = "");
    // The program's mapped top-level window, waited for; empty if none came.
    std::string FindWindow(pid_t pid);
    // The window's drawable size.
    void WindowSize(const std::string& id, long* cx, long* cy);
    std::string Title(const std::string& id) { return Xdo("getwindowname " + id); }
    // Waits until the window has that title.
    bool WaitTitle(const std::string& id, const std::string& title);
    std::string Xdo(const std::string& args) { return Shell("xdotool " + args); }

    // What the screen shows now, to compare with after an action.
    Screen::Pixels Snapshot() const { return screen_.Snapshot(); }
    // Waits until the screen differs from `before` by more than a blinking
    // caret can make (a message box came or went, a typed key was drawn)
    // and has then stayed the same for two polls.
    bool WaitScreenChange(const Screen::Pixels& before, std::chrono::milliseconds limit = std::chrono::seconds(10));
    // Does `action` (keys sent, say) and waits for the screen to change so.
    bool ScreenChangesAfter(const std::function<void()>& action) {
        const Screen::Pixels before = Snapshot();
        action();
        return WaitScreenChange(before);
    }

    std::string display;          // ":n"
    std::vector<pid_t> children;  // stopped at the end

private:
    pid_t xvfb_ = -1;
    TempDir fbdir_;
    Screen screen_;
};

}  // namespace xtest
