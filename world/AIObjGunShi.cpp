/*
 * Runs a monster's opening charge as two timed phases. Start speeds the owner up, pauses its
 * skills and starts the rush timer. Rush waits for a hero on the owner's tile or for the right
 * edge to be passed, then hands over to the leap timer. LeapStep carries the owner back until its
 * height is zero again, then undoes what Start and Rush did to it.
 */
#include "world/AIObjGunShi.h"

#include <algorithm>

#include "common/EngineGlobals.h"
#include "display/ViewCmd.h"
#include "engine/TimeAxis.h"
#include "world/Creature.h"
#include "world/FunThing.h"
#include "world/HitHost.h"
#include "world/ThingSceneHost.h"

namespace {

constexpr int RUSH_MS = 5;
constexpr int LEAP_MS = 25;

}  // namespace

bool CAIObjGunShi::Start(CAIPart* pPart)
{
    if (!CAIObj::Start(pPart) || !m_pOwner)
        return false;
    m_pOwner->AddCrtPropNum(CrtProp::BonusMoveSpeed, RUSH_SPEED_BONUS);
    m_pOwner->RecalcProps();
    m_pOwner->PauseSkill(true);
    m_RushTimer.Start(RUSH_MS, "CAIObjGunShi::Start");
    return true;
}

void CAIObjGunShi::OnTimer(int nTimerId)
{
    // Thrown or jumping, the rusher waits.
    if (!m_pOwner || m_pOwner->GetMoveState() != CrtMoveState::Ground)
        return;
    if (nTimerId == TIMER_RUSH)
        Rush();
    else if (nTimerId == TIMER_LEAP)
        LeapStep();
}

void CAIObjGunShi::Rush()
{
    POINT ptTile{};
    m_pOwner->GetLoc(ptTile);
    if (ICreature* pHero = Fun_GetActorAtTile(ptTile)) {
        g_pHitHost->QueueCampHit(pHero, CrtCamp::Enemy, int64_t{2} * m_pOwner->GetCrtPropNum(CrtProp::Attack));
    } else {
        // The do-nothing host has no battle area to rush across.
        const RECT rc = g_pThingSceneHost->GetBattleRect();
        if (g_pThingSceneHost == GetNullThingSceneHost() || ptTile.x <= rc.right)
            return;
    }
    m_lLeapSpeed = LEAP_START_SPEED;
    // Stopped before the leap begins, so the strike can't be repeated.
    m_RushTimer.Stop();
    m_LeapTimer.Start(LEAP_MS, "CAIObjGunShi::OnTimer");
    // Last: stopping the monster tells its listeners, who may delete it and this with it.
    m_pOwner->PauseAI(true);
}

void CAIObjGunShi::LeapStep()
{
    // A negative speed lifts, and it grows by 1 a step. From the ground the heights run 12, 23,
    // 33, peak at 78 and reach 0 on step 25, by which time the monster has moved 50 pixels left
    // and 25 up.
    const int32_t lHeight = std::max(0, m_pOwner->GetViewValue(ViewProp::Height) - m_lLeapSpeed);
    m_pOwner->SetViewValue(ViewProp::Height, lHeight);
    ++m_lLeapSpeed;
    POINT ptWorld{};
    m_pOwner->GetRealWorld(ptWorld);
    m_pOwner->MoveToWorld(ptWorld.x + LEAP_STEP_X, ptWorld.y + LEAP_STEP_Y);
    if (lHeight != 0)
        return;
    m_LeapTimer.Stop();
    m_pOwner->PauseAI(false);
    m_pOwner->PauseSkill(false);
    m_pOwner->AddCrtPropNum(CrtProp::BonusMoveSpeed, -RUSH_SPEED_BONUS);
    m_pOwner->RecalcProps();
}
