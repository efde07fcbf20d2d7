// Whole levels played through the game's windows: the real scene manager and its modules, the
// hero manager, the windows from the window script pressed and the heroes dragged from their
// heads and the energy gathered with the mouse by the test's player, in 25 ms frames
// of the manual clock with a seeded random source. What a
// level does is kept as a trace (the phases with their world times, each monster the stage puts
// on the map with its line and time, the end), so one seed can be shown to play one level.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "app/TestSome.h"
#include "common/EngineGlobals.h"
#include "common/GlobalSetting.h"
#include "engine/EventServer.h"
#include "scene/HeroMgr.h"
#include "scene/SceneId.h"
#include "scene/SceneMgr.h"
#include "scene/SceneMgrCage.h"
#include "scene/SceneMgrStory.h"
#include "scene/SceneStory.h"
#include "scene/UserData.h"
#include "scene/UserDataFile.h"
#include "scene/UserMgr.h"
#include "tests/support/BattleKit.h"
#include "tests/support/LevelKit.h"
#include "tests/support/EventRecorder.h"
#include "wnd/WndMgr.h"
#include "world/Creature.h"
#include "world/MapThing.h"
#include "world/Monster.h"
#include "world/FunThing.h"
#include "world/HeroDataHost.h"
#include "world/GameEvt.h"
#include "world/WndId.h"

namespace {

constexpr uint32_t SEED = 110110u;
constexpr int32_t LEVEL = 110;
// Far more than the level's waves take; a level that never ends fails instead of hanging.
constexpr uint32_t LEVEL_LIMIT_MS = 20 * 60 * 1000;

struct PhaseStep {
    int32_t lPhase;
    uint32_t uAtMs;
    bool operator==(const PhaseStep&) const = default;
};
struct Spawn {
    int32_t lMonster;
    int32_t lLine;
    int32_t lTime;
    bool operator==(const Spawn&) const = default;
};
// A monster on the battle's map by any way: sent, called, split.
struct Made {
    int32_t lMonster;
    uint32_t uAtMs;
    LONG lColumn;
    bool operator==(const Made&) const = default;
};
struct LevelTrace {
    std::vector<PhaseStep> vecPhases;
    std::vector<Spawn> vecSpawns;
    std::vector<Made> vecMade;
    int32_t lEndScene = 0;
    int32_t lEndPhase = 0;
    uint32_t uEndMs = 0;
    bool operator==(const LevelTrace&) const = default;
};
void PrintTo(const PhaseStep& s, std::ostream* os) { *os << s.lPhase << "@" << s.uAtMs; }
void PrintTo(const Spawn& s, std::ostream* os) { *os << s.lMonster << " on " << s.lLine << " at " << s.lTime; }
void PrintTo(const Made& m, std::ostream* os)
{
    *os << m.lMonster << "@" << m.uAtMs;
}
void PrintTo(const LevelTrace& t, std::ostream* os)
{
    *os << ::testing::PrintToString(t.vecPhases) << ", spawns " << ::testing::PrintToString(t.vecSpawns) << ", made "
        << ::testing::PrintToString(t.vecMade) << ", ends in scene " << t.lEndScene << " phase " << t.lEndPhase
        << " at " << t.uEndMs;
}

class LevelPlayTest : public test::LevelTest {
protected:
    LevelPlayTest() : LevelTest(SEED) {}

