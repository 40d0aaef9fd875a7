#include "game/levels/key_bindings.h"

#include "common/ini_file.h"
#include "platform/input.h"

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
    for (size_t i = 0; i < bindings.keys_.size(); ++i) {
        const std::string name = config.ReadString("keys", kActions[i].configName);
        if (name.empty())
            continue;
        const std::optional<int> key = KeyCodeFromName(name);
        if (!key) {
            complain("config.ini, [keys] " + std::string(kActions[i].configName) + "=" + name +
                     ": there is no key of that name; " + kActions[i].title + " keeps its usual key.");
            continue;
        }
        bindings.keys_[i] = *key;
    }
    // One key, one action: a key bound twice would do both at once.
    for (size_t i = 0; i < bindings.keys_.size(); ++i) {
        for (size_t j = 0; j < i; ++j) {
            if (bindings.keys_[i] != bindings.keys_[j])
                continue;
            complain("config.ini, [keys] " + std::string(kActions[i].configName) + ": its key is bound to " +
                     kActions[j].configName + " already; " + kActions[i].title + " keeps its usual key.");
            bindings.keys_[i] = kActions[i].classicKey;
        }
    }
    return bindings;
}

int KeyBindings::Translate(int key) const
{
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
        lines.push_back(std::string(kActions[i].title) + ": " + KeyName(keys_[i]));
    return lines;
}

} // namespace kelvane
