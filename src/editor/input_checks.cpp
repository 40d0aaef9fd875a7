/*
 * Checks typed text against what a Name=Value line can hold, returning the first problem as a
 * sentence or an empty string.
 */
#include "editor/input_checks.h"

namespace kelvane::editor {

std::string LineBreakProblem(std::string_view text)
{
    if (text.find_first_of("\r\n") != std::string_view::npos)
        return "A line break cannot be stored here.";
    return {};
}

std::string NameProblem(std::string_view name)
{
    if (name.empty())
        return "A name needs at least one character.";
    if (name.front() == '[')
        return "A name cannot begin with \"[\".";
    if (name.find('=') != std::string_view::npos)
        return "A name cannot contain \"=\".";
    // Each check returns at once, so "[a=b" reports only the bracket.
    return LineBreakProblem(name);
}

std::string ValueProblem(std::string_view value)
{
    if (value.find('=') != std::string_view::npos)
        return "A value cannot contain \"=\".";
    return LineBreakProblem(value);
}

} // namespace kelvane::editor
