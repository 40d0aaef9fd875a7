/*
 * Runs the conversation overlay's queue. Say, Choose and RequestMessageOnFinish append
 * TCDialogRecord entries to FDlgQ, and only the head entry is live. StartEntry activates the head:
 * it wakes a notification's waiter and consumes it, raises the choice box, or starts typing a
 * speech line into the text terminal. FinishEntry erases the head and starts the next entry, or
 * fires the finish handler once the queue is empty. Keys and clicks end entries through Advance
 * and SelectChoice, Update and Draw run every frame, and the box pictures are rebuilt into images
 * whenever the rectangle, reading options or input device change.
 */
#include "game/adventure/dialog_system.h"

#include "common/files.h"
#include "common/numbers.h"
#include "common/strings.h"
#include "common/utf8.h"
#include "game/adventure/queue_manager.h"
#include "game/adventure/sprite_list.h"
#include "platform/audio.h"
#include "platform/font.h"
#include "platform/image.h"
#include "platform/nine_slice.h"
#include "platform/sprite_engine.h"
#include "platform/surface.h"
#include "terminals/text_access.h"
#include "terminals/text_terminal.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace kelvane {

namespace {

// Width of the frame artwork's border, cut off unscaled at every corner.
constexpr int kBorder = 6;
constexpr Rgba kBlack{0, 0, 0, 255};

// Base delays for the typing; SetTextDelayScale multiplies these constants rather than the current
// values.
constexpr double kCharDelay = 0.03;
constexpr double kLineDelay = 0.1;

bool FileExists(const std::filesystem::path& file)
{
    // The error_code overload turns a missing or unreachable path into false instead of an
    // exception.
    std::error_code ignored;
    return std::filesystem::is_regular_file(file, ignored);
}

// Every occurrence of Pattern in Text, ignoring case, replaced by Value. The replacements are
// not searched again, so a value holding its own placeholder cannot loop.
std::string ReplaceAllIgnoreCase(std::string_view Text, std::string_view Pattern, std::string_view Value)
{
    // A case-insensitive match has as many units (code points or stray bytes) as the pattern,
    // though not necessarily as many bytes.
    size_t patternUnits = 0;
    // Counts units rather than bytes: "%Ä%" is 3 units but 4 bytes, so a match of it is skipped as
    // 3 units of the text.
    for (size_t p = 0; p < Pattern.size(); p += utf8::DecodeAt(Pattern, p).length)
        ++patternUnits;

    std::string result;
    size_t pos = 0;
    while (pos < Text.size()) {
        // The offset is relative to pos, which is why the unmatched prefix is Text.substr(pos,
        // found).
        const size_t found = FindIgnoreCase(Text.substr(pos), Pattern);
        if (found == std::string_view::npos)
            break;
        result.append(Text.substr(pos, found));
        result.append(Value);
        // Example: Text "Hi %name%!" with Pattern "%NAME%" matches at 3, appends "Hi " and the
        // value, skips 6 units to position 9, and the tail "!" is appended after the loop.
        pos += found;
        for (size_t unit = 0; unit < patternUnits && pos < Text.size(); ++unit)
            pos += utf8::DecodeAt(Text, pos).length;
    }
    // std::min keeps substr from throwing should the unit skip have run past the end.
    result.append(Text.substr(std::min(pos, Text.size())));
    return result;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// [lifecycle]

TCDialogSystem::TCDialogSystem(TCLevelRecord& ALevel, Surface& AAdDraw, Sprite* Player,
                               const TCSpriteList* SpriteList)
    : FLevel(&ALevel), FParent(AAdDraw), FPlayer(Player), FSpriteList(SpriteList)
{
    // The dialog and choice images stay empty until BuildDialogImage and BuildChoiceImage fill
    // them; only the bubble comes from a file.
    FBGImage = std::make_unique<Image>(AAdDraw, "dialog");
    FChoiceImage = std::make_unique<Image>(AAdDraw, "choice");
    FBBLImage = std::make_unique<Image>(AAdDraw, "bubble");

    const std::filesystem::path frameFile = ResolveGamePath("gfx\\misc\\dlg.bmp");
    if (FileExists(frameFile))
        FrameBMP.LoadFromFile(frameFile);
    const std::filesystem::path bubbleFile = ResolveGamePath("gfx\\misc\\spbbl.png");
    if (FileExists(bubbleFile))
        FBBLImage->LoadFromFile(bubbleFile, Transparency{.enabled = true, .color = kMagenta});

    FTextMgr = std::make_unique<TTextTerminal>(AAdDraw);
    FTextMgr->SetFont("Lucida Dialog");
    FTextMgr->CharDelay = kCharDelay;
    FTextMgr->LineDelay = kLineDelay;

    // Fonts must exist before the first SetDisplayRect, because BuildDialogImage measures the hint
    // with FNameFont.
    MakeFonts();
    // A zero rectangle still gives the terminal a (degenerate) text area and leaves FBGImage
    // cleared until the level sets the real one.
    SetDisplayRect(0, 0, 0, 0);
}

void TCDialogSystem::MakeFonts()
{
    // Sizes are multiplied by FScale, so ApplyReadingOptions calls this again whenever the scale
    // changes.
    FNameFont = std::make_unique<Font>(FontSettings{
        .family = "Lucida Console", .height = 12 * FScale, .style = {.bold = true}, .color = kBlack});
    FChoiceFont =
        std::make_unique<Font>(FontSettings{.family = "Lucida Console", .size = 11.0 * FScale, .color = kBlack});
    FChoiceBoldFont = std::make_unique<Font>(FontSettings{
        .family = "Lucida Console", .size = 11.0 * FScale, .style = {.bold = true}, .color = kBlack});
}

// The images and the terminal release their textures before the surface they borrow.
TCDialogSystem::~TCDialogSystem() = default;

void TCDialogSystem::SetDisplayRect(int X1, int Y1, int X2, int Y2)
{
    SetDisplayRect(Rect{X1, Y1, X2, Y2});
}

void TCDialogSystem::SetDisplayRect(const Rect& R)
{
    FDisplayRect = R;
    // Rebuilding at once moves the terminal's text area too, so typed text follows the new
    // rectangle in the same frame.
    BuildDialogImage();
}

// ---------------------------------------------------------------------------------------------
// [queue]

void TCDialogSystem::Say(std::string_view Text, std::string_view ActorName, std::string_view ActorID)
{
    Enqueue(
        TCDialogRecord{.S1 = std::string(Text), .S2 = std::string(ActorName), .S3 = std::string(ActorID)});
}

void TCDialogSystem::Choose(std::string_view Alt1, std::string_view Alt2, std::string_view SaveToVarName)
{
    // ChoiceLabel depends on these prefixes, checking that the second character is '.' before
    // swapping in a controller button.
    Enqueue(TCDialogRecord{.Choice = true,
                           .S1 = "1. " + std::string(Alt1),
                           .S2 = "2. " + std::string(Alt2),
                           .S3 = std::string(SaveToVarName)});
}

void TCDialogSystem::RequestMessageOnFinish(TCQueueManager& Sender)
{
    // The queue is also the requester, so it can withdraw its own notification with
    // WithdrawRequests(queue).
    TCQueueManager* queue = &Sender;
    RequestMessageOnFinish([queue] { queue->ConfirmDialogFinished(); }, queue);
}

void TCDialogSystem::RequestMessageOnFinish(std::function<void()> Confirm, const void* Requester)
{
    Enqueue(
        TCDialogRecord{.Notification = true, .MessageTarget = std::move(Confirm), .Requester = Requester});
}

void TCDialogSystem::WithdrawRequests(const void* Requester)
{
    // Anonymous requests carry a null requester; without this check a null call would silence all
    // of them.
    if (Requester == nullptr)
        return;
    for (TCDialogRecord& entry : FDlgQ) {
        // The callback is cleared rather than the entry erased, so queue order and the live head
        // stay intact; StartEntry consumes an empty callback without effect.
        if (entry.Notification && entry.Requester == Requester)
            entry.MessageTarget = nullptr;
    }
}

std::vector<std::string> TCDialogSystem::ShownText() const
{
    std::vector<std::string> shown;
    // Checked first because FDlgActive stays true while a choice follows a line, and the choice is
    // what the player sees then.
    if (FChoiceActive && !FDlgQ.empty()) {
        shown.emplace_back(kChoiceHeading);
        shown.push_back(FDlgQ.front().S1);
        shown.push_back(FDlgQ.front().S2);
    } else if (FDlgActive) {
        shown.push_back(FActiveName);
        for (const std::string& row : FTextMgr->VisibleRows())
            shown.push_back(row);
    }
    return shown;
}

void TCDialogSystem::DropLines()
{
    // Speech lines, choices and withdrawn notifications are dropped; waiters still holding a
    // callback are kept, in order, so they are still woken.
    std::vector<TCDialogRecord> waiting;
    for (TCDialogRecord& entry : FDlgQ) {
        if (entry.Notification && entry.MessageTarget)
            waiting.push_back(std::move(entry));
    }
    FDlgQ = std::move(waiting);
    FActiveActorID.clear();
    FActiveName.clear();
    FDlgActive = false;
    FChoiceActive = false;
    FTextMgr->ClearText();
    // Starts the first kept notification, which wakes its waiter and moves on; if none was kept,
    // nothing runs and the finish handler is not fired.
    StartEntry();
}

void TCDialogSystem::Enqueue(TCDialogRecord Entry)
{
    FDlgQ.push_back(std::move(Entry));
    // Only an entry that arrives at an empty queue starts at once; every later one waits for
    // FinishEntry to reach it.
    if (FDlgQ.size() == 1)
        StartEntry();
}

void TCDialogSystem::StartEntry()
{
    if (FDlgQ.empty())
        return;
    const TCDialogRecord& head = FDlgQ.front();

    if (head.Notification) {
        // A copy: the woken script usually queues its next lines at once, which moves the queue.
        const std::function<void()> confirm = head.MessageTarget;
        // The notification is still the head while the waiter runs, so anything it enqueues lands
        // behind it and is started by FinishEntry rather than by Enqueue.
        if (confirm)
            confirm();
        FinishEntry();
        return;
    }

    if (head.Choice) {
        // Notifications do not bump the serial, so only lines and choices are voiced, each one
        // once.
        ++FEntrySerial;
        FChoiceActive = true;
        BuildChoiceImage();
        return;
    }

    ++FEntrySerial;
    FTextMgr->ClearText();
    FDlgActive = true;
    FActiveActorID = head.S3;
    FActiveName = head.S2;
    // Variables are substituted when the line starts; RevealCurrentLine substitutes again, so a
    // value changed meanwhile shows in the revealed text.
    FTextMgr->AddLine(Substituted(head.S1));
    BuildDialogImage();
}

void TCDialogSystem::FinishEntry()
{
    if (FDlgQ.empty())
        return;
    if (!FDlgQ.front().Notification && FDlgQ.front().Choice)
        FChoiceActive = false;
    FDlgQ.erase(FDlgQ.begin());

    // A run of notifications recurses through StartEntry and FinishEntry until a line, a choice or
    // the end of the queue is reached.
    if (!FDlgQ.empty()) {
        StartEntry();
        return;
    }

    // Name, active flag and text are cleared only when the queue is empty, so a line stays visible
    // beneath a following choice.
    FActiveActorID.clear();
    FActiveName.clear();
    FDlgActive = false;
    FTextMgr->ClearText();
    FChoiceActive = false;
    if (FOnFinish) {
        // A copy: the handler may replace itself.
        const std::function<void()> handler = FOnFinish;
        handler();
    }
}

void TCDialogSystem::Advance()
{
    // While a choice is up, SPACE and clicks do nothing here, so a choice cannot be skipped.
    if (!FDlgActive || FChoiceActive || FDlgQ.empty())
        return;
    if (Sounds)
        Sounds->PlayInterfaceSound(InterfaceSound::Dialog);
    // The first press shows a half-typed line whole; the next press finishes it.
    if (FTextMgr->Busy())
        RevealCurrentLine();
    else
        FinishEntry();
}

void TCDialogSystem::RevealCurrentLine()
{
    if (!FDlgActive || FChoiceActive || FDlgQ.empty() || !FTextMgr->Busy())
        return;
    // Added to the lines directly, the whole text shows at once and the typing stops.
    FTextMgr->ClearText();
    FTextMgr->Text().Add(Substituted(FDlgQ.front().S1));
}

void TCDialogSystem::SelectChoice(int N)
{
    if (!FChoiceActive || FDlgQ.empty())
        return;
    if (Sounds)
        Sounds->PlayInterfaceSound(InterfaceSound::Dialog);
    const std::string name = FDlgQ.front().S3;
    // Any N other than 1 stores "1"; the callers only pass 1 or 2.
    const std::string value = N == 1 ? "0" : "1";
    bool matched = false;
    // Every variable whose name matches ignoring case is set; only when none matches is a new one
    // appended under the name as queued.
    for (TCValue& variable : FLevel->Values) {
        if (EqualsIgnoreCase(variable.Name, name)) {
            variable.Value = value;
            matched = true;
        }
    }
    if (!matched)
        FLevel->Values.push_back(TCValue{.Name = name, .Value = value});
    FinishEntry();
}

std::string TCDialogSystem::Substituted(std::string_view Text) const
{
    std::string result(Text);
    // Variables apply in the order of Values and each pass searches the previous output: with
    // A="%B%" before B="x", "%A%" becomes "x", but with B first it stays "%B%".
    for (const TCValue& variable : FLevel->Values)
        result = ReplaceAllIgnoreCase(result, "%" + variable.Name + "%", variable.Value);
    return result;
}

// ---------------------------------------------------------------------------------------------
// Box pictures

void TCDialogSystem::BuildDialogImage()
{
    // Larger text keeps the box's place and width and makes it as much higher as its glyphs.
    FBoxRect = FDisplayRect;
    // Example: a display rectangle 0,0,640,100 at scale 2 gives a box with Bottom 200, the same
    // top and width.
    FBoxRect.Bottom = FDisplayRect.Top + FDisplayRect.Height() * FScale;
    const int wd = FBoxRect.Width();
    const int hd = FBoxRect.Height();
    // Remembered so Draw can rebuild the box when the player switches between keyboard and
    // controller.
    FHintDevice = FParent.LastInputDevice();
    const std::string_view hint = FParent.PadInUse() ? kPadContinueHint : kContinueHint;
    const int th = FNameFont->TextHeight(hint);

    // The text goes below the name line. A rectangle too small for the borders gets an empty
    // text area rather than a negative one.
    const int textLeft = FBoxRect.Left + kBorder;
    // Text starts 8 pixels below the name line, measured with the hint's height in the name font.
    const int textTop = FBoxRect.Top + th + 8;
    FTextMgr->SetDisplayRect(Rect{textLeft, textTop, std::max(textLeft, FBoxRect.Right - kBorder),
                                  std::max(textTop, FBoxRect.Bottom - kBorder)});

    // The terminal's rectangle is set before this return, so typing still works with an empty box.
    if (wd <= 0 || hd <= 0) {
        FBGImage->Clear();
        return;
    }
    Bitmap picture(wd, hd);
    if (FContrast)
        PaintContrastPanel(picture);
    else
        PaintNineSlice(picture, FrameBMP, kBorder);
    if (!FActiveName.empty())
        picture.TextOut(*FNameFont, 7, 7, FActiveName + ":");
    // The hint is right-aligned with the same border margin as the left text.
    picture.TextOut(*FNameFont, wd - FNameFont->TextWidth(hint) - kBorder, 7, hint);
    picture.SetTransparentColor(kMagenta);
    picture.UploadTo(*FBGImage);
}

void TCDialogSystem::BuildChoiceImage()
{
    const TCDialogRecord& head = FDlgQ.front();
    const Font& measure = *FChoiceBoldFont;
    const int w1 = measure.TextWidth(head.S1);
    const int h1 = measure.TextHeight(head.S1);
    const int w2 = measure.TextWidth(head.S2);
    const int h2 = measure.TextHeight(head.S2);
    const int wh = FNameFont->TextWidth(kChoiceHeading);
    const int hh = FNameFont->TextHeight(kChoiceHeading);

    // The box is as wide as the widest text plus a border on each side; the height stacks heading,
    // both rows and fixed spacing.
    const int wc = std::max({w1, w2, wh}) + 2 * kBorder;
    const int hc = h1 + h2 + 17 + hh + 2;
    const double w = FParent.Width();
    const double h = FParent.Height();

    // Each row spans the box's inner width and is as high as its text.
    const int left = RoundedInt(w / 2 - wc / 2.0 + kBorder);
    // Example: on an 800-pixel surface with wc 200, left is 400 - 100 + 6 = 306 and the rows end
    // at 494, inside the box Draw centres the same way.
    const int top1 = RoundedInt(h / 2 - hc / 2.0 + kBorder + hh + 2);
    FC1Pos = Rect{left, top1, left + wc - 2 * kBorder, top1 + h1};
    // Five pixels of space separate the two alternatives.
    const int top2 = top1 + h1 + 5;
    FC2Pos = Rect{left, top2, left + wc - 2 * kBorder, top2 + h2};

    Bitmap picture(wc, hc);
    if (FContrast)
        PaintContrastPanel(picture);
    else
        PaintNineSlice(picture, FrameBMP, kBorder);
    picture.TextOut(*FNameFont, kBorder, kBorder, kChoiceHeading);
    picture.SetTransparentColor(kMagenta);
    picture.UploadTo(*FChoiceImage);
}

// ---------------------------------------------------------------------------------------------
// [frame]

void TCDialogSystem::SetTextDelayScale(double scale)
{
    // Calls do not compound: scale 0.5 then 2 ends at 0.06 seconds per character.
    FTextMgr->CharDelay = kCharDelay * scale;
    FTextMgr->LineDelay = kLineDelay * scale;
}

void TCDialogSystem::Update(double TimeGap)
{
    // Options apply before typing advances, and VoiceEntry runs last so an entry started since the
    // previous frame is spoken in this one.
    ApplyReadingOptions();
    FTextMgr->Update(TimeGap);
    VoiceEntry();
}

Sprite* TCDialogSystem::ActiveActor() const
{
    if (!FDlgActive)
        return nullptr;
    kelvane::Sprite* actor = nullptr;
    // Exact, case-sensitive comparison; any other ID is looked up in the sprite list, and a dead
    // actor counts as absent, so no bubble is drawn.
    if (FActiveActorID == kPlayerActorID)
        actor = FPlayer;
    else if (FSpriteList != nullptr)
        actor = FSpriteList->Sprite(FActiveActorID);
    if (actor != nullptr && actor->IsDead())
        return nullptr;
    return actor;
}

std::string TCDialogSystem::ChoiceLabel(const std::string& line, std::string_view padButton) const
{
    // "1. " and "2. " name the keys; a controller answers with X and Y instead.
    if (!FParent.PadInUse() || line.size() < 3 || line[1] != '.')
        return line;
    // Example: "1. Yes" becomes "X. Yes", since substr(1) keeps the ". " after the number.
    return std::string(padButton) + line.substr(1);
}

void TCDialogSystem::Draw()
{
    // Swaps the hint between SPACE and A as soon as the last input device changes.
    if (FDlgActive && FHintDevice != FParent.LastInputDevice())
        BuildDialogImage();
    if (FDlgActive) {
        const Sprite* actor = ActiveActor();
        if (actor != nullptr && actor->Visible && !FBBLImage->IsEmpty()) {
            // The bubble sits centred on the actor's top edge, where the camera shows it.
            double x = 0;
            double y = 0;
            // Maps the actor's top centre to screen pixels; the bubble's bottom edge sits on that
            // point.
            actor->Engine().WorldToScreen(actor->X + actor->Width / 2, actor->Y, x, y);
            FBBLImage->Draw(RoundedInt(x - FBBLImage->Width() / 2.0), RoundedInt(y - FBBLImage->Height()));
        }
        // High contrast draws fully opaque.
        FBGImage->DrawAlpha(FBoxRect, 0, FContrast ? 255 : kBoxAlpha);
        FTextMgr->Draw();
    }

    if (FChoiceActive && !FDlgQ.empty()) {
        const double w = FParent.Width();
        const double h = FParent.Height();
        const double iw = FChoiceImage->Width();
        const double ih = FChoiceImage->Height();
        FChoiceImage->DrawAlpha(Rect{RoundedInt(w / 2 - iw / 2), RoundedInt(h / 2 - ih / 2),
                                     RoundedInt(w / 2 + iw / 2), RoundedInt(h / 2 + ih / 2)},
                                0, FContrast ? 255 : kBoxAlpha);
        const TCDialogRecord& head = FDlgQ.front();
        // The hovered alternative is bold, judged from the last pointer position recorded by
        // MouseMoveJack.
        Font& first = FC1Pos.Contains(MousePos.X, MousePos.Y) ? *FChoiceBoldFont : *FChoiceFont;
        first.TextOut(FParent, FC1Pos.Left, FC1Pos.Top, ChoiceLabel(head.S1, "X"));
        Font& second = FC2Pos.Contains(MousePos.X, MousePos.Y) ? *FChoiceBoldFont : *FChoiceFont;
        second.TextOut(FParent, FC2Pos.Left, FC2Pos.Top, ChoiceLabel(head.S2, "Y"));
    }
}

// ---------------------------------------------------------------------------------------------
// [input]

void TCDialogSystem::MouseMoveJack(ShiftState Shift, int X, int Y)
{
    (void)Shift;
    MousePos = IntPoint{X, Y};
}

void TCDialogSystem::MouseDownJack(MouseButton Button, ShiftState Shift, int X, int Y)
{
    (void)Shift;
    if (Button != MouseButton::Left)
        return;
    Advance();
    // The click that ended a line is also a pick when the next entry is a choice.
    if (!FChoiceActive)
        return;
    // The hit rectangles were laid out by BuildChoiceImage when the choice started.
    if (FC1Pos.Contains(X, Y))
        SelectChoice(1);
    else if (FC2Pos.Contains(X, Y))
        SelectChoice(2);
}

void TCDialogSystem::KeyDownJack(int Key, ShiftState Shift)
{
    (void)Shift;
    // Digits reach SelectChoice only while a choice is up; otherwise they are ignored.
    if (Key == key::Space)
        Advance();
    else if (Key == key::Digit(1) && FChoiceActive)
        SelectChoice(1);
    else if (Key == key::Digit(2) && FChoiceActive)
        SelectChoice(2);
}

} // namespace kelvane
