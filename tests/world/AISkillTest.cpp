// The AI skills on the headless world: the guard skill's places, its refill wait and its
// columns, guards following their owner and staying on the map; the formation skill's
// summons, its cycle of formations with the battle area's right edge, its 200 ms moves and
// skill pauses, and how it ends once its owner is gone.
#include <gtest/gtest.h>

#include <vector>

#include "engine/TimeAxis.h"
#include "map/MapMgr.h"
#include "tests/support/AIKit.h"
#include "world/AISkillZhaoHuanDL.h"
#include "world/AISkillZhaoHuanHB.h"
#include "world/FunThing.h"
#include "world/MonsterId.h"

namespace {

using test::AIWorldTest;
using test::TestCreature;

// The tile the guard tests put their owner on. They compare positions relative to it, so another
// tile has to leave room for the guards around it and lie at least two columns inside the battle
// area.
constexpr POINT BASE{96, 95};
// The AI skill type number the manager and the owner's AI are asked for. It is not
// CAISkillZhaoHuanDL::GUARDS, which counts the guard places.
constexpr int32_t GUARDS = 1;
constexpr int32_t FORMATIONS = 2;

// Raised by the Counted destructors and set back to 0 in SetUp. A test can so tell that a skill is
// gone without touching its pointer, which no longer points to anything by then.
int g_nSkillsGone = 0;

// The real skills, counting their deletions.
template <typename T>
class Counted : public T {
protected:
    // The override relies on a virtual base destructor, so the count goes up whichever base
    // pointer the deletion goes through. Being protected, it keeps tests from using delete
    // directly; they go through IMapThing::Destroy.
    ~Counted() override { ++g_nSkillsGone; }
};

// Swaps the manager's factories for the two skill types with counting ones, so every skill an
// owner makes during a test is counted when it is deleted. The factories found in the manager are
// kept and put back afterwards.
class AISkillTest : public AIWorldTest {
protected:
    void SetUp() override
    {
        AIWorldTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        g_nSkillsGone = 0;
        // SetAISkillClass hands back the factory it replaces. The swap has to come before a test
        // asks an owner for a skill, since a skill made earlier would not be a counting one.
        m_pOldDL = g_pAIMgr->SetAISkillClass(GUARDS, [] { return static_cast<CAISkill*>(new Counted<CAISkillZhaoHuanDL>); });
        m_pOldHB = g_pAIMgr->SetAISkillClass(FORMATIONS, [] { return static_cast<CAISkill*>(new Counted<CAISkillZhaoHuanHB>); });
        m_bClasses = true;
    }
    void TearDown() override
    {
        // When SetUp left early the saved factories are still null, and putting them back would
        // leave the manager without its classes. The restore comes before the base TearDown
        // because it still needs the manager.
        if (m_bClasses) {
            g_pAIMgr->SetAISkillClass(GUARDS, m_pOldDL);
            g_pAIMgr->SetAISkillClass(FORMATIONS, m_pOldHB);
        }
        AIWorldTest::TearDown();
    }

    // The owner's AI skill of that type, made on first demand.
    template <typename T>
    T* SkillOf(ICreature* pOwner, int32_t lType)
    {
        // Called for its side effect: asking makes the skill, and the answer is dropped because
        // the skill is wanted even when it can't be used yet. The cast below then gives null if no
        // skill was made or it has another class.
        AI(pOwner)->CanUseAISkill(lType);
        return dynamic_cast<T*>(AI(pOwner)->FindAISkill(lType));
    }

    // Compares exact world points, which is stricter than ExpectOnTile: a thing standing a few
    // points off its tile's origin passes there and fails here.
    static void ExpectAt(IMapThing* pThing, POINT ptWorld)
    {
        const POINT pt = WorldOf(pThing);
        EXPECT_EQ(pt.x, ptWorld.x);
        EXPECT_EQ(pt.y, ptWorld.y);
    }
    static void ExpectOnTile(IMapThing* pThing, POINT ptTile)
    {
        const POINT pt = TileOf(pThing);
        EXPECT_EQ(pt.x, ptTile.x);
        EXPECT_EQ(pt.y, ptTile.y);
    }

