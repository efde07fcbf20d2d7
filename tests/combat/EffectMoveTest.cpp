// The effects that move a creature, on the headless world: the knock-back's steps and the
// battle area's left edge, the hop away from projectiles, the fall with its shake and crush,
// the rise, and that a status ending before its move does leaves nothing paused or in the air.
// The AI and skill parts only count their pauses.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "combat/Effect.h"
#include "display/ViewCmd.h"
#include "map/MapMgr.h"
#include "tests/support/StatusKit.h"
#include "tests/support/BattleScreen.h"
#include "world/FunThing.h"
#include "world/GameEvt.h"

// Adds statuses to creatures and checks, as the clock advances, where the creature stands, how
// high it is drawn and how often its AI and skill parts are still paused. SetUp loads two small
// tables in which a status id leads to the effect level of the same number. Mover builds the
// creature with counting parts, AddStatus starts the effect, Tick runs its timers, and
// RemoveStatus stops it. Creatures that may die are looked up again by UID, since their pointers
// dangle afterwards. The equality operator sits in the global namespace beside POINT, because the
// gtest comparison templates find it there by argument-dependent lookup.
static bool operator==(const POINT& a, const POINT& b) { return a.x == b.x && a.y == b.y; }

namespace {

using test::CountingPart;
using test::TestCreature;

// TypeID picks the kind of effect and Params feeds it: level 1001 is a knock-back of two columns,
// 1002 of four. The levels named None and Soft leave Params out on purpose, for the tests of
// missing parameters. Dodge has no levels, so its own id 2001 is the one used.
const char* const EFFECTS = R"(
KnockBack : effect #1 {
    TypeID = 11
    Two : level #1001 {
        Params = 2
    }
    Four : level #1002 {
        Params = 4
    }
    None : level #1003 {
    }
}
Dodge : effect #2001 {
    TypeID = 4
}
Land : effect #3 {
    TypeID = 6
    Hard : level #3001 {
        Params = 1, 1
    }
    Soft : level #3002 {
    }
}
Rise : effect #4 {
    TypeID = 8
    Away : level #4001 {
        Params = 1
    }
    Stay : level #4002 {
        Params = 0
    }
    None : level #4003 {
    }
}
)";

// Ids mirror the effect table, so AddStatus(3001) starts effect 3001. Time is -1 throughout, and
// the tests rely on a status still being there when they remove it, even after a second or more of
// ticks.
const char* const STATUSES = R"(
KnockBack : status #1 {
    Two : level #1001 {
        Time = -1
        Effect = 1001
    }
    Four : level #1002 {
        Time = -1
        Effect = 1002
    }
    None : level #1003 {
        Time = -1
        Effect = 1003
    }
}
Dodge : status #2001 {
    Time = -1
    Effect = 2001
}
Land : status #3 {
    Hard : level #3001 {
        Time = -1
        Effect = 3001
    }
    Soft : level #3002 {
        Time = -1
        Effect = 3002
    }
}
Rise : status #4 {
    Away : level #4001 {
        Time = -1
        Effect = 4001
    }
    Stay : level #4002 {
        Time = -1
        Effect = 4002
    }
    None : level #4003 {
        Time = -1
        Effect = 4003
    }
}
)";

// Shared by the tests so that all movement is along x: a knock-back lowers the column, a hop
// raises it.
constexpr int32_t ROW = 95;
// The lowest column a knock-back may reach. The edge test starts one column above it, at 88.
constexpr LONG BATTLE_LEFT = 87;
// A hop leaves an afterimage that fades out on the world axis in this time.
constexpr uint32_t AFTERIMAGE_MS = 600;

class EffectMoveTest : public test::StatusWorldTest {
protected:
    void SetUp() override
    {
        StatusWorldTest::SetUp();
        // A skip or a fatal failure in the base SetUp returns from that function alone, so without
        // this check the tables would be loaded into a world that was not set up.
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(Load(EFFECTS, STATUSES)) << ::testing::PrintToString(m_log.errors);
    }