    void SetUp() override
    {
        LevelTest::SetUp();
        if (!m_bSaved || HasFatalFailure())
            return;
        m_phaseHook.m_fn = [this](IEvent*) {
            m_trace.vecPhases.push_back({static_cast<int32_t>(Phase()), m_uWorldMs});
        };
        g_pEventServer->SubPostEvent(EventIdOf(GameEvtType::Scene), EventIdOf(SceneEvt::PhaseChanged), &m_phaseHook,
                                     nullptr, 0);
        m_madeHook.m_fn = [this](IEvent* pEvent) {
            // The intro's show is not the battle.
            if (Phase() != ScenePhase::Battle)
                return;
            if (auto* pMonster = dynamic_cast<IMonster*>(static_cast<IMapThing*>(pEvent->GetSender())))
                m_trace.vecMade.push_back({pMonster->GetMonsterId(), m_uWorldMs, TileOf(pMonster).x});
        };
        g_pEventServer->SubPostEvent(EventIdOf(EventClass::Monster), EventIdOf(ThingEvt::Created), &m_madeHook, nullptr,
                                     0);
    }
    void TearDown() override
    {
        if (g_pEventServer) {
            g_pEventServer->UnSubAll(&m_phaseHook);
            g_pEventServer->UnSubAll(&m_madeHook);
        }
        LevelTest::TearDown();
    }

    static ScenePhase Phase() { return g_GlobalSetting.GetScenePhase(); }
    static int32_t SceneId() { return g_pSceneMgr->GetSceneInfo().m_lId; }
    static bool Shown(WndId eId) { return g_pWndMgr->IsWndVisible(ToInt(eId)); }

