// Goods on the headless world with tables of their own: the level they ask for, their worth in
// souls against the middle of their ranges, and a hero who puts them on and takes them off
// again ending up exactly as before, properties and looks alike.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "tests/support/CreatureKit.h"
#include "tests/support/GoodsKit.h"
#include "world/Actor.h"
#include "world/Goods.h"
#include "world/ResCreateMgr.h"

namespace {

// Loads small goods and hero tables into the headless world, then checks what each goods piece
// answers against numbers worked out by hand. SetUp must have filled the tables before MakeGoods
// or MakeHero is called, since both build from them through g_pResCreateMgr. Two tests run over
// case lists, making one piece a case and destroying it again. The last keeps a single hero
// through two pieces and compares full snapshots of his properties and looks taken before, during
// and after wearing.
constexpr POINT BASE{96, 95};
// Grade 1 of hero class 0; each range is 8000..18000 thousandths, so 13 is its middle.
constexpr int32_t GOODS_WEAPON = 1001;   // type 0
constexpr int32_t GOODS_ARMOUR = 1101;   // type 1: dresses seven body parts
constexpr int32_t GOODS_UNRANGED = 1301;  // type 3: every range starts at 0
constexpr int32_t GOODS_AMULET_2 = 5502;  // grade 2, type 5, any class
constexpr int32_t GOODS_RING_5 = 5605;    // grade 5, type 6, any class
constexpr int32_t MID = 13;
constexpr int32_t TOP = 18;
constexpr int32_t SOUL_BASE_1 = test::GOODS_SOUL_BASE[1];
constexpr int32_t SOUL_BASE_2 = test::GOODS_SOUL_BASE[2];

class GoodsTest : public test::CreatureTest {
protected:
    void SetUp() override
    {
        // A fatal failure or skip in the base SetUp only leaves that function, so it has to be
        // asked for here before any table is loaded.
        CreatureTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(Load("MonsterLv.cse", test::GoodsMonsterLvTable()));
        ASSERT_TRUE(Load("GoodsType.cse", test::GoodsTypeTable()));
        // Type 3 has no factor, every other type 12000.
        ASSERT_TRUE(Load("GoodsLv.cse", test::GoodsLvTable({12000, 12000, 12000, 0, 12000, 12000, 12000})));
        // The last three columns are type, grade and class. The class column holds 1 for hero
        // class 0 and 0 for any class, so it is one above the class it names.
        ASSERT_TRUE(Load("Goods.cse", test::Lines({"w\t1001\t0\t1\t1", "a\t1101\t1\t1\t1", "u\t1301\t3\t1\t1",
                                                   "m\t5502\t5\t2\t0", "r\t5605\t6\t5\t0"})));
        ASSERT_TRUE(Load("Actor.cse", test::Lines({"Warrior\tWarrior\t10665\t10665\t1+2\t5\t50\t0\t\tx\tx"})));
        ASSERT_TRUE(Load("ActorLv.cse", test::Lines({"1\t100\t1000\t50\t900\t40\t800\t30\t700\t20"})));
    }

    // The three attributes are stored as given, in order. The caller destroys the piece, and
    // checks for null first.
    CGoods* MakeGoods(int32_t lId, std::array<uint16_t, 3> attrs)
    {
        CGoodsData data;
        data.wGoodsId = static_cast<uint16_t>(lId);
        for (int i = 0; i < 3; ++i)
            data.wAttr[i] = attrs[static_cast<size_t>(i)];
        return g_pResCreateMgr->CreateGoodsByData(data);
    }

    CActor* MakeHero()
    {
        CActorCreateInfo info;
        info.ptTile = BASE;
        return static_cast<CActor*>(g_pResCreateMgr->CreateActor(info));
    }

    // The index in the result is the property number, so a CrtProp constant picks its entry
    // directly.
    static std::vector<int32_t> Props(ICreature* pCreature)
    {
        std::vector<int32_t> out;
        for (int32_t i = 0; i < CrtProp::Count; ++i)
            out.push_back(pCreature->GetCrtPropNum(i));
        return out;
    }

