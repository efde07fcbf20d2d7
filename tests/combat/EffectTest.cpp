// Effects on a creature: what each changes while started, and that stopping gives it all back.
#include <gtest/gtest.h>

#include "combat/EffectCondition.h"
#include "combat/StatusLogText.h"
#include "tests/support/ResRows.h"
#include "tests/support/StatusKit.h"

namespace {

using test::TestCreature;

// Starts effects on a creature, directly or through a status, then checks what changed and that
// Stop undoes it. The tables give effects and statuses as rows, the fixture loads them and makes
// one creature per test, and Make keeps the effects for release at the end. Some tests watch a
// property, others a pause count on a part, the answer to an asked event or the statuses held.
// Several go on ticking after Stop, to show that no timer or subscription stays behind.
const std::vector<test::ResRow> EFFECTS = {
    test::EffectRow(
        "Props", 1, 1, "",
        {test::ParamsLevelRow("Clamped", 1001, "1, 100, 13, -50"), test::ParamsLevelRow("Bonus", 1002, "1, 100")}),
    test::EffectRow("ForbidSkill", 2001, 100),
    test::EffectRow("ForbidAI", 3001, 101),
    test::EffectRow("BlockHit", 4001, 102),
    test::EffectRow("PreventDeath", 4002, 106),
    test::EffectRow("Regenerate", 6001, 10, "100"),
    test::EffectRow("ClearFlags", 8001, 103, "1, 3"),
    test::EffectRow("ClearIds", 8002, 104, "5001, 6000"),
    test::EffectRow("Vanish", 9001, 9, "0"),
    test::EffectRow("Row", 11001, 5, "20001"),
    test::EffectRow("Edge", 12001, 105, "3"),
};

// Status ids and effect ids are separate number ranges: status 1001 runs effect 1002, while status
// 9001 runs effect 9001. Effect 11001 names status 20001 in its parameter. EffDown on 1001 is what
// lets the creature's resistance weaken the effect.
const std::vector<test::ResRow> STATUSES = {
    test::LastingStatusRow("Weak", 1001, {{"EffDown", "1"}, {"Effect", "1002"}}),
    test::LevelledStatusRow("Kind5", 5, {5001, 5002}),
    test::LevelledStatusRow("Kind6", 6, {6001, 6002}),
    test::BothFlagsStatusRow(7001),
    test::OneFlagStatusRow(8001),
    test::LastingStatusRow("Gone", 9001, {{"Effect", "9001"}}),
    test::LastingStatusRow("RowMark", 20001),
};

class EffectTest : public test::StatusWorldTest {
protected:
    void SetUp() override
    {
        StatusWorldTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(Load(EFFECTS, STATUSES)) << ::testing::PrintToString(m_log.errors);
        m_pCrt = Crt();
        ASSERT_NE(m_pCrt, nullptr);
    }
    void TearDown() override
    {
        // Released before the base class takes the world down. A test that destroys its creature
        // earlier stops the effect itself, since the release comes this late.
        for (CEffect* pEffect : m_vecEffects)
            pEffect->Release();
        StatusWorldTest::TearDown();
    }
    // An effect the test releases at the end.
    CEffect* Make(int32_t lID)
    {
        // A refused definition gives null, which is passed on but not stored, so TearDown can
        // release the whole list without a check.
        CEffect* pEffect = g_pStatusMgr->CreateEffect(lID);
        if (pEffect)
            m_vecEffects.push_back(pEffect);
        return pEffect;
    }
    TestCreature* m_pCrt = nullptr;
    std::vector<CEffect*> m_vecEffects;
};

TEST_F(EffectTest, AddPropTakesBackExactlyWhatItChanged)
{
    m_pCrt->SetRawProp(CrtProp::MultiTargetBonus, 30);
    const int32_t lBonusBefore = m_pCrt->GetCrtPropNum(CrtProp::BonusMaxHP);
    // Effect 1001 holds two pairs of property and amount: +100 on the first and -50 on the second.
    auto* pEffect = static_cast<CEffectAddProp*>(Make(1001));
    ASSERT_NE(pEffect, nullptr);
    ASSERT_TRUE(pEffect->Start(m_pCrt, nullptr));
    EXPECT_EQ(m_pCrt->GetCrtPropNum(CrtProp::BonusMaxHP), lBonusBefore + 100);
    EXPECT_EQ(m_pCrt->GetCrtPropNum(CrtProp::MultiTargetBonus), 0) << "clamped at 0";
    // The entry keeps the change that really happened. 30 - 50 would be -20, the property stops at
    // 0, so -30 is recorded and Stop adds 30. Giving back the 50 of the definition would leave the
    // creature with 20 more than before.
    EXPECT_EQ(pEffect->GetEntries()[1].lApplied, -30);
    EXPECT_FALSE(pEffect->Start(m_pCrt, nullptr)) << "already started";
    EXPECT_TRUE(pEffect->Stop());
    EXPECT_EQ(m_pCrt->GetCrtPropNum(CrtProp::BonusMaxHP), lBonusBefore);
    EXPECT_EQ(m_pCrt->GetCrtPropNum(CrtProp::MultiTargetBonus), 30) << "30 back, not 50";
}

TEST_F(EffectTest, ResistanceWeakensAttributeEffectsOfAWeakeningStatusOnly)
{
    // Resistance counts in thousandths: 200 takes a fifth of the 100, leaving 80, and 1000 takes
    // it whole. 1500 is held to 1000; otherwise the gain would be 100 - 150 = -50.
    struct Case {
        int32_t lResist;
        bool bThroughStatus;
        int32_t lGain;
    } cases[] = {
        {200, true, 80},
        {200, false, 100},  // a passive skill's effect has no status
        {1000, true, 0},
        {1500, true, 0},  // never more than all of it: a bonus stays no penalty
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "resist " << c.lResist << (c.bThroughStatus ? " status" : " passive"));
        TestCreature* pCrt = Crt();
        pCrt->SetRawProp(CrtProp::StatusResist, c.lResist);
        const int32_t lBefore = pCrt->GetCrtPropNum(CrtProp::BonusMaxHP);
        if (c.bThroughStatus) {
            ASSERT_TRUE(Part(pCrt)->AddStatus(1001, 0));
        } else {
            ASSERT_TRUE(Make(1002)->Start(pCrt, nullptr));
        }
        EXPECT_EQ(pCrt->GetCrtPropNum(CrtProp::BonusMaxHP) - lBefore, c.lGain);
        // The effect stays in the list until TearDown, but its creature is destroyed on the next
        // line, so it is stopped while the creature still exists.
        if (!c.bThroughStatus)
            m_vecEffects.back()->Stop();
        IMapThing::Destroy(pCrt);
    }
}

