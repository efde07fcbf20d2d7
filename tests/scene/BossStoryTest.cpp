// The boss levels' stories on the sample levels 615 and 616 from the built packs, headless, on
// the manual clock, the test acting as the control module at the battle light: 615's arrival
// tick by tick (the battle's start at tick 3, the escorts on their way at 15, the boss held for
// good), its guard, the waves its marked deaths drive, the striker of a hero placed too far
// forward, the herald when the boss leaves and the victory after the boss; 616's standing boss;
// and a scene closed at each step and inside each of the story's calls, leaving nothing behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "combat/StatusPart.h"
#include "common/EngineGlobals.h"
#include "engine/EventServer.h"
#include "map/MapMgr.h"
#include "scene/SceneMgr.h"
#include "scene/SceneMgrCage.h"
#include "scene/SceneMgrStory.h"
#include "scene/SceneStoryBoss.h"
#include "scene/SubCage.h"
#include "tests/support/BattleKit.h"
#include "tests/support/EventRecorder.h"
#include "tests/support/StoryKit.h"
#include "world/AIPartMonster.h"
#include "world/FunThing.h"
#include "world/GameEvt.h"
#include "world/Monster.h"
#include "world/MonsterId.h"
#include "world/ResCreateMgr.h"

namespace {

constexpr int32_t BOSS_SCENE = 615;
constexpr int32_t STANDING_SCENE = 616;
constexpr int32_t WAVE_MONSTER = 596;  // one of the sample waves' monsters
constexpr int32_t CAPTAIN = 690;       // the fourth wave's one monster

using Story615 = CSceneStory_615;

int32_t ForbidCount(ICreature* pCreature)
{
    auto* pAI = pCreature ? dynamic_cast<CAIPartMonster*>(pCreature->GetPart(CrtPartType::AI)) : nullptr;
    return pAI ? pAI->GetForbidCount() : -1;
}

int32_t Guards(ICreature* pCreature)
{
    CStatusPart* pPart = GetStatusPart(pCreature);
    return pPart ? pPart->CountStatus(Story615::BOSS_GUARD) : -1;
}

POINT LineTile(int32_t lLine, int32_t lDx = 0)
{
    POINT pt{};
    g_pSceneMgr->GetLineTile(lLine, pt);
    return POINT{pt.x + lDx, pt.y};
}

int32_t MonsterId(IMapThing* pThing)
{
    return pThing && pThing->GetKind() == ThingKind::Monster ? static_cast<IMonster*>(pThing)->GetMonsterId() : 0;
}

bool SameTile(POINT a, POINT b)
{
    return a.x == b.x && a.y == b.y;
}

// The monster ids of everything made while it listens, in order.
class MadeMonsters {
public:
    MadeMonsters()
    {
        m_hook.m_fn = [this](IEvent* pEvent) {
            ids.push_back(MonsterId(static_cast<IMapThing*>(pEvent->GetSender())));
            if (onMade)
                onMade(ids.back());
        };
        g_pEventServer->SubPostEvent(EventIdOf(EventClass::Monster), EventIdOf(ThingEvt::Created), &m_hook, nullptr, 0);
    }
    int Count(int32_t lId) const { return static_cast<int>(std::count(ids.begin(), ids.end(), lId)); }

    std::vector<int32_t> ids;
    std::function<void(int32_t)> onMade;

private:
    test::EventHook m_hook;
};

class BossStoryTest : public test::BattleWorldTest {
protected:
    void SetUp() override
    {
        BattleWorldTest::SetUp();
        if (!m_bReady || IsSkipped() || HasFatalFailure())
            return;
        ASSERT_NO_FATAL_FAILURE(Load(BOSS_SCENE));
    }
    void Load(int32_t lScene)
    {
        ASSERT_TRUE(g_pSceneMgr->LoadScene(lScene)) << ::testing::PrintToString(m_log.errors);
        ASSERT_NE(g_pSceneMgrStory->GetStory(), nullptr);
        // The view on the base, as the camera leaves it: out of view, things are swept.
        const POINT ptBase = g_pMapMgr->TileToScreen(g_pSceneMgr->GetSceneInfo().m_ptBase);
        g_pMapMgr->CenterViewAt(ptBase.x, ptBase.y);
    }
    static Story615* Story() { return dynamic_cast<Story615*>(g_pSceneMgrStory->GetStory()); }
    static ScenePhase Phase() { return g_pSceneMgr->GetSceneModule(); }

