#pragma once
// What a typed name or value must be so that the ".kta" file can hold it and read it back.
// Each check gives the reason as a sentence for the author, or an empty string. The dialogs
// show these beside the field; saving refuses the same texts as the last guard.

#include <string>
#include <string_view>

namespace kelvane::editor {

// Variable and condition names: stored as the key of a Name=Value line.
std::string NameProblem(std::string_view name);
// Variable and condition values: stored after the "=" of such a line.
std::string ValueProblem(std::string_view value);
// Any other one-line text (keywords, syntaxes, alternatives): only a line break cannot be held.
std::string LineBreakProblem(std::string_view text);

} // namespace kelvane::editor
