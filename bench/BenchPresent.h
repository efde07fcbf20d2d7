// The present a desktop makes, with no display at hand: SDL's offscreen video driver (or the
// one SDL_VIDEODRIVER names), and the way to the window the game itself picks there, as a
// player who names no renderer gets it: a renderer on a graphics card, else straight onto
// the window's surface. Called before anything makes a window.
#pragma once
#include <SDL.h>

#include <string>

#include "platform/win/WinPlatform.h"

namespace bench {

inline void UseRealPresent()
{
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    Platform::SetHeadless(false);
}

// What presents into the windows made since: "<video> video, <renderer> renderer", or
// "<video> video, window surface" when no window has a renderer.
inline std::string PresentRenderer()
{
    for (Uint32 uId = 1; uId < 64; ++uId) {
        SDL_Window* pWin = SDL_GetWindowFromID(uId);
        SDL_Renderer* pRenderer = pWin ? SDL_GetRenderer(pWin) : nullptr;
        SDL_RendererInfo info{};
        if (pRenderer && SDL_GetRendererInfo(pRenderer, &info) == 0)
            return std::string(SDL_GetCurrentVideoDriver()) + " video, " + info.name + " renderer";
    }
    return std::string(SDL_GetCurrentVideoDriver()) + " video, window surface";
}

}  // namespace bench
