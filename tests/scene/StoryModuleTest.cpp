// The story module and the story base on the sample battle (scene 201, its three start tips
// and its cage) from the built packs, headless, on the manual clock: a scene without a story
// answers every question neutrally; the start-tip chain holds the battle only while the scene
// is the furthest one reached and lets it go after its last tip; a story's tip at battle start
// takes the bar from the chain; each hold does what it says, said twice or not; and a story
// goes with everything it started, even when its own timer closes the scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "common/EngineGlobals.h"
#include "engine/EventServer.h"
#include "engine/TimeAxis.h"
#include "scene/SceneId.h"
#include "scene/SceneMgr.h"
#include "scene/SceneMgrCage.h"
#include "scene/SceneMgrControl.h"
#include "scene/SceneMgrStory.h"
#include "scene/SceneStory.h"
#include "scene/SceneStoryBoss.h"
#include "scene/SceneStoryMain.h"
#include "scene/SceneStoryTutorial.h"
#include "scene/StoryEvent.h"
#include "scene/SubCage.h"
#include "scene/UserMgr.h"
#include "tests/support/BattleKit.h"
#include "tests/support/StoryKit.h"
#include "world/GameEvt.h"
#include "world/MapThing.h"

namespace {

constexpr int32_t SCENE = 201;        // the world kit's sample battle
constexpr int32_t FIRST_TIP = 20111;  // scene 201's start tips: 20111, 20112, 20113
constexpr int32_t STORY_TIP = 20101;
constexpr int TEST_EVENT_TYPE = 200;  // no game event has it
constexpr int TEST_EVENT_SUB = 7;

// What a test story heard, kept by the test so it can be read after the story has gone.
struct StoryTrace {
    // Lines go in as the hooks run, in the form hook name then arguments, such as "action 2 303
    // 0". The cases compare these strings literally, so a change of wording here must be carried
    // into their expectations.
    std::vector<std::string> heard;
    // Counted apart from the heard list: the story timer ticks every ten ms, and its lines would
    // swamp the exact comparisons.
    int nTimer0 = 0;
    // Raised by the story's constructor and lowered by its destructor, so 0 after a close shows
    // that the story was really deleted.
    int nAlive = 0;
};

// The base's behaviours, each hook left open to the case.
class TestStory : public CSceneStory {
public:
    explicit TestStory(StoryTrace& trace) : m_trace(trace) { ++m_trace.nAlive; }
    ~TestStory() override { --m_trace.nAlive; }

    // The sub id is read and logged before CloseOn, because the close may delete this story. The
    // return after it is a constant and touches no member.
    int OnResponse(IEvent* pEvent) override
    {
        m_trace.heard.push_back("event " + std::to_string(pEvent->GetSub()));
        CloseOn("event");
        return 1;
    }
    int OnBattleLight() override { return m_nBattleLight; }
    // The phase is logged before the callback runs, so whatever the callback causes comes later in
    // the trace.
    void OnChangeSceneModule(int32_t lPhase) override
    {
        m_trace.heard.push_back("phase " + std::to_string(lPhase));
        if (onPhase)
            onPhase(lPhase);
    }
    // Logs the question as well as giving the answer, so a case can tell a refused wave ("may
    // start") from one that began ("started").
    bool CanStartCage(int32_t lSubCageId) override
    {
        m_trace.heard.push_back("may start " + std::to_string(lSubCageId));
        return m_bAllowCage;
    }
    void OnStartCage(int32_t lSubCageId) override { m_trace.heard.push_back("started " + std::to_string(lSubCageId)); }
    int OnStoryEvent(int32_t lEvent, int16_t nValue1, int16_t nValue2) override
    {
        m_trace.heard.push_back("action " + std::to_string(lEvent) + " " + std::to_string(nValue1) + " " +
                                std::to_string(nValue2));
        return m_nAnswer;
    }
    void OnTipClick(int32_t lTipId) override
    {
        m_trace.heard.push_back("click " + std::to_string(lTipId));
        CloseOn("click");
    }
    void OnTimer(int nTimerId) override
    {
        // TIMER_STORY is the base's own timer and is merely counted. Another id, such as the 5
        // that some cases add, is logged as "timer 5".
        if (nTimerId == TIMER_STORY) {
            ++m_trace.nTimer0;
            CloseOn("timer 0");
        } else {
            m_trace.heard.push_back("timer " + std::to_string(nTimerId));
        }
    }

