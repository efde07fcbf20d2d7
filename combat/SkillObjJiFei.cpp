#include "combat/SkillObjJiFei.h"

#include "common/EngineGlobals.h"
#include "engine/TimeAxis.h"
#include "map/MapMgr.h"
#include "world/Creature.h"
#include "world/FunThing.h"
#include "world/ThingSceneHost.h"

namespace {

constexpr int LAND_CHECK_MS = 5;
// The knock carries the target this many columns up its row.
constexpr int32_t KNOCK_COLUMNS = 2;

}  // namespace

CSkillObjJiFei::~CSkillObjJiFei()
{
    if (m_bFromBlocked)
        g_pMapMgr->RemoveTileFlag(m_ptFrom, MAP_TILE_FLAG_BLOCKED);
    if (m_bToBlocked)
        g_pMapMgr->RemoveTileFlag(m_ptTo, MAP_TILE_FLAG_BLOCKED);
}

bool CSkillObjJiFei::Start(const SActAttackData* pAttack, const CSkillHitRecord* pHit)
{
    if (!CSkillObj::Start(pAttack, pHit) || !m_pSkill)
        return false;
    ICreature* pTarget = Fun_GetCreature(m_AttackData.lTargetUID);
    if (!pTarget)
        return false;
    // Nothing would ever tell an object waiting on a creature already in the air that it is down.
    if (pTarget->GetMoveState() != CrtMoveState::Ground) {
        IMapThing::Destroy(this);
        return true;
    }

    pTarget->GetLoc(m_ptFrom);
    m_ptTo = m_ptFrom;
    // Without a scene there is no battle area to move along: the target jumps in place.
    const LONG lRight =
        g_pThingSceneHost != GetNullThingSceneHost() ? g_pThingSceneHost->GetBattleRect().right : m_ptFrom.x;
    if (m_ptFrom.x < lRight) {
        const POINT ptOn{m_ptFrom.x + KNOCK_COLUMNS, m_ptFrom.y};
        const CMapTile& tile = g_pMapMgr->GetTile(ptOn);
        if (tile.IsValid() && Fun_IsTileFreeOfActor(&tile))
            m_ptTo = ptOn;
    }

    const int32_t lTargetUID = m_AttackData.lTargetUID;
    pTarget->Jump(m_ptTo.x, m_ptTo.y, false);
    // Stopping the target's walk tells its listeners, who may have taken it away.
    if (!Fun_GetCreature(lTargetUID)) {
        IMapThing::Destroy(this);
        return true;
    }

    m_bFromBlocked = g_pMapMgr->AddTileFlag(m_ptFrom, MAP_TILE_FLAG_BLOCKED);
    if (m_ptTo.x != m_ptFrom.x || m_ptTo.y != m_ptFrom.y)
        m_bToBlocked = g_pMapMgr->AddTileFlag(m_ptTo, MAP_TILE_FLAG_BLOCKED);
    // Without its timer nothing would open the cells again before the scene ends.
    if (!m_LandTimer.Start(LAND_CHECK_MS, "CSkillObjJiFei::Start"))
        IMapThing::Destroy(this);
    return true;
}

void CSkillObjJiFei::OnTimer(int nTimerId)
{
    if (nTimerId != TIMER_LAND)
        return;
    ICreature* pTarget = Fun_GetCreature(m_AttackData.lTargetUID);
    if (!pTarget || pTarget->GetMoveState() == CrtMoveState::Ground)
        IMapThing::Destroy(this);
}
