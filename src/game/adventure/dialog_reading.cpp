// The dialogs for players who read them large or hear them: the player's reading options
// applied to the boxes, and each line or choice said in the frame it appears.

#include "game/adventure/dialog_system.h"
#include "platform/speech.h"
#include "terminals/text_access.h"
#include "terminals/text_terminal.h"

namespace kelvane {

namespace {

// A new line cuts off what is left of the one before: the player has moved on.
constexpr std::string_view kDialogChannel = "dialog";

} // namespace

void TCDialogSystem::SetReading(Speech* Voice, const TextAccess* Access)
{
    FVoice = Voice;
    FAccess = Access;
}

void TCDialogSystem::ApplyReadingOptions()
{
    const int scale = FAccess && FAccess->scale == 2 ? 2 : 1;
    const bool contrast = FAccess && FAccess->highContrast;
    if (scale == FScale && contrast == FContrast)
        return;
    const bool rescaled = scale != FScale;
    FScale = scale;
    FContrast = contrast;
    if (rescaled) {
        MakeFonts();
        FTextMgr->SetGlyphScale(scale);
    }
    BuildDialogImage();
    if (FChoiceActive && !FDlgQ.empty())
        BuildChoiceImage();
}

void TCDialogSystem::VoiceEntry()
{
    if (FVoicedSerial == FEntrySerial || FDlgQ.empty())
        return;
    FVoicedSerial = FEntrySerial;
    if (!FVoice)
        return;
    const TCDialogRecord& head = FDlgQ.front();
    if (head.Notification)
        return;
    const std::string text = head.Choice ? Sentences({kChoiceHeading, head.S1, head.S2})
                                         : Sentences({head.S2.empty() ? "" : head.S2 + ":", Substituted(head.S1)});
    FVoice->Say(text, {.channel = kDialogChannel});
}

} // namespace kelvane
