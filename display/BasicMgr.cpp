/*
 * Sets up the display objects the whole program shares and makes map items from class ids. Init
 * loads the resource data first, then fills the global slots, passing over those already filled;
 * ReleaseShared gives them back and empties them. Both CreateItem forms get a bare object from
 * NewItem and let it read its own data, releasing it if that fails. CreateMagic puts a
 * self-deleting effect on the map, while GetStaticBitmap keeps each item it makes so that the
 * bitmap can be handed out again.
 */
#include "display/BasicMgr.h"

#include "common/EngineGlobals.h"
#include "display/ActionId.h"
#include "display/ActorView.h"
#include "display/AniObj.h"
#include "display/CreaturePreView.h"
#include "display/Magic.h"
#include "display/MonsterView.h"
#include "display/MapItemHost.h"
#include "display/Particle.h"
#include "display/ResLoader.h"
#include "display/StaticObj.h"
#include "display/StaticObjArticle.h"
#include "engine/Log.h"
#include "ui/ImageLoader.h"

CBasicMgr* g_pBasicMgr = new CBasicMgr;
CMagic* g_pCommonMagic[COMMON_MAGIC_SLOTS] = {};
IBitmap* g_pBloodBack = nullptr;
IBitmap* g_pBlood = nullptr;
CAniObjDiscreteUI* g_pUIAni = nullptr;
ICreaturePreView* g_pPreloadMst[PRELOAD_MONSTERS] = {};

namespace {

constexpr int32_t UI_ANI_ID = 1;
constexpr const char* PARTICLE_FILE = "Particle.res";

}  // namespace

CBasicMgr::~CBasicMgr()
{
    ReleaseShared();
}

// Slots are nulled once released, so the destructor can run this after an earlier call without
// releasing the same object twice.
void CBasicMgr::ReleaseShared()
{
    for (CMagic*& pMagic : g_pCommonMagic) {
        if (pMagic)
            pMagic->Release();
        pMagic = nullptr;
    }
    // Made by Init: a start-up that stopped earlier has none to give back.
    if (g_pUIAni)
        g_pUIAni->Release();
    g_pUIAni = nullptr;
    Fun_ReleaseUIImage(g_pBloodBack);
    Fun_ReleaseUIImage(g_pBlood);
    g_pBloodBack = nullptr;
    g_pBlood = nullptr;
    CActorView::ReleaseItemBase();
    ReleasePreloaded();
    // The cached bitmap pointers came from these items, so both maps are emptied together; a
    // bitmap entry left behind would outlive its item.
    for (auto& entry : m_StaticItems)
        entry.second->Release();
    m_StaticItems.clear();
    m_StaticBitmaps.clear();
}

bool CBasicMgr::Init()
{
    KX_LOG("[CBasicMgr] Create...");
    if (!g_ResLoader.LoadAllData()) {
        KX_ERROR("ERROR: Create BasicSys, LoadAllData error!");
        return false;
    }
    // Particles only decorate: a missing or broken file shows none and stops nothing.
    LoadParticleFile(PARTICLE_FILE);
    // Set whether or not the particle file loaded.
    g_pEmitterHost = &GetParticleDefTable();
    // A second Init keeps what the first made, here and below.
    for (int32_t i = 1; i < COMMON_MAGIC_SLOTS; ++i) {
        if (g_pCommonMagic[i])
            continue;
        // The slot is filled before the magic is created and stays filled if that fails, so a
        // second Init does not try it again.
        g_pCommonMagic[i] = new CMagic;
        const int32_t lId = COMMON_MAGIC_BASE + i;
        // A missing shadow only shows as no shadow.
        g_pCommonMagic[i]->OnCreateItem(&lId, sizeof(lId));
    }
    // A second Init keeps the bars it loaded; a bar that does not load stops start-up.
    if (!g_pBloodBack)
        g_pBloodBack = Fun_LoadUIImage("Common\\BloodBack.TGA");
    if (!g_pBlood)
        g_pBlood = Fun_LoadUIImage("Common\\Blood.TGA");
    // A bar that did load stays in its slot, so another Init loads only the missing one.
    if (!g_pBloodBack || !g_pBlood)
        return false;
    for (int32_t i = 0; i < PRELOAD_MONSTERS; ++i) {
        if (g_pPreloadMst[i])
            continue;
        CMonsterPreView* pPreView = CreateMonsterPreView(PRELOAD_MONSTER_LOOKS[i]);
        if (!pPreView) {
            KX_ERROR("ERROR: CBasicMgr::Init, CreateMonsterPreView(%d) == NULL", PRELOAD_MONSTER_LOOKS[i]);
            // Another Init takes them all again.
            ReleasePreloaded();
            return false;
        }
        pPreView->SetDir(4);
        pPreView->SetState(ToInt(ActionId::Idle));
        g_pPreloadMst[i] = pPreView;
    }
    // Kept from a second Init, as the bars are.
    if (!g_pUIAni) {
        const int32_t lId = UI_ANI_ID;
        // The cast holds only because NewItem makes a CAniObjDiscreteUI for CID_ANI_UI; changing
        // that case means changing this line.
        g_pUIAni = static_cast<CAniObjDiscreteUI*>(CreateItem(CID_ANI_UI, &lId, sizeof(lId)));
        if (!g_pUIAni)
            return false;
    }
    KX_LOG("[CBasicMgr] Over");
    return true;
}

