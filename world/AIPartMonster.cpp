#include "world/AIPartMonster.h"

#include "common/EngineGlobals.h"
#include "engine/TimeAxis.h"
#include "world/AIMgr.h"
#include "world/AIObj.h"
#include "world/ConfigMgr.h"
#include "world/Monster.h"
#include "world/ThingMsgHandler.h"

namespace {

// AI mode 1 walks to the gates, 2 the other way; any other mode stands.
int32_t AdvanceDir(int32_t lAIMode)
{
    switch (lAIMode) {
    case 1:
        return 3;
    case 2:
        return 7;
    default:
        return -1;
    }
}

}  // namespace

CAIPartMonster::~CAIPartMonster()
{
    delete m_pAIObj;
    m_pAIObj = nullptr;
}

const ST_MonsterInfo* CAIPartMonster::GetMonsterInfo() const
{
    // The monster part is made only for monsters.
    IMonster* pMonster = static_cast<IMonster*>(m_pOwner);
    return pMonster ? g_pConfigMgr->GetMonster(pMonster->GetMonsterId()) : nullptr;
}

bool CAIPartMonster::Create(ICreature* pOwner, int32_t lArg1, int32_t lArg2)
{
    CAIPart::Create(pOwner, lArg1, lArg2);
    // Without a record the monster stands, and still casts.
    const ST_MonsterInfo* pInfo = GetMonsterInfo();
    m_lDir = pInfo ? AdvanceDir(pInfo->lAIMode) : -1;
    m_TickTimer.Start(TICK_MS, "CAIPartMonster::Create");
    return true;
}

void CAIPartMonster::OnPartsReady()
{
    ICreaturePart* pPart = m_pOwner ? m_pOwner->GetPart(CrtPartType::Skill) : nullptr;
    m_pSkillPart = dynamic_cast<ISkillPartMonster*>(pPart);
    const ST_MonsterInfo* pInfo = GetMonsterInfo();
    if (!pInfo || pInfo->lAIObject == 0 || m_pAIObj)
        return;
    m_pAIObj = g_pAIMgr->CreateAIObj(pInfo->lAIObject);
    if (m_pAIObj && !m_pAIObj->Start(this)) {
        delete m_pAIObj;
        m_pAIObj = nullptr;
    }
}

void CAIPartMonster::Forbid(bool bForbid)
{
    if (!bForbid) {
        --m_lForbid;
        return;
    }
    // Counted before the message: its listeners may delete the creature and this part.
    if (m_lForbid++ != 0 || !m_pOwner)
        return;
    const int32_t lDir = m_pOwner->GetCrtPropNum(CrtProp::Dir);
    m_pOwner->SendMsg(ThingMsg::Face, &lDir, sizeof(lDir));
}

void CAIPartMonster::OnTimer(int nTimerId)
{
    if (nTimerId == TIMER_TICK)
        Tick();
    else
        CAIPart::OnTimer(nTimerId);
}

void CAIPartMonster::Tick()
{
    ICreature* pOwner = m_pOwner;
    if (!pOwner)
        return;
    if (m_pSkillPart) {
        if (m_pSkillPart->IsBusy())
            return;
        // A cast acts, and what hears the act may delete the monster.
        const int32_t lUID = pOwner->GetUID();
        if (m_pSkillPart->UseSkill() || !OwnerStillThere(lUID))
            return;
    }
    if (m_lForbid > 0 || m_lDir == -1)
        return;
    const int32_t lDir = m_lDir;
    pOwner->SendMsg(ThingMsg::Turn, &lDir, sizeof(lDir));
}
