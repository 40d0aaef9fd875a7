#pragma once
// TInputTerminal: a text terminal whose last row is an editable input line, a ">" prompt with
// the typed text and a blinking cursor. The text adventure plays on one as its whole screen;
// the quiz takes typed answers with one.
//
// Key handlers call InputAdd for typed characters, InputDel on Backspace and Enter on Return;
// the owner decides when input is accepted (for example not while text is being typed out).

#include "terminals/text_terminal.h"

#include <string>
#include <string_view>

namespace kelvane {

class TInputTerminal : public TTextTerminal {
public:
    explicit TInputTerminal(Surface& AParent);

    // Blinks the cursor, types, appends a pending echo once a burst has ended, fires
    // OnFinishedOutput once per burst and lays the rows out with the prompt line last.
    void Update(double TimeGap) override;

    // Appends X when its code is at most 255 and the font can draw it; anything else (control
    // characters such as Return and Backspace included) is ignored. No length limit.
    void InputAdd(char32_t X);
    // Each character of a UTF-8 text through InputAdd (what a key press delivers).
    void InputAdd(std::string_view Characters);
    // Removes the last character; nothing on an empty input.
    void InputDel();
    void InputClear();
    // Returns the entered line and echoes it as ">" + line: at once, or when a burst is in
    // progress, after that burst. At once, the echo takes the place of the last line when that
    // is empty (a typed burst leaves one) or is the previous echo with nothing after it;
    // otherwise it is a new line below the text. An empty input returns "" and changes nothing.
    std::string Enter();

    // The text typed so far.
    const std::string& Input() const { return Input_; }
    // The cursor glyph: '_' or ' ', toggled every 0.8 seconds.
    char Cursor() const { return Cursor_; }
    // An entered line waits to be echoed until the current burst ends.
    bool WaitingToOutput() const { return WaitingToOutput_; }
    const std::string& OutputString() const { return OutputString_; }

    // Seconds between cursor toggles.
    static constexpr double kCursorBlinkTime = 0.8;

private:
    // Lays out the text with the prompt line appended, then removes that line again, so the
    // prompt is always the last row and stays visible as the text scrolls.
    void ReformatWithPrompt();

    std::string Input_;
    char Cursor_ = '_';
    // Seconds until the next cursor toggle.
    double CursorTime = kCursorBlinkTime;
    bool WaitingToOutput_ = false;
    std::string OutputString_;
    // Where the last echo made at once went, and what it said; an answer replaces it only while
    // it is still the last line.
    int LastEchoLine_ = -1;
    std::string LastEcho_;
};

} // namespace kelvane
