// The battle's rewards and ground effects on Battle01 from the built packs, headless: a beast
// struck down throws its souls to the souls counter, a box and an element are touched and fly
// into the bag and the energy bar, a stream of five elements brings a hero, and spikes bite a
// beast walking over them. Two moments are saved for a person to look at.
#include <gtest/gtest.h>

#include <vector>

#include "common/GlobalSetting.h"
#include "scene/HeroMgr.h"
#include "scene/UserMgr.h"
#include "tests/support/BattleKit.h"
#include "world/FunThing.h"
#include "world/HitHost.h"
#include "world/ResCreateMgr.h"
#include "world/ViewThing.h"

namespace {

constexpr uint32_t SEED = 2024u;
constexpr int32_t BEAST = 101;
constexpr int32_t LINE = 2;
constexpr int32_t SPIKES = 1;
constexpr int32_t KNIGHT = 0;

class PickupBattleTest : public test::BattleWorldTest {
protected:
    void SetUp() override
    {
        BattleWorldTest::SetUp();
        m_ptOldEnergy = g_GlobalSetting.m_ptEnergyTarget;
        g_GlobalSetting.m_ptEnergyTarget = POINT{512, 20};  // where the energy bar will stand
    }
    void TearDown() override
    {
        g_GlobalSetting.m_ptEnergyTarget = m_ptOldEnergy;
        BattleWorldTest::TearDown();
    }

    ICreature* Beast(int32_t lColumnsIn)
    {
        CMonsterCreateInfo info;
        info.lMonsterId = BEAST;
        g_pSceneMgr->GetLineTile(LINE, info.ptTile);
        info.ptTile.x += lColumnsIn;
        info.lDir = 3;
        return g_pResCreateMgr->CreateMonster(info);
    }

    int CountKind(ThingKind eKind)
    {
        std::vector<IMapThing*> things;
        g_pSceneMgr->GetThings(things);
        int n = 0;
        for (IMapThing* p : things)
            n += p->GetKind() == eKind ? 1 : 0;
        return n;
    }

    void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
            Frame();
    }

    POINT m_ptOldEnergy{};
};

TEST_F(PickupBattleTest, SoulsBoxesElementsSummonsAndTrapsPlayOutOnTheSampleBattle)
{
    m_random.Reseed(SEED);

    // A beast struck down: its souls burst, then fly to the counter.
    ICreature* pBeast = Beast(4);
    ASSERT_NE(pBeast, nullptr);
    const int32_t lBeast = pBeast->GetUID();
    const int32_t lSouls = g_pUserMgr->GetUserValue(UserValue::Souls);
    ASSERT_NE(g_pHitHost, GetNullHitHost());
    g_pHitHost->QueueCampHit(pBeast, CrtCamp::Player, 1000000);
    for (int i = 0; i < 40 && Fun_GetCreature(lBeast); ++i)
        Frame();
    ASSERT_EQ(Fun_GetCreature(lBeast), nullptr) << "the beast died";
    const int nSouls = CountKind(ThingKind::SoulExp);
    EXPECT_GT(nSouls, 0) << "it threw souls";
    Frames(20);
    Save("pickups_souls.bmp");
    Frames(120);
    EXPECT_EQ(CountKind(ThingKind::SoulExp), 0) << "every soul arrived";
    EXPECT_GT(g_pUserMgr->GetUserValue(UserValue::Souls), lSouls);

    // A box touched: its goods go to the bag and it flies off.
    CContainer* pBag = g_pUserMgr->GetContainer(4);
    ASSERT_NE(pBag, nullptr);
    auto bagged = [pBag] {
        int n = 0;
        for (int32_t l = 0; l < pBag->GetMaxSize(); ++l)
            n += pBag->GetGoods(l) ? 1 : 0;
        return n;
    };
    const int nBagged = bagged();
    CBoxCreateInfo box;
    box.ptTile = test::CellTile(POINT{4, 2});
    box.lGoodsId = 1001;
    box.lQualityLow = 200;
    box.lQualityHigh = 800;
    box.lDropLevel = 1;
    auto* pBox = dynamic_cast<CViewThing*>(g_pResCreateMgr->CreateBox(box));
    ASSERT_NE(pBox, nullptr);
    const int32_t lBox = pBox->GetUID();
    pBox->OnPick();
    EXPECT_EQ(bagged(), nBagged + 1);
    Frames(400);
    EXPECT_EQ(g_pSceneMgr->GetThing(lBox), nullptr) << "the box flew off";

    // An element touched: 50 energy once it reaches the bar.
    const int32_t lEnergy = g_pHeroMgr->GetEnergy();
    ST_MagicEleParam ele;
    ele.ptTile = test::CellTile(POINT{5, 4});
    auto* pEle = dynamic_cast<CViewThing*>(g_pResCreateMgr->CreateMagicEle(ele));
    ASSERT_NE(pEle, nullptr);
    pEle->OnPick();
    Frames(200);
    EXPECT_EQ(g_pHeroMgr->GetEnergy(), lEnergy + 50);

    // Five elements from the energy bar bring a Knight to his cell.
    ST_MgcEleMakeParam make;
    make.lCount = 5;
    make.ptTile = test::CellTile(POINT{1, 1});
    make.lSummon = KNIGHT;
    ASSERT_NE(g_pResCreateMgr->CreateMgcEleMakeTh(make), nullptr);
    Frames(16);
    Save("pickups_summon.bmp");
    Frames(400);
    EXPECT_NE(Fun_GetActorAtTile(make.ptTile), nullptr) << "the Knight stands on his cell";
    EXPECT_EQ(CountKind(ThingKind::MgcEleMakeTh), 0);

    // Spikes on the middle line bite the next beast that walks over them.
    ICreature* pWalker = Beast(0);
    ASSERT_NE(pWalker, nullptr);
    const int32_t lWalker = pWalker->GetUID();
    const int32_t lFull = pWalker->GetCrtPropNum(CrtProp::HP);
    ST_TrapParam trap;
    trap.lTrapId = SPIKES;
    g_pSceneMgr->GetLineTile(LINE, trap.ptTile);
    trap.ptTile.x += 2;
    ASSERT_NE(g_pResCreateMgr->CreateTrap(trap), nullptr);
    Frames(240);
    ICreature* pAfter = Fun_GetCreature(lWalker);
    EXPECT_TRUE(!pAfter || pAfter->GetCrtPropNum(CrtProp::HP) < lFull) << "the spikes bit";
}

}  // namespace
