/*
 * Runs one SDL window with one renderer and an off-screen target texture that every draw call
 * paints into; Flip copies that target into the window, scaled into the area PictureArea computes,
 * then makes the target current again. Initialize closes any earlier state, starts SDL video,
 * creates the window, applies an exclusive mode when asked, opens a renderer through OpenRenderer,
 * then sizes and creates the target. Every failure path records LastError and calls Close, so
 * nothing stays half open. Close destroys target, renderer and window and resets the generation
 * pointer that textures on this surface check. Primitives, ReadPixels and screenshots all work on
 * the target, so without a renderer they do nothing or fail.
 */
#include "platform/surface.h"

#include "common/fatal_error.h"
#include "common/strings.h"
#include "platform/bitmap.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <algorithm>
#include <optional>

namespace kelvane {

namespace {

// On X11 a window fills the screen only through the window manager, which SDL asks with a
// message that nobody answers when none runs. A window manager that follows the common
// conventions names its own window on the root window; other window systems are trusted.
bool WindowSystemCanFillScreen(SDL_Window* window)
{
    SDL_SysWMinfo info;
    // SDL_GetWindowWMInfo reads the version field to know which layout of info to fill, so it must
    // be set before the call; a failed query or a non-X11 system answers true, so only X11 is ever
    // checked.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return true;
    Display* display = info.info.x11.display;
    // With only_if_exists True the atom is looked up, not created; None means it was never
    // registered on this display, so no conforming manager has announced itself.
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None)
        return false;
    // Reads the property on window on and yields a window id only when it is exactly one 32-bit
    // window; data is freed whenever X returned a buffer, matched or not.
    const auto supportingWindow = [&](Window on) -> std::optional<Window> {
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long remaining = 0;
        unsigned char* data = nullptr;
        std::optional<Window> found;
        if (XGetWindowProperty(display, on, check, 0, 1, False, XA_WINDOW, &type, &format, &count, &remaining,
                               &data) == Success &&
            type == XA_WINDOW && format == 32 && count == 1 && data)
            found = *reinterpret_cast<Window*>(data);
        if (data)
            XFree(data);
        return found;
    };
    // The manager's window names itself too; a stale property left by one that has gone does not.
    const std::optional<Window> manager = supportingWindow(DefaultRootWindow(display));
    // Example: the root names window W and W's own property names W, so a manager runs; if W does
    // not name itself, the comparison fails and the answer is false.
    return manager && supportingWindow(*manager) == manager;
}

// Joins what with SDL's pending message and clears it, so a later call does not repeat a stale
// reason; with no message the text simply ends in a full stop.
std::string SdlError(const std::string& what)
{
    std::string reason = SDL_GetError();
    SDL_ClearError();
    if (reason.empty())
        return what + ".";
    return what + ": " + reason;
}

// True for an empty name, "auto" in any case, or the default renderer name compared ignoring case
// after every '/' becomes '\'.
bool MeansBestDriver(std::string_view name)
{
    if (name.empty() || EqualsIgnoreCase(name, "auto"))
        return true;
    // The configuration may hold the default plug-in file written with either separator.
    std::string normalised(name);
    std::replace(normalised.begin(), normalised.end(), '/', '\\');
    return EqualsIgnoreCase(normalised, kDefaultRendererName);
}

// Index of the first render driver whose name matches ignoring case, or -1; drivers whose info
// cannot be read are skipped.
int DriverIndex(std::string_view name)
{
    const int count = SDL_GetNumRenderDrivers();
    for (int i = 0; i < count; ++i) {
        SDL_RendererInfo info;
        if (SDL_GetRenderDriverInfo(i, &info) == 0 && EqualsIgnoreCase(info.name, name))
            return i;
    }
    return -1;
}

// Rect holds right and bottom edges while SDL_Rect holds a size, so Width and Height do the
// conversion.
SDL_Rect ToSdl(const Rect& rect)
{
    return SDL_Rect{rect.Left, rect.Top, rect.Width(), rect.Height()};
}

} // namespace

Surface::Surface(SurfaceSettings settings) : settings_(std::move(settings))
{
}

Surface::~Surface()
{
    Close();
}

