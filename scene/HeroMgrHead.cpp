/*
 * Counts each head's summon cooldown upwards, with -1 for ready. OnChangeSceneModule loads the
 * lengths and starts the one timer all heads share, StartColdTime sets a head to 0, and OnTimer
 * moves the running ones on until they reach their length.
 */
#include "scene/HeroMgrHead.h"

#include "common/EngineGlobals.h"
#include "scene/HeroMgrList.h"
#include "world/ConfigMgr.h"
#include "world/Creature.h"

CHeroMgrHead* g_pHeroMgrHead = nullptr;

void CHeroMgrHead::OnChangeSceneModule()
{
    for (int32_t i = 0; i < HERO_HEADS; ++i) {
        SColdTime& head = m_Heads[i];
        head.lElapsed = -1;
        if (i == FIFTH_HEAD) {
            head.lLength = g_FifthSummonInfo.lCooldown;
        } else {
            ICreature* pHero = g_pHeroMgrList->GetHero(i);
            // Without a preview the length is 0, and a cooldown started on it ends at the next
            // tick.
            head.lLength = pHero ? pHero->GetCrtPropNum(CrtProp::SummonCooldown) : 0;
        }
    }
    m_ColdTimer.Start(STEP_MS, "CHeroMgrHead::OnChangeSceneModule");
}

void CHeroMgrHead::OnCloseScene()
{
    m_ColdTimer.Stop();
}

void CHeroMgrHead::OnTimer(int nTimerId)
{
    if (nTimerId != TIMER_COLD)
        return;
    for (SColdTime& head : m_Heads) {
        if (head.lElapsed < 0)
            continue;
        head.lElapsed += STEP_MS;
        // A length of 12 passes 5 and 10 and ends at 15: lengths are rounded up to whole steps.
        if (head.lElapsed >= head.lLength)
            head.lElapsed = -1;
    }
}

void CHeroMgrHead::StartColdTime(int32_t lIndex)
{
    if (!IsHead(lIndex))
        return;
    m_Heads[lIndex].lElapsed = 0;
    // The length grows as the cooldown starts, so this one is longer already: from 3000 the first
    // lasts 3500, the second 4000.
    if (lIndex == FIFTH_HEAD)
        m_Heads[lIndex].lLength += FIFTH_HEAD_GROWTH;
}

int32_t CHeroMgrHead::GetColdTimeLeft(int32_t lIndex) const
{
    if (!IsHead(lIndex) || m_Heads[lIndex].lElapsed < 0)
        return 0;
    return m_Heads[lIndex].lLength - m_Heads[lIndex].lElapsed;
}

int32_t CHeroMgrHead::GetColdTime(int32_t lIndex) const
{
    return IsHead(lIndex) ? m_Heads[lIndex].lLength : 0;
}

void CHeroMgrHead::ResetColdTime()
{
    for (SColdTime& head : m_Heads)
        head.lElapsed = -1;
}
