#pragma once
// The last screen of a finished game: the game's closing words on a panel framed like its
// dialogs, over the game's ending picture ("gfx\ending.png", when the game has one) or a dark
// night. It stays until the player presses a key, clicks or presses a controller's button, then the
// program ends.

#include <memory>
#include <string>
#include <vector>

namespace kelvane {

class Font;
class Image;
class Surface;

struct EndingSettings {
    // The closing words; line breaks ("\r\n" or "\n") start new lines.
    std::string text;
    // One line under the words, e.g. how many achievements were unlocked; may be empty.
    std::string summary;
};

class EndingScreen {
public:
    // The surface must be initialised and outlive the screen. Reads the picture and the frame;
    // a game without them gets the plain night and a drawn frame.
    EndingScreen(Surface& surface, EndingSettings settings);
    ~EndingScreen();
    EndingScreen(const EndingScreen&) = delete;
    EndingScreen& operator=(const EndingScreen&) = delete;

    // TimeGap in seconds.
    void Update(double TimeGap);
    void Draw();
    // A key or click leaves only after a moment, so the key that finished the last level (held
    // or typed on) does not skip the ending unseen.
    bool CanLeave() const;
    // The closing words and the summary under them.
    std::string ShownText() const { return settings_.text + "\n" + settings_.summary; }

    // Shown at the bottom once the screen is up.
    static constexpr const char* kLeaveHint = "Press any key to leave the game.";

private:
    void BuildPanel();

    Surface& surface_;
    EndingSettings settings_;
    std::unique_ptr<Image> picture_;
    std::unique_ptr<Image> panel_;
    std::unique_ptr<Font> hintFont_;
    double shown_ = 0; // seconds
    int panelForWidth_ = 0;
    int panelForHeight_ = 0;
};

} // namespace kelvane
