// Heroes on the headless world: made from their class row on their tile, their base values
// following their level, summon cost and cooldown with their floors, HP regenerated every
// second, equipment looks on the view's body parts, and parts that all go when one fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "display/CreaturePreView.h"
#include "display/MapItem.h"
#include "tests/support/CreatureKit.h"
#include "world/ResCreateMgr.h"

namespace {

constexpr POINT BASE{96, 95};
// The same number as in the rows of Actor.cse loaded below, so a check against it shows that the
// look came from the class row.
constexpr int32_t HERO_LOOK = 10669;

// Gives each test two classes, 0 the warrior and 1 the archer, and base values for levels 1 and 2.
// The numbers expected in the tests are worked out from these rows, so changing a row means
// changing the expectations.
class ActorTest : public test::CreatureTest {
protected:
    void SetUp() override
    {
        CreatureTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Warrior: cost 5, cooldown 50; archer: cost 40, cooldown 2000.
        ASSERT_TRUE(Load("Actor.cse", test::Lines({"Warrior\tWarrior\t10669\t10669\t1+2\t5\t50\t0\t\tx\tx",
                                                   "Archer\tArcher\t10669\t10669\t1+2\t40\t2000\t0\t\tx\tx"})));
        // Level, experience, then base HP and attack of each class.
        ASSERT_TRUE(Load("ActorLv.cse", test::Lines({"1\t100\t1000\t50\t900\t40\t800\t30\t700\t20",
                                                     "2\t200\t2000\t80\t1800\t70\t1600\t60\t1400\t50"})));
    }

    // Goes through the creation manager as a whole and returns null when the hero is refused, so
    // callers assert on it first. The cast keeps a null as null.
    CActor* MakeHero(int32_t lClass = 0, POINT ptTile = BASE, int32_t lDir = 5)
    {
        CActorCreateInfo info;
        info.lClass = lClass;
        info.ptTile = ptTile;
        info.lDir = lDir;
        return static_cast<CActor*>(g_pResCreateMgr->CreateActor(info));
    }

