// The hero manager on the sample battle: what the battle-ready phase starts afresh, the head and
// player-skill cooldowns on the world axis, the holders of the player skills, the skill levels the
// user has trained, and the preview heroes wearing their equipment containers.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "combat/Skill.h"
#include "combat/SkillMgr.h"
#include "combat/SkillObjMap.h"
#include "common/GlobalSetting.h"
#include "scene/HeroLayout.h"
#include "scene/HeroMgr.h"
#include "scene/HeroMgrHead.h"
#include "scene/HeroMgrSkill.h"
#include "scene/SceneMgr.h"
#include "scene/SceneMgrControl.h"
#include "scene/UserMgr.h"
#include "tests/support/BattleKit.h"
#include "tests/support/EventRecorder.h"
#include "world/ConfigMgr.h"
#include "world/Creature.h"
#include "world/GameEvt.h"
#include "world/Goods.h"
#include "world/Monster.h"
#include "world/MonsterId.h"
#include "world/ThingMgr.h"

namespace {

constexpr int32_t WOLVES = 303;  // the mage's player skill, first of the skill bar
// Differs from 0 and from the 500 a test adds earlier, so a leftover balance cannot pass for the
// reset plus this amount.
constexpr int32_t START_ENERGY = 300;

// Stands in for the battle stage, the story and the control module, which come after the
// hero manager in hearing the phase; the control module adds the level's start energy.
class StandInModule : public ISceneModule {
public:
    void OnChangeSceneModule(int32_t lPhase) override
    {
        if (onHear)
            onHear(lPhase);
    }
    std::function<void(int32_t)> onHear;
};

class HeroMgrTest : public test::BattleWorldTest {
protected:
    static constexpr size_t FIRST_STAND_IN = 4;  // battle stage, story, control

    void SetUp() override
    {
        BattleWorldTest::SetUp();
        // A fatal failure or a skip in the base set-up only returns from that function, so it has
        // to be checked here before the scene manager is touched.
        if (!m_bReady || IsSkipped() || HasFatalFailure())
            return;
        // SwapModule hands back the module it displaces. Pushing these in slot order makes
        // m_Old[i] belong to slot FIRST_STAND_IN + i, which TearDown relies on.
        for (size_t i = 0; i < std::size(m_StandIns); ++i)
            m_Old.push_back(g_pSceneMgr->SwapModule(FIRST_STAND_IN + i, &m_StandIns[i]));
        ASSERT_TRUE(g_pHeroMgr->Init()) << ::testing::PrintToString(m_log.errors);
    }
    void TearDown() override
    {
        if (m_bReady) {
            StopBattle();
            for (size_t i = 0; i < m_Old.size(); ++i)
                g_pSceneMgr->SwapModule(FIRST_STAND_IN + i, m_Old[i]);
            // The bound is inclusive because the bag is the last container, after those of the
            // hero classes. The user manager is global, so goods left in them would otherwise
            // outlast the test.
            for (int32_t i = 0; i <= CONTAINER_BAG; ++i)
                g_pUserMgr->GetContainer(i)->Clear();
            g_pHeroMgr->Release();
        }
        BattleWorldTest::TearDown();
    }

    StandInModule& Control() { return m_StandIns[2]; }
    static void ToPhase(ScenePhase ePhase) { g_pSceneMgr->ChangeSceneModule(ePhase); }
    // A new level: the scene closed, then its battle ready and running.
    static void NewLevel()
    {
        ToPhase(ScenePhase::None);
        ToPhase(ScenePhase::BattleReady);
        ToPhase(ScenePhase::Battle);
    }
    // Makes goods for one hero class, with attribute 0 as attack and attribute 2 as hit points;
    // other fields keep their defaults. The caller holds the result until a container accepts it,
    // and destroys it if the container refuses.
    static CGoods* MakeGoods(int32_t lClass, uint16_t wAttack, uint16_t wHP)
    {
        CGoodsData data;
        data.wGoodsId = static_cast<uint16_t>(CConfigMgr::MakeGoodsId(1, lClass, 0));
        data.wAttr[0] = wAttack;
        data.wAttr[2] = wHP;
        return static_cast<CGoods*>(g_pThingMgr->CreateThing(ThingKind::Goods, &data, sizeof(data)));
    }

