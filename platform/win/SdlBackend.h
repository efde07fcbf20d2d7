// Inside the platform layer (and its tests): how one SDL event becomes Windows messages.
#pragma once
#include <vector>

#include "platform/win/WinTypes.h"

union SDL_Event;

namespace Platform {

// Appends the messages one SDL event means for the window hWnd, with Windows numbering, and
// keeps key, button, cursor, activation and minimised state in step with it. Makes no SDL call,
// so tests can feed hand-built events without a display.
void TranslateSdlEvent(const SDL_Event& ev, HWND hWnd, std::vector<MSG>& out);

}  // namespace Platform
