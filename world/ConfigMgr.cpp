#include "world/ConfigMgr.h"

#include "common/EngineGlobals.h"
#include "engine/Log.h"

CConfigMgr* g_pConfigMgr = new CConfigMgr;

bool CConfigMgr::Init()
{
    KX_LOG("[CConfigMgr] Create...");
    KX_LOG("[CConfigMgr] Over");
    return true;
}
