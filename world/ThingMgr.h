// The thing manager: makes things by kind and carries thing-to-thing messages.
#pragma once
#include <cstdint>

#include "world/MapThing.h"

class CThingMgr {
public:
    // Allocates an empty thing of one class; each kind fills in its entry.
    using ThingAllocFn = IMapThing* (*)();

    bool Init();
    // Null clears the entry; returns the entry it replaced.
    ThingAllocFn SetThingClass(ThingKind eKind, ThingAllocFn pfnAlloc);
    // A constructed thing of that kind, not yet created; null for a kind without a class.
    IMapThing* NewThing(ThingKind eKind);
    // Creates the thing from its record; Created is posted after. Null for a kind without a
    // class, and for a refused record (the thing is deleted, so its listeners see only
    // Released), and when a Created listener deleted the thing.
    IMapThing* CreateThing(ThingKind eKind, const void* pParams, int32_t lSize);

private:
    ThingAllocFn m_Classes[static_cast<int>(ThingKind::Count)] = {};
};

extern CThingMgr* g_pThingMgr;