    // The factories SetAISkillClass returned in SetUp. They mean something only while m_bClasses
    // is true.
    CAIMgr::AISkillAllocFn m_pOldDL = nullptr;
    CAIMgr::AISkillAllocFn m_pOldHB = nullptr;
    bool m_bClasses = false;
};

// Puts the saved factories back for the length of the test and checks what the manager makes by
// type number. The counting factories return at the end, so TearDown finds the state SetUp left.
TEST_F(AISkillTest, TheManagerMakesTheSkillsAndObjectsOfItsTypes)
{
    // The classes the game starts with, not the counting ones of this fixture.
    const CAIMgr::AISkillAllocFn pfnDL = g_pAIMgr->SetAISkillClass(GUARDS, m_pOldDL);
    const CAIMgr::AISkillAllocFn pfnHB = g_pAIMgr->SetAISkillClass(FORMATIONS, m_pOldHB);
    // Type 3 belongs to neither class, so both casts have to give null for it. The checks on the
    // object itself are conditional because nothing may have been made for that number.
    for (int32_t lType : {GUARDS, FORMATIONS, 3}) {
        SCOPED_TRACE(lType);
        CAISkill* pSkill = g_pAIMgr->CreateAISkill(lType);
        EXPECT_EQ(dynamic_cast<CAISkillZhaoHuanDL*>(pSkill) != nullptr, lType == GUARDS);
        EXPECT_EQ(dynamic_cast<CAISkillZhaoHuanHB*>(pSkill) != nullptr, lType == FORMATIONS);
        if (pSkill) {
            EXPECT_EQ(pSkill->GetAISkillType(), lType);
            EXPECT_EQ(pSkill->GetKind(), ThingKind::SkillObj);
        }
        IMapThing::Destroy(pSkill);
    }
    g_pAIMgr->SetAISkillClass(GUARDS, pfnDL);
    g_pAIMgr->SetAISkillClass(FORMATIONS, pfnHB);
    EXPECT_EQ(g_pAIMgr->CreateAIObj(0), nullptr);
    EXPECT_EQ(g_pAIMgr->CreateAIObj(3), nullptr);
}

// One use fills all the places at once. Positions are checked as the owner's world point plus the
// offset of the place, first where the owner was made and then after it has moved.
TEST_F(AISkillTest, GuardsSurroundTheOwnerAndFollowIt)
{
    TestCreature* pOwner = Make(ThingKind::Monster, BASE);
    ASSERT_NE(pOwner, nullptr);
    EXPECT_TRUE(AI(pOwner)->CanUseAISkill(GUARDS));
    ASSERT_TRUE(AI(pOwner)->UseAISkill(GUARDS));
    auto* pSkill = dynamic_cast<CAISkillZhaoHuanDL*>(AI(pOwner)->FindAISkill(GUARDS));
    ASSERT_NE(pSkill, nullptr);
    EXPECT_FALSE(AI(pOwner)->CanUseAISkill(GUARDS)) << "all four places taken";

    const POINT ptStart = WorldOf(pOwner);
    for (int32_t i = 0; i < CAISkillZhaoHuanDL::GUARDS; ++i) {
        SCOPED_TRACE(i);
        auto* pGuard = static_cast<TestCreature*>(Fun_GetMonster(pSkill->GetGuardUID(i)));
        ASSERT_NE(pGuard, nullptr);
        EXPECT_EQ(pGuard->GetMonsterId(), ToInt(MonsterId::Guard));
        ExpectAt(pGuard, Plus(ptStart, CAISkillZhaoHuanDL::GUARD_OFFSETS[i]));
    }

    pOwner->MoveToTile(BASE.x + 1, BASE.y + 1);
    Tick(5);
    const POINT ptMoved = WorldOf(pOwner);
    // Without a real move the second loop would compare the guards with their old places and pass
    // even if they never followed.
    ASSERT_NE(ptMoved.x, ptStart.x);
    for (int32_t i = 0; i < CAISkillZhaoHuanDL::GUARDS; ++i) {
        SCOPED_TRACE(i);
        ExpectAt(Fun_GetMonster(pSkill->GetGuardUID(i)), Plus(ptMoved, CAISkillZhaoHuanDL::GUARD_OFFSETS[i]));
    }
}

// Walks the refill wait up to its last 5 ms. Place 2 is lost first and starts the wait, place 0 is
// lost 1000 ms later, and one use after the wait has to fill both.
TEST_F(AISkillTest, ALostGuardsPlaceRefillsAloneAfterFourSecondsOfWorldTime)
{
    TestCreature* pOwner = Make(ThingKind::Monster, BASE);
    ASSERT_NE(pOwner, nullptr);
    Tick(50);  // the world clock away from 0, which means no loss
    ASSERT_TRUE(AI(pOwner)->CanUseAISkill(GUARDS));
    ASSERT_TRUE(AI(pOwner)->UseAISkill(GUARDS));
    auto* pSkill = dynamic_cast<CAISkillZhaoHuanDL*>(AI(pOwner)->FindAISkill(GUARDS));
    ASSERT_NE(pSkill, nullptr);
    int32_t lUIDs[CAISkillZhaoHuanDL::GUARDS];
    for (int32_t i = 0; i < CAISkillZhaoHuanDL::GUARDS; ++i)
        lUIDs[i] = pSkill->GetGuardUID(i);

    IMapThing::Destroy(Fun_GetMonster(lUIDs[2]));
    Tick(5);
    // The skill notices the loss during the tick just before, so the wait is measured from this
    // time and not from the Destroy call.
    const uint32_t uLost = g_pTimeAxis->GetTime();
    EXPECT_EQ(pSkill->GetGuardUID(2), 0);
    // Another loss meanwhile does not restart the wait.
    Tick(1000);
    IMapThing::Destroy(Fun_GetMonster(lUIDs[0]));
    // Since uLost, 1000 + (REFILL_WAIT_MS - 1000 - 5) = REFILL_WAIT_MS - 5 has passed. The next 5
    // ms complete the wait. Had the loss of place 0 restarted it, the skill would still be refused
    // then for about another 1000 ms.
    Tick(CAISkillZhaoHuanDL::REFILL_WAIT_MS - 1000 - 5);
    ASSERT_EQ(g_pTimeAxis->GetTime() - uLost, CAISkillZhaoHuanDL::REFILL_WAIT_MS - 5);
    EXPECT_FALSE(AI(pOwner)->CanUseAISkill(GUARDS));
    Tick(5);
    EXPECT_TRUE(AI(pOwner)->CanUseAISkill(GUARDS));

    ASSERT_TRUE(AI(pOwner)->UseAISkill(GUARDS));
    // The guards that survived keep their UIDs, so a refill makes monsters for the empty places
    // and leaves the taken ones alone.
    EXPECT_EQ(pSkill->GetGuardUID(1), lUIDs[1]);
    EXPECT_EQ(pSkill->GetGuardUID(3), lUIDs[3]);
    for (int32_t i : {0, 2}) {
        SCOPED_TRACE(i);
        EXPECT_NE(pSkill->GetGuardUID(i), 0);
        EXPECT_NE(pSkill->GetGuardUID(i), lUIDs[i]);
        ExpectAt(Fun_GetMonster(pSkill->GetGuardUID(i)), Plus(WorldOf(pOwner), CAISkillZhaoHuanDL::GUARD_OFFSETS[i]));
    }
    EXPECT_FALSE(AI(pOwner)->CanUseAISkill(GUARDS)) << "the wait was cleared, the places are full";
}

TEST_F(AISkillTest, TheGuardSkillNeedsItsOwnerTwoColumnsInsideTheBattleArea)
{
    const RECT rc = Scene().m_rcBattle;
    struct Case {
        int32_t lX;
        bool bCan;
    };
    // The accepted columns run from left + 2 to right - 3, both included. Each bound is tested
    // together with its refused neighbour, so a shift by one column in either direction fails.
    const Case cases[] = {
        {rc.left, false}, {rc.left + 1, false}, {rc.left + 2, true}, {rc.right - 3, true}, {rc.right - 2, false}, {rc.right + 1, false},
    };
    TestCreature* pOwner = Make(ThingKind::Monster, BASE);
    ASSERT_NE(pOwner, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lX - rc.left);
        pOwner->MoveToTile(c.lX, BASE.y);
        // The skill is asked but never used here, so its places stay empty and no refill wait
        // runs. The answer depends on the column alone.
        EXPECT_EQ(AI(pOwner)->CanUseAISkill(GUARDS), c.bCan);
    }
}

