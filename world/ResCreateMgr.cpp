#include "world/ResCreateMgr.h"

#include "common/EngineGlobals.h"
#include "engine/Log.h"

CResCreateMgr* g_pResCreateMgr = new CResCreateMgr;

bool CResCreateMgr::Init()
{
    KX_LOG("[CResCreateMgr] Create...");
    KX_LOG("[CResCreateMgr] Over");
    return true;
}
