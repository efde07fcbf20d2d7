// The thing factory on the headless world: goods attributes rolled inside their ranges (the
// ends, tiny rolls, rolls past 16 bits, the fewer attributes of amulets and rings), boxes that
// move to a free tile, the fifth summon's facing, heroes built from the player's data, and
// nothing touched when a thing could not be made.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <vector>

#include "engine/EventServer.h"
#include "platform/kxengine/ScriptUpdateMgr.h"
#include "scene/UserMgr.h"
#include "tests/support/WorldKit.h"
#include "tests/support/ConfigKit.h"
#include "tools/MemFileSystem.h"
#include "world/ConfigMgr.h"
#include "world/FunThing.h"
#include "world/GameEvt.h"
#include "world/Goods.h"
#include "world/ResCreateMgr.h"

namespace {

// The tile that the boxes, monsters and heroes below are placed on or near.
constexpr POINT BASE{96, 95};

// Goods of grade 1 whose class factors are all 1, so each range comes from its type factor f
// alone: (f x 2 / 3, f x 3 / 2), in thousandths.
constexpr int32_t GOODS_PLAIN = 1001;  // type 0: maxima 3000, 6000, 15000
// 333 x 2 / 3 is 222 and 333 x 3 / 2 is 499 in whole numbers. Both are under one thousand
// thousandths, so a plain division by 1000 would give 0.
constexpr int32_t GOODS_TINY = 1101;   // type 1: 222..499 for all three
// In whole units this is 600000 to 1350000, far past 65535. The step 900000000 x 3 is 2.7e9, which
// does not fit a signed 32-bit number either.
constexpr int32_t GOODS_HUGE = 1201;   // type 2: 6e8..1.35e9 for all three
// A factor of 3000 gives 2000 to 4500 thousandths, so an attribute that is kept is at least 2 and
// cannot be confused with a cleared one.
constexpr int32_t GOODS_AMULET = 5501;  // type 5, any class
constexpr int32_t GOODS_RING = 5601;    // type 6, any class

// Builds one row of the grade table: the grade, four further columns, then for each of the three
// attributes four class factors of 1 and seven type factors, 38 columns in all. The columns are
// read by position, so their order and number must not change.
std::string GoodsLvRow(int nGrade)
{
    // Type factors of types 0..6, per attribute.
    const std::array<std::array<int, 7>, 3> types = {{
        {2000, 333, 900000000, 0, 0, 3000, 3000},
        {4000, 333, 900000000, 0, 0, 3000, 3000},
        {10000, 333, 900000000, 0, 0, 3000, 3000},
    }};
    std::string str = std::to_string(nGrade) + "\t10665\t10666\t10667\t10668";
    for (const auto& typeFactors : types) {
        str += "\t1\t1\t1\t1";
        for (int v : typeFactors)
            str += "\t" + std::to_string(v);
    }
    return str + "\n";
}

// Reads the goods tables into a manager of its own, which stands in for the game's while the
// test runs.
class ResCreateTest : public test::WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        // A skipped or failed base leaves the two old pointers null, which tells TearDown that the
        // globals were not replaced.
        if (IsSkipped() || HasFatalFailure())
            return;
        m_pOldConfig = g_pConfigMgr;
        m_pOldLoader = g_pScriptUpdate;
        // Both globals must point at the test's own objects before the first Load, since the
        // tables are read into m_config and the factory is to find its goods there.
        g_pConfigMgr = &m_config;
        g_pScriptUpdate = &m_loader;
        m_loader.SetSource(&m_files);
        std::string strTypes;
        // One row for each goods type: a name, then a pair of texts for every slot.
        for (int t = 0; t < GOODS_TYPES; ++t) {
            strTypes += "type" + std::to_string(t);
            for (int k = 0; k < GOODS_TYPE_SLOTS; ++k)
                strTypes += "\tzh\ten";
            strTypes += "\n";
        }
        std::string strLv;
        for (int g = 1; g <= GOODS_GRADES; ++g)
            strLv += GoodsLvRow(g);
        ASSERT_TRUE(Load("GoodsType.cse", strTypes));
        ASSERT_TRUE(Load("GoodsLv.cse", strLv));
        // After the name come the id, the type, the grade and the class; class 0 fits any class,
        // as the amulet and the ring need.
        ASSERT_TRUE(Load("Goods.cse", test::Lines({"p\t1001\t0\t1\t1", "t\t1101\t1\t1\t1", "h\t1201\t2\t1\t1",
                                                   "a\t5501\t5\t1\t0", "r\t5601\t6\t1\t0"})));
    }

    void TearDown() override
    {
        // The user manager is not this fixture's own, so the levels set by the hero test would
        // otherwise carry over to later tests.
        for (int c = 0; c < HERO_CLASSES; ++c)
            g_pUserMgr->SetHeroLv(c, 1);
        // The base takes the world down while the test's tables are still in place, so things that
        // go now still find the records they were made from.
        WorldTest::TearDown();
        // m_config and m_loader die with the fixture, so the globals must not go on pointing at
        // them. A null old pointer means there is nothing to put back.
        if (m_pOldConfig)
            g_pConfigMgr = m_pOldConfig;
        if (m_pOldLoader)
            g_pScriptUpdate = m_pOldLoader;
    }

    // Stores the text as a file in memory and has the loader read it into m_config. False means
    // that the table was not taken, and SetUp then stops.
    bool Load(const char* szName, const std::string& strText)
    {
        m_files.Add(szName, std::vector<uint8_t>(strText.begin(), strText.end()));
        return m_loader.LoadScript(szName, &m_config, 0);
    }

    static std::array<uint16_t, 3> Attrs(const CGoods* pGoods)
    {
        const CGoodsData& data = pGoods->GetData();
        return {data.wAttr[0], data.wAttr[1], data.wAttr[2]};
    }

    // Counts the attributes that are not 0. This works as a count of the kept ones because a kept
    // roll is never 0, even for the tiny goods.
    static int Kept(const std::array<uint16_t, 3>& attrs)
    {
        return static_cast<int>(std::count_if(attrs.begin(), attrs.end(), [](uint16_t w) { return w != 0; }));
    }


    // Compared before and after a failed creation, it shows whether a half-made thing stayed
    // registered.
    size_t ThingCount() const { return g_pSceneMgr->GetThingRegistry().GetCount(); }

    // Declared before the loader, which reads from it, and therefore destroyed after it.
    tools::MemFileSystem m_files;
    kx::CScriptUpdateMgr m_loader{&m_log};
    CConfigMgr m_config;
    CConfigMgr* m_pOldConfig = nullptr;
    IScriptUpdateMgr* m_pOldLoader = nullptr;
};