TEST_F(AISkillTest, AGuardWhosePlaceIsOffTheMapStaysWhereItWasMade)
{
    // The first tile along the map's top row whose place 1 (up and right) is off the map.
    POINT ptEdge{-1, -1};
    // The break below leaves only the inner loop; the outer one stops because ptEdge.x is no
    // longer negative. If no tile fits, it stays -1 and the assertion after the search reports it.
    for (LONG y = 0; y < g_pMapMgr->GetMapHeight() && ptEdge.x < 0; ++y)
        for (LONG x = 0; x < g_pMapMgr->GetMapWidth(); ++x) {
            const POINT pt{x, y};
            const POINT ptPlace = Plus(g_pMapMgr->TileToWorld(pt), CAISkillZhaoHuanDL::GUARD_OFFSETS[1]);
            if (g_pMapMgr->IsValidTile(pt) && !g_pMapMgr->IsValidTile(g_pMapMgr->WorldToTile(ptPlace))) {
                ptEdge = pt;
                break;
            }
        }
    ASSERT_GE(ptEdge.x, 0);
    TestCreature* pOwner = Make(ThingKind::Monster, ptEdge);
    ASSERT_NE(pOwner, nullptr);
    AI(pOwner)->CanUseAISkill(GUARDS);  // made; the owner may stand outside the battle area
    // Has to succeed even if the question before it was answered with no: the battle area limits
    // CanUseAISkill, not the use itself.
    ASSERT_TRUE(AI(pOwner)->UseAISkill(GUARDS));
    auto* pSkill = dynamic_cast<CAISkillZhaoHuanDL*>(AI(pOwner)->FindAISkill(GUARDS));
    ASSERT_NE(pSkill, nullptr);
    Tick(20);
    ICreature* pGuard = Fun_GetMonster(pSkill->GetGuardUID(1));
    ASSERT_NE(pGuard, nullptr);
    ASSERT_NE(pGuard->GetView(), nullptr);
    EXPECT_TRUE(pGuard->GetView()->IsInMap());
    // The guard was made on its owner's tile. A move to place 1 would take it off the map, so it
    // is still on that tile after the ticks.
    ExpectOnTile(pGuard, ptEdge);
}

