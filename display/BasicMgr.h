// The display layer's manager: loads the resource loader's tables, makes the display objects
// the whole program shares, and is the one place where display objects are made by class id,
// from map files and from code.
#pragma once
#include <cstdint>
#include <unordered_map>

#include "display/MapItemCID.h"

class CActorPreView;
class CAniObjDiscreteUI;
class CMagic;
class CMagicLife;
class CMapItem;
class CMonsterPreView;
class ICreaturePreView;
class IBitmap;
class IDataStream;

constexpr int32_t COMMON_MAGIC_SLOTS = 5;
// Slot i (1 to 4) holds the ground shadow 91000 + i; slot 0 stays empty.
constexpr int32_t COMMON_MAGIC_BASE = 91000;
// Monster looks whose sprites stay loaded for the whole run, for the windows that show them.
constexpr int32_t PRELOAD_MONSTERS = 3;
constexpr int32_t PRELOAD_MONSTER_LOOKS[PRELOAD_MONSTERS] = {10665, 1981, 1999};

class CBasicMgr {
public:
    CBasicMgr() = default;
    virtual ~CBasicMgr();
    CBasicMgr(const CBasicMgr&) = delete;
    CBasicMgr& operator=(const CBasicMgr&) = delete;

    // Loads every table and makes the shared objects; false stops the start-up.
    bool Init();
    // Lets go of the shared objects Init made (the process keeps them otherwise).
    void ReleaseShared();

    // A new item of the class, or null for an id no class has.
    CMapItem* NewItem(int32_t lCID);
    // Another maker for the creature views (class ids 4 and 5), for tests that run creatures
    // without their views; null clears it. Returns the one replaced; other ids are ignored.
    using ItemAllocFn = CMapItem* (*)();
    ItemAllocFn SetCreatureViewClass(int32_t lCID, ItemAllocFn pfnAlloc);
    // From a map file.
    CMapItem* CreateItem(int32_t lCID, IDataStream* pStream);
    // From code: the data is the class's creation block.
    CMapItem* CreateItem(int32_t lCID, const void* pData, int32_t lLen);
    // A magic on the map at a tile with a pixel offset, its timer running.
    CMagicLife* CreateMagic(int32_t lMagicId, int32_t lTileX, int32_t lTileY, int32_t lOffsetX, int32_t lOffsetY);
    CMagicLife* CreateMagicAtWorld(int32_t lMagicId, int32_t lWorldX, int32_t lWorldY);
    // A picture id that failed once stays null without a second load.
    IBitmap* GetStaticBitmap(int32_t lResId);

    // The 22 body-part resource ids of a look (0 for a part it lacks); all 0 and false for a
    // look the tables do not know.
    bool GetBodyPartIDs(int32_t lLookId, int32_t* pIds);

    // A hero preview of the look type, set to action 1; the caller releases it.
    CActorPreView* CreateActorPreView(int32_t lLookType);
    // A monster preview of the look, or null for a look the tables do not know.
    CMonsterPreView* CreateMonsterPreView(int32_t lLookId);

private:
    ItemAllocFn m_pfnCreatureViews[2] = {};  // monster view, hero view

    void ReleasePreloaded();

    std::unordered_map<int32_t, IBitmap*> m_StaticBitmaps;
    std::unordered_map<int32_t, CMapItem*> m_StaticItems;  // kept so their pictures stay cached
};

extern CBasicMgr* g_pBasicMgr;
extern CMagic* g_pCommonMagic[COMMON_MAGIC_SLOTS];
extern IBitmap* g_pBloodBack;
extern IBitmap* g_pBlood;
extern CAniObjDiscreteUI* g_pUIAni;
// Kept so that the sprites of the monsters the windows show stay loaded.
extern ICreaturePreView* g_pPreloadMst[PRELOAD_MONSTERS];