void CBasicMgr::ReleasePreloaded()
{
    for (ICreaturePreView*& pPreView : g_pPreloadMst) {
        if (pPreView)
            pPreView->Release();
        pPreView = nullptr;
    }
}

CActorPreView* CBasicMgr::CreateActorPreView(int32_t lLookType)
{
    CActorPreView* pPreView = new CActorPreView;
    pPreView->CreatePreView(lLookType);
    return pPreView;
}

// The caller owns the result and gives it back with Release, as ReleasePreloaded does for the ones
// Init makes. A look that cannot be built gives null, its preview already released.
CMonsterPreView* CBasicMgr::CreateMonsterPreView(int32_t lLookId)
{
    CMonsterPreView* pPreView = new CMonsterPreView;
    if (pPreView->CreatePreView(lLookId))
        return pPreView;
    pPreView->Release();
    return nullptr;
}

// The caller's array must have room for MAX_BODY_PARTS ids, since all of them are written even on
// failure. A null array is refused.
bool CBasicMgr::GetBodyPartIDs(int32_t lLookId, int32_t* pIds)
{
    if (!pIds)
        return false;
    for (int i = 0; i < MAX_BODY_PARTS; ++i)
        pIds[i] = 0;
    // Only the ids are asked for: the alphas and palette shifts go to buffers dropped after.
    int32_t lAlphas[MAX_BODY_PARTS] = {};
    int32_t lPalShifts[MAX_BODY_PARTS] = {};
    if (g_ResLoader.GetLookParts(lLookId, pIds, lAlphas, lPalShifts))
        return true;
    // A look read only part way gives nothing rather than half a look.
    for (int i = 0; i < MAX_BODY_PARTS; ++i)
        pIds[i] = 0;
    return false;
}

// Replaces the allocator NewItem uses for monster or actor views and returns the previous one, so
// a caller can put it back. Setting null brings back the built-in class. Null is returned both for
// another class id and when no allocator was set.
CBasicMgr::ItemAllocFn CBasicMgr::SetCreatureViewClass(int32_t lCID, ItemAllocFn pfnAlloc)
{
    if (lCID != CID_MONSTER_VIEW && lCID != CID_ACTOR_VIEW)
        return nullptr;
    // The slot is the distance from CID_MONSTER_VIEW, here and in NewItem, so the two view ids
    // must keep values that fit the table.
    ItemAllocFn& pfnSlot = m_pfnCreatureViews[lCID - CID_MONSTER_VIEW];
    ItemAllocFn pfnOld = pfnSlot;
    pfnSlot = pfnAlloc;
    return pfnOld;
}

CMapItem* CBasicMgr::NewItem(int32_t lCID)
{
    // A registered allocator wins over the switch below, but only for the two creature views.
    if ((lCID == CID_MONSTER_VIEW || lCID == CID_ACTOR_VIEW) && m_pfnCreatureViews[lCID - CID_MONSTER_VIEW])
        return m_pfnCreatureViews[lCID - CID_MONSTER_VIEW]();
    switch (lCID) {
    case CID_STATIC_OBJ:
        return new CStaticObj;
    case CID_ANI_OBJ:
        return new CAniObjDiscrete;
    case CID_MAGIC:
        return new CMagic;
    case CID_MAGIC_RAIN:
        return new CMagicRain;
    case CID_MAGIC_PAIR:
        return new CMagicPair;
    case CID_MAGIC_UI:
        return new CMagicUI;
    case CID_ARTICLE:
        return new CStaticObjArticle;
    case CID_STATIC_MAGIC:
        return new CStaticObjMagic;
    case CID_STATIC_UI:
        return new CStaticObjUI;
    case CID_ANI_UI:
        return new CAniObjDiscreteUI;
    case CID_MONSTER_VIEW:
        return new CMonsterView;
    case CID_ACTOR_VIEW:
        return new CActorView;
    default:
        return nullptr;
    }
}