TEST_F(EffectTest, DefinitionsWithWrongParametersAreNotMade)
{
    // Each row names the type, its parameters and the specific error. Type 1 wants pairs, so 3 and
    // 0 parameters are refused, as are the property numbers 0 and 22; type 103 refuses the flag
    // number 33.
    struct Case {
        int32_t lType;
        const char* szParams;
        std::string strError;
    } cases[] = {
        {1, "1, 100, 3", test::Line(StatusLog::PARAM_NUM, 3)},
        {1, "", test::Line(StatusLog::PARAM_NUM, 0)},
        {1, "22, 100", StatusLog::ATTR_TYPE},
        {1, "0, 100", StatusLog::ATTR_TYPE},
        {5, "1, 2", test::Line(StatusLog::PARAM_NUM, 2)},
        {9, "", test::Line(StatusLog::PARAM_NUM, 0)},
        {10, "", test::Line(StatusLog::PARAM_NUM, 0)},
        {103, "", test::Line(StatusLog::PARAM_NUM, 0)},
        {103, "1, 33", StatusLog::FLAG_RANGE},
        {105, "", test::Line(StatusLog::PARAM_NUM, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "type " << c.lType << " (" << c.szParams << ")");
        std::string strEffect = "Bad : effect #30001 {\n    TypeID = " + std::to_string(c.lType) + "\n";
        // An empty string leaves the Params line out altogether, which the effect sees as a count
        // of 0.
        if (*c.szParams)
            strEffect += std::string("    Params = ") + c.szParams + "\n";
        strEffect += "}\n";
        ASSERT_TRUE(Load(strEffect, "")) << ::testing::PrintToString(m_log.errors);
        // Cleared after loading, so the errors looked at below come from creating the effect and
        // not from reading the text.
        m_log.errors.clear();
        EXPECT_EQ(g_pStatusMgr->CreateEffect(30001), nullptr);
        EXPECT_TRUE(HasError(c.strError)) << ::testing::PrintToString(m_log.errors);
        // Besides the specific reason, a general message with the id of the effect is logged.
        EXPECT_TRUE(HasError(test::Line(StatusLog::EFFECT_CREATE, 30001)));
    }
}

TEST_F(EffectTest, RefusingEffectsAnswerNoUntilStopped)
{
    struct Case {
        int32_t lID;
        ThingEvt eSub;
    } cases[] = {{4001, ThingEvt::Hit}, {4002, ThingEvt::Die}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lID);
        CEffect* pEffect = Make(c.lID);
        ASSERT_NE(pEffect, nullptr);
        // Without a refusing effect the answer is yes. Asking before, during and after shows that
        // the no comes from the effect alone, and both cases can share the one creature.
        EXPECT_TRUE(m_pCrt->QueryEvent(c.eSub));
        ASSERT_TRUE(pEffect->Start(m_pCrt, nullptr));
        EXPECT_FALSE(m_pCrt->QueryEvent(c.eSub));
        EXPECT_TRUE(pEffect->Stop());
        EXPECT_TRUE(m_pCrt->QueryEvent(c.eSub)) << "the subscription went with the stop";
    }
}