void Surface::Close()
{
    // Textures still held by images die with the renderer; the generation tells them so.
    generation_.reset();
    // Target, then renderer, then window: the texture belongs to the renderer and the renderer to
    // the window.
    if (target_)
        SDL_DestroyTexture(target_);
    if (renderer_)
        SDL_DestroyRenderer(renderer_);
    if (window_)
        SDL_DestroyWindow(window_);
    target_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
    driverName_.clear();
    inScene_ = false;
    // SDL counts subsystem starts, so video is quit only when this surface started it, and only
    // once.
    if (videoStarted_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        videoStarted_ = false;
    }
}

bool Surface::Initialize()
{
    // Closing first makes a second call reopen from nothing with the current settings.
    Close();
    lastError_.clear();

    // A zero or negative size is refused before SDL is touched; 0 x 600 gives "The display size 0
    // x 600 is not valid.".
    if (settings_.width <= 0 || settings_.height <= 0) {
        lastError_ = "The display size " + std::to_string(settings_.width) + " x " +
                     std::to_string(settings_.height) + " is not valid.";
        return false;
    }

    // Headless means no window on any screen, whatever SDL_VIDEODRIVER says.
    if (settings_.headless && SDL_WasInit(SDL_INIT_VIDEO) == 0)
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
    // The dummy hint above only matters when this call is what starts video; if video already ran,
    // the driver chosen then stays.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        lastError_ = SdlError("The video system could not be started");
        return false;
    }
    videoStarted_ = true;

    // Headless runs are windowed at the requested size whatever the mode, so that every run
    // lays out the same.
    const DisplayMode mode = settings_.headless ? DisplayMode::Windowed : settings_.mode;
    // A headless window is hidden; a visible one is resizable, which is why Flip always scales
    // into PictureArea.
    Uint32 flags = 0;
    if (mode == DisplayMode::DesktopFullScreen)
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    else if (mode == DisplayMode::FullScreen)
        flags |= SDL_WINDOW_FULLSCREEN;
    if (settings_.headless)
        flags |= SDL_WINDOW_HIDDEN;
    else
        flags |= SDL_WINDOW_RESIZABLE;

    window_ = SDL_CreateWindow(settings_.caption.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               settings_.width, settings_.height, flags);
    if (!window_) {
        lastError_ = SdlError("The window could not be created");
        Close();
        return false;
    }
    // A picture that went missing since SetIcon only costs the icon.
    if (!settings_.icon.empty())
        SetIcon(settings_.icon);

    // For exclusive full screen the display mode nearest to the requested size is applied; 16 bits
    // asks for RGB565, any other value RGB888. A negative display index is read as display 0, and
    // without a close mode the window keeps its current one.
    if (mode == DisplayMode::FullScreen) {
        SDL_DisplayMode wanted{};
        wanted.w = settings_.width;
        wanted.h = settings_.height;
        wanted.format = settings_.bits == 16 ? SDL_PIXELFORMAT_RGB565 : SDL_PIXELFORMAT_RGB888;
        SDL_DisplayMode closest{};
        const int display = std::max(0, SDL_GetWindowDisplayIndex(window_));
        if (SDL_GetClosestDisplayMode(display, &wanted, &closest))
            SDL_SetWindowDisplayMode(window_, &closest);
    }

    // Headless always asks for the software renderer, whatever driver the settings name.
    const std::string requested = settings_.headless ? std::string("software") : settings_.driver;
    if (!OpenRenderer(requested)) {
        Close();
        return false;
    }

    // The design size wins; otherwise desktop full screen takes the renderer's output, so a 1920 x
    // 1080 desktop makes the surface 1920 x 1080 whatever width and height say.
    width_ = settings_.width;
    height_ = settings_.height;
    if (HasDesignSize()) {
        width_ = settings_.designWidth;
        height_ = settings_.designHeight;
    } else if (mode == DisplayMode::DesktopFullScreen) {
        SDL_GetRendererOutputSize(renderer_, &width_, &height_);
    }

    // The target is made current at once, so Clear and every draw until Flip land in it.
    target_ =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width_, height_);
    if (!target_ || SDL_SetRenderTarget(renderer_, target_) != 0) {
        lastError_ = SdlError("The renderer \"" + driverName_ + "\" cannot draw into an off-screen frame");
        Close();
        return false;
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    // A fresh generation for each successful Initialize: textures made against the last one see
    // their weak pointer expire.
    generation_ = std::make_shared<int>(0);
    // Each new surface starts as an opaque black frame.
    Clear(Rgba{0, 0, 0, 255});
    return true;
}