    // The control module reaches the battle light and asks the story, which takes it over: the
    // first tick at once, and the scene left at the base for the story to move on.
    static bool BattleLight()
    {
        g_pSceneMgr->ChangeSceneModule(ScenePhase::AtBase);
        return Story() && Story()->GetTicks() == 1 && Phase() == ScenePhase::AtBase;
    }
    void Run(uint32_t uMs)
    {
        for (uint32_t t = 0; t < uMs; t += test::BATTLE_FRAME_MS)
            Frame();
    }
    // Frames until the arrival has played that many ticks (false if it never does).
    bool RunToTicks(int32_t lTicks)
    {
        for (int i = 0; i < 1000 && Story() && Story()->GetTicks() < lTicks; ++i)
            Frame();
        return Story() && Story()->GetTicks() == lTicks;
    }
    // The arrival played out and the battle started, its first wave running.
    void ToBattle()
    {
        ASSERT_TRUE(BattleLight());
        ASSERT_TRUE(RunToTicks(Story615::TICK_READY + 1));
        ASSERT_EQ(Phase(), ScenePhase::Battle) << "the battle's preparation starts it";
        Run(6000);  // the countdown
        ASSERT_NE(g_pSceneMgrCage->GetRunningSubCage(), nullptr);
    }
    static int32_t RunningSubCage()
    {
        const CSubCage* pSub = g_pSceneMgrCage->GetRunningSubCage();
        return pSub ? pSub->GetId() : 0;
    }
    static ICreature* MakeMonster(int32_t lId, POINT ptTile)
    {
        CMonsterCreateInfo info;
        info.lMonsterId = lId;
        info.ptTile = ptTile;
        return g_pResCreateMgr->CreateMonster(info);
    }
    // A monster that tells its death as one of that sub-cage's, killed.
    static void KillMarked(int32_t lSubCage)
    {
        ICreature* pMonster = MakeMonster(WAVE_MONSTER, LineTile(1, 3));
        ASSERT_NE(pMonster, nullptr);
        pMonster->SetCrtPropNum(CrtProp::DeathReport, lSubCage);
        pMonster->Die();
    }
    static ICreature* Boss() { return Fun_GetMonster(Story()->GetBossUID()); }

