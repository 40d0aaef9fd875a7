#pragma once
// TCDialogSystem: the conversation overlay of an adventure level. Scripts queue speech lines,
// two-way choices and requests to be woken once everything queued before has been shown; the
// overlay works the queue off one entry at a time. A line is typed into a framed box across the
// top of the screen, with the speaker's name and a speech bubble over the speaker, until SPACE
// or a left click; a choice is a small framed box in the middle of the screen until the keys
// 1/2 or a click on an alternative. The answer of a choice goes into a level variable ("0" for
// the first alternative, "1" for the second), which scripts then test.
//
// Sections:
//   [TCDialogRecord]   one queued entry
//   [lifecycle]        collaborators, display rectangle, finish handler
//   [queue]            Say, Choose, RequestMessageOnFinish
//   [frame]            Update, Draw
//   [input]            MouseMoveJack, MouseDownJack, KeyDownJack
//   [state]            what tests and the level look at
//
// Times are seconds, coordinates surface pixels.

#include "common/rect.h"
#include "game/adventure/overlay_interfaces.h"
#include "levelformat/data_model.h"
#include "platform/bitmap.h"
#include "platform/input.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kelvane {

class Audio;
class Font;
class Speech;
struct TextAccess;
class Image;
class Sprite;
class Surface;
class TCQueueManager;
class TCSpriteList;
class TTextTerminal;

// ---------------------------------------------------------------------------------------------
// [TCDialogRecord]

// The kind is decided in this order: Notification, then Choice, otherwise speech.
struct TCDialogRecord {
    // A notification entry: MessageTarget is called once when the entry reaches the head (an
    // empty one, or one withdrawn by its requester, is consumed without effect).
    bool Notification = false;
    std::function<void()> MessageTarget;
    // Who asked for the notification; only compared, never dereferenced.
    const void* Requester = nullptr;
    bool Choice = false;
    std::string S1; // speech: the text; choice: the first alternative, prefixed "1. "
    std::string S2; // speech: the speaker's display name; choice: the second one, "2. "
    std::string S3; // speech: the speaker's actor ID ("$Player"); choice: the variable name
};

class TCDialogSystem : public DialogOverlay {
public:
    // -----------------------------------------------------------------------------------------
    // [lifecycle]

    // Borrowed, all outliving the dialog system: ALevel (its Values are read for substitution
    // and written by choices), AAdDraw (initialised), Player (the actor "$Player", may be null)
    // and SpriteList (the other actors by ID, may be null). Reads "gfx\misc\dlg.bmp" and
    // "gfx\misc\spbbl.png" when they exist (a file that exists but cannot be read throws
    // LoadError); the dialog font "fnt\Lucida Dialog" must exist (fatal otherwise).
    TCDialogSystem(TCLevelRecord& ALevel, Surface& AAdDraw, Sprite* Player, const TCSpriteList* SpriteList);
    ~TCDialogSystem() override;
    TCDialogSystem(const TCDialogSystem&) = delete;
    TCDialogSystem& operator=(const TCDialogSystem&) = delete;

    // Where the dialog box is drawn (left, top, right, bottom); rebuilds the box.
    void SetDisplayRect(int X1, int Y1, int X2, int Y2);
    void SetDisplayRect(const Rect& R) override;
    const Rect& DisplayRect() const { return FDisplayRect; }

    // Fired, without arguments, each time the queue runs empty.
    void SetOnFinish(std::function<void()> OnFinish) override { FOnFinish = std::move(OnFinish); }
    const std::function<void()>& OnDialogFinished() const { return FOnFinish; }

    // -----------------------------------------------------------------------------------------
    // [queue]

    void Say(std::string_view Text, std::string_view ActorName, std::string_view ActorID) override;
    // The answer goes into the level variable SaveToVarName: "0" for Alt1, "1" for Alt2.
    void Choose(std::string_view Alt1, std::string_view Alt2, std::string_view SaveToVarName) override;
    // Sender's ConfirmDialogFinished is called when the request reaches the head of the queue;
    // with an empty queue that is at once, followed by the finish handler.
    void RequestMessageOnFinish(TCQueueManager& Sender) override;
    // The same for any waiter: Confirm is called once. Requester (compared only) lets the
    // waiter withdraw with WithdrawRequests.
    void RequestMessageOnFinish(std::function<void()> Confirm, const void* Requester = nullptr) override;
    void RevealCurrentLine() override;
    // A requester that goes away before its notification is reached must withdraw it, or it
    // would be called after its end. The entries stay in the queue and are consumed silently.
    void WithdrawRequests(const void* Requester) override;
    void DropLines() override;

    // -----------------------------------------------------------------------------------------
    // [frame]

    // Advances the typing; called every frame.
    void Update(double TimeGap) override;
    void SetTextDelayScale(double scale) override;
    // Lines and choices are read out in the frame they appear (dialog_reading.cpp); larger text
    // doubles the box's height, its glyphs and its fonts.
    void SetReading(Speech* Voice, const TextAccess* Access) override;
    // Bubble, dialog box and typed text, then the choice box; inside the surface's scene.
    void Draw() override;