    // A monster (or hero) whose AI and skill parts count their pauses.
    TestCreature* Mover(POINT ptTile, ThingKind eKind = ThingKind::Monster)
    {
        TestCreature* pCrt = Crt(eKind, ptTile);
        if (pCrt) {
            // The creature takes the parts over and calls their Release when it goes, so nothing
            // here deletes them. They must be in place before a status is added, or the effect's
            // pause would not be counted.
            pCrt->SetPart(CrtPartType::AI, new CountingPart(CrtPartType::AI));
            pCrt->SetPart(CrtPartType::Skill, new CountingPart(CrtPartType::Skill));
        }
        return pCrt;
    }
    static int32_t Pauses(ICreature* pCrt, CrtPartType eType)
    {
        // The cast is unchecked, so this is for creatures from Mover; one made directly with Crt
        // has no CountingPart here. The count is the number of pauses not yet given back: 1 while
        // a move runs, 0 once the part is free again.
        return static_cast<CountingPart*>(pCrt->GetPart(eType))->m_lCount;
    }
    static int32_t AIPauses(ICreature* pCrt) { return Pauses(pCrt, CrtPartType::AI); }
    static int32_t SkillPauses(ICreature* pCrt) { return Pauses(pCrt, CrtPartType::Skill); }
    static int32_t Height(ICreature* pCrt) { return pCrt->GetViewValue(ViewProp::Height); }
    // Asking is not free of effects: the hop takes place inside the query, so a call that returns
    // true has also moved the creature one column. The query answers false when a subscriber
    // refuses the hit, hence the negation.
    static bool Dodges(ICreature* pCrt) { return !pCrt->QueryEvent(ThingEvt::ProjectileHit); }
};

// --- knock-back -----------------------------------------------------------------------------

TEST_F(EffectMoveTest, KnockBackMovesInThreeEvenStepsThenGivesTheAIBack)
{
    // Starts at column 91 and ends at 89, well clear of the left edge at 87, so the edge rule
    // cannot shorten the move.
    TestCreature* pCrt = Mover({BATTLE_LEFT + 4, ROW});
    ASSERT_NE(pCrt, nullptr);
    const POINT ptStart = WorldOf(pCrt);
    const POINT ptEnd = g_pMapMgr->TileToWorld(POINT{BATTLE_LEFT + 2, ROW});
    ASSERT_TRUE(Part(pCrt)->AddStatus(1001, 0));
    EXPECT_EQ(AIPauses(pCrt), 1);
    Tick(20);
    EXPECT_EQ(WorldOf(pCrt), ptStart) << "the first step comes after 25 ms";
    Tick(5);
    // The passes look at 25, 50 and 75 ms. The pause must be given back together with the third
    // step, not one tick later. The last Tick in the loop runs on to 100 ms, so the checks after
    // it also show that a fourth tick adds nothing.
    for (int32_t lStep = 1; lStep <= 3; ++lStep) {
        SCOPED_TRACE(lStep);
        const POINT ptNow = WorldOf(pCrt);
        // Each step a third of the way, to within the truncation of the running sum.
        EXPECT_LE(std::abs(ptNow.x - (ptStart.x + (ptEnd.x - ptStart.x) * lStep / 3)), 1);
        EXPECT_LE(std::abs(ptNow.y - (ptStart.y + (ptEnd.y - ptStart.y) * lStep / 3)), 1);
        EXPECT_EQ(AIPauses(pCrt), lStep < 3 ? 1 : 0);
        Tick(25);
    }
    EXPECT_EQ(WorldOf(pCrt), ptEnd) << "on the target point exactly";
    EXPECT_EQ(TileOf(pCrt), (POINT{BATTLE_LEFT + 2, ROW}));
    Tick(500);
    EXPECT_EQ(WorldOf(pCrt), ptEnd) << "no timer left";
    EXPECT_EQ(AIPauses(pCrt), 0);
}