    // Looks for a part of the text in every error logged so far, not just the last. A test that
    // checks several cases has to clear the list between them, or an earlier error would answer
    // for a later one.
    bool HasError(const std::string& strPart) const
    {
        return std::any_of(m_log.errors.begin(), m_log.errors.end(),
                           [&](const std::string& s) { return s.find(strPart) != std::string::npos; });
    }
};

TEST_F(ActorTest, AHeroStandsOnItsTileInItsClassLooksAtFullHP)
{
    CActor* pHero = MakeHero(0, BASE, 5);
    ASSERT_NE(pHero, nullptr);
    EXPECT_EQ(Thing(pHero->GetUID()), pHero);
    EXPECT_STREQ(pHero->GetName(), "Warrior");
    EXPECT_EQ(pHero->GetCrtPropNum(CrtProp::Level), 1);
    EXPECT_EQ(pHero->GetCrtPropNum(CrtProp::Camp), 2);
    EXPECT_EQ(pHero->GetCrtPropNum(CrtProp::Dir), 5);
    // The warrior's pair in the row of level 1 is 1000 and 50. HP starts equal to MaxHP.
    EXPECT_EQ(pHero->GetCrtPropNum(CrtProp::MaxHP), 1000);
    EXPECT_EQ(pHero->GetCrtPropNum(CrtProp::HP), 1000);
    EXPECT_EQ(pHero->GetCrtPropNum(CrtProp::Attack), 50);

    test::CreatureTestView* pView = ViewOf(pHero);
    ASSERT_NE(pView, nullptr);
    EXPECT_EQ(pView->GetCID(), CID_ACTOR_VIEW);
    EXPECT_EQ(pView->m_lLook, HERO_LOOK) << "the class row's view resource";
    EXPECT_EQ(pView->GetItemPropNum(ViewProp::Facing), 5);
    EXPECT_NE(pView->TestFlag(MAP_ITEM_FLAG_HERO), 0u);
    EXPECT_EQ(TileOf(pHero).x, BASE.x);
    EXPECT_EQ(TileOf(pHero).y, BASE.y);
    const ST_ActorInfo* pInfo = m_config.GetActor(0);
    // The view records its calls in order, so the exact size and order prove that each part was
    // dressed once, from 0 upwards, with the class's default look and a parameter of 0.
    ASSERT_EQ(pView->parts.size(), static_cast<size_t>(VIEW_PARTS));
    for (int32_t i = 0; i < VIEW_PARTS; ++i) {
        EXPECT_EQ(pView->parts[static_cast<size_t>(i)], std::make_pair(i, pInfo->lDefaultLooks[i])) << i;
        EXPECT_EQ(pView->params[static_cast<size_t>(i)], std::make_pair(i, 0)) << i;
    }
}

// Covers a refusal before the hero has anything and one after it has begun to exist. In both the
// number of registered things has to return to what it was.
TEST_F(ActorTest, AHeroWithoutItsClassRowOrItsViewIsNotMade)
{
    const size_t nThings = ThingCount();
    EXPECT_EQ(MakeHero(7), nullptr);
    EXPECT_EQ(ThingCount(), nThings);

    // A factory that gives no view makes creation fail although class 0 has its row, so this
    // reaches the later failure and its log line.
    g_pBasicMgr->SetCreatureViewClass(CID_ACTOR_VIEW, []() -> CMapItem* { return nullptr; });
    EXPECT_EQ(MakeHero(0), nullptr);
    EXPECT_EQ(ThingCount(), nThings) << "the refused hero left the registry";
    // 创建地图物件失败
    EXPECT_TRUE(HasError("CActor::Create, \xb4\xb4\xbd\xa8\xb5\xd8\xcd\xbc\xce\xef\xbc\xfe\xca\xa7\xb0\xdc, Name=Warrior!"));
}

TEST_F(ActorTest, TheLevelPicksTheBaseValuesAndLevelZeroCountsAsOne)
{
    struct Case {
        int32_t lClass, lLevel;
        int32_t lLevelAfter, lMaxHP, lAttack;
    };
    // Class 1 at level 2 reads the second pair of the second row, 1800 and 70. Level 101 is kept
    // as it is, but without a row MaxHP comes out as 1 and attack as 0, so MaxHP doesn't fall to
    // 0.
    const Case cases[] = {
        {0, 0, 1, 1000, 50},
        {0, 2, 2, 2000, 80},
        {1, 2, 2, 1800, 70},
        {0, 101, 101, 1, 0},  // past the table: no base values
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "class " << c.lClass << " level " << c.lLevel);
        CActor* pHero = MakeHero(c.lClass);
        ASSERT_NE(pHero, nullptr);
        pHero->SetCrtPropNum(CrtProp::Level, c.lLevel);
        // The level is corrected and the base values are looked up in the recalculation, so the
        // properties are read after it and not straight after the level is set.
        pHero->RecalcProps();
        EXPECT_EQ(pHero->GetCrtPropNum(CrtProp::Level), c.lLevelAfter);
        EXPECT_EQ(pHero->GetCrtPropNum(CrtProp::MaxHP), c.lMaxHP);
        EXPECT_EQ(pHero->GetCrtPropNum(CrtProp::Attack), c.lAttack);

        // Goes back to level 1 but keeps class and direction. HP is filled up to the new MaxHP,
        // also after the level without a row, where MaxHP had been 1.
        pHero->ResetLevel();
        EXPECT_EQ(pHero->GetCrtPropNum(CrtProp::Level), 1);
        EXPECT_EQ(pHero->GetCrtPropNum(CrtProp::Class), c.lClass);
        EXPECT_EQ(pHero->GetCrtPropNum(CrtProp::Dir), 5);
        EXPECT_EQ(pHero->GetCrtPropNum(CrtProp::HP), pHero->GetCrtPropNum(CrtProp::MaxHP));
        IMapThing::Destroy(pHero);
    }
}