    test::StoryWndHost m_host;
};

TEST_F(BossStoryTest, BossLevelsHaveTheirStoriesAndOthersNone)
{
    for (int32_t lScene : {BOSS_SCENE, STANDING_SCENE, 614, 617}) {
        CSceneStory* pStory = CSceneMgrStory::CreateStory(lScene);
        EXPECT_EQ(pStory != nullptr, lScene == BOSS_SCENE || lScene == STANDING_SCENE) << lScene;
        delete pStory;
    }
}

TEST_F(BossStoryTest, ArrivalPlaysTickByTickAndStartsTheBattleAtTickThree)
{
    // Every phase the scene enters, with the ticks played when it does.
    std::vector<std::pair<ScenePhase, int32_t>> phases;
    test::EventHook phaseHook;
    phaseHook.m_fn = [&phases](IEvent*) { phases.emplace_back(Phase(), Story() ? Story()->GetTicks() : -1); };
    g_pEventServer->SubPostEvent(13, 1, &phaseHook, nullptr, 0);
    ASSERT_TRUE(BattleLight()) << "the story moves the scene on itself";
    struct Tick {
        int32_t lTicks;
        std::vector<POINT> escorts;  // where each stood when made
        bool bBoss;
        ScenePhase ePhase;
    };
    const std::vector<POINT> three = {LineTile(2), LineTile(1), LineTile(3)};
    const std::vector<POINT> five = {LineTile(2), LineTile(1), LineTile(3), LineTile(0, 1), LineTile(4, 1)};
    const Tick ticks[] = {
        {1, {LineTile(2)}, false, ScenePhase::AtBase},
        {2, three, false, ScenePhase::AtBase},
        {3, five, true, ScenePhase::AtBase},
        {4, five, true, ScenePhase::Battle},
    };
    for (const Tick& t : ticks) {
        SCOPED_TRACE(t.lTicks);
        ASSERT_TRUE(RunToTicks(t.lTicks));
        const std::vector<int32_t>& escorts = Story()->GetEscorts();
        ASSERT_EQ(escorts.size(), t.escorts.size());
        // The newest escort stands where it was made; all run at the arrival's speed until tick 3.
        ICreature* pNewest = Fun_GetMonster(escorts.back());
        ASSERT_NE(pNewest, nullptr);
        EXPECT_EQ(MonsterId(pNewest), ToInt(MonsterId::Escort));
        if (t.lTicks <= 3) {
            EXPECT_TRUE(SameTile(TileOf(pNewest), t.escorts.back()));
            for (int32_t lUID : escorts)
                EXPECT_EQ(Fun_GetMonster(lUID)->GetCrtPropNum(CrtProp::MoveSpeed), Story615::ARRIVAL_SPEED);
        }
        EXPECT_EQ(Boss() != nullptr, t.bBoss);
        if (t.lTicks == 3 && Boss()) {
            EXPECT_TRUE(SameTile(TileOf(Boss()), LineTile(2)));
        }
        EXPECT_EQ(Phase(), t.ePhase);
    }
    // Tick 3 (the fourth) moves the scene on to the battle's preparation, which starts it.
    const std::vector<std::pair<ScenePhase, int32_t>> expected = {
        {ScenePhase::AtBase, 0}, {ScenePhase::BattleReady, 4}, {ScenePhase::Battle, 4}};
    EXPECT_EQ(phases, expected);

    // The boss: end-flagged, ignored by the clear-field test, the fifth wave's, guarded, held.
    ICreature* pBoss = Boss();
    ASSERT_NE(pBoss, nullptr);
    EXPECT_EQ(MonsterId(pBoss), ToInt(MonsterId::Boss));
    EXPECT_EQ(pBoss->GetCrtPropNum(CrtProp::WaveMark), 1);
    EXPECT_EQ(pBoss->GetCrtPropNum(CrtProp::IgnoreMark), 1);
    EXPECT_EQ(pBoss->GetCrtPropNum(CrtProp::DeathReport), 5);
    EXPECT_EQ(Guards(pBoss), 1);
    EXPECT_EQ(ForbidCount(pBoss), 1);
    pBoss->Die();
    EXPECT_EQ(Boss(), pBoss) << "the guard keeps it alive";

    // From tick 3 the escorts stand, at their own speed, until tick 15 sends them on.
    std::vector<POINT> held;
    for (int32_t lUID : Story()->GetEscorts()) {
        ICreature* pEscort = Fun_GetMonster(lUID);
        EXPECT_EQ(ForbidCount(pEscort), 1);
        EXPECT_EQ(pEscort->GetCrtPropNum(CrtProp::BonusMoveSpeed), 0);
        EXPECT_LT(pEscort->GetCrtPropNum(CrtProp::MoveSpeed), Story615::ARRIVAL_SPEED);
        held.push_back(TileOf(pEscort));
    }
    ASSERT_TRUE(RunToTicks(Story615::TICK_RELEASE));
    for (size_t i = 0; i < held.size(); ++i)
        EXPECT_TRUE(SameTile(TileOf(Fun_GetMonster(Story()->GetEscorts()[i])), held[i])) << i;
    ASSERT_TRUE(RunToTicks(Story615::TICK_RELEASE + 1));
    for (int32_t lUID : Story()->GetEscorts())
        EXPECT_EQ(ForbidCount(Fun_GetMonster(lUID)), 0);
    EXPECT_EQ(ForbidCount(Boss()), 1) << "nothing resumes the boss";
    const POINT ptBoss = TileOf(Boss());
    Run(10 * Story615::ARRIVAL_MS);
    EXPECT_EQ(Story()->GetTicks(), Story615::TICK_RELEASE + 1) << "the timer went after its last tick";
    EXPECT_TRUE(SameTile(TileOf(Boss()), ptBoss));
    int nMoved = 0;
    for (size_t i = 0; i < held.size(); ++i)
        if (ICreature* pEscort = Fun_GetMonster(Story()->GetEscorts()[i]))
            nMoved += !SameTile(TileOf(pEscort), held[i]);
    EXPECT_GT(nMoved, 0) << "the escorts walk on";
}

TEST_F(BossStoryTest, ArrivalStandsStillWhileTheWorldIsStopped)
{
    ASSERT_TRUE(BattleLight());
    g_pTimeAxis->SetSpeed(0);  // a window over the battle stops the world's axis
    Run(5 * Story615::ARRIVAL_MS);
    g_pTimeAxis->SetSpeed(1000);
    EXPECT_EQ(Story()->GetTicks(), 1);
    EXPECT_EQ(Phase(), ScenePhase::AtBase);
    ASSERT_TRUE(RunToTicks(2));
}

TEST_F(BossStoryTest, MonstersGoneBeforeTheirTickAreSkipped)
{
    ASSERT_TRUE(BattleLight());
    ASSERT_TRUE(RunToTicks(3));
    // One escort dies, another is swept, and the boss is swept before tick 3 reaches them.
    const std::vector<int32_t> escorts = Story()->GetEscorts();
    ASSERT_EQ(escorts.size(), 5u);
    Fun_GetMonster(escorts[0])->Die();
    IMapThing::Destroy(Fun_GetMonster(escorts[1]));
    IMapThing::Destroy(Boss());
    ASSERT_TRUE(RunToTicks(4));
    EXPECT_EQ(Phase(), ScenePhase::Battle);
    EXPECT_EQ(ForbidCount(Fun_GetMonster(escorts[2])), 1);
    Fun_GetMonster(escorts[2])->Die();
    ASSERT_TRUE(RunToTicks(Story615::TICK_RELEASE + 1));
    EXPECT_EQ(ForbidCount(Fun_GetMonster(escorts[3])), 0);
    EXPECT_EQ(ForbidCount(Fun_GetMonster(escorts[4])), 0);
}

TEST_F(BossStoryTest, BossTakenAwayAsItsGuardIsAskedForIsForgotten)
{
    // Whoever hears the guard asked for takes the boss away before the guard is on.
    test::EventHook hook;
    hook.m_fn = [](IEvent* pEvent) {
        const auto* pEvt = static_cast<const SAddStatusEvt*>(pEvent->GetData());
        if (pEvt && pEvt->lStatusID == Story615::BOSS_GUARD)
            IMapThing::Destroy(static_cast<IMapThing*>(pEvent->GetSender()));
    };
    g_pEventServer->SubQueryEvent(EventIdOf(EventClass::Monster), EventIdOf(ThingEvt::AddStatus), &hook, nullptr, 0);
    MadeMonsters made;
    ASSERT_TRUE(BattleLight());
    ASSERT_TRUE(RunToTicks(3));
    g_pEventServer->UnSubAll(&hook);
    EXPECT_EQ(made.Count(ToInt(MonsterId::Boss)), 1);
    EXPECT_EQ(g_pSceneMgr->FindMonster(ToInt(MonsterId::Boss)), nullptr);
    EXPECT_EQ(Story()->GetBossUID(), 0);
    ASSERT_TRUE(RunToTicks(4));
    EXPECT_EQ(Phase(), ScenePhase::Battle);
}

TEST_F(BossStoryTest, MonstersThatCannotBeMadeAreLeftOutAndTheStepsGoOn)
{
    // No monster can be made at all.
    g_pThingMgr->SetThingClass(ThingKind::Monster, [] { return static_cast<IMapThing*>(nullptr); });
    ASSERT_TRUE(BattleLight());
    ASSERT_TRUE(RunToTicks(4));
    EXPECT_TRUE(Story()->GetEscorts().empty());
    EXPECT_EQ(Story()->GetBossUID(), 0);
    EXPECT_EQ(Phase(), ScenePhase::Battle);
    ASSERT_TRUE(RunToTicks(Story615::TICK_RELEASE + 1));
    // A hero placed forward finds no striker either.
    CActorCreateInfo hero;
    hero.ptTile = LineTile(2, 5);
    EXPECT_NE(g_pResCreateMgr->CreateActor(hero), nullptr);
}

TEST_F(BossStoryTest, HeroPlacedUpToTenColumnsInIsStruckAtOnce)
{
    ASSERT_TRUE(BattleLight());
    const int32_t lLeft = g_pSceneMgr->GetBattleRect().left;
    struct Case {
        const char* szName;
        bool bBattle;
        int32_t lColumn;
        bool bStruck;
    };
    const Case cases[] = {
        {"before the battle", false, lLeft + 10, false},
        {"ten columns in", true, lLeft + 10, true},
        {"at the left edge", true, lLeft, true},
        {"eleven columns in", true, lLeft + 11, false},
    };
    MadeMonsters made;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        if (c.bBattle && Phase() != ScenePhase::Battle) {
            ASSERT_TRUE(RunToTicks(4));
            ASSERT_EQ(Phase(), ScenePhase::Battle);
        }
        made.ids.clear();
        CActorCreateInfo info;
        info.ptTile = POINT{c.lColumn, LineTile(3).y + 1};
        ICreature* pHero = g_pResCreateMgr->CreateActor(info);
        ASSERT_NE(pHero, nullptr);
        const int32_t lHeroUID = pHero->GetUID();
        EXPECT_EQ(made.Count(ToInt(MonsterId::Escort)), c.bStruck ? 1 : 0);
        if (c.bStruck) {
            ICreature* pStriker = static_cast<ICreature*>(Fun_GetCreatureAtTileByCamp(info.ptTile, CrtCamp::Enemy));
            ASSERT_NE(pStriker, nullptr);
            EXPECT_EQ(MonsterId(pStriker), ToInt(MonsterId::Escort));
            auto* pSkills = dynamic_cast<ISkillPartMonster*>(pStriker->GetPart(CrtPartType::Skill));
            ASSERT_NE(pSkills, nullptr);
            EXPECT_TRUE(pSkills->IsBusy()) << "its blow was cast at once";
            Run(1000);
            ICreature* pStruck = Fun_GetActor(lHeroUID);
            EXPECT_TRUE(!pStruck || pStruck->GetCrtPropNum(CrtProp::HP) < pStruck->GetCrtPropNum(CrtProp::MaxHP));
        }
        if (ICreature* pLeft = Fun_GetActor(lHeroUID))
            IMapThing::Destroy(pLeft);
    }
}

