#pragma once
// KeyBindings: which keys the player uses for the game's actions. The game's code knows each
// action by its classic key (W A S D walk, Shift runs, F uses, Space advances a dialog, Escape
// pauses, Ctrl + Q opens the quiz); config.ini's [keys] section may bind others, and Translate
// turns what was pressed into the classic key before the game sees it.
//
//   [keys]
//   walk_up=Up   walk_left=Left   walk_down=Down   walk_right=Right
//   run=Shift    interact=E       advance=Return   pause=Escape    quiz=Q
//
// Key names are those of the input scripts ("A"-"Z", "0"-"9", "F1"-"F12", "Space", "Return",
// "Escape", "Tab", "Shift", "Ctrl", "Alt", "Left", "Right", "Up", "Down"); letters and digits
// mean the keys at a US keyboard's places, on any layout. Level 1's typing is never translated.

#include <array>
#include <string>
#include <vector>

namespace kelvane {

class IniFile;

enum class GameAction { WalkUp, WalkLeft, WalkDown, WalkRight, Run, Interact, Advance, Pause, Quiz };
inline constexpr int kGameActionCount = 9;

class KeyBindings {
public:
    // The classic keys.
    KeyBindings();

    // Reads [keys]. A name that is no key is listed in problems and that action keeps its
    // classic key. A key that two actions would share goes to the one the player named (of two
    // named, the first in the list); the other action takes its classic key when no action
    // has it, else none. Each such case is listed in problems, naming config.ini, the key and
    // what became of the other action.
    static KeyBindings FromConfig(const IniFile& config, std::vector<std::string>* problems = nullptr);

    // The classic key of an action, and the key bound to it (0: none).
    static int ClassicKey(GameAction action);
    static const char* ConfigName(GameAction action);
    int Key(GameAction action) const { return keys_[static_cast<size_t>(action)]; }

    // A pressed key as the game's code expects it: a bound key becomes its action's classic
    // key; a classic key whose action was bound elsewhere means nothing (0); any other key
    // stays as it is.
    int Translate(int key) const;

    // One line per action for the options page: "Walk up: Up", "Walk down: no key".
    std::vector<std::string> Describe() const;

private:
    std::array<int, kGameActionCount> keys_{};
};

} // namespace kelvane