TEST_F(ResCreateTest, GoodsAttributesStayInsideTheirRangesEndsIncluded)
{
    struct Case {
        const char* szWhat;
        // lLow and lHigh are the ends of the roll as thousandths of the way through the range: 0
        // is its bottom and 1000 its top.
        int32_t lId, lLow, lHigh;
        std::array<uint16_t, 3> attrs;
    };
    // With both ends at 1000 the roll is fixed, so 3000, 6000 and 15000 thousandths give exactly
    // 3, 6 and 15. The tiny goods are lifted from 0 to 1, and the huge ones are held at 65535
    // instead of wrapping round to a small number.
    const Case cases[] = {
        {"the top of each range", GOODS_PLAIN, 1000, 1000, {3, 6, 15}},
        {"rolls of 222..499 still count as 1", GOODS_TINY, 0, 1000, {1, 1, 1}},
        {"rolls past 16 bits stop at the top", GOODS_HUGE, 0, 1000, {65535, 65535, 65535}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        // The expected values are the same for every seed, so any dependence on the roll shows up,
        // and the seed is named in the message.
        for (uint32_t uSeed = 1; uSeed <= 40; ++uSeed) {
            m_random.Reseed(uSeed);
            CGoods* pGoods = g_pResCreateMgr->CreateGoods(c.lId, c.lLow, c.lHigh);
            ASSERT_NE(pGoods, nullptr);
            EXPECT_EQ(pGoods->GetGoodsId(), c.lId);
            EXPECT_EQ(Attrs(pGoods), c.attrs) << "seed " << uSeed;
            IMapThing::Destroy(pGoods);
        }
    }
}

TEST_F(ResCreateTest, AmuletsKeepAtMostTwoAttributesAndRingsThree)
{
    struct Case {
        int32_t lId, lLow, lHigh;
        int nMost;
    };
    // The limit depends on the roll as well as on the type: at 0 to 0 both types keep a single
    // attribute, while the full range allows two for amulets and three for rings.
    const Case cases[] = {
        {GOODS_AMULET, 0, 1000, 2},
        {GOODS_RING, 0, 1000, 3},
        {GOODS_AMULET, 0, 0, 1},
        {GOODS_RING, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.lId) + " at " + std::to_string(c.lHigh));
        std::set<int> seen;
        std::set<int> cleared;  // slots emptied at least once
        // Fixed seeds make the run repeatable, and 200 of them are enough for every permitted
        // count and every cleared slot to turn up.
        for (uint32_t uSeed = 1; uSeed <= 200; ++uSeed) {
            m_random.Reseed(uSeed);
            CGoods* pGoods = g_pResCreateMgr->CreateGoods(c.lId, c.lLow, c.lHigh);
            ASSERT_NE(pGoods, nullptr);
            const std::array<uint16_t, 3> attrs = Attrs(pGoods);
            seen.insert(Kept(attrs));
            for (int i = 0; i < 3; ++i) {
                if (attrs[static_cast<size_t>(i)] == 0)
                    cleared.insert(i);
                else
                    EXPECT_GE(attrs[static_cast<size_t>(i)], 2) << "a kept attribute keeps its roll";
            }
            IMapThing::Destroy(pGoods);
        }
        // Every count from 1 to the limit turns up, and the cleared slot is any of the three.
        std::set<int> expected;
        for (int n = 1; n <= c.nMost; ++n)
            expected.insert(n);
        // Equality works both ways: it fails when a permitted count never appears, and when goods
        // keep too many attributes or none.
        EXPECT_EQ(seen, expected);
        // Below three, all goods must lose at least one attribute, so each slot has to be hit
        // sooner or later; at three nothing need be cleared.
        if (c.nMost < 3) {
            EXPECT_EQ(cleared.size(), 3u);
        }
    }
}