TEST_F(BossStoryTest, MarkedDeathsDriveTheWavesAndTheCaptainTakesTheGuard)
{
    ASSERT_NO_FATAL_FAILURE(ToBattle());
    ASSERT_EQ(RunningSubCage(), 1);
    struct Case {
        int32_t lMark;
        int32_t lRunning;  // after the death
        int32_t lGuards;
    };
    const Case cases[] = {
        {0, 1, 1}, {-1, 1, 1}, {7, 1, 1}, {1, 2, 1}, {3, 4, 1}, {4, 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lMark);
        ASSERT_NO_FATAL_FAILURE(KillMarked(c.lMark));
        EXPECT_EQ(RunningSubCage(), c.lRunning);
        EXPECT_EQ(Guards(Boss()), c.lGuards);
    }
    const int32_t lTotal = g_pSceneMgrCage->GetCage()->m_lTotalTime;
    EXPECT_LT(g_pSceneMgrCage->GetElapsed(), lTotal);
    // The boss, unguarded, dies as the fifth wave's: the level's time is up at once.
    const int32_t lBossUID = Story()->GetBossUID();
    Boss()->Die();
    EXPECT_EQ(Fun_GetMonster(lBossUID), nullptr);
    EXPECT_TRUE(g_pSceneMgrCage->IsFinal());
    EXPECT_EQ(g_pSceneMgrCage->GetElapsed(), lTotal);
}

