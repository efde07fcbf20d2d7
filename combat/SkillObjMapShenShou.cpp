/*
 * Plays a timed scene in three stages on the map-skill axis. Start takes the skill manager's pause
 * and launches two timers together: a fast one that lowers the beast and darkens the screen, and a
 * single long one that ends the descent. The strike then gives the pause back, queues the hits and
 * hands over to the fade, which destroys the object once the mask is down to zero.
 */
#include "combat/SkillObjMapShenShou.h"

#include <vector>

#include "combat/SkillMgr.h"
#include "common/EngineGlobals.h"
#include "common/GlobalSetting.h"
#include "common/TimeAxisHost.h"
#include "display/BasicMgr.h"
#include "display/CreaturePreView.h"
#include "engine/TimeAxis.h"
#include "map/MapMgr.h"
#include "world/MapThing.h"
#include "world/ThingSceneHost.h"

namespace {

constexpr const char* TIMER_LABEL = "CSkillObjMapShenShou::Start";
constexpr int32_t BEAST_DIR = 4;
constexpr int32_t BEAST_ACTION = 0;
// Magics sit one pixel down on their tile, as the other skill magics do.
constexpr int32_t MAGIC_OFFSET_X = 0;
constexpr int32_t MAGIC_OFFSET_Y = 1;

}  // namespace

CSkillObjMapShenShou::~CSkillObjMapShenShou()
{
    // A scene change during the descent must not leave the world standing.
    if (m_bPause)
        g_pSkillMgr->SetPause(false);
    // Cleared wherever the pause is given back, so one SetPause(true) is never answered by two
    // releases.
    m_bPause = 0;
    g_pMapMgr->SetScreenMask(this, 0);
    if (m_pPreView) {
        g_pMapMgr->SetOverlayObj(m_pPreView, 0, 0);
        m_pPreView->Release();
        m_pPreView = nullptr;
    }
}

bool CSkillObjMapShenShou::Start(const SMapCastData* pCast, const CSkillHitRecord* pHit)
{
    if (!CSkillObj::Start(pCast, pHit) || !m_pSkill)
        return false;
    // Without its own axis nothing would ever end the pause.
    if (g_pTimeAxisMapSkill == GetNullTimeAxis())
        return false;
    // Made before the pause is taken, so a failure here leaves nothing to undo.
    m_pPreView = g_pBasicMgr->CreateMonsterPreView(GetParam(SkillObjParam::ShenShouResID));
    if (!m_pPreView)
        return false;
    m_pPreView->SetDir(BEAST_DIR);
    m_pPreView->SetState(BEAST_ACTION);
    g_pSkillMgr->SetPause(true);
    m_bPause = 1;
    m_ptScreen = POINT{g_GlobalSetting.m_lWidth / 2, START_Y};
    m_DescendTimer.Start(TICK_MS, TIMER_LABEL);
    // Runs alongside the descent: 2000 ms against 5 ms ticks leaves room for about 400 steps,
    // while the mask needs only 90 to reach 180.
    m_StrikeTimer.Start(DESCEND_MS, TIMER_LABEL);
    return true;
}

void CSkillObjMapShenShou::OnTimer(int nTimerId)
{
    switch (nTimerId) {
    case TIMER_DESCEND:
        Descend();
        break;
    case TIMER_STRIKE:
        Strike();
        break;
    case TIMER_FADE:
        Fade();  // may delete the object
        break;
    default:
        break;
    }
}

void CSkillObjMapShenShou::Descend()
{
    if (m_lMask < MAX_MASK)
        m_lMask += MASK_STEP;
    // Tested before the step, so the beast may rest up to four pixels lower: at a screen height of
    // 768 the limit is 484 and y stops at 485.
    if (m_ptScreen.y < g_GlobalSetting.m_lHeight / 2 + REST_BELOW_MIDDLE)
        m_ptScreen.y += FALL_STEP;
    g_pMapMgr->SetOverlayObj(m_pPreView, m_ptScreen.x, m_ptScreen.y);
    g_pMapMgr->SetScreenMask(this, m_lMask);
}

void CSkillObjMapShenShou::Strike()
{
    // A descent tick after this point would darken the mask again while the fade is lightening it.
    m_DescendTimer.Stop();
    m_StrikeTimer.Stop();
    if (m_bPause)
        g_pSkillMgr->SetPause(false);
    m_bPause = 0;
    g_pMapMgr->SetOverlayObj(m_pPreView, 0, 0);
    // The do-nothing host has no base to strike round.
    if (g_pThingSceneHost != GetNullThingSceneHost()) {
        const int32_t lMagicId = GetParam(SkillObjParam::MagicIDExplode);
        const POINT ptBase = g_pThingSceneHost->GetBasePoint();
        // An id of zero or less means no explosion is shown; the hits are queued all the same.
        if (lMagicId > 0)
            g_pBasicMgr->CreateMagic(lMagicId, ptBase.x, ptBase.y, MAGIC_OFFSET_X, MAGIC_OFFSET_Y);
        // Queued, not dealt: nothing here can take a hero or this object away.
        std::vector<IMapThing*> vecThings;
        g_pThingSceneHost->GetThings(vecThings);
        for (IMapThing* pThing : vecThings)
            if (pThing && pThing->GetKind() == ThingKind::Actor)
                g_pSkillMgr->QueueHit(pThing, &m_HitRecord);
    }
    m_FadeTimer.Start(TICK_MS, TIMER_LABEL);
}

void CSkillObjMapShenShou::Fade()
{
    if (m_lMask > 0)
        m_lMask -= MASK_STEP;
    g_pMapMgr->SetScreenMask(this, m_lMask);
    // Destroy comes last because no member may be touched after it.
    if (m_lMask < 1)
        IMapThing::Destroy(this);
}
