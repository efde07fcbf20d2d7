// The present a desktop makes, with no display at hand: SDL's offscreen video driver (or the
// one SDL_VIDEODRIVER names) and its software renderer, so the screen goes into the
// streaming texture and onto the renderer as it does on a machine with a graphics card.
// Called before anything makes a window.
#pragma once
#include <SDL.h>

#include <string>

#include "platform/win/WinPlatform.h"

namespace bench {

inline void UseRealPresent()
{
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    // A renderer named stands whatever the machine has; the texture path is the one timed.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    Platform::SetHeadless(false);
}

// What presents into the windows made since: "<video> video, <renderer> renderer", or empty
// when no window has a renderer (its surface would be timed, not the texture).
inline std::string PresentRenderer()
{
    for (Uint32 uId = 1; uId < 64; ++uId) {
        SDL_Window* pWin = SDL_GetWindowFromID(uId);
        SDL_Renderer* pRenderer = pWin ? SDL_GetRenderer(pWin) : nullptr;
        SDL_RendererInfo info{};
        if (pRenderer && SDL_GetRendererInfo(pRenderer, &info) == 0)
            return std::string(SDL_GetCurrentVideoDriver()) + " video, " + info.name + " renderer";
    }
    return {};
}

}  // namespace bench