    StandInModule m_StandIns[3];
    std::vector<ISceneModule*> m_Old;
};

TEST_F(HeroMgrTest, TheReadyBattleStartsAfreshBeforeTheControlModuleAddsTheStartEnergy)
{
    // Player skills are refused outside the battle phase, so the state to be wiped has to be built
    // up here.
    ToPhase(ScenePhase::Battle);
    g_pHeroMgr->AddEnergy(500);
    g_pHeroMgr->AddPlayerSkill(WOLVES);
    ASSERT_TRUE(g_pHeroMgr->UsePlayerSkill(WOLVES));
    g_pHeroMgr->StartHeadColdTime(0);
    // Starting the fifth head also lengthens its cooldown by 500, which gives the reset a changed
    // length to restore as well as a running time.
    g_pHeroMgr->StartHeadColdTime(FIFTH_HEAD);

    // The -1 defaults differ from each expected value, so a handler that is never called fails the
    // checks instead of passing as zeros.
    struct Seen {
        int32_t lEnergy = -1, lHolders = -1, lSkillLeft = -1, lHeadLeft = -1, lFifthLength = -1;
    } seen;
    Control().onHear = [&seen](int32_t lPhase) {
        if (lPhase != static_cast<int32_t>(ScenePhase::BattleReady))
            return;
        // The snapshot is taken before the start energy is added; the other way round, the energy
        // would read 300 and hide whether the reset had happened.
        seen = {g_pHeroMgr->GetEnergy(), g_pHeroMgr->GetPlayerSkillNum(WOLVES),
                g_pHeroMgr->GetPlayerSkillColdTimeLeft(WOLVES), g_pHeroMgr->GetHeadColdTimeLeft(0),
                g_pHeroMgr->GetHeadColdTime(FIFTH_HEAD)};
        g_pHeroMgr->AddEnergy(START_ENERGY);
    };
    // Created only after the energy, holder and cooldown changes above, so that their events are
    // not counted with those of the phase change.
    test::EventRecorder posts({GameEvtType::Hero});
    ToPhase(ScenePhase::None);
    ToPhase(ScenePhase::BattleReady);

    EXPECT_EQ(seen.lEnergy, 0);
    EXPECT_EQ(seen.lHolders, 0);
    EXPECT_EQ(seen.lSkillLeft, 0);
    EXPECT_EQ(seen.lHeadLeft, 0);
    EXPECT_EQ(seen.lFifthLength, g_FifthSummonInfo.lCooldown);
    EXPECT_EQ(g_pHeroMgr->GetEnergy(), START_ENERGY);
    // The reset tells nobody; the start energy does.
    EXPECT_EQ(posts.Ids(), (test::EvtIds{{GameEvtType::Hero, HeroEvt::Changed1}}));
}

TEST_F(HeroMgrTest, EveryEnergyChangeIsPostedAndSpendingTakesAway)
{
    test::EventRecorder posts({GameEvtType::Hero});
    g_pHeroMgr->AddEnergy(150);
    g_pHeroMgr->AddEnergy(-100);
    // A change of zero is posted too: 150 - 100 + 0 leaves 50, yet three events are expected.
    g_pHeroMgr->AddEnergy(0);
    EXPECT_EQ(g_pHeroMgr->GetEnergy(), 50);
    EXPECT_EQ(posts.Ids(), (test::EvtIds(3, {GameEvtType::Hero, HeroEvt::Changed1})));
    EXPECT_EQ(posts.heard[0].pSender, nullptr);
}

TEST_F(HeroMgrTest, HeadsCoolDownOnTheWorldAxisFromTheirHeroesValues)
{
    ToPhase(ScenePhase::BattleReady);
    for (int32_t i = 0; i < HERO_CLASSES; ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(g_pHeroMgr->GetHero(i), nullptr);
        // The configuration table and the preview hero's own property must both agree with the
        // head, so a head reading from another class would show up here.
        EXPECT_EQ(g_pHeroMgr->GetHeadColdTime(i), g_pConfigMgr->GetActor(i)->lCooldown);
        EXPECT_EQ(g_pHeroMgr->GetHeadColdTime(i), g_pHeroMgr->GetHero(i)->GetCrtPropNum(CrtProp::SummonCooldown));
    }
    const int32_t lLength = g_pHeroMgr->GetHeadColdTime(0);
    g_pHeroMgr->StartHeadColdTime(0);
    EXPECT_EQ(g_pHeroMgr->GetHeadColdTimeLeft(0), lLength);
    Tick(1000);
    EXPECT_EQ(g_pHeroMgr->GetHeadColdTimeLeft(0), lLength - 1000);
    // Paused, the world axis holds the cooldown.
    g_pTimeAxis->SetSpeed(0);
    Tick(1000);
    EXPECT_EQ(g_pHeroMgr->GetHeadColdTimeLeft(0), lLength - 1000);
    g_pTimeAxis->SetSpeed(1000);
    // The tick before the pause took 1000, so this one leaves lLength - 1000 - (lLength - 1005) =
    // 5. The length must be at least 1005, or the cast to unsigned would wrap to a huge tick.
    Tick(static_cast<uint32_t>(lLength - 1005));
    EXPECT_EQ(g_pHeroMgr->GetHeadColdTimeLeft(0), 5);
    Tick(5);
    EXPECT_EQ(g_pHeroMgr->GetHeadColdTimeLeft(0), 0) << "ready";

    // A closed scene stops them.
    g_pHeroMgr->StartHeadColdTime(1);
    ToPhase(ScenePhase::None);
    // With the scene closed this tick takes nothing off, so the full length is still left until
    // the explicit reset clears it.
    Tick(1000);
    EXPECT_EQ(g_pHeroMgr->GetHeadColdTimeLeft(1), g_pHeroMgr->GetHeadColdTime(1));
    g_pHeroMgr->ResetHeadColdTime();
    EXPECT_EQ(g_pHeroMgr->GetHeadColdTimeLeft(1), 0);
}

TEST_F(HeroMgrTest, EachSummonOfTheFifthHeadLengthensItsCooldownForTheLevelOnly)
{
    NewLevel();
    const int32_t lTable = g_FifthSummonInfo.lCooldown;
    ASSERT_GT(lTable, 0);
    for (int32_t n = 1; n <= 3; ++n) {
        g_pHeroMgr->StartHeadColdTime(FIFTH_HEAD);
        // The lengthening applies to the very summon that causes it: the first start already runs
        // lTable + 500, the third lTable + 1500.
        EXPECT_EQ(g_pHeroMgr->GetHeadColdTimeLeft(FIFTH_HEAD), lTable + 500 * n);
        // Clears the time left but not the grown length, which is why the next round builds on it
        // and the check after the loop still finds 1500 extra.
        g_pHeroMgr->ResetHeadColdTime();
    }
    EXPECT_EQ(g_pHeroMgr->GetHeadColdTime(FIFTH_HEAD), lTable + 1500);
    g_pHeroMgr->StartHeadColdTime(0);
    EXPECT_EQ(g_pHeroMgr->GetHeadColdTime(0), g_pConfigMgr->GetActor(0)->lCooldown) << "the others keep theirs";
    NewLevel();
    EXPECT_EQ(g_pHeroMgr->GetHeadColdTime(FIFTH_HEAD), lTable);
}

TEST_F(HeroMgrTest, APlayerSkillCoolsDownAsFastAsItHasHoldersAndStandsStillWithNone)
{
    const int32_t lLength = g_pSkillMgr->GetSkillFirstLv(WOLVES)->GetParam(SkillParam::ColdTime);
    const struct Case {
        int32_t lHolders;
        // Each holder takes the elapsed time off once, so 1000 with five holders removes 5000. The
        // expected values hold only while the skill's cooldown is at least 5000. With no holder
        // the skill can still be used, but its cooldown stays at full length.
        int32_t lLeftAfterASecond;
    } cases[] = {{1, lLength - 1000}, {2, lLength - 2000}, {5, lLength - 5000}, {0, lLength}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lHolders);
        // Drops the holders and the running cooldown of the previous case; without it the counts
        // would add up and the next use would be refused.
        NewLevel();
        for (int32_t i = 0; i < c.lHolders; ++i)
            g_pHeroMgr->AddPlayerSkill(WOLVES);
        ASSERT_TRUE(g_pHeroMgr->UsePlayerSkill(WOLVES));
        EXPECT_EQ(g_pHeroMgr->GetPlayerSkillColdTime(WOLVES), lLength);
        Tick(1000);
        EXPECT_EQ(g_pHeroMgr->GetPlayerSkillColdTimeLeft(WOLVES), c.lLeftAfterASecond);
        EXPECT_FALSE(g_pHeroMgr->UsePlayerSkill(WOLVES)) << "still cooling down";
    }
    // The last holder gone mid-way: the rest waits for one to come back.
    NewLevel();
    g_pHeroMgr->AddPlayerSkill(WOLVES);
    ASSERT_TRUE(g_pHeroMgr->UsePlayerSkill(WOLVES));
    Tick(1000);
    g_pHeroMgr->RemovePlayerSkill(WOLVES);
    // A whole cooldown's length passes without a holder, enough to finish it if time still
    // counted, yet lLength - 1000 must remain.
    Tick(static_cast<uint32_t>(lLength));
    EXPECT_EQ(g_pHeroMgr->GetPlayerSkillColdTimeLeft(WOLVES), lLength - 1000);
    EXPECT_FALSE(g_pHeroMgr->UsePlayerSkill(WOLVES));
    g_pHeroMgr->AddPlayerSkill(WOLVES);
    // With a single holder back, time runs one for one again, so exactly the remaining lLength -
    // 1000 brings it to zero.
    Tick(static_cast<uint32_t>(lLength - 1000));
    EXPECT_EQ(g_pHeroMgr->GetPlayerSkillColdTimeLeft(WOLVES), 0);
    EXPECT_TRUE(g_pHeroMgr->UsePlayerSkill(WOLVES));
    g_pHeroMgr->ResetPlayerSkillColdTime();
    EXPECT_EQ(g_pHeroMgr->GetPlayerSkillColdTimeLeft(WOLVES), 0);
}

