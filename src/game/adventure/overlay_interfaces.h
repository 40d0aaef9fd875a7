#pragma once
// What the adventure runtime calls of the overlays a level manager owns: the inventory bar,
// the picture puzzle and the dialogs. The overlay classes themselves (TCInventorySystem,
// TCPuzzleGame, TCDialogSystem) implement these; the runtime's tests use stand-ins.
//
// Coordinates are surface pixels; TimeGap is seconds.

#include "common/key_value.h"
#include "common/rect.h"
#include "platform/input.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvane {

class Speech;
class TCQueueManager;
class TCUberSprite;
struct TextAccess;

class InventoryOverlay {
public:
    virtual ~InventoryOverlay() = default;

    virtual void Draw() = 0;
    virtual void MouseMoveJack(int x, int y) = 0;
    virtual void MouseDownJack(int x, int y, MouseButton Button, ShiftState Shift) = 0;

    // A game controller's focus on the bar: it starts on the first slot, steps along the bar
    // (Step -1 left, +1 right, the arrows at both ends included), and activating it does what
    // a click there does. The mouse does not move it while it is on.
    virtual void SetFocus(bool On) = 0;
    virtual bool Focused() const = 0;
    virtual void MoveFocus(int Step) = 0;
    virtual void ActivateFocus() = 0;
    // Where the name under the focus or the mouse is read out as it changes (borrowed, outlives
    // the overlay; null: not read).
    virtual void SetVoice(Speech* /*voice*/) {}

    // Gives (Has true) or takes an item by its ID.
    virtual void SetItem(std::string_view ID, bool Has) = 0;
    virtual bool HasItem(std::string_view ID) const = 0;
    // The IDs of the items held now, in the bar's order.
    virtual std::vector<std::string> HeldItems() const { return {}; }

    // Its own sections of the level's save list.
    virtual void Save(StringList& SL) = 0;
    virtual void Load(const StringList& SL) = 0;
};

class PuzzleOverlay {
public:
    virtual ~PuzzleOverlay() = default;

    // Open: input goes to the puzzle alone.
    virtual bool Active() const = 0;
    // Opens puzzle TaskID for the entity whose script asked; when it closes, the puzzle calls
    // that entity's queue ConfirmDialogFinished. False when the puzzle cannot open: then nothing
    // changed and nobody will be woken, so the script must go on at once.
    virtual bool Activate(int TaskID, TCUberSprite& ASender) = 0;

    virtual void Update(double TimeGap) = 0;
    virtual void Draw() = 0;
    virtual void MouseMoveJack(ShiftState Shift, int x, int y) = 0;
    virtual void MouseDownJack(MouseButton Button, ShiftState Shift, int x, int y) = 0;
    virtual void MouseUpJack(MouseButton Button, ShiftState Shift, int x, int y) = 0;
    virtual void KeyDownJack(int Key, ShiftState Shift) = 0;
    // A game controller's event while Active; a puzzle without controller support ignores it.
    virtual void PadJack(const InputEvent& /*event*/) {}

    virtual void Save(StringList& SL) = 0;
    virtual void Load(const StringList& SL) = 0;
};

class DialogOverlay {
public:
    virtual ~DialogOverlay() = default;

    // Where the dialog box lies on the surface.
    virtual void SetDisplayRect(const Rect& DisplayRect) = 0;
    // Called when the dialog system has nothing more to show.
    virtual void SetOnFinish(std::function<void()> OnFinish) = 0;

    // Queues a line spoken by ActorName; ActorID names the entity ("$Player" for the player)
    // the speech bubble points at.
    virtual void Say(std::string_view Text, std::string_view ActorName, std::string_view ActorID) = 0;
    // Queues a choice between two answers; the answer (1 or 2) goes into the level variable
    // SaveToVarName.
    virtual void Choose(std::string_view Alt1, std::string_view Alt2, std::string_view SaveToVarName) = 0;
    // Sender's ConfirmDialogFinished is called once everything queued before has been shown.
    virtual void RequestMessageOnFinish(TCQueueManager& Sender) = 0;
    // The same for any waiter: Confirm is called once. Requester (compared only) lets the
    // waiter withdraw with WithdrawRequests.
    virtual void RequestMessageOnFinish(std::function<void()> Confirm, const void* Requester) = 0;
    // A line at the head that is still being typed appears whole at once (a restored line,
    // which the player has seen before).
    virtual void RevealCurrentLine() = 0;
    // A requester that goes away before its notification is reached withdraws it, or it would
    // be called after its end.
    virtual void WithdrawRequests(const void* Requester) = 0;
    // Drops every line and choice not yet confirmed: they were said in an area the player has
    // left. Requests of waiters still there are kept and reached at once.
    virtual void DropLines() = 0;

    // The player's text speed as a factor for the typing delays (1 as designed, 0 at once).
    virtual void SetTextDelayScale(double /*scale*/) {}
    // Where lines and choices are read out as they appear, and the player's reading options
    // (each borrowed, outliving the overlay; null: not read, the game's own look).
    virtual void SetReading(Speech* /*voice*/, const TextAccess* /*access*/) {}
    virtual void Update(double TimeGap) = 0;
    virtual void Draw() = 0;
    virtual void MouseMoveJack(ShiftState Shift, int x, int y) = 0;
    virtual void MouseDownJack(MouseButton Button, ShiftState Shift, int x, int y) = 0;
    virtual void KeyDownJack(int Key, ShiftState Shift) = 0;
    // A line or a choice is on screen, waiting for the player.
    virtual bool Showing() const = 0;
    // What the player reads now: the speaker and the line as typed so far, or the choice.
    virtual std::vector<std::string> ShownText() const { return {}; }
};

} // namespace kelvane