TEST_F(AISkillTest, TheGuardSkillGoesWithItsOwnerAndItsGuardsStay)
{
    TestCreature* pOwner = Make(ThingKind::Monster, BASE);
    ASSERT_NE(pOwner, nullptr);
    AI(pOwner)->CanUseAISkill(GUARDS);
    ASSERT_TRUE(AI(pOwner)->UseAISkill(GUARDS));
    auto* pSkill = dynamic_cast<CAISkillZhaoHuanDL*>(AI(pOwner)->FindAISkill(GUARDS));
    ASSERT_NE(pSkill, nullptr);
    // Copied out before the owner is destroyed, because the skill is deleted with it and pSkill
    // can't be asked afterwards.
    const int32_t lGuard = pSkill->GetGuardUID(0);
    IMapThing::Destroy(pOwner);
    EXPECT_EQ(g_nSkillsGone, 1);
    Tick(20);
    EXPECT_NE(Fun_GetMonster(lGuard), nullptr);
}

// Tiles are written as about (20, 6) and stand about the sample battle's middle instead.
constexpr POINT SHIFT{73, 89};
// Turns a written tile into a map tile: T(20, 6) is (20 + 73, 6 + 89) = (93, 95). Expected tiles
// in the formation tests have to pass through it before they are compared with real ones.
constexpr POINT T(LONG x, LONG y)
{
    return POINT{x + SHIFT.x, y + SHIFT.y};
}

// The warlord acts on (20, 6); its monsters start two columns into lines drawn further left.
class FormationTest : public AISkillTest {
protected:
    void SetUp() override
    {
        AISkillTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_NO_FATAL_FAILURE(SetBattle(22));
        // The sweep would take the monsters out of view away.
        StopSweep();
    }
    void TearDown() override
    {
        // A skill that heard its owner act outlives the scene until its next cycle finds
        // nobody left.
        if (m_bReady && !IsSkipped()) {
            CloseScene();
            // A whole cycle is enough wherever in its cycle the test stopped. It has to run before
            // the base TearDown, while the world can still be ticked.
            Tick(CAISkillZhaoHuanHB::CYCLE_MS);
        }
        AISkillTest::TearDown();
    }

