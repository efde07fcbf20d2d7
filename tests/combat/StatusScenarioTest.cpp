// A sample monster with its three real parts walking down its line on Battle01, under the
// sample statuses: a stun holds it and its skills for 2 s and it walks on, three poisons stack
// and drain its HP to 0 and no lower, and a freeze ends in the slow that follows it.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "combat/SkillMgr.h"
#include "engine/EventServer.h"
#include "tests/support/CreaturePartsKit.h"
#include "tests/support/StatusKit.h"
#include "world/AIPartMonster.h"
#include "world/ConfigMgr.h"
#include "world/GameEvt.h"
#include "world/ThingMsgHandler.h"

namespace {

constexpr int32_t GRUNT = 101;  // walks to the gates, bites (skill 901001)
constexpr int32_t STUN = 1001;
constexpr int32_t POISON = 3001;
constexpr int32_t FREEZE = 5001;
constexpr int32_t SLOW = 16001;
// The monster walks towards higher x and stays on row 95, so the tests measure progress by x and
// check that y does not change.
constexpr POINT START{90, 95};

// Counts the monsters' acts as they are posted.
class ActCounter : public IEventResponse {
public:
    ~ActCounter() override
    {
        // gtest destroys the fixture, and this member with it, after TearDown, when the event
        // server may already be gone.
        if (g_pEventServer)
            g_pEventServer->UnSubAll(this);
    }
    // The event is not inspected: the subscription in SetUp already narrows it to the acts of
    // monsters.
    int OnResponse(IEvent*) override
    {
        ++m_nActs;
        return 1;
    }
    int m_nActs = 0;
};

// The parts find their data through the globals g_pConfigMgr and g_pSkillMgr, so the fixture puts
// its own managers there for the length of a test. A test then makes a creature with Make, gives
// it a status, and moves time on with Tick. Acts are counted through m_acts, and positions and
// held statuses are read between ticks.
class StatusScenarioTest : public test::StatusWorldTest {
protected:
    void SetUp() override
    {
        StatusWorldTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(LoadSamples()) << ::testing::PrintToString(m_log.errors);
        m_pOldConfig = g_pConfigMgr;
        g_pConfigMgr = &m_config;
        ASSERT_TRUE(m_config.Init());
        m_pOldSkills = g_pSkillMgr;
        g_pSkillMgr = &m_skills;
        ASSERT_TRUE(m_skills.Init()) << ::testing::PrintToString(m_log.errors);
        // Subscribed last, once both managers have started, so a failed set-up leaves no
        // subscription behind.
        g_pEventServer->SubPostEvent(EventIdOf(EventClass::Monster), EventIdOf(ThingEvt::Act), &m_acts, nullptr, 0);
    }
    void TearDown() override
    {
        // m_acts has to leave while the event server is still up, which means before the base
        // tears the world down.
        if (m_bReady)
            g_pEventServer->UnSubAll(&m_acts);
        StatusWorldTest::TearDown();  // the creatures and their parts go first
        // Put back after the creatures are gone, so parts being released still find the managers
        // they were made with.
        if (m_pOldSkills)
            g_pSkillMgr = m_pOldSkills;
        if (m_pOldConfig)
            g_pConfigMgr = m_pOldConfig;
    }

    test::TestCreature* Make(ThingKind eKind, POINT ptTile, int32_t lMonsterId = 0)
    {
        test::STestThingRecord rec;
        rec.ptTile = ptTile;
        rec.lMonsterId = lMonsterId;
        test::TestCreature* pCrt = NewCreature(eKind, rec);
        // EXPECT is used because ASSERT cannot return from a function that has a result. The
        // callers assert on the pointer instead, and a creature whose parts failed is still
        // returned, with the test marked as failed.
        EXPECT_NE(pCrt, nullptr);
        if (pCrt) {
            EXPECT_TRUE(test::GiveCreatureParts(pCrt)) << ::testing::PrintToString(m_log.errors);
        }
        return pCrt;
    }

