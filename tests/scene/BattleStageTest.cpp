// The battle stage on the headless world with fixture cages: the battle time through the
// countdown, the lines the loads choose and the formations' rows, what a sub-cage sends by its
// mode and its entries' delays, the wait for a clear field, the hold and the jumps, the queue
// put on the map, and victory only with the last wave begun, its time run out and the field
// clear, as the control module hears it: the phase turning 12.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "common/GlobalSetting.h"
#include "engine/TimeAxis.h"
#include "scene/SceneMgr.h"
#include "scene/SceneMgrCage.h"
#include "scene/SceneMgrScript.h"
#include "scene/SubCage.h"
#include "tests/support/WorldKit.h"
#include "world/Creature.h"
#include "world/ThingMgr.h"

namespace {

using test::TestCreature;

constexpr size_t CONTROL_MODULE = 6;
constexpr int32_t BROKEN_MONSTER = 666;  // a monster id whose creation fails

// A monster refusing to be made under the broken id, as a missing record would.
class RefusingMonster : public TestCreature {
public:
    RefusingMonster() : TestCreature(ThingKind::Monster) {}
    bool Create(const void* pParams, int32_t lSize) override
    {
        const auto* pRec = test::world_kit::RealRecord<CMonsterCreateInfo>(pParams, lSize);
        if (pRec && pRec->lMonsterId == BROKEN_MONSTER)
            return false;
        return TestCreature::Create(pParams, lSize);
    }
};

// The control module's seat: what it would hear of the battle.
class PhaseRecorder : public ISceneModule {
public:
    void OnChangeSceneModule(int32_t lPhase) override { heard.push_back(lPhase); }
    std::vector<int32_t> heard;
};

// A story that may refuse waves, and writes down those begun.
class TestStory : public ICageStoryHost {
public:
    bool CanStartCage(int32_t lId) override { return refused.count(lId) == 0; }
    void OnStartCage(int32_t lId) override { begun.push_back(lId); }
    std::set<int32_t> refused;
    std::vector<int32_t> begun;
};

struct EntrySpec {
    int32_t lMonster = 101;
    int32_t lDelay = 0;
    int32_t lRepeatMin = 0;
    int32_t lRepeatMax = 0;
    std::vector<int32_t> vFormation = {};
    std::array<int32_t, BATTLE_LINE_NUM> mask = {1, 1, 1, 1, 1};
    int32_t lWeight = 1;
};

// The sub-cage columns the cases set.
struct WaveSpec {
    int32_t m_lId = 0;
    int32_t m_lDuration = 0;
    int32_t m_lSendLimit = 0;
    int32_t m_lInterval = 0;
    int32_t m_lProp10 = 0;
    int32_t m_lEndFlag = 0;
    int32_t m_bWait = 0;
    int32_t m_lMode = 0;  // as stored: a group already times the dearest cost
    int32_t m_lRate = 0;
};

// A sub-cage with its entries worked out as the wave reader does.
SubCageInfo Wave(const WaveSpec& spec, const std::vector<EntrySpec>& entries = {})
{
    SubCageInfo sub;
    sub.m_lId = spec.m_lId;
    sub.m_lDuration = spec.m_lDuration;
    sub.m_lSendLimit = spec.m_lSendLimit;
    sub.m_lInterval = spec.m_lInterval;
    sub.m_lProp10 = spec.m_lProp10;
    sub.m_lEndFlag = spec.m_lEndFlag;
    sub.m_bWait = spec.m_bWait;
    sub.m_lMode = spec.m_lMode;
    sub.m_lRate = spec.m_lRate;
    if (sub.m_lInterval == 0)
        sub.m_lInterval = 1200;
    if (sub.m_lSendLimit == 0)
        sub.m_lSendLimit = sub.m_lDuration;
    for (const EntrySpec& spec : entries) {
        CageMonsterInfo e;
        e.m_lMonsterId = spec.lMonster;
        e.m_lDelay = spec.lDelay;
        e.m_lRepeatMin = spec.lRepeatMin;
        e.m_lRepeatMax = spec.lRepeatMax;
        e.m_vFormation = spec.vFormation;
        for (int32_t i = 0; i < BATTLE_LINE_NUM; ++i)
            e.m_lLineMask[i] = spec.mask[static_cast<size_t>(i)] > 0 ? 1 : -1;
        e.m_lWeight = spec.lWeight;
        e.m_lCount = 0;
        for (int32_t lRows : spec.vFormation)
            e.m_lCount += lRows;
        e.m_lCount = std::max(e.m_lCount, 1);
        e.m_lCost = e.m_lWeight * e.m_lCount;
        e.m_lTimeCost = sub.m_lInterval * e.m_lCount;
        sub.m_vMonsters.push_back(e);
    }
    return sub;
}

// The stage keeps its cage after the scene closes, as it keeps the script module's: the
// fixture's lives as long.
CageInfo& FixtureCage()
{
    static CageInfo s_cage;
    return s_cage;
}

class BattleStageTest : public test::WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_pOldControl = g_pSceneMgr->SwapModule(CONTROL_MODULE, &m_control);
        g_pSceneMgrCage->SetStoryHost(&m_story);
        g_pThingMgr->SetThingClass(ThingKind::Monster, [] { return static_cast<IMapThing*>(new RefusingMonster); });
    }
    void TearDown() override
    {
        if (m_pOldControl)
            g_pSceneMgr->SwapModule(CONTROL_MODULE, m_pOldControl);
        if (g_pSceneMgrCage)
            g_pSceneMgrCage->SetStoryHost(nullptr);
        WorldTest::TearDown();
    }

    static CSceneMgrCage& Stage() { return *g_pSceneMgrCage; }
    static ScenePhase Phase() { return g_GlobalSetting.GetScenePhase(); }

    // The cage of these waves becomes the scene's and the battle begins.
    void Play(int32_t lStartDelay, std::vector<SubCageInfo> vWaves)
    {
        CageInfo& cage = FixtureCage();
        cage = CageInfo{};
        cage.m_lId = 1;
        cage.m_lStartDelay = lStartDelay;
        cage.m_vSubCages = std::move(vWaves);
        ASSERT_TRUE(CSceneMgrScript::MakeCageInfo(&cage));
        ASSERT_NO_FATAL_FAILURE(ChangeScene([&cage](SceneInfo& info) { info.m_pCage = &cage; }));
        g_pSceneMgr->ChangeSceneModule(ScenePhase::Battle);
    }
    // A battle whose only wave is a long last one with nothing to send: a stage fresh from
    // its start, for the operations called directly.
    void Quiet() { Play(0, {Wave({.m_lId = 9, .m_lDuration = 1000, .m_lEndFlag = 1})}); }

    std::vector<TestCreature*> Enemies() const
    {
        std::vector<TestCreature*> out;
        for (const auto& [lUID, pThing] : g_pSceneMgr->GetThingRegistry().GetThings()) {
            if (pThing->GetKind() == ThingKind::Monster)
                out.push_back(static_cast<TestCreature*>(pThing));
        }
        return out;
    }
    void ClearField()
    {
        for (TestCreature* pMonster : Enemies())
            IMapThing::Destroy(pMonster);
    }
    TestCreature* EnemyOf(int32_t lMonsterId) const
    {
        for (TestCreature* pMonster : Enemies()) {
            if (pMonster->GetMonsterId() == lMonsterId)
                return pMonster;
        }
        return nullptr;
    }
    // The lines and times of the records queued since the index.
    std::vector<std::pair<int32_t, int32_t>> Queued(size_t nFrom = 0) const
    {
        std::vector<std::pair<int32_t, int32_t>> out;
        const std::vector<CageSpawnInfo>& vList = Stage().GetSpawnList();
        for (size_t i = nFrom; i < vList.size(); ++i)
            out.emplace_back(vList[i].lLine, vList[i].lTime);
        return out;
    }
    bool Won() const
    {
        return Phase() == ScenePhase::BattleWon &&
            std::count(m_control.heard.begin(), m_control.heard.end(), int32_t{12}) == 1;
    }

    PhaseRecorder m_control;
    TestStory m_story;
    ISceneModule* m_pOldControl = nullptr;
};

