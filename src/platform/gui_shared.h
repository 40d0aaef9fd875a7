#pragma once
// What the GUI's source files share and nothing outside the GUI uses: the skin and cursor
// library as loaded from their files, the scroll bar and close control geometry that input and
// drawing agree on, and the one way a GUI file names its fault.

#include "common/strings.h"
#include "platform/font.h"
#include "platform/gui.h"
#include "platform/image.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kelvane {

// The look of every kind of component; the defaults are the built-in dark theme.
struct Gui::Skin {
    FontSettings textFontSettings{.family = "Carlito", .size = 11, .height = 0, .style = {}, .color = {}};
    FontSettings captionFontSettings{
        .family = "Carlito", .size = 12, .height = 0, .style = {.bold = true}, .color = {}};
    std::unique_ptr<Font> textFont;
    std::unique_ptr<Font> captionFont;

    Rgba formFill{29, 32, 38, 248};
    Rgba formBorder{62, 69, 80, 255};
    Rgba formText{230, 232, 235, 255};
    Rgba captionFill{43, 48, 56, 255};
    Rgba captionText{255, 255, 255, 255};
    Rgba closeColor{201, 206, 214, 255};
    Rgba closeHover{255, 107, 107, 255};
    int captionHeight = 26;
    std::unique_ptr<Image> formImage;
    std::unique_ptr<Image> captionImage;
    int formSlice = 6;

    Rgba buttonFill{52, 58, 68, 255};
    Rgba buttonHoverFill{66, 75, 87, 255};
    Rgba buttonDownFill{34, 38, 44, 255};
    Rgba buttonDisabledFill{40, 44, 50, 255};
    Rgba buttonBorder{83, 92, 106, 255};
    Rgba buttonText{232, 234, 237, 255};
    Rgba buttonDisabledText{120, 126, 136, 255};
    std::unique_ptr<Image> buttonImage;
    std::unique_ptr<Image> buttonHoverImage;
    std::unique_ptr<Image> buttonDownImage;
    std::unique_ptr<Image> buttonDisabledImage;
    int buttonSlice = 5;

    Rgba boxFill{20, 23, 27, 255};
    Rgba boxBorder{92, 101, 115, 255};
    Rgba checkMark{79, 143, 230, 255};
    Rgba checkText{222, 225, 230, 255};
    Rgba checkDisabledText{120, 126, 136, 255};
    int boxSize = 18;
    std::unique_ptr<Image> boxImage;
    std::unique_ptr<Image> boxCheckedImage;

    Rgba labelText{200, 205, 212, 255};
    Rgba labelDisabledText{120, 126, 136, 255};

    Rgba containerFill{15, 17, 20, 255};
    Rgba containerBorder{52, 58, 68, 255};

    Rgba scrollTrack{22, 25, 29, 255};
    Rgba scrollThumb{78, 86, 99, 255};
    Rgba scrollThumbHover{103, 140, 196, 255};
    Rgba scrollArrow{170, 176, 186, 255};
    Rgba scrollDisabled{50, 55, 63, 255};

    Rgba listFill{18, 20, 24, 255};
    Rgba listBorder{62, 69, 80, 255};
    Rgba listText{222, 225, 230, 255};
    Rgba listSelectedFill{79, 143, 230, 255};
    Rgba listSelectedText{255, 255, 255, 255};

    Rgba hintFill{250, 244, 214, 245};
    Rgba hintBorder{90, 84, 60, 255};
    Rgba hintText{30, 30, 30, 255};
    double hintDelay = 0.6;

    Rgba focusRing{255, 196, 64, 255};

    void OpenFonts()
    {
        textFont = std::make_unique<Font>(textFontSettings);
        captionFont = std::make_unique<Font>(captionFontSettings);
    }
};

struct Gui::CursorLibrary {
    struct Cursor {
        std::string name;
        std::unique_ptr<Image> image;
        int hotX = 0;
        int hotY = 0;
    };
    std::vector<Cursor> cursors;

    const Cursor* Find(std::string_view name) const
    {
        for (const Cursor& cursor : cursors) {
            if (EqualsIgnoreCase(cursor.name, name))
                return &cursor;
        }
        return nullptr;
    }
};

namespace gui_detail {

// Throws the LoadError of a fault in a GUI file that no line can be given for.
[[noreturn]] void FailIn(std::string_view file, const std::string& problem);

// The component tree's first component (depth first) of that name, or nullptr.
GuiComponent* FindIn(const GuiComponent& component, std::string_view name);

struct ScrollBarGeometry {
    bool horizontal = false; // lies across: "up" is left, "down" is right
    Rect upArrow;
    Rect downArrow;
    Rect track;
    Rect thumb;
};

// Where the parts of a scroll bar lie on the surface.
ScrollBarGeometry Geometry(const GuiScrollBar& bar);

// The side of the square close control in a closable form's caption, pixels.
constexpr int kCloseSize = 16;

} // namespace gui_detail
} // namespace kelvane