TEST_F(BossStoryTest, CaptainDyingWithoutABossSkipsToTheLastWaveAlone)
{
    ASSERT_NO_FATAL_FAILURE(ToBattle());
    IMapThing::Destroy(Boss());  // swept: the story must not reach it
    ASSERT_NO_FATAL_FAILURE(KillMarked(4));
    EXPECT_EQ(RunningSubCage(), 5);
}

TEST_F(BossStoryTest, BossLeavingSendsTheHeraldOnceAndItJumpsIn)
{
    ASSERT_NO_FATAL_FAILURE(ToBattle());
    MadeMonsters made;
    ICreature* pBoss = Boss();
    void* pBossKey = static_cast<IMapThing*>(pBoss);
    IMapThing::Destroy(pBoss);
    ASSERT_EQ(made.Count(ToInt(MonsterId::Herald)), 1);
    EXPECT_EQ(Story()->GetBossUID(), 0);
    ICreature* pHerald = static_cast<ICreature*>(g_pSceneMgr->FindMonster(ToInt(MonsterId::Herald)));
    ASSERT_NE(pHerald, nullptr);
    const int32_t lHeraldUID = pHerald->GetUID();
    EXPECT_TRUE(SameTile(TileOf(pHerald), LineTile(2, 2)) || SameTile(TileOf(pHerald), LineTile(2, 6)));
    Run(2000);
    ASSERT_NE(Fun_GetMonster(lHeraldUID), nullptr);
    EXPECT_EQ(TileOf(Fun_GetMonster(lHeraldUID)).y, LineTile(2).y);
    EXPECT_GE(TileOf(Fun_GetMonster(lHeraldUID)).x, LineTile(2, 6).x) << "landed four tiles on";
    // A second release under the old boss's name is not heard.
    PostEvt(EventClass::Monster, ThingEvt::Released, pBossKey);
    EXPECT_EQ(made.Count(ToInt(MonsterId::Herald)), 1);
}

