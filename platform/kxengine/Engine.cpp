// Placeholder until the engine root lands.
#include "platform/kxengine/Engine.h"

namespace kx {
int CreateEngine(IKxEngine** ppEngine, int, const char*, int)
{
    if (ppEngine)
        *ppEngine = nullptr;
    return 0;
}
}  // namespace kx