    // The area and lines about a centre, as (20, 6) with columns 10..right and rows 2..10.
    void SetBattle(LONG lRight, POINT ptCentre = CENTRE)
    {
        ASSERT_NO_FATAL_FAILURE(ChangeScene([&](test::WorldScene& info) {
            // lRight is a written column, so lRight - 20 is its distance from the centre. With 22
            // and the centre (93, 95) the area is left 83, top 91, right 95, bottom 99, which is
            // columns 10 to 22 and rows 2 to 10 as written.
            info.m_rcBattle = RECT{ptCentre.x - 10, ptCentre.y - 4, ptCentre.x + lRight - 20, ptCentre.y + 4};
            // The lines start nine columns left of the base.
            info.m_ptBase = POINT{ptCentre.x - 1, ptCentre.y};
        }));
        ASSERT_TRUE(PlaceLines());
    }

    // Summons, listens, and hears its owner act.
    CAISkillZhaoHuanHB* Start(TestCreature*& pOwner, POINT ptCentre = CENTRE, bool bAct = true)
    {
        // Gives the owner back through pOwner and returns null if the owner, the skill or its use
        // fails, so callers assert on the result before using either.
        pOwner = Make(ThingKind::Monster, ptCentre);
        if (!pOwner)
            return nullptr;
        auto* pSkill = SkillOf<CAISkillZhaoHuanHB>(pOwner, FORMATIONS);
        if (!pSkill || !AI(pOwner)->UseAISkill(FORMATIONS))
            return nullptr;
        for (int32_t i = 0; i < CAISkillZhaoHuanHB::SUMMONS; ++i)
            if (ICreature* pMonster = Fun_GetMonster(pSkill->GetSummonUID(i)))
                GiveParts(pMonster);
        // Comes last, when the monsters exist and have their parts, because the act pauses their
        // skills at once and starts the cycle's clock. Callers count their ticks from here.
        if (bAct)
            pOwner->PostEvent(ThingEvt::Act);
        return pSkill;
    }
    ICreature* Summon(CAISkillZhaoHuanHB* pSkill, int32_t i) { return Fun_GetMonster(pSkill->GetSummonUID(i)); }

    static constexpr POINT CENTRE = T(20, 6);
};

TEST_F(FormationTest, FourMonstersStartOnTheirLinesAndOnlyTheOwnersActStartsTheCycle)
{
    TestCreature* pOwner = nullptr;
    CAISkillZhaoHuanHB* pSkill = Start(pOwner, CENTRE, false);
    ASSERT_NE(pSkill, nullptr);
    // The lines start at column 10, so two columns in is column 12. Monsters 0 and 1 stand on the
    // area's top and bottom rows, 2 and 3 two rows further inside.
    const POINT ptWant[] = {T(12, 2), T(12, 10), T(12, 4), T(12, 8)};
    const int32_t lIds[] = {496, 496, 495, 495};
    for (int32_t i = 0; i < CAISkillZhaoHuanHB::SUMMONS; ++i) {
        SCOPED_TRACE(i);
        auto* pMonster = static_cast<TestCreature*>(Summon(pSkill, i));
        ASSERT_NE(pMonster, nullptr);
        EXPECT_EQ(pMonster->GetMonsterId(), lIds[i]);
        ExpectOnTile(pMonster, ptWant[i]);
    }
    TestCreature* pOther = Make(ThingKind::Monster, T(15, 6));
    ASSERT_NE(pOther, nullptr);
    // An act by a creature that is not the owner must change nothing: after the ticks monster 0 is
    // still on its starting tile and has no skill pause.
    pOther->PostEvent(ThingEvt::Act);
    Tick(1300);
    ExpectOnTile(Summon(pSkill, 0), ptWant[0]);
    EXPECT_EQ(SkillPauses(Summon(pSkill, 0)), 0);

    // Moved after the summons, so the centre can come out one row lower only if the skill reads
    // the owner's tile at the act and not when it was used. The skill pause is there without a
    // tick.
    pOwner->MoveToTile(CENTRE.x, CENTRE.y + 1);
    pOwner->PostEvent(ThingEvt::Act);
    EXPECT_EQ(pSkill->GetCentre().y, CENTRE.y + 1) << "the tile it acted on";
    EXPECT_EQ(SkillPauses(Summon(pSkill, 0)), 1);
}

