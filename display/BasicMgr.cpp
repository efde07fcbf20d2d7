#include "display/BasicMgr.h"

#include "common/EngineGlobals.h"
#include "engine/Log.h"

CBasicMgr* g_pBasicMgr = new CBasicMgr;

bool CBasicMgr::Init()
{
    KX_LOG("[CBasicMgr] Create...");
    KX_LOG("[CBasicMgr] Over");
    return true;
}