TEST_F(EffectTest, ForbiddingEffectsBalanceTheirPauses)
{
    auto* pSkill = new test::CountingPart(CrtPartType::Skill);
    auto* pAI = new test::CountingPart(CrtPartType::AI);
    m_pCrt->SetPart(CrtPartType::Skill, pSkill);
    m_pCrt->SetPart(CrtPartType::AI, pAI);
    CEffect* pForbidSkill = Make(2001);
    CEffect* pForbidAI = Make(3001);
    ASSERT_TRUE(pForbidSkill->Start(m_pCrt, nullptr));
    ASSERT_TRUE(pForbidAI->Start(m_pCrt, nullptr));
    EXPECT_EQ(pSkill->m_lCount, 1);
    EXPECT_EQ(pAI->m_lCount, 1);
    pForbidSkill->Stop();
    pForbidAI->Stop();
    // A second Stop must change nothing. Without that the count would fall to -1, and a later
    // pause would bring it only to 0.
    pForbidAI->Stop();
    EXPECT_EQ(pSkill->m_lCount, 0);
    EXPECT_EQ(pAI->m_lCount, 0);
}

TEST_F(EffectTest, EdgeZoneForbidsSkillsOnlyNearTheLeftEdge)
{
    auto* pSkill = new test::CountingPart(CrtPartType::Skill);
    // The zone reaches 3 tiles from the edge, 87 + 3 = 90, so columns 88 and 89 are inside and 90
    // is already outside.
    TestCreature* pCrt = Crt(ThingKind::Monster, {88, 95});  // left edge 87, zone below 90
    pCrt->SetPart(CrtPartType::Skill, pSkill);
    CEffect* pEffect = Make(12001);
    ASSERT_TRUE(pEffect->Start(pCrt, nullptr));
    // Checked before a frame has run: Start itself looks at the position, while later moves are
    // noticed at the next tick.
    EXPECT_EQ(pSkill->m_lCount, 1);
    Tick(20);
    EXPECT_EQ(pSkill->m_lCount, 1) << "held once while inside";
    pCrt->MoveToTile(90, 95);
    Tick(5);
    EXPECT_EQ(pSkill->m_lCount, 0);
    pCrt->MoveToTile(89, 95);
    Tick(5);
    EXPECT_EQ(pSkill->m_lCount, 1);
    pCrt->MoveToTile(95, 95);
    Tick(5);
    // The creature left the zone before this, so the pause was already given back; another release
    // here would make the count -1.
    pEffect->Stop();
    EXPECT_EQ(pSkill->m_lCount, 0) << "stopped outside: the count is unchanged";
    Tick(100);
    // Back inside the zone after the stop, where a timer still running would raise the count
    // again.
    pCrt->MoveToTile(88, 95);
    Tick(100);
    EXPECT_EQ(pSkill->m_lCount, 0) << "no timer after the stop";
}