    // Indexed by body part, which lets the part numbers of GoodsLooks address the result.
    static std::vector<int32_t> Looks(IMapThing* pHero)
    {
        std::vector<int32_t> out;
        for (int32_t i = 0; i < VIEW_PARTS; ++i)
            out.push_back(ViewOf(pHero)->GetPartRes(i));
        return out;
    }
};

TEST_F(GoodsTest, TheRequiredLevelFollowsGradeAndTypeAndIsAtLeastOne)
{
    struct Case {
        int32_t lId;
        int32_t lLevel;
    };
    // Grade adds ten a step here and type adds its own share, less 20. The weapon's sum of 0 shows
    // the floor: it is raised to 1.
    const Case cases[] = {
        {GOODS_AMULET_2, 14},  // 20 + 14 - 20
        {GOODS_WEAPON, 1},     // 10 + 10 - 20 is 0
        {GOODS_RING_5, 46},    // 50 + 16 - 20
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lId);
        CGoods* pGoods = MakeGoods(c.lId, {MID, MID, MID});
        ASSERT_NE(pGoods, nullptr);
        EXPECT_EQ(pGoods->GetRequiredLevel(), c.lLevel);
        IMapThing::Destroy(pGoods);
    }
}

TEST_F(GoodsTest, ValueWeighsEachRangedAttributeAgainstTheMiddleOfItsRange)
{
    struct Case {
        const char* szWhat;
        int32_t lId;
        std::array<uint16_t, 3> attrs;
        int32_t lValue;
    };
    // Fractions are cut, not rounded: 48.46 gives 48 and 18.33 gives 18. In the fourth case only
    // one of three attributes is set, yet the sum is still divided by three.
    const Case cases[] = {
        {"every attribute in the middle", GOODS_WEAPON, {MID, MID, MID}, 5 * SOUL_BASE_1},
        {"the grade picks the level row", GOODS_AMULET_2, {MID, MID, MID}, 5 * SOUL_BASE_2},
        {"at the top: 35 x 18 / 13 = 48.46", GOODS_WEAPON, {TOP, TOP, TOP}, 48},
        {"a missing attribute still counts: 55 / 3 = 18.33", GOODS_AMULET_2, {MID, 0, 0}, 18},
        {"no range starts above 0", GOODS_UNRANGED, {MID, MID, MID}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        CGoods* pGoods = MakeGoods(c.lId, c.attrs);
        ASSERT_NE(pGoods, nullptr);
        EXPECT_EQ(pGoods->GetValue(), c.lValue);
        IMapThing::Destroy(pGoods);
    }
}

TEST_F(GoodsTest, EquippingThenUnequippingRestoresTheHeroExactly)
{
    CActor* pHero = MakeHero();
    ASSERT_NE(pHero, nullptr);
    // Taken once, before the loop, so anything the weapon left behind would also show up when the
    // armour is compared.
    const std::vector<int32_t> propsBefore = Props(pHero);
    const std::vector<int32_t> looksBefore = Looks(pHero);
    for (int32_t lId : {GOODS_WEAPON, GOODS_ARMOUR}) {
        SCOPED_TRACE(lId);
        // Three different numbers, so a swap between attack, defence and life would be noticed.
        // They lie outside the 8 to 18 range and are still added as they stand.
        CGoods* pGoods = MakeGoods(lId, {3, 5, 40});
        ASSERT_NE(pGoods, nullptr);
        const CConfigMgr::GoodsLooks& looks = m_config.GetGoodsLooks(lId);
        // With no looks listed, the loop over the parts below would pass without checking
        // anything.
        ASSERT_FALSE(looks.empty());

        pGoods->Equip(pHero);
        EXPECT_EQ(pHero->GetCrtPropNum(CrtProp::BonusAttack), propsBefore[CrtProp::BonusAttack] + 3);
        EXPECT_EQ(pHero->GetCrtPropNum(CrtProp::BonusDefenseRating), propsBefore[CrtProp::BonusDefenseRating] + 5);
        EXPECT_EQ(pHero->GetCrtPropNum(CrtProp::BonusMaxHP), propsBefore[CrtProp::BonusMaxHP] + 40);
        EXPECT_EQ(pHero->GetCrtPropNum(CrtProp::MaxHP), propsBefore[CrtProp::MaxHP] + 40) << "recalculated";
        const std::vector<int32_t> looksOn = Looks(pHero);
        for (const auto& [lPart, lLook] : looks)
            EXPECT_EQ(looksOn[static_cast<size_t>(lPart)], lLook) << "part " << lPart;
        EXPECT_NE(looksOn, looksBefore) << "the goods change how the hero looks";

        // The piece has to come off before it is destroyed, and the hero is then bare for the next
        // one.
        pGoods->Unequip(pHero);
        EXPECT_EQ(Props(pHero), propsBefore);
        EXPECT_EQ(Looks(pHero), looksBefore);
        IMapThing::Destroy(pGoods);
    }
}

}  // namespace