TEST_F(EffectMoveTest, KnockBackStopsBeforeTheBattleAreasLeftColumnAndGivesTheAIBackThere)
{
    // Four columns in three steps is one and a third a step. From 88 the first step still ends in
    // column 87; the second would reach about 85 and is not taken. The pause therefore comes back
    // at the second tick, where a full move would hold it until the third.
    TestCreature* pCrt = Mover({BATTLE_LEFT + 1, ROW});
    ASSERT_NE(pCrt, nullptr);
    ASSERT_TRUE(Part(pCrt)->AddStatus(1002, 0));  // four columns: would end at 84
    std::vector<LONG> columns;
    std::vector<int32_t> pauses;
    for (int i = 0; i < 3; ++i) {
        Tick(25);
        columns.push_back(TileOf(pCrt).x);
        pauses.push_back(AIPauses(pCrt));
    }
    EXPECT_EQ(columns, (std::vector<LONG>{BATTLE_LEFT, BATTLE_LEFT, BATTLE_LEFT}));
    EXPECT_EQ(pauses, (std::vector<int32_t>{1, 0, 0})) << "given back at the tick the move ends";
    const POINT ptStopped = WorldOf(pCrt);
    Tick(500);
    EXPECT_EQ(WorldOf(pCrt), ptStopped);
}

// --- hop away from projectiles --------------------------------------------------------------

TEST_F(EffectMoveTest, DodgerHopsUpTheRowEveryTimeItIsAsked)
{
    TestCreature* pCrt = Mover({96, ROW});
    ASSERT_NE(pCrt, nullptr);
    EXPECT_FALSE(Dodges(pCrt)) << "nothing to dodge with before the status";
    ASSERT_TRUE(Part(pCrt)->AddStatus(2001, 0));
    // One query a pass, each starting from where the last hop ended: 96 to 97, then 98, then 99.
    // No time passes between them, so the hop and its pause must both be over when the query
    // returns.
    for (LONG lTo : {97, 98, 99}) {
        EXPECT_TRUE(Dodges(pCrt)) << lTo;
        EXPECT_EQ(TileOf(pCrt), (POINT{lTo, ROW}));
        EXPECT_EQ(AIPauses(pCrt), 0) << "paused only for the hop";
    }
    ASSERT_TRUE(Part(pCrt)->RemoveStatus(2001));
    EXPECT_FALSE(Dodges(pCrt)) << "the subscription went with the status";
    EXPECT_EQ(TileOf(pCrt), (POINT{99, ROW}));
    // Lets the afterimages of the hops fade out before the test ends.
    Tick(AFTERIMAGE_MS);
}

TEST_F(EffectMoveTest, HeroWithinThreeColumnsUpTheRowLetsTheProjectileHit)
{
    struct Case {
        LONG lOffset;    // where the other creature stands, columns up the row
        ThingKind eKind;  // test heroes are camp 2, test monsters camp 1
        bool bHit;
    } cases[] = {
        {1, ThingKind::Actor, true},
        {2, ThingKind::Actor, true},
        {3, ThingKind::Actor, true},
        {4, ThingKind::Actor, false},
        {-1, ThingKind::Actor, false},  // behind it
        {1, ThingKind::Monster, false},
    };
    // The dodger stands at 96, so heroes at 97 to 99 pin it and one at 100 does not. A creature
    // behind it or of its own camp does not count either.
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "offset " << c.lOffset
                                          << (c.eKind == ThingKind::Actor ? " hero" : " monster"));
        TestCreature* pCrt = Mover({96, ROW});
        TestCreature* pOther = Crt(c.eKind, {96 + c.lOffset, ROW});
        ASSERT_TRUE(pCrt && pOther);
        ASSERT_TRUE(Part(pCrt)->AddStatus(2001, 0));
        EXPECT_EQ(Dodges(pCrt), !c.bHit);
        EXPECT_EQ(TileOf(pCrt).x, c.bHit ? 96 : 97);
        // Both must go before the next case: a hero left at 97 would turn the later misses into
        // hits.
        IMapThing::Destroy(pCrt);
        IMapThing::Destroy(pOther);
    }
    Tick(AFTERIMAGE_MS);
}

