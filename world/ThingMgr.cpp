#include "world/ThingMgr.h"

#include "common/EngineGlobals.h"
#include "engine/Log.h"

CThingMgr* g_pThingMgr = new CThingMgr;

bool CThingMgr::Init()
{
    KX_LOG("[CThingMgr] Create...");
    KX_LOG("[CThingMgr] Over");
    return true;
}