TEST_F(ResCreateTest, GoodsWithoutARecordAreNotMade)
{
    const size_t nBefore = ThingCount();
    EXPECT_EQ(g_pResCreateMgr->CreateGoods(4242, 0, 1000), nullptr);
    // 找不到物品配置信息
    EXPECT_TRUE(m_log.HasError(
        "CResCreateMgr::CreateGoods, \xd5\xd2\xb2\xbb\xb5\xbd\xce\xef\xc6\xb7\xc5\xe4\xd6\xc3\xd0\xc5\xcf\xa2, Goods=4242!"));
    EXPECT_EQ(ThingCount(), nBefore);

    // The same missing id by the other way in: ready-made data skips the rolling, so the refusal
    // comes from the goods' own Create and is logged under that name.
    CGoodsData data;
    data.wGoodsId = 4242;
    EXPECT_EQ(g_pResCreateMgr->CreateGoodsByData(data), nullptr);
    EXPECT_TRUE(m_log.HasError(
        "CGoods::Create, \xd5\xd2\xb2\xbb\xb5\xbd\xce\xef\xc6\xb7\xc5\xe4\xd6\xc3\xd0\xc5\xcf\xa2, Goods=4242!"));
    EXPECT_EQ(ThingCount(), nBefore);
}

TEST_F(ResCreateTest, BoxesTakeTheNearestFreeTileUntilEightRingsAreFull)
{
    // The order of these offsets is the order in which tiles are tried, so the box numbered i must
    // stand at offset i.
    const std::vector<POINT> rings = Fun_MakeRingOffsets(8);
    CBoxCreateInfo info;
    info.ptTile = BASE;
    // Each box asked for at the base goes to the next tile of the rings.
    for (size_t i = 0; i < rings.size(); ++i) {
        // The boxes are left standing on purpose: each one blocks its tile and pushes the next box
        // further out. One wrong place would spoil all that follow, hence the ASSERTs.
        IMapThing* pBox = g_pResCreateMgr->CreateBox(info);
        ASSERT_NE(pBox, nullptr) << i;
        ASSERT_EQ(pBox->GetKind(), ThingKind::Box);
        const POINT pt = TileOf(pBox);
        ASSERT_EQ(pt.x, BASE.x + rings[i].x) << i;
        ASSERT_EQ(pt.y, BASE.y + rings[i].y) << i;
    }
    const size_t nBefore = ThingCount();
    // With every tile of the rings taken the box is refused, not stacked on another or placed
    // beyond the eighth ring.
    EXPECT_EQ(g_pResCreateMgr->CreateBox(info), nullptr);
    EXPECT_EQ(ThingCount(), nBefore);
    // The same record served every call above; had the factory written the moved tile back, each
    // search would have started from the wrong place.
    EXPECT_EQ(info.ptTile.x, BASE.x) << "the caller's record is left alone";
    EXPECT_EQ(info.ptTile.y, BASE.y);
}