CMapItem* CBasicMgr::CreateItem(int32_t lCID, IDataStream* pStream)
{
    CMapItem* pItem = NewItem(lCID);
    if (!pItem) {
        KX_ERROR("ERROR: CBasicMgr::CreateItem(archive), pItem(CID=%d) == NULL", lCID);
        return nullptr;
    }
    // The new item is empty until it has read its data. On success it passes to the caller; on
    // failure it is released here, so no half-read item gets out.
    if (pItem->OnSerialize(pStream))
        return pItem;
    KX_ERROR("ERROR: CBasicMgr::CreateItem(archive), pItem->OnSerialize(CID=%d) == NULL", lCID);
    pItem->Release();
    return nullptr;
}

CMapItem* CBasicMgr::CreateItem(int32_t lCID, const void* pData, int32_t lLen)
{
    CMapItem* pItem = NewItem(lCID);
    if (!pItem) {
        KX_ERROR("ERROR: CBasicMgr::CreateItem(buf), pItem(CID=%d) == NULL", lCID);
        return nullptr;
    }
    if (pItem->OnCreateItem(pData, lLen))
        return pItem;
    KX_ERROR("ERROR: CBasicMgr::CreateItem(buf), pItem->OnCreateItem(CID=%d) == NULL", lCID);
    pItem->Release();
    return nullptr;
}

CMagicLife* CBasicMgr::CreateMagic(int32_t lMagicId, int32_t lTileX, int32_t lTileY, int32_t lOffsetX,
                                   int32_t lOffsetY)
{
    CMagicLife* pMagic = new CMagicLife;
    // A failure is met before the effect is placed or added to the map and timer axis, so there is
    // no entry to take back.
    if (!pMagic->Create(lMagicId)) {
        pMagic->Release();
        return nullptr;
    }
    const POINT ptTile{lTileX, lTileY};
    pMagic->PlaceAt(ptTile, POINT{lOffsetX, lOffsetY});
    pMagic->AddToMap(ptTile);
    pMagic->AddToTimerAxis();
    // It deletes itself after its last frame, unless its caller makes it repeat and keeps it.
    CMapItem::SetSelfOwned(pMagic, true);
    return pMagic;
}

CMagicLife* CBasicMgr::CreateMagicAtWorld(int32_t lMagicId, int32_t lWorldX, int32_t lWorldY)
{
    const POINT ptWorld{lWorldX, lWorldY};
    POINT ptTile{0, 0};
    POINT ptOrigin{0, 0};
    ptTile = g_pMapItemHost->WorldToTile(ptWorld);
    ptOrigin = g_pMapItemHost->TileToWorld(ptTile);
    // The point is split into a tile and the remainder from that tile's origin, so no precision is
    // lost: world (650, 325) on a tile with origin (640, 320) passes offset (10, 5).
    return CreateMagic(lMagicId, ptTile.x, ptTile.y, ptWorld.x - ptOrigin.x, ptWorld.y - ptOrigin.y);
}

// Failures are cached too: an id without a bitmap is stored as null and not tried again until
// ReleaseShared empties the maps.
IBitmap* CBasicMgr::GetStaticBitmap(int32_t lResId)
{
    auto it = m_StaticBitmaps.find(lResId);
    if (it != m_StaticBitmaps.end())
        return it->second;
    CMapItem* pItem = CreateItem(CID_STATIC_UI, &lResId, sizeof(lResId));
    IBitmap* pBitmap = pItem ? pItem->GetBitmap() : nullptr;
    // The item is kept even when its bitmap is null, because ReleaseShared finds the items to
    // release only through this map.
    if (pItem)
        m_StaticItems.emplace(lResId, pItem);
    m_StaticBitmaps.emplace(lResId, pBitmap);
    return pBitmap;
}
