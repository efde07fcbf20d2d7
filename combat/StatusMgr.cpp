#include "combat/StatusMgr.h"

#include "common/EngineGlobals.h"
#include "engine/Log.h"

CStatusMgr* g_pStatusMgr = new CStatusMgr;

bool CStatusMgr::Init()
{
    KX_LOG("[CStatusMgr] Create...");
    KX_LOG("[CStatusMgr] Over");
    return true;
}
