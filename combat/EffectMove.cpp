#include "combat/EffectMove.h"

#include <algorithm>
#include <limits>
#include <span>
#include <vector>

#include "common/EngineGlobals.h"
#include "display/MapItem.h"
#include "display/ViewCmd.h"
#include "engine/EventServer.h"
#include "engine/TimeAxis.h"
#include "map/MapMgr.h"
#include "world/Creature.h"
#include "world/FunThing.h"
#include "world/ThingSceneHost.h"

namespace {

constexpr int KNOCK_STEP_MS = 25;
constexpr int LIFT_STEP_MS = 5;
constexpr int32_t KNOCK_STEPS = 3;
constexpr int32_t SKY_HEIGHT = 600;
constexpr int32_t LIFT_STEP = 6;
// A hero this close up the row leaves no room to hop: the projectile hits.
constexpr int32_t HOP_ROOM = 3;
constexpr intptr_t HOP_SHADOW_ALPHA = 250;
constexpr intptr_t HOP_SHADOW_LIFE = 10;
// A hard landing jolts the screen down and back, in two frames.
constexpr int32_t LAND_SHAKE_Y = 6;
constexpr double LAND_SHAKE_DECAY_Y = 3.0;

// These effects take their parameters by position; one the definition leaves out reads 0.
int32_t ParamAt(std::span<const int32_t> vecParam, size_t i)
{
    return i < vecParam.size() ? vecParam[i] : 0;
}

// Heights 600 and 0 are views only; the ground is where the creature is drawn again when a
// move is cut short, since its AI walks it about from then on.
void PutOnGround(ICreature* pOwner)
{
    pOwner->SetViewValue(ViewProp::Height, 0);
}

}  // namespace

// --- AttBack --------------------------------------------------------------------------------

bool CEffectAttBack::Start(ICreature* pOwner, CStatus* pStatus)
{
    if (!StartOn(pOwner, pStatus))
        return false;
    m_lstPath.clear();
    POINT ptStart{0, 0};
    pOwner->GetRealWorld(ptStart);
    POINT ptTile = TileOf(pOwner);
    ptTile.x -= ParamAt(m_vecParam, 0);
    POINT ptOffset{0, 0};
    pOwner->GetTileOffset(ptOffset);
    POINT ptTarget = g_pMapMgr->TileToWorld(ptTile);
    ptTarget.x += ptOffset.x;
    ptTarget.y += ptOffset.y;

    const float dx = static_cast<float>(ptTarget.x - ptStart.x) / KNOCK_STEPS;
    const float dy = static_cast<float>(ptTarget.y - ptStart.y) / KNOCK_STEPS;
    float x = static_cast<float>(ptStart.x);
    float y = static_cast<float>(ptStart.y);
    for (int32_t i = 1; i < KNOCK_STEPS; ++i) {
        x += dx;
        y += dy;
        m_lstPath.push_back(POINT{static_cast<LONG>(x), static_cast<LONG>(y)});
    }
    m_lstPath.push_back(ptTarget);

    m_bMoving = 1;
    m_MoveTimer.Start(KNOCK_STEP_MS, "CEffectAttBack::Start");
    // Last: its listeners may take the creature away, whose release stops this and its timer.
    pOwner->PauseAI(true);
    return true;
}

void CEffectAttBack::OnTimer(int)
{
    if (!m_pOwner || m_lstPath.empty()) {
        EndMove();
        return;
    }
    const POINT pt = m_lstPath.front();
    // The do-nothing host has no battle area to stop at.
    const LONG lLeft = g_pThingSceneHost != GetNullThingSceneHost() ? g_pThingSceneHost->GetBattleRect().left
                                                                    : std::numeric_limits<LONG>::min();
    if (g_pMapMgr->WorldToTile(pt).x < lLeft) {
        EndMove();
        return;
    }
    m_pOwner->MoveToWorld(pt.x, pt.y);
    m_lstPath.pop_front();
    if (m_lstPath.empty())
        EndMove();
}

void CEffectAttBack::EndMove()
{
    m_lstPath.clear();
    m_MoveTimer.Stop();
    if (!m_bMoving)
        return;
    m_bMoving = 0;
    if (m_pOwner)
        m_pOwner->PauseAI(false);
}

bool CEffectAttBack::Stop()
{
    if (m_bStarted)
        EndMove();
    return CEffect::Stop();
}

// --- PushBack -------------------------------------------------------------------------------

bool CEffectPushBack::Start(ICreature* pOwner, CStatus* pStatus)
{
    if (!StartOn(pOwner, pStatus))
        return false;
    m_Subs.Query(EventClass::AnyCreature, ThingEvt::ProjectileHit, Sender(pOwner));
    return true;
}

bool CEffectPushBack::Stop()
{
    if (m_bStarted && m_pOwner)
        m_Subs.UnQuery(EventClass::AnyCreature, ThingEvt::ProjectileHit, Sender(m_pOwner));
    return CEffect::Stop();
}

