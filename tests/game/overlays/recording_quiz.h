/*
 * Each overridden input, update and draw call appends one line to a log the test owns, so the test
 * can check which calls arrived and in what order. Visible and Completion report the public fields
 * a test sets. Save returns a fixed two-line list, and Load stores what it receives in loaded.
 */
#pragma once
// A quiz stand-in for the layers above the overlays: it records what the game asks of it and
// answers with the state a test sets.

#include "game/overlays/quiz_overlay.h"

#include <string>
#include <vector>

namespace kelvane::testing {

using Log = std::vector<std::string>;

class RecordingQuiz : public QuizOverlay {
public:
    // Only a reference is kept, so the log must outlive this object.
    explicit RecordingQuiz(Log& log) : log_(log) {}
    bool Visible() const override { return visible; }
    void Update(double) override { log_.push_back("quiz update"); }
    void Draw() override { log_.push_back("quiz draw"); }
    void KeyDownJack(int key, ShiftState) override { log_.push_back("quiz key " + std::to_string(key)); }
    void KeyPressJack(const std::string& c) override { log_.push_back("quiz char " + c); }
    void MouseDownJack(MouseButton, ShiftState, int, int) override { log_.push_back("quiz mousedown"); }
    void MouseMoveJack(ShiftState, int, int) override { log_.push_back("quiz mousemove"); }
    // Only the delta reaches the log; shift state and position are dropped. For example, a delta
    // of -120 logs "quiz wheel -120".
    void MouseWheelJack(ShiftState, int, int, int delta) override
    {
        log_.push_back("quiz wheel " + std::to_string(delta));
    }
    void Activate(int index) override { log_.push_back("quiz activate " + std::to_string(index)); }
    void GivePills(int amount) override { log_.push_back("quiz pills " + std::to_string(amount)); }
    double Completion() const override { return completion; }
    // The result is the same whatever was loaded, so a test can look for these exact lines in a
    // save.
    StringList Save() override { return {"[Quiz]", "Tokens=3"}; }
    void Load(const StringList& list) override { loaded = list; }

    bool visible = false;
    double completion = 0;
    // Holds the last list passed to Load, so a test can check what the game handed over.
    StringList loaded;

private:
    Log& log_;
};

} // namespace kelvane::testing