TEST_F(EffectTest, ClearStatusRemovesAndRefusesItsIds)
{
    for (int32_t lID : {5001, 6002, 6001, 5002})
        ASSERT_TRUE(Part(m_pCrt)->AddStatus(lID, 0));
    CEffect* pEffect = Make(8002);
    ASSERT_TRUE(pEffect->Start(m_pCrt, nullptr));
    // The id 5001 takes away exactly that status and leaves 5002. The id 6000 stands for kind 6
    // and takes one status of it: 6002, which was added before 6001.
    EXPECT_EQ(Held(m_pCrt), (std::vector<int32_t>{6001, 5002})) << "5001, and one of kind 6";
    struct Case {
        int32_t lID;
        bool bAccepted;
    } cases[] = {{5001, false}, {6000, false}, {5002, true}, {6001, true}};
    // Refusing goes by the exact id, unlike the removal: 6000 itself is turned down, but 6001 is
    // accepted although it is of kind 6.
    for (const Case& c : cases)
        EXPECT_EQ(AddStatusAsked(m_pCrt, c.lID, 0), c.bAccepted) << c.lID;
    EXPECT_FALSE(Part(m_pCrt)->AddStatus(5001, 0));
    pEffect->Stop();
    EXPECT_TRUE(Part(m_pCrt)->AddStatus(5001, 0));
}

TEST_F(EffectTest, ClearStatusFlagRemovesAndRefusesStatusesWithEveryFlag)
{
    // 7001 carries both flags and is added twice, 8001 carries one of them.
    for (int32_t lID : {7001, 8001, 7001})
        ASSERT_TRUE(Part(m_pCrt)->AddStatus(lID, 0));
    auto* pEffect = static_cast<CEffectClearStatusFlag*>(Make(8001));
    // Flags are numbered from 1, so 1 and 3 give the bits 1 and 4, together 5.
    EXPECT_EQ(pEffect->GetMask(), 5);
    ASSERT_TRUE(pEffect->Start(m_pCrt, nullptr));
    // Both copies of 7001 are gone, so the removal does not end at the first match. 8001 stays
    // because part of the mask is not enough.
    EXPECT_EQ(Held(m_pCrt), std::vector<int32_t>{8001});
    EXPECT_FALSE(Part(m_pCrt)->AddStatus(7001, 0));
    EXPECT_TRUE(Part(m_pCrt)->AddStatus(8001, 0));
    // 5 | 8 is 13, which holds both wanted bits; a further flag does not save the status from
    // being refused.
    EXPECT_FALSE(AddStatusAsked(m_pCrt, 99, 5 | 8));
    pEffect->Stop();
    EXPECT_TRUE(Part(m_pCrt)->AddStatus(7001, 0));
}

TEST_F(EffectTest, RegenerationCarriesTheFractionAndNeverKills)
{
    m_pCrt->SetRawProp(CrtProp::HP, 10);
    CEffect* pEffect = Make(6001);
    ASSERT_TRUE(pEffect->Start(m_pCrt, nullptr));
    std::vector<int32_t> gains;
    for (int i = 0; i < 4; ++i) {
        const int32_t lBefore = m_pCrt->GetCrtPropNum(CrtProp::HP);
        // 100 points a second are 2.5 in 25 ms. The first step gives 2 and keeps the half, the
        // second makes 3 of it, and so on: 10 points in 100 ms. Rounding each step down by itself
        // would give 8.
        Tick(25);
        gains.push_back(m_pCrt->GetCrtPropNum(CrtProp::HP) - lBefore);
    }
    EXPECT_EQ(gains, (std::vector<int32_t>{2, 3, 2, 3}));
    pEffect->Stop();
    const int32_t lHP = m_pCrt->GetCrtPropNum(CrtProp::HP);
    Tick(100);
    EXPECT_EQ(m_pCrt->GetCrtPropNum(CrtProp::HP), lHP) << "no timer after the stop";
}