// Tries the requested driver, then software; the name "software" skips the first step.
bool Surface::OpenRenderer(const std::string& name)
{
    const Uint32 common = SDL_RENDERER_TARGETTEXTURE | (settings_.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    if (!EqualsIgnoreCase(name, "software")) {
        if (MeansBestDriver(name)) {
            // Index -1 lets SDL pick the first driver that can accelerate.
            renderer_ = SDL_CreateRenderer(window_, -1, common | SDL_RENDERER_ACCELERATED);
        } else {
            const int index = DriverIndex(name);
            if (index >= 0)
                renderer_ = SDL_CreateRenderer(window_, index, common);
        }
        // An unknown name or a driver that does not start on this machine falls back to the
        // software renderer, which always works.
        SDL_ClearError();
    }
    if (!renderer_) {
        const int index = DriverIndex("software");
        renderer_ = SDL_CreateRenderer(window_, index, common | SDL_RENDERER_SOFTWARE);
    }
    if (!renderer_) {
        lastError_ = SdlError("No renderer could be started");
        return false;
    }
    // If the info cannot be read, the driver name stays empty and the texture limits keep their
    // earlier values.
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_, &info) == 0) {
        driverName_ = info.name;
        maxTextureWidth_ = info.max_texture_width;
        maxTextureHeight_ = info.max_texture_height;
    }
    return true;
}

bool Surface::IsInitialized() const
{
    return renderer_ != nullptr;
}

bool Surface::CanDraw() const
{
    // A minimised window keeps its renderer; only the flag tells the frame loop to skip.
    return renderer_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) == 0;
}

// Before Initialize: the design size if declared, else the requested size; after: the size the
// target was made at.
int Surface::Width() const
{
    if (!renderer_ && HasDesignSize())
        return settings_.designWidth;
    return renderer_ ? width_ : settings_.width;
}
int Surface::Height() const
{
    if (!renderer_ && HasDesignSize())
        return settings_.designHeight;
    return renderer_ ? height_ : settings_.height;
}
int Surface::Bits() const
{
    return settings_.bits;
}

void Surface::SetCaption(const std::string& caption)
{
    settings_.caption = caption;
    if (window_)
        SDL_SetWindowTitle(window_, caption.c_str());
}

// The picture is read before the setting is stored, so on failure both the setting and the
// window's icon stay as they were.
bool Surface::SetIcon(const std::filesystem::path& picture)
{
    SDL_Surface* icon = IMG_Load(picture.c_str());
    if (!icon) {
        lastError_ = "The window icon \"" + picture.string() + "\" cannot be read: " + IMG_GetError();
        return false;
    }
    settings_.icon = picture;
    if (window_)
        SDL_SetWindowIcon(window_, icon);
    SDL_FreeSurface(icon);
    return true;
}

