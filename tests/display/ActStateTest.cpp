// The hero's action states on a manual clock: looping, holding and walking frames with their
// sounds, and attacks that deliver their hits at the hit frame, at the attack speed or on the
// skill's own frame delays.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/FunSound.h"
#include "display/ActionId.h"
#include "display/ActState.h"
#include "display/ActorView.h"
#include "tests/support/ActorViewKit.h"

namespace {

using test::HeroView;

// Lets time pass for a hero view in chosen steps and reads which frame it shows. The base fixture
// collects delivered hits in m_Hits and played sounds in m_Sound, which the tests compare with the
// tick at which they are due.
class ActStateTest : public test::ActorViewTest {
protected:
    // The view's frame after each of n ticks of the current state's period.
    std::vector<int32_t> FramesOver(HeroView& view, int n)
    {
        std::vector<int32_t> frames;
        for (int i = 0; i < n; ++i) {
            // The period is read again before each tick, so the steps stay one frame long even
            // when the state changes its pace.
            Tick(static_cast<uint32_t>(view.GetActionPeriod()));
            frames.push_back(view.GetViewFrame().lFrame);
        }
        return frames;
    }
};

TEST_F(ActStateTest, StateWithoutPeriodKeepsItsFirstFrame)
{
    ASSERT_TRUE(LoadActorData());
    // Action 2 loops and action 10 attacks, both with a period of 0 in the look type.
    for (int32_t lAction : {2, 10}) {
        SCOPED_TRACE(lAction);
        HeroView* pView = NewHero();
        const SActParam attack = Attack(1);
        pView->StartAction(lAction, &attack);
        EXPECT_TRUE(pView->IsInAction(lAction));
        EXPECT_EQ(pView->GetActionPeriod(), 0);
        // 500 ms would carry a timed state through many frames; with a period of 0 the frame stays
        // at 0 and the attack delivers no hit.
        Tick(500);
        EXPECT_EQ(pView->GetViewFrame().lFrame, 0);
        EXPECT_TRUE(m_Hits.frames.empty());
        delete pView;
    }
}

TEST_F(ActStateTest, AttackDeliversEachHitAtItsHitFrameThenFinishesAndIdles)
{
    ASSERT_TRUE(LoadActorData());
    HeroView* pView = NewHero();
    const SActParam attack = Attack(3);
    pView->StartAction(8, &attack);
    EXPECT_EQ(pView->GetActionPeriod(), 40);
    std::vector<int> hitTicks;
    // Four ticks lead from frame 0 to frame 4, and the hit comes at tick 4. Tick 5 starts the next
    // cycle at frame 0, so the following hits come at 9 and 14. The last cycle is not cut short:
    // ticks 15 to 17 play its remaining three frames, and one more tick leads to the idle.
    for (int t = 1; t <= 17; ++t) {
        // Comparing the number of hits before and after the tick gives the tick at which a hit
        // arrived.
        const size_t nBefore = m_Hits.frames.size();
        Tick(40);
        if (m_Hits.frames.size() > nBefore)
            hitTicks.push_back(t);
    }
    // Frame 4 (the data's 5th) of three cycles; each new cycle starts on the tick after a hit.
    EXPECT_EQ(hitTicks, (std::vector<int>{4, 9, 14}));
    EXPECT_EQ(m_Hits.frames, (std::vector<int32_t>{4, 4, 4}));
    EXPECT_EQ(m_Hits.targets, (std::vector<int32_t>{42, 42, 42}));
    EXPECT_TRUE(pView->IsInAction(8)) << "the third cycle plays to its end";
    EXPECT_EQ(pView->GetViewFrame().lFrame, ATTACK_FRAMES - 1);
    Tick(40);
    EXPECT_TRUE(pView->IsInAction(0));
    // Time spent in the idle must not bring a late hit.
    Tick(400);
    EXPECT_EQ(m_Hits.frames.size(), 3u);
    delete pView;
}

TEST_F(ActStateTest, InterruptedAttackDeliversOneOwedHitAndNoMore)
{
    ASSERT_TRUE(LoadActorData());
    struct Case {
        const char* szName;
        int32_t lHits;
        // The total expected after the interruption. Four ticks of 40 ms deliver the first hit.
        // With three hits, leaving the attack adds one more and drops the third, giving 2; with
        // one hit nothing is owed, and with -1 there is none to deliver.
        size_t nExpect;
    };
    for (const Case& c : {Case{"three hits, one delivered", 3, 2}, Case{"no hits given", -1, 0},
                          Case{"the last hit delivered", 1, 1}}) {
        SCOPED_TRACE(c.szName);
        m_Hits.frames.clear();
        HeroView* pView = NewHero();
        const SActParam attack = Attack(c.lHits);
        pView->StartAction(8, &attack);
        Tick(4 * 40);
        // Starting another action is the interruption. The count is read at once and again after a
        // second, so the owed hit must come with the change and nothing may follow it.
        pView->StartAction(4, nullptr);
        EXPECT_EQ(m_Hits.frames.size(), c.nExpect);
        Tick(1000);
        EXPECT_EQ(m_Hits.frames.size(), c.nExpect);
        delete pView;
    }
}

TEST_F(ActStateTest, AttackSpeedScalesTheLookTypesPeriod)
{
    ASSERT_TRUE(LoadActorData());
    struct Case {
        // The speed counts in thousandths of the normal pace: 40 ms * 1000 / speed. So 2000 gives
        // 20 and 500 gives 80, while 100000 would give 0.4 and is held at 1.
        int32_t lSpeed, lPeriod;
    };
    // At or below 0 the normal pace; never below 1 ms.
    for (const Case& c : {Case{1000, 40}, Case{2000, 20}, Case{500, 80}, Case{0, 40}, Case{-5, 40},
                          Case{100000, 1}}) {
        SCOPED_TRACE(c.lSpeed);
        HeroView* pView = NewHero();
        pView->SetItemPropNum(ViewProp::AttackSpeed, c.lSpeed);
        const SActParam attack = Attack(1);
        pView->StartAction(8, &attack);
        EXPECT_EQ(pView->GetActionPeriod(), c.lPeriod);
        Tick(static_cast<uint32_t>(c.lPeriod));
        EXPECT_EQ(pView->GetViewFrame().lFrame, 1);
        delete pView;
    }

    // Raised during the attack: the tick after the change runs at half the period.
    HeroView* pView = NewHero();
    const SActParam attack = Attack(1);
    pView->StartAction(8, &attack);
    Tick(40);
    pView->SetItemPropNum(ViewProp::AttackSpeed, 2000);
    // The tick already under way keeps its 40 ms: after 39 ms frame 1 still shows, and 1 ms more
    // brings frame 2. Only then does the period read 20, and two steps of 20 ms reach the hit
    // frame 4.
    Tick(39);
    EXPECT_EQ(pView->GetViewFrame().lFrame, 1);
    Tick(1);
    EXPECT_EQ(pView->GetViewFrame().lFrame, 2);
    EXPECT_EQ(pView->GetActionPeriod(), 20);
    EXPECT_EQ(FramesOver(*pView, 2), (std::vector<int32_t>{3, 4}));
    EXPECT_EQ(m_Hits.frames, (std::vector<int32_t>{4}));
    delete pView;
}

TEST_F(ActStateTest, PerFrameAttackTakesTheSkillsDelaysWithinTheTable)
{
    ASSERT_TRUE(LoadActorData());
    SActSkillData frames{1, 2, 6, 3, {10, 20, 30, 40, 50, 60, 70}};
    // Index 29 is where too large a first frame ends up. The entries between the listed delays and
    // this one are 0.
    frames.lDelay[29] = 90;

    // From frame 1 (the data's first 2): index 2 first, then the index of each new frame.
    {
        HeroView* pView = NewHero();
        pView->SetItemPropNum(ViewProp::AttackSpeed, 2000);  // does not scale the skill's delays
        const SActParam attack = Attack(1, &frames);
        pView->StartAction(9, &attack);
        EXPECT_EQ(pView->GetViewFrame().lFrame, 1);
        // The view shows frame 1, but the first delay is taken at index 2, which holds 30.
        EXPECT_EQ(pView->GetActionPeriod(), 30);
        std::vector<std::pair<int32_t, int32_t>> seen;
        for (int i = 0; i < 4; ++i) {
            Tick(static_cast<uint32_t>(pView->GetActionPeriod()));
            seen.push_back({pView->GetViewFrame().lFrame, pView->GetActionPeriod()});
        }
        // 30 comes twice in a row, once for the start and once for frame 2, because both read
        // index 2. Frames 3, 4 and 5 then read 40, 50 and 60.
        EXPECT_EQ(seen, (std::vector<std::pair<int32_t, int32_t>>{{2, 30}, {3, 40}, {4, 50}, {5, 60}}));
        EXPECT_EQ(m_Hits.frames, (std::vector<int32_t>{3}));
        Tick(60);
        EXPECT_TRUE(pView->IsInAction(0)) << "the end frame ends it";
        delete pView;
    }

    struct Case {
        const char* szName;
        // lFirst counts from 1, so 2 starts at view frame 1, while lHitFrame is compared with the
        // view frame itself: a hit frame of 1 is therefore met at once. A lDelayAt of -1 leaves
        // the delays alone.
        int32_t lFirst, lHitFrame, lDelayAt;
        int32_t lFrame, lPeriod;
        size_t nHitsAtStart;
    };
    const Case cases[] = {
        {"first frame 0 starts at frame 0", 0, 3, -1, 0, 10, 0},
        {"first frame 40 is held to the table", 40, 3, -1, 29, 90, 0},
        {"a hit frame of 1 hits at the start", 2, 1, -1, 1, 30, 1},
        {"a delay of 0 runs at 1 ms", 2, 3, 2, 1, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        m_Hits.frames.clear();
        SActSkillData f = frames;
        f.lFirstFrame = c.lFirst;
        f.lHitFrame = c.lHitFrame;
        if (c.lDelayAt >= 0)
            f.lDelay[c.lDelayAt] = 0;
        HeroView* pView = NewHero();
        const SActParam attack = Attack(1, &f);
        pView->StartAction(9, &attack);
        EXPECT_EQ(pView->GetViewFrame().lFrame, c.lFrame);
        EXPECT_EQ(pView->GetActionPeriod(), c.lPeriod);
        EXPECT_EQ(m_Hits.frames.size(), c.nHitsAtStart);
        // 1000 ms in all. The delays of frames 0 to 5 add up to only 210 ms, so an attack still
        // running afterwards would be stuck.
        for (int i = 0; i < 100; ++i)
            Tick(10);
        EXPECT_TRUE(pView->IsInAction(0)) << "the attack still ends";
        delete pView;
    }
}

TEST_F(ActStateTest, SoundFramePlaysAsEachKindOfStateTestsIt)
{
    ASSERT_TRUE(LoadActorData());
    struct Case {
        const char* szName;
        int32_t lLookType, lAction, lSound;
        int nTicks;
        std::vector<int> playedAt;  // ticks, from 1
    };
    // A loop advances first and then tests the frame, so frame 2 sounds at tick 2 and again every
    // four ticks. The hold and the walk test first, so frame 0 sounds at tick 1. The hold in look
    // type 2 tests frame 3 at tick 4 and, as it stays there, at each later tick too.
    const std::vector<Case> cases = {
        {"a loop never reaches frame 0 before its test", 0, 0, SOUND_LOOP, 12, {}},
        {"a loop plays on frame 2 each cycle", 0, 1, SOUND_LOOP_FRAME2, 12, {2, 6, 10}},
        {"the hold tests frame 0 before it advances", 0, 3, SOUND_HOLD, 10, {1}},
        {"the hold plays its last frame while it holds it", 2, 3, SOUND_HOLD, 6, {4, 5, 6}},
        {"the walk tests frame 0 before it advances", 0, 4, SOUND_WALK, 9, {1, 5, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        HeroView* pView = NewHero(HERO_BODY, c.lLookType);
        pView->StartAction(c.lAction, nullptr);
        std::vector<int> playedAt;
        for (int t = 1; t <= c.nTicks; ++t) {
            // Both records are emptied before each tick, so a sound counts for the tick that
            // played it.
            Fun_ClearPlayedSound();
            m_Sound.played.clear();
            Tick(static_cast<uint32_t>(pView->GetActionPeriod()));
            for (int nId : m_Sound.played)
                if (nId == c.lSound)
                    playedAt.push_back(t);
        }
        EXPECT_EQ(playedAt, c.playedAt);
        delete pView;
    }
}

TEST_F(ActStateTest, MachineGivesEachActionItsStateAndStartsAgainWhenAsked)
{
    ASSERT_TRUE(LoadActorData());
    HeroView* pView = NewHero();
    for (int32_t a = 0; a < VIEW_ACTIONS; ++a) {
        // Actions 0 to 17 and 19 to 22 have a state; 18 and those above 22 have none.
        const bool bHas = a <= 17 || (a >= 19 && a <= 22);
        EXPECT_EQ(pView->GetState(a) != nullptr, bHas) << a;
        // Compares each pair once: no two actions may share a state object, as each state carries
        // its own period and frames.
        for (int32_t b = 0; b < a; ++b) {
            if (pView->GetState(a) && pView->GetState(b)) {
                EXPECT_NE(pView->GetState(a), pView->GetState(b)) << a << " " << b;
            }
        }
    }
    // Action 18 has no state: nothing changes.
    pView->StartAction(2, nullptr);
    pView->StartAction(18, nullptr);
    EXPECT_TRUE(pView->IsInAction(2));
    EXPECT_EQ(pView->GetViewFrame().lAction, 2);

    // The walk at the move delay, the posture's walk at twice it.
    EXPECT_EQ(pView->GetState(ToInt(ActionId::Walk))->GetPeriod(), pView->GetMoveDelay());
    EXPECT_EQ(pView->GetState(ToInt(ActionId::WalkPosture))->GetPeriod(), 2 * pView->GetMoveDelay());
    // Data frames count from 1.
    EXPECT_EQ(pView->GetState(8)->GetHitFrame(), 4);
    EXPECT_EQ(pView->GetState(0)->GetSoundFrame(), 0);
    EXPECT_EQ(pView->GetState(1)->GetSoundFrame(), 2);

    // A running state started again begins at frame 0.
    pView->StartAction(1, nullptr);
    Tick(20);
    EXPECT_EQ(pView->GetViewFrame().lFrame, 2);
    pView->StartAction(1, nullptr);
    EXPECT_EQ(pView->GetViewFrame().lFrame, 0);
    // The restart also begins a new period: one step of 10 ms leads from frame 0 to frame 1.
    Tick(10);
    EXPECT_EQ(pView->GetViewFrame().lFrame, 1);
    delete pView;
}

}  // namespace
