#include "world/ThingMgr.h"

#include "common/EngineGlobals.h"
#include "engine/Log.h"
#include "world/ThingSceneHost.h"

CThingMgr* g_pThingMgr = new CThingMgr;

bool CThingMgr::Init()
{
    KX_LOG("[CThingMgr] Create...");
    KX_LOG("[CThingMgr] Over");
    return true;
}

CThingMgr::ThingAllocFn CThingMgr::SetThingClass(ThingKind eKind, ThingAllocFn pfnAlloc)
{
    const int nKind = static_cast<int>(eKind);
    if (nKind < 0 || nKind >= static_cast<int>(ThingKind::Count))
        return nullptr;
    ThingAllocFn pfnOld = m_Classes[nKind];
    m_Classes[nKind] = pfnAlloc;
    return pfnOld;
}

IMapThing* CThingMgr::NewThing(ThingKind eKind)
{
    const int nKind = static_cast<int>(eKind);
    if (nKind < 0 || nKind >= static_cast<int>(ThingKind::Count) || !m_Classes[nKind])
        return nullptr;
    return m_Classes[nKind]();
}

IMapThing* CThingMgr::CreateThing(ThingKind eKind, const void* pParams, int32_t lSize)
{
    IMapThing* pThing = NewThing(eKind);
    if (!pThing)
        return nullptr;
    if (!pThing->Create(pParams, lSize)) {
        IMapThing::Destroy(pThing);
        return nullptr;
    }
    // A Created listener may delete the thing: it is looked up again by its UID.
    const int32_t lUID = pThing->GetUID();
    pThing->PostEvent(ThingEvt::Created);
    return g_pThingSceneHost ? g_pThingSceneHost->GetThing(lUID) : nullptr;
}
