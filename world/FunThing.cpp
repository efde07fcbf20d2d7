/*
 * Answers lookups over two sources: the scene host, which turns a UID into a thing, and the map,
 * whose tiles list views that lead back to their things. Creature lookups by UID go through
 * GetThing, which leaves out things being destroyed, and check the kind before casting; lookups by
 * point go through TileAt, which turns a point off the map into null. Camp and HP tests only read
 * the creature's properties. The guard zones are a list in order of raising, with two globals kept
 * equal to its last entry, so changes must go through Fun_AddHuZhao and Fun_RemoveHuZhao.
 */
#include "world/FunThing.h"

#include <algorithm>
#include <utility>

#include "display/MapItem.h"
#include "map/MapMgr.h"
#include "map/MapTile.h"
#include "world/Creature.h"
#include "world/Monster.h"
#include "world/MonsterId.h"
#include "world/ThingSceneHost.h"

CViewThing* g_pCurHuZhao = nullptr;
ICreature* g_pHuZhaoTarget = nullptr;

namespace {

struct SStandingZone {
    CViewThing* pZone;
    ICreature* pGuarded;
    std::vector<POINT> vecCells;
};
// Oldest first. Each zone leaves the list as it is released, before it goes.
std::vector<SStandingZone> s_vecZones;

constexpr int32_t RING_RADIUS = 8;

// A thing destroyed while its own event is told stays registered until the event is through,
// its view and parts already let go: it is answered as gone.
IMapThing* GetThing(int32_t lUID)
{
    IMapThing* pThing = lUID != 0 ? g_pThingSceneHost->GetThing(lUID) : nullptr;
    return pThing && !pThing->IsDestroying() ? pThing : nullptr;
}

ICreature* OfKind(int32_t lUID, ThingKind eKind)
{
    IMapThing* pThing = GetThing(lUID);
    return pThing && pThing->GetKind() == eKind ? static_cast<ICreature*>(pThing) : nullptr;
}

int32_t CampOf(ICreature* pCrt)
{
    return pCrt->GetCrtPropNum(CrtProp::Camp);
}

// The tile at the point when the map holds it.
const CMapTile* TileAt(const POINT& ptTile)
{
    if (!g_pMapMgr->IsValidTile(ptTile))
        return nullptr;
    return &g_pMapMgr->GetTile(ptTile);
}

bool HasItemOfClass(const CMapTile* pTile, int32_t lCID)
{
    for (int32_t i = 0; i < pTile->GetItemCount(); ++i)
        if (CMapItem* pItem = pTile->GetItem(i); pItem && pItem->GetCID() == lCID)
            return true;
    return false;
}

}  // namespace

ICreature* Fun_GetCreature(int32_t lUID)
{
    IMapThing* pThing = GetThing(lUID);
    return pThing && pThing->IsCreature() ? static_cast<ICreature*>(pThing) : nullptr;
}

ICreature* Fun_GetActor(int32_t lUID)
{
    return OfKind(lUID, ThingKind::Actor);
}

ICreature* Fun_GetMonster(int32_t lUID)
{
    return OfKind(lUID, ThingKind::Monster);
}

IMapThing* Fun_GetMagicEleDam(int32_t lUID)
{
    IMapThing* pThing = GetThing(lUID);
    return pThing && pThing->GetKind() == ThingKind::MagicEleDam ? pThing : nullptr;
}

// Compares addresses only, so pThing may already be deleted. The host is asked directly, not
// through GetThing, so a thing still registered while it is being destroyed counts as alive here.
bool Fun_IsAlive(int32_t lUID, const IMapThing* pThing)
{
    return g_pThingSceneHost->GetThing(lUID) == pThing;
}

bool Fun_IsEnemyCamp(int32_t lCamp, ICreature* pCrt)
{
    const CrtCamp eCamp = static_cast<CrtCamp>(lCamp);
    // Camps are compared by value, so a camp outside the enum is an enemy to each other camp but
    // None.
    return eCamp != CrtCamp::None && pCrt->GetCamp() != CrtCamp::None && pCrt->GetCamp() != eCamp;
}

bool Fun_IsSameCamp(int32_t lCamp, ICreature* pCrt)
{
    const CrtCamp eCamp = static_cast<CrtCamp>(lCamp);
    return eCamp != CrtCamp::None && pCrt->GetCamp() == eCamp;
}

bool Fun_IsEnemy(ICreature* pA, ICreature* pB)
{
    return Fun_IsEnemyCamp(CampOf(pA), pB);
}

bool Fun_IsFriend(ICreature* pA, ICreature* pB)
{
    return Fun_IsSameCamp(CampOf(pA), pB);
}

