#pragma once
// Bitmap-font terminals: text drawn on the surface with the glyph tiles of one picture.
//
// Sections:
//   [TTerminalLines]  the terminal's logical lines, which report every change
//   [TTextTerminal]   word-wrapped text in a pixel rectangle that scrolls up as it fills and
//                     can be typed out character by character and line by line
// The input terminal (prompt, blinking cursor, editable line) is in input_terminal.h.
//
// Times are seconds. Owners call Update(TimeGap) once per frame and Draw once per frame inside
// the surface's scene. Typical use:
//   TTextTerminal terminal(surface);
//   terminal.SetFont("Lucida Dialog");
//   terminal.SetDisplayRect({10, 10, 500, 100});
//   terminal.CharDelay = 0.03;
//   terminal.AddLine("Hello");

#include "common/key_value.h"
#include "common/rect.h"
#include "terminals/font_info.h"

#include <bitset>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelvane {

class Bitmap;
class Image;
class Surface;

// The terminal's end-of-output notification.
using TOutputFinishedEvent = std::function<void()>;

// ---------------------------------------------------------------------------------------------
// [TTerminalLines]

// A list of lines that calls OnChange after every change, so lines an owner adds directly to a
// terminal's text show at once.
class TTerminalLines {
public:
    const StringList& Lines() const { return lines_; }
    int Count() const { return static_cast<int>(lines_.size()); }
    bool IsEmpty() const { return lines_.empty(); }
    const std::string& operator[](int index) const { return lines_.at(static_cast<size_t>(index)); }
    StringList::const_iterator begin() const { return lines_.begin(); }
    StringList::const_iterator end() const { return lines_.end(); }

    void Add(std::string line);
    // Replaces the line at Index.
    void Put(int index, std::string line);
    void Delete(int index);
    void Clear();
    // Replaces every line at once (one notification).
    void Assign(StringList lines);

    std::function<void()> OnChange;

private:
    void Changed() const;

    StringList lines_;
};

// ---------------------------------------------------------------------------------------------
// [TTextTerminal]

// How fast typed-out text appears, the player's choice: as each text's own delays say, five
// times as fast, or whole at once. Stored as 0, 1, 2.
enum class TextSpeed { AsDesigned = 0, Fast = 1, Instant = 2 };
// The factor for a text's delays at that speed: 1, 0.2 or 0.
double TextDelayScale(TextSpeed speed);

class TTextTerminal {
public:
    // Parent must be initialised and outlive the terminal. SetFont and the display rectangle
    // must be set before text is added.
    explicit TTextTerminal(Surface& AParent);
    virtual ~TTextTerminal();
    TTextTerminal(const TTextTerminal&) = delete;
    TTextTerminal& operator=(const TTextTerminal&) = delete;

    // Loads "fnt\" + FontName + ".cfi" and its picture "fnt\" + FontName + ".bmp". A missing
    // description or picture ends the program with the game's message; a malformed one throws
    // LoadError naming the file.
    void SetFont(const std::string& FontName);

    // Adds one logical line (it may hold CR LF pairs). With both delays 0 it shows at once;
    // otherwise it is queued for typing and starts a burst when none is in progress.
    void AddLine(std::string_view Line);
    // Drops all text and the typing queue and ends a burst without notification.
    void ClearText();
    // Advances typing by TimeGap seconds; fires OnFinishedOutput in the frame a burst ends.
    virtual void Update(double TimeGap);
    // Draws the newest rows that fit. Each row is drawn from a picture of its glyphs that is
    // made again only when the row's text changes, so an unchanged screen costs one copy per
    // row.
    void Draw() const;
    // A copy of the lines still queued for typing, the line being typed with only the
    // characters not shown yet.
    StringList WaitingText() const;

    Surface& Parent() const { return FParent; }
    // A typed burst is in progress.
    bool Busy() const { return isAdding; }
    const TOutputFinishedEvent& OnFinishedOutput() const { return EndBusy; }
    // The handler may add or clear text; it runs once per burst, inside Update.
    void SetOnFinishedOutput(TOutputFinishedEvent handler) { EndBusy = std::move(handler); }
    // Codes (modulo 256) of the characters the font can draw; empty before SetFont.
    std::bitset<256> SupportedChars() const;

