#pragma once
// A seam for durability tests: every step of writing a text file or an archive passes through
// one hook, so a test can make any step fail as a full or broken disk would, or end the process
// right there as a crash or power cut would. The hook is empty unless a test sets one, and then
// nothing changes.

#include <functional>
#include <string_view>

namespace kelvane {

enum class WriteStep {
    TextTemporary,    // WriteTextFile: before the temporary file is created
    TextData,         // WriteTextFile: before the text goes into it
    TextRename,       // WriteTextFile: before it replaces the file
    ArchiveTemporary, // archive writes: before the new archive is started beside the old one
    ArchiveEntry,     // archive writes: before one entry is added (target: the entry's name)
    ArchiveWrite,     // archive writes: before the new archive is written out
    ArchiveWriting,   // archive writes: while libzip writes it out (may come several times)
    ArchiveRename,    // archive writes: before the new archive replaces the old one
    ArchiveReplaced,  // archive writes: after the rename; only ending the process is possible here
};

const char* WriteStepName(WriteStep step);

// Called with the step and the file (or entry) it concerns; returning false makes that step
// fail. An empty hook lets every step pass.
using WriteStepHook = std::function<bool(WriteStep step, std::string_view target)>;
// Installs a hook and returns the previous one.
WriteStepHook SetWriteStepHook(WriteStepHook hook);

// What the writers call before each step: true when the step may go on.
bool PassWriteStep(WriteStep step, std::string_view target);

} // namespace kelvane
