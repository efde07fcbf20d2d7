/*
 * Points g_pHitHost at a stateless host from the start, so hits can be queued unchecked.
 */
#include "world/HitHost.h"

namespace {

class CNullHitHost : public IHitHost {
public:
    void QueueTrapHit(IMapThing*, const ST_TrapInfo&) override {}
    void QueueCampHit(IMapThing*, CrtCamp, int64_t) override {}
};
CNullHitHost g_NullHitHost;

}  // namespace

IHitHost* g_pHitHost = &g_NullHitHost;

IHitHost* GetNullHitHost()
{
    return &g_NullHitHost;
}
