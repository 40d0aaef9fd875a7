#include "editor/action_string.h"

#include "common/strings.h"
#include "common/utf8.h"

namespace kelvane::editor {

namespace {

// The first limit characters of text (code points, so no character is cut in half), and
// whether anything was left over.
std::string FirstCharacters(const std::string& text, size_t limit, bool& cut)
{
    size_t pos = 0;
    for (size_t count = 0; count < limit && pos < text.size(); ++count)
        pos += utf8::DecodeAt(text, pos).length;
    cut = pos < text.size();
    return text.substr(0, pos);
}

} // namespace

std::string ActionString(const TTAAction& Action)
{
    switch (Action.Typ) {
    case TTAActionType::taSetVar:
        return "Set " + Action.Par[0] + " to " + Action.Par[1];
    case TTAActionType::taDisplayText: {
        bool cut = false;
        const std::string shown = FirstCharacters(Action.Par[0], kActionStringTextLimit, cut);
        return "Output Text: " + shown + (cut ? "[...]" : "");
    }
    case TTAActionType::taClearScreen:
        return "Clear the Screen";
    case TTAActionType::taUnlockAchievement:
        return "Unlock Achievement " + Quoted(Action.Par[0]);
    case TTAActionType::taInput:
        return "Get User Input for Variable " + Quoted(Action.Par[0]);
    case TTAActionType::taFinish:
        return "End the Adventure";
    case TTAActionType::taQuiz:
        return "Show Quiz Question #" + Action.Par[0];
    }
    // A file may hold any ordinal; the game ignores such an action, and the author should see it.
    return "Unknown Action " + std::to_string(static_cast<int32_t>(Action.Typ));
}

} // namespace kelvane::editor
