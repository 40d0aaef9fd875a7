#pragma once
// The drawing surface: one window with one renderer, the target of every image, font and
// primitive the game draws.
//
// Sections:
//   [Settings]    SurfaceSettings, DisplayMode, DisplayResolution
//   [Lifecycle]   construct with settings, Initialize, LastError, CanDraw
//   [Properties]  named boolean renderer properties "vsync" and "antialias"
//   [Frame]       Clear, BeginScene, EndScene, Flip, SaveScreenshot
//   [Primitives]  FillRect (alpha-blended), DrawRectOutline, DrawLine, clip rectangle
//   [Platform]    access for the other classes of src/platform only
//
// A frame is drawn into an off-screen target the size of the surface and copied to the window
// in Flip. The target keeps the last finished frame, so a screenshot can be taken at any time
// between frames, and exclusive full screen modes of another size are simply scaled.
//
// Typical use:
//   Surface surface({.width = 800, .height = 600, .caption = "Game"});
//   if (!surface.Initialize()) ShowFatalError(surface.LastError());
//   each frame: surface.Clear({}); surface.BeginScene(); ...draw...; surface.EndScene();
//               surface.Flip();

#include "common/rect.h"
#include "common/rgba.h"
#include "platform/input.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace kelvane {

// ---------------------------------------------------------------------------------------------
// [Settings]

enum class DisplayMode {
    Windowed,
    // Full screen at the desktop's current resolution ("curres"); the surface then takes the
    // desktop's width and height.
    DesktopFullScreen,
    // Exclusive full screen at the requested width, height and colour depth.
    FullScreen,
};

// The renderer name the configuration holds when it has never been set: it means "the best
// renderer available", as "auto" does.
inline constexpr std::string_view kDefaultRendererName = "dll\\AndorraDX93D.dll";

struct SurfaceSettings {
    int width = 1024; // pixels
    int height = 768; // pixels
    int bits = 32;    // colour depth, 16 or 32; used for exclusive full screen
    DisplayMode mode = DisplayMode::Windowed;
    // An SDL render driver name ("opengl", "opengles2", "software", ...). "auto", "" and
    // kDefaultRendererName pick the best driver available; a name that is not an available
    // driver, or a driver that fails to start, falls back to the software renderer.
    std::string driver = "auto";
    bool vsync = false;
    bool antialias = true; // linear filtering when images are scaled
    std::string caption;
    // A picture file the window manager shows as the window's icon; empty: its own.
    std::filesystem::path icon;
    // No window on screen: the dummy video driver and the software renderer. Must be chosen
    // before the first surface is initialised in the process (the video driver is global).
    bool headless = false;
    // Whether the window system can make a window fill the screen now; null asks it (on X11
    // that takes a window manager, without one the request is silently ignored). Tests put a
    // stand-in here.
    std::function<bool()> canFillScreen;
    // The game's design size: when both are above 0, everything is drawn at this size whatever
    // the window or screen (width x height above), and the picture is scaled to it.
    int designWidth = 0;
    int designHeight = 0;
    // A design-size picture grows by whole-number factors only (every pixel the same size,
    // nearest-neighbour), with bars around it; a screen smaller than the design size still gets
    // the whole picture, scaled down. When false it fills the window's height or width, scaled
    // smoothly.
    bool wholeScaling = true;
};

struct DisplayResolution {
    int width = 0;
    int height = 0;
    int bits = 0;

    friend bool operator==(const DisplayResolution&, const DisplayResolution&) = default;
};

class Surface {
public:
    // -----------------------------------------------------------------------------------------
    // [Lifecycle]

    // Only stores the settings; nothing is opened until Initialize.
    explicit Surface(SurfaceSettings settings = {});
    // Closes the window. Images, fonts and bitmaps uploaded to this surface should be released
    // first; those still alive afterwards become inert (drawing them does nothing).
    ~Surface();
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    // The settings used by the next Initialize. Changing them after Initialize has no effect
    // except through SetProperty and SetCaption.
    SurfaceSettings& Settings() { return settings_; }
    const SurfaceSettings& Settings() const { return settings_; }

    // Opens the window and the renderer. False on failure, with the reason in LastError().
    // Calling it again on an initialised surface reopens it with the current settings
    // (every image, font cache and bitmap upload made before is then invalid).
    bool Initialize();
    bool IsInitialized() const;
    // Plain words of the last failure ("" when none).
    const std::string& LastError() const { return lastError_; }
    // Initialised and the window can show a picture (not minimised). The frame loop skips the
    // frame when this is false.
    bool CanDraw() const;

    // Surface size in pixels: what the game lays out against. After Initialize in desktop full
    // screen this is the desktop's size; otherwise the requested size.
    // The game declared a design size: the surface is that size, the window any other.
    bool HasDesignSize() const { return settings_.designWidth > 0 && settings_.designHeight > 0; }
    int Width() const;
    int Height() const;

