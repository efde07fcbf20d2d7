// The scene's thing registry: its UIDs, the sweep of things out of view, and the scene load
// and close that spare goods.
#include <gtest/gtest.h>

#include <vector>

#include "scene/SceneMgr.h"
#include "scene/SceneMgrThing.h"
#include "tests/support/WorldKit.h"

namespace {

const POINT FAR_TILE{20, 20};  // well outside the view around the base

class ThingLifeTest : public test::WorldTest {
protected:
    // Sets just the tile; the rest of the record keeps its defaults.
    static test::STestThingRecord At(POINT ptTile)
    {
        test::STestThingRecord rec;
        rec.ptTile = ptTile;
        return rec;
    }
};

}  // namespace

TEST_F(ThingLifeTest, TheRegistryCountsUIDsUpAndNeverHandsOutZero)
{
    // A registry of its own, so the count starts at the beginning.
    CSceneMgrThing registry;
    std::vector<test::TestGoods*> goods;
    // Eleven things take the UIDs 1 to 11, so 0 and 12 are the nearest values on either side that
    // must find nothing.
    for (int i = 0; i < 11; ++i) {
        goods.push_back(new test::TestGoods);
        ASSERT_TRUE(registry.CreateThing(goods.back()));
    }
    EXPECT_EQ(goods[0]->GetUID(), 1);
    EXPECT_EQ(goods[10]->GetUID(), 11);
    EXPECT_EQ(registry.GetThing(11), goods[10]);
    EXPECT_EQ(registry.GetThing(0), nullptr);
    EXPECT_EQ(registry.GetThing(12), nullptr);
    EXPECT_FALSE(registry.CreateThing(nullptr));
    EXPECT_FALSE(registry.RemoveThing(nullptr));
    for (test::TestGoods* pGoods : goods) {
        // The registry does not delete what it gives up, so the test destroys the goods itself.
        // The UID is cleared in between, because a number from this local registry could also
        // belong to a thing in the scene's own.
        EXPECT_TRUE(registry.RemoveThing(pGoods));
        pGoods->SetUID(0);
        IMapThing::Destroy(pGoods);
    }
    EXPECT_EQ(registry.GetCount(), 0u);
    EXPECT_EQ(g_pSceneMgr->GetThing(0), nullptr);
}

TEST_F(ThingLifeTest, TheSweepTakesMonstersOutOfViewButNeverHeroes)
{
    IMapThing* pNear = New(ThingKind::Monster);
    IMapThing* pFar = New(ThingKind::Monster, At(FAR_TILE));
    IMapThing* pHero = New(ThingKind::Actor, At(FAR_TILE));
    IMapThing* pGoods = New(ThingKind::Goods);
    ASSERT_TRUE(pNear && pFar && pHero && pGoods);
    // UIDs are kept because the sweep deletes the far monster and leaves its pointer dangling;
    // from here on it is looked up by number.
    const int32_t lNear = pNear->GetUID(), lFar = pFar->GetUID(), lHero = pHero->GetUID();
    Tick(900);
    EXPECT_NE(Thing(lFar), nullptr) << "not before the second is up";
    // 900 and 200 make 1100 ms, just past the one-second sweep.
    Tick(200);
    EXPECT_EQ(Thing(lFar), nullptr);
    EXPECT_NE(Thing(lNear), nullptr);
    EXPECT_NE(Thing(lHero), nullptr);
    EXPECT_NE(Thing(pGoods->GetUID()), nullptr);
}

TEST_F(ThingLifeTest, LoadingASceneDeletesBoxesAndCreaturesButKeepsGoods)
{
    IMapThing* pBox = New(ThingKind::Box);
    IMapThing* pGoods = New(ThingKind::Goods);
    IMapThing* pHero = New(ThingKind::Actor);
    ASSERT_TRUE(pBox && pGoods && pHero);
    const int32_t lBox = pBox->GetUID(), lGoods = pGoods->GetUID(), lHero = pHero->GetUID();
    ASSERT_TRUE(g_pSceneMgr->LoadScene(test::WorldTest::SAMPLE_SCENE));
    EXPECT_EQ(Thing(lBox), nullptr);
    EXPECT_EQ(Thing(lHero), nullptr);
    // Compares with the old pointer, so the goods must be the same object and not a new one under
    // that UID.
    EXPECT_EQ(Thing(lGoods), pGoods);
    g_pSceneMgr->Release();
    EXPECT_EQ(Thing(lGoods), pGoods) << "closing spares goods too";
}