struct CycleCase {
    const char* szName;
    LONG lRight;
    POINT ptTargets[4][4];  // by formation, then monster
};

TEST_F(FormationTest, TheMonstersShiftThroughFourFormationsKeptInsideTheRightEdge)
{
    // The second table is the first with its columns cut to 22: formation 0 sends monster 0 to
    // (23, 8), which becomes (22, 8), and (25, 4) in formation 1 becomes (22, 4). Column 20 and
    // the rows stay as they are.
    const CycleCase cases[] = {
        {"right edge 30",
         30,
         {{{23, 8}, {23, 4}, {20, 10}, {20, 2}},
          {{20, 2}, {20, 10}, {25, 4}, {25, 8}},
          {{23, 10}, {23, 2}, {20, 8}, {20, 4}},
          {{20, 4}, {20, 8}, {25, 2}, {25, 10}}}},
        {"right edge 22",
         22,
         {{{22, 8}, {22, 4}, {20, 10}, {20, 2}},
          {{20, 2}, {20, 10}, {22, 4}, {22, 8}},
          {{22, 10}, {22, 2}, {20, 8}, {20, 4}},
          {{20, 4}, {20, 8}, {22, 2}, {22, 10}}}},
    };
    for (const CycleCase& c : cases) {
        SCOPED_TRACE(c.szName);
        ASSERT_NO_FATAL_FAILURE(SetBattle(c.lRight));
        TestCreature* pOwner = nullptr;
        CAISkillZhaoHuanHB* pSkill = Start(pOwner);
        ASSERT_NE(pSkill, nullptr);
        // Two rounds: the fifth move is formation 0 again.
        for (int32_t lMove = 0; lMove < 5; ++lMove) {
            SCOPED_TRACE(lMove);
            const int32_t f = lMove % 4;
            for (int32_t i = 0; i < CAISkillZhaoHuanHB::SUMMONS; ++i)
                EXPECT_EQ(SkillPauses(Summon(pSkill, i)), 1);
            // Covers the planning and the ten steps of one move. The monsters then have to stand
            // exactly on their targets' world points with their skill pauses given back.
            Tick(CAISkillZhaoHuanHB::PLAN_MS + 10 * CAISkillZhaoHuanHB::STEP_MS);
            for (int32_t i = 0; i < CAISkillZhaoHuanHB::SUMMONS; ++i) {
                SCOPED_TRACE(i);
                ICreature* pMonster = Summon(pSkill, i);
                ASSERT_NE(pMonster, nullptr);
                const POINT ptTarget = T(c.ptTargets[f][i].x, c.ptTargets[f][i].y);
                ExpectOnTile(pMonster, ptTarget);
                ExpectAt(pMonster, g_pMapMgr->TileToWorld(ptTarget));
                EXPECT_EQ(SkillPauses(pMonster), 0);
            }
            // The index already names the next formation once a move is done: after move 3 it is
            // (3 + 1) % 4 = 0.
            EXPECT_EQ(pSkill->GetFormation(), (f + 1) % 4);
            // Fills the rest of the cycle, so both ticks together are one CYCLE_MS and the next
            // round starts right at the cycle's beginning, where the skill pauses are held again.
            Tick(CAISkillZhaoHuanHB::CYCLE_MS - CAISkillZhaoHuanHB::PLAN_MS - 10 * CAISkillZhaoHuanHB::STEP_MS);
        }
        // Owner and monsters both have to go before the last cycle, or the skill would live on
        // into the next case with its changed battle area.
        IMapThing::Destroy(pOwner);
        for (int32_t i = 0; i < CAISkillZhaoHuanHB::SUMMONS; ++i)
            IMapThing::Destroy(Summon(pSkill, i));
        Tick(CAISkillZhaoHuanHB::CYCLE_MS);
    }
}

