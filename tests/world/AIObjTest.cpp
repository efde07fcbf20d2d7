// The AI objects on the headless world: the gate's sword falling for half a second, casting
// the gate skill for an enemy before the gate (and surviving a cast that deletes the gate),
// and fading with the battle halt; the rusher's doubled strike, its leap and what it gives
// back on landing, and its leap past the right edge.
#include <gtest/gtest.h>

#include <vector>

#include "display/CreatureView.h"
#include "display/ViewCmd.h"
#include "display/ViewProxy.h"
#include "tests/support/AIKit.h"
#include "world/AIObjGunShi.h"
#include "world/AIPartMonster.h"
#include "world/EffectDefendSword.h"
#include "world/SkillKey.h"

namespace {

using test::AIWorldTest;
using test::TestCreature;

// The cases place their creatures by offset from this tile, so the tile the gate guards, one
// column to its left, is {95, 95}. The rush cases take just its row.
constexpr POINT BASE{96, 95};

class AIObjTest : public AIWorldTest {
protected:
    // The cast is unchecked, so the creature must have a CCreatureView as its view.
    static CCreatureView* View(ICreature* pCrt) { return static_cast<CCreatureView*>(pCrt->GetView()); }
    // For monsters alone: a hero's AI part is another class and the cast would not notice. Zero
    // means that no forbid is in force.
    static int32_t AIPauses(ICreature* pCrt) { return static_cast<CAIPartMonster*>(AI(pCrt))->GetForbidCount(); }
};

TEST_F(AIObjTest, TheRecordsAIObjectIsTheSwordOrTheRusher)
{
    TestCreature* pGate = Make(ThingKind::Monster, BASE, test::AI_GATE_MONSTER);
    TestCreature* pRusher = Make(ThingKind::Monster, POINT{BASE.x, BASE.y + 2}, test::AI_RUSHER_MONSTER);
    ASSERT_NE(pGate, nullptr);
    ASSERT_NE(pRusher, nullptr);
    // The dynamic cast fails both for an object of the wrong class and for no object at all, so
    // one check covers the two.
    EXPECT_NE(dynamic_cast<CEffectDefendSword*>(static_cast<CAIPartMonster*>(AI(pGate))->GetAIObj()), nullptr);
    EXPECT_NE(dynamic_cast<CAIObjGunShi*>(static_cast<CAIPartMonster*>(AI(pRusher))->GetAIObj()), nullptr);
}

TEST_F(AIObjTest, TheSwordLandsAfterHalfASecondAndThenGuardsTheTileBeforeTheGate)
{
    TestCreature* pGate = Make(ThingKind::Monster, BASE, test::AI_GATE_MONSTER);
    ASSERT_NE(pGate, nullptr);
    // The height is there as soon as the gate is made, before the first tick.
    EXPECT_EQ(pGate->GetViewValue(ViewProp::Height), CEffectDefendSword::DROP_HEIGHT);
    // An enemy already waits before the gate while the sword falls.
    TestCreature* pEnemy = Make(ThingKind::Monster, POINT{BASE.x - 1, BASE.y});
    ASSERT_NE(pEnemy, nullptr);
    Tick(5);
    // One step is taken every 5 ms. After 495 ms, 99 steps are done and one is left, so the full
    // height is 100 steps and the ground is reached at 500 ms.
    EXPECT_EQ(pGate->GetViewValue(ViewProp::Height), CEffectDefendSword::DROP_HEIGHT - CEffectDefendSword::DROP_STEP);
    Tick(490);
    EXPECT_EQ(pGate->GetViewValue(ViewProp::Height), CEffectDefendSword::DROP_STEP);
    Tick(5);
    EXPECT_EQ(pGate->GetViewValue(ViewProp::Height), 0);
    EXPECT_TRUE(m_casts.casts.empty()) << "nothing while it falls";

    // The first check for enemies comes 10 ms after landing, at 510 ms. Two more follow in the
    // next 20 ms, which makes three casts in all.
    Tick(10);
    ASSERT_EQ(m_casts.casts.size(), 1u);
    const test::PlayerCast& cast = m_casts.casts[0];
    EXPECT_EQ(cast.lKey, ToInt(SkillKey::GateBlade));
    EXPECT_EQ(cast.lGateUID, pGate->GetUID());
    EXPECT_EQ(cast.eCamp, CrtCamp::Player);
    // The cast is aimed at the gate's own tile, not at the enemy's one column to the left.
    EXPECT_EQ(cast.ptTile.x, BASE.x);
    EXPECT_EQ(cast.ptTile.y, BASE.y);
    Tick(20);
    EXPECT_EQ(m_casts.casts.size(), 3u) << "again every 10 ms while the enemy stands there";
    EXPECT_EQ(pGate->GetViewValue(ViewProp::Height), 0);

    struct Case {
        const char* szName;
        ThingKind eKind;
        POINT ptOffset;
        bool bCasts;
    };
    // Just one of the five is both an enemy and exactly on the guarded tile; the others each break
    // a single condition, so a failure names the condition that went wrong.
    const Case cases[] = {
        {"enemy before the gate", ThingKind::Monster, {-1, 0}, true},
        {"hero before the gate", ThingKind::Actor, {-1, 0}, false},
        {"enemy two columns away", ThingKind::Monster, {-2, 0}, false},
        {"enemy a row off", ThingKind::Monster, {-1, 1}, false},
        {"enemy behind the gate", ThingKind::Monster, {1, 0}, false},
    };
    // The first enemy has to go, or it would set off a cast in every case below.
    IMapThing::Destroy(pEnemy);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        TestCreature* pCrt = NewCreature(c.eKind, test::STestThingRecord{Plus(BASE, c.ptOffset)});
        ASSERT_NE(pCrt, nullptr);
        m_casts.casts.clear();
        // One check interval is enough, since the sword landed long ago.
        Tick(10);
        EXPECT_EQ(!m_casts.casts.empty(), c.bCasts);
        IMapThing::Destroy(pCrt);
    }
}

