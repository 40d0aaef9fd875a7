/*
 * Keeps three structures in step: List names the entries, Sprites holds each entry's sprite at the
 * same index, and ByName maps a case-insensitive name to its sprites in entry order. Name lookups
 * go through ByName and index lookups through Sprites. A kill removes the entry from all three
 * before the sprite is killed. Clear is held back while clearing is off and runs once
 * SetCanClear(true) comes.
 */
#include "game/adventure/sprite_list.h"

#include "common/fatal_error.h"
#include "common/strings.h"
#include "platform/sprite_engine.h"

#include <algorithm>

namespace kelvane {

size_t TCSpriteList::NameHash::operator()(std::string_view Name) const
{
    return HashIgnoreCase(Name);
}

bool TCSpriteList::NameEqual::operator()(std::string_view A, std::string_view B) const
{
    return EqualsIgnoreCase(A, B);
}

void TCSpriteList::RegisterSprite(std::string_view SpriteName, kelvane::Sprite* ASprite)
{
    List.emplace_back(SpriteName);
    Sprites.push_back(ASprite);
    // The transparent hash and equality let a string_view look up without a copy; "DOOR"
    // registered after "Door" joins the key "Door".
    auto named = ByName.find(SpriteName);
    if (named == ByName.end())
        named = ByName.emplace(std::string(SpriteName), std::vector<kelvane::Sprite*>{}).first;
    named->second.push_back(ASprite);
}

int TCSpriteList::IndexOf(std::string_view Name) const
{
    // One sprite may sit under several names, so the scan needs both the first sprite under Name
    // and an entry whose name matches.
    const kelvane::Sprite* first = Sprite(Name);
    if (!first)
        return -1;
    for (size_t i = 0; i < Sprites.size(); ++i) {
        if (Sprites[i] == first && EqualsIgnoreCase(List[i], Name))
            return static_cast<int>(i);
    }
    // Reached only when ByName and List disagree.
    KELVANE_ASSERT(false);
    return -1;
}

kelvane::Sprite* TCSpriteList::Sprite(std::string_view Name) const
{
    const auto named = ByName.find(Name);
    if (named == ByName.end())
        return nullptr;
    KELVANE_ASSERT(!named->second.empty());
    // The front is the earliest entry under this name.
    return named->second.front();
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
    // Entries under one name keep their order, so this entry's place among them is taken by
    // the same sprite whichever of its equal entries goes.
    const auto named = ByName.find(List[at]);
    KELVANE_ASSERT(named != ByName.end());
    std::vector<kelvane::Sprite*>& sprites = named->second;
    sprites.erase(std::find(sprites.begin(), sprites.end(), victim));
    if (sprites.empty())
        ByName.erase(named);
    // The entry goes first, so nothing finds the sprite while it is being destroyed.
    Sprites.erase(Sprites.begin() + Index);
    List.erase(List.begin() + Index);
    victim->Kill();
    FParent->RemoveDead();
}

void TCSpriteList::Clear()
{
    if (!FCanClear) {
        // The request is remembered; SetCanClear(true) carries it out.
        WaitingToClear = true;
        return;
    }
    std::vector<kelvane::Sprite*> victims;
    // The swap empties Sprites before any sprite is killed, so nothing finds a sprite while it is
    // destroyed.
    victims.swap(Sprites);
    List.clear();
    ByName.clear();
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
