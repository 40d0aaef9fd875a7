#pragma once
// The two error channels of bad data: ShowFatalError ends the program with a message, and
// LoadError carries what failed and where (file, section, key) up to whoever reports it.

#include <functional>
#include <stdexcept>
#include <string>

namespace kelvane {

using FatalErrorHandler = std::function<void(const std::string& text)>;

// Shows Text and ends the program at once (no close handling, so no save). Goes through the
// installed handler; if the handler returns, the process exits with status 2.
[[noreturn]] void ShowFatalError(const std::string& Text);

// Installs a handler and returns the previous one. The program's handler shows a message box;
// tests install one that throws FatalError so every fatal path is testable.
FatalErrorHandler SetFatalErrorHandler(FatalErrorHandler handler);

// What a test handler throws.
class FatalError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A data file that could not be loaded. what() is the complete sentence for the user.
class LoadError : public std::runtime_error {
public:
    LoadError(std::string file, std::string section, std::string key, const std::string& problem);
    explicit LoadError(const std::string& message) : std::runtime_error(message), problem_(message) {}

    const std::string& file() const { return file_; }
    const std::string& section() const { return section_; }
    const std::string& key() const { return key_; }
    // What is wrong, without the place: for reports that name the place their own way.
    const std::string& problem() const { return problem_; }

private:
    std::string file_;
    std::string section_;
    std::string key_;
    std::string problem_;
};

// Broken invariants (bugs, not bad data) go through one replaceable handler.
using AssertHandler = std::function<void(const char* expression, const char* file, int line)>;
AssertHandler SetAssertHandler(AssertHandler handler);
[[noreturn]] void AssertFailed(const char* expression, const char* file, int line);

} // namespace kelvane

#define KELVANE_ASSERT(expression)                                                                           \
    ((expression) ? static_cast<void>(0) : ::kelvane::AssertFailed(#expression, __FILE__, __LINE__))
