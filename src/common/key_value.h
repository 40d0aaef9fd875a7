#pragma once
// The INI-style helpers every data file and archive entry goes through. They work on an
// in-memory list of lines and never touch files. Section and key names compare
// case-sensitively and values are taken verbatim: these are exact, not Windows INI semantics
// (for those see ini_file.h).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kelvane {

// An ordered list of lines, UTF-8 in memory; may hold duplicates.
using StringList = std::vector<std::string>;

// The value of the last key line of ValueName in the body of section MenuName (the last header
// of that name counts), or "" when the section or key is missing.
std::string getConfigValue(const StringList& INI, std::string_view MenuName, std::string_view ValueName);

// Where getConfigValue finds its value, for messages that point into the file: the 1-based
// line of that key line, else of the section header it would be in, else 0.
size_t getConfigLine(const StringList& INI, std::string_view MenuName, std::string_view ValueName);

// Replaces the last key line of ValueName in the section, or inserts one in front of the body's
// last line; appends the section (empty line, header, empty line) when it is missing.
void writeConfigValue(StringList& INI, std::string_view MenuName, std::string_view ValueName,
                      std::string_view Value);

// The key names of the section's non-empty body lines, in order; empty for a missing section.
StringList getConfigSection(const StringList& INI, std::string_view MenuName);

bool getConfigBool(const StringList& INI, std::string_view MenuName, std::string_view ValueName);
// Decimal float with the regional separator, rounded half to even; 0 when empty or not a number.
int32_t getConfigInt(const StringList& INI, std::string_view MenuName, std::string_view ValueName);
double getConfigFloat(const StringList& INI, std::string_view MenuName, std::string_view ValueName);

// A value that must be a decimal whole number of 32 bits. Throws LoadError naming Source, the
// section and the key when it is missing or malformed: a reader that cannot go on without it
// stops at the place of the fault instead of guessing.
int32_t RequiredConfigInt(const StringList& INI, std::string_view MenuName, std::string_view ValueName,
                          std::string_view Source);

void writeConfigBool(StringList& INI, std::string_view MenuName, std::string_view ValueName, bool Value);
void writeConfigInt(StringList& INI, std::string_view MenuName, std::string_view ValueName, int64_t Value);
void writeConfigFloat(StringList& INI, std::string_view MenuName, std::string_view ValueName, double Value);

// Writes Value so that getConfigFloat reads back the very same double (the shortest such
// decimal, with the regional separator): for state that must continue exactly where it stopped.
void writeConfigExactFloat(StringList& INI, std::string_view MenuName, std::string_view ValueName,
                           double Value);

// While it lives, the reading helpers above answer for List from an index made once, instead of
// scanning the list for every key: for loaders that read thousands of keys from one list. The
// answers are the same (last header and last key win). List is borrowed and must not change
// while the scope lives; scopes nest, the innermost one for a list is used.
class ConfigIndexScope {
public:
    explicit ConfigIndexScope(const StringList& List);
    ~ConfigIndexScope();
    ConfigIndexScope(const ConfigIndexScope&) = delete;
    ConfigIndexScope& operator=(const ConfigIndexScope&) = delete;

    class Index;
    const Index& Indexed() const { return *index_; }
    const ConfigIndexScope* Outer() const { return outer_; }

private:
    std::unique_ptr<Index> index_;
    const ConfigIndexScope* outer_;
};

// While it lives, writeConfigValue (and the typed writers) on List keeps an index of its headers
// and of the keys of the section last written, instead of scanning the list for every key: for
// writers of many keys (a saved level of thousands of entities or variables), whose cost would
// otherwise grow with the square of the list. The lines written are the same. List is borrowed
// and must change only through those writers while the scope lives; one scope per list.
class ConfigWriteScope {
public:
    explicit ConfigWriteScope(StringList& List);
    ~ConfigWriteScope();
    ConfigWriteScope(const ConfigWriteScope&) = delete;
    ConfigWriteScope& operator=(const ConfigWriteScope&) = delete;

    class Index;
    Index& Indexed() const { return *index_; }
    const ConfigWriteScope* Outer() const { return outer_; }

private:
    std::unique_ptr<Index> index_;
    const ConfigWriteScope* outer_;
};

// The text writeConfigFloat writes: an integer when within 0.00001 of its truncation, else the
// shortest general form (up to 15 significant digits) with the regional separator.
std::string FormatConfigFloat(double Value);

} // namespace kelvane