TEST_F(EffectMoveTest, DodgerOnTheMapsLastColumnIsHitAndStaysOnTheMap)
{
    // Walks up from column 96 to the last valid one, so the test does not depend on the map's
    // width. A hop from there would leave the map, so the projectile has to hit instead.
    LONG x = 96;
    while (g_pMapMgr->IsValidTile(POINT{x + 1, ROW}))
        ++x;
    TestCreature* pCrt = Mover({x, ROW});
    ASSERT_NE(pCrt, nullptr);
    ASSERT_TRUE(Part(pCrt)->AddStatus(2001, 0));
    EXPECT_FALSE(Dodges(pCrt));
    EXPECT_EQ(TileOf(pCrt), (POINT{x, ROW}));
    EXPECT_TRUE(pCrt->GetView()->IsInMap());
    EXPECT_EQ(AIPauses(pCrt), 0);
}

// --- fall -----------------------------------------------------------------------------------

TEST_F(EffectMoveTest, FallTakesAHundredTicksThenShakesTheScreenAndCrushesTheOtherSideOnly)
{
    const POINT ptLand{96, ROW};
    TestCreature* pFaller = Mover(ptLand);
    // Two of the other side, so a crush that walked the tile while killing would miss one.
    TestCreature* pHeroA = Crt(ThingKind::Actor, ptLand);
    TestCreature* pHeroB = Crt(ThingKind::Actor, ptLand);
    TestCreature* pOwnSide = Crt(ThingKind::Monster, ptLand);
    TestCreature* pNextTile = Crt(ThingKind::Actor, {97, ROW});
    ASSERT_TRUE(pFaller && pHeroA && pHeroB && pOwnSide && pNextTile);
    // The UIDs are taken before the fall because the crushed creatures' pointers are dead after
    // it.
    const int32_t lHeroA = pHeroA->GetUID(), lHeroB = pHeroB->GetUID();
    const int32_t lOwnSide = pOwnSide->GetUID(), lNextTile = pNextTile->GetUID();
    test::BattleScreen screen;
    ASSERT_NO_FATAL_FAILURE(screen.Start());
    // Drawn once before the fall so that the top read next is the view's resting position, against
    // which the shake is measured.
    g_pMapMgr->Draw(screen.Get());
    const LONG lTop = g_pMapMgr->GetViewRect().top;

    ASSERT_TRUE(Part(pFaller)->AddStatus(3001, 0));
    EXPECT_EQ(Height(pFaller), 600);
    EXPECT_EQ(pFaller->GetMoveState(), CrtMoveState::Jump);
    // A tick is 5 ms and lowers the creature by 6: 600 - 99 * 6 leaves 6, and the hundredth tick
    // lands it at 0. Stopping one tick short proves that the crush and the end of the pauses
    // belong to the landing itself.
    Tick(99 * 5);
    EXPECT_EQ(Height(pFaller), 6) << "still in the air after 99 ticks";
    EXPECT_EQ(pFaller->GetMoveState(), CrtMoveState::Jump);
    EXPECT_EQ(AIPauses(pFaller), 1);
    EXPECT_EQ(SkillPauses(pFaller), 1);
    EXPECT_NE(Thing(lHeroA), nullptr);
    Tick(5);
    EXPECT_EQ(Height(pFaller), 0);
    EXPECT_EQ(pFaller->GetMoveState(), CrtMoveState::Ground);
    EXPECT_EQ(AIPauses(pFaller), 0);
    EXPECT_EQ(SkillPauses(pFaller), 0);
    EXPECT_EQ(Thing(lHeroA), nullptr);
    EXPECT_EQ(Thing(lHeroB), nullptr);
    EXPECT_NE(Thing(lOwnSide), nullptr);
    EXPECT_NE(Thing(lNextTile), nullptr);

    std::vector<LONG> offsets;
    // The shake advances with each draw, not with time, so there is no Tick between the draws. The
    // view top goes 6 up, then 3 below rest, and then stays at rest.
    for (int i = 0; i < 4; ++i) {
        g_pMapMgr->Draw(screen.Get());
        offsets.push_back(g_pMapMgr->GetViewRect().top - lTop);
    }
    EXPECT_EQ(offsets, (std::vector<LONG>{-6, 3, 0, 0})) << "down, back up half, then at rest";
    screen.Stop();
}

