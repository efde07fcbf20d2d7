// What things that hit on their own ask of the hit queue: a trap queues its record's hit on
// whoever stands on its cells, a hostile magic element a hit on the hero where it lands. The
// skill manager implements it and registers itself when it starts; things sit below combat and
// cannot see the queue otherwise. Without a host nobody is hit.
#pragma once
#include <cstdint>

#include "world/CrtPropValue.h"

class IMapThing;
struct ST_TrapInfo;

// The Hit event carries the hit record; listeners below combat read the resolved damage, a
// 64-bit value, at this byte of it. The skill manager checks both against the record.
constexpr int32_t HIT_EVT_SIZE = 144;
constexpr int32_t HIT_EVT_DAMAGE_AT = 16;

class IHitHost {
public:
    // One hit of the trap's camp, damage, factor and statuses on the target.
    virtual void QueueTrapHit(IMapThing* pTarget, const ST_TrapInfo& trap) = 0;
    // One hit of that camp and damage on the target, with nothing else in it.
    virtual void QueueCampHit(IMapThing* pTarget, CrtCamp eCamp, int64_t llDamage) = 0;

protected:
    ~IHitHost() = default;
};

// Never null: a do-nothing host until the skill manager registers, and again once it goes.
extern IHitHost* g_pHitHost;
IHitHost* GetNullHitHost();
