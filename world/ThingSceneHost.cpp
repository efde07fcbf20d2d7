/*
 * Answers in place of a scene while no scene manager is registered: lookups give null, questions
 * give false or zero, and nothing is filed. Code that goes through g_pThingSceneHost therefore
 * needs no null test of the pointer itself.
 */
#include "world/ThingSceneHost.h"

namespace {

class CNullThingSceneHost : public IThingSceneHost {
public:
    bool CreateThing(IMapThing*) override { return false; }
    bool RemoveThing(IMapThing*) override { return false; }
    IMapThing* GetThing(int32_t) override { return nullptr; }
    void GetThings(std::vector<IMapThing*>&) override {}
    bool HasScene() override { return false; }
    int32_t GetMonsterLevel() override { return 0; }
    bool IsNoSoul() override { return false; }
    bool IsInBattle(int32_t, int32_t) override { return false; }
    ICreature* GetWeakestHero() override { return nullptr; }
    // With all edges included this is the single tile (0, 0), not an empty area.
    RECT GetBattleRect() override { return RECT{0, 0, 0, 0}; }
    POINT GetBasePoint() override { return POINT{0, 0}; }
    bool GetLineTile(int32_t, POINT& ptTile) const override
    {
        // Written even on failure, so a caller that ignores the result reads (0, 0).
        ptTile = POINT{0, 0};
        return false;
    }
    bool IsBattleHalt() override { return false; }
    bool IsStoryPause() override { return false; }
};
CNullThingSceneHost g_NullThingSceneHost;

}  // namespace

IThingSceneHost* g_pThingSceneHost = &g_NullThingSceneHost;

IThingSceneHost* GetNullThingSceneHost()
{
    return &g_NullThingSceneHost;
}