// Takes another creature away as the one it watches goes, as creatures bound to each other do.
class TakesAway : public IEventResponse {
public:
    explicit TakesAway(int32_t lUID) : m_lUID(lUID) {}
    // The event server holds a plain pointer to this object, so the subscription must end before
    // the object does. The server has to outlive it, as there is no null check.
    ~TakesAway() override { g_pEventServer->UnSubAll(this); }
    int OnResponse(IEvent*) override
    {
        IMapThing::Destroy(Fun_GetCreature(m_lUID));
        return 1;
    }

private:
    int32_t m_lUID;
};

// Guards the crush against a tile list that shrinks while it kills. If the list runs faller, own
// side, hero A, hero B, then killing A at index 2 also removes the own-side creature at index 1. B
// moves down to index 1, and a loop going on by index would miss it.
TEST_F(EffectMoveTest, CrushSparesNoOneWhenADeathTakesAnotherOffTheTile)
{
    const POINT ptLand{96, ROW};
    TestCreature* pFaller = Mover(ptLand);
    TestCreature* pOwnSide = Crt(ThingKind::Monster, ptLand);
    TestCreature* pHeroA = Crt(ThingKind::Actor, ptLand);
    TestCreature* pHeroB = Crt(ThingKind::Actor, ptLand);
    ASSERT_TRUE(pFaller && pOwnSide && pHeroA && pHeroB);
    const int32_t lHeroA = pHeroA->GetUID(), lHeroB = pHeroB->GetUID();
    // The tile's list loses a creature ahead of the one just killed.
    TakesAway bound(pOwnSide->GetUID());
    ASSERT_TRUE(g_pEventServer->SubSendEvent(EventIdOf(EventClass::AnyCreature), EventIdOf(ThingEvt::Released), &bound,
                                             pHeroA, 0));
    ASSERT_TRUE(Part(pFaller)->AddStatus(3001, 0));
    Tick(100 * 5);
    EXPECT_EQ(Thing(lHeroA), nullptr);
    EXPECT_EQ(Thing(lHeroB), nullptr);
    EXPECT_EQ(Height(pFaller), 0);
}

TEST_F(EffectMoveTest, FallWithoutParametersNeitherShakesNorCrushes)
{
    const POINT ptLand{96, ROW};
    TestCreature* pFaller = Mover(ptLand);
    TestCreature* pHero = Crt(ThingKind::Actor, ptLand);
    ASSERT_TRUE(pFaller && pHero);
    const int32_t lHero = pHero->GetUID();
    test::BattleScreen screen;
    ASSERT_NO_FATAL_FAILURE(screen.Start());
    g_pMapMgr->Draw(screen.Get());
    const LONG lTop = g_pMapMgr->GetViewRect().top;
    ASSERT_TRUE(Part(pFaller)->AddStatus(3002, 0));
    // Exactly the time of the full fall, so the landing has happened when the hero and the view
    // are checked.
    Tick(100 * 5);
    EXPECT_EQ(Height(pFaller), 0);
    EXPECT_NE(Thing(lHero), nullptr);
    g_pMapMgr->Draw(screen.Get());
    EXPECT_EQ(g_pMapMgr->GetViewRect().top, lTop);
    screen.Stop();
}

// --- rise -----------------------------------------------------------------------------------

