/*
 * Sends a stream of elements flying to one cell and turns the arrival of the first into a summon.
 * Create copies the parameters, blocks the cell for a real summon and starts the timer; each
 * successful launch stores a map item and its move maker under the same index. The makers report
 * to OnMakeEnd, where index 0 spawns and the last index destroys the thing. The cell's flag is
 * given back by Spawn or by ReleaseElements, and m_bBlocked keeps it from being done twice.
 */
#include "world/MgcEleMakeTh.h"

#include <algorithm>

#include "common/EngineGlobals.h"
#include "common/GlobalSetting.h"
#include "display/BasicMgr.h"
#include "display/MapItem.h"
#include "display/MapItemMoveMake.h"
#include "engine/Log.h"
#include "engine/TimeAxis.h"
#include "map/MapMgr.h"
#include "map/MapTile.h"
#include "world/MonsterId.h"
#include "world/ResCreateMgr.h"
#include "world/ThingLogText.h"
#include "world/ThingSceneHost.h"

namespace {
constexpr float FLY_ACCEL = 0.05f;
}  // namespace

CMgcEleMakeTh::~CMgcEleMakeTh()
{
    // Must come before the parameters go, since it reads the cell from them to lift the flag.
    ReleaseElements();
    delete m_pParam;
    m_pParam = nullptr;
}

bool CMgcEleMakeTh::Create(const void* pParams, int32_t lSize)
{
    if (!pParams || lSize < static_cast<int32_t>(sizeof(ST_MgcEleMakeParam)))
        return false;
    if (!Register())
        return false;
    m_pParam = new ST_MgcEleMakeParam(*static_cast<const ST_MgcEleMakeParam*>(pParams));
    m_pParam->lCount = std::clamp(m_pParam->lCount, 1, MAX_ELEMENTS);
    // SUMMON_NONE is -1, so a fizzle blocks nothing and its cell is not checked here.
    if (m_pParam->lSummon >= 0) {
        // Keeps other summons off the cell until this one has arrived.
        if (!g_pMapMgr->IsValidTile(m_pParam->ptTile))
            return false;
        m_bBlocked = g_pMapMgr->AddTileFlag(m_pParam->ptTile, MAP_TILE_FLAG_BLOCKED);
    }
    // Whatever the count: a first launch that fails is tried again on the next tick, else the
    // cell and the energy would be lost to a summon that never comes.
    m_LaunchTimer.Start(LAUNCH_PERIOD_MS, "CMgcEleMakeTh::Create");
    // The first element leaves at once: three elements go at about 0, 50 and 100 ms. The timer is
    // started before this call because a count of 1 makes the call itself stop it.
    OnTimer(LAUNCH_TIMER);
    return true;
}

void CMgcEleMakeTh::OnTimer(int nTimerId)
{
    if (nTimerId != LAUNCH_TIMER || !m_pParam)
        return;
    // The count made so far is also the next free index. The failing paths below return without
    // raising it, so the next tick tries the same index again.
    const int32_t i = m_lMade;
    if (i >= m_pParam->lCount) {
        m_LaunchTimer.Stop();
        return;
    }
    int32_t lMagic = ELEMENT_MAGIC;
    CMapItem* pItem = g_pBasicMgr->CreateItem(CID_MAGIC, &lMagic, static_cast<int32_t>(sizeof(lMagic)));
    if (!pItem) {
        KX_ERROR("CMgcEleMakeTh::OnTimer, %s!", ThingLog::VIEW_CREATE);
        return;
    }
    pItem->AddToMap(m_pParam->ptTile);
    auto* pMaker = new CMapItemMoveMake;
    if (!pMaker->SetItem(pItem)) {
        delete pMaker;
        pItem->Release();
        return;
    }
    pMaker->SetResponse(this);
    // OnMakeEnd finds an element's index by searching for its maker here, so the maker is stored
    // before its flight starts.
    m_pItems[i] = pItem;
    m_pMakers[i] = pMaker;

    // The flight begins at rest on a screen point and gains speed towards a tile.
    SMapItemMoveParam move;
    move.fSpeed = 0.0f;
    move.fAccel = FLY_ACCEL;
    move.ptStartScreen = g_GlobalSetting.m_ptEnergyTarget;
    move.ptTargetTile = m_pParam->ptTile;
    move.bTop = TRUE;
    move.bLaterTop = FALSE;
    move.lCountdown = TOP_TICKS;
    pMaker->StartMove(move);

    if (++m_lMade >= m_pParam->lCount)
        m_LaunchTimer.Stop();
}

