/*
 * Lowers a view over its owner on one timer and, once it has landed, swaps that timer for two
 * others: one keeps the view's fade in step with the battle halt, the other watches the
 * neighbouring tile and casts. OnTimer tells the three apart by id and does nothing without an
 * owner. The last halt flag sent is kept so that the view is told only of changes.
 */
#include "world/EffectDefendSword.h"

#include "common/EngineGlobals.h"
#include "display/ViewCmd.h"
#include "display/ViewProxy.h"
#include "engine/TimeAxis.h"
#include "world/Creature.h"
#include "world/FunThing.h"
#include "world/SkillCastHost.h"
#include "world/SkillKey.h"
#include "world/ThingSceneHost.h"

namespace {

constexpr int DROP_MS = 5;
constexpr int HALT_MS = 1000;
constexpr int GUARD_MS = 10;

}  // namespace

bool CEffectDefendSword::Start(CAIPart* pPart)
{
    if (!CAIObj::Start(pPart) || !m_pOwner)
        return false;
    m_pOwner->SetViewValue(ViewProp::Height, DROP_HEIGHT);
    m_DropTimer.Start(DROP_MS, "CEffectDefendSword::Start");
    return true;
}

void CEffectDefendSword::OnTimer(int nTimerId)
{
    if (!m_pOwner)
        return;
    switch (nTimerId) {
    case TIMER_DROP:
        Drop();
        break;
    case TIMER_HALT:
        CheckHalt();
        break;
    case TIMER_GUARD:
        Guard();
        break;
    default:
        break;
    }
}

void CEffectDefendSword::Drop()
{
    // Falling 6 a tick from 600, the height reaches 0 on the 100th tick, 500 ms at 5 ms each.
    const int32_t lHeight = m_pOwner->GetViewValue(ViewProp::Height) - DROP_STEP;
    m_pOwner->SetViewValue(ViewProp::Height, lHeight);
    if (lHeight >= 1)
        return;
    m_DropTimer.Stop();
    m_HaltTimer.Start(HALT_MS, "CEffectDefendSword::Start");
    m_GuardTimer.Start(GUARD_MS, "CEffectDefendSword::Start");
}

void CEffectDefendSword::CheckHalt()
{
    CMapItem* pView = m_pOwner->GetView();
    if (!pView)
        return;
    // The stored flag starts at 1, so the first check in a running battle fades the view.
    const int32_t bHalt = g_pThingSceneHost->IsBattleHalt() ? 1 : 0;
    if (bHalt == m_bHaltSent)
        return;
    m_bHaltSent = bHalt;
    CViewProxy(pView).Fade(bHalt != 0, 0);
}

void CEffectDefendSword::Guard()
{
    POINT ptTile{};
    m_pOwner->GetLoc(ptTile);
    if (!Fun_GetCreatureAtTileByCamp(POINT{ptTile.x - 1, ptTile.y}, CrtCamp::Enemy))
        return;
    g_pSkillCastHost->CastPlayerSkill(ToInt(SkillKey::GateBlade), m_pOwner->GetUID(), CrtCamp::Player, ptTile);
    // Nothing after the cast: it may have deleted this sword.
}