TEST_F(EffectMoveTest, RiseReachesTheTopInAHundredTicksAndStaysHeldOrIsTakenAway)
{
    struct Case {
        int32_t lStatus;
        bool bTakenAway;
    } cases[] = {{4002, false}, {4001, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lStatus);
        TestCreature* pCrt = Mover({96, ROW});
        ASSERT_NE(pCrt, nullptr);
        const int32_t lUID = pCrt->GetUID();
        ASSERT_TRUE(Part(pCrt)->AddStatus(c.lStatus, 0));
        // The rise mirrors the fall at 6 a tick: 594 after 99 ticks, 600 after the hundredth. Even
        // the creature to be taken away must still exist at this point.
        Tick(99 * 5);
        ASSERT_NE(Thing(lUID), nullptr);
        EXPECT_EQ(Height(pCrt), 594);
        Tick(5);
        // The creature is already destroyed in this case, so the pass ends without touching pCrt
        // again. A rise that keeps its creature goes on to the checks below.
        if (c.bTakenAway) {
            EXPECT_EQ(Thing(lUID), nullptr);
            Tick(2000);  // the status sweep deletes the effect; nothing of it may fire after
            continue;
        }
        EXPECT_EQ(Height(pCrt), 600);
        Tick(500);
        EXPECT_EQ(Height(pCrt), 600) << "no timer left";
        EXPECT_EQ(pCrt->GetMoveState(), CrtMoveState::Jump);
        EXPECT_EQ(AIPauses(pCrt), 1);
        EXPECT_EQ(SkillPauses(pCrt), 1);
        // Gone from the fight for good: the status ending later brings nothing back.
        ASSERT_TRUE(Part(pCrt)->RemoveStatus(c.lStatus));
        EXPECT_EQ(Height(pCrt), 600);
        EXPECT_EQ(AIPauses(pCrt), 1);
        // Clears the tile for the next case, since a held creature would otherwise stay up there.
        IMapThing::Destroy(pCrt);
    }
}

// A skill part that owns an effect started without a status, as a hero holds its passive
// skills' effects: the creature's release deletes the effect at once.
class HoldingPart : public CountingPart {
public:
    HoldingPart(CEffect* pEffect, bool* pReleased)
        : CountingPart(CrtPartType::Skill), m_pEffect(pEffect), m_pReleased(pReleased)
    {
    }
    // The flag lies in the test, not in this object, so it can still be read after the delete. It
    // must outlive the creature.
    void Release() override
    {
        *m_pReleased = true;
        m_pEffect->Release();
        delete this;
    }

private:
    CEffect* m_pEffect;
    bool* m_pReleased;
};

// The hundredth tick destroys the creature, which releases this part, which deletes the effect
// while the effect's own timer call is still on the stack. After taking the creature away, that
// call must not touch the effect's members.
TEST_F(EffectMoveTest, RiseThatTakesItsCreatureAwayIsDeletedInsideItsOwnTimerCleanly)
{
    TestCreature* pCrt = Crt(ThingKind::Monster, {96, ROW});
    ASSERT_NE(pCrt, nullptr);
    const int32_t lUID = pCrt->GetUID();
    CEffect* pEffect = g_pStatusMgr->CreateEffect(4001);
    ASSERT_NE(pEffect, nullptr);
    bool bReleased = false;
    pCrt->SetPart(CrtPartType::Skill, new HoldingPart(pEffect, &bReleased));
    ASSERT_TRUE(pEffect->Start(pCrt, nullptr));
    Tick(100 * 5);
    EXPECT_EQ(Thing(lUID), nullptr);
    EXPECT_TRUE(bReleased);
    // Gives a timer left behind by the deleted effect the chance to fire and show itself.
    Tick(100);
}