TEST_F(AIObjTest, ACastThatDeletesTheGateLeavesTheSwordUntouched)
{
    TestCreature* pGate = Make(ThingKind::Monster, BASE, test::AI_GATE_MONSTER);
    ASSERT_NE(pGate, nullptr);
    // The UID is taken now because pGate dangles once the cast has deleted the gate.
    const int32_t lGate = pGate->GetUID();
    TestCreature* pEnemy = NewCreature(ThingKind::Monster, test::STestThingRecord{POINT{BASE.x - 1, BASE.y}});
    ASSERT_NE(pEnemy, nullptr);
    // The gate is destroyed from inside the sword's own call, so control returns to a sword whose
    // owner is gone.
    m_casts.m_OnCast = [lGate] { IMapThing::Destroy(g_pThingSceneHost->GetThing(lGate)); };
    // The fall takes 500 ms and leaves room for ten checks. With the enemy still standing there, a
    // sword that lived on would cast ten times instead of once.
    Tick(600);
    EXPECT_EQ(m_casts.casts.size(), 1u);
    EXPECT_EQ(Thing(lGate), nullptr);
    Tick(100);
    EXPECT_EQ(m_casts.casts.size(), 1u);
}

TEST_F(AIObjTest, TheSwordFadesOutWhileTheBattleRunsAndInWhileItIsHalted)
{
    TestCreature* pGate = Make(ThingKind::Monster, BASE, test::AI_GATE_MONSTER);
    ASSERT_NE(pGate, nullptr);
    CViewProxy view(pGate->GetView());
    // The fade is set by hand to the opposite of what the sword will ask for, so that its message
    // shows as a change.
    view.Fade(true, 100);
    // Landing at 500 ms and the first check at 1500 ms: this stops 5 ms short of it.
    Tick(500 + 995);
    EXPECT_TRUE(View(pGate)->IsFadingIn()) << "the first check comes a second after landing";
    Tick(5);
    EXPECT_FALSE(View(pGate)->IsFadingIn());

    // Told nothing new, the sword sends nothing.
    view.Fade(true, 100);
    // A whole check interval passes with the battle still running. Had the sword repeated its
    // fade-out, the fade-in set by hand would be lost.
    Tick(1000);
    EXPECT_TRUE(View(pGate)->IsFadingIn());

    // Again the view is first put in the other state. Left fading in, it would pass the next check
    // even if the halt sent nothing.
    view.Fade(false, 200);
    SetBattleHalt(true);
    Tick(1000);
    EXPECT_TRUE(View(pGate)->IsFadingIn());
    SetBattleHalt(false);
    Tick(1000);
    EXPECT_FALSE(View(pGate)->IsFadingIn());
}

// A leap from the ground: up by 12, 11, … and down again, 25 steps of 25 ms.
const std::vector<int32_t> LEAP{12, 23, 33, 42, 50, 57, 63, 68, 72, 75, 77, 78, 78,
                                77, 75, 72, 68, 63, 57, 50, 42, 33, 23, 12, 0};

struct RushCase {
    const char* szName;
    LONG lColumn;  // relative to the battle area's right edge
    bool bHero;    // a hero stands on the rusher's tile
    bool bLeaps;
};