TEST_F(FormationTest, AMoveTakesTenPointsIn200Milliseconds)
{
    TestCreature* pOwner = nullptr;
    CAISkillZhaoHuanHB* pSkill = Start(pOwner);
    ASSERT_NE(pSkill, nullptr);
    ICreature* pMonster = Summon(pSkill, 2);
    ASSERT_NE(pMonster, nullptr);
    // Nudged off its tile's origin, so the share of the way is not a whole number.
    pMonster->MoveToWorld(WorldOf(pMonster).x + 3, WorldOf(pMonster).y - 7);
    const POINT ptFrom = WorldOf(pMonster);
    // Planning takes the monster's position now but doesn't move it yet: the ten points exist
    // while it still stands at ptFrom.
    Tick(CAISkillZhaoHuanHB::PLAN_MS);
    const POINT ptTo = g_pMapMgr->TileToWorld(T(20, 10));
    const std::vector<POINT>& points = pSkill->GetMovePoints(2);
    ASSERT_EQ(points.size(), 10u);
    ExpectAt(pMonster, ptFrom);
    for (int32_t k = 1; k <= 10; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(SkillPauses(pMonster), 1);
        Tick(CAISkillZhaoHuanHB::STEP_MS);
        // The fraction is cut off after the whole sum, not after the share alone. From 103 to 260,
        // step 3 gives 103 + 157 * 3 / 10 = 150.1, so 150. Computing it in another order could
        // differ by a point.
        const POINT ptWant{static_cast<LONG>(ptFrom.x + (ptTo.x - ptFrom.x) * static_cast<double>(k) / 10.0),
                           static_cast<LONG>(ptFrom.y + (ptTo.y - ptFrom.y) * static_cast<double>(k) / 10.0)};
        ExpectAt(pMonster, ptWant);
    }
    ExpectAt(pMonster, ptTo);
    EXPECT_EQ(SkillPauses(pMonster), 0);
}

TEST_F(FormationTest, AMonsterWhoseTargetIsOffTheMapStaysPut)
{
    // A centre on the map's top edge, where formation 0 sends monster 3 off it.
    POINT ptCentre{-1, -1};
    for (LONG y = 4; y < g_pMapMgr->GetMapHeight() && ptCentre.x < 0; ++y)
        for (LONG x = 12; x + 2 < g_pMapMgr->GetMapWidth(); ++x) {
            auto valid = [&](LONG dx, LONG dy) { return g_pMapMgr->IsValidTile(POINT{x + dx, y + dy}); };
            // Offsets from the centre: (0, -4) is monster 3's target in formation 0 and has to be
            // off the map. (2, 2) is monster 0's target, (-8, -4) and (-8, 2) are the starts of
            // monsters 0 and 3, and (-10, 0) is the left end of the centre row.
            if (valid(0, 0) && !valid(0, -4) && valid(2, 2) && valid(-8, -4) && valid(-8, 2) && valid(-10, 0)) {
                ptCentre = POINT{x, y};
                break;
            }
        }
    ASSERT_GE(ptCentre.x, 0);
    ASSERT_NO_FATAL_FAILURE(SetBattle(22, ptCentre));
    g_pMapMgr->CenterViewAt(g_pMapMgr->TileToScreen(ptCentre).x, g_pMapMgr->TileToScreen(ptCentre).y);
    TestCreature* pOwner = nullptr;
    CAISkillZhaoHuanHB* pSkill = Start(pOwner, ptCentre);
    ASSERT_NE(pSkill, nullptr);
    ICreature* pMonster = Summon(pSkill, 3);
    ASSERT_NE(pMonster, nullptr);
    const POINT ptMade = WorldOf(pMonster);
    Tick(CAISkillZhaoHuanHB::PLAN_MS + 10 * CAISkillZhaoHuanHB::STEP_MS);
    ASSERT_NE(pMonster->GetView(), nullptr);
    EXPECT_TRUE(pMonster->GetView()->IsInMap());
    // Compared by world point, so even a small shift towards the target would show. The skill
    // pause still has to be given back although no move took place.
    ExpectAt(pMonster, ptMade);
    EXPECT_EQ(SkillPauses(pMonster), 0);
    ExpectOnTile(Summon(pSkill, 0), POINT{ptCentre.x + 2, ptCentre.y + 2});  // the others move
}

