/*
 * Runs a trap from creation to release. Create registers the thing, finds its record and puts its
 * view on the tile, then starts the timers and triggers once. From there OnTimer either triggers
 * again or destroys the trap. Trigger applies no damage itself; it hands each hit to g_pHitHost.
 */
#include "world/ThingLogText.h"
#include "world/Trap.h"

#include "common/EngineGlobals.h"
#include "display/BasicMgr.h"
#include "display/MapItem.h"
#include "display/StaticObjArticle.h"
#include "engine/Log.h"
#include "engine/TimeAxis.h"
#include "world/ConfigMgr.h"
#include "world/CreateInfo.h"
#include "world/Creature.h"
#include "world/FunThing.h"
#include "world/HitHost.h"

namespace {

// The appear magic plays once, the closing one when the view goes, the lasting one meanwhile.
void GiveMagics(CMapItem* pView, const ST_TrapInfo& info)
{
    pView->OnCommand(CStaticObjMagic::CMD_MAGIC, CStaticObjMagic::MAGIC_ONCE, info.lAppearMagic);
    pView->OnCommand(CStaticObjMagic::CMD_MAGIC, CStaticObjMagic::MAGIC_CLOSE, info.lCloseMagic);
    pView->OnCommand(CStaticObjMagic::CMD_MAGIC, CStaticObjMagic::MAGIC_HOLD, info.lLastMagic);
}

}  // namespace

bool CTrap::Create(const void* pParams, int32_t lSize)
{
    // A longer block passes too; only the leading ST_TrapParam is read.
    if (!pParams || lSize < static_cast<int32_t>(sizeof(ST_TrapParam)))
        return false;
    const ST_TrapParam& param = *static_cast<const ST_TrapParam*>(pParams);
    if (!Register())
        return false;
    m_pTrapInfo = g_pConfigMgr->GetTrap(param.lTrapId);
    if (!m_pTrapInfo) {
        // 找不到陷阱配置信息
        KX_ERROR("CTrap::Create, \xd5\xd2\xb2\xbb\xb5\xbd\xcf\xdd\xda\xe5\xc5\xe4\xd6\xc3\xd0\xc5\xcf\xa2, Trap=%d!",
                 param.lTrapId);
        return false;
    }
    m_pView = g_pBasicMgr->CreateItem(CID_STATIC_MAGIC, nullptr, 0);
    if (!m_pView) {
        KX_ERROR("CTrap::Create, %s!", ThingLog::VIEW_CREATE);
        return false;
    }
    m_pView->SetThing(this);
    m_pView->AddToMap(param.ptTile);
    GiveMagics(m_pView, *m_pTrapInfo);

    if (m_pTrapInfo->lLife > 0)
        m_LifeTimer.Start(m_pTrapInfo->lLife, "CTrap::Create");
    // The axis would fire a period of 0 on every check.
    if (m_pTrapInfo->lPeriod > 0)
        m_TriggerTimer.Start(m_pTrapInfo->lPeriod, "CTrap::Create");
    // The first hits fall at creation, not one period later.
    Trigger();
    return true;
}

void CTrap::OnTimer(int nTimerId)
{
    if (nTimerId == TIMER_LIFE) {
        // Destroy may free this trap, so no member is touched after it.
        Destroy(this);
        return;
    }
    if (nTimerId == TIMER_TRIGGER)
        Trigger();
}

void CTrap::Trigger()
{
    // Both are unset until Create has found them, and the release clears the view again.
    if (!m_pTrapInfo || !m_pView)
        return;
    POINT ptTrap{0, 0};
    GetLoc(ptTrap);
    // The list holds x, y offsets in pairs; an odd last entry is ignored, so a count of 5 gives 2
    // cells.
    const int32_t lPairs = m_pTrapInfo->lTileCount / 2;
    for (int32_t i = 0; i < lPairs; ++i) {
        // Offsets count from the trap's own tile: a trap at (10, 7) with the pair (1, -1) hits
        // (11, 6).
        const POINT ptCell{ptTrap.x + m_pTrapInfo->lTiles[2 * i], ptTrap.y + m_pTrapInfo->lTiles[2 * i + 1]};
        // Queuing only copies the hit, so the walk over the cell stays valid.
        int32_t lIndex = 0;
        // The index starts at 0 for each cell, so a cell listed twice queues its creatures twice.
        while (ICreature* pCrt = Fun_GetNextCreatureAtTile(ptCell, lIndex))
            g_pHitHost->QueueTrapHit(pCrt, *m_pTrapInfo);
    }
}

void CTrap::OnRelease()
{
    m_LifeTimer.Stop();
    m_TriggerTimer.Stop();
    CViewThing::OnRelease();
}