TEST_F(EffectTest, TimeDieZeroTakesTheCreatureAwayAtTheNextCheck)
{
    // Only the ids are used after the tick, because the creature behind m_pCrt no longer exists
    // then.
    const int32_t lUID = m_pCrt->GetUID();
    TestCreature* pOther = Crt();
    const int32_t lOther = pOther->GetUID();
    ASSERT_TRUE(Part(m_pCrt)->AddStatus(9001, 0));
    ASSERT_TRUE(Part(pOther)->AddStatus(9001, 0));
    // Removed before a frame has run, which stops the effect ahead of its first check. It also
    // shows that a time of 0 does not take the creature away within Start.
    EXPECT_TRUE(Part(pOther)->RemoveStatus(9001));
    const size_t nReleased = test::g_ThingTrace.releasedUIDs.size();
    Tick(5);
    EXPECT_EQ(Thing(lUID), nullptr);
    // Exactly one more release: the creature goes once, and the other one is not taken with it.
    EXPECT_EQ(test::g_ThingTrace.releasedUIDs.size(), nReleased + 1);
    EXPECT_NE(Thing(lOther), nullptr) << "its status ended in time";
    Tick(100);
    EXPECT_NE(Thing(lOther), nullptr);
}

// A hero whose status part is made with it, before Created is posted.
class PartHero : public TestCreature {
public:
    PartHero() : TestCreature(ThingKind::Actor) {}
    // The part is set before the base creation, so anything that reacts to the new hero during
    // that call can already give it a status. In the other order the row effect would find no part
    // on a hero who comes later.
    bool Create(const void* pParams, int32_t lSize) override
    {
        SetPart(CrtPartType::Status, g_pStatusMgr->CreateStatusPart(this));
        return TestCreature::Create(pParams, lSize);
    }
};

TEST_F(EffectTest, RowStatusReachesEveryHeroOnTheRowAndLaterOnes)
{
    // Put in before the heroes are made, so each of them has a status part. The former maker is
    // kept and set back at the end of the test.
    const auto old = g_pThingMgr->SetThingClass(ThingKind::Actor, [] { return static_cast<IMapThing*>(new PartHero); });
    TestCreature* pOnRow = Crt(ThingKind::Actor, {90, 93});
    TestCreature* pOffRow = Crt(ThingKind::Actor, {90, 95});
    TestCreature* pCaster = Crt(ThingKind::Actor, {95, 93});
    CEffect* pEffect = Make(11001);
    // The row is that of the caster, y 93. Heroes already on it get the status at once, the one on
    // y 95 does not.
    ASSERT_TRUE(pEffect->Start(pCaster, nullptr));
    EXPECT_EQ(Held(pOnRow), std::vector<int32_t>{20001});
    EXPECT_EQ(Held(pCaster), std::vector<int32_t>{20001});
    EXPECT_TRUE(Held(pOffRow).empty());
    // Made while the effect runs: the status reaches it through its creation, with no tick in
    // between.
    TestCreature* pLater = Crt(ThingKind::Actor, {92, 93});
    EXPECT_EQ(Held(pLater), std::vector<int32_t>{20001});
    pEffect->Stop();
    EXPECT_TRUE(Held(pOnRow).empty());
    EXPECT_TRUE(Held(pLater).empty());
    EXPECT_EQ(Held(pCaster), std::vector<int32_t>{20001}) << "its own creature keeps it";
    // On the row as well, but after the stop, so it has to stay without the status.
    TestCreature* pAfter = Crt(ThingKind::Actor, {93, 93});
    EXPECT_TRUE(Held(pAfter).empty()) << "no subscription after the stop";
    g_pThingMgr->SetThingClass(ThingKind::Actor, old);
}

}  // namespace
