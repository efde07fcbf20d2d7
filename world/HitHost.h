// What things that hit on their own ask of the hit queue: a hostile magic element queues a hit
// on the hero where it lands. The skill manager implements it and registers itself when it
// starts; things sit below combat and cannot see the queue otherwise. Without a host nobody
// is hit.
#pragma once
#include <cstdint>

class IMapThing;

class IHitHost {
public:
    // One hit of that camp and damage on the target, with nothing else in it.
    virtual void QueueCampHit(IMapThing* pTarget, int32_t lCamp, int64_t llDamage) = 0;

protected:
    ~IHitHost() = default;
};

extern IHitHost* g_pHitHost;
