/*
 * Shows an SDL message box of the given kind; with no real display, or when SDL cannot show it,
 * prints "title: text" to stderr instead.
 */
#include "platform/message_box.h"

#include <SDL.h>
#include <cstdio>

namespace kelvane {

void ShowMessageBox(const std::string& title, const std::string& text, MessageBoxKind kind)
{
    Uint32 flags = kind == MessageBoxKind::Error     ? SDL_MESSAGEBOX_ERROR
                   : kind == MessageBoxKind::Warning ? SDL_MESSAGEBOX_WARNING
                                                     : SDL_MESSAGEBOX_INFORMATION;
    const char* driver = SDL_GetCurrentVideoDriver();
    // The dummy and offscreen drivers have no visible window, so the box is skipped for them.
    bool offscreen = driver && (std::string(driver) == "dummy" || std::string(driver) == "offscreen");
    if (offscreen || SDL_ShowSimpleMessageBox(flags, title.c_str(), text.c_str(), nullptr) != 0)
        std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
}

} // namespace kelvane
