/*
 * Makes monsters and magic elements around the creature holding the effect, on timers that Start
 * sets going. The summon lays out its tile offsets once, then each tick draws a random one from a
 * shrinking copy and makes a monster there. The element drop chains three timers through one
 * OnTimer: a countdown of seconds starts a random delay, which plays the throw and starts a short
 * wait, which makes the element.
 */
#include "combat/EffectSpawn.h"

#include <cstddef>

#include "common/EngineGlobals.h"
#include "common/FunRandom.h"
#include "common/FunSound.h"
#include "display/ActionId.h"
#include "display/MapItem.h"
#include "display/SoundId.h"
#include "display/ViewCmd.h"
#include "engine/Log.h"
#include "engine/TimeAxis.h"
#include "map/MapMgr.h"
#include "world/CreateInfo.h"
#include "world/Creature.h"
#include "world/CreaturePart.h"
#include "world/ResCreateMgr.h"
#include "world/ThingSceneHost.h"

namespace {

constexpr int COUNT_PERIOD_MS = 1000;
constexpr int DELAY_MAX_MS = 1000;
constexpr int MAKE_AFTER_MS = 100;

}  // namespace

// --- Summon ---------------------------------------------------------------------------------

bool CEffectSummon::Start(ICreature* pOwner, CStatus* pStatus)
{
    if (!StartOn(pOwner, pStatus))
        return false;
    const int32_t lColumns = Param(0);
    const int32_t lRows = Param(1);
    m_vecPlace.clear();
    // Multiplied in 64 bits, as two large int32 counts could overflow before the test. StartOn has
    // succeeded by now, so failing must go through the base Stop.
    if (lColumns >= 1 && lRows >= 1 && static_cast<int64_t>(lColumns) * lRows > MAX_PLACES) {
        KX_ERROR("CEffectSummon::Start, %d x %d places, at most %d!", lColumns, lRows, MAX_PLACES);
        CEffect::Stop();
        return false;
    }
    // Three rows give row offsets -2, 0, 2; four give -4, -2, 0, 2, one more on the lower side. A
    // count below 1 leaves the list empty and Start fails.
    for (int32_t i = 0; i < lColumns; ++i)
        for (int32_t j = 0; j < lRows; ++j)
            m_vecPlace.push_back(POINT{2 * i, 2 * j - 2 * (lRows / 2)});
    if (m_vecPlace.empty()) {
        CEffect::Stop();
        return false;
    }
    m_vecPlaceLeft = m_vecPlace;
    m_Timer.Start(Param(2), "CEffectSummon::Start");
    return true;
}

void CEffectSummon::OnTimer(int)
{
    if (!m_pOwner || m_vecPlace.empty())
        return;
    // Refilled before the draw, so the range given to Fun_Random is at least 1.
    if (m_vecPlaceLeft.empty())
        m_vecPlaceLeft = m_vecPlace;
    const auto k = static_cast<size_t>(Fun_Random(static_cast<uint32_t>(m_vecPlaceLeft.size())));
    const POINT ptOffset = m_vecPlaceLeft[k];
    m_vecPlaceLeft.erase(m_vecPlaceLeft.begin() + static_cast<std::ptrdiff_t>(k));

    const POINT ptOwner = TileOf(m_pOwner);
    CMonsterCreateInfo info;
    info.lMonsterId = Param(3);
    info.ptTile = POINT{ptOwner.x + ptOffset.x, ptOwner.y + ptOffset.y};
    // A place off the map is used all the same, so the pattern keeps its rhythm at the edge.
    if (!g_pMapMgr->IsValidTile(info.ptTile))
        return;
    const int32_t lStatus = Param(4);
    // Read before making: nothing of this effect is touched once the monster exists.
    ICreature* pMonster = g_pResCreateMgr->CreateMonster(info);
    if (!pMonster || lStatus <= 0)
        return;
    if (auto* pPart = static_cast<IStatusPart*>(pMonster->GetPart(CrtPartType::Status)))
        pPart->AddStatus(lStatus, 0);
}

bool CEffectSummon::Stop()
{
    if (m_bStarted)
        m_Timer.Stop();
    return CEffect::Stop();
}

// --- MakeMagicEle ---------------------------------------------------------------------------

bool CEffectMakeMagicEle::Init(const ST_EffectInfo* pInfo)
{
    // The other methods index m_vecParam[0] to [3] directly, without the fallback to 0 that the
    // summon's Param has.
    if (!CEffect::Init(pInfo) || !CheckParamNum(m_lParamNum == 4))
        return false;
    // The random range of a reversed pair would end the program at the first start.
    if (m_vecParam[1] < m_vecParam[0]) {
        KX_ERROR("CEffectMakeMagicEle::Init, first delay %d..%d is reversed!", m_vecParam[0], m_vecParam[1]);
        return false;
    }
    return true;
}

bool CEffectMakeMagicEle::Start(ICreature* pOwner, CStatus* pStatus)
{
    if (!StartOn(pOwner, pStatus))
        return false;
    m_lCountDown = Fun_RandomRange(m_vecParam[0], m_vecParam[1]);
    m_CountTimer.Start(COUNT_PERIOD_MS, "CEffectMakeMagicEle::Start");
    return true;
}

void CEffectMakeMagicEle::OnTimer(int nTimerId)
{
    if (!m_pOwner)
        return;
    switch (nTimerId) {
    case COUNT_TIMER:
        if (g_pThingSceneHost->IsStoryPause())
            return;
        // A first delay of 3 runs out on the third tick; 0 and 1 both run out on the first, since
        // the decrement precedes the test.
        if (--m_lCountDown > 0)
            return;
        m_DelayTimer.Start(Fun_RandomRange(0, DELAY_MAX_MS), "CEffectMakeMagicEle::OnTimer");
        // Reloaded while the drop is still on its way, so the random delays do not add up from one
        // interval to the next.
        m_lCountDown = m_vecParam[2];
        if (m_lCountDown <= 0)
            m_CountTimer.Stop();
        return;
    case DELAY_TIMER:
        // Timers repeat until stopped, so this one and the make timer end themselves to fire once.
        m_DelayTimer.Stop();
        // Without a view there is no one to throw it: this drop is lost.
        if (CMapItem* pView = m_pOwner->GetView()) {
            pView->OnCommand(ViewCmd::DoAction, ToInt(ActionId::Attack), 0);
            Fun_PlaySound(ToInt(SoundId::EleDrop), 0);
            m_MakeTimer.Stop();
            m_MakeTimer.Start(MAKE_AFTER_MS, "CEffectMakeMagicEle::OnTimer");
        }
        return;
    case MAKE_TIMER: {
        m_MakeTimer.Stop();
        ST_MagicEleParam param;
        // Read now, not at the throw, so the element appears where the creature stands after the
        // wait.
        param.ptTile = TileOf(m_pOwner);
        param.lLifeSec = m_vecParam[3];
        g_pResCreateMgr->CreateMagicEle(param);
        return;
    }
    default: return;
    }
}

bool CEffectMakeMagicEle::Stop()
{
    if (m_bStarted)
        RemoveTimers();
    return CEffect::Stop();
}

void CEffectMakeMagicEle::RemoveTimers()
{
    m_CountTimer.Stop();
    m_DelayTimer.Stop();
    m_MakeTimer.Stop();
}
