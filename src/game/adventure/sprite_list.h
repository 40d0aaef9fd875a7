#pragma once
// TCSpriteList: the entities of the current area by name, in the order of the area's objects.
// Scripts, conditions, dialogs and the save code find entities through it. The player and the
// background are not registered.

#include "common/key_value.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kelvane {

class Sprite;
class SpriteEngine;

class TCSpriteList {
public:
    // The engine (borrowed) owns the sprites; the list only names them.
    explicit TCSpriteList(SpriteEngine& Engine) : FParent(&Engine) {}

    SpriteEngine& Parent() const { return *FParent; }
    int Count() const { return static_cast<int>(List.size()); }

    // Appends; names need not be unique.
    void RegisterSprite(std::string_view SpriteName, kelvane::Sprite* ASprite);
    // The first entry whose name equals Name ignoring case; nullptr when none.
    kelvane::Sprite* Sprite(std::string_view Name) const;
    // nullptr outside 0 ... Count - 1.
    kelvane::Sprite* Sprite(int Index) const;
    // The name of the first entry holding ASprite; "" when none.
    std::string SpriteName(const kelvane::Sprite* ASprite) const;

    // Destroys the sprite (through the engine) and removes its entry; an unknown name or an
    // index outside the list does nothing.
    void KillSprite(std::string_view Name);
    void KillSprite(int Index);
    // Destroys every registered sprite and empties the list (deferred while CanClear is false).
    void Clear();

    bool CanClear() const { return FCanClear; }
    void SetCanClear(bool Value);

private:
    int IndexOf(std::string_view Name) const;

    // Names that are equal ignoring case share one key, so a lookup costs one hash of the name
    // rather than a compare with every entry; crowded areas look names up every frame.
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view Name) const;
    };
    struct NameEqual {
        using is_transparent = void;
        bool operator()(std::string_view A, std::string_view B) const;
    };

    SpriteEngine* FParent;
    std::vector<kelvane::Sprite*> Sprites; // borrowed; entry n is named List[n]
    StringList List;
    // The sprites of the entries under each name, in the order of the entries.
    std::unordered_map<std::string, std::vector<kelvane::Sprite*>, NameHash, NameEqual> ByName;
    bool FCanClear = true;
    bool WaitingToClear = false;
};

} // namespace kelvane