void Surface::ShowCursor(bool visible)
{
    // Before video runs the request is dropped, not remembered.
    if (SDL_WasInit(SDL_INIT_VIDEO))
        SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

std::vector<std::string> Surface::AvailableDrivers()
{
    std::vector<std::string> names;
    const int count = SDL_GetNumRenderDrivers();
    for (int i = 0; i < count; ++i) {
        SDL_RendererInfo info;
        if (SDL_GetRenderDriverInfo(i, &info) == 0)
            names.emplace_back(info.name);
    }
    return names;
}

std::vector<DisplayResolution> Surface::AvailableResolutions()
{
    std::vector<DisplayResolution> result;
    // Starts video for the query and quits it after; because SDL counts starts, a surface already
    // running video keeps it.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return result;
    const int count = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode mode;
        if (SDL_GetDisplayMode(0, i, &mode) != 0)
            continue;
        // 24-bit formats are padded to 32 bits in memory; the setup dialog speaks of 16 and 32.
        int bits = static_cast<int>(SDL_BITSPERPIXEL(mode.format));
        // A 1920 x 1080 mode in a 24-bit and in a 32-bit format both become 1920 x 1080 x 32, and
        // the duplicate check below keeps it once.
        if (bits == 24)
            bits = 32;
        const DisplayResolution resolution{mode.w, mode.h, bits};
        if (std::find(result.begin(), result.end(), resolution) == result.end())
            result.push_back(resolution);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // Widest first, then tallest, then most bits: 1920x1200x32, 1920x1080x32, 1920x1080x16,
    // 1280x1024x32.
    std::stable_sort(result.begin(), result.end(), [](const auto& a, const auto& b) {
        if (a.width != b.width)
            return a.width > b.width;
        if (a.height != b.height)
            return a.height > b.height;
        return a.bits > b.bits;
    });
    return result;
}

std::vector<std::string> Surface::PropertyNames()
{
    return {"vsync", "antialias"};
}

bool Surface::SetProperty(std::string_view name, bool value)
{
    if (EqualsIgnoreCase(name, "vsync")) {
        // Vsync applies to a running renderer at once; otherwise the stored value feeds
        // OpenRenderer's flags at the next Initialize.
        settings_.vsync = value;
        if (renderer_)
            SDL_RenderSetVSync(renderer_, value ? 1 : 0);
        return true;
    }
    if (EqualsIgnoreCase(name, "antialias")) {
        // Only stored; Flip and Antialias read it when they need it.
        settings_.antialias = value;
        return true;
    }
    return false;
}

std::optional<bool> Surface::Property(std::string_view name) const
{
    if (EqualsIgnoreCase(name, "vsync"))
        return settings_.vsync;
    if (EqualsIgnoreCase(name, "antialias"))
        return settings_.antialias;
    return std::nullopt;
}

void Surface::Clear(Rgba color)
{
    if (!renderer_)
        return;
    // Alpha is forced to 255 so the cleared frame is opaque whatever color.a holds.
    SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, 255);
    SDL_RenderClear(renderer_);
}

void Surface::BeginScene()
{
    inScene_ = true;
}

void Surface::EndScene()
{
    inScene_ = false;
}