    // The window fills the screen (at the desktop's resolution) or is a window again; the
    // surface keeps its size. False with LastError when the window cannot change, and always
    // for a headless surface; the window then stays as it was, and is drawn as before.
    bool SetFullScreen(bool fullScreen);
    bool IsFullScreen() const;
    int Bits() const;
    // The SDL render driver actually in use ("" before Initialize).
    const std::string& DriverName() const { return driverName_; }
    // The largest texture the renderer holds, in pixels (0: it states no limit).
    int MaxTextureWidth() const { return maxTextureWidth_; }
    int MaxTextureHeight() const { return maxTextureHeight_; }

    void SetCaption(const std::string& caption);
    // False, with the reason in LastError, when the picture cannot be read; the window keeps
    // the icon it had.
    bool SetIcon(const std::filesystem::path& picture);
    void ShowCursor(bool visible);

    // The device the player used last, for prompts that name a key or a button: whoever
    // routes the window's input notes it (DeviceUsedBy); everything drawn on the surface reads
    // it. The keyboard until a controller is used.
    void NoteInputDevice(InputDevice device) { lastDevice_ = device; }
    InputDevice LastInputDevice() const { return lastDevice_; }
    bool PadInUse() const { return lastDevice_ == InputDevice::Pad; }

    // Render driver names this machine offers, best first, for the setup dialog.
    static std::vector<std::string> AvailableDrivers();
    // Full screen resolutions of the main display, largest first, without duplicates. Starts
    // the video subsystem for the query if needed. Empty when none can be read.
    static std::vector<DisplayResolution> AvailableResolutions();

    // -----------------------------------------------------------------------------------------
    // [Properties]

    // The boolean renderer properties this surface offers: "vsync" and "antialias".
    static std::vector<std::string> PropertyNames();
    // Sets a property by name (ignoring case) before or after Initialize; false when the name
    // is not a property. "vsync" changes the presentation; "antialias" switches linear
    // filtering for every image drawn from then on.
    bool SetProperty(std::string_view name, bool value);
    // The property's value; std::nullopt when the name is not a property.
    std::optional<bool> Property(std::string_view name) const;

    // -----------------------------------------------------------------------------------------
    // [Frame]

    // Fills the whole surface with a colour (alpha ignored), whether or not a scene is open.
    void Clear(Rgba color);
    void BeginScene();
    void EndScene();
    // Shows the frame drawn since the last Flip in the window.
    void Flip();
    // Writes the off-screen frame as a PNG file: between frames (after Flip, before the next
    // Clear) that is the last frame shown. False on failure, with the reason in LastError().
    bool SaveScreenshot(const std::filesystem::path& file);
    // Pixels of the off-screen frame (between frames: the last one shown), row by row; the part
    // of Rect outside the surface is left out. For tests and tools.
    std::vector<Rgba> ReadPixels(const Rect& rect) const;
    Rgba PixelAt(int x, int y) const;

    // -----------------------------------------------------------------------------------------
    // [Primitives]
    // Coordinates are surface pixels; nothing is drawn before Initialize.

    // Blends Color over the rectangle by its alpha.
    void FillRect(const Rect& rect, Rgba color);
    // Outline inside the rectangle, Thickness pixels wide.
    void DrawRectOutline(const Rect& rect, Rgba color, int thickness = 1);
    // One-pixel line from (x1, y1) to (x2, y2), both ends included.
    void DrawLine(int x1, int y1, int x2, int y2, Rgba color);
    // Limits all drawing to Rect until ClearClipRect.
    void SetClipRect(const Rect& rect);
    void ClearClipRect();

    // -----------------------------------------------------------------------------------------
    // [Platform] For Image, Font and the other platform classes; never for game code.

    SDL_Renderer* Renderer() const { return renderer_; }
    SDL_Window* Window() const { return window_; }
    // Alive while the renderer that made a texture is alive: textures made on this surface
    // check it before they destroy themselves, so releasing them late is harmless.
    std::weak_ptr<void> Generation() const { return generation_; }
    bool Antialias() const { return settings_.antialias; }
    // Window coordinates (as input events give them) to surface pixels; differs from the
    // identity whenever the window's size is not the surface's (a resized window, full screen).
    void WindowToSurface(int& x, int& y) const;
    // Where the picture lies in an output of that size: as large as fits with the surface's
    // proportions, centred, with black bars on the other sides.
    Rect PictureArea(int outputWidth, int outputHeight) const;

private:
    InputDevice lastDevice_ = InputDevice::Keyboard;
    void Close();
    bool OpenRenderer(const std::string& name);

    SurfaceSettings settings_;
    std::string lastError_;
    std::string driverName_;
    int maxTextureWidth_ = 0;
    int maxTextureHeight_ = 0;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* target_ = nullptr; // the frame being drawn; holds the last one between frames
    int width_ = 0;
    int height_ = 0;
    bool videoStarted_ = false;
    bool inScene_ = false;
    std::shared_ptr<int> generation_;
};

} // namespace kelvane