TEST_F(AIObjTest, TheRusherStrikesTheHeroItReachesForTwiceItsAttackAndLeapsBack)
{
    const RECT rc = Scene().m_rcBattle;
    const RushCase cases[] = {
        {"hero in the way", -5, true, true},
        {"nobody, inside", 0, false, false},
        {"nobody, past the right edge", 1, false, true},
    };
    // What a monster of the same build walks at.
    TestCreature* pPlain = Make(ThingKind::Monster, POINT{BASE.x, BASE.y - 2}, test::AI_PLAIN_MONSTER, 40);
    ASSERT_NE(pPlain, nullptr);
    // Taken from a monster without the rush as the measure for the speed after landing, so no
    // speed needs to be written down here.
    const int32_t lWalkSpeed = pPlain->GetCrtPropNum(CrtProp::MoveSpeed);
    for (const RushCase& c : cases) {
        SCOPED_TRACE(c.szName);
        m_hits.hits.clear();
        // With lColumn 0 the tile is on the right edge's own column and still counts as inside; 1
        // is the first column past it, and -5 lies well within the area.
        const POINT ptTile{rc.right + c.lColumn, BASE.y};
        TestCreature* pHero = c.bHero ? NewCreature(ThingKind::Actor, test::STestThingRecord{ptTile}) : nullptr;
        TestCreature* pRusher = Make(ThingKind::Monster, ptTile, test::AI_RUSHER_MONSTER, 40);
        ASSERT_NE(pRusher, nullptr);
        ASSERT_EQ(pRusher->GetCrtPropNum(CrtProp::Attack), 40);
        // The bonus and the skill pause are in place from the start, before any tick; both are
        // held until the landing.
        EXPECT_EQ(pRusher->GetCrtPropNum(CrtProp::BonusMoveSpeed), CAIObjGunShi::RUSH_SPEED_BONUS);
        EXPECT_NE(pRusher->GetCrtPropNum(CrtProp::MoveSpeed), lWalkSpeed);
        EXPECT_EQ(SkillPauses(pRusher), 1) << "it rushes without casting";
        const POINT ptStart = WorldOf(pRusher);

        // The first 5 ms already bring the strike, and the leap begins in the same step.
        Tick(5);
        if (c.bHero) {
            ASSERT_EQ(m_hits.hits.size(), 1u);
            EXPECT_EQ(m_hits.hits[0].lTargetUID, pHero->GetUID());
            EXPECT_EQ(m_hits.hits[0].eCamp, CrtCamp::Enemy);
            // Twice the attack of 40 that the rusher was made with.
            EXPECT_EQ(m_hits.hits[0].llDamage, 80);
        } else {
            EXPECT_TRUE(m_hits.hits.empty());
        }
        // With nobody to strike and the edge not passed, the rush just goes on: no height, the AI
        // free, and the skills still paused because that is given back on landing.
        if (!c.bLeaps) {
            Tick(100);
            EXPECT_EQ(pRusher->GetViewValue(ViewProp::Height), 0);
            EXPECT_EQ(AIPauses(pRusher), 0);
            EXPECT_EQ(SkillPauses(pRusher), 1);
            IMapThing::Destroy(pRusher);
            continue;
        }
        EXPECT_EQ(AIPauses(pRusher), 1);
        std::vector<int32_t> heights;
        // One height is read every 25 ms, so the leap lasts 625 ms. It peaks at 78, the sum of 12
        // down to 1.
        for (size_t i = 0; i < LEAP.size(); ++i) {
            Tick(25);
            heights.push_back(pRusher->GetViewValue(ViewProp::Height));
        }
        EXPECT_EQ(heights, LEAP);
        const POINT ptEnd = WorldOf(pRusher);
        // The way back is measured in world units, not tiles: x and y both end smaller.
        EXPECT_EQ(ptEnd.x, ptStart.x - 50);
        EXPECT_EQ(ptEnd.y, ptStart.y - 25);
        // Everything the rush and the leap took is returned here: both pauses, the bonus, and with
        // it the plain monster's walking speed.
        EXPECT_EQ(AIPauses(pRusher), 0);
        EXPECT_EQ(SkillPauses(pRusher), 0);
        EXPECT_EQ(pRusher->GetCrtPropNum(CrtProp::BonusMoveSpeed), 0);
        EXPECT_EQ(pRusher->GetCrtPropNum(CrtProp::MoveSpeed), lWalkSpeed);

        // The rush never repeats, even back on the hero.
        if (pHero)
            pRusher->MoveToTile(ptTile.x, ptTile.y);
        Tick(200);
        // The count from the first strike must stand; without a hero it stays at zero.
        EXPECT_EQ(m_hits.hits.size(), c.bHero ? 1u : 0u);
        EXPECT_EQ(pRusher->GetViewValue(ViewProp::Height), 0);
        IMapThing::Destroy(pRusher);
        IMapThing::Destroy(pHero);
    }
}

TEST_F(AIObjTest, TheRusherWaitsWhileItIsThrown)
{
    TestCreature* pHero = NewCreature(ThingKind::Actor, test::STestThingRecord{BASE});
    TestCreature* pRusher = Make(ThingKind::Monster, BASE, test::AI_RUSHER_MONSTER, 40);
    ASSERT_NE(pHero, nullptr);
    ASSERT_NE(pRusher, nullptr);
    // The state is set by hand, without a jump's timer, so the rusher stays thrown until the test
    // puts it back on the ground.
    pRusher->SetMoveState(CrtMoveState::Jump);
    Tick(100);
    EXPECT_TRUE(m_hits.hits.empty());
    pRusher->SetMoveState(CrtMoveState::Ground);
    // The rush was put off, not lost: the first 5 ms on the ground bring the strike on the hero
    // sharing its tile.
    Tick(5);
    EXPECT_EQ(m_hits.hits.size(), 1u);
}

}  // namespace