TEST_F(HeroMgrTest, APlayerSkillIsUsedOnlyInBattleAndARefusalStartsNoCooldown)
{
    NewLevel();
    g_pHeroMgr->AddPlayerSkill(WOLVES);
    for (int32_t lPhase = 0; lPhase <= static_cast<int32_t>(ScenePhase::BattleLost); ++lPhase) {
        if (lPhase == static_cast<int32_t>(ScenePhase::Battle))
            continue;
        SCOPED_TRACE(lPhase);
        // Sets the phase value directly instead of going through ChangeSceneModule, so the holder
        // added above is not lost to a level reset while the phases are tried.
        g_GlobalSetting.SetScenePhase(static_cast<ScenePhase>(lPhase));
        EXPECT_FALSE(g_pHeroMgr->UsePlayerSkill(WOLVES));
        EXPECT_EQ(g_pHeroMgr->GetPlayerSkillColdTimeLeft(WOLVES), 0);
    }
    g_GlobalSetting.SetScenePhase(ScenePhase::Battle);
    // Same holder and same skill, now accepted, which shows that the phase alone caused the
    // refusals and that none of them left a cooldown behind.
    EXPECT_TRUE(g_pHeroMgr->UsePlayerSkill(WOLVES));
    EXPECT_EQ(g_pHeroMgr->GetPlayerSkillColdTimeLeft(WOLVES), g_pHeroMgr->GetPlayerSkillColdTime(WOLVES));
}