TEST_F(ResCreateTest, TheFifthSummonAlwaysFacesDownAndMonstersStartWithoutABar)
{
    struct Case {
        int32_t lId, lDir, bAppear;
        int32_t lFacing;
    };
    // Monster 98 ends up facing 4 whether asked for 0 or 7, while 95 keeps the direction it was
    // given. bAppear varies so that the fade is tested for both monsters.
    const Case cases[] = {
        {98, 0, 0, 4},
        {98, 7, 1, 4},
        {95, 7, 0, 7},
        {95, 3, 1, 3},
    };
    test::TestCreature* pPlain = NewCreature(ThingKind::Monster);
    ASSERT_NE(pPlain, nullptr);
    // This is the control: since a plain creature shows its bar, a hidden one below must be the
    // work of CreateMonster.
    ASSERT_TRUE(pPlain->GetTestView()->IsHPBarShown()) << "a new creature shows its bar by itself";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.lId) + " asked to face " + std::to_string(c.lDir));
        CMonsterCreateInfo info;
        info.lMonsterId = c.lId;
        info.ptTile = POINT{BASE.x + 2, BASE.y};
        info.lDir = c.lDir;
        info.bAppear = c.bAppear;
        auto* pMonster = static_cast<test::TestCreature*>(g_pResCreateMgr->CreateMonster(info));
        ASSERT_NE(pMonster, nullptr);
        // The direction is held twice, in the creature's property and in its view, and the two
        // have to agree.
        EXPECT_EQ(pMonster->GetCrtPropNum(CrtProp::Dir), c.lFacing);
        EXPECT_EQ(pMonster->GetViewValue(ViewProp::Facing), c.lFacing);
        test::TestView* pView = pMonster->GetTestView();
        EXPECT_FALSE(pView->IsHPBarShown());
        // The fade starts at 255 when asked for; otherwise the view keeps its own start.
        EXPECT_TRUE(pView->IsFadingIn());
        // Both kinds of monster fade in, so only the alpha tells whether the fade was asked for.
        EXPECT_EQ(pView->GetFadeAlpha() == 255, c.bAppear != 0);
        IMapThing::Destroy(pMonster);
    }
    CMonsterCreateInfo defaults;
    // The hero test below leaves lDir unset and relies on the default of 7.
    EXPECT_EQ(defaults.lDir, 3);
    EXPECT_EQ(CActorCreateInfo{}.lDir, 7);
}

// Deletes every thing it hears being created.
class CreatedKiller : public IEventResponse {
public:
    explicit CreatedKiller(EventClass eType)
    {
        g_pEventServer->SubPostEvent(EventIdOf(eType), EventIdOf(ThingEvt::Created), this, nullptr, 0);
    }
    ~CreatedKiller() override
    {
        if (g_pEventServer)
            g_pEventServer->UnSubAll(this);
    }
    int OnResponse(IEvent* pEvent) override
    {
        ++m_nKilled;
        // The thing is deleted inside its own Created event, so the factory call that made it
        // returns to a pointer that is no longer valid.
        IMapThing::Destroy(static_cast<IMapThing*>(pEvent->GetSender()));
        return 1;
    }
    int m_nKilled = 0;
};

