#include "combat/SkillObjCharge.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "combat/Skill.h"
#include "combat/SkillMgr.h"
#include "common/EngineGlobals.h"
#include "engine/TimeAxis.h"
#include "map/MapMgr.h"
#include "world/Creature.h"
#include "world/FunThing.h"
#include "world/ThingSceneHost.h"

namespace {

constexpr int TIMER_DASH = 3;
constexpr int DASH_MS = 25;
constexpr int32_t DASH_STEPS = 6;
constexpr int32_t DASH_SHORT = 2;

constexpr int TIMER_RUSH = 4;
constexpr int RUSH_MS = 5;
constexpr int32_t RUSH_STEPS = 60;
constexpr int32_t RUSH_SHORT = 1;

// The boss looks for heroes from six columns short of the right edge, two columns at a time,
// and stops two columns short of where it aims.
constexpr int32_t BOSS_STEPS = 30;
constexpr int32_t BOSS_FIRST_FROM_RIGHT = 6;
constexpr int32_t BOSS_PROBE_STEP = 2;
constexpr int32_t BOSS_PROBES = 3;
constexpr int32_t BOSS_SHORT = 2;
constexpr int32_t BOSS_WAY_FACTOR = 10;

POINT WorldOfTile(const POINT& ptTile)
{
    return g_pMapMgr->TileToWorld(ptTile);
}

}  // namespace

bool CSkillObjCharge::Start(const SActAttackData* pAttack, const CSkillHitRecord* pHit)
{
    if (!CSkillObj::Start(pAttack, pHit) || !m_pSkill)
        return false;
    ICreature* pCaster = Fun_GetCreature(m_AttackData.lCasterUID);
    if (!pCaster || !MakePath(pCaster) || m_lstPath.empty())
        return false;
    return m_RunTimer.Start(m_Run.nPeriodMs, m_Run.szLabel);
}

void CSkillObjCharge::OnTimer(int nTimerId)
{
    if (nTimerId != m_Run.nTimer)
        return;
    ICreature* pCaster = Fun_GetCreature(m_AttackData.lCasterUID);
    if (!pCaster || m_lstPath.empty()) {
        IMapThing::Destroy(this);
        return;
    }
    const POINT pt = m_lstPath.front();
    pCaster->MoveToWorld(pt.x, pt.y);
    OnStep(pCaster);
    m_lstPath.pop_front();
    if (!m_lstPath.empty())
        return;
    OnArrive();
    IMapThing::Destroy(this);
}

void CSkillObjCharge::MakePathShortOf(ICreature* pCaster, int32_t lColumns, int32_t lSteps)
{
    const POINT& ptAt = m_AttackData.ptTargetTile;
    const bool bDown = m_AttackData.lAttackDir == 0;  // towards lower columns
    const POINT ptStop{bDown ? ptAt.x + lColumns : ptAt.x - lColumns, ptAt.y};
    const POINT ptFrom = WorldOf(pCaster);
    const POINT ptTo = WorldOfTile(ptStop);
    // Only the height on screen tells whether it is there yet: a caster on another row but
    // level with the stop does not move either.
    if (bDown ? ptFrom.y <= ptTo.y : ptFrom.y >= ptTo.y) {
        m_lstPath.assign(static_cast<size_t>(lSteps), ptFrom);
        return;
    }
    MakeLine(ptFrom, ptTo, lSteps);
}

void CSkillObjCharge::MakeLine(const POINT& ptFrom, const POINT& ptTo, int32_t lSteps)
{
    m_lstPath.clear();
    const float fDx = static_cast<float>(ptTo.x - ptFrom.x) / static_cast<float>(lSteps);
    const float fDy = static_cast<float>(ptTo.y - ptFrom.y) / static_cast<float>(lSteps);
    float fX = static_cast<float>(ptFrom.x);
    float fY = static_cast<float>(ptFrom.y);
    for (int32_t i = 1; i < lSteps; ++i) {
        fX += fDx;
        fY += fDy;
        m_lstPath.push_back(POINT{static_cast<LONG>(fX), static_cast<LONG>(fY)});
    }
    m_lstPath.push_back(ptTo);
}

void CSkillObjCharge::HitNewOnTile(const POINT& ptTile)
{
    if (!m_pSkill)
        return;
    // Queuing resolves nothing yet, so the list stays good while it is walked.
    for (ICreature* pCrt : m_pSkill->CollectTargets(m_AttackData.lCasterCamp, ptTile, nullptr)) {
        if (m_mapHit.insert(pCrt->GetUID()).second)
            g_pSkillMgr->QueueHit(pCrt, &HitOnTile(ptTile));
    }
}

CSkillObjCongFeng::CSkillObjCongFeng() : CSkillObjCharge(SRun{TIMER_DASH, DASH_MS, "CSkillObjCongFeng::Start"}) {}

bool CSkillObjCongFeng::MakePath(ICreature* pCaster)
{
    MakePathShortOf(pCaster, DASH_SHORT, DASH_STEPS);
    return true;
}

void CSkillObjCongFeng::OnArrive()
{
    DoAreaHit();
}

CSkillObjCongJi::CSkillObjCongJi() : CSkillObjCharge(SRun{TIMER_RUSH, RUSH_MS, "CSkillObjCongJi::Start"}) {}

bool CSkillObjCongJi::MakePath(ICreature* pCaster)
{
    MakePathShortOf(pCaster, RUSH_SHORT, RUSH_STEPS);
    return true;
}

void CSkillObjCongJi::OnStep(ICreature* pCaster)
{
    POINT pt{0, 0};
    pCaster->GetLoc(pt);
    HitNewOnTile(pt);
}

void CSkillObjCongJi::OnArrive()
{
    HitNewOnTile(m_AttackData.ptTargetTile);
}

CSkillObjCongJi2::CSkillObjCongJi2() : CSkillObjCongJi(SRun{TIMER_RUSH, RUSH_MS, "CSkillObjCongJi::Start"}) {}

bool CSkillObjCongJi2::MakePath(ICreature* pCaster)
{
    // The heroes it looks for stand in the battle area; without one there is nothing to aim at.
    if (g_pThingSceneHost == GetNullThingSceneHost())
        return false;
    POINT ptAim{0, 0};
    pCaster->GetLoc(ptAim);
    ptAim.x = g_pThingSceneHost->GetBattleRect().right - BOSS_FIRST_FROM_RIGHT;
    for (int32_t i = 0; i < BOSS_PROBES && !Fun_GetActorAtTile(ptAim); ++i)
        ptAim.x += BOSS_PROBE_STEP;
    m_AttackData.ptTargetTile = ptAim;
    const POINT ptFrom = WorldOf(pCaster);
    MakeLine(ptFrom, WorldOfTile(POINT{ptAim.x - BOSS_SHORT, ptAim.y}), BOSS_STEPS);

    m_AreaHitRecord = m_HitRecord;
    // A factor from the scripts near the top of its range must not overflow into a negative one.
    const int64_t llFactor = int64_t{m_HitRecord.m_lDamCoeffient} * BOSS_WAY_FACTOR;
    m_AreaHitRecord.m_lDamCoeffient = static_cast<int32_t>(std::clamp<int64_t>(
        llFactor, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
    return true;
}

const CSkillHitRecord& CSkillObjCongJi2::HitOnTile(const POINT& ptTile) const
{
    const POINT& ptAim = m_AttackData.ptTargetTile;
    return ptTile.x == ptAim.x && ptTile.y == ptAim.y ? m_HitRecord : m_AreaHitRecord;
}
