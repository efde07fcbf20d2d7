// Creature properties: each change follows its property's rule, derived values follow their
// inputs, sums run wide and stop at the int32 edge, and the view mirrors speeds and HP.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "display/ViewCmd.h"
#include "tests/support/WorldKit.h"

namespace {

// Drives one monster through its property interface and compares return values, stored values,
// error lines and the view's state. SetRawProp plants inputs without any rule, AddCrtPropNum and
// SetCrtPropNum apply the rule of the property, and RecalcProps derives maxima, speeds, attack and
// defence from the inputs. A change of an input therefore shows in a derived value after a
// recalculation at the earliest. The last tests cover the parts attached to the creature and what
// is left of it after destruction or death.
class CreaturePropTest : public test::WorldTest {
protected:
    void SetUp() override
    {
        test::WorldTest::SetUp();
        // A skip or failed ASSERT in the base SetUp returns from that function alone, so it has to
        // be looked for here before a creature is made in a world that may not exist.
        if (IsSkipped() || HasFatalFailure())
            return;
        m_pCrt = NewCreature(ThingKind::Monster);
        ASSERT_NE(m_pCrt, nullptr);
    }
    // Not deleted by the fixture. Two tests end the creature themselves, after which this pointer
    // must not be used.
    test::TestCreature* m_pCrt = nullptr;
};

TEST_F(CreaturePropTest, ChangesFollowEachPropertysRule)
{
    // The expected log texts are spelled as byte escapes, which keeps the comparison independent
    // of the encoding of the source.
    const std::string ILLEGAL = "\xc9\xe8\xd6\xc3\xb7\xc7\xb7\xa8\xb5\xc4\xca\xf4\xd0\xd4";
    // The literal is split before "Add" because A and d are hex digits and would be read as part
    // of the last escape. "Set" starts with no hex digit and needs no split.
    const std::string NO_ADD = "\xb8\xc3\xca\xf4\xd0\xd4\xb2\xbb\xc4\xdc\xd3\xc3" "Add";
    const std::string NO_SET = "\xb8\xc3\xca\xf4\xd0\xd4\xb2\xbb\xc4\xdc\xd3\xc3Set";
    // lResult is what the call returns and lAfter what the property holds then. They differ for a
    // refused change, which returns 0 and leaves the value: an add of 5 to a max HP of 100 gives 0
    // and 100.
    struct Case {
        const char* szWhat;
        bool bSet;
        int32_t lId;
        int32_t lStart;
        int32_t lValue;
        int32_t lResult;
        int32_t lAfter;
        std::string strError;  // empty: no error line
    };
    // The bounds show in the numbers: 30 - 50 gives 0 and 30 + 500 gives the max HP of 100. No
    // recalculation runs between cases, so the extreme bonuses planted here do not reach max HP.
    const Case cases[] = {
        {"HP stops at 0", false, CrtProp::HP, 30, -50, 0, 0, ""},
        {"HP stops at max HP", false, CrtProp::HP, 30, 500, 100, 100, ""},
        {"HP in range", false, CrtProp::HP, 30, 20, 50, 50, ""},
        {"shield stops at 0", false, CrtProp::Shield, 10, -50, 0, 0, ""},
        {"a plain add goes negative", false, CrtProp::BonusAttack, 5, -10, -5, -5, ""},
        {"a plain add stops at the int32 edge", false, CrtProp::BonusMaxHP, INT32_MAX - 1, 10, INT32_MAX, INT32_MAX, ""},
        {"and at the bottom edge", false, CrtProp::BonusMaxHP, INT32_MIN + 1, -10, INT32_MIN, INT32_MIN, ""},
        {"no add on max HP", false, CrtProp::MaxHP, 100, 5, 0, 100, NO_ADD},
        {"no add on a settable one", false, CrtProp::Camp, 1, 5, 0, 1, NO_ADD},
        {"no add past the table", false, CrtProp::Count, 0, 5, 0, 0, ILLEGAL},
        {"no add below it", false, -1, 0, 5, 0, 0, ILLEGAL},
        {"set on camp", true, CrtProp::Camp, 1, 2, 2, 2, ""},
        {"no set on HP", true, CrtProp::HP, 30, 80, 0, 30, NO_SET},
        {"no set on a derived one", true, CrtProp::Attack, 0, 80, 0, 0, NO_SET},
        {"no set past the table", true, CrtProp::Count, 0, 1, 0, 0, ILLEGAL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        // Count is one past the last property and -1 is below the first; such ids go to the call
        // under test but are kept from the raw setter and the getter.
        const bool bValid = c.lId >= 0 && c.lId < CrtProp::Count;
        if (bValid)
            m_pCrt->SetRawProp(c.lId, c.lStart);
        // Cleared after the start value is planted, so that just the lines of the tested call are
        // counted.
        m_log.errors.clear();
        const int32_t lResult = c.bSet ? m_pCrt->SetCrtPropNum(c.lId, c.lValue) : m_pCrt->AddCrtPropNum(c.lId, c.lValue);
        EXPECT_EQ(lResult, c.lResult);
        if (bValid) {
            EXPECT_EQ(m_pCrt->GetCrtPropNum(c.lId), c.lAfter);
        }
        if (c.strError.empty()) {
            EXPECT_TRUE(m_log.errors.empty());
        } else {
            // One line for one refusal, naming both the rule broken and the creature. The ASSERT
            // keeps errors[0] from being read on an empty list.
            ASSERT_EQ(m_log.errors.size(), 1u);
            EXPECT_NE(m_log.errors[0].find(c.strError), std::string::npos) << m_log.errors[0];
            EXPECT_NE(m_log.errors[0].find("Name=test!"), std::string::npos) << m_log.errors[0];
        }
    }
}

TEST_F(CreaturePropTest, AddingNothingLeavesTheViewAlone_AChangeUpdatesIt)
{
    const int nBefore = test::g_ThingTrace.nUpdateViews;
    // A zero add still returns the current value, so it serves as a read; it must not cost a view
    // update.
    EXPECT_EQ(m_pCrt->AddCrtPropNum(CrtProp::HP, 0), 100);
    EXPECT_EQ(test::g_ThingTrace.nUpdateViews, nBefore);
    m_pCrt->AddCrtPropNum(CrtProp::HP, -1);
    EXPECT_EQ(test::g_ThingTrace.nUpdateViews, nBefore + 1);
}

TEST_F(CreaturePropTest, DerivedValuesFollowTheirInputs)
{
    using namespace CrtProp;
    struct Case {
        const char* szWhat;
        std::vector<std::pair<int32_t, int32_t>> inputs;
        std::vector<std::pair<int32_t, int32_t>> expect;
    };
    // Derived values are (base + bonus) plus a per mille share of that sum: (1000 + 200) + 500 per
    // mille gives 1800. Attack speed starts from a fixed 1000, so (1000 + 100) + 100 per mille
    // gives 1210. Truncation hits the share: 7 at -500 per mille loses 3, not 3.5, and leaves 4.
    // Damage reduction fits defence x 10000 / (defence + 1000): 100 gives 909, 10000 gives 9090.
    const Case cases[] = {
        {"all inputs 0: the floors",
         {{BaseMaxHP, 0}, {BaseMoveSpeed, 0}},
         {{MaxHP, 1}, {MoveSpeed, 10}, {AttackSpeed, 1000}, {Attack, 0}, {DefenseRating, 0}, {DamageReduce, 0}}},
        {"defence 100", {{BaseDefenseRating, 100}}, {{DefenseRating, 100}, {DamageReduce, 909}}},
        {"defence 1000", {{BaseDefenseRating, 1000}}, {{DamageReduce, 5000}}},
        {"defence 10000", {{BaseDefenseRating, 10000}}, {{DamageReduce, 9090}}},
        {"base, bonus and per mille",
         {{BaseMaxHP, 1000}, {BonusMaxHP, 200}, {MaxHPPermille, 500}, {BaseAttack, 40}, {BonusAttack, 10},
          {AttackPermille, -200}, {BonusAttackSpeed, 100}, {AttackSpeedPermille, 100}},
         {{MaxHP, 1800}, {Attack, 40}, {AttackSpeed, 1210}}},
        {"truncated toward zero", {{BaseAttack, 7}, {AttackPermille, -500}}, {{Attack, 4}}},
        {"a large cut meets the floors",
         {{BaseMaxHP, 100}, {MaxHPPermille, -2000}, {BaseMoveSpeed, 100}, {MoveSpeedPermille, -2000}},
         {{MaxHP, 1}, {MoveSpeed, 10}}},
        {"wide sums stop at the int32 edge",
         {{BaseMaxHP, INT32_MAX}, {BonusMaxHP, INT32_MAX}, {MaxHPPermille, 1000}, {BaseDefenseRating, INT32_MAX}},
         {{MaxHP, INT32_MAX}, {DefenseRating, INT32_MAX}, {DamageReduce, 9999}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        // The cases share one creature, so every property is cleared first; inputs that a case
        // does not name count as 0.
        for (int32_t lId = 0; lId < Count; ++lId)
            m_pCrt->SetRawProp(lId, 0);
        for (const auto& [lId, lValue] : c.inputs)
            m_pCrt->SetRawProp(lId, lValue);
        m_pCrt->RecalcProps();
        for (const auto& [lId, lValue] : c.expect)
            EXPECT_EQ(m_pCrt->GetCrtPropNum(lId), lValue) << "property " << lId;
    }
}

TEST_F(CreaturePropTest, LoweringMaxHPClipsHP)
{
    ASSERT_EQ(m_pCrt->GetCrtPropNum(CrtProp::HP), 100);
    // The bonus is stored at once but max HP stays at 100 until the recalculation below makes it
    // 60 and pulls HP down with it.
    m_pCrt->AddCrtPropNum(CrtProp::BonusMaxHP, -40);
    EXPECT_EQ(m_pCrt->GetCrtPropNum(CrtProp::HP), 100) << "adding does not recalculate";
    m_pCrt->RecalcProps();
    EXPECT_EQ(m_pCrt->GetCrtPropNum(CrtProp::MaxHP), 60);
    EXPECT_EQ(m_pCrt->GetCrtPropNum(CrtProp::HP), 60);
    m_pCrt->AddCrtPropNum(CrtProp::BonusMaxHP, 40);
    m_pCrt->RecalcProps();
    EXPECT_EQ(m_pCrt->GetCrtPropNum(CrtProp::HP), 60) << "raising it heals nothing";
}

TEST_F(CreaturePropTest, RequestsWhileDisabledGiveOneRecalculationOnEnabling)
{
    m_pCrt->SetRecalcEnabled(false);
    m_pCrt->AddCrtPropNum(CrtProp::BonusMaxHP, 50);
    // Taken after the add, which updates the view by itself, so that the later difference counts
    // recalculations alone.
    const int nBefore = test::g_ThingTrace.nUpdateViews;
    m_pCrt->RecalcProps();
    m_pCrt->RecalcProps();
    EXPECT_EQ(test::g_ThingTrace.nUpdateViews, nBefore);
    EXPECT_EQ(m_pCrt->GetCrtPropNum(CrtProp::MaxHP), 100);
    // Enabling runs the postponed work at once: two requests become one recalculation, max HP goes
    // from 100 to 150, and the pending mark is cleared.
    m_pCrt->SetRecalcEnabled(true);
    EXPECT_EQ(test::g_ThingTrace.nUpdateViews, nBefore + 1);
    EXPECT_EQ(m_pCrt->GetCrtPropNum(CrtProp::MaxHP), 150);
    EXPECT_EQ(m_pCrt->IsRecalcPending(), 0);
    m_pCrt->SetRecalcEnabled(true);
    EXPECT_EQ(test::g_ThingTrace.nUpdateViews, nBefore + 1) << "nothing was pending";
}

TEST_F(CreaturePropTest, TheViewShowsSpeedsAndTheHPBar)
{
    m_pCrt->AddCrtPropNum(CrtProp::BonusMoveSpeed, 20);
    m_pCrt->AddCrtPropNum(CrtProp::BonusAttackSpeed, 300);
    m_pCrt->RecalcProps();
    // No recalculation follows, so the HP change alone has to reach the bar: 25 of 100 is 25
    // percent. The speeds needed the call above.
    m_pCrt->AddCrtPropNum(CrtProp::HP, -75);
    test::TestView* pView = m_pCrt->GetTestView();
    ASSERT_NE(pView, nullptr);
    EXPECT_EQ(pView->GetItemPropNum(ViewProp::MoveSpeed), 120);
    EXPECT_EQ(pView->GetItemPropNum(ViewProp::AttackSpeed), 1300);
    EXPECT_EQ(pView->GetHPPercent(), 25);
}

// A part that writes down what its creature asks of it.
struct TracePart : IAIPart {
    // The list belongs to the test and must outlive the part, which still writes to it while being
    // released.
    TracePart(std::vector<std::string>* pTrace) : m_pTrace(pTrace) {}
    bool Create(ICreature* pOwner, int32_t, int32_t) override
    {
        m_pOwner = pOwner;
        return true;
    }
    CrtPartType GetPartType() override { return CrtPartType::AI; }
    ICreature* GetOwner() override { return m_pOwner; }
    bool CanUseAISkill(int32_t) override { return false; }
    bool UseAISkill(int32_t) override { return false; }
    // Ends with the part deleting itself, so it has to come from new, its entry must be written
    // first, and nothing may touch the part afterwards.
    void Release() override
    {
        m_pTrace->push_back("release");
        delete this;
    }
    void Forbid(bool bForbid) override { m_pTrace->push_back(bForbid ? "forbid" : "allow"); }
    void Jump(int32_t lX, int32_t lY, bool bKeepAI) override
    {
        m_pTrace->push_back("jump " + std::to_string(lX) + "," + std::to_string(lY) + (bKeepAI ? " keep" : ""));
    }
    std::vector<std::string>* m_pTrace;
    ICreature* m_pOwner = nullptr;
};

TEST_F(CreaturePropTest, PartsTakeTheForwardedCallsAndGoWithTheCreature)
{
    std::vector<std::string> trace;
    // From here the creature owns the part; the test neither keeps the pointer nor deletes it.
    m_pCrt->SetPart(CrtPartType::AI, new TracePart(&trace));
    m_pCrt->PauseAI(true);
    m_pCrt->PauseSkill(true);  // no skill part: nothing
    m_pCrt->PauseAI(false);
    m_pCrt->Jump(90, 93, true);
    EXPECT_EQ(m_pCrt->GetPart(CrtPartType::Status), nullptr);
    EXPECT_NE(m_pCrt->GetPart(CrtPartType::AI), nullptr);
    // Destroying the creature must release the part, which shows as the last entry of the trace.
    // The fixture's pointer is stale from here on.
    IMapThing::Destroy(m_pCrt);
    EXPECT_EQ(trace, (std::vector<std::string>{"forbid", "allow", "jump 90,93 keep", "release"}));
}

TEST_F(CreaturePropTest, ADyingCreatureLeavesItsViewToPlayTheDeath)
{
    // View and UID are fetched first, since the creature cannot be asked once it has died.
    test::TestView* pView = m_pCrt->GetTestView();
    const int32_t lUID = m_pCrt->GetUID();
    m_pCrt->Die();
    EXPECT_EQ(Thing(lUID), nullptr);
    // The view survives its creature: it is dying, is detached from the thing, and can still be
    // read until the tick below lets it finish.
    EXPECT_TRUE(pView->IsDying());
    EXPECT_EQ(pView->GetThing(), nullptr);
    Tick(1000);  // the view deletes itself once the death has played; ASan watches
}

}  // namespace
