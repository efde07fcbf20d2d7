// The engine library's one export, found by name at run time.
#include "platform/kxengine/Engine.h"

extern "C" __attribute__((visibility("default"))) int CreateKxEngine(IKxEngine** ppEngine, int nReserved1,
                                                                     const char* szLogPath, int nReserved2)
{
    return kx::CreateEngine(ppEngine, nReserved1, szLogPath, nReserved2);
}
