/*
 * Fills the free places round an owner with guard monsters and keeps them there as it moves.
 * UseAISkill makes a guard for each place whose UID is 0 and starts the follow timer. Each tick
 * puts living guards back at their offsets, frees the places of those that are gone and notes the
 * time. CanUseAISkill reads those places and that time, so a loss counts only once a tick has
 * noticed it.
 */
#include "world/AISkillZhaoHuanDL.h"

#include "common/EngineGlobals.h"
#include "engine/TimeAxis.h"
#include "map/MapMgr.h"
#include "world/CreateInfo.h"
#include "world/Creature.h"
#include "world/FunThing.h"
#include "world/MonsterId.h"
#include "world/ResCreateMgr.h"
#include "world/ThingSceneHost.h"

bool CAISkillZhaoHuanDL::CanUseAISkill()
{
    // With a loss noted at 10000, asking at 13999 is refused and at 14000 goes on to the other
    // checks.
    if (m_lLostTime != 0 && g_pTimeAxis->GetTime() - static_cast<uint32_t>(m_lLostTime) < REFILL_WAIT_MS)
        return false;
    if (!m_pOwner)
        return false;
    POINT ptTile{};
    m_pOwner->GetLoc(ptTile);
    const RECT rc = g_pThingSceneHost->GetBattleRect();
    // With edges at 0 and 20, columns 2 to 17 pass.
    if (ptTile.x < rc.left + EDGE_COLUMNS || ptTile.x >= rc.right - EDGE_COLUMNS)
        return false;
    for (int32_t lUID : m_lGuardUID)
        if (lUID == 0)
            return true;
    return false;
}

bool CAISkillZhaoHuanDL::UseAISkill()
{
    if (!m_pOwner)
        return false;
    ICreature* pOwner = m_pOwner;
    const int32_t lOwnerUID = pOwner->GetUID();
    POINT ptTile{};
    pOwner->GetLoc(ptTile);
    for (int32_t i = 0; i < GUARDS; ++i) {
        if (m_lGuardUID[i] != 0)
            continue;
        CMonsterCreateInfo info;
        info.lMonsterId = ToInt(MonsterId::Guard);
        info.ptTile = ptTile;
        ICreature* pGuard = g_pResCreateMgr->CreateMonster(info);
        // What hears a monster made may delete the owner, and this skill with its part.
        if (!g_pThingSceneHost->GetThing(lOwnerUID))
            return true;
        // The place stays 0, so a later use can try it again.
        if (!pGuard)
            continue;
        POINT ptWorld{};
        pOwner->GetRealWorld(ptWorld);
        PlaceGuard(pGuard, ptWorld, i);
        m_lGuardUID[i] = pGuard->GetUID();
    }
    // Cleared even if a place stayed empty, so trying that one again needs no wait.
    m_lLostTime = 0;
    m_FollowTimer.Start(FOLLOW_MS, "CAISkillZhaoHuanDL::UseAISkill");
    return true;
}

void CAISkillZhaoHuanDL::OnDetach()
{
    IMapThing::Destroy(this);
}

void CAISkillZhaoHuanDL::OnTimer(int nTimerId)
{
    if (nTimerId != TIMER_FOLLOW || !m_pOwner)
        return;
    POINT ptWorld{};
    m_pOwner->GetRealWorld(ptWorld);
    for (int32_t i = 0; i < GUARDS; ++i) {
        if (m_lGuardUID[i] == 0)
            continue;
        ICreature* pGuard = Fun_GetMonster(m_lGuardUID[i]);
        if (!pGuard) {
            m_lGuardUID[i] = 0;
            // Only the first loss since the last use sets the time; losing another guard later
            // doesn't put the refill off.
            if (m_lLostTime == 0)
                m_lLostTime = static_cast<int32_t>(g_pTimeAxis->GetTime());
            continue;
        }
        PlaceGuard(pGuard, ptWorld, i);
    }
}

void CAISkillZhaoHuanDL::PlaceGuard(ICreature* pGuard, const POINT& ptOwnerWorld, int32_t lPlace)
{
    const POINT ptWorld{ptOwnerWorld.x + GUARD_OFFSETS[lPlace].x, ptOwnerWorld.y + GUARD_OFFSETS[lPlace].y};
    if (!g_pMapMgr->IsValidTile(g_pMapMgr->WorldToTile(ptWorld)))
        return;
    pGuard->MoveToWorld(ptWorld.x, ptWorld.y);
}
