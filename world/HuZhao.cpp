/*
 * Raises a shield on a creature's tile and ties it to that creature through two listeners. Create
 * makes the view first, then covers the cells, enters the zone in the tile queries, opens the info
 * window and subscribes. From then on a hit on the creature runs through OnGuardedHit to Wear,
 * while the timer clears heroes off the cells. A broken shield and a released creature both end in
 * Destroy, and OnRelease undoes the setup.
 */
#include "world/HuZhao.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

#include "common/EngineGlobals.h"
#include "display/BasicMgr.h"
#include "display/MapItem.h"
#include "display/StaticObjArticle.h"
#include "engine/EventServer.h"
#include "engine/Log.h"
#include "engine/TimeAxis.h"
#include "map/MapMgr.h"
#include "map/MapTile.h"
#include "world/ConfigMgr.h"
#include "world/CreateInfo.h"
#include "world/Creature.h"
#include "world/FunThing.h"
#include "world/HitHost.h"
#include "world/ThingLogText.h"
#include "world/WndId.h"
#include "world/WndMsgHost.h"
#include "world/WndMsgId.h"

CHuZhao::CHuZhao()
    : m_ReleaseListener(*this, &CHuZhao::OnGuardedReleased), m_HitListener(*this, &CHuZhao::OnGuardedHit)
{
}

bool CHuZhao::Create(const void* pParams, int32_t lSize)
{
    if (!pParams || lSize < static_cast<int32_t>(sizeof(ST_HuZhaoParam)))
        return false;
    const ST_HuZhaoParam& param = *static_cast<const ST_HuZhaoParam*>(pParams);
    if (!Register())
        return false;
    m_pTrapInfo = g_pConfigMgr->GetTrap(param.lTrapId);
    if (!m_pTrapInfo) {
        // 找不到陷阱配置信息
        KX_ERROR("CHuZhao::Create, \xd5\xd2\xb2\xbb\xb5\xbd\xcf\xdd\xda\xe5\xc5\xe4\xd6\xc3\xd0\xc5\xcf\xa2, Trap=%d!",
                 param.lTrapId);
        return false;
    }
    // A zone stands on its creature's tile; without one there is nowhere to raise it.
    if (!param.pGuarded || !param.pGuarded->GetView()) {
        KX_ERROR("CHuZhao::Create, no creature to guard, Trap=%d!", param.lTrapId);
        return false;
    }
    m_pView = g_pBasicMgr->CreateItem(CID_STATIC_MAGIC, nullptr, 0);
    if (!m_pView) {
        KX_ERROR("CHuZhao::Create, %s!", ThingLog::VIEW_CREATE);
        return false;
    }
    m_pGuarded = param.pGuarded;

    POINT ptTile{0, 0};
    m_pGuarded->GetLoc(ptTile);
    m_pView->SetThing(this);
    m_pView->AddToMap(ptTile);
    m_pView->OnCommand(CStaticObjMagic::CMD_MAGIC, CStaticObjMagic::MAGIC_ONCE, m_pTrapInfo->lAppearMagic);
    m_pView->OnCommand(CStaticObjMagic::CMD_MAGIC, CStaticObjMagic::MAGIC_CLOSE, m_pTrapInfo->lCloseMagic);
    m_pView->OnCommand(CStaticObjMagic::CMD_MAGIC, CStaticObjMagic::MAGIC_HOLD, m_pTrapInfo->lLastMagic);

    m_lShieldMax = m_lShield = param.lShield;
    // Has to follow the record, the view and AddToMap: SetCover returns at once without the first
    // two, and the cells are counted from the zone's tile.
    SetCover(true);
    Fun_AddHuZhao(this, m_pGuarded, Cells());

    ST_MstInfoMsg msg;
    // The message lives on this stack frame, so its address is valid just during the call.
    msg.lPicture = BAR_PICTURE;
    msg.pValueObj = static_cast<IHuZhao*>(this);
    g_pWndMsgHost->SendWndMsg(ToInt(WndId::MstInfo), WND_MSG_OPEN, reinterpret_cast<intptr_t>(&msg), 0);
    m_bAnnounced = true;
    m_ReleaseSubs.Post(EventClass::AnyCreature, ThingEvt::Released, Sender(m_pGuarded));
    m_HitSubs.Query(EventClass::AnyCreature, ThingEvt::Hit, Sender(m_pGuarded));
    m_bSubscribed = true;
    m_GuardTimer.Start(GUARD_PERIOD_MS, "CSkillObjDevilHuZhao::OnResponse");
    return true;
}

void CHuZhao::Damage(int32_t lAmount)
{
    Wear(lAmount);
}

