#include "game/adventure/sprite_list.h"

#include "common/strings.h"
#include "platform/sprite_engine.h"

namespace kelvane {

void TCSpriteList::RegisterSprite(std::string_view SpriteName, kelvane::Sprite* ASprite)
{
    List.emplace_back(SpriteName);
    Sprites.push_back(ASprite);
}

int TCSpriteList::IndexOf(std::string_view Name) const
{
    for (size_t i = 0; i < List.size(); ++i) {
        if (EqualsIgnoreCase(List[i], Name))
            return static_cast<int>(i);
    }
    return -1;
}

kelvane::Sprite* TCSpriteList::Sprite(std::string_view Name) const
{
    return Sprite(IndexOf(Name));
}

kelvane::Sprite* TCSpriteList::Sprite(int Index) const
{
    if (Index < 0 || Index >= Count())
        return nullptr;
    return Sprites[static_cast<size_t>(Index)];
}

std::string TCSpriteList::SpriteName(const kelvane::Sprite* ASprite) const
{
    for (size_t i = 0; i < Sprites.size(); ++i) {
        if (Sprites[i] == ASprite)
            return List[i];
    }
    return {};
}

void TCSpriteList::KillSprite(std::string_view Name)
{
    KillSprite(IndexOf(Name));
}

void TCSpriteList::KillSprite(int Index)
{
    if (Index < 0 || Index >= Count())
        return;
    const auto at = static_cast<size_t>(Index);
    kelvane::Sprite* victim = Sprites[at];
    // The entry goes first, so nothing finds the sprite while it is being destroyed.
    Sprites.erase(Sprites.begin() + Index);
    List.erase(List.begin() + Index);
    victim->Kill();
    FParent->RemoveDead();
}

void TCSpriteList::Clear()
{
    if (!FCanClear) {
        WaitingToClear = true;
        return;
    }
    std::vector<kelvane::Sprite*> victims;
    victims.swap(Sprites);
    List.clear();
    WaitingToClear = false;
    for (kelvane::Sprite* victim : victims)
        victim->Kill();
    FParent->RemoveDead();
}

void TCSpriteList::SetCanClear(bool Value)
{
    FCanClear = Value;
    if (Value && WaitingToClear)
        Clear();
}

} // namespace kelvane
