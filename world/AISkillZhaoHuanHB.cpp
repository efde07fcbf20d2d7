/*
 * Summons monsters onto the battle lines and then moves them through formations round a fixed
 * tile. UseAISkill makes them and listens for the owner's next act, which ends the listening,
 * fixes the centre and starts the repeating cycle. In a cycle StartCycle pauses the monsters'
 * skills, PlanMove lays out their paths, and MoveStep walks them and lifts the pauses, each
 * starting the timer for the next. Monsters are held by UID and looked up anew each time, so one
 * that has gone is simply skipped.
 */
#include "world/AISkillZhaoHuanHB.h"

#include "common/EngineGlobals.h"
#include "engine/EventServer.h"
#include "engine/TimeAxis.h"
#include "map/MapMgr.h"
#include "world/CreateInfo.h"
#include "world/Creature.h"
#include "world/FunThing.h"
#include "world/ResCreateMgr.h"
#include "world/ThingSceneHost.h"

namespace {

// A monster still on the map and not on its way out.
ICreature* LiveMonster(int32_t lUID)
{
    ICreature* pMonster = Fun_GetMonster(lUID);
    return pMonster && !pMonster->IsDestroying() ? pMonster : nullptr;
}

}  // namespace

CAISkillZhaoHuanHB::~CAISkillZhaoHuanHB()
{
    // Listening ends first, so no event arrives during teardown. The pauses are then given back,
    // because nothing else would lift them from the surviving monsters.
    m_Subs.Clear();
    LiftPauses();
}

bool CAISkillZhaoHuanHB::UseAISkill()
{
    // The do-nothing host has no lines to summon on.
    if (!m_pOwner || g_pThingSceneHost == GetNullThingSceneHost())
        return false;
    const int32_t lOwnerUID = m_pOwner->GetUID();
    // The earlier monsters are forgotten, so they must not keep a pause of ours.
    LiftPauses();
    // A move still under way then finds empty paths, and leaves the new monsters where they are
    // until the next plan.
    for (int32_t i = 0; i < SUMMONS; ++i) {
        m_lSummonUID[i] = 0;
        m_vecMove[i].clear();
    }
    for (int32_t i = 0; i < SUMMONS; ++i) {
        POINT ptTile{};
        if (!g_pThingSceneHost->GetLineTile(SUMMON_LINES[i], ptTile))
            continue;
        CMonsterCreateInfo info;
        info.lMonsterId = SUMMON_IDS[i];
        info.ptTile = POINT{ptTile.x + START_COLUMNS, ptTile.y};
        ICreature* pMonster = g_pResCreateMgr->CreateMonster(info);
        // What hears a monster made may delete the owner, which detaches this skill and may
        // delete it.
        if (!g_pThingSceneHost->GetThing(lOwnerUID))
            return true;
        if (pMonster)
            m_lSummonUID[i] = pMonster->GetUID();
    }
    // Using the skill again before the owner acts must not subscribe twice.
    if (!m_bListening) {
        m_Subs.Post(EventClass::Monster, ThingEvt::Act);
        m_bListening = true;
    }
    return true;
}

void CAISkillZhaoHuanHB::OnDetach()
{
    // Once the owner has acted, the cycle timer runs and StartCycle can destroy the skill later.
    // Before that no timer is running to do it.
    if (!m_bActed)
        IMapThing::Destroy(this);
}

int CAISkillZhaoHuanHB::OnResponse(IEvent* pEvent)
{
    // Void pointers compare bare addresses, and a base can sit at a different address from the
    // whole object, so the owner is cast to IMapThing first.
    if (!m_pOwner || !pEvent || pEvent->GetSender() != static_cast<void*>(static_cast<IMapThing*>(m_pOwner)))
        return 1;
    m_Subs.UnPost(EventClass::Monster, ThingEvt::Act);
    m_bListening = false;
    m_bActed = true;
    // Read once for each act heard, so the formations stay round this tile even when the owner
    // walks on or is gone.
    m_pOwner->GetLoc(m_ptCentre);
    m_CycleTimer.Start(CYCLE_MS, "CAISkillZhaoHuanHB::OnResponse");
    // Called directly, so the first move doesn't wait for the cycle timer.
    StartCycle();
    return 1;
}

void CAISkillZhaoHuanHB::OnTimer(int nTimerId)
{
    switch (nTimerId) {
    case TIMER_CYCLE:
        StartCycle();
        break;
    case TIMER_PLAN:
        PlanMove();
        break;
    case TIMER_STEP:
        MoveStep();
        break;
    default:
        break;
    }
}

