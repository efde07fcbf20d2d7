/*
 * Runs the energy elements as map things that own a view and the CMapItemMoveMake that flies it. A
 * touch starts a CMagicEle's flight, while a CMagicEleDam waits for FlyTo; both learn of the
 * landing in OnMakeEnd, which pays out the energy or queues the hit and then destroys the element.
 * A set m_pMaker means the element still has to delete the maker, which DropMaker does on release
 * or destruction.
 */
#include "world/MagicEle.h"

#include <algorithm>
#include <climits>

#include "common/EngineGlobals.h"
#include "common/FunRandom.h"
#include "common/FunSound.h"
#include "common/GlobalSetting.h"
#include "display/BasicMgr.h"
#include "display/MapItem.h"
#include "display/MapItemMoveMake.h"
#include "display/SoundId.h"
#include "engine/Log.h"
#include "engine/TimeAxis.h"
#include "map/MapMgr.h"
#include "world/CreateInfo.h"
#include "world/Creature.h"
#include "world/FunThing.h"
#include "world/HeroMgrHost.h"
#include "world/HitHost.h"
#include "world/ThingLogText.h"

namespace {

// Flights start still and gather speed.
constexpr float FLY_ACCEL = 0.05f;

CMapItem* CreateView(int32_t lCID, int32_t lMagicId)
{
    return g_pBasicMgr->CreateItem(lCID, &lMagicId, static_cast<int32_t>(sizeof(lMagicId)));
}

// Detached first, so the maker's parting report does not reach an owner that is going away.
void DeleteMaker(CMapItemMoveMake*& pMaker)
{
    if (CMapItemMoveMake* p = pMaker) {
        // Cleared before the delete, so OnMakeEnd would ignore a late report, and a second call,
        // from the destructor after OnRelease, finds nothing to do.
        pMaker = nullptr;
        p->SetResponse(nullptr);
        delete p;
    }
}

}  // namespace

// --- CMagicEle

CMagicEle::~CMagicEle()
{
    DropMaker();
}

bool CMagicEle::Create(const void* pParams, int32_t lSize)
{
    if (!pParams || lSize < static_cast<int32_t>(sizeof(ST_MagicEleParam)))
        return false;
    const ST_MagicEleParam& param = *static_cast<const ST_MagicEleParam*>(pParams);
    if (!Register())
        return false;
    m_pView = CreateView(CID_MAGIC_RAIN, VIEW_MAGIC);
    if (!m_pView) {
        KX_ERROR("CMagicEle::Create, %s!", ThingLog::VIEW_CREATE);
        return false;
    }
    m_pView->SetThing(this);
    m_pView->SetFlag(MAP_ITEM_FLAG_PICKABLE);
    m_pView->AddToMap(param.ptTile);
    if (param.lLifeSec > 0) {
        // A life read from a script must not wrap into a short one.
        const int nMs = static_cast<int>(std::min<int64_t>(static_cast<int64_t>(param.lLifeSec) * 1000, INT_MAX));
        // 3,000,000 seconds would be 3,000,000,000 ms, past an int; it is held at 2,147,483,647
        // ms, about 24.8 days.
        m_LifeTimer.Start(nMs, "CEffectMakeMagicEle::OnTimer");
    }
    return true;
}

void CMagicEle::OnPick()
{
    // A set maker means the element is already flying, so another touch must not start a second
    // flight.
    if (!m_pView || m_pMaker)
        return;
    m_pView->ClearFlag(MAP_ITEM_FLAG_PICKABLE);
    m_pMaker = new CMapItemMoveMake;
    if (!m_pMaker->SetItem(m_pView)) {
        DropMaker();
        return;
    }
    m_pMaker->SetResponse(this);
    SMapItemMoveParam move;
    move.fSpeed = 0.0f;
    move.fAccel = FLY_ACCEL;
    move.ptTargetScreen = g_GlobalSetting.m_ptEnergyTarget;
    m_pMaker->StartMove(move);
    Fun_PlaySound(Fun_RandomRange(ToInt(SoundId::EnergyFirst), ToInt(SoundId::EnergyLast)), 0);
}

