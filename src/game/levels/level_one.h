#pragma once
// TLV1: level 1 of the game, a typed text adventure. A full-screen input terminal shows the
// adventure "lvl\1\Intro.kta"; the keyboard feeds the terminal and the interpreter. When the
// adventure finishes, the player's name goes to the main form and the level ends.
//
// Input is taken only while the game runs (not paused), the quiz is hidden and no text is
// being typed out; anything else is dropped, never queued.

#include "game/levels/level.h"

#include <memory>
#include <string>

namespace kelvane {

class LevelOnePad;
class Surface;
class TInputTerminal;
class TTAInterpreter;
class TerminalScreen;

class TLV1 : public TLevel {
public:
    // Draws on the context's surface; unlocks its achievements, opens its quiz's questions
    // and ends through it. Needs "fnt\Lucida Console" and the adventure file; a missing file
    // ends the program with the game's message. Starts typing the welcome text, unless the
    // context resumes a save (then Load shows the saved screen, or starts when nothing was
    // saved).
    explicit TLV1(LevelContext Context);
    // Frees the banned words, the terminal and the interpreter, in this order.
    ~TLV1() override;
    TLV1(const TLV1&) = delete;
    TLV1& operator=(const TLV1&) = delete;

    // The interpreter's sections "TA-main", "TA-IL", "TA-A" + i and "TA-Vars".
    StringList Save() override;
    void Load(const StringList& Save) override;
    // The adventure file read again starts from its welcome text.
    void TakeOver(TLevel& Previous) override;
    // The adventure's variables and the terminal's rows on screen.
    LevelInspection Inspect() override;

    LevelContext FContext;
    // The game's surface (borrowed).
    Surface& FParent;
    std::unique_ptr<TInputTerminal> Terminal;
    std::unique_ptr<TerminalScreen> Screen; // the adventure's view of Terminal
    std::unique_ptr<TTAInterpreter> Adventure;
    // The controller's command builder and keyboard over the terminal.
    std::unique_ptr<LevelOnePad> PadInput;
    // Emptied once one of them has been entered: the achievement is given once per level.
    StringList BadList;

    static constexpr const char* kAdventureFile = "lvl\\1\\Intro.kta";
    static constexpr const char* kFontName = "Lucida Console";
    static constexpr const char* kBadWordAchievement = "This is not Xbox Live";

private:
    void TLV1KeyDown(int Key, ShiftState Shift);
    void TLV1KeyPress(const std::string& Key);
    void TLV1FrameUpdate(double TimeGap);
    void ApplyTextSpeed();
    void TLV1FrameDraw();
    bool AcceptsKeys() const;
    void CheckBadWords(const std::string& Line);
    void AdventureFinished();
    // Level 1's music, named by "lvl\\1\\sound.rec" when that file exists; silence otherwise.
    void PlayMusic();

    // The adventure has been started or restored.
    bool FStarted = false;
    // The finished adventure's last screen is held for FEndHold more seconds of game time,
    // then the level ends (once).
    bool FHolding = false;
    bool FEnded = false;
    double FEndHold = 0;

public:
    // How long the last screen of a finished adventure is held, in game time (not frames),
    // whatever the text speed and frame rate.
    static constexpr double kEndHoldSeconds = 4;
    bool Ending() const { return FHolding || FEnded; }
};

} // namespace kelvane