    // -----------------------------------------------------------------------------------------
    // [input]

    // Remembers the pointer for highlighting the alternative under it.
    void MouseMoveJack(ShiftState Shift, int X, int Y) override;
    // Left button only: continues like SPACE, then picks the alternative under the pointer.
    void MouseDownJack(MouseButton Button, ShiftState Shift, int X, int Y) override;
    // SPACE continues (a line still being typed is first shown whole); the main keyboard's 1
    // and 2 pick an alternative. Every other key is ignored.
    void KeyDownJack(int Key, ShiftState Shift) override;

    // -----------------------------------------------------------------------------------------
    // [state]

    // A speech line is (or, beneath a choice, was last) on screen.
    bool DialogActive() const { return FDlgActive; }
    bool ChoiceActive() const { return FChoiceActive; }
    bool Showing() const override { return FDlgActive || FChoiceActive; }
    std::vector<std::string> ShownText() const override;
    // Entry 0 is the current one.
    const std::vector<TCDialogRecord>& DlgQ() const { return FDlgQ; }
    const std::string& ActiveName() const { return FActiveName; }
    // The speaker of the current line, looked up anew on every call so that an actor removed
    // with its area is never touched; null when the ID names no live sprite.
    Sprite* ActiveActor() const;
    // Where the dialog box is drawn now: the display rectangle, twice as high with larger text.
    const Rect& BoxRect() const { return FBoxRect; }
    // Text position and hit area of the alternatives of the current choice.
    const Rect& C1Pos() const { return FC1Pos; }
    const Rect& C2Pos() const { return FC2Pos; }
    const TTextTerminal& TextMgr() const { return *FTextMgr; }
    // The rendered boxes; empty before they are built.
    const Image& BGImage() const { return *FBGImage; }
    const Image& ChoiceImage() const { return *FChoiceImage; }

    // The player's actor ID in speech entries (compared exactly).
    // Where the player's advancing through the lines is heard; borrowed, null: silent.
    Audio* Sounds = nullptr;

    static constexpr std::string_view kPlayerActorID = "$Player";
    static constexpr std::string_view kContinueHint = "(Press [SPACE] to continue)";
    // The same while the player uses a game controller (its A goes on).
    static constexpr std::string_view kPadContinueHint = "(Press [A] to continue)";
    static constexpr std::string_view kChoiceHeading = "Yay, you have a choice:";
    // Opacity of both boxes, of 255: nearly solid, so the picture behind does not show through
    // the words.
    static constexpr int kBoxAlpha = 245;

private:
    void Enqueue(TCDialogRecord Entry);
    void StartEntry();
    void FinishEntry();
    void Advance();
    void SelectChoice(int N);
    void BuildDialogImage();
    void BuildChoiceImage();
    // A choice's line as shown: its key's number, or the controller's button for it.
    std::string ChoiceLabel(const std::string& line, std::string_view padButton) const;
    // The speech text with every "%Name%" of a level variable replaced by its value.
    std::string Substituted(std::string_view Text) const;
    void MakeFonts();
    // Follows the player's reading options when they changed; says the entry that appeared.
    void ApplyReadingOptions();
    void VoiceEntry();

    TCLevelRecord* FLevel;
    Surface& FParent;
    // The device whose hint the dialog box shows; the box is redrawn when the player changes.
    InputDevice FHintDevice = InputDevice::Keyboard;
    Sprite* FPlayer;
    const TCSpriteList* FSpriteList;
    std::function<void()> FOnFinish;
    std::unique_ptr<TTextTerminal> FTextMgr;
    Bitmap FrameBMP; // empty when the game has no frame artwork
    std::unique_ptr<Image> FBGImage;
    std::unique_ptr<Image> FChoiceImage;
    std::unique_ptr<Image> FBBLImage;
    std::unique_ptr<Font> FNameFont;
    // "Lucida Console" 11 points: bold measures the choice box and draws the hovered
    // alternative, regular draws the other.
    std::unique_ptr<Font> FChoiceFont;
    std::unique_ptr<Font> FChoiceBoldFont;
    Rect FDisplayRect;
    bool FDlgActive = false;
    bool FChoiceActive = false;
    // The current speaker by actor ID; see ActiveActor.
    std::string FActiveActorID;
    std::string FActiveName;
    Rect FC1Pos;
    Rect FC2Pos;
    IntPoint MousePos;
    std::vector<TCDialogRecord> FDlgQ;
    Speech* FVoice = nullptr;
    const TextAccess* FAccess = nullptr;
    // The reading options the boxes were built for.
    int FScale = 1;
    bool FContrast = false;
    Rect FBoxRect;
    // Counts the lines and choices that reached the head; the voice is one behind until it said it.
    int FEntrySerial = 0;
    int FVoicedSerial = 0;
};

} // namespace kelvane