TEST_F(ActorTest, SummonCooldownAndCostFollowTheClassWithTheirFloors)
{
    struct Case {
        int32_t lClass, lCooldownPermille, lCostPermille;
        int32_t lCooldown, lCost;
    };
    // The permille change is applied to the class value first and the floor last. For the archer
    // 2000 * 500 / 1000 = 1000 and 40 * 1500 / 1000 = 60. With -990 and -900 it would be 20 and 4,
    // which are raised to 100 and 10.
    const Case cases[] = {
        {0, 0, 0, 100, 10},  // 50 and 5 raised to the floors
        {1, 0, 0, 2000, 40},
        {1, -500, 500, 1000, 60},
        {1, -990, -900, 100, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "class " << c.lClass << " " << c.lCooldownPermille << "/" << c.lCostPermille);
        CActor* pHero = MakeHero(c.lClass);
        ASSERT_NE(pHero, nullptr);
        pHero->AddCrtPropNum(CrtProp::CooldownPermille, c.lCooldownPermille);
        pHero->AddCrtPropNum(CrtProp::CostPermille, c.lCostPermille);
        pHero->RecalcProps();
        EXPECT_EQ(pHero->GetCrtPropNum(CrtProp::SummonCooldown), c.lCooldown);
        EXPECT_EQ(pHero->GetCrtPropNum(CrtProp::SummonCost), c.lCost);
        IMapThing::Destroy(pHero);
    }
}

TEST_F(ActorTest, HPComesBackEverySecondOfTheWorldAxisWithinMaxHP)
{
    struct Case {
        const char* szWhat;
        int32_t lRegen, lPermille, lLevelPermille;
        int32_t lStartHP;
        int32_t lAfter1, lAfter2;
    };
    // Permille rates give 1000 * 10 / 1000 = 10 HP a second. 995 + 10 is cut to 1000. The drain
    // goes from 40 to 10, then stops at 0 instead of -20, and the hero has to remain in the
    // registry.
    const Case cases[] = {
        {"1 % of max HP 1000", 0, 10, 0, 500, 510, 520},
        {"a flat 25", 25, 0, 0, 500, 525, 550},
        {"1 % of the level's base HP 1000", 0, 0, 10, 500, 510, 520},
        {"stops at max HP", 0, 10, 0, 995, 1000, 1000},
        {"a drain stops at 0 and kills nobody", -30, 0, 0, 40, 10, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        CActor* pHero = MakeHero(0);
        ASSERT_NE(pHero, nullptr);
        const int32_t lUID = pHero->GetUID();
        pHero->AddCrtPropNum(CrtProp::HPRegen, c.lRegen);
        pHero->AddCrtPropNum(CrtProp::HPRegenPermille, c.lPermille);
        pHero->AddCrtPropNum(CrtProp::HPRegenLevel, c.lLevelPermille);
        // The property is changed by a difference, so the start value is reached by adding
        // lStartHP minus the current HP, for example 500 - 1000 = -500.
        pHero->AddCrtPropNum(CrtProp::HP, c.lStartHP - pHero->GetCrtPropNum(CrtProp::HP));
        ASSERT_EQ(pHero->GetCrtPropNum(CrtProp::HP), c.lStartHP);
        // The second counts from the hero's creation, so nothing may tick between MakeHero and
        // here. One more millisecond completes it.
        Tick(999);
        EXPECT_EQ(pHero->GetCrtPropNum(CrtProp::HP), c.lStartHP) << "not before the second is full";
        Tick(1);
        EXPECT_EQ(pHero->GetCrtPropNum(CrtProp::HP), c.lAfter1);
        Tick(1000);
        EXPECT_EQ(pHero->GetCrtPropNum(CrtProp::HP), c.lAfter2);
        ASSERT_EQ(Thing(lUID), pHero);
        IMapThing::Destroy(pHero);
        Tick(2000);  // the timer went with the hero
    }
}

TEST_F(ActorTest, AnEquipLookDressesOnePartAndPartsOutsideTheBodyAreIgnored)
{
    CActor* pHero = MakeHero(0);
    ASSERT_NE(pHero, nullptr);
    const ST_ActorInfo* pInfo = m_config.GetActor(0);
    struct Case {
        const char* szWhat;
        int32_t lPart, lLook;
        std::vector<std::pair<int32_t, int32_t>> parts;
    };
    // The body's parts run from 0 to 21. A number on either side of that range leaves the view
    // without a call, so the expected list is empty.
    const Case cases[] = {
        {"a look of its own", 3, 777, {{3, 777}}},
        {"0 is the class default", 3, 0, {{3, pInfo->lDefaultLooks[3]}}},
        {"the last part", 21, 778, {{21, 778}}},
        {"part 22", 22, 777, {}},
        {"part -1", -1, 777, {}},
    };
    test::CreatureTestView* pView = ViewOf(pHero);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        // Creation has already dressed every part, so the records are emptied to leave just the
        // calls of this case.
        pView->parts.clear();
        pView->params.clear();
        // The last argument is a value that must not turn up in the view: the recorded parameter
        // has to be 0 for a dressed part, and there is no record for an ignored one.
        pHero->SetEquipLook(c.lPart, c.lLook, 12345);
        EXPECT_EQ(pView->parts, c.parts);
        std::vector<std::pair<int32_t, int32_t>> params;
        for (const auto& part : c.parts)
            params.emplace_back(part.first, 0);
        EXPECT_EQ(pView->params, params) << "each dressed part's palette shift goes back to 0";
    }
}