    // The base's protected operations, as a story uses them.
    using CSceneStory::AddStoryTimer;
    using CSceneStory::SetStep;
    using CSceneStory::ShowStoryTip;
    using CSceneStory::Subscribe;

    // The three defaults equal what a scene without a story answers: light 0, cage allowed, event
    // answer 1. A case that wants to prove the story was asked must set something else.
    int m_nBattleLight = 0;
    bool m_bAllowCage = true;
    int m_nAnswer = 1;
    // Called if set. A callback may capture its story by reference, since it is a member of that
    // story and goes with it.
    std::function<void(int32_t)> onPhase;
    // The hook that closes the scene, which deletes this story: nothing may follow it.
    const char* szCloseOn = "";

protected:
    void OnStep(int32_t lStep) override { m_trace.heard.push_back("step " + std::to_string(lStep)); }

private:
    void CloseOn(const char* szHook)
    {
        // The std::string makes this a comparison of text; two const char* would compare
        // addresses. When it matches, this object is gone once CloseScene returns, so callers keep
        // the call as their last use of the story.
        if (std::string(szCloseOn) == szHook)
            g_pSceneMgr->CloseScene();
    }

    // A reference to the fixture's trace, which has to outlive the story because the destructor
    // still writes to it.
    StoryTrace& m_trace;
};

class StoryModuleTest : public test::BattleWorldTest {
protected:
    void SetUp() override
    {
        BattleWorldTest::SetUp();
        // The base set-up can skip, fail or end without being ready. The lines below use the
        // global managers, so they wait until it has succeeded.
        if (!m_bReady || IsSkipped() || HasFatalFailure())
            return;
        // Makes scene 201 the furthest one reached, the condition for the start-tip chain. Cases
        // that need a battle without the chain's holds raise it to SCENE + 1.
        g_pUserMgr->SetUserValue(UserValue::MaxScene, SCENE);
        ASSERT_EQ(g_pUserMgr->GetUserValue(UserValue::MaxScene), SCENE);
    }
    void TearDown() override
    {
        if (m_bReady) {
            StopBattle();
            // The maker set by LoadWithStory captures this fixture, while the story manager is
            // global. Left in place, it could be called by a later load after the fixture has
            // gone.
            g_pSceneMgrStory->SetStoryMaker(nullptr);
        }
        BattleWorldTest::TearDown();
    }

    // The scene loaded again, as the furthest one reached. A close in battle reads the profile
    // again, so the furthest scene is set after it.
    static bool Load(int32_t lFurthest = SCENE)
    {
        // The result is kept so that the furthest scene can be set after the load and the outcome
        // still returned.
        const bool bLoaded = g_pSceneMgr->LoadScene(SCENE);
        g_pUserMgr->SetUserValue(UserValue::MaxScene, lFurthest);
        return bLoaded;
    }
    // The scene loaded again with a test story of the case's making.
    TestStory* LoadWithStory(std::function<void(TestStory&)> setUp = nullptr)
    {
        // Captures setUp by value because the maker is kept and called after this function's
        // argument may have gone, on any later load of the scene.
        g_pSceneMgrStory->SetStoryMaker([this, setUp](int32_t lSceneId) -> CSceneStory* {
            if (lSceneId != SCENE)
                return nullptr;
            auto* pStory = new TestStory(m_trace);
            // The case's settings go in before the story is handed over, so they already hold when
            // the scene first calls one of its hooks.
            if (setUp)
                setUp(*pStory);
            return pStory;
        });
        // ASSERT needs a void function, so a failed load is merely noted here. Callers that use
        // the returned pointer check it for null first.
        EXPECT_TRUE(Load());
        return Story();
    }
    // An unchecked cast: valid only while the story in the module came from this fixture's maker.
    // A null story stays null.
    static TestStory* Story() { return static_cast<TestStory*>(g_pSceneMgrStory->GetStory()); }
    void SetHints(std::vector<int32_t> vecTips)
    {
        // Changes the start tips in the scene's record. The cases call it after the load and
        // before ToBattle, because the chain starts with the change to the battle phase.
        ASSERT_NO_FATAL_FAILURE(ChangeScene([&vecTips](SceneInfo& info) { info.m_vHandHints = vecTips; }));
    }
    static void ToBattle() { g_pSceneMgr->ChangeSceneModule(ScenePhase::Battle); }
    // Frames of the game loop for that many ms.
    void Run(uint32_t uMs)
    {
        // Rounds up to whole frames: one ms more than a multiple of BATTLE_FRAME_MS plays one
        // frame more, and 0 plays none.
        for (uint32_t t = 0; t < uMs; t += test::BATTLE_FRAME_MS)
            Frame();
    }

