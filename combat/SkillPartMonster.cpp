#include "combat/SkillPartMonster.h"

#include "combat/Skill.h"
#include "combat/SkillMgr.h"
#include "common/GlobalSetting.h"
#include "world/ConfigMgr.h"
#include "world/Monster.h"

bool CSkillPartMonster::Create(ICreature* pOwner, int32_t /*lArg1*/, int32_t /*lArg2*/)
{
    StartClock(pOwner);
    // The monster part is made only for monsters; without a record it has no skills.
    IMonster* pMonster = static_cast<IMonster*>(pOwner);
    const ST_MonsterInfo* pInfo = pMonster ? g_pConfigMgr->GetMonster(pMonster->GetMonsterId()) : nullptr;
    if (pInfo) {
        for (int32_t lKey : pInfo->lSkill) {
            if (lKey <= 0)
                break;
            AddSkill(lKey);
        }
    }
    return true;
}

bool CSkillPartMonster::AddSkill(int32_t lKey)
{
    CSkill* pSkill = g_pSkillMgr->GetSkill(lKey);
    if (!pSkill)
        return false;
    if (g_GlobalSetting.GetScenePhase() == ScenePhase::OpeningDone && pSkill->GetParam(SkillParam::StoryNoUse) != 0)
        return false;
    m_vecSlot.push_back(MakeSkillSlot(pSkill, m_lClock + pSkill->GetParam(SkillParam::BeginColdTime)));
    return true;
}

bool CSkillPartMonster::RemoveSkill(int32_t lKey)
{
    for (auto it = m_vecSlot.begin(); it != m_vecSlot.end(); ++it) {
        if (it->pSkill->GetKey() == lKey) {
            m_vecSlot.erase(it);
            return true;
        }
    }
    return false;
}

void CSkillPartMonster::OnTimer(int nTimerId)
{
    if (nTimerId == TIMER_TICK)
        AdvanceClock();
}

bool CSkillPartMonster::UseSkill()
{
    if (!m_pOwner || !CanCast())
        return false;
    for (size_t i = 0; i < m_vecSlot.size(); ++i) {
        if (m_vecSlot[i].lReadyTime > m_lClock)
            continue;
        // The cast reads its slot after the act, whose listeners may delete the monster and
        // this part with it: it gets a copy.
        const SActHitData slot = m_vecSlot[i];
        const int32_t lUID = m_pOwner->GetUID();
        const bool bCast = slot.pSkill->Cast(m_pOwner, &slot);
        if (!OwnerStillThere(lUID))
            return bCast;
        if (!bCast)
            continue;
        m_lBusyUntil = m_lClock + slot.pSkill->GetParam(SkillParam::Time, &slot);
        // The act's listeners may have changed the slots meanwhile.
        if (i >= m_vecSlot.size() || m_vecSlot[i].pSkill != slot.pSkill)
            return true;
        if (slot.pSkill->GetParam(SkillParam::OneTime, &slot) != 0)
            m_vecSlot.erase(m_vecSlot.begin() + static_cast<std::ptrdiff_t>(i));
        else
            m_vecSlot[i].lReadyTime = m_lClock + slot.pSkill->GetParam(SkillParam::ColdTime, &slot);
        return true;
    }
    return false;
}