TEST_F(BattleStageTest, BattleTimeCountsDownThenRunsWithTheSecondUpToTheTotal)
{
    struct Case {
        const char* szName;
        int32_t lStartDelay;
        int32_t lSeconds;                                   // of the one, last wave, which sends nothing
        std::vector<std::pair<uint32_t, int32_t>> samples;  // ms since the battle began, time shown
    };
    const Case cases[] = {
        {"a countdown of 3",
         3,
         100,
         {{0, -3},
          {999, -3},
          {1000, -2},
          {1999, -2},
          {2000, -1},
          {2999, -1},
          {3000, 1000},
          {3250, 1250},
          {3999, 1999},
          {4000, 2000}}},
        {"no countdown: the first tick is second 1", 0, 100, {{0, 0}, {500, 500}, {1000, 1000}, {1700, 1700}}},
        {"never past the total, also once won", 0, 2, {{1999, 1999}, {2000, 2000}, {2600, 2000}, {3600, 2000}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        Play(c.lStartDelay, {Wave({.m_lId = 1, .m_lDuration = c.lSeconds, .m_lEndFlag = 1})});
        uint32_t uNow = 0;
        for (const auto& [uAt, lShown] : c.samples) {
            for (; uNow < uAt; ++uNow) {
                Tick(1);
                // The countdown hands over to the battle seconds without showing 0.
                if (c.lStartDelay > 0) {
                    ASSERT_NE(g_pSceneMgr->BattleTime(), 0) << "at " << uNow + 1 << " ms";
                }
            }
            EXPECT_EQ(g_pSceneMgr->BattleTime(), lShown) << "at " << uAt << " ms";
        }
    }
    // The last case's wave, of no monsters, was the last one begun: the clear field won at second 3.
    EXPECT_TRUE(Won());
}

TEST_F(BattleStageTest, AClosedBattleShowsItsLastTimeAfterItsCageIsGone)
{
    // The cage as the scene table holds it, which a new start of the scene manager frees.
    auto pCage = std::make_unique<CageInfo>();
    pCage->m_lId = 2;
    pCage->m_vSubCages = {Wave({.m_lId = 1, .m_lDuration = 100, .m_lEndFlag = 1})};
    ASSERT_TRUE(CSceneMgrScript::MakeCageInfo(pCage.get()));
    ASSERT_NO_FATAL_FAILURE(ChangeScene([&pCage](SceneInfo& info) { info.m_pCage = pCage.get(); }));
    g_pSceneMgr->ChangeSceneModule(ScenePhase::Battle);
    Tick(2500);
    const int32_t lShown = g_pSceneMgr->BattleTime();
    ASSERT_GT(lShown, 0);
    g_pSceneMgr->Release();
    pCage.reset();
    EXPECT_EQ(Stage().GetCage(), nullptr);
    EXPECT_EQ(g_pSceneMgr->BattleTime(), 2000) << "the seconds counted, as the battle left them";
    Tick(1000);
    EXPECT_EQ(g_pSceneMgr->BattleTime(), 2000);
}

TEST_F(BattleStageTest, LineIsChosenByTheLoadsAmongTheAllowedOnes)
{
    struct Case {
        const char* szName;
        std::array<int32_t, BATTLE_LINE_NUM> mask;
        std::map<int32_t, int32_t> preload;  // line, weight queued on it first
        std::set<int32_t> never;
        std::vector<int32_t> moreOftenThan;  // each line taken more often than the next
        bool bUniform;                       // among the lines not in never
    };
    const Case cases[] = {
        {"equal loads: uniform", {1, 0, 1, 0, 1}, {}, {1, 3}, {}, true},
        {"the highest-loaded line loses to any other",
         {1, 1, 1, 0, 0},
         {{0, 1000}, {1, 500}},
         {0, 3, 4},
         {2, 1},
         false},
        {"a single allowed line, however loaded", {0, 0, 0, 1, 0}, {{3, 1000}}, {0, 1, 2, 4}, {}, false},
    };
    constexpr int SENDS = 600;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        Quiet();
        const SubCageInfo info = Wave({.m_lId = 1, .m_lDuration = 10}, {{.mask = c.mask}});
        CSubCage sub(Stage(), info);
        std::map<int32_t, int> taken;
        for (int n = 0; n < SENDS; ++n) {
            Stage().ResetLineLoads();
            for (const auto& [lLine, lWeight] : c.preload)
                Stage().AddSpawn(CageSpawnInfo{.lMonsterId = 101, .lWeight = lWeight, .lLine = lLine}, 0, 0);
            Stage().SendMonster(sub, 0);
            ++taken[Stage().GetSpawnList().back().lLine];
        }
        for (int32_t lLine : c.never)
            EXPECT_EQ(taken[lLine], 0) << "line " << lLine;
        const int nAllowed = BATTLE_LINE_NUM - static_cast<int>(c.never.size());
        for (int32_t lLine = 0; lLine < BATTLE_LINE_NUM && c.bUniform; ++lLine) {
            if (c.never.count(lLine) == 0) {
                EXPECT_NEAR(taken[lLine], SENDS / nAllowed, SENDS / 10) << "line " << lLine;
            }
        }
        for (size_t i = 0; i + 1 < c.moreOftenThan.size(); ++i)
            EXPECT_GT(taken[c.moreOftenThan[i]], taken[c.moreOftenThan[i + 1]]);
        for (int32_t lLine : c.moreOftenThan)
            EXPECT_GT(taken[lLine], 0) << "line " << lLine;
    }
}

TEST_F(BattleStageTest, FormationRowsAppearTogetherEachFormationOneIntervalLater)
{
    struct Case {
        const char* szName;
        std::vector<int32_t> vFormation;
        std::vector<std::pair<int32_t, int32_t>> rows;  // line, ms on the spawn clock
    };
    // Sent on line 2, the only one their masks leave; the first row goes one interval after
    // the last spawn queued (none: at 1200).
    const Case cases[] = {
        {"no formation", {}, {{2, 1200}}},
        {"3 and 1 rows", {3, 1}, {{1, 1200}, {2, 1200}, {3, 1200}, {2, 2400}}},
        {"2 and 2 rows", {2, 2}, {{1, 1200}, {3, 1200}, {1, 2400}, {3, 2400}}},
        {"4 rows", {4}, {{0, 1200}, {4, 1200}, {1, 1200}, {3, 1200}}},
        {"5 rows", {5}, {{0, 1200}, {1, 1200}, {2, 1200}, {3, 1200}, {4, 1200}}},
        {"an empty formation keeps its interval", {1, 0, 1}, {{2, 1200}, {2, 3600}}},
        {"formations counted from the first with rows", {0, 2, 1}, {{1, 1200}, {3, 1200}, {2, 2400}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        Quiet();
        const SubCageInfo info =
            Wave({.m_lId = 1, .m_lDuration = 10}, {{.vFormation = c.vFormation, .mask = {0, 0, 1, 0, 0}}});
        CSubCage sub(Stage(), info);
        Stage().SendMonster(sub, 0);
        EXPECT_EQ(Queued(), c.rows);
    }

    // A spawn without a time goes an interval after the last one queued, an explicit time as it is.
    Quiet();
    const CageSpawnInfo rec{.lMonsterId = 101, .lWeight = 1, .lLine = 0};
    EXPECT_EQ(Stage().AddSpawn(rec, -1, 500), 500);
    EXPECT_EQ(Stage().AddSpawn(rec, 9000, 500), 9000);
    EXPECT_EQ(Stage().AddSpawn(rec, 100, 500), 100);
    EXPECT_EQ(Stage().AddSpawn(rec, -1, 700), 800);
}

TEST_F(BattleStageTest, FirstStepSendsByTheSubCagesMode)
{
    struct Case {
        const char* szName;
        SubCageInfo info;
        size_t nSpawns;
        int32_t lSecondAfter;
        bool bDone;
        std::vector<int32_t> firstSent = {};  // monster ids, in order
    };
    const Case cases[] = {
        // 2400, 4800 ... 12000: the pick that reaches the 10 s is the last.
        {"a burst fills its send limit at once", Wave({.m_lDuration = 10, .m_lInterval = 2400, .m_lMode = -1}, {{}}), 5,
         12, true},
        // Its counter at 7 s after three sends, the entry delayed 5 s goes fourth.
        {"a burst's counter lets a delayed entry in",
         Wave({.m_lDuration = 10, .m_lInterval = 2400, .m_lMode = -1},
              {{.lMonster = 101}, {.lMonster = 102, .lDelay = 5}}),
         5,
         12,
         true,
         {101, 101, 101, 102}},
        {"a burst whose limit in ms is past 32 bits",
         Wave({.m_lDuration = 2200000, .m_lInterval = 100000000, .m_lMode = -1}, {{}}), 22, 2200000, true},
        {"one at a time while the rate lasts", Wave({.m_lDuration = 10, .m_lRate = 1}, {{}}), 1, 0, false},
        {"one at a time, no rate: done", Wave({.m_lDuration = 10}, {{}}), 1, 0, true},
        // A group of 3 of the dearest entry (cost 2): 2 + 1 + 2 leaves 1, which buys nothing
        // (the cheap one waits 9 s to go again); the counter is put back after the 3.6 s.
        {"a group fills its budget",
         Wave({.m_lDuration = 10, .m_lMode = 6, .m_lRate = 1},
              {{.lMonster = 101, .lWeight = 2}, {.lMonster = 102, .lRepeatMin = 9, .lRepeatMax = 9}}),
         3, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        Quiet();
        CSubCage sub(Stage(), c.info);
        sub.Start();
        sub.Begin();
        EXPECT_EQ(Stage().GetSpawnList().size(), c.nSpawns);
        EXPECT_EQ(sub.GetSecond(), c.lSecondAfter);
        EXPECT_EQ(sub.IsDone(), c.bDone);
        for (size_t i = 0; i < c.firstSent.size() && i < Stage().GetSpawnList().size(); ++i)
            EXPECT_EQ(Stage().GetSpawnList()[i].lMonsterId, c.firstSent[i]) << "send " << i;
    }
}

TEST_F(BattleStageTest, EntriesWaitForTheirDelays)
{
    struct Case {
        const char* szName;
        std::vector<EntrySpec> entries;
    };
    const Case cases[] = {
        {"a lone entry with a first delay", {{.lMonster = 101, .lDelay = 5}}},
        {"every entry with a first delay", {{.lMonster = 101, .lDelay = 5}, {.lMonster = 102, .lDelay = 7}}},
        {"a lone entry repeating after 3 to 6 s", {{.lMonster = 101, .lRepeatMin = 3, .lRepeatMax = 6}}},
        {"beside one without delays", {{.lMonster = 101, .lRepeatMin = 3, .lRepeatMax = 6}, {.lMonster = 102}}},
    };
    constexpr int32_t SECONDS = 40;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        Quiet();
        // A budget of one send a second, so an entry goes as soon as it may.
        const SubCageInfo info = Wave({.m_lDuration = SECONDS, .m_lRate = 1}, c.entries);
        CSubCage sub(Stage(), info);
        sub.Start();
        std::map<int32_t, std::vector<int32_t>> sentAt;  // monster id: the sub-cage's seconds
        size_t nSeen = 0;
        for (int32_t s = 0; s <= SECONDS; ++s) {
            if (s == 0)
                sub.Begin();
            else
                sub.OnSecond();
            const std::vector<CageSpawnInfo>& vList = Stage().GetSpawnList();
            for (; nSeen < vList.size(); ++nSeen)
                sentAt[vList[nSeen].lMonsterId].push_back(sub.GetSecond());
        }
        for (const EntrySpec& e : c.entries) {
            const std::vector<int32_t>& at = sentAt[e.lMonster];
            ASSERT_FALSE(at.empty()) << "monster " << e.lMonster;
            // As soon as its delay has come, or the second after when a first send beside it
            // took that one.
            EXPECT_GE(at.front(), e.lDelay) << "monster " << e.lMonster;
            EXPECT_LE(at.front(), e.lDelay + 1) << "monster " << e.lMonster;
            for (size_t i = 1; i < at.size() && e.lRepeatMax > 0; ++i) {
                EXPECT_GE(at[i] - at[i - 1], e.lRepeatMin) << "monster " << e.lMonster << ", send " << i;
                EXPECT_LE(at[i] - at[i - 1], e.lRepeatMax) << "monster " << e.lMonster << ", send " << i;
            }
        }
    }
}

TEST_F(BattleStageTest, WaitingSubCageSendsOnceTheFieldIsClear)
{
    Play(0,
         {Wave({.m_lId = 1, .m_lDuration = 2}, {{.lMonster = 101}}),
          Wave({.m_lId = 2, .m_lDuration = 10, .m_bWait = 1}, {{.lMonster = 102}}),
          Wave({.m_lId = 3, .m_lDuration = 10, .m_lEndFlag = 1})});
    Tick(2200);  // second 2: the waiting wave starts; 101 walks the field since 1200 ms
    ASSERT_NE(EnemyOf(101), nullptr);
    ASSERT_NE(Stage().GetRunningSubCage(), nullptr);
    EXPECT_EQ(Stage().GetRunningSubCage()->GetId(), 2);
    EXPECT_TRUE(Stage().IsWaitingForClear());
    EXPECT_TRUE(g_pSceneMgr->IsBattleStop());
    EXPECT_EQ(m_story.begun, (std::vector<int32_t>{1}));

    Tick(2000);  // the field is not clear: time stands
    EXPECT_EQ(Stage().GetElapsed(), 2);
    EXPECT_EQ(g_pSceneMgr->BattleTime(), 2000);
    EXPECT_EQ(m_story.begun, (std::vector<int32_t>{1}));

    // A monster marked to be ignored does not hold the field: at 5000 ms the wave begins, its
    // monster queued for 5200.
    EnemyOf(101)->SetRawProp(CrtProp::IgnoreMark, 1);
    Tick(900);
    EXPECT_FALSE(Stage().IsWaitingForClear());
    EXPECT_EQ(m_story.begun, (std::vector<int32_t>{1, 2}));
    ASSERT_EQ(Stage().GetSpawnList().size(), 1u);
    EXPECT_EQ(Stage().GetSpawnList()[0].lMonsterId, 102);
    EXPECT_EQ(Stage().GetElapsed(), 2) << "the clearing tick is no battle second";
    Tick(1000);
    EXPECT_NE(EnemyOf(102), nullptr);
    EXPECT_EQ(Stage().GetElapsed(), 3);
}

TEST_F(BattleStageTest, VictoryWaitsForTheLastWavesMonstersThenForAClearField)
{
    // Waves at seconds 0, 2 (the last: total 4), 4 and 5.
    Play(0,
         {Wave({.m_lId = 1, .m_lDuration = 2}, {{.lMonster = 101}}),
          Wave({.m_lId = 2, .m_lDuration = 2, .m_lEndFlag = 1}, {{.lMonster = 102}}),
          Wave({.m_lId = 3, .m_lDuration = 1}, {{.lMonster = 103}}),
          Wave({.m_lId = 4, .m_lDuration = 10}, {{.lMonster = 104}}),
          Wave({.m_lId = 5, .m_lDuration = 10}, {{.lMonster = 105}})});
    Tick(2500);
    ASSERT_NE(EnemyOf(102), nullptr);
    EXPECT_EQ(EnemyOf(102)->GetCrtPropNum(CrtProp::WaveMark), 1);
    EXPECT_TRUE(Stage().IsFinal());

    // Past the total while the last wave's monster lives: the seconds and the waves go on.
    Tick(3000);  // 5500 ms
    EXPECT_EQ(Stage().GetElapsed(), 5);
    ASSERT_NE(Stage().GetRunningSubCage(), nullptr);
    EXPECT_EQ(Stage().GetRunningSubCage()->GetId(), 4);
    EXPECT_EQ(Phase(), ScenePhase::Battle);

    // Only others left: nothing more is sent or queued, and no wave starts.
    IMapThing::Destroy(EnemyOf(102));
    Tick(1000);
    EXPECT_EQ(Stage().GetElapsed(), 5);
    EXPECT_TRUE(Stage().GetSpawnList().empty());
    Tick(10000);
    EXPECT_EQ(Stage().GetElapsed(), 5);
    EXPECT_EQ(Stage().GetRunningSubCage()->GetId(), 4);
    EXPECT_EQ(EnemyOf(105), nullptr);
    EXPECT_EQ(Phase(), ScenePhase::Battle);

    ClearField();
    Tick(1000);
    EXPECT_TRUE(Won());
    // The battle's timers are gone with it.
    const int32_t lElapsed = Stage().GetElapsed();
    const int32_t lClock = Stage().GetSpawnClock();
    Tick(5000);
    EXPECT_EQ(Stage().GetElapsed(), lElapsed);
    EXPECT_EQ(Stage().GetSpawnClock(), lClock);
}

TEST_F(BattleStageTest, NoVictoryWithoutTheLastWaveBegun)
{
    // The story keeps the last wave from beginning: its time runs out on a clear field, and
    // the next wave replaces it all the same.
    m_story.refused = {2};
    Play(0,
         {Wave({.m_lId = 1, .m_lDuration = 2}), Wave({.m_lId = 2, .m_lDuration = 2, .m_lEndFlag = 1}, {{}}),
          Wave({.m_lId = 3, .m_lDuration = 20})});
    Tick(8000);
    EXPECT_FALSE(Stage().IsFinal());
    EXPECT_EQ(Stage().GetElapsed(), 8);
    ASSERT_NE(Stage().GetRunningSubCage(), nullptr);
    EXPECT_EQ(Stage().GetRunningSubCage()->GetId(), 3);
    EXPECT_EQ(m_story.begun, (std::vector<int32_t>{1, 3}));
    EXPECT_EQ(Phase(), ScenePhase::Battle);

    // The story's end of the level: the end test applies from the next tick.
    g_pSceneMgr->JumpToSubCage(-1);
    EXPECT_TRUE(Stage().IsFinal());
    EXPECT_EQ(g_pSceneMgr->BattleTime(), 4000);
    Tick(1000);
    EXPECT_TRUE(Won());
}

TEST_F(BattleStageTest, QueuedMonstersComeOnTheirLinesAndOneThatCannotBeMadeStillEndsTheLevel)
{
    // The last wave's only monster cannot be made.
    Play(0,
         {Wave({.m_lId = 7, .m_lDuration = 1, .m_lProp10 = 4}, {{.lMonster = 101, .mask = {0, 0, 0, 1, 0}}}),
          Wave({.m_lId = 8, .m_lDuration = 2, .m_lEndFlag = 2}, {{.lMonster = BROKEN_MONSTER}})});
    Tick(2200);  // 101 made at 1200 ms; the second wave's queued at 2000 for 2400
    TestCreature* pMonster = EnemyOf(101);
    ASSERT_NE(pMonster, nullptr);
    POINT ptLine{};
    ASSERT_TRUE(g_pSceneMgr->GetLineTile(3, ptLine));
    EXPECT_EQ(TileOf(pMonster).x, ptLine.x);
    EXPECT_EQ(TileOf(pMonster).y, ptLine.y);
    EXPECT_EQ(pMonster->GetCrtPropNum(CrtProp::WaveMark), 0);
    EXPECT_EQ(pMonster->GetCrtPropNum(CrtProp::NoReward), 4);
    EXPECT_EQ(pMonster->GetCrtPropNum(CrtProp::DeathReport), 7);
    ASSERT_EQ(Stage().GetSpawnList().size(), 1u);
    EXPECT_EQ(Stage().GetSpawnList()[0].lTime, 2400);
    EXPECT_FALSE(Stage().IsFinal());
    IMapThing::Destroy(pMonster);

    // Due: it leaves the queue with its line, and the level's end is set all the same.
    Tick(200);
    EXPECT_TRUE(Stage().GetSpawnList().empty());
    EXPECT_TRUE(m_log.HasError("CreateMonster 666 false")) << "its line names it";
    EXPECT_TRUE(Enemies().empty());
    EXPECT_TRUE(Stage().IsFinal());
    Tick(2000);  // second 3 is the total; the clear field wins at the tick after
    EXPECT_TRUE(Won());
}

TEST_F(BattleStageTest, HoldStopsTheSecondsNotTheQueueAndItsReleaseBeginsTheWave)
{
    m_story.refused = {1};
    Play(2,
         {Wave({.m_lId = 1, .m_lDuration = 10}, {{.lMonster = 101}}),
          Wave({.m_lId = 2, .m_lDuration = 10, .m_lEndFlag = 1})});
    Tick(2000);  // the countdown is over and wave 1 has started, refused by the story
    ASSERT_NE(Stage().GetRunningSubCage(), nullptr);
    EXPECT_FALSE(Stage().GetRunningSubCage()->IsStarted());
    Stage().AddSpawn(CageSpawnInfo{.lMonsterId = 103, .lWeight = 1, .lLine = 0}, 3000, 0);

    g_pSceneMgr->SetCageHold(true);
    const int32_t lHeldAt = g_pSceneMgr->BattleTime();
    EXPECT_TRUE(g_pSceneMgr->IsBattleStop());
    Tick(3000);
    EXPECT_EQ(Stage().GetElapsed(), 1);
    EXPECT_EQ(g_pSceneMgr->BattleTime(), lHeldAt);
    EXPECT_NE(EnemyOf(103), nullptr) << "the queue goes on while held";

    m_story.refused.clear();
    g_pSceneMgr->SetCageHold(false);
    EXPECT_EQ(m_story.begun, (std::vector<int32_t>{1}));
    EXPECT_EQ(Stage().GetSpawnList().size(), 1u);
    EXPECT_FALSE(g_pSceneMgr->IsBattleStop());
}

TEST_F(BattleStageTest, JumpStartsSubCagesUpToTheOneNamed)
{
    struct Case {
        const char* szName;
        uint32_t uPlayedMs;  // before the jump
        int32_t lJumpTo;
        int32_t lRunning;  // 0: none
        int32_t lElapsed;
        std::vector<int32_t> begun;
    };
    const Case cases[] = {
        {"before the first wave: nothing", 500, 3, 0, 0, {}},
        {"id 0: nothing", 1500, 0, 1, 1, {1}},
        {"on to a later wave", 1500, 3, 3, 30, {1, 2, 3}},
        {"the running one: nothing", 1500, 1, 1, 1, {1}},
        {"an id not in the cage: to the last", 1500, 77, 4, 40, {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        m_story.begun.clear();
        Play(0,
             {Wave({.m_lId = 1, .m_lDuration = 10}), Wave({.m_lId = 2, .m_lDuration = 20}),
              Wave({.m_lId = 3, .m_lDuration = 10, .m_lEndFlag = 1}, {{}}), Wave({.m_lId = 4, .m_lDuration = 10})});
        Tick(c.uPlayedMs);
        g_pSceneMgr->JumpToSubCage(c.lJumpTo);
        const CSubCage* pRunning = Stage().GetRunningSubCage();
        EXPECT_EQ(pRunning ? pRunning->GetId() : 0, c.lRunning);
        EXPECT_EQ(Stage().GetElapsed(), c.lElapsed);
        EXPECT_EQ(m_story.begun, c.begun);
        EXPECT_FALSE(Stage().IsFinal());
    }
}

TEST_F(BattleStageTest, StageStopsWithTheBattleAndItsSceneAndKeepsItsTime)
{
    struct Case {
        const char* szName;
        bool bClose;  // else the battle is lost
    };
    for (const Case& c : {Case{"lost", false}, Case{"scene closed", true}}) {
        SCOPED_TRACE(c.szName);
        Play(0,
             {Wave({.m_lId = 1, .m_lDuration = 10, .m_lRate = 1}, {{.lMonster = 101}}),
              Wave({.m_lId = 2, .m_lDuration = 10, .m_lEndFlag = 1})});
        Tick(3200);
        if (c.bClose)
            g_pSceneMgr->Release();
        else
            ASSERT_TRUE(g_pSceneMgr->LoseBattle());
        const size_t nQueued = Stage().GetSpawnList().size();
        const size_t nEnemies = Enemies().size();
        Tick(5000);
        EXPECT_EQ(Stage().GetElapsed(), 3);
        EXPECT_EQ(g_pSceneMgr->BattleTime(), 3000) << "without the running second";
        EXPECT_EQ(Stage().GetSpawnList().size(), nQueued);
        EXPECT_EQ(Enemies().size(), nEnemies);
        EXPECT_EQ(Stage().GetRunningSubCage() != nullptr, !c.bClose);
        if (c.bClose) {
            // Back to a scene for the next case.
            ASSERT_TRUE(g_pSceneMgr->LoadScene(SAMPLE_SCENE));
        }
    }
}

}  // namespace
