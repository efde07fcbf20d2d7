#include "combat/SkillObjGeneric.h"

#include "common/EngineGlobals.h"
#include "engine/TimeAxis.h"

bool CSkillObjGeneric::Start(const SActAttackData* pAttack, const CSkillHitRecord* pHit)
{
    if (!CSkillObj::Start(pAttack, pHit) || !m_pSkill)
        return false;
    m_lTickCount = 0;
    const int32_t lNum = GetParam(SkillObjParam::AttNum);
    // Without its timer a repeated hit would wait for the scene to sweep it; it hits once instead.
    if (lNum > 1 && m_HitTimer.Start(GetParam(SkillObjParam::AttSpace), "CSkillObjGeneric::Start")) {
        OnTimer(TIMER_HIT);
        return true;
    }
    DoAreaHit();
    IMapThing::Destroy(this);
    return true;
}

void CSkillObjGeneric::OnTimer(int nTimerId)
{
    if (nTimerId != TIMER_HIT)
        return;
    DoAreaHit();
    if (++m_lTickCount >= GetParam(SkillObjParam::AttNum))
        IMapThing::Destroy(this);
}