void Surface::Flip()
{
    if (!renderer_)
        return;
    // The window becomes the target, is cleared black for the bars, receives the frame scaled into
    // PictureArea, and is presented; the target is pointed at again but not cleared, so it still
    // holds this frame.
    SDL_SetRenderTarget(renderer_, nullptr);
    int outputWidth = 0;
    int outputHeight = 0;
    SDL_GetRendererOutputSize(renderer_, &outputWidth, &outputHeight);
    const Rect picture = PictureArea(outputWidth, outputHeight);
    const bool scaled = picture.Width() != width_ || picture.Height() != height_;
    // A whole-number factor keeps every pixel square and sharp; any other is filtered when
    // smoothing is on.
    const bool whole =
        picture.Width() % std::max(width_, 1) == 0 && picture.Height() % std::max(height_, 1) == 0;
    // Example, 320 x 240 design in an 800 x 600 window: with whole scaling the picture is 640 x
    // 480, factor 2, nearest; without it 800 x 600, not whole, filtered. An unscaled copy is
    // always nearest; max(…, 1) keeps the modulo off zero.
    const bool smooth = HasDesignSize() ? !whole : settings_.antialias;
    SDL_SetTextureScaleMode(target_, scaled && smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    const SDL_Rect shown = ToSdl(picture);
    SDL_RenderCopy(renderer_, target_, nullptr, &shown);
    SDL_RenderPresent(renderer_);
    SDL_SetRenderTarget(renderer_, target_);
}

std::vector<Rgba> Surface::ReadPixels(const Rect& rect) const
{
    std::vector<Rgba> pixels;
    if (!renderer_)
        return pixels;
    // Clipped to the surface: (-10, -10, 5, 5) reads the 5 x 5 block at the origin. An empty clip
    // or a failed read gives an empty vector.
    const Rect clipped{std::max(rect.Left, 0), std::max(rect.Top, 0), std::min(rect.Right, width_),
                       std::min(rect.Bottom, height_)};
    if (clipped.IsEmpty())
        return pixels;
    pixels.resize(static_cast<size_t>(clipped.Width()) * static_cast<size_t>(clipped.Height()));
    const SDL_Rect area = ToSdl(clipped);
    // RGBA32 is the byte order R, G, B, A on every machine, which is Rgba's layout.
    static_assert(sizeof(Rgba) == 4);
    if (SDL_RenderReadPixels(renderer_, &area, SDL_PIXELFORMAT_RGBA32, pixels.data(), clipped.Width() * 4) !=
        0)
        pixels.clear();
    return pixels;
}

Rgba Surface::PixelAt(int x, int y) const
{
    // Outside the surface or without a renderer this yields a default Rgba.
    const std::vector<Rgba> pixels = ReadPixels(Rect::FromSize(x, y, 1, 1));
    return pixels.empty() ? Rgba{} : pixels.front();
}

bool Surface::SaveScreenshot(const std::filesystem::path& file)
{
    const std::string name = file.string();
    if (!renderer_) {
        lastError_ = "The screenshot \"" + name + "\" could not be taken: nothing has been drawn.";
        return false;
    }
    // ReadPixels reads the current target, which between frames is the last frame Flip showed.
    std::vector<Rgba> pixels = ReadPixels(Rect{0, 0, width_, height_});
    if (pixels.empty()) {
        lastError_ = SdlError("The screenshot \"" + name + "\" could not be taken");
        return false;
    }
    // The frame has no meaningful alpha; a screenshot is opaque.
    for (Rgba& pixel : pixels)
        pixel.a = 255;
    // A game drawn at its design size is shot as the window shows it: scaled, with its bars.
    // The window's own size: the renderer reports its target's while one is set.
    int outputWidth = 0;
    int outputHeight = 0;
    if (window_)
        SDL_GetWindowSize(window_, &outputWidth, &outputHeight);
    // Only a design-size game whose window differs from the surface is shot scaled: the frame is
    // copied into a Bitmap and stretched onto a black window-size one through the same PictureArea
    // Flip uses.
    if (HasDesignSize() && outputWidth > 0 && outputHeight > 0 &&
        (outputWidth != width_ || outputHeight != height_)) {
        Bitmap frame(width_, height_);
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x)
                frame.SetPixel(
                    x, y,
                    pixels[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)]);
        Bitmap window(outputWidth, outputHeight);
        window.Fill(Rgba{0, 0, 0, 255});
        window.StretchCopy(frame, Rect{0, 0, width_, height_}, PictureArea(outputWidth, outputHeight));
        try {
            window.SavePng(file);
        } catch (const LoadError& error) {
            lastError_ = error.what();
            return false;
        }
        return true;
    }
    // The SDL surface wraps pixels without copying, so pixels must outlive it, which it does until
    // the free below.
    SDL_Surface* image = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), width_, height_, 32, width_ * 4,
                                                            SDL_PIXELFORMAT_RGBA32);
    if (!image) {
        lastError_ = SdlError("The screenshot \"" + name + "\" could not be taken");
        return false;
    }
    const int result = IMG_SavePNG(image, name.c_str());
    SDL_FreeSurface(image);
    if (result != 0) {
        lastError_ = SdlError("The screenshot \"" + name + "\" could not be written");
        return false;
    }
    return true;
}

void Surface::FillRect(const Rect& rect, Rgba color)
{
    if (!renderer_ || rect.IsEmpty())
        return;
    const SDL_Rect area = ToSdl(rect);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
    SDL_RenderFillRect(renderer_, &area);
}

void Surface::DrawRectOutline(const Rect& rect, Rgba color, int thickness)
{
    if (!renderer_ || rect.IsEmpty() || thickness <= 0)
        return;
    // Thickness is capped at half of each side rounded up: a 10 x 6 rectangle with thickness 5
    // gets t = 3, the top and bottom bands cover all six rows and the side bands are empty, which
    // FillRect skips.
    const int t = std::min({thickness, (rect.Width() + 1) / 2, (rect.Height() + 1) / 2});
    // Four bands that do not overlap, so a translucent colour blends evenly.
    FillRect(Rect{rect.Left, rect.Top, rect.Right, rect.Top + t}, color);
    FillRect(Rect{rect.Left, rect.Bottom - t, rect.Right, rect.Bottom}, color);
    FillRect(Rect{rect.Left, rect.Top + t, rect.Left + t, rect.Bottom - t}, color);
    FillRect(Rect{rect.Right - t, rect.Top + t, rect.Right, rect.Bottom - t}, color);
}

