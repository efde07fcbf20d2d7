// Inside the platform layer (and its tests): the SDL backend, and what one SDL event means.
#pragma once
#include <memory>
#include <string_view>

#include "platform/win/Backend.h"

union SDL_Event;
struct SDL_Window;

namespace Platform {

// The backend over SDL video (the driver SDL picks, or the one its hint names); null when
// SDL video will not start. Events go to the sink as they are pumped.
std::unique_ptr<IBackend> NewSdlBackend(IEventSink& sink);

// Hands the sink what one SDL event means for the window hWnd (null: the main window). Makes
// no SDL call, so tests can feed hand-built events without a display.
void TranslateSdlEvent(const SDL_Event& ev, HWND hWnd, IEventSink& sink);

// Whether the desktop carries out SDL's full-screen request: always, except under X11 with no
// window manager running, where nobody answers it and the backend covers the screen itself.
bool FullScreenIsManaged(SDL_Window* pWindow);

// True for a renderer that draws on the processor, whatever it calls itself: SDL's software
// renderer, or OpenGL over a software rasteriser (llvmpipe, softpipe, swrast, WARP).
// strGlRenderer is the GL renderer string, empty for a renderer that is not OpenGL.
bool IsSoftwareRenderer(std::string_view strName, bool bSoftwareFlag, std::string_view strGlRenderer);

}  // namespace Platform
