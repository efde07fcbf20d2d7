#include "combat/SkillMgr.h"

#include "combat/Skill.h"
#include "combat/SkillHitQueue.h"
#include "combat/SkillParam.h"
#include "common/EngineGlobals.h"
#include "engine/Log.h"

CSkillMgr* g_pSkillMgr = new CSkillMgr;

CSkillMgr::~CSkillMgr()
{
    if (g_pViewSkillHost == this)
        g_pViewSkillHost = nullptr;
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
    g_pViewSkillHost = this;
    KX_LOG("[CSkillMgr] Over");
    return true;
}

// The views ask by the parameter numbers they know.
static_assert(SKILL_PARAM_VIEW_ACT_ID == SkillParam::ViewActID);
static_assert(SKILL_PARAM_NO_SHOW_ACT == SkillParam::NoShowAct);
static_assert(SKILL_PARAM_VIEW_BLADE == SkillParam::ViewBlade);
static_assert(SKILL_PARAM_ATTACK_NUM == SkillParam::AttackNum);

int32_t CSkillMgr::GetSkillParam(CSkill* pSkill, int32_t lParam, const SActHitData* pHitData)
{
    return pSkill ? pSkill->GetParam(lParam, pHitData) : 0;
}

const SActSkillData* CSkillMgr::GetViewActFrame(CSkill* pSkill)
{
    return pSkill ? &pSkill->GetViewActFrame() : nullptr;
}

bool CSkillMgr::Fire(CSkill* pSkill, SActAttackData* pAttack)
{
    return pSkill && pSkill->Fire(pAttack);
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