bool Fun_CheckCamp(ICreature* pCrt, int32_t lCamp, int32_t lRelation)
{
    if (!pCrt)
        return false;
    switch (lRelation) {
    case 0:
        return Fun_IsEnemyCamp(lCamp, pCrt);
    case 1:
        return Fun_IsSameCamp(lCamp, pCrt);
    case 2:
        return true;
    default:
        return false;
    }
}

bool Fun_CheckHPPercent(ICreature* pCrt, int32_t lPercent)
{
    if (lPercent == 0)
        return true;
    // A max HP below 1 counts as 1 rather than dividing by it; HP × 100 runs wide.
    const int64_t llMax = std::max<int64_t>(1, pCrt->GetCrtPropNum(CrtProp::MaxHP));
    // The division drops the fraction: 999 of 2000 HP gives 49, so -50 holds and 49 does not. At
    // exactly 50 percent neither 50 nor -50 holds. Negating in 64 bits keeps the lowest int32_t
    // from overflowing.
    const int64_t llNow = static_cast<int64_t>(pCrt->GetCrtPropNum(CrtProp::HP)) * 100 / llMax;
    return lPercent > 0 ? llNow > lPercent : llNow < -static_cast<int64_t>(lPercent);
}

ICreature* Fun_GetNextCreatureAtTile(const POINT& ptTile, int32_t& lIndex)
{
    const CMapTile* pTile = TileAt(ptTile);
    if (!pTile)
        return nullptr;
    // The caller starts lIndex at 0 and uses it for one walk over one tile. It is a position in
    // the item list, so adding or removing items between two calls can make the walk skip or
    // repeat a creature.
    for (; lIndex < pTile->GetItemCount(); ++lIndex) {
        CMapItem* pItem = pTile->GetItem(lIndex);
        IMapThing* pThing = pItem ? static_cast<IMapThing*>(pItem->GetThing()) : nullptr;
        if (pThing && pThing->IsCreature()) {
            ++lIndex;
            return static_cast<ICreature*>(pThing);
        }
    }
    return nullptr;
}

ICreature* Fun_GetCreatureAtTileByCamp(const POINT& ptTile, CrtCamp eCamp)
{
    int32_t lIndex = 0;
    while (ICreature* pCrt = Fun_GetNextCreatureAtTile(ptTile, lIndex))
        if (pCrt->GetCamp() == eCamp)
            return pCrt;
    return nullptr;
}

ICreature* Fun_GetActorInTile(const CMapTile* pTile)
{
    if (!pTile)
        return nullptr;
    // The view's class alone picks the hero, and the first match ends the search, even if that
    // view holds no thing and the result is null.
    for (int32_t i = 0; i < pTile->GetItemCount(); ++i)
        if (CMapItem* pItem = pTile->GetItem(i); pItem && pItem->GetCID() == CID_ACTOR_VIEW)
            return static_cast<ICreature*>(static_cast<IMapThing*>(pItem->GetThing()));
    return nullptr;
}

ICreature* Fun_GetActorAtTile(const POINT& ptTile)
{
    return Fun_GetActorInTile(TileAt(ptTile));
}

bool Fun_IsTileFreeOfMonster(const CMapTile* pTile)
{
    return pTile && !pTile->TestFlag(MAP_TILE_FLAG_BLOCKED) && !HasItemOfClass(pTile, CID_MONSTER_VIEW);
}

bool Fun_IsTileFreeOfActor(const CMapTile* pTile)
{
    return pTile && !pTile->TestFlag(MAP_TILE_FLAG_BLOCKED) && !HasItemOfClass(pTile, CID_ACTOR_VIEW);
}

bool Fun_IsTileFreeOfBox(const POINT& ptTile)
{
    const CMapTile* pTile = TileAt(ptTile);
    return pTile && !HasItemOfClass(pTile, CID_ARTICLE);
}

std::vector<POINT> Fun_MakeRingOffsets(int32_t lRadius)
{
    std::vector<POINT> offsets{POINT{0, 0}};
    // Ring i is the border of a square of side 2i + 1. The first inner loop runs from corner (-i,
    // -i) along two edges, the second from (i, i) back along the other two, stopping at 2i - 1 so
    // that the shared corners are not listed twice. For i = 1: (-1,-1), (0,-1), (-1,0), (1,-1),
    // (-1,1), (1,1), (0,1), (1,0).
    for (LONG i = 1; i <= lRadius; ++i) {
        offsets.push_back(POINT{-i, -i});
        for (LONG j = 1; j <= 2 * i; ++j) {
            offsets.push_back(POINT{-i + j, -i});
            offsets.push_back(POINT{-i, -i + j});
        }
        offsets.push_back(POINT{i, i});
        for (LONG j = 1; j <= 2 * i - 1; ++j) {
            offsets.push_back(POINT{i - j, i});
            offsets.push_back(POINT{i, i - j});
        }
    }
    return offsets;
}

