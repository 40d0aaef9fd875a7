/*
 * Keeps the fatal-error and assertion handlers as replaceable callables that print to stderr by
 * default. ShowFatalError and AssertFailed call whichever handler is current and then end the
 * process anyway. The setters swap in a new handler and return the old one so it can be restored.
 * LoadError builds its message from the place and the problem.
 */
#include "common/fatal_error.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace kelvane {

namespace {

// A function-local static is built on first call, so the default handler exists whenever it is
// first needed.
FatalErrorHandler& CurrentFatalHandler()
{
    static FatalErrorHandler handler = [](const std::string& text) {
        std::fprintf(stderr, "%s\n", text.c_str());
    };
    return handler;
}

AssertHandler& CurrentAssertHandler()
{
    static AssertHandler handler = [](const char* expression, const char* file, int line) {
        std::fprintf(stderr, "Assertion failed: %s (%s:%d)\n", expression, file, line);
    };
    return handler;
}

// Example: file "a.ini", section "x", empty key, problem "bad" gives: Error in "a.ini", section
// [x]: bad.
std::string DescribeLoadError(const std::string& file, const std::string& section, const std::string& key,
                              const std::string& problem)
{
    std::string where = "\"" + file + "\"";
    if (!section.empty())
        where += ", section [" + section + "]";
    if (!key.empty())
        where += ", key \"" + key + "\"";
    return "Error in " + where + ": " + problem;
}

} // namespace

void ShowFatalError(const std::string& Text)
{
    // An empty handler is skipped, so the process still exits with status 2.
    if (CurrentFatalHandler())
        CurrentFatalHandler()(Text);
    // A handler that returns has shown the message; nothing of the caller may run on.
    std::_Exit(2);
}

FatalErrorHandler SetFatalErrorHandler(FatalErrorHandler handler)
{
    return std::exchange(CurrentFatalHandler(), std::move(handler));
}

LoadError::LoadError(std::string file, std::string section, std::string key, const std::string& problem)
    : std::runtime_error(DescribeLoadError(file, section, key, problem)), file_(std::move(file)),
      section_(std::move(section)), key_(std::move(key)), problem_(problem)
{
}

AssertHandler SetAssertHandler(AssertHandler handler)
{
    return std::exchange(CurrentAssertHandler(), std::move(handler));
}

void AssertFailed(const char* expression, const char* file, int line)
{
    if (CurrentAssertHandler())
        CurrentAssertHandler()(expression, file, line);
    // Runs even when the handler returns, so a failed assertion never continues.
    std::abort();
}

} // namespace kelvane