TEST_F(EffectMoveTest, RiseNeedsAView)
{
    TestCreature* pCrt = Mover({96, ROW});
    ASSERT_NE(pCrt, nullptr);
    CMapItem* pView = pCrt->GetView();
    // This detaches the view without deleting it; the kept pointer is handed back below. Start has
    // to refuse before it pauses a part or changes the move state, as a failed start leaves nobody
    // to undo that.
    pCrt->SetView(nullptr);
    CEffect* pEffect = g_pStatusMgr->CreateEffect(4002);
    ASSERT_NE(pEffect, nullptr);
    EXPECT_FALSE(pEffect->Start(pCrt, nullptr));
    EXPECT_FALSE(pEffect->IsStarted()) << "refused before it was marked started";
    EXPECT_EQ(AIPauses(pCrt), 0);
    EXPECT_EQ(pCrt->GetMoveState(), CrtMoveState::Ground);
    pCrt->SetView(pView);
    // No creature or status holds this effect, so the test releases it itself.
    pEffect->Release();
}

// --- stopped early --------------------------------------------------------------------------

TEST_F(EffectMoveTest, StatusEndingMidMoveLeavesNothingPausedOrInTheAir)
{
    // 30 ms lies between the first knock-back step at 25 and the second at 50. 250 ms is 50 of the
    // 100 ticks of a fall or rise, at height 300.
    struct Case {
        const char* szWhat;
        int32_t lStatus;
        uint32_t uMs;  // how far into the move the status ends
    } cases[] = {
        {"knock-back after one step", 1001, 30},
        {"fall half way", 3001, 250},
        {"rise half way", 4002, 250},
        {"rise half way that would take it away", 4001, 250},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        TestCreature* pCrt = Mover({96, ROW});
        // Stands on the landing tile so that a fall still running after the stop would crush it
        // and be noticed.
        TestCreature* pHero = Crt(ThingKind::Actor, {96, ROW});
        ASSERT_TRUE(pCrt && pHero);
        const int32_t lUID = pCrt->GetUID(), lHero = pHero->GetUID();
        ASSERT_TRUE(Part(pCrt)->AddStatus(c.lStatus, 0));
        Tick(c.uMs);
        EXPECT_EQ(AIPauses(pCrt), 1) << "still moving";
        ASSERT_TRUE(Part(pCrt)->RemoveStatus(c.lStatus));
        EXPECT_EQ(AIPauses(pCrt), 0);
        EXPECT_EQ(SkillPauses(pCrt), 0);
        EXPECT_EQ(pCrt->GetMoveState(), CrtMoveState::Ground);
        EXPECT_EQ(Height(pCrt), 0) << "drawn where it stands";
        // Read after the status is removed, so it is the place where the move was cut off. The
        // second that follows is longer than what was left of any of these moves.
        const POINT ptWorld = WorldOf(pCrt);
        Tick(1000);
        ASSERT_NE(Thing(lUID), nullptr) << "no timer left to take it away";
        EXPECT_EQ(WorldOf(pCrt), ptWorld) << "no timer left to move it";
        EXPECT_EQ(Height(pCrt), 0);
        EXPECT_NE(Thing(lHero), nullptr) << "no landing after the stop";
        IMapThing::Destroy(pCrt);
        IMapThing::Destroy(pHero);
    }
}

TEST_F(EffectMoveTest, MissingParametersReadZero)
{
    // A knock-back of no columns and a rise that keeps its creature; the fall is above.
    TestCreature* pKnocked = Mover({96, ROW});
    TestCreature* pRisen = Mover({98, ROW});
    ASSERT_TRUE(pKnocked && pRisen);
    const POINT ptWorld = WorldOf(pKnocked);
    const int32_t lRisen = pRisen->GetUID();
    ASSERT_TRUE(Part(pKnocked)->AddStatus(1003, 0));
    ASSERT_TRUE(Part(pRisen)->AddStatus(4003, 0));
    // 500 ms covers both moves in full: the three knock-back steps and the hundred ticks of the
    // rise. A missing parameter counts as 0, so the first goes nowhere and the second keeps its
    // creature, like level 4002.
    Tick(100 * 5);
    EXPECT_EQ(WorldOf(pKnocked), ptWorld);
    EXPECT_EQ(AIPauses(pKnocked), 0);
    ASSERT_NE(Thing(lRisen), nullptr);
    EXPECT_EQ(Height(pRisen), 600);
}

}  // namespace
