/*
 * Points g_pHeroDataHost at a stateless host from the start, so callers may use it unchecked:
 * levels and goods ids read 0, containers null.
 */
#include "world/HeroDataHost.h"

namespace {

class CNullHeroDataHost : public IHeroDataHost {
public:
    int32_t GetHeroLv(int32_t) override { return 0; }
    CContainer* GetContainer(int32_t) override { return nullptr; }
    void AddUserValue(int32_t, int32_t) override {}
    int32_t MakeDropGoodsId(int32_t) override { return 0; }
};
CNullHeroDataHost g_NullHeroDataHost;

}  // namespace

IHeroDataHost* g_pHeroDataHost = &g_NullHeroDataHost;

IHeroDataHost* GetNullHeroDataHost()
{
    return &g_NullHeroDataHost;
}
