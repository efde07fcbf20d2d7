// An hour of world time of one level in the Release game: the real scene manager, heroes and
// windows played by the test's player, 25 ms frames of the manual clock taken as fast as they
// run, each frame drawn. The player loses the level and the defeat window starts it again, so
// the hour is many loads and closes. Resident memory is logged each game minute; what a level takes it
// must give back when it closes, and past the warm-up the process must not keep growing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "app/TestSome.h"
#include "common/EngineGlobals.h"
#include "common/GlobalSetting.h"
#include "engine/EventServer.h"
#include "platform/kxengine/EngineParts.h"
#include "scene/HeroMgr.h"
#include "scene/SceneMgr.h"
#include "scene/UserMgr.h"
#include "tests/support/BattleKit.h"
#include "tests/support/LevelKit.h"
#include "tests/support/EventRecorder.h"
#include "tests/support/TestEnv.h"
#include "wnd/WndMgr.h"
#include "world/GameEvt.h"

namespace {

constexpr uint32_t SEED = 110110u;
constexpr int32_t LEVEL = 110;
constexpr uint32_t MINUTE_MS = 60 * 1000;
constexpr int32_t MINUTES = 60;
// Caches and pools fill during the first levels; growth is measured from here on.
constexpr int32_t WARM_MINUTES = 10;
constexpr long GROWTH_LIMIT_KB = 4 * 1024;

long ResidentKb()
{
    long lPages = 0, lResident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &lPages, &lResident) != 2)
            lResident = 0;
        std::fclose(f);
    }
    return lResident * (sysconf(_SC_PAGESIZE) / 1024);
}

// What the engine and the registry hold between scenes.
struct Held {
    size_t nTimers[3] = {};
    size_t nSubs = 0;
    size_t nNotGoods = 0;
    bool operator==(const Held& o) const
    {
        return std::equal(std::begin(nTimers), std::end(nTimers), std::begin(o.nTimers)) && nSubs == o.nSubs;
    }
};
std::string Show(const Held& h)
{
    return "timers " + std::to_string(h.nTimers[0]) + "/" + std::to_string(h.nTimers[1]) + "/" +
        std::to_string(h.nTimers[2]) + ", subscriptions " + std::to_string(h.nSubs) + ", not goods " +
        std::to_string(h.nNotGoods);
}

class LevelSoakTest : public test::LevelTest {
protected:
    LevelSoakTest() : LevelTest(SEED) {}

    void SetUp() override
    {
        LevelTest::SetUp();
        if (!m_bSaved || HasFatalFailure())
            return;
        m_closeHook.m_fn = [this](IEvent*) {
            const ScenePhase ePhase = g_GlobalSetting.GetScenePhase();
            if (ePhase == ScenePhase::None)
                m_vecClosed.push_back(Holding());
            else if (ePhase == ScenePhase::Battle)
                m_inBattle = Holding();
            m_nEnds += ePhase == ScenePhase::BattleWon || ePhase == ScenePhase::BattleLost;
        };
        g_pEventServer->SubPostEvent(EventIdOf(GameEvtType::Scene), EventIdOf(SceneEvt::PhaseChanged), &m_closeHook,
                                     nullptr, 0);
    }
    void TearDown() override
    {
        if (g_pEventServer)
            g_pEventServer->UnSubAll(&m_closeHook);
        LevelTest::TearDown();
    }

    static Held Holding()
    {
        Held h;
        h.nTimers[0] = kx::CountTimers(g_pTimeAxis);
        h.nTimers[1] = kx::CountTimers(g_pTimeAxisNormal);
        h.nTimers[2] = kx::CountTimers(g_pTimeAxisMapSkill);
        h.nSubs = kx::CountSubscriptions(g_pEventServer);
        std::vector<IMapThing*> vecThings;
        g_pSceneMgr->GetThings(vecThings);
        h.nNotGoods = std::count_if(vecThings.begin(), vecThings.end(),
                                    [](IMapThing* p) { return p->GetKind() != ThingKind::Goods; });
        return h;
    }

    test::EventHook m_closeHook;
    std::vector<Held> m_vecClosed;
    // What the last battle held as it began, to show the counts are the level's.
    Held m_inBattle;
    size_t m_nEnds = 0;
};

TEST_F(LevelSoakTest, AnHourOfTheLevelGivesBackWhatEachSceneTookAndMemoryStaysFlat)
{
    const Held before = Holding();
    const auto tStart = std::chrono::steady_clock::now();
    ASSERT_TRUE(m_pSome->TestProfile("TestAll", LEVEL)) << ::testing::PrintToString(m_log.errors);
    std::ofstream curve(std::string(test::OutputFolder()) + "/soak_memory.txt");
    std::vector<long> vecKb;
    size_t nErrors = 0;
    std::vector<std::string> vecErrors;
    uint32_t uWorldMs = 0;
    for (int32_t lMinute = 1; lMinute <= MINUTES; ++lMinute) {
        for (; uWorldMs < static_cast<uint32_t>(lMinute) * MINUTE_MS; uWorldMs += test::BATTLE_FRAME_MS) {
            PlayFrame();
            Draw();
            // A won level leaves for the chapters; the soak goes back to its level.
            if (g_GlobalSetting.GetScenePhase() == ScenePhase::ChapterSelect) {
                ASSERT_TRUE(g_pSceneMgr->EnterScene(LEVEL));
            }
        }
        // The test's own log keeps every line; only the game's memory is measured.
        for (const std::string& str : m_log.errors)
            if (vecErrors.size() < 5)
                vecErrors.push_back(str);
        nErrors += m_log.errors.size();
        m_log.errors.clear();
        m_log.lines.clear();
        vecKb.push_back(ResidentKb());
        const double dWall = std::chrono::duration<double>(std::chrono::steady_clock::now() - tStart).count();
        std::printf("minute %2d: resident %ld KB, scenes closed %zu, wall %.1f s\n", lMinute, vecKb.back(),
                    m_vecClosed.size(), dWall);
        std::fflush(stdout);
        curve << lMinute << ' ' << vecKb.back() << ' ' << m_vecClosed.size() << ' ' << dWall << '\n';
    }
    std::printf("before the level: %s; in a battle: %s; levels ended %zu; error lines %zu\n", Show(before).c_str(),
                Show(m_inBattle).c_str(), m_nEnds, nErrors);
    for (const std::string& str : vecErrors)
        std::printf("error line: %s\n", str.c_str());

    ASSERT_GE(m_nEnds, 2u) << "the hour holds several plays of the level to their end";
    for (size_t i = 0; i < m_vecClosed.size(); ++i) {
        EXPECT_EQ(m_vecClosed[i].nNotGoods, 0u) << "close " << i << ": " << Show(m_vecClosed[i]);
        EXPECT_TRUE(m_vecClosed[i] == before) << "close " << i << ": " << Show(m_vecClosed[i]) << "; before "
                                              << Show(before);
    }
    const long lWarm = vecKb[WARM_MINUTES - 1];
    const long lPeak = *std::max_element(vecKb.begin() + WARM_MINUTES - 1, vecKb.end());
    std::printf("growth from minute %d: %ld KB\n", WARM_MINUTES, lPeak - lWarm);
    EXPECT_LT(lPeak - lWarm, GROWTH_LIMIT_KB) << "from minute " << WARM_MINUTES << " on";
}

}  // namespace