TEST_F(HeroMgrTest, ThePlayerSkillIsCastAtTheUsersLevelANeverTrainedOneAtTheFirst)
{
    const int32_t lLevels = g_pSkillMgr->GetSkillLvNum(WOLVES);
    // The cases need a second level to train to; with exactly two levels, "trained further" and
    // "the last level" are the same case.
    ASSERT_GE(lLevels, 2);
    const struct Case {
        const char* szWhat;
        int32_t lUserLevel;
        int32_t lCastLevel;  // 0: none
    } cases[] = {
        {"never trained", 0, 1},
        {"trained once", 1, 1},
        {"trained further", 2, 2},
        {"the last level", lLevels, lLevels},
        {"past the tables", lLevels + 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        NewLevel();
        g_pHeroMgr->AddPlayerSkill(WOLVES);
        g_pUserMgr->SetSkillLv(WOLVES, c.lUserLevel);
        // The log gathers errors over the whole test, so it is emptied to tie the error checked
        // below to this case's lookup.
        m_log.errors.clear();
        CSkill* pSkill = CHeroMgr::GetUserSkill(WOLVES);
        // Stops the test on a mismatch, so the level check below never goes through a null
        // pointer.
        ASSERT_EQ(pSkill != nullptr, c.lCastLevel > 0);
        EXPECT_EQ(g_pHeroMgr->UsePlayerSkill(WOLVES), c.lCastLevel > 0);
        if (c.lCastLevel > 0) {
            EXPECT_EQ(pSkill->GetLv(), c.lCastLevel);
            EXPECT_GT(g_pHeroMgr->GetPlayerSkillColdTimeLeft(WOLVES), 0);
        } else {
            EXPECT_EQ(g_pHeroMgr->GetPlayerSkillColdTimeLeft(WOLVES), 0) << "no cooldown for a skill not cast";
            EXPECT_TRUE(
                m_log.HasError("CHeroMgr::GetUserSkill, skill 303 has no level " + std::to_string(c.lUserLevel)));
        }
    }
}

TEST_F(HeroMgrTest, TheWolvesOfThePlayersCastRunFromTheBaseColumnOnEveryLine)
{
    NewLevel();
    g_pHeroMgr->AddPlayerSkill(WOLVES);
    ASSERT_TRUE(g_pHeroMgr->UsePlayerSkill(WOLVES));
    std::vector<IMapThing*> things;
    g_pSceneMgr->GetThings(things);
    std::vector<POINT> wolves;
    for (IMapThing* pThing : things) {
        // The kind is checked before the cast, and both another kind and a failed cast end as
        // null, which the next test skips.
        auto* pMonster = pThing->GetKind() == ThingKind::Monster ? dynamic_cast<IMonster*>(pThing) : nullptr;
        if (!pMonster || pMonster->GetMonsterId() != ToInt(MonsterId::PackWolf))
            continue;
        POINT pt{0, 0};
        pThing->GetLoc(pt);
        wolves.push_back(pt);
    }
    // Has to be fatal: wolves.front() below is undefined on an empty list.
    ASSERT_EQ(wolves.size(), static_cast<size_t>(CSkillObjMapLangQun::PACK_SIZE));
    for (const POINT& pt : wolves)
        EXPECT_EQ(pt.x, g_pSceneMgr->GetSceneInfo().m_lBaseColumn);
    // Compares the row of the first wolf listed only, so it depends on GetThings giving the wolf
    // of the top line before the others.
    EXPECT_EQ(wolves.front().y, g_pSceneMgr->GetBattleRect().top);
}

TEST_F(HeroMgrTest, TheFirstHolderAndTheLastAreToldAndARemovalBelowNoneIsRefused)
{
    test::EventRecorder posts({GameEvtType::Hero});
    const struct Step {
        bool bAdd;
        int32_t lHolders;
        bool bTold;
    } steps[] = {{true, 1, true},  {true, 2, false},  {false, 1, false},
                 {false, 0, true}, {false, 0, false}, {true, 1, true}};
    for (size_t i = 0; i < std::size(steps); ++i) {
        const Step& s = steps[i];
        SCOPED_TRACE(i);
        posts.heard.clear();
        if (s.bAdd)
            g_pHeroMgr->AddPlayerSkill(WOLVES);
        else
            g_pHeroMgr->RemovePlayerSkill(WOLVES);
        EXPECT_EQ(g_pHeroMgr->GetPlayerSkillNum(WOLVES), s.lHolders);
        EXPECT_EQ(posts.heard.size(), s.bTold ? 1u : 0u);
        for (const auto& h : posts.heard)
            EXPECT_EQ(h.nSub, EventIdOf(HeroEvt::Changed2));
    }
    EXPECT_TRUE(m_log.HasError("CHeroMgr::RemovePlayerSkill, no hero carries player skill 303"));
    // The steps end with one holder of this skill; the other player skills must not have been
    // counted along with it.
    for (int32_t lOther : PlayerSkillIds)
        EXPECT_EQ(g_pHeroMgr->GetPlayerSkillNum(lOther), lOther == WOLVES ? 1 : 0);

    // What a stored layout asks before it gives a hero a player skill.
    while (g_pHeroMgr->GetPlayerSkillNum(WOLVES) < MAX_PLAYER_SKILL_HOLDERS) {
        // The loop starts at one holder, so the question is answered yes at 1, 2, 3 and 4 and must
        // turn to no at 5.
        EXPECT_TRUE(g_pHeroMgr->CanHoldPlayerSkill(WOLVES));
        g_pHeroMgr->AddPlayerSkill(WOLVES);
    }
    EXPECT_FALSE(g_pHeroMgr->CanHoldPlayerSkill(WOLVES)) << "a fifth holder is the last";
    EXPECT_TRUE(g_pHeroMgr->CanHoldPlayerSkill(103));
    EXPECT_FALSE(g_pHeroMgr->CanHoldPlayerSkill(5)) << "the gate's blade is no hero's";
}

// A save may hold any layout; only the skill parts' own counting is trusted to stop at five.
TEST_F(HeroMgrTest, AStoredLayoutGivesAPlayerSkillToFiveHeroesAtMost)
{
    constexpr int32_t MAGE = 2;
    HeroLayout layout;
    // The inclusive bound writes six records, one more than may hold the skill.
    for (int32_t i = 0; i <= MAX_PLAYER_SKILL_HOLDERS; ++i) {
        HeroLayoutRecord rec;
        rec.byClass = MAGE;
        // Each record moves one column further while the row stays the same, so no two heroes
        // claim the same cell.
        rec.byX = static_cast<uint8_t>(LAYOUT_OFFSET - i);
        rec.byY = LAYOUT_OFFSET;
        rec.wSkills[0] = WOLVES;
        layout.vecHeroes.push_back(rec);
    }
    const std::vector<uint8_t> bytes = WriteHeroLayout(layout);
    // The layout goes in as raw bytes, the form a save holds, so reading it back is tested along
    // with the placing.
    g_pUserMgr->SetLayoutBlob(bytes.data(), static_cast<int32_t>(bytes.size()));
    g_pSceneMgrControl->PlaceStoredLayout();

    std::vector<IMapThing*> things;
    g_pSceneMgr->GetThings(things);
    EXPECT_EQ(
        std::count_if(things.begin(), things.end(), [](IMapThing* p) { return p->GetKind() == ThingKind::Actor; }),
        MAX_PLAYER_SKILL_HOLDERS + 1)
        << "the sixth hero comes without it";
    EXPECT_EQ(g_pHeroMgr->GetPlayerSkillNum(WOLVES), MAX_PLAYER_SKILL_HOLDERS);
    EXPECT_TRUE(m_log.HasError("skill 303001 not given")) << ::testing::PrintToString(m_log.errors);
}

TEST_F(HeroMgrTest, ASixthHolderOrAnIdThatIsNoPlayerSkillEndsTheProgram)
{
    // A death test matches its pattern against the standard error of the child process, so the
    // logged message has to be echoed there.
    m_log.bEchoErrors = true;
    EXPECT_DEATH(
        {
            for (int32_t i = 0; i <= MAX_PLAYER_SKILL_HOLDERS; ++i)
                g_pHeroMgr->AddPlayerSkill(WOLVES);
        },
        "AddPlayerSkill, player skill 303 has 5 heroes already");
    // The statement above ran in a child process, so its five holders do not exist here and the
    // bad id is the only cause of this end.
    EXPECT_DEATH(g_pHeroMgr->AddPlayerSkill(304), "AddPlayerSkill, 304 is no player skill");
    EXPECT_DEATH(g_pHeroMgr->UsePlayerSkill(5), "UsePlayerSkill, 5 is no player skill");
}

TEST_F(HeroMgrTest, ThePreviewHeroWearsItsContainerAndTheUsersLevel)
{
    constexpr int32_t ARCHER = 1;
    ICreature* pHero = g_pHeroMgr->GetHero(ARCHER);
    ASSERT_NE(pHero, nullptr);
    EXPECT_EQ(pHero->GetCrtPropNum(CrtProp::Class), ARCHER);
    // Classes run from 0 to HERO_CLASSES - 1, so this first index past them must give null.
    EXPECT_EQ(g_pHeroMgr->GetHero(HERO_CLASSES), nullptr);
    CContainer* pEquip = g_pUserMgr->GetContainer(ARCHER);
    const int32_t lAttack = pHero->GetCrtPropNum(CrtProp::Attack);
    const int32_t lMaxHP = pHero->GetCrtPropNum(CrtProp::MaxHP);

    CGoods* pBow = MakeGoods(ARCHER, 40, 250);
    ASSERT_NE(pBow, nullptr);
    // No refresh is called between this and the checks: the container change itself must reach the
    // preview hero, whose pointer stays in use throughout the test.
    ASSERT_TRUE(pEquip->AddGoods(pBow, 0));
    EXPECT_GT(pHero->GetCrtPropNum(CrtProp::Attack), lAttack);
    EXPECT_EQ(pHero->GetCrtPropNum(CrtProp::MaxHP), lMaxHP + 250);
    EXPECT_EQ(g_pHeroMgr->GetHero(0)->GetCrtPropNum(CrtProp::MaxHP), g_pConfigMgr->GetActorLv(0, 1).lBaseHP)
        << "another class wears nothing of it";

    ASSERT_TRUE(pEquip->RemoveGoods(pBow));
    EXPECT_EQ(pHero->GetCrtPropNum(CrtProp::Attack), lAttack);
    EXPECT_EQ(pHero->GetCrtPropNum(CrtProp::MaxHP), lMaxHP);

    // A raised hero follows the user at once; a loaded profile dresses it again.
    g_pEngine = m_pEngine;  // the save's disk files
    // Removing the bow did not destroy it, so the same object can be worn again.
    ASSERT_TRUE(pEquip->AddGoods(pBow, 0));
    g_pUserMgr->SetHeroLv(ARCHER, 5);
    EXPECT_EQ(pHero->GetCrtPropNum(CrtProp::Level), 5);
    EXPECT_EQ(pHero->GetCrtPropNum(CrtProp::MaxHP), g_pConfigMgr->GetActorLv(ARCHER, 5).lBaseHP + 250);
    // The new profile takes away both the trained level and the worn bow, so the hit points fall
    // back to the first baseline. The bow is not used after this; new goods are made instead.
    ASSERT_TRUE(g_pUserMgr->NewUserSave(1));
    EXPECT_EQ(pHero->GetCrtPropNum(CrtProp::Level), 1) << "a new profile's hero";
    EXPECT_EQ(pHero->GetCrtPropNum(CrtProp::MaxHP), lMaxHP);
    // Uses another equipment location and a different bonus than the bow, so the 100 expected
    // after loading cannot come from the earlier 250.
    ASSERT_TRUE(pEquip->AddGoods(MakeGoods(ARCHER, 10, 100), 2));
    g_pUserMgr->SetHeroLv(ARCHER, 3);
    ASSERT_TRUE(g_pUserMgr->SaveUserData());
    ASSERT_TRUE(g_pUserMgr->LoadUserSave(1));
    EXPECT_EQ(pHero->GetCrtPropNum(CrtProp::Level), 3);
    EXPECT_EQ(pHero->GetCrtPropNum(CrtProp::MaxHP), g_pConfigMgr->GetActorLv(ARCHER, 3).lBaseHP + 100);
}

TEST_F(HeroMgrTest, TheBagIsTheUsersFifthContainer)
{
    EXPECT_EQ(g_pHeroMgr->GetBagGoodsNum(), 0);
    ASSERT_TRUE(g_pHeroMgr->AddGoodsToBag(MakeGoods(0, 1, 1)));
    ASSERT_TRUE(g_pHeroMgr->AddGoodsToBag(MakeGoods(0, 1, 1)));
    EXPECT_EQ(g_pHeroMgr->GetBagGoodsNum(), 2);
    // The two goods take locations 0 and 1, so location 1 is filled only if the second did not
    // replace the first.
    EXPECT_NE(g_pUserMgr->GetContainer(CONTAINER_BAG)->GetGoods(1), nullptr) << "at the first free location";
    CContainer* pBag = g_pUserMgr->GetContainer(CONTAINER_BAG);
    // A negative location means the bag is full. The fatal assertion also ends the loop if an add
    // fails, which would otherwise repeat forever.
    while (pBag->GetAEmptyLocation() >= 0)
        ASSERT_TRUE(g_pHeroMgr->AddGoodsToBag(MakeGoods(0, 1, 1)));
    EXPECT_FALSE(g_pHeroMgr->HasFreeBagSlot());
    CGoods* pExtra = MakeGoods(0, 1, 1);
    EXPECT_FALSE(g_pHeroMgr->AddGoodsToBag(pExtra));
    // The bag refused these goods, so they still belong to the test and clearing the containers in
    // TearDown would not reach them.
    IMapThing::Destroy(pExtra);
}

}  // namespace
