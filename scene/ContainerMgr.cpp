#include "scene/ContainerMgr.h"

#include "common/EngineGlobals.h"
#include "engine/Log.h"

CContainerMgr* g_pContainerMgr = new CContainerMgr;

bool CContainerMgr::Init()
{
    KX_LOG("[CContainerMgr] Create...");
    KX_LOG("[CContainerMgr] Over");
    return true;
}
