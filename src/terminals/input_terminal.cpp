#include "terminals/input_terminal.h"

#include "common/fatal_error.h"
#include "common/utf8.h"

#include <cmath>

namespace kelvane {

namespace {

// C0 controls, DEL and C1 controls. Fonts can map a character whose code modulo 256 falls
// here (U+2013, the en dash, covers 0x13), which must not let Return or Backspace in.
bool IsControl(char32_t code)
{
    return code < 0x20 || (code >= 0x7F && code < 0xA0);
}

} // namespace

TInputTerminal::TInputTerminal(Surface& AParent) : TTextTerminal(AParent)
{
}

void TInputTerminal::Update(double TimeGap)
{
    KELVANE_ASSERT(std::isfinite(TimeGap));
    DoNotFormat = true;

    CursorTime -= TimeGap;
    while (CursorTime <= 0) {
        Cursor_ = Cursor_ == '_' ? ' ' : '_';
        CursorTime += kCursorBlinkTime;
    }

    const bool changed = RunTypingSteps(TimeGap);

    if (!isAdding && WaitingToOutput_) {
        FText.Add(OutputString_);
        WaitingToOutput_ = false;
        OutputString_.clear();
    }

    if (!isAdding && changed && EndBusy) {
        if (!NotifyFinished())
            return;
    }

    ReformatWithPrompt();
    DoNotFormat = false;
}

void TInputTerminal::ReformatWithPrompt()
{
    DoNotFormat = true;
    FText.Add(">" + Input_ + Cursor_);
    Reformat();
    FText.Delete(FText.Count() - 1);
}

void TInputTerminal::InputAdd(char32_t X)
{
    if (X > 255 || IsControl(X) || !SupportedChars().test(X))
        return;
    utf8::Append(Input_, X);
}

void TInputTerminal::InputAdd(std::string_view Characters)
{
    for (size_t pos = 0; pos < Characters.size();) {
        const utf8::Decoded character = utf8::DecodeAt(Characters, pos);
        if (character.valid)
            InputAdd(character.codePoint);
        pos += character.length;
    }
}

void TInputTerminal::InputDel()
{
    if (Input_.empty())
        return;
    // Back over UTF-8 continuation bytes to the start of the last character.
    size_t start = Input_.size() - 1;
    while (start > 0 && (static_cast<unsigned char>(Input_[start]) & 0xC0) == 0x80)
        --start;
    Input_.erase(start);
}

void TInputTerminal::InputClear()
{
    Input_.clear();
}

std::string TInputTerminal::Enter()
{
    if (Input_.empty())
        return "";
    std::string result = Input_;
    if (isAdding) {
        // A second Enter during the same burst replaces the pending echo.
        WaitingToOutput_ = true;
        OutputString_ = ">" + Input_;
    } else {
        // After a typed burst the last line is the empty line the burst left, so the echo
        // takes its place, and a terminal that shows nothing but answers shows the latest one.
        // Text that appeared whole (no delays) leaves no such line: the echo then goes below
        // it, never over it.
        DoNotFormat = true;
        const int last = FText.Count() - 1;
        const bool replaceable =
            last >= 0 && (FText[last].empty() || (last == LastEchoLine_ && FText[last] == LastEcho_));
        LastEcho_ = ">" + Input_;
        if (replaceable) {
            FText.Put(last, LastEcho_);
            LastEchoLine_ = last;
        } else {
            FText.Add(LastEcho_);
            LastEchoLine_ = last + 1;
        }
        Reformat();
        DoNotFormat = false;
    }
    Input_.clear();
    return result;
}

} // namespace kelvane
