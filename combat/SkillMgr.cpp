#include "combat/SkillMgr.h"

#include "combat/SkillHitQueue.h"
#include "common/EngineGlobals.h"
#include "engine/Log.h"

CSkillMgr* g_pSkillMgr = new CSkillMgr;

CSkillMgr::~CSkillMgr()
{
    delete m_pHitQueue;
}

bool CSkillMgr::Init()
{
    KX_LOG("[CSkillMgr] Create...");
    // A queue from an earlier start may still hold a timer; its destructor takes it off.
    delete m_pHitQueue;
    m_pHitQueue = new CSkillHitQueue;
    if (!m_pHitQueue->Start())
        return false;
    KX_LOG("[CSkillMgr] Over");
    return true;
}

void CSkillMgr::QueueHit(IMapThing* pTarget, const CSkillHitRecord* pRecord)
{
    if (m_pHitQueue)
        m_pHitQueue->Push(pTarget, pRecord);
}

void CSkillMgr::SetPause(bool bPause)
{
    m_lPause += bPause ? 1 : -1;
    if (m_pfnPauseHook)
        m_pfnPauseHook();
}