bool Fun_FindNearFreeTile(POINT& ptTile)
{
    // The offsets are built once, on the first call. The starting tile itself comes first, so a
    // free one is returned unchanged.
    static const std::vector<POINT> s_Rings = Fun_MakeRingOffsets(RING_RADIUS);
    const POINT ptOrigin = ptTile;
    for (const POINT& off : s_Rings) {
        ptTile = POINT{ptOrigin.x + off.x, ptOrigin.y + off.y};
        if (Fun_IsTileFreeOfBox(ptTile))
            return true;
    }
    return false;
}

void Fun_AddHuZhao(CViewThing* pZone, ICreature* pGuarded, std::vector<POINT> vecCells)
{
    if (!pZone)
        return;
    // Taking out an earlier entry first keeps one entry per zone and makes a zone raised again the
    // newest.
    Fun_RemoveHuZhao(pZone);
    s_vecZones.push_back(SStandingZone{pZone, pGuarded, std::move(vecCells)});
    g_pCurHuZhao = pZone;
    g_pHuZhaoTarget = pGuarded;
}

void Fun_RemoveHuZhao(CViewThing* pZone)
{
    std::erase_if(s_vecZones, [pZone](const SStandingZone& z) { return z.pZone == pZone; });
    // The globals go back to the newest zone still standing.
    g_pCurHuZhao = s_vecZones.empty() ? nullptr : s_vecZones.back().pZone;
    g_pHuZhaoTarget = s_vecZones.empty() ? nullptr : s_vecZones.back().pGuarded;
}

IMapThing* Fun_GetHuZhaoAtTile(const POINT& ptTile)
{
    const CMapTile* pTile = TileAt(ptTile);
    // Without the tile's shield flag the list is not searched, so a zone's cells count only while
    // flagged. The search runs from the back because the newest zone is last.
    if (!pTile || !pTile->TestFlag(MAP_TILE_FLAG_SHIELD))
        return nullptr;
    for (auto it = s_vecZones.rbegin(); it != s_vecZones.rend(); ++it)
        for (const POINT& pt : it->vecCells)
            if (pt.x == ptTile.x && pt.y == ptTile.y)
                return it->pZone;
    return nullptr;
}

ICreature* Fun_GetHuZhaoTarget(const IMapThing* pZone)
{
    if (!pZone)
        return nullptr;
    for (const SStandingZone& z : s_vecZones)
        if (z.pZone == pZone)
            return z.pGuarded;
    return nullptr;
}

IMonster* Fun_GetMonster99AtTile(const POINT& ptTile)
{
    const CMapTile* pTile = TileAt(ptTile);
    if (!pTile)
        return nullptr;
    for (int32_t i = 0; i < pTile->GetItemCount(); ++i) {
        CMapItem* pItem = pTile->GetItem(i);
        if (!pItem || pItem->GetCID() != CID_MONSTER_VIEW)
            continue;
        // Every thing of the monster kind is a monster; a view lent to something else is not asked.
        IMapThing* pThing = static_cast<IMapThing*>(pItem->GetThing());
        if (!pThing || pThing->GetKind() != ThingKind::Monster)
            continue;
        IMonster* pMonster = static_cast<IMonster*>(pThing);
        if (pMonster->GetMonsterId() == ToInt(MonsterId::Gate))
            return pMonster;
    }
    return nullptr;
}

int32_t Fun_GetThingYSteps(IMapThing* pA, IMapThing* pB)
{
    if (!pA || !pB || !pA->GetView() || !pB->GetView())
        return 0;
    constexpr int64_t STEP = 16;
    POINT ptA, ptB, ptOffA, ptOffB;
    pA->GetLoc(ptA);
    pB->GetLoc(ptB);
    // Moving b into a's row takes the row difference out, leaving what the columns and the offsets
    // within the tiles add to the height.
    ptB.y = ptA.y;
    const int64_t lYA = int64_t(g_pMapMgr->TileToWorld(ptA).y) + pA->GetTileOffset(ptOffA).y;
    const int64_t lYB = int64_t(g_pMapMgr->TileToWorld(ptB).y) + pB->GetTileOffset(ptOffB).y;
    const int64_t d = lYA > lYB ? lYA - lYB : lYB - lYA;
    // 15 pixels give 0, 16 give 31 / 16 = 1 and 17 give 32 / 16 = 2.
    return d < STEP ? 0 : static_cast<int32_t>(std::min<int64_t>((d + STEP - 1) / STEP, INT32_MAX));
}