bool CAISkillZhaoHuanHB::AnySummonAlive() const
{
    for (int32_t lUID : m_lSummonUID)
        if (LiveMonster(lUID))
            return true;
    return false;
}

void CAISkillZhaoHuanHB::StartCycle()
{
    // Nobody is left to move and nobody will summon more.
    if (!m_pAIPart && !AnySummonAlive()) {
        IMapThing::Destroy(this);
        return;
    }
    for (int32_t i = 0; i < SUMMONS; ++i) {
        ICreature* pMonster = LiveMonster(m_lSummonUID[i]);
        // LiftPauses gives back one pause per monster, so one that still carries ours must not get
        // a second.
        if (!pMonster || m_bPaused[i])
            continue;
        m_bPaused[i] = true;
        pMonster->PauseSkill(true);
    }
    m_PlanTimer.Start(PLAN_MS, "CAISkillZhaoHuanHB::OnTimer");
}

void CAISkillZhaoHuanHB::PlanMove()
{
    // One plan per cycle: the timer is used as a single shot.
    m_PlanTimer.Stop();
    const RECT rc = g_pThingSceneHost->GetBattleRect();
    for (int32_t i = 0; i < SUMMONS; ++i) {
        m_vecMove[i].clear();
        ICreature* pMonster = LiveMonster(m_lSummonUID[i]);
        if (!pMonster)
            continue;
        const POINT& ptOffset = FORMATION_OFFSETS[i][m_lFormation];
        POINT ptTarget{m_ptCentre.x + ptOffset.x, m_ptCentre.y + ptOffset.y};
        // With the centre at (10, 5), an offset of (5, -2) gives tile (15, 3); a right edge of 13
        // pulls that back to (13, 3). Only this edge is clamped, and other tiles off the map are
        // dropped below.
        if (ptTarget.x > rc.right)
            ptTarget.x = rc.right;
        // The map would take a monster moved off it away altogether: it stays put.
        if (!g_pMapMgr->IsValidTile(ptTarget))
            continue;
        POINT ptFrom{};
        pMonster->GetRealWorld(ptFrom);
        const POINT ptTo = g_pMapMgr->TileToWorld(ptTarget);
        // Each point truncated toward zero on its own, so the last lands exactly.
        for (int32_t k = 1; k < MOVE_STEPS; ++k) {
            // From x 100 to 145 the points begin 104, 109, 113.
            m_vecMove[i].push_back(POINT{static_cast<LONG>(ptFrom.x + static_cast<double>(ptTo.x - ptFrom.x) * k / MOVE_STEPS),
                                         static_cast<LONG>(ptFrom.y + static_cast<double>(ptTo.y - ptFrom.y) * k / MOVE_STEPS)});
        }
        m_vecMove[i].push_back(ptTo);
    }
    // Moves on even when some monsters had no valid target, so all of them share one formation
    // number, which runs 0, 1, 2, 3 and back to 0.
    m_lFormation = (m_lFormation + 1) % FORMATIONS;
    m_lMoveStep = 0;
    m_StepTimer.Start(STEP_MS, "CAISkillZhaoHuanHB::OnTimer");
}

void CAISkillZhaoHuanHB::MoveStep()
{
    ++m_lMoveStep;
    // The counter is raised first, so step 1 takes point 0 and step 10 takes point 9, the target
    // itself. A monster without a plan has an empty list and fails the size check.
    const size_t nPoint = static_cast<size_t>(m_lMoveStep - 1);
    for (int32_t i = 0; i < SUMMONS; ++i) {
        ICreature* pMonster = LiveMonster(m_lSummonUID[i]);
        if (pMonster && nPoint < m_vecMove[i].size())
            pMonster->MoveToWorld(m_vecMove[i][nPoint].x, m_vecMove[i][nPoint].y);
    }
    if (m_lMoveStep < MOVE_STEPS)
        return;
    m_StepTimer.Stop();
    LiftPauses();
}

void CAISkillZhaoHuanHB::LiftPauses()
{
    for (int32_t i = 0; i < SUMMONS; ++i) {
        if (!m_bPaused[i])
            continue;
        // Cleared even when the monster is gone, so the mark can't pass to whichever monster takes
        // this place next.
        m_bPaused[i] = false;
        if (ICreature* pMonster = LiveMonster(m_lSummonUID[i]))
            pMonster->PauseSkill(false);
    }
}