void CMagicEle::OnTimer(int nTimerId)
{
    if (nTimerId == LIFE_TIMER)
        Destroy(this);
}

int32_t CMagicEle::OnMakeEnd(MakeEnd eKind, CCallbackObj* pMaker, int32_t, int32_t, int32_t)
{
    if (eKind != MakeEnd::Done || !m_pMaker || pMaker != static_cast<CCallbackObj*>(m_pMaker))
        return 0;
    // Cleared without a delete, so that the release set off by Destroy does not delete the maker
    // in the middle of its own report.
    m_pMaker = nullptr;
    g_pHeroMgrHost->AddEnergy(ENERGY);
    Destroy(this);
    return 1;
}

void CMagicEle::OnRelease()
{
    DropMaker();
    m_LifeTimer.Stop();
    CViewThing::OnRelease();
}

void CMagicEle::DropMaker()
{
    DeleteMaker(m_pMaker);
}

// --- CMagicEleDam

CMagicEleDam::~CMagicEleDam()
{
    DropMaker();
}

bool CMagicEleDam::Create(const void* pParams, int32_t lSize)
{
    if (!pParams || lSize < static_cast<int32_t>(sizeof(ST_MagicEleDamParam)))
        return false;
    const ST_MagicEleDamParam& param = *static_cast<const ST_MagicEleDamParam*>(pParams);
    if (!Register())
        return false;
    m_pView = CreateView(CID_MAGIC, VIEW_MAGIC);
    if (!m_pView) {
        KX_ERROR("CMagicEleDam::Create, %s!", ThingLog::VIEW_CREATE);
        return false;
    }
    m_pView->SetThing(this);
    m_pView->AddToMap(param.ptTile);
    // Made here rather than in FlyTo, which does nothing without it.
    m_pMaker = new CMapItemMoveMake;
    if (!m_pMaker->SetItem(m_pView)) {
        DropMaker();
        return false;
    }
    m_pMaker->SetResponse(this);
    return true;
}

void CMagicEleDam::FlyTo(int32_t lTileX, int32_t lTileY)
{
    if (!m_pView || !m_pMaker)
        return;
    POINT ptTarget = g_pMapMgr->TileToWorld(POINT{lTileX, lTileY});
    // The damage has to be set before the flight, as its sign picks the height: at the default -1
    // a target y of 900 becomes 700, while 0 or more aims at the tile itself.
    if (m_lDamage < 0)
        ptTarget.y -= HOVER_HEIGHT;
    SMapItemMoveParam move;
    move.fSpeed = 0.0f;
    move.fAccel = FLY_ACCEL;
    move.ptTargetWorld = ptTarget;
    move.bOnMap = TRUE;
    m_pMaker->StartMove(move);
}

int32_t CMagicEleDam::OnMakeEnd(MakeEnd eKind, CCallbackObj* pMaker, int32_t, int32_t, int32_t)
{
    if (eKind != MakeEnd::Done || !m_pMaker || pMaker != static_cast<CCallbackObj*>(m_pMaker))
        return 0;
    // Without a damage it waits where it stopped for whoever sent it.
    if (m_lDamage < 0 || !m_pView)
        return 0;
    // The tile where the view really stopped decides who is hit, so a hero who has left it by the
    // landing is spared; the hit magic shows either way.
    const POINT ptTile = m_pView->GetTile();
    if (ICreature* pHero = Fun_GetActorAtTile(ptTile); pHero)
        g_pHitHost->QueueCampHit(pHero, CrtCamp::Enemy, m_lDamage);
    g_pBasicMgr->CreateMagic(HIT_MAGIC, ptTile.x, ptTile.y, 0, 1);
    m_pMaker = nullptr;
    Destroy(this);
    return 1;
}

void CMagicEleDam::OnRelease()
{
    // Has to precede the base release, because the maker still refers to the view.
    DropMaker();
    CViewThing::OnRelease();
}

void CMagicEleDam::DropMaker()
{
    DeleteMaker(m_pMaker);
}