TEST_F(BossStoryTest, BattleIsWonOnceTheBossHasFallenAfterItsWaves)
{
    ASSERT_NO_FATAL_FAILURE(ToBattle());
    // Each of the first three waves ends with the death of one of its own monsters.
    auto killOneOf = [](int32_t lSubCage, int32_t lMonsterId) {
        for (const auto& [lUID, pThing] : g_pSceneMgr->GetThingRegistry().GetThings()) {
            ICreature* pMonster = Fun_GetMonster(lUID);
            if (pMonster && pMonster->GetCrtPropNum(CrtProp::DeathReport) == lSubCage &&
                (lMonsterId == 0 || MonsterId(pMonster) == lMonsterId)) {
                pMonster->Die();
                return true;
            }
        }
        return false;
    };
    for (int32_t lSubCage = 1; lSubCage <= 4; ++lSubCage) {
        SCOPED_TRACE(lSubCage);
        ASSERT_EQ(RunningSubCage(), lSubCage);
        bool bKilled = false;
        for (int i = 0; i < 40 && !bKilled; ++i) {
            Run(500);
            bKilled = killOneOf(lSubCage, lSubCage == 4 ? CAPTAIN : 0);
        }
        ASSERT_TRUE(bKilled) << "the wave sent nobody";
    }
    ASSERT_EQ(RunningSubCage(), 5);
    EXPECT_EQ(Guards(Boss()), 0);
    // With everything else gone the boss alone holds the level.
    Run(3000);
    g_pSceneMgr->KillAllEnemies();
    ASSERT_EQ(Fun_GetMonster(Story()->GetBossUID()), nullptr) << "unguarded, it died with the rest";
    for (int i = 0; i < 60 && Phase() == ScenePhase::Battle; ++i) {
        g_pSceneMgr->KillAllEnemies();  // the herald, and whatever was still queued
        Run(1000);
    }
    EXPECT_EQ(Phase(), ScenePhase::BattleWon);
}

TEST_F(BossStoryTest, StandingBossOf616WaitsForTheWholeBattle)
{
    ASSERT_NO_FATAL_FAILURE(Load(STANDING_SCENE));
    EXPECT_EQ(g_pSceneMgrStory->OnBattleLight(), 0) << "the control module keeps the battle light";
    g_pSceneMgr->ChangeSceneModule(ScenePhase::Intro);
    EXPECT_EQ(g_pSceneMgr->FindMonster(ToInt(MonsterId::StillBoss)), nullptr);
    // From the base the control module prepares the battle and starts it.
    g_pSceneMgr->ChangeSceneModule(ScenePhase::AtBase);
    ASSERT_EQ(Phase(), ScenePhase::Battle);
    auto* pBoss = static_cast<ICreature*>(g_pSceneMgr->FindMonster(ToInt(MonsterId::StillBoss)));
    ASSERT_NE(pBoss, nullptr);
    const int32_t lUID = pBoss->GetUID();
    const POINT ptAt = LineTile(2, CSceneStory_616::BOSS_COLUMNS);
    EXPECT_TRUE(SameTile(TileOf(pBoss), ptAt));
    EXPECT_EQ(pBoss->GetCrtPropNum(CrtProp::WaveMark), 1);
    EXPECT_EQ(ForbidCount(pBoss), 1);
    Run(30000);
    ASSERT_EQ(Fun_GetMonster(lUID), pBoss);
    EXPECT_TRUE(SameTile(TileOf(pBoss), ptAt));
    EXPECT_EQ(g_pSceneMgr->CountMonster(ToInt(MonsterId::StillBoss)), 1);
}

