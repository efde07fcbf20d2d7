#include "world/AIMgr.h"

#include "common/EngineGlobals.h"
#include "engine/Log.h"

CAIMgr* g_pAIMgr = new CAIMgr;

bool CAIMgr::Init()
{
    KX_LOG("[CAIMgr] Create...");
    KX_LOG("[CAIMgr] Over");
    return true;
}