    // A frame of the game, with the monsters the stage put on the map in it taken down.
    void Step()
    {
        // Outside a battle the stage's queue is still the last battle's, maybe another test's.
        const bool bBattle = Phase() == ScenePhase::Battle;
        const std::vector<CageSpawnInfo> vecBefore =
            bBattle ? g_pSceneMgrCage->GetSpawnList() : std::vector<CageSpawnInfo>{};
        PlayFrame();
        m_uWorldMs += test::BATTLE_FRAME_MS;
        const std::vector<CageSpawnInfo>& vecAfter = g_pSceneMgrCage->GetSpawnList();
        // The queue only loses what it sends; what is queued meanwhile is added at its end.
        size_t nKept = 0;
        for (const CageSpawnInfo& s : vecBefore) {
            if (nKept < vecAfter.size() && Same(s, vecAfter[nKept]))
                ++nKept;
            else
                m_trace.vecSpawns.push_back({s.lMonsterId, s.lLine, s.lTime});
        }
    }
    static bool Same(const CageSpawnInfo& a, const CageSpawnInfo& b)
    {
        return std::tie(a.lMonsterId, a.lTime, a.lLine, a.lSubCageId) ==
            std::tie(b.lMonsterId, b.lTime, b.lLine, b.lSubCageId);
    }
    // Frames until the phase comes; false past the limit.
    bool PlayUntil(ScenePhase ePhase, uint32_t uLimitMs = LEVEL_LIMIT_MS)
    {
        for (uint32_t t = 0; t < uLimitMs && Phase() != ePhase; t += test::BATTLE_FRAME_MS)
            Step();
        return Phase() == ePhase;
    }
    // The level entered on the profile and played until it is won or lost and the game has
    // taken the step after: the chapters, or the level again.
    void PlayLevel(const char* szProfile, int32_t lScene)
    {
        ASSERT_TRUE(m_pSome->TestProfile(szProfile, lScene)) << ::testing::PrintToString(m_log.errors);
        m_trace = {};
        m_trace.vecPhases.push_back({static_cast<int32_t>(Phase()), m_uWorldMs});
        ASSERT_EQ(Phase(), ScenePhase::SceneLoaded);
        ASSERT_TRUE(PlayUntil(ScenePhase::Intro, 5000));
        Save("level_intro.bmp");
        ASSERT_TRUE(PlayUntil(ScenePhase::Battle, 60000));
        // Halfway through the waves there is a fight to see.
        const int32_t lTotal = g_pSceneMgrCage->GetCage() ? g_pSceneMgrCage->GetCage()->m_lTotalTime * 1000 : 0;
        while (Phase() == ScenePhase::Battle && g_pSceneMgrCage->BattleTime() < lTotal / 2)
            Step();
        Save("level_waves.bmp");
        for (uint32_t t = 0; t < LEVEL_LIMIT_MS && Phase() == ScenePhase::Battle; t += test::BATTLE_FRAME_MS)
            Step();
        ASSERT_TRUE(Phase() == ScenePhase::BattleWon || Phase() == ScenePhase::BattleLost)
            << ::testing::PrintToString(m_trace);
        if (Phase() == ScenePhase::BattleWon)
            Save("level_won.bmp");
        const ScenePhase eAfter = Phase() == ScenePhase::BattleWon ? ScenePhase::ChapterSelect : ScenePhase::SceneLoaded;
        ASSERT_TRUE(PlayUntil(eAfter, 60000)) << ::testing::PrintToString(m_trace);
        End();
    }
    void End()
    {
        m_trace.lEndScene = SceneId();
        m_trace.lEndPhase = static_cast<int32_t>(Phase());
        m_trace.uEndMs = m_uWorldMs;
    }
    static std::vector<uint8_t> Assembled()
    {
        CUserDataFile file(g_pUserMgr->GetUserData());
        const std::span<uint8_t> bytes = file.Assemble();
        return {bytes.begin(), bytes.end()};
    }
    test::EventHook m_phaseHook;
    test::EventHook m_madeHook;
    LevelTrace m_trace;
    uint32_t m_uWorldMs = 0;
};

TEST_F(LevelPlayTest, OneSeedPlaysTheLevelOneWay)
{
    ASSERT_NO_FATAL_FAILURE(PlayLevel("TestAll", LEVEL));
    const LevelTrace first = m_trace;
    ASSERT_FALSE(first.vecSpawns.empty());
    Restart(SEED);
    m_uWorldMs = 0;
    ASSERT_NO_FATAL_FAILURE(PlayLevel("TestAll", LEVEL));
    EXPECT_EQ(m_trace, first);
}

// The phases of a level, from loading to the step after its end.
std::vector<int32_t> PhasesOf(const LevelTrace& trace)
{
    std::vector<int32_t> vec;
    for (const PhaseStep& s : trace.vecPhases)
        vec.push_back(s.lPhase);
    return vec;
}

TEST_F(LevelPlayTest, TheBossLevelIsWonAndTheChaptersOpen)
{
    g_pWndMgr->ClearSentMsgs();
    ASSERT_NO_FATAL_FAILURE(PlayLevel("TestAll", LEVEL));
    EXPECT_EQ(PhasesOf(m_trace), (std::vector<int32_t>{6, 7, 8, 9, 10, 11, 12, 0, 2})) << ::testing::PrintToString(m_trace);
    // The boss calls grunts and a spitter to its side, past where the lines begin.
    LONG lLinesStart = 0;
    for (int32_t lLine = 0; lLine < 5; ++lLine) {
        POINT pt{};
        ASSERT_TRUE(g_pSceneMgr->GetLineTile(lLine, pt));
        lLinesStart = std::max(lLinesStart, pt.x);
    }
    EXPECT_TRUE(std::any_of(m_trace.vecMade.begin(), m_trace.vecMade.end(), [lLinesStart](const Made& m) {
        return (m.lMonster == 101 || m.lMonster == 103) && m.lColumn > lLinesStart;
    })) << ::testing::PrintToString(m_trace.vecMade);
    bool bFinishTold = false;
    for (const CWndMgr::SSentMsg& m : g_pWndMgr->GetSentMsgs())
        bFinishTold |= m.nWndId == ToInt(WndId::FinishLevel) && m.nMsg == 7;
    EXPECT_TRUE(bFinishTold);
    EXPECT_EQ(g_pUserMgr->GetUserValue(UserValue::MaxScene), 201);
    // The win is saved: the save read back over a profile that forgot it brings the next level.
    // Souls still flying at the end may land after the save, so only the progress is compared.
    std::vector<uint8_t> vecSave = SaveOnDisk();
    g_pUserMgr->GetUserData()->SetUserValue(static_cast<int32_t>(UserValue::MaxScene), 0);
    SaveFault fault;
    ASSERT_TRUE(CUserDataFile(g_pUserMgr->GetUserData()).ReadFromBytes(vecSave, &fault))
        << SaveFile() << ": " << (fault.szReason ? fault.szReason : "");
    EXPECT_EQ(g_pUserMgr->GetUserValue(UserValue::MaxScene), 201);
    EXPECT_EQ(m_trace.lEndPhase, static_cast<int32_t>(ScenePhase::ChapterSelect));
}

TEST_F(LevelPlayTest, WithoutThePlayersSideAnEnemyBreaksThroughAndTheLevelStartsAgain)
{
    ASSERT_TRUE(m_pSome->TestProfile("TestAll", LEVEL)) << ::testing::PrintToString(m_log.errors);
    const std::vector<uint8_t> vecSave = SaveOnDisk();
    ASSERT_FALSE(vecSave.empty()) << SaveFile();
    ASSERT_TRUE(PlayUntil(ScenePhase::Battle));
    g_pUserMgr->AddUserValue(static_cast<int32_t>(UserValue::Souls), 500);  // what the battle gained
    m_player.m_bElements = false;
    m_player.m_bSummons = false;
    std::vector<IMapThing*> vecThings;
    g_pSceneMgr->GetThings(vecThings);
    std::vector<int32_t> vecUIDs;
    for (IMapThing* p : vecThings)
        if (p->IsCreature() && static_cast<ICreature*>(p)->GetCamp() == CrtCamp::Player)
            vecUIDs.push_back(p->GetUID());
    ASSERT_FALSE(vecUIDs.empty()) << "the heroes and gates set down";
    for (int32_t lUID : vecUIDs)
        if (ICreature* p = Fun_GetCreature(lUID))
            p->Die();
    g_pWndMgr->ClearSentMsgs();

    ASSERT_TRUE(PlayUntil(ScenePhase::BattleLost));
    EXPECT_TRUE(g_pSceneMgr->IsEnemyPastBase());
    Save("level_lost.bmp");
    bool bFailTold = false;
    for (const CWndMgr::SSentMsg& m : g_pWndMgr->GetSentMsgs())
        bFailTold |= m.nWndId == ToInt(WndId::FailLevel) && m.nMsg == 7;
    EXPECT_TRUE(bFailTold);
    ASSERT_TRUE(PlayUntil(ScenePhase::SceneLoaded, 10000)) << "the defeat window starts the level again";
    EXPECT_EQ(SceneId(), LEVEL);
    EXPECT_EQ(Assembled(), vecSave) << "the battle's gains are gone with it";
}

// A new profile's first level teaches summoning: the player reads each tip, tries cells until
// the lesson takes its hero, the golems' energy is gathered and the level won, and the next
// level is saved.
TEST_F(LevelPlayTest, TheFirstLevelIsWonOnANewProfileThroughItsLesson)
{
    // As the prologue leaves a new profile: nothing unlocked, the first level reached.
    ASSERT_TRUE(m_pSome->TestProfile("TestLevel", ToInt(SceneId::FirstLevel)))
        << ::testing::PrintToString(m_log.errors);
    ASSERT_TRUE(PlayUntil(ScenePhase::Battle, 60000));
    for (uint32_t t = 0; t < LEVEL_LIMIT_MS && Phase() == ScenePhase::Battle; t += test::BATTLE_FRAME_MS)
        Step();
    ASSERT_EQ(Phase(), ScenePhase::BattleWon) << ::testing::PrintToString(m_trace);
    ASSERT_NE(g_pSceneMgrStory->GetStory(), nullptr);
    EXPECT_EQ(g_pSceneMgrStory->GetStory()->GetStep(), 11) << "the lesson played to its end";
    for (uint32_t t = 0; t < 60000 && SceneId() == ToInt(SceneId::FirstLevel); t += test::BATTLE_FRAME_MS)
        Step();
    EXPECT_EQ(SceneId(), ToInt(SceneId::FirstLevel) + 1);
    EXPECT_EQ(FurthestSceneOnDisk(), ToInt(SceneId::FirstLevel) + 1);
}

}  // namespace