TEST_F(ActorTest, EquipLooksDressEveryPartFromTheLookWithTheClassDefaultForPartsItLacks)
{
    CActor* pHero = MakeHero(0);
    ASSERT_NE(pHero, nullptr);
    const ST_ActorInfo* pInfo = m_config.GetActor(0);
    struct Case {
        const char* szWhat;
        int32_t lLook;
    };
    const Case cases[] = {{"a known look", HERO_LOOK}, {"an unknown look: all defaults", 424242}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        int32_t alIds[VIEW_PARTS] = {};
        g_pBasicMgr->GetBodyPartIDs(c.lLook, alIds);
        test::CreatureTestView* pView = ViewOf(pHero);
        pView->parts.clear();
        pHero->SetEquipLooks(c.lLook);
        ASSERT_EQ(pView->parts.size(), static_cast<size_t>(VIEW_PARTS));
        for (int32_t i = 0; i < VIEW_PARTS; ++i) {
            // A 0 in the table means the look has nothing for that part. The array starts zeroed,
            // so an unknown look is expected to give the class defaults throughout.
            const int32_t lWant = alIds[i] != 0 ? alIds[i] : pInfo->lDefaultLooks[i];
            EXPECT_EQ(pView->parts[static_cast<size_t>(i)], std::make_pair(i, lWant)) << i;
        }
    }
    EXPECT_EQ(pHero->GetPreview(), nullptr) << "a hero on the map has no preview";
}