int32_t CMgcEleMakeTh::OnMakeEnd(MakeEnd eKind, CCallbackObj* pMaker, int32_t, int32_t, int32_t)
{
    if (eKind != MakeEnd::Done || !pMaker || !m_pParam)
        return 0;
    int32_t i = 0;
    while (i < m_pParam->lCount && static_cast<CCallbackObj*>(m_pMakers[i]) != pMaker)
        ++i;
    if (i >= m_pParam->lCount)
        return 0;
    // The maker deletes itself on our answer; its picture stays until the last one is in.
    m_pMakers[i] = nullptr;
    if (i == 0) {
        // Copied because Spawn may end with this object deleted; the check after it then compares
        // only the pointer and reads no member.
        const int32_t lUID = m_lUID;
        Spawn();
        // Whoever heard of the new hero may have taken the maker away.
        if (g_pThingSceneHost->GetThing(lUID) != this)
            return 1;
    }
    // Goes by index, not by a count of arrivals: whatever is still in flight when the last index
    // lands is released with the thing. With a count of 1 the same call both spawns and destroys.
    if (i == m_pParam->lCount - 1)
        Destroy(this);
    return 1;
}

void CMgcEleMakeTh::Spawn()
{
    const POINT ptTile = m_pParam->ptTile;
    if (m_pParam->lSummon == SUMMON_NONE) {
        g_pBasicMgr->CreateMagic(FIZZLE_MAGIC, ptTile.x, ptTile.y, 0, 0);
        return;
    }
    if (!g_pMapMgr->IsValidTile(ptTile))
        return;
    // Lifted before the summon is created, so that the cell is no longer blocked for it. Clearing
    // the member first keeps ReleaseElements from removing a flag that someone else may have set
    // since.
    if (m_bBlocked) {
        m_bBlocked = false;
        g_pMapMgr->RemoveTileFlag(ptTile, MAP_TILE_FLAG_BLOCKED);
    }
    if (m_pParam->lSummon == SUMMON_FIFTH) {
        g_pBasicMgr->CreateMagic(FIFTH_SUMMON_MAGIC, ptTile.x, ptTile.y, 0, 0);
        CMonsterCreateInfo info;
        info.lMonsterId = ToInt(MonsterId::FifthSummon);
        info.ptTile = ptTile;
        // 0 to 3 are passed on as hero classes, 4 is the fifth summon, and a higher number creates
        // nothing.
        g_pResCreateMgr->CreateMonster(info);
    } else if (m_pParam->lSummon >= 0 && m_pParam->lSummon < SUMMON_FIFTH) {
        g_pBasicMgr->CreateMagic(HERO_MAGIC, ptTile.x, ptTile.y, 0, 0);
        CActorCreateInfo info;
        info.lClass = m_pParam->lSummon;
        info.ptTile = ptTile;
        info.lDir = HERO_DIR;
        g_pResCreateMgr->CreateHero(info);
    }
}

void CMgcEleMakeTh::ReleaseElements()
{
    for (CMapItemMoveMake*& pMaker : m_pMakers) {
        if (CMapItemMoveMake* p = pMaker) {
            pMaker = nullptr;
            // Detached before deletion, so the maker has nobody to report to while this thing is
            // being torn down.
            p->SetResponse(nullptr);
            delete p;
        }
    }
    for (CMapItem*& pItem : m_pItems) {
        if (CMapItem* p = pItem) {
            pItem = nullptr;
            p->Release();
        }
    }
    // A maker taken away before its summon arrived gives the cell back.
    if (m_bBlocked) {
        m_bBlocked = false;
        // An unloaded map has forgotten its flags already.
        if (g_pMapMgr->IsLoaded() && m_pParam)
            g_pMapMgr->RemoveTileFlag(m_pParam->ptTile, MAP_TILE_FLAG_BLOCKED);
    }
}