TEST_F(BossStoryTest, ClosingSceneTakesTheBossWithoutSendingTheHerald)
{
    ASSERT_NO_FATAL_FAILURE(ToBattle());
    ASSERT_NE(Boss(), nullptr);
    MadeMonsters made;
    g_pSceneMgr->CloseScene();
    EXPECT_EQ(made.Count(ToInt(MonsterId::Herald)), 0);
    EXPECT_FALSE(g_pSceneMgr->IsClosing());
}

// The scene closes at a moment of the story: after a tick, while a tick makes a monster, while
// the battle-ready phase of tick 3 is told, or while a listener of the story runs. The story
// goes with all it started and nothing calls it afterwards.
TEST_F(BossStoryTest, SceneClosedAtAnyMomentOfTheStoryLeavesNothingBehind)
{
    enum class At { AfterTick, MakingNth, PhaseReady, HeroStruck, BossLeaving };
    struct Case {
        std::string strName;
        At eAt;
        int32_t lN;
    };
    std::vector<Case> cases;
    for (int32_t lTick = 0; lTick <= Story615::TICK_RELEASE + 1; ++lTick)
        cases.push_back({"after tick " + std::to_string(lTick), At::AfterTick, lTick});
    for (int32_t lNth = 1; lNth <= 6; ++lNth)
        cases.push_back({"making arrival monster " + std::to_string(lNth), At::MakingNth, lNth});
    cases.push_back({"telling phase 10", At::PhaseReady, 0});
    cases.push_back({"making the striker", At::HeroStruck, 0});
    cases.push_back({"making the herald", At::BossLeaving, 0});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.strName);
        ASSERT_NO_FATAL_FAILURE(Load(BOSS_SCENE));
        MadeMonsters made;
        test::EventHook phaseHook;
        bool bClosed = false;
        auto close = [&bClosed] {
            if (!bClosed && g_pSceneMgr->IsSceneLoaded()) {
                bClosed = true;
                g_pSceneMgr->CloseScene();
            }
        };
        switch (c.eAt) {
        case At::MakingNth:
            made.onMade = [&](int32_t) {
                if (static_cast<int32_t>(made.ids.size()) == c.lN)
                    close();
            };
            break;
        case At::PhaseReady:
            phaseHook.m_fn = [&](IEvent* pEvent) {
                if (pEvent->GetSub() == 1 && g_pSceneMgr->GetSceneModule() == ScenePhase::BattleReady)
                    close();
            };
            g_pEventServer->SubPostEvent(13, 1, &phaseHook, nullptr, 0);
            break;
        case At::HeroStruck:
        case At::BossLeaving:
            made.onMade = [&](int32_t lId) {
                if (lId == (c.eAt == At::HeroStruck ? ToInt(MonsterId::Escort) : ToInt(MonsterId::Herald)) &&
                    Phase() == ScenePhase::Battle)
                    close();
            };
            break;
        default: break;
        }
        BattleLight();  // the first tick may close the scene already
        for (int i = 0; i < 1000 && !bClosed && Story() && Story()->GetTicks() <= Story615::TICK_RELEASE; ++i) {
            if (c.eAt == At::AfterTick && Story()->GetTicks() > c.lN) {
                close();
                break;
            }
            Frame();
        }
        if (!bClosed) {
            ASSERT_NE(Story(), nullptr);
            ASSERT_EQ(Phase(), ScenePhase::Battle);
            Run(6000);
            if (c.eAt == At::HeroStruck) {
                CActorCreateInfo hero;
                hero.ptTile = LineTile(2, 3);
                g_pResCreateMgr->CreateActor(hero);
            } else if (c.eAt == At::BossLeaving) {
                IMapThing::Destroy(Boss());
            } else {
                close();
            }
        }
        EXPECT_TRUE(bClosed);
        EXPECT_EQ(g_pSceneMgrStory->GetStory(), nullptr);
        EXPECT_EQ(m_host.m_pListener, nullptr);
        // Nothing the story started is left to hear or make anything: a dead listener called
        // would be a use after free.
        made.ids.clear();
        made.onMade = nullptr;
        Run(20 * Story615::ARRIVAL_MS);
        PostEvt(EventClass::Hero, ThingEvt::Created);
        SendEvt(EventClass::Monster, ThingEvt::Died);
        PostEvt(EventClass::Monster, ThingEvt::Released);
        EXPECT_TRUE(made.ids.empty()) << ::testing::PrintToString(made.ids);
        g_pEventServer->UnSubAll(&phaseHook);
    }
}

}  // namespace