TEST_F(ResCreateTest, WhatCouldNotBeMadeIsNullAndNothingTouchesIt)
{
    // A monster deleted by a Created listener is gone before its view steps (ASan watches).
    {
        // The killer lives only in this block; it unsubscribes at the closing brace, before the
        // next part makes anything.
        CreatedKiller killer(EventClass::Monster);
        CMonsterCreateInfo info;
        info.lMonsterId = 98;
        info.ptTile = BASE;
        info.bAppear = 1;
        EXPECT_EQ(g_pResCreateMgr->CreateMonster(info), nullptr);
        // One kill proves that the monster really was made and then deleted, not refused at the
        // start, which would also have returned null.
        EXPECT_EQ(killer.m_nKilled, 1);
    }
    {
        CreatedKiller killer(EventClass::Hero);
        CActorCreateInfo info;
        info.ptTile = BASE;
        EXPECT_EQ(g_pResCreateMgr->CreateHero(info), nullptr);
        EXPECT_EQ(killer.m_nKilled, 1);
    }

    // Without a class for the kind nothing is made.
    for (int i = 0; i < static_cast<int>(ThingKind::Count); ++i)
        g_pThingMgr->SetThingClass(static_cast<ThingKind>(i), nullptr);
    // From here on no kind has a class and none is put back, so this part has to stay last in the
    // test.
    const size_t nBefore = ThingCount();
    CResCreateMgr& mgr = *g_pResCreateMgr;
    EXPECT_EQ(mgr.CreateActor(CActorCreateInfo{}), nullptr);
    EXPECT_EQ(mgr.CreateHero(CActorCreateInfo{}), nullptr);
    EXPECT_EQ(mgr.CreateMonster(CMonsterCreateInfo{98, BASE, 3, 1}), nullptr);
    EXPECT_EQ(mgr.CreateGoodsByData(CGoodsData{}), nullptr);
    // These goods do have a record, so the null comes from the missing class and not from a failed
    // lookup.
    EXPECT_EQ(mgr.CreateGoods(GOODS_PLAIN, 0, 1000), nullptr);
    EXPECT_EQ(mgr.CreateMagicEle(ST_MagicEleParam{}), nullptr);
    EXPECT_EQ(mgr.CreateMagicEleDam(ST_MagicEleDamParam{}), nullptr);
    EXPECT_EQ(mgr.CreateBox(CBoxCreateInfo{BASE, 0, 1000, 0, 1}), nullptr);
    EXPECT_EQ(mgr.CreateSoulExp(ST_SoulExpParam{}), nullptr);
    EXPECT_EQ(mgr.CreateSoulCure(ST_SoulCureParam{}), nullptr);
    EXPECT_EQ(mgr.CreateMgcEleMakeTh(ST_MgcEleMakeParam{}), nullptr);
    EXPECT_EQ(mgr.CreateTrap(ST_TrapParam{}), nullptr);
    EXPECT_EQ(mgr.CreateHuZhao(ST_HuZhaoParam{}), nullptr);
    EXPECT_EQ(ThingCount(), nBefore);
}

