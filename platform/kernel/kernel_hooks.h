// Test hooks of the kernel's file writes (DosReplaceFile, DosWriteNewFile,
// DosWriteStateFile): where a test makes a write fail, or steps in just
// before a step, to reach the paths a real disk rarely takes.
#pragma once

#include <functional>

// The write that would take the total written past this many bytes fails
// with ENOSPC, once; a negative count turns it off.
void FailWritesAfter(long long bytes);
// The steps of a write where a test can step in.
enum class SaveStep {
    Owner,        // changing the new file's owner
    Group,        // changing its group
    Attributes,   // giving it an extended attribute
    Rename,       // putting it in place
    FolderSync,   // syncing the folder after the rename
    WriteBack,    // putting the old bytes back after an in-place write failed
    Mode,         // setting the new file's mode
    NoReplace,    // renaming it without replacing anything (renameat2)
    SecondName,   // else giving it its name as a second link
    Count
};
// Makes the step fail with error from now on (0: let it run again).
void FailSaveStep(SaveStep step, int error);
// Runs action just before the step, every time (empty: nothing).
void BeforeSaveStep(SaveStep step, std::function<void()> action);
// Clears every test hook.
void ClearSaveHooks();
