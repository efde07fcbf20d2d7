/*
 * Makes goods containers on request and keeps none of them: each gets its size, type and index
 * through its own Init before the caller receives it.
 */
#include "scene/ContainerMgr.h"

#include "common/EngineGlobals.h"
#include "engine/Log.h"
#include "world/Goods.h"

CContainerMgr* g_pContainerMgr = new CContainerMgr;

bool CContainerMgr::Init()
{
    KX_LOG("[CContainerMgr] Create...");
    KX_LOG("[CContainerMgr] Over");
    return true;
}

CContainer* CContainerMgr::CreateContainer(int32_t lMaxSize, ContainerType eType, int32_t lIndex)
{
    CContainer* pContainer = new CContainer;
    pContainer->Init(lMaxSize, eType, lIndex);
    return pContainer;
}