TEST_F(ResCreateTest, HeroesStartAtTheirSavedLevelWearingTheirEquipmentAtFullHP)
{
    // Two pieces worth 3 attack, 6 defence and 15 max HP each, at the first and last location.
    CContainer* pEquip = g_pUserMgr->GetContainer(0);
    ASSERT_NE(pEquip, nullptr);
    ASSERT_EQ(pEquip->GetMaxSize(), EQUIP_LOCATIONS);
    for (int32_t lLoc : {0, EQUIP_LOCATIONS - 1}) {
        // Rolling from 1000 to 1000 fixes the attributes at the 3, 6 and 15 that the sums below
        // count on.
        CGoods* pGoods = g_pResCreateMgr->CreateGoods(GOODS_PLAIN, 1000, 1000);
        ASSERT_NE(pGoods, nullptr);
        ASSERT_EQ(pEquip->AddGoods(pGoods, lLoc), 1);
        EXPECT_EQ(pGoods->GetLocation(), lLoc);
    }

    struct Case {
        int32_t lClass, lSaved;
        int32_t lLevel, lMaxHP, lBonusAttack, lBonusDefence;
    };
    // Class 0 wears both pieces: 2 x 3 is 6 attack, 2 x 6 is 12 defence, and 2 x 15 on top of 100
    // is 130 max HP. The 100 is the same at level 7 as at level 1, so the level adds nothing here.
    const Case cases[] = {
        {0, 7, 7, 130, 6, 12},
        {1, 0, 1, 100, 0, 0},  // never raised: level 1, and nothing to wear
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lClass);
        // The level must be saved first, since CreateHero reads it from the user manager and not
        // from the create info.
        g_pUserMgr->SetHeroLv(c.lClass, c.lSaved);
        CActorCreateInfo info;
        info.lClass = c.lClass;
        // The heroes stay on the map between cases, so each class gets a tile of its own: y is 95
        // for class 0 and 97 for class 1.
        info.ptTile = POINT{BASE.x, BASE.y + 2 * c.lClass};
        auto* pHero = static_cast<test::TestCreature*>(g_pResCreateMgr->CreateHero(info));
        ASSERT_NE(pHero, nullptr);
        EXPECT_EQ(pHero->GetCrtPropNum(CrtProp::Level), c.lLevel);
        EXPECT_EQ(pHero->GetCrtPropNum(CrtProp::MaxHP), c.lMaxHP);
        // HP has to be filled after the equipment counts; filled earlier, the first hero would
        // stand at 100 of 130.
        EXPECT_EQ(pHero->GetCrtPropNum(CrtProp::HP), c.lMaxHP);
        EXPECT_EQ(pHero->GetCrtPropNum(CrtProp::BonusAttack), c.lBonusAttack);
        EXPECT_EQ(pHero->GetCrtPropNum(CrtProp::BonusDefenseRating), c.lBonusDefence);
        EXPECT_EQ(pHero->GetCrtPropNum(CrtProp::Dir), 7);
        EXPECT_FALSE(pHero->GetTestView()->IsHPBarShown());
        // No recalculation may be left waiting, so a caller can trust the properties as soon as
        // CreateHero returns.
        EXPECT_EQ(pHero->IsRecalcPending(), 0);
    }

    // No container, no hero.
    const size_t nBefore = ThingCount();
    CActorCreateInfo info;
    // The user manager has no container 7, so there is nothing to dress this hero from and it must
    // not be left half made.
    info.lClass = 7;
    info.ptTile = BASE;
    EXPECT_EQ(g_pResCreateMgr->CreateHero(info), nullptr);
    EXPECT_EQ(ThingCount(), nBefore);
}

TEST_F(ResCreateTest, GoodsLeaveTheirContainerWhenTheyGo)
{
    CContainer* pEquip = g_pUserMgr->GetContainer(2);
    ASSERT_NE(pEquip, nullptr);
    CGoods* pA = g_pResCreateMgr->CreateGoods(GOODS_PLAIN, 0, 1000);
    CGoods* pB = g_pResCreateMgr->CreateGoods(GOODS_PLAIN, 0, 1000);
    ASSERT_TRUE(pA && pB);
    // A location of -1 asks for the first free one, here 0 for the first goods and later 1 for the
    // second.
    EXPECT_EQ(pEquip->AddGoods(pA, -1), 1);
    EXPECT_EQ(pA->GetLocation(), 0);
    // The three refusals are an occupied location, one past the end, and goods that already lie in
    // a container. None may leave a trace, as pB must still be free to go in afterwards.
    EXPECT_EQ(pEquip->AddGoods(pB, 0), 0) << "the location is taken";
    EXPECT_EQ(pEquip->AddGoods(pB, EQUIP_LOCATIONS), 0);
    EXPECT_EQ(pEquip->AddGoods(pA, 3), 0) << "already in a container";
    EXPECT_EQ(pEquip->AddGoods(pB, -1), 1);
    EXPECT_EQ(pB->GetLocation(), 1);
    EXPECT_EQ(pEquip->GetGoods(-1), nullptr);
    EXPECT_EQ(pEquip->GetGoods(EQUIP_LOCATIONS), nullptr);

    // Nobody removes pA first: goods must take themselves out when they are destroyed, or the
    // container would keep a dangling pointer. The other goods stay at location 1 and do not move
    // up.
    IMapThing::Destroy(pA);
    EXPECT_EQ(pEquip->GetGoods(0), nullptr);
    EXPECT_EQ(pEquip->GetGoods(1), pB);
    // Removing only parts the goods from the container and does not delete them, so pB can still
    // be asked. A second removal finds nothing and returns 0.
    EXPECT_EQ(pEquip->RemoveGoods(pB), 1);
    EXPECT_EQ(pB->GetContainer(), nullptr);
    EXPECT_EQ(pEquip->RemoveGoods(pB), 0);
}

}  // namespace