int CEffectPushBack::OnResponse(IEvent*)
{
    if (!m_pOwner)
        return 1;
    const POINT ptTile = TileOf(m_pOwner);
    for (int32_t dx = 1; dx <= HOP_ROOM; ++dx)
        if (Fun_GetCreatureAtTileByCamp(POINT{ptTile.x + dx, ptTile.y}, CrtCamp::Player))
            return 1;
    // Moving onto a tile the map does not hold would take the creature off the map.
    const POINT ptTo{ptTile.x + 1, ptTile.y};
    if (!g_pMapMgr->IsValidTile(ptTo))
        return 1;
    if (CMapItem* pView = m_pOwner->GetView())
        pView->OnCommand(ViewCmd::AfterImage, HOP_SHADOW_ALPHA, HOP_SHADOW_LIFE);
    // Pausing stops the creature's walk, whose listeners may take it away (and this with it).
    const int32_t lUID = m_pOwner->GetUID();
    m_pOwner->PauseAI(true);
    ICreature* pOwner = Fun_GetCreature(lUID);
    if (!pOwner)
        return 0;
    pOwner->MoveToTile(ptTo.x, ptTo.y);
    pOwner->PauseAI(false);
    return 0;
}

// --- Landing --------------------------------------------------------------------------------

bool CEffectLanding::Start(ICreature* pOwner, CStatus* pStatus)
{
    if (!StartOn(pOwner, pStatus))
        return false;
    pOwner->SetViewValue(ViewProp::Height, SKY_HEIGHT);
    m_eSavedMoveState = pOwner->GetMoveState();
    pOwner->SetMoveState(CrtMoveState::Jump);
    m_bFalling = 1;
    m_MoveTimer.Start(LIFT_STEP_MS, "CEffectLanding::Start");
    pOwner->PauseSkill(true);
    pOwner->PauseAI(true);
    return true;
}

void CEffectLanding::EndMove(ICreature* pOwner)
{
    m_MoveTimer.Stop();
    if (!m_bFalling)
        return;
    m_bFalling = 0;
    pOwner->SetMoveState(m_eSavedMoveState);
    pOwner->PauseSkill(false);
    pOwner->PauseAI(false);
}

void CEffectLanding::OnTimer(int)
{
    ICreature* pOwner = m_pOwner;
    if (!pOwner || !m_bFalling) {
        m_MoveTimer.Stop();
        return;
    }
    const int32_t h = std::max(pOwner->GetViewValue(ViewProp::Height) - LIFT_STEP, 0);
    pOwner->SetViewValue(ViewProp::Height, h);
    if (h > 0)
        return;
    const bool bShake = ParamAt(m_vecParam, 0) != 0;
    const bool bCrush = ParamAt(m_vecParam, 1) != 0;
    const int32_t lCamp = pOwner->GetCrtPropNum(CrtProp::Camp);
    const POINT ptTile = TileOf(pOwner);
    EndMove(pOwner);
    if (bShake)
        g_pMapMgr->StartShake(0, 0, LAND_SHAKE_Y, 0.0, LAND_SHAKE_DECAY_Y);
    if (!bCrush)
        return;
    // Taken down first: a death changes the tile's list, and its listeners may take anyone away,
    // this effect and its creature included, so only the locals are used from here on.
    std::vector<int32_t> vecUIDs;
    int32_t lIndex = 0;
    while (ICreature* pCrt = Fun_GetNextCreatureAtTile(ptTile, lIndex))
        if (Fun_IsEnemyCamp(lCamp, pCrt))
            vecUIDs.push_back(pCrt->GetUID());
    for (int32_t lUID : vecUIDs)
        if (ICreature* pCrt = Fun_GetCreature(lUID))
            pCrt->Die();
}

bool CEffectLanding::Stop()
{
    if (m_bStarted && m_pOwner) {
        const bool bFalling = m_bFalling != 0;
        EndMove(m_pOwner);
        if (bFalling)
            PutOnGround(m_pOwner);
    }
    return CEffect::Stop();
}

// --- Uping ----------------------------------------------------------------------------------

bool CEffectUping::Start(ICreature* pOwner, CStatus* pStatus)
{
    // Nothing to lift without a view: refused before anything is marked started.
    if (!pOwner || !pOwner->GetView() || !StartOn(pOwner, pStatus))
        return false;
    m_eSavedMoveState = pOwner->GetMoveState();
    pOwner->SetMoveState(CrtMoveState::Jump);
    m_bRising = 1;
    m_MoveTimer.Start(LIFT_STEP_MS, "CEffectUping::Start");
    pOwner->PauseSkill(true);
    pOwner->PauseAI(true);
    return true;
}

void CEffectUping::OnTimer(int)
{
    ICreature* pOwner = m_pOwner;
    if (!pOwner || !m_bRising) {
        m_MoveTimer.Stop();
        return;
    }
    const int32_t h = pOwner->GetViewValue(ViewProp::Height) + LIFT_STEP;
    pOwner->SetViewValue(ViewProp::Height, h);
    if (h < SKY_HEIGHT)
        return;
    // Up there the creature stays held: the rise is done and Stop gives nothing back.
    m_bRising = 0;
    m_MoveTimer.Stop();
    // Taking the creature away releases its parts and this effect with them: the last thing done.
    if (ParamAt(m_vecParam, 0) != 0)
        IMapThing::Destroy(pOwner);
}

bool CEffectUping::Stop()
{
    if (m_bStarted && m_pOwner) {
        m_MoveTimer.Stop();
        if (m_bRising) {
            m_bRising = 0;
            m_pOwner->SetMoveState(m_eSavedMoveState);
            PutOnGround(m_pOwner);
            m_pOwner->PauseSkill(false);
            m_pOwner->PauseAI(false);
        }
    }
    return CEffect::Stop();
}