// A preview hero has no map view; its looks go to the preview object instead. The same
// SetEquipLook call therefore has to reach whichever of the two the hero has.
TEST_F(ActorTest, APreviewHeroIsDressedOnItsPreviewOffTheMap)
{
    EXPECT_EQ(g_pThingMgr->CreateActorPreview(7), nullptr) << "a class without its row";
    CActor* pHero = static_cast<CActor*>(g_pThingMgr->CreateActorPreview(1));
    ASSERT_NE(pHero, nullptr);
    EXPECT_EQ(pHero->GetView(), nullptr);
    EXPECT_STREQ(pHero->GetName(), "Archer");
    EXPECT_EQ(pHero->GetCrtPropNum(CrtProp::Level), 1);
    EXPECT_EQ(pHero->GetCrtPropNum(CrtProp::Camp), 2);
    EXPECT_EQ(pHero->GetCrtPropNum(CrtProp::Class), 1);
    CActorPreView* pPreview = pHero->GetPreview();
    ASSERT_NE(pPreview, nullptr);
    EXPECT_EQ(pPreview->GetViewFrame().lAction, 1);
    EXPECT_EQ(pPreview->GetViewFrame().lDir, 4);
    const ST_ActorInfo* pInfo = m_config.GetActor(1);
    for (int32_t i = 0; i < VIEW_PARTS; ++i)
        EXPECT_EQ(pPreview->GetPartRes(i), pInfo->lDefaultLooks[i]) << i;
    pHero->SetEquipLook(3, 777);
    EXPECT_EQ(pPreview->GetPartRes(3), 777);
    // The refresh dresses the parts anew and doesn't keep the 777 set directly before: part 3
    // returns to the class default.
    pHero->RefreshEquipLooks();
    EXPECT_EQ(pPreview->GetPartRes(3), pInfo->lDefaultLooks[3]);
    IMapThing::Destroy(pHero);  // the preview goes with it
}

TEST_F(ActorTest, PartsAreCreatedInOrderAndAllGoWhenOneIsMissingOrFails)
{
    // New部件失败 / 部件创建失败
    const std::string strMissing = "CActor::CreateParts, New\xb2\xbf\xbc\xfe\xca\xa7\xb0\xdc!";
    const std::string strFailed = "CActor::CreateParts, \xb2\xbf\xbc\xfe\xb4\xb4\xbd\xa8\xca\xa7\xb0\xdc!";
    struct Case {
        const char* szWhat;
        bool bFailStatus, bFailSkill, bNoSkillHost;
        std::vector<std::string> events;
        std::string strError;  // empty: the parts are in their slots
    };
    // Creation runs status before skill, and the ready calls follow once both are created. If
    // status fails, skill is never created but still released, since both objects exist by then.
    // If the skill object can't be had at all, no create call happens and just the status part is
    // released.
    const Case cases[] = {
        {"all made", false, false, false, {"status create", "skill create", "status ready", "skill ready"}, ""},
        {"the status part fails", true, false, false, {"status create", "status release", "skill release"}, strFailed},
        {"the skill part fails",
         false,
         true,
         false,
         {"status create", "skill create", "status release", "skill release"},
         strFailed},
        {"no skill part", false, false, true, {"status release"}, strMissing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        // Trace and error list are emptied for each case, which also drops the releases caused by
        // destroying the previous hero.
        test::g_PartTrace = {};
        m_log.errors.clear();
        m_parts.bFailStatus = c.bFailStatus;
        m_parts.bFailSkill = c.bFailSkill;
        g_pSkillPartHost = c.bNoSkillHost ? GetNullSkillPartHost() : &m_parts;
        CActor* pHero = MakeHero(0);
        ASSERT_NE(pHero, nullptr) << "a hero without parts still stands";
        EXPECT_EQ(test::g_PartTrace.events, c.events);
        const bool bParts = c.strError.empty();
        // One failing part costs the hero the others too, including the AI part, which leaves no
        // events in this trace. So the three slots are either all filled or all empty.
        EXPECT_EQ(pHero->GetPart(CrtPartType::AI) != nullptr, bParts);
        EXPECT_EQ(pHero->GetPart(CrtPartType::Status) != nullptr, bParts);
        EXPECT_EQ(pHero->GetPart(CrtPartType::Skill) != nullptr, bParts);
        if (!bParts) {
            EXPECT_TRUE(HasError(c.strError));
        }
        IMapThing::Destroy(pHero);
    }
}

}  // namespace
