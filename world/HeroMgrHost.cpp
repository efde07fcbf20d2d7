/*
 * Points g_pHeroMgrHost at a stateless host from the start, so callers need no null check before
 * using it.
 */
#include "world/HeroMgrHost.h"

namespace {

class CNullHeroMgrHost : public IHeroMgrHost {
public:
    void AddEnergy(int32_t) override {}
    bool HasFreeBagSlot() override { return false; }
    bool AddGoodsToBag(CGoods*) override { return false; }
};
CNullHeroMgrHost g_NullHeroMgrHost;

}  // namespace

IHeroMgrHost* g_pHeroMgrHost = &g_NullHeroMgrHost;

IHeroMgrHost* GetNullHeroMgrHost()
{
    return &g_NullHeroMgrHost;
}
