// The thing manager: makes things by kind and carries thing-to-thing messages.
#pragma once
#include <cstdint>
#include <vector>

#include "world/ConfigMgr.h"
#include "world/MapThing.h"

class CThingMsgHandler;
class ICreature;

class CThingMgr {
public:
    // Every thing class is known from the start.
    CThingMgr();
    CThingMgr(const CThingMgr&) = delete;
    CThingMgr& operator=(const CThingMgr&) = delete;
    virtual ~CThingMgr();

    // Allocates an empty thing of one class; each kind fills in its entry.
    using ThingAllocFn = IMapThing* (*)();

    bool Init();
    // The game's class on every kind again, whatever was set in their place.
    void RegisterThingClasses();
    // Null clears the entry; returns the entry it replaced.
    ThingAllocFn SetThingClass(ThingKind eKind, ThingAllocFn pfnAlloc);
    // A constructed thing of that kind, not yet created; null for a kind without a class.
    IMapThing* NewThing(ThingKind eKind);
    // Creates the thing from its record; Created is posted after. Null for a kind without a
    // class, and for a refused record (the thing is deleted, so its listeners see only
    // Released), and when a Created listener deleted the thing.
    IMapThing* CreateThing(ThingKind eKind, const void* pParams, int32_t lSize);
    // A hero of that class for a preview: neither registered nor placed, no Created. Null
    // when the class is refused.
    ICreature* CreateActorPreview(int32_t lClass);

    // Runs the message's handler on the creature; 0 when refused or malformed, and before
    // Init. A damage message may delete the creature.
    int32_t SendMsg(int32_t lMsgId, ICreature* pCreature, const void* pData, int32_t lSize);

    // The equipment locations that take goods of the type, in increasing order; empty for a
    // type outside 0..6 and before Init.
    static const std::vector<int32_t>& GetEquipLocations(int32_t lGoodsType);

private:
    ThingAllocFn m_Classes[static_cast<int>(ThingKind::Count)] = {};
    CThingMsgHandler* m_pMsgHandler = nullptr;
    static std::vector<int32_t> s_EquipLocations[GOODS_TYPES];
};

extern CThingMgr* g_pThingMgr;