    static bool Allowed(EventClass eType, ThingEvt eSub) { return QueryEvt(eType, eSub); }
    struct Holds {
        // The tables fill these by position: turn, act, cage, pause, halt. As all five are bool, a
        // changed order would still compile and silently give the expectations another meaning.
        bool bTurn, bAct, bCage, bPause, bHalt;
        bool operator==(const Holds&) const = default;
        // GoogleTest finds this by argument-dependent lookup and prints the names of the holds in
        // a failure instead of raw bytes.
        friend void PrintTo(const Holds& h, std::ostream* os)
        {
            *os << "turn " << h.bTurn << " act " << h.bAct << " cage " << h.bCage << " pause " << h.bPause << " halt "
                << h.bHalt;
        }
    };
    static Holds HoldsNow()
    {
        // The first two holds have no getter used here, so they are found by asking: a refused
        // query means held, hence the negation. The other three are read directly.
        return {!Allowed(EventClass::Monster, ThingEvt::Turn), !Allowed(EventClass::Hero, ThingEvt::Act),
                g_pSceneMgrCage->IsHeld(), g_pSceneMgr->IsStoryPause(), g_pSceneMgr->IsBattleHalt()};
    }
    static constexpr Holds NO_HOLDS{false, false, false, false, false};
    // The chain holds the cage, the story pause and the battle halt together, but still lets
    // monsters take turns and things act.
    static constexpr Holds CHAIN_HOLDS{false, false, true, true, true};

