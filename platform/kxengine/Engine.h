// The engine's root object, made directly for the engine's own tests and by the exported factory.
#pragma once
#include "engine/KxEngine.h"

namespace kx {

// Makes an engine writing its log to szLogPath. Non-zero with an engine in *ppEngine.
int CreateEngine(IKxEngine** ppEngine, int nReserved1, const char* szLogPath, int nReserved2);

}  // namespace kx
