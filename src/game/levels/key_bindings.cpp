#include "game/levels/key_bindings.h"

#include "common/ini_file.h"
#include "platform/input.h"

#include <algorithm>
#include <optional>

namespace kelvane {

namespace {

struct ActionInfo {
    const char* configName;
    const char* title;
    int classicKey;
};

constexpr ActionInfo kActions[kGameActionCount] = {
    {"walk_up", "Walk up", key::Letter('W')},
    {"walk_left", "Walk left", key::Letter('A')},
    {"walk_down", "Walk down", key::Letter('S')},
    {"walk_right", "Walk right", key::Letter('D')},
    {"run", "Run (hold)", key::Shift},
    {"interact", "Talk or use", key::Letter('F')},
    {"advance", "Next dialog line", key::Space},
    {"pause", "Pause menu", key::Escape},
    {"quiz", "Quiz (with Ctrl)", key::Letter('Q')},
};

const ActionInfo& Info(GameAction action)
{
    return kActions[static_cast<size_t>(action)];
}

} // namespace

KeyBindings::KeyBindings()
{
    for (size_t i = 0; i < keys_.size(); ++i)
        keys_[i] = kActions[i].classicKey;
}

int KeyBindings::ClassicKey(GameAction action)
{
    return Info(action).classicKey;
}

const char* KeyBindings::ConfigName(GameAction action)
{
    return Info(action).configName;
}

KeyBindings KeyBindings::FromConfig(const IniFile& config, std::vector<std::string>* problems)
{
    KeyBindings bindings;
    const auto complain = [&](const std::string& text) {
        if (problems)
            problems->push_back(text);
    };
    // The keys the player named come first; an action without one (or with a name that is no
    // key) keeps its usual key only while nothing named takes it.
    std::array<bool, kGameActionCount> named{};
    for (size_t i = 0; i < bindings.keys_.size(); ++i) {
        const std::string name = config.ReadString("keys", kActions[i].configName);
        if (name.empty())
            continue;
        const std::optional<int> key = KeyCodeFromName(name);
        if (!key) {
            complain("config.ini, [keys] " + std::string(kActions[i].configName) + "=" + name +
                     ": there is no key of that name; " + kActions[i].title +
                     " keeps its usual key if it is free.");
            continue;
        }
        bindings.keys_[i] = *key;
        named[i] = true;
    }
    const auto holder = [&](int key, size_t except) -> std::optional<size_t> {
        for (size_t j = 0; j < bindings.keys_.size(); ++j)
            if (j != except && bindings.keys_[j] == key)
                return j;
        return std::nullopt;
    };
    // One key, one action: a key bound twice would do both at once. Of two named bindings the
    // first in the list keeps the key; a usual key gives way to a named one. The action that
    // lost its key falls back to its usual key when that is free, else it has none (a key to
    // no action is better than one key doing two things).
    for (size_t i = 0; i < bindings.keys_.size(); ++i) {
        const int key = bindings.keys_[i];
        if (key == 0)
            continue;
        const std::optional<size_t> other = holder(key, i);
        if (!other)
            continue;
        // Of the two, the one that gives way: the usual key before a named one, else the later.
        const size_t loser = named[i] == named[*other] ? std::max(i, *other) : (named[i] ? *other : i);
        const size_t winner = loser == i ? *other : i;
        const int fallback = kActions[loser].classicKey;
        bindings.keys_[loser] = 0;
        const bool fallbackFree = fallback != key && !holder(fallback, loser);
        if (fallbackFree)
            bindings.keys_[loser] = fallback;
        std::string text = "config.ini, [keys] " + std::string(kActions[winner].configName) + "=" +
                           KeyName(key) + ": " + KeyName(key) + " is also " +
                           (named[loser] ? "bound to " : "the usual key of ") + kActions[loser].title + "; ";
        text += fallbackFree
                    ? kActions[loser].title + std::string(" gets its usual key ") + KeyName(fallback) + "."
                    : kActions[loser].title + std::string(" has no key now (set one with [keys] ") +
                          kActions[loser].configName + "=).";
        complain(text);
        named[loser] = false;
    }
    return bindings;
}

int KeyBindings::Translate(int key) const
{
    // An action without a key is not reached by "no key".
    if (key == 0)
        return 0;
    for (size_t i = 0; i < keys_.size(); ++i) {
        if (keys_[i] == key)
            return kActions[i].classicKey;
    }
    for (const ActionInfo& action : kActions) {
        if (action.classicKey == key)
            return 0;
    }
    return key;
}

std::vector<std::string> KeyBindings::Describe() const
{
    std::vector<std::string> lines;
    for (size_t i = 0; i < keys_.size(); ++i)
        lines.push_back(std::string(kActions[i].title) + ": " +
                        (keys_[i] == 0 ? "no key" : KeyName(keys_[i])));
    return lines;
}

} // namespace kelvane