    // Where the text is drawn, in surface pixels. Takes effect at the next layout (adding text,
    // typing, or every frame on an input terminal).
    const Rect& DisplayRect() const { return FDisplayArea; }
    void SetDisplayRect(const Rect& area) { FDisplayArea = area; }
    int Left() const { return FDisplayArea.Left; }
    int Top() const { return FDisplayArea.Top; }
    int Width() const { return FDisplayArea.Width(); }
    int Height() const { return FDisplayArea.Height(); }
    // Moving keeps the width and height.
    void SetLeft(int left);
    void SetTop(int top);
    void SetWidth(int width) { FDisplayArea.Right = FDisplayArea.Left + width; }
    void SetHeight(int height) { FDisplayArea.Bottom = FDisplayArea.Top + height; }

    // The logical lines, unwrapped. Lines added here directly are laid out at once (unless
    // DoNotFormat is set).
    TTerminalLines& Text() { return FText; }
    const TTerminalLines& Text() const { return FText; }

    // Display rows: every line wrapped to the area width and split at its line breaks.
    const StringList& OutText() const { return FOutText; }
    // Rows that fit in the area, as of the last layout.
    int MaxLines() const { return FMaxLines; }
    // The rows Draw shows: the newest MaxLines rows, oldest first.
    StringList VisibleRows() const;
    // Nullptr before SetFont.
    const TFontInfo* FontInfo() const { return FontInfo_.get(); }
    // Screen pixels per glyph pixel each way (1, or 2 for larger text). The rows wrap to the
    // area's width at that size, so changing it lays the text out again.
    int GlyphScale() const { return FGlyphScale; }
    void SetGlyphScale(int Scale);

    // Seconds between typed characters; 0 makes lines appear whole.
    double CharDelay = 0;
    // Seconds between lines; with CharDelay also 0 nothing is typed, lines show at once.
    double LineDelay = 0;
    // While set, changes to Text() do not re-lay out the rows.
    bool DoNotFormat = false;

protected:
    // Rewraps every line of Text into the display rows.
    void Reformat();
    // The typing steps due after TimeGap; true when a burst was in progress (something
    // changed).
    bool RunTypingSteps(double TimeGap);
    // The rows a line of text takes at the present width, appended to FOutText: a line added
    // whole needs no reformat of every line before it.
    void AppendRows(const std::string& Line);
    // Columns and rows of the display area in characters.
    std::pair<int, int> Layout() const;
    // Fires EndBusy. False when the handler destroyed this terminal: the caller must return
    // without touching it.
    bool NotifyFinished();

    Surface& FParent;
    TTerminalLines FText;
    // Oldest first; the first entry is the line being typed and loses a character per step.
    // Lines leave from the front, which a welcome text of a hundred thousand lines makes many.
    std::deque<std::string> FWaitingText;
    StringList FOutText;
    Rect FDisplayArea;
    std::unique_ptr<Image> FontImage;
    std::unique_ptr<TFontInfo> FontInfo_;
    int FMaxLines = 0;
    int columns_ = 0;        // the width FOutText was wrapped to
    bool formatted_ = false; // FOutText was made by Reformat (else it is not to be appended to)
    int FGlyphScale = 1;
    // Seconds until the next typing step; accumulated, never reset mid-burst, so a long frame
    // runs several steps and the average pace stays exact.
    double WaitTime = 0;
    bool isAdding = false;
    // The next typing step is a line step.
    bool AddingLine = false;
    TOutputFinishedEvent EndBusy;

private:
    // A row's picture and the text it shows.
    struct RowPicture {
        std::string text;
        std::unique_ptr<Image> image;
    };
    // The picture of Row in Picture, made anew when its text differs.
    void UpdateRowPicture(RowPicture& Picture, const std::string& Row) const;

    void TextChange();
    void CharacterStep();
    void LineStep();

    // The font's pixels, from which row pictures are composed.
    std::unique_ptr<Bitmap> FontPixels;
    // One per visible row slot, top first; a cache, so Draw may fill it.
    mutable std::vector<RowPicture> RowPictures;
    // Expires with the terminal, so code that ran a handler can tell whether it still exists.
    std::shared_ptr<int> lifetime_ = std::make_shared<int>(0);
};

} // namespace kelvane
