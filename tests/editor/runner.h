// Runs the real editor in this process on the headless host, with a script of
// steps that run whenever it waits for input. Shared by the editor's tests
// and benchmarks.
//
// The editor ends through the C library's exit; programs that use this are
// linked with --wrap=exit, so that exit throws EditorExited with the code,
// which RunEditor catches.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/testbed/testbed.h"
// What the scenarios read and name: the store, the document, the view, the
// windows and the identifiers.
#include "core/document.h"
#include "core/editor.h"
#include "core/view.h"
#include "resources/ids.h"
#include "store/store.h"
#include "window/startup.h"

struct EditorExited {
    int code;
};

using Step = std::function<void()>;
using Script = std::vector<Step>;

// Appends the steps of b to a.
Script operator+(Script a, const Script& b);

// Starts the editor with the arguments (argv[1] on) and runs the script.
// Returns the exit code. HeadlessScriptOver passes through when the script
// runs out while the editor waits.
int RunEditor(const std::vector<std::string>& args, Script script);
