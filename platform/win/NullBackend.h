// Inside the platform layer (and its tests): the backend of a run with no display.
#pragma once
#include <memory>

#include "platform/win/Backend.h"

namespace Platform {

// No window opens and nothing is shown; the clipboard lives in memory, and waiting for input
// sleeps until the time is up or a quit signal comes.
std::unique_ptr<IBackend> NewNullBackend();

}  // namespace Platform
