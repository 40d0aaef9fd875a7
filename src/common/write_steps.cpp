/*
 * Keeps one process-wide write-step hook and passes each writer's step through it.
 * SetWriteStepHook swaps the stored hook, PassWriteStep asks it, and WriteStepName gives each step
 * a printable name.
 */
#include "common/write_steps.h"

#include <utility>

namespace kelvane {

namespace {

WriteStepHook& CurrentHook()
{
    // A function-local static is built on first use, so the hook exists before any writer calls
    // in, whatever order statics start in.
    static WriteStepHook hook;
    return hook;
}

} // namespace

const char* WriteStepName(WriteStep step)
{
    switch (step) {
    case WriteStep::TextTemporary:
        return "TextTemporary";
    case WriteStep::TextData:
        return "TextData";
    case WriteStep::TextRename:
        return "TextRename";
    case WriteStep::ArchiveTemporary:
        return "ArchiveTemporary";
    case WriteStep::ArchiveEntry:
        return "ArchiveEntry";
    case WriteStep::ArchiveWrite:
        return "ArchiveWrite";
    case WriteStep::ArchiveWriting:
        return "ArchiveWriting";
    case WriteStep::ArchiveRename:
        return "ArchiveRename";
    case WriteStep::ArchiveReplaced:
        return "ArchiveReplaced";
    }
    // This is reached only for a value outside the listed enumerators, such as one cast from an
    // integer.
    return "unknown";
}

WriteStepHook SetWriteStepHook(WriteStepHook hook)
{
    return std::exchange(CurrentHook(), std::move(hook));
}

bool PassWriteStep(WriteStep step, std::string_view target)
{
    const WriteStepHook& hook = CurrentHook();
    return !hook || hook(step, target);
}

} // namespace kelvane
