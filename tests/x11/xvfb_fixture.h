// A private Xvfb for one test, the programs started in it, and waiting for
// what a user would see, each wait bounded by a deadline rather than a sleep.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace xtest {

std::string Shell(const std::string& command);
bool HaveTool(const char* name);
std::string ReadAll(const std::string& path);
// Polls `done` every 20 ms until it is true or `limit` has passed.
bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(10));
// A child's exit code once it ends within `limit`, else -1.
int WaitExit(pid_t pid, std::chrono::milliseconds limit);

class XvfbTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Options for the server beyond the screen (extensions, listening).
    virtual std::vector<std::string> ServerOptions() const { return {"-nolisten", "tcp"}; }
    virtual std::string ScreenSize() const { return "1024x768x24"; }
    // Ends the server, as when the user's session ends under the program.
    void StopServer();

    // Starts a program in the server with extra environment settings
    // ("NAME=value"); its output goes to `log` (or /dev/null).
    pid_t Start(const std::vector<std::string>& args, const std::vector<std::string>& env = {},
                const std::string& log = "/dev/null", const std::string& cwd = "");
    // The program's mapped top-level window, waited for; empty if none came.
    std::string FindWindow(pid_t pid);
    // The window's drawable size.
    void WindowSize(const std::string& id, long* cx, long* cy);
    std::string Xdo(const std::string& args) { return Shell("xdotool " + args); }

    std::string display;          // ":n"
    std::vector<pid_t> children;  // stopped at the end
private:
    pid_t xvfb_ = -1;
};

}  // namespace xtest
