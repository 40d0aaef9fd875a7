// What an adventure level says of itself through the game's voice: the area on entering it and
// what F would reach now; the dialogs and the item bar say their own parts.

#include "game/adventure/level_manager.h"
#include "game/adventure/uber_sprite.h"
#include "platform/speech.h"

#include <cctype>

namespace kelvane {

std::string SpokenName(std::string_view Name, std::string_view ID)
{
    if (!Name.empty())
        return std::string(Name);
    std::string words;
    char previous = ' ';
    for (char c : ID) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '_' || c == '-' || c == ' ') {
            c = ' ';
        } else if ((std::isupper(byte) && std::islower(static_cast<unsigned char>(previous))) ||
                   (std::isdigit(byte) && std::isalpha(static_cast<unsigned char>(previous)))) {
            words += ' ';
        }
        words += static_cast<char>(std::isupper(byte) ? std::tolower(byte) : c);
        previous = c;
    }
    return SpokenText(words);
}

void TCLevelManager::FollowVoice()
{
    if (DlgSys)
        DlgSys->SetReading(Voice, Access);
    if (Inventory)
        Inventory->SetVoice(Voice);
    if (!Voice)
        return;
    if (CurrentArea != FVoicedArea && CurrentArea >= 0 && CurrentArea < static_cast<int>(Level.Areas.size())) {
        FVoicedArea = CurrentArea;
        const TCAreaRecord& area = Level.Areas[static_cast<size_t>(CurrentArea)];
        Voice->Say(SpokenName(area.Name, area.ID), {.channel = "area"});
    }
    // Said once each time it changes to something: walking away says nothing, so the next thing
    // reached is heard at once.
    const TCUberSprite* target = InteractionHintTarget();
    const std::string targetID = target ? target->ID() : std::string();
    if (targetID == FVoicedTarget)
        return;
    FVoicedTarget = targetID;
    if (!target || CurrentArea < 0 || CurrentArea >= static_cast<int>(Level.Areas.size()))
        return;
    std::string name;
    for (const TCObjectRecord& object : Level.Areas[static_cast<size_t>(CurrentArea)].Objects) {
        if (object.ID == targetID) {
            name = SpokenName(object.Name, object.ID);
            break;
        }
    }
    Voice->Say(name.empty() ? SpokenName("", targetID) : name,
               {.priority = SpeechPriority::Hint, .channel = "target"});
}

} // namespace kelvane