    test::StoryWndHost m_host;
    StoryTrace m_trace;
};

TEST_F(StoryModuleTest, EachScriptedSceneGetsItsOwnStoryAndNoOtherSceneOne)
{
    struct Case {
        int32_t lSceneId;
        const std::type_info* pType;  // null: the scene plays without a story
    };
    const Case cases[] = {
        {ToInt(SceneId::Title), &typeid(CSceneStory_Main)},
        {101, &typeid(CSceneStory_101)},
        {102, &typeid(CSceneStory_102)},
        {103, &typeid(CSceneStory_103)},
        {104, &typeid(CSceneStory_104)},
        {105, &typeid(CSceneStory_105)},
        {106, &typeid(CSceneStory_106)},
        {107, &typeid(CSceneStory_107)},
        {108, &typeid(CSceneStory_108)},
        {109, &typeid(CSceneStory_109)},
        {502, &typeid(CSceneStory_502)},
        {615, &typeid(CSceneStory_615)},
        {616, &typeid(CSceneStory_616)},
        {110, nullptr},  // the chapter's last level
        {100, nullptr},
        {SCENE, nullptr},
        {0, nullptr},
        {-1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lSceneId);
        // Made and dropped without its scene loaded: nothing is started before the load.
        const std::unique_ptr<CSceneStory> pStory(CSceneMgrStory::CreateStory(c.lSceneId));
        if (!c.pType) {
            EXPECT_EQ(pStory, nullptr);
            continue;
        }
        ASSERT_NE(pStory, nullptr);
        const CSceneStory& story = *pStory;
        // Through a reference to a polymorphic class typeid gives the dynamic type, so the match
        // is exact: a class derived from the expected one would fail too.
        EXPECT_EQ(typeid(story), *c.pType) << typeid(story).name();
        EXPECT_EQ(pStory->GetStep(), 0);
    }
}

TEST_F(StoryModuleTest, SceneWithoutStoryAnswersEveryQuestionNeutrally)
{
    // Neither the sample battle nor the last level of the chapter has a story.
    for (int32_t lSceneId : {SCENE, 110})
        EXPECT_EQ(CSceneMgrStory::CreateStory(lSceneId), nullptr) << lSceneId;
    ASSERT_EQ(g_pSceneMgrStory->GetStory(), nullptr);
    for (StoryEventId eEvent :
         {StoryEventId::HeroSelect, StoryEventId::SummonDrag, StoryEventId::EquipSkill, StoryEventId::PlayerSkill})
        EXPECT_EQ(g_pSceneMgr->SendStoryEvent(static_cast<int32_t>(eEvent), 303, 0), 1) << static_cast<int>(eEvent);
    EXPECT_EQ(g_pSceneMgrStory->OnBattleLight(), 0);
    EXPECT_TRUE(g_pSceneMgrCage->Story().CanStartCage(1));
    // Has no result to check; the call itself must get through with no story there to receive it.
    g_pSceneMgrCage->Story().OnStartCage(1);

    // The first wave of the sample cage, five seconds after the battle starts, is not held.
    g_pUserMgr->SetUserValue(UserValue::MaxScene, SCENE + 1);
    ToBattle();
    // Six seconds: the five before the first wave and one to spare.
    Run(6000);
    ASSERT_NE(g_pSceneMgrCage->GetRunningSubCage(), nullptr);
    EXPECT_TRUE(g_pSceneMgrCage->GetRunningSubCage()->IsStarted());
}

TEST_F(StoryModuleTest, StoryHearsTheScenesHooksAndAnswersForIt)
{
    // All three answers differ from the neutral ones, so a result below can come only from the
    // story and not from a fallback.
    TestStory* pStory = LoadWithStory([](TestStory& story) {
        story.m_nBattleLight = 1;
        story.m_bAllowCage = false;
        story.m_nAnswer = 0;
    });
    ASSERT_NE(pStory, nullptr);
    EXPECT_EQ(g_pSceneMgr->SendStoryEvent(static_cast<int32_t>(StoryEventId::EquipSkill), 303, 0), 0);
    EXPECT_EQ(g_pSceneMgrStory->OnBattleLight(), 1);
    // Keeps the start-tip chain out. It would hold the cage itself, and the waiting wave would
    // then prove nothing about the story's refusal.
    g_pUserMgr->SetUserValue(UserValue::MaxScene, SCENE + 1);
    ToBattle();
    Run(6000);
    // The stage asks the story before its first wave and keeps it waiting.
    ASSERT_NE(g_pSceneMgrCage->GetRunningSubCage(), nullptr);
    EXPECT_FALSE(g_pSceneMgrCage->GetRunningSubCage()->IsStarted());
    const int32_t lFirst = g_pSceneMgrCage->GetRunningSubCage()->GetId();
    // Changing the answer comes first; the release on the next line is what gets the wave going.
    // No hold came before it, so a release works without one.
    pStory->m_bAllowCage = true;
    CSceneStory::HoldCage(false);  // a release begins the waiting wave at once
    EXPECT_TRUE(g_pSceneMgrCage->GetRunningSubCage()->IsStarted());
    const std::string strStarted = "started " + std::to_string(lFirst);
    // Four is the least there can be: action, phase, question and start. The stage may ask more
    // than once while it waits, so the start is looked for at the end and not at a fixed index.
    ASSERT_GE(m_trace.heard.size(), 4u);
    EXPECT_EQ(m_trace.heard[0], "action 2 303 0");
    EXPECT_EQ(m_trace.heard[1], "phase 11");
    EXPECT_EQ(m_trace.heard[2], "may start " + std::to_string(lFirst));
    EXPECT_EQ(m_trace.heard.back(), strStarted);
    // However often the stage asked, the start itself is reported a single time.
    EXPECT_EQ(std::count(m_trace.heard.begin(), m_trace.heard.end(), strStarted), 1);
}

TEST_F(StoryModuleTest, StartTipChainHoldsTheBattleOnlyWhileTheSceneIsTheFurthest)
{
    struct Case {
        const char* szName;
        int32_t lFurthest;
        std::vector<int32_t> vecTips;
        int32_t lShown;  // 0: no chain
    };
    // The furthest scene is tried at 201, 202 and 200 to show that the chain needs equality: being
    // past the scene rules it out as much as not having reached it.
    const Case cases[] = {
        {"the furthest scene", SCENE, {FIRST_TIP, 20112, 20113}, FIRST_TIP},
        {"replayed after going further", SCENE + 1, {FIRST_TIP, 20112, 20113}, 0},
        {"not reached yet", SCENE - 1, {FIRST_TIP}, 0},
        {"no tips in the record", SCENE, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        ASSERT_TRUE(Load(c.lFurthest));
        ASSERT_NO_FATAL_FAILURE(SetHints(c.vecTips));
        // Leaves an offset and a hand on the bar beforehand, so the checks for 0 and for no hands
        // show that the chain's start cleared them, not that they were never set.
        m_host.SetInfoOffset(70);
        m_host.ShowHand(2, 10, 10, 0, 200);
        ToBattle();
        EXPECT_EQ(m_host.m_lFixedTip, c.lShown);
        // Without a chain the battle starts with no hold at all, even when the record lists tips.
        EXPECT_EQ(HoldsNow(), c.lShown ? CHAIN_HOLDS : NO_HOLDS);
        if (c.lShown) {
            EXPECT_EQ(m_host.m_pListener, g_pSceneMgrStory->GetTipChainListener());
            EXPECT_EQ(m_host.m_lOffset, 0);
            EXPECT_TRUE(m_host.m_vHands.empty());
        }
    }
}

TEST_F(StoryModuleTest, TipChainWalksItsTipsAndItsLastClickReleasesTheBattle)
{
    struct Case {
        const char* szName;
        std::vector<int32_t> vecTips;
    };
    const Case cases[] = {{"one tip", {FIRST_TIP}}, {"three tips", {FIRST_TIP, 20112, 20113}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        ASSERT_TRUE(Load());
        ASSERT_NO_FATAL_FAILURE(SetHints(c.vecTips));
        ToBattle();
        // Taken once and compared before each click, so the holds must stay the same from tip to
        // tip. That they are the chain's full set is checked after the loop.
        const Holds heldBefore = HoldsNow();
        const int32_t lTimeHeld = g_pSceneMgr->BattleTime();
        Run(3000);
        EXPECT_EQ(g_pSceneMgr->BattleTime(), lTimeHeld) << "no battle second while the chain shows";
        // A click for a tip the chain does not hold changes nothing.
        g_pSceneMgrStory->GetTipChainListener()->OnTipClick(FIRST_TIP + 50);
        EXPECT_EQ(m_host.m_lFixedTip, FIRST_TIP);
        // With three tips the bar goes 20111, 20112, 20113 and, after the third click, 0. The
        // holds are checked before the click, so the last round still sees them and the release is
        // seen after the loop.
        for (size_t i = 0; i < c.vecTips.size(); ++i) {
            EXPECT_EQ(m_host.m_lFixedTip, c.vecTips[i]);
            EXPECT_EQ(HoldsNow(), heldBefore);
            // A new hand for each round, so the check after the click shows that this very step
            // cleared it.
            m_host.ShowHand(0, 1, 1, 0, 200);
            ASSERT_TRUE(m_host.ClickTip());
            EXPECT_TRUE(m_host.m_vHands.empty()) << "a step of the chain clears the hands";
        }
        EXPECT_EQ(heldBefore, CHAIN_HOLDS);
        EXPECT_EQ(m_host.m_lFixedTip, 0);
        EXPECT_EQ(HoldsNow(), NO_HOLDS);
        Run(1000);
        EXPECT_NE(g_pSceneMgr->BattleTime(), lTimeHeld) << "the battle seconds run again";
    }
}

TEST_F(StoryModuleTest, StorysTipAtBattleStartTakesTheBarFromTheChain)
{
    LoadWithStory([](TestStory& story) {
        story.onPhase = [&story](int32_t lPhase) {
            if (lPhase == static_cast<int32_t>(ScenePhase::Battle))
                story.ShowStoryTip(STORY_TIP, {.bClick = true});
        };
    });
    ASSERT_NO_FATAL_FAILURE(SetHints({FIRST_TIP}));
    // Drops the calls made by the load, leaving those of the battle's start for the exact
    // comparison.
    m_host.m_vCalls.clear();
    ToBattle();
    EXPECT_EQ(m_host.m_lFixedTip, STORY_TIP);
    EXPECT_EQ(m_host.m_pListener, static_cast<ITipClickListener*>(Story()));
    // The chain puts up 20111 first, then the story's tip clears it and takes its place. The
    // single "offset 0" is the chain's, since the story's tip names no offset.
    const std::vector<std::string> expected = {"clear hands", "clear tip", "offset 0",         "fixed 20111 click",
                                               "clear hands", "clear tip", "fixed 20101 click"};
    EXPECT_EQ(m_host.m_vCalls, expected);
    // The click must reach the story as "click 20101", which shows that the listener changed along
    // with the tip.
    ASSERT_TRUE(m_host.ClickTip());
    EXPECT_EQ(m_trace.heard.back(), "click 20101");
}

TEST_F(StoryModuleTest, EachHoldDoesItsOwnPartSaidOnceOrTwice)
{
    using Fn = void (*)(bool);
    struct Case {
        const char* szName;
        Fn hold;
        Holds held;
    };
    // Each row sets exactly one of the five flags, so a hold that also switched on another would
    // fail.
    const Case cases[] = {
        {"monster moves", &CSceneStory::HoldMonsterMove, {true, false, false, false, false}},
        {"thing acts", &CSceneStory::HoldThingAct, {false, true, false, false, false}},
        {"the cage", &CSceneStory::HoldCage, {false, false, true, false, false}},
        {"story pause", &CSceneStory::SetStoryPause, {false, false, false, true, false}},
        {"battle halt", &CSceneStory::SetBattleHalt, {false, false, false, false, true}},
    };
    g_pUserMgr->SetUserValue(UserValue::MaxScene, SCENE + 1);  // no chain
    ToBattle();
    Run(6000);  // past the countdown: battle seconds are counted
    for (const Case& c : cases) {
        // With two, hold(true) is said twice and released once. The single release must be enough,
        // so holds are switches and not counters.
        for (int nTimes : {1, 2}) {
            SCOPED_TRACE(testing::Message() << c.szName << " x" << nTimes);
            for (int i = 0; i < nTimes; ++i)
                c.hold(true);
            EXPECT_EQ(HoldsNow(), c.held);
            const int32_t lTime = g_pSceneMgr->BattleTime();
            // More than one second, so an unheld battle clock has to show a new value. Equal times
            // are therefore expected for the cage row and for no other.
            Run(1100);
            EXPECT_EQ(g_pSceneMgr->BattleTime() == lTime, c.held.bCage) << "battle seconds stand only in the cage";
            // One release ends it, whatever was said before.
            c.hold(false);
            EXPECT_EQ(HoldsNow(), NO_HOLDS);
            c.hold(false);
            EXPECT_EQ(HoldsNow(), NO_HOLDS);
        }
    }
}

TEST_F(StoryModuleTest, StepOnlyGoesForwardAndRunsTheTimersChecksAtOnce)
{
    TestStory* pStory = LoadWithStory();
    ASSERT_NE(pStory, nullptr);
    EXPECT_EQ(pStory->GetStep(), 0);
    // The timer may have ticked during the load, so later counts are measured from here.
    const int nTimer0 = m_trace.nTimer0;
    pStory->SetStep(2);
    EXPECT_EQ(m_trace.heard, (std::vector<std::string>{"step 2"}));
    // No frame has run since the count was taken, so the one extra call comes straight from
    // SetStep. Going from 0 to 2 also shows that steps may be skipped.
    EXPECT_EQ(m_trace.nTimer0, nTimer0 + 1);
    // The current step, lower ones, zero and a negative one are all ignored: no OnStep and no
    // extra timer call.
    for (int32_t lStep : {2, 1, 0, -1})
        pStory->SetStep(lStep);
    EXPECT_EQ(pStory->GetStep(), 2);
    EXPECT_EQ(m_trace.nTimer0, nTimer0 + 1);
    pStory->SetStep(5);
    EXPECT_EQ(pStory->GetStep(), 5);
    EXPECT_EQ(m_trace.heard, (std::vector<std::string>{"step 2", "step 5"}));
}

TEST_F(StoryModuleTest, StoryTipShowsOnceWithItsHandAndOffsetAndZeroClearsIt)
{
    TestStory* pStory = LoadWithStory();
    ASSERT_NE(pStory, nullptr);
    struct Case {
        const char* szName;
        int32_t lTipId;
        StoryTip how;
        std::vector<std::string> calls;
    };
    // The rows run in order on one story, and each relies on the tip the row before left. "The
    // same again" makes no call, even though it asks for a click this time, because the id is
    // already showing.
    const Case cases[] = {
        {"plain", STORY_TIP, {}, {"clear hands", "clear tip", "fixed 20101"}},
        {"the same again", STORY_TIP, {.bClick = true}, {}},
        {"with click, hand and offset",
         STORY_TIP + 1,
         {.bClick = true, .lHandDir = 2, .x = 242, .y = 331, .lHandTip = 20199, .lOffset = 176},
         {"clear hands", "clear tip", "offset 176", "fixed 20102 click", "hand 2 at 242,331 tip 20199 width 200"}},
        {"none", 0, {.lOffset = 0}, {"clear hands", "clear tip", "offset 0"}},
        {"none again", 0, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        m_host.m_vCalls.clear();
        pStory->ShowStoryTip(c.lTipId, c.how);
        EXPECT_EQ(m_host.m_vCalls, c.calls);
        EXPECT_EQ(pStory->GetCurTip(), c.lTipId);
    }
    EXPECT_EQ(m_host.m_lFixedTip, 0);
    EXPECT_TRUE(m_host.m_vHands.empty());
}

TEST_F(StoryModuleTest, ALessonStillWaitingEndsWithItsLevel)
{
    for (ScenePhase eEnd : {ScenePhase::BattleWon, ScenePhase::BattleLost}) {
        SCOPED_TRACE(static_cast<int>(eEnd));
        // Safe to reset here because the pass before closed its scene. With a story still alive,
        // its destructor would take the new count to -1.
        m_trace = {};
        TestStory* pStory = LoadWithStory();
        ASSERT_NE(pStory, nullptr);
        ToBattle();
        pStory->AddStoryTimer(g_pTimeAxis, 5, 100, "StoryModuleTest");
        pStory->Subscribe(CSceneStory::Channel::Query, TEST_EVENT_TYPE, TEST_EVENT_SUB, pStory);
        pStory->ShowStoryTip(STORY_TIP, {.bClick = true, .lHandDir = 2, .x = 242, .y = 331});
        Run(150);
        ASSERT_EQ(m_host.m_lFixedTip, STORY_TIP);
        ASSERT_FALSE(m_host.m_vHands.empty());
        g_pSceneMgr->ChangeSceneModule(eEnd);
        EXPECT_EQ(m_host.m_lFixedTip, 0) << "no lesson tip over the level's end";
        EXPECT_EQ(m_host.m_pListener, nullptr);
        EXPECT_TRUE(m_host.m_vHands.empty());
        // Copied after the phase change, so anything the story logged while the level ended is not
        // mistaken for a late call.
        const StoryTrace after = m_trace;
        // Would add "event 7" to the trace if the subscription were still in place.
        QueryEvt(TEST_EVENT_TYPE, TEST_EVENT_SUB);
        // Long enough for five rounds of the 100 ms timer and fifty ticks of the story timer, had
        // either gone on.
        Run(500);
        EXPECT_EQ(m_trace.nTimer0, after.nTimer0) << "its checks stopped";
        EXPECT_EQ(m_trace.heard, after.heard) << "nothing asked of it, no timer of its own";
        EXPECT_EQ(m_trace.nAlive, 1) << "kept until the scene closes";
        g_pSceneMgr->CloseScene();
    }
}

TEST_F(StoryModuleTest, StoryTimerTicksEveryTenMsWhileTheWorldIsStopped)
{
    ASSERT_NE(LoadWithStory(), nullptr);
    // Stops the world axis alone; the story timer has to keep its pace regardless. The axis is
    // global, so the speed is put back after the run.
    g_pTimeAxis->SetSpeed(0);
    const int nBefore = m_trace.nTimer0;
    Run(1000);
    g_pTimeAxis->SetSpeed(1000);
    // 1000 ms at one tick per 10 ms gives 100.
    EXPECT_EQ(m_trace.nTimer0 - nBefore, 100);
}

TEST_F(StoryModuleTest, ClosedSceneLeavesNothingCallingItsStory)
{
    using Fn = void (*)(test::StoryWndHost&);
    struct Case {
        const char* szName;
        const char* szCloseOn;  // the story's own hook that closes the scene; "" none
        // A plain function pointer, so the lambdas in the table cannot capture; the host is passed
        // in for the row that clicks.
        Fn act;                 // what closes it, or calls the hook
    };
    const Case cases[] = {
        {"closed", "", [](test::StoryWndHost&) { g_pSceneMgr->CloseScene(); }},
        {"another scene loaded over it", "", [](test::StoryWndHost&) { g_pSceneMgr->LoadScene(101); }},
        {"closed in its own timer", "timer 0", [](test::StoryWndHost&) {}},
        {"closed in its own event", "event", [](test::StoryWndHost&) { PostEvt(TEST_EVENT_TYPE, TEST_EVENT_SUB); }},
        {"closed by its tip's click", "click", [](test::StoryWndHost& host) { host.ClickTip(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        m_trace = {};
        TestStory* pStory = LoadWithStory();
        ASSERT_NE(pStory, nullptr);
        // A second timer, on the world axis and fired already, subscriptions on two channels,
        // one of them heard already, and a tip with the story listening.
        pStory->AddStoryTimer(g_pTimeAxis, 5, 100, "StoryModuleTest");
        pStory->Subscribe(CSceneStory::Channel::Post, TEST_EVENT_TYPE, TEST_EVENT_SUB, pStory);
        pStory->Subscribe(CSceneStory::Channel::Query, TEST_EVENT_TYPE, TEST_EVENT_SUB, pStory);
        pStory->ShowStoryTip(STORY_TIP, {.bClick = true});
        PostEvt(TEST_EVENT_TYPE, TEST_EVENT_SUB);
        Run(100);
        // One event and one round of the 100 ms timer. This proves that the timer and the post
        // subscription worked before the close, so silence afterwards means something.
        ASSERT_EQ(m_trace.heard, (std::vector<std::string>{"event 7", "timer 5"}));
        // Set only now: any earlier, the event or timer above would have closed the scene before
        // the checks on a working story.
        pStory->szCloseOn = c.szCloseOn;
        c.act(m_host);
        Run(25);  // the story timer's next tick
        EXPECT_EQ(m_trace.nAlive, 0);
        // The row that loads scene 101 ends with a scene still loaded, so the check is that 201 is
        // gone, not that nothing is loaded. The scene's record is read only if there is one.
        EXPECT_FALSE(g_pSceneMgr->IsSceneLoaded() && g_pSceneMgr->GetSceneInfo().m_lId == SCENE);
        EXPECT_EQ(m_host.m_pListener, nullptr);
        EXPECT_EQ(m_host.m_lFixedTip, 0);
        const StoryTrace after = m_trace;
        PostEvt(TEST_EVENT_TYPE, TEST_EVENT_SUB);
        // With the story's query subscription gone, nobody is left to object and the query passes.
        EXPECT_TRUE(QueryEvt(TEST_EVENT_TYPE, TEST_EVENT_SUB));
        Run(500);
        EXPECT_EQ(m_trace.heard, after.heard);
        EXPECT_EQ(m_trace.nTimer0, after.nTimer0);
    }
}

}  // namespace