void Surface::DrawLine(int x1, int y1, int x2, int y2, Rgba color)
{
    if (!renderer_)
        return;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
    SDL_RenderDrawLine(renderer_, x1, y1, x2, y2);
}

void Surface::SetClipRect(const Rect& rect)
{
    if (!renderer_)
        return;
    // SDL treats an empty clip rectangle as "no clipping"; an empty one here means nothing.
    const SDL_Rect area = rect.IsEmpty() ? SDL_Rect{-1, -1, 0, 0} : ToSdl(rect);
    SDL_RenderSetClipRect(renderer_, &area);
}

void Surface::ClearClipRect()
{
    if (renderer_)
        SDL_RenderSetClipRect(renderer_, nullptr);
}

Rect Surface::PictureArea(int outputWidth, int outputHeight) const
{
    // Any zero size gives the whole output, which also covers calls before Initialize.
    if (width_ <= 0 || height_ <= 0 || outputWidth <= 0 || outputHeight <= 0)
        return Rect{0, 0, outputWidth, outputHeight};
    // A design-size picture grows by the largest whole-number factor that fits, when asked to.
    if (HasDesignSize() && settings_.wholeScaling) {
        // Example, 320 x 240 in 1366 x 768: factor min(4, 3) = 3, a 960 x 720 picture at (203,
        // 24). A factor of 0, an output smaller than the design, falls through to the proportional
        // fit.
        const int factor = std::min(outputWidth / width_, outputHeight / height_);
        if (factor >= 1) {
            const int w = width_ * factor;
            const int h = height_ * factor;
            const int left = (outputWidth - w) / 2;
            const int top = (outputHeight - h) / 2;
            return Rect{left, top, left + w, top + h};
        }
    }
    // The largest picture of the surface's proportions that fits, centred: bars, never a
    // stretched picture.
    const long long byWidth = static_cast<long long>(outputWidth) * height_;
    const long long byHeight = static_cast<long long>(outputHeight) * width_;
    int w = outputWidth;
    int h = outputHeight;
    if (byWidth > byHeight)
        w = static_cast<int>(byHeight / height_);
    else
        h = static_cast<int>(byWidth / width_);
    const int left = (outputWidth - w) / 2;
    const int top = (outputHeight - h) / 2;
    return Rect{left, top, left + w, top + h};
}

void Surface::WindowToSurface(int& x, int& y) const
{
    if (!window_)
        return;
    int windowWidth = 0;
    int windowHeight = 0;
    SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
    const Rect picture = PictureArea(windowWidth, windowHeight);
    if (picture.Width() <= 0 || picture.Height() <= 0)
        return;
    // Inverse of PictureArea: an 800 x 600 surface in a 1920 x 1080 window maps the click (960,
    // 540) to ((960-240)*800/1440, 540*600/1080) = (400, 300); points on the bars land outside the
    // surface.
    x = static_cast<int>(static_cast<long long>(x - picture.Left) * width_ / picture.Width());
    y = static_cast<int>(static_cast<long long>(y - picture.Top) * height_ / picture.Height());
}

bool Surface::IsFullScreen() const
{
    return window_ &&
           (SDL_GetWindowFlags(window_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
}

bool Surface::SetFullScreen(bool fullScreen)
{
    if (!window_ || settings_.headless)
        return false;
    // SDL takes a request that the window system ignores for done: it would then draw for a
    // screen-sized window into one that kept its size, and show nothing. So the window system
    // is asked first.
    const bool canFill =
        settings_.canFillScreen ? settings_.canFillScreen() : WindowSystemCanFillScreen(window_);
    if (fullScreen && !canFill) {
        lastError_ = "The window cannot fill the screen here: the window system does not let it (on X, full "
                     "screen needs a window manager). It stays a window.";
        return false;
    }
    // At the desktop's resolution: the picture keeps its size and is scaled to the screen.
    if (SDL_SetWindowFullscreen(window_, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        lastError_ =
            SdlError("The window cannot change to " + std::string(fullScreen ? "full screen" : "a window"));
        return false;
    }
    return true;
}

} // namespace kelvane