bool CHuZhao::Wear(int64_t llAmount)
{
    // Worked wide: a huge hit breaks the shield rather than wrapping round and mending it.
    constexpr int64_t LOW = std::numeric_limits<int32_t>::min();
    constexpr int64_t HIGH = std::numeric_limits<int32_t>::max();
    const int64_t llHit = std::clamp(llAmount, LOW, HIGH);
    // A shield of 100 hit for 30 stays at 70. A hit of 5,000,000,000 is first held at
    // 2,147,483,647, which takes the shield to -2,147,483,547 and ends the zone.
    m_lShield = static_cast<int32_t>(std::clamp(m_lShield - llHit, LOW, HIGH));
    if (m_lShield >= 1)
        return true;
    // After this the zone may be gone, so neither Wear nor its callers may touch a member again.
    Destroy(this);
    return false;
}

int CHuZhao::OnGuardedReleased(IEvent*)
{
    Destroy(this);
    return 1;
}

int CHuZhao::OnGuardedHit(IEvent* pEvent)
{
    int64_t llDamage = 0;
    // A missing or short record leaves the damage at 0: the shield keeps its value, yet the hit is
    // still refused.
    if (pEvent && pEvent->GetData() && pEvent->GetSize() >= HIT_EVT_SIZE)
        std::memcpy(&llDamage, static_cast<const char*>(pEvent->GetData()) + HIT_EVT_DAMAGE_AT, sizeof(llDamage));
    Wear(llDamage);
    return 0;
}

void CHuZhao::OnTimer(int)
{
    if (!m_pTrapInfo || !m_pView)
        return;
    POINT ptZone{0, 0};
    GetLoc(ptZone);
    // Removing a hero changes the items of the cell being walked: the heroes are gathered
    // first and each is looked up again before it goes.
    std::vector<int32_t> heroes;
    // The list holds x and y offsets in turn: a count of 6 gives 3 cells, and an odd last number
    // is ignored.
    const int32_t lPairs = m_pTrapInfo->lTileCount / 2;
    for (int32_t i = 0; i < lPairs; ++i) {
        const POINT ptCell{ptZone.x + m_pTrapInfo->lTiles[2 * i], ptZone.y + m_pTrapInfo->lTiles[2 * i + 1]};
        int32_t lIndex = 0;
        while (ICreature* pCrt = Fun_GetNextCreatureAtTile(ptCell, lIndex))
            if (pCrt->GetKind() == ThingKind::Actor)
                heroes.push_back(pCrt->GetUID());
    }
    // Copied beforehand, because m_lUID may be unreadable once a Destroy below has taken the zone.
    const int32_t lUID = m_lUID;
    for (int32_t lHero : heroes) {
        Destroy(Fun_GetActor(lHero));
        // A hero's release may take the zone with it.
        if (!Fun_IsAlive(lUID, this))
            return;
    }
}

std::vector<POINT> CHuZhao::Cells()
{
    std::vector<POINT> vecCells;
    if (!m_pTrapInfo || !m_pView)
        return vecCells;
    POINT ptZone{0, 0};
    GetLoc(ptZone);
    const int32_t lPairs = m_pTrapInfo->lTileCount / 2;
    // With the zone at (10, 12), the offsets 0, 0, 1, 0 give the cells (10, 12) and (11, 12).
    for (int32_t i = 0; i < lPairs; ++i)
        vecCells.push_back(POINT{ptZone.x + m_pTrapInfo->lTiles[2 * i], ptZone.y + m_pTrapInfo->lTiles[2 * i + 1]});
    return vecCells;
}

// Repeating the current state does nothing, so no flag is added or removed twice. The cells are
// worked out afresh on both calls, so uncovering matches covering just as long as the zone has not
// moved.
void CHuZhao::SetCover(bool bCover)
{
    if (bCover == m_bCovered || !m_pTrapInfo || !m_pView)
        return;
    m_bCovered = bCover;
    for (const POINT& ptCell : Cells()) {
        if (bCover)
            g_pMapMgr->AddTileFlag(ptCell, MAP_TILE_FLAG_SHIELD);
        else
            g_pMapMgr->RemoveTileFlag(ptCell, MAP_TILE_FLAG_SHIELD);
    }
}

void CHuZhao::Unsubscribe()
{
    if (!m_bSubscribed)
        return;
    m_bSubscribed = false;
    m_ReleaseSubs.Clear();
    m_HitSubs.Clear();
}

void CHuZhao::OnRelease()
{
    // Comes before the base release, since without the view SetCover returns early and the flags
    // would stay on the map.
    SetCover(false);
    // Whether the creature went first or the zone broke, both listeners go: a listener left
    // behind would be called on a deleted zone.
    Unsubscribe();
    // The zones still standing keep their cells and creatures.
    Fun_RemoveHuZhao(this);
    m_pGuarded = nullptr;
    m_GuardTimer.Stop();
    // Create can fail before the bar opens, so the close goes out just for an announced zone, with
    // the IHuZhao address the window was given.
    if (m_bAnnounced) {
        m_bAnnounced = false;
        g_pWndMsgHost->SendWndMsg(ToInt(WndId::MstInfo), WND_MSG_CLOSE,
                                  reinterpret_cast<intptr_t>(static_cast<void*>(static_cast<IHuZhao*>(this))), 0);
    }
    IHuZhao::OnRelease();
}