TEST_F(FormationTest, OnceItsOwnerIsGoneTheSkillEndsWhenItsMonstersAre)
{
    {
        SCOPED_TRACE("never acted: at once");
        TestCreature* pOwner = nullptr;
        ASSERT_NE(Start(pOwner, CENTRE, false), nullptr);
        IMapThing::Destroy(pOwner);
        EXPECT_EQ(g_nSkillsGone, 1);
        Tick(100);
    }
    {
        SCOPED_TRACE("never used: at once");
        TestCreature* pOwner = Make(ThingKind::Monster, CENTRE);
        ASSERT_NE(pOwner, nullptr);
        ASSERT_NE(SkillOf<CAISkillZhaoHuanHB>(pOwner, FORMATIONS), nullptr);
        IMapThing::Destroy(pOwner);
        EXPECT_EQ(g_nSkillsGone, 2);
    }
    g_nSkillsGone = 0;
    TestCreature* pOwner = nullptr;
    CAISkillZhaoHuanHB* pSkill = Start(pOwner);
    ASSERT_NE(pSkill, nullptr);
    // Stops 5 ms short of the second cycle, so the owner dies between two moves and the next cycle
    // starts without it.
    Tick(CAISkillZhaoHuanHB::CYCLE_MS - 5);
    IMapThing::Destroy(pOwner);
    EXPECT_EQ(g_nSkillsGone, 0) << "acted: it lives on with its monsters";
    for (int32_t i = 0; i < 3; ++i)
        IMapThing::Destroy(Summon(pSkill, i));
    ICreature* pLast = Summon(pSkill, 3);
    ASSERT_NE(pLast, nullptr);
    Tick(5 + CAISkillZhaoHuanHB::PLAN_MS + 10 * CAISkillZhaoHuanHB::STEP_MS);
    EXPECT_EQ(g_nSkillsGone, 0);
    ExpectOnTile(pLast, T(22, 8));  // formation 1, at the right edge
    EXPECT_EQ(SkillPauses(pLast), 0);
    IMapThing::Destroy(pLast);
    // Brings the time since the act to 2 * CYCLE_MS - 5. The last monster is already gone, yet the
    // skill stays until the cycle begins 5 ms later and finds nobody.
    Tick(CAISkillZhaoHuanHB::CYCLE_MS - CAISkillZhaoHuanHB::PLAN_MS - 10 * CAISkillZhaoHuanHB::STEP_MS - 5);
    EXPECT_EQ(g_nSkillsGone, 0);
    Tick(5);
    EXPECT_EQ(g_nSkillsGone, 1) << "the first cycle with nobody left";
    // Runs on well past the deletion, so a timer the skill had left behind would still fire within
    // the test.
    Tick(CAISkillZhaoHuanHB::CYCLE_MS * 2);
}

TEST_F(FormationTest, DeletingTheSkillMidMoveGivesBackItsSkillPauses)
{
    TestCreature* pOwner = nullptr;
    CAISkillZhaoHuanHB* pSkill = Start(pOwner);
    ASSERT_NE(pSkill, nullptr);
    // The pointers are collected now because Summon asks the skill, which is deleted before the
    // last checks.
    std::vector<ICreature*> monsters;
    for (int32_t i = 0; i < CAISkillZhaoHuanHB::SUMMONS; ++i)
        monsters.push_back(Summon(pSkill, i));
    Tick(CAISkillZhaoHuanHB::PLAN_MS + 3 * CAISkillZhaoHuanHB::STEP_MS);
    // Leaves a gap among the summons, so the skill has to give back its pauses with one monster
    // missing. The lists below skip index 1 since that pointer is dead.
    IMapThing::Destroy(monsters[1]);
    for (ICreature* pMonster : {monsters[0], monsters[2], monsters[3]})
        EXPECT_EQ(SkillPauses(pMonster), 1);
    IMapThing::Destroy(pSkill);
    EXPECT_EQ(g_nSkillsGone, 1);
    EXPECT_EQ(AI(pOwner)->FindAISkill(FORMATIONS), nullptr);
    for (ICreature* pMonster : {monsters[0], monsters[2], monsters[3]})
        EXPECT_EQ(SkillPauses(pMonster), 0);
    Tick(CAISkillZhaoHuanHB::CYCLE_MS);
}

}  // namespace