    ActCounter m_acts;
    CConfigMgr m_config;
    CConfigMgr* m_pOldConfig = nullptr;
    CSkillMgr m_skills;
    CSkillMgr* m_pOldSkills = nullptr;
};

TEST_F(StatusScenarioTest, TheMonsterGetsItsThreePartsInTheirSlots)
{
    test::TestCreature* pGrunt = Make(ThingKind::Monster, START, GRUNT);
    ASSERT_NE(pGrunt, nullptr);
    // The cast checks two things at once: that the slot is filled, and that it holds the monster's
    // own class of part.
    auto* pAI = dynamic_cast<CAIPartMonster*>(pGrunt->GetPart(CrtPartType::AI));
    ASSERT_NE(pAI, nullptr);
    EXPECT_NE(Part(pGrunt), nullptr);
    EXPECT_NE(dynamic_cast<ISkillPartMonster*>(pGrunt->GetPart(CrtPartType::Skill)), nullptr);
    EXPECT_EQ(pAI->GetDir(), 3);
}

TEST_F(StatusScenarioTest, AMissingPartLeavesTheCreatureWithNoneOfThem)
{
    test::STestThingRecord rec;
    rec.ptTile = START;
    rec.lMonsterId = GRUNT;
    // Made directly and not through Make, which would count the missing parts as a failure of this
    // test.
    test::TestCreature* pGrunt = NewCreature(ThingKind::Monster, rec);
    ASSERT_NE(pGrunt, nullptr);
    // Without the skill manager one part cannot be made. The ones made before it must then be
    // taken back, so all three slots are expected empty below.
    g_pSkillMgr = nullptr;
    EXPECT_FALSE(test::GiveCreatureParts(pGrunt));
    g_pSkillMgr = &m_skills;
    EXPECT_FALSE(m_log.errors.empty());
    for (CrtPartType eType : {CrtPartType::AI, CrtPartType::Status, CrtPartType::Skill})
        EXPECT_EQ(pGrunt->GetPart(eType), nullptr);
    Tick(100);  // the released AI part left no timer behind
}

TEST_F(StatusScenarioTest, AStunHoldsTheWalkAndTheSkillsForTwoSecondsThenTheMonsterGoesOn)
{
    test::TestCreature* pGrunt = Make(ThingKind::Monster, START, GRUNT);
    ASSERT_NE(pGrunt, nullptr);
    Tick(1000);
    const POINT ptWalked = TileOf(pGrunt);
    EXPECT_GT(ptWalked.x, START.x) << "walks towards the gates";
    EXPECT_EQ(ptWalked.y, START.y) << "down its own line";
    EXPECT_EQ(m_acts.m_nActs, 0) << "nothing in reach";

    ASSERT_TRUE(Part(pGrunt)->AddStatus(STUN, 0));
    EXPECT_EQ(Held(pGrunt), std::vector<int32_t>{STUN});
    // These 20 ms count towards the stun. With the 19 steps of 100 ms below the time reaches 1920
    // ms, still inside the 2 s, and the later 200 ms bring it to 2120 ms.
    Tick(20);  // the step under way ends on its cell
    const POINT ptHeld = TileOf(pGrunt);
    // A hero steps into the bite's reach while the monster cannot act.
    test::TestCreature* pHero = Make(ThingKind::Actor, POINT{ptHeld.x + 1, ptHeld.y});
    ASSERT_NE(pHero, nullptr);
    for (int i = 0; i < 19; ++i) {
        Tick(100);
        ASSERT_EQ(TileOf(pGrunt).x, ptHeld.x) << "held at " << (i + 1) * 100 << " ms";
    }
    EXPECT_EQ(m_acts.m_nActs, 0) << "a stunned monster casts nothing";
    EXPECT_EQ(Held(pGrunt), std::vector<int32_t>{STUN});

    Tick(200);  // past the 2 s
    EXPECT_TRUE(Held(pGrunt).empty());
    EXPECT_EQ(m_acts.m_nActs, 1) << "free again, it bites the hero in reach";
    // With the hero gone nothing is left in reach, so the monster has no target to stop for and
    // can take up its walk again.
    IMapThing::Destroy(pHero);
    Tick(3000);
    EXPECT_GT(TileOf(pGrunt).x, ptHeld.x) << "and walks on";
    EXPECT_EQ(TileOf(pGrunt).y, START.y);
}

TEST_F(StatusScenarioTest, ThreePoisonsStackAndDrainTheHPToZeroAndNoLower)
{
    test::TestCreature* pGrunt = Make(ThingKind::Monster, START, GRUNT);
    ASSERT_NE(pGrunt, nullptr);
    const int32_t lFull = pGrunt->GetCrtPropNum(CrtProp::HP);
    ASSERT_GT(lFull, 0);
    // Each poison lands by chance; the seeded source decides which tries take.
    int nTries = 0;
    // The limit of 20 tries ends the loop even if the poison keeps missing; the check after it
    // then reports how many are held.
    while (Part(pGrunt)->CountStatus(POISON) < 3 && nTries < 20) {
        Part(pGrunt)->AddStatus(POISON, 0);
        ++nTries;
    }
    EXPECT_EQ(Held(pGrunt), (std::vector<int32_t>{POISON, POISON, POISON}));
    // The count has to stay at 3 whether or not this try lands.
    Part(pGrunt)->AddStatus(POISON, 0);
    EXPECT_EQ(Part(pGrunt)->CountStatus(POISON), 3) << "three held at most";

    Tick(250);
    const int32_t lAfterQuarter = pGrunt->GetCrtPropNum(CrtProp::HP);
    EXPECT_LT(lAfterQuarter, lFull);
    // At 5 points each, two poisons would take 10 and three 15, so a bound of 12 is met just when
    // the third one counts too.
    EXPECT_LE(lAfterQuarter, lFull - 12) << "three poisons drain faster than one (-5 each quarter second)";
    int32_t lLowest = lAfterQuarter;
    // 60 steps of 100 ms after the first 250 ms make 6250 ms, past the 5 s of the poisons. The
    // lowest value is kept from all steps, so a dip below 0 on one of them would still show at the
    // end.
    for (int i = 0; i < 60; ++i) {
        Tick(100);
        lLowest = std::min(lLowest, pGrunt->GetCrtPropNum(CrtProp::HP));
    }
    EXPECT_EQ(lLowest, 0) << "drained to 0, never below";
    EXPECT_EQ(Part(pGrunt)->CountStatus(POISON), 0) << "worn off after 5 s";
    EXPECT_EQ(Thing(pGrunt->GetUID()), pGrunt) << "poison does not kill";
}

TEST_F(StatusScenarioTest, AFreezeHoldsTheMonsterAndLeavesTheSlowThatFollowsIt)
{
    test::TestCreature* pGrunt = Make(ThingKind::Monster, START, GRUNT);
    ASSERT_NE(pGrunt, nullptr);
    // Taken before any status is held, as the full speed that the slow is compared with.
    const int32_t lSpeed = pGrunt->GetCrtPropNum(CrtProp::MoveSpeed);
    Tick(500);
    ASSERT_TRUE(Part(pGrunt)->AddStatus(FREEZE, 0));
    Tick(20);
    const POINT ptHeld = TileOf(pGrunt);
    // 2420 ms after the freeze, just short of its 2.5 s; the next 200 ms carry it to 2620 ms.
    Tick(2400);
    EXPECT_EQ(TileOf(pGrunt).x, ptHeld.x) << "frozen in place";
    EXPECT_EQ(Held(pGrunt), std::vector<int32_t>{FREEZE});

    Tick(200);  // past 2.5 s
    // The whole list is compared: the freeze must be gone and the slow must be there alone,
    // although the test never added it itself.
    EXPECT_EQ(Held(pGrunt), std::vector<int32_t>{SLOW});
    EXPECT_LT(pGrunt->GetCrtPropNum(CrtProp::MoveSpeed), lSpeed) << "slowed";
    Tick(2000);
    EXPECT_GT(TileOf(pGrunt).x, ptHeld.x) << "walks on, slowly";
}

}  // namespace
