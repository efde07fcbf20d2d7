// The first chapter's lessons on their own levels from the built packs, headless, on the manual
// clock, the test acting for the player: it summons (asking (14,1) and making the hero maker as
// a head's drop does), carries heroes on the cursor, clicks the tips and gathers energy. Each
// story is a table of what the player does and what the lesson then shows: its step, its fixed
// tip and whether a click on it is heard, its hands, the warnings it puts over the bar, and the
// holds it keeps on the battle.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "combat/SkillMgr.h"
#include "combat/Skill.h"
#include "combat/SkillPart.h"
#include "combat/Status.h"
#include "combat/StatusPart.h"
#include "common/CursorItem.h"
#include "common/EngineGlobals.h"
#include "common/GlobalSetting.h"
#include "engine/ScriptTable.h"
#include "engine/EventServer.h"
#include "scene/HeroMgr.h"
#include "scene/SceneMgr.h"
#include "scene/SceneMgrCage.h"
#include "scene/SceneMgrStory.h"
#include "scene/SceneStoryTutorial.h"
#include "scene/StoryEvent.h"
#include "scene/SubCage.h"
#include "scene/UserMgr.h"
#include "tests/support/BattleKit.h"
#include "tests/support/LessonKit.h"
#include "tests/support/StoryKit.h"
#include "world/Box.h"
#include "world/ConfigMgr.h"
#include "world/GameEvt.h"
#include "world/Goods.h"
#include "world/HeroDataHost.h"
#include "world/MapThing.h"
#include "world/Monster.h"
#include "world/ResCreateMgr.h"
#include "world/WndId.h"
#include "world/WndMsgHost.h"
#include "map/MapMgr.h"

namespace {

constexpr uint32_t SEED = 117u;

// The window manager as the lessons see it: the tip bar and hands of the story kit, what the
// cursor carries, and the timed tips over the bar.
class LessonWndHost : public test::StoryWndHost, public IWndMsgHost {
public:
    LessonWndHost() : m_pOldMsg(g_pWndMsgHost) { g_pWndMsgHost = this; }
    ~LessonWndHost()
    {
        if (g_pWndMsgHost == this)
            g_pWndMsgHost = m_pOldMsg;
    }
    int32_t GetCursorItemType() override { return m_lCursor; }
    bool IsWndVisible(int nWndId) override { return m_setShown.count(nWndId) > 0; }
    bool ShowWnd(int nWndId, bool bShow) override
    {
        if (bShow)
            m_setShown.insert(nWndId);
        else
            m_setShown.erase(nWndId);
        return true;
    }
    std::set<int> m_setShown;
    int SendWndMsg(int nWndId, int nMsg, intptr_t a, intptr_t) override
    {
        m_vMsgs.push_back(std::to_string(nWndId) + " " + std::to_string(nMsg) + " " + std::to_string(a));
        return 1;
    }
    std::vector<std::string> m_vMsgs;
    void SetTipID(int32_t lTipId, int32_t lSeconds) override
    {
        m_vTimed.push_back(std::to_string(lTipId) + " for " + std::to_string(lSeconds));
    }

    int32_t m_lCursor = CURSOR_ITEM_NONE;
    std::vector<std::string> m_vTimed;

private:
    IWndMsgHost* m_pOldMsg;
};

struct Holds {
    bool bTurn, bAct, bCage, bPause, bHalt;
    bool operator==(const Holds&) const = default;
    friend void PrintTo(const Holds& h, std::ostream* os)
    {
        *os << "turn " << h.bTurn << " act " << h.bAct << " cage " << h.bCage << " pause " << h.bPause << " halt "
            << h.bHalt;
    }
};
constexpr Holds NONE{false, false, false, false, false};
constexpr Holds ALL{true, true, true, true, false};  // a lesson's "holds on"
// The control module's own before the battle: nothing moves or acts while the level is shown,
// and the monsters move again while the camera goes to the camp.
constexpr Holds INTRO{true, true, false, false, false};
constexpr Holds TO_BASE{false, true, false, false, false};

// What the lesson shows after the player's move.
struct Shown {
    int32_t lStep;
    int32_t lTip;  // the fixed tip; 0 none
    bool bClick;   // the story hears a click on it
    std::vector<std::string> hands;
    std::vector<std::string> timed;  // timed tips since the row before
    Holds holds;
};

class TutorialStoryTest : public test::BattleWorldTest {
protected:
    void SetUp() override
    {
        BattleWorldTest::SetUp();
        if (!m_bReady || IsSkipped() || HasFatalFailure())
            return;
        m_random.Reseed(SEED);
        g_pEngine = m_pEngine;  // saves are written through it; the world kit clears it after
        ASSERT_TRUE(g_pUserMgr->NewUserData("Save1"));
    }

    // The level loaded as the furthest one reached (or not), no energy in hand. A close in
    // battle reads the profile again, so the values are set after it.
    void Load(int32_t lScene, int32_t lFurthest = 0, int32_t lSouls = -1)
    {
        g_pSceneMgr->CloseScene();
        g_pUserMgr->SetUserValue(UserValue::MaxScene, lFurthest ? lFurthest : lScene);
        if (lSouls >= 0)
            g_pUserMgr->SetUserValue(UserValue::Souls, lSouls);
        ASSERT_TRUE(g_pSceneMgr->LoadScene(lScene)) << ::testing::PrintToString(m_log.errors);
        ASSERT_NE(g_pSceneMgrStory->GetStory(), nullptr);
        // The camera on the camp, as the battle has it: things out of view are swept.
        const POINT ptBase = g_pMapMgr->TileToScreen(g_pSceneMgr->GetBasePoint());
        g_pMapMgr->CenterViewAt(ptBase.x, ptBase.y);
        g_pHeroMgr->AddEnergy(-g_pHeroMgr->GetEnergy());
    }
    static CSceneStory* Story() { return g_pSceneMgrStory->GetStory(); }
    // The level's heroes and gates placed and the battle started, as from the base; the
    // energy is the test's.
    static void ToBattle()
    {
        g_pSceneMgr->ChangeSceneModule(ScenePhase::BattleReady);
        g_pHeroMgr->AddEnergy(-g_pHeroMgr->GetEnergy());
    }
    void Run(uint32_t uMs)
    {
        for (uint32_t t = 0; t < uMs; t += test::BATTLE_FRAME_MS)
            Frame();
    }
    // Frames until the story reaches the step, at most that long.
    void RunToStep(int32_t lStep, uint32_t uMaxMs)
    {
        for (uint32_t t = 0; t < uMaxMs && Story()->GetStep() < lStep; t += test::BATTLE_FRAME_MS)
            Frame();
        ASSERT_EQ(Story()->GetStep(), lStep);
    }
    static Holds HoldsNow()
    {
        auto allowed = [](int32_t lType, int32_t lSub) {
            return g_pEventServer->QueryEvent(lType, lSub, nullptr, nullptr, 0);
        };
        return {!allowed(EventClass::Monster, ThingEvt::Turn), !allowed(EventClass::Hero, ThingEvt::Act),
                g_pSceneMgrCage->IsHeld(), g_pSceneMgr->IsStoryPause(), g_pSceneMgr->IsBattleHalt()};
    }

    // The player drops a hero carried from its head on a tile: the lesson is asked, and when it
    // allows the summon the hero maker comes as the drop makes it.
    bool Summon(POINT ptTile, int32_t lSummon = 0)
    {
        const bool bAllowed =
            g_pEventServer->QueryEvent(GameEvtType::Summon, SummonEvt::Ask, nullptr, &ptTile, sizeof(ptTile));
        if (bAllowed) {
            ST_MgcEleMakeParam param;
            param.lCount = 1;
            param.ptTile = ptTile;
            param.lSummon = lSummon;
            EXPECT_NE(g_pResCreateMgr->CreateMgcEleMakeTh(param), nullptr);
        }
        m_host.m_lCursor = CURSOR_ITEM_NONE;
        return bAllowed;
    }
    void Click() { ASSERT_TRUE(m_host.ClickTip()) << "the tip " << m_host.m_lFixedTip << " hears no click"; }

    Shown Now()
    {
        Shown s{Story()->GetStep(), m_host.m_lFixedTip, m_host.m_pListener == Story(), {}, m_host.m_vTimed, HoldsNow()};
        for (const ST_HandTip& hand : m_host.m_vHands)
            s.hands.push_back(std::to_string(hand.lDirection) + " at " + std::to_string(hand.x) + "," +
                              std::to_string(hand.y) + (hand.lTipId ? " tip " + std::to_string(hand.lTipId) : ""));
        m_host.m_vTimed.clear();
        return s;
    }
    void Expect(const char* szDo, const Shown& want)
    {
        SCOPED_TRACE(szDo);
        const Shown got = Now();
        EXPECT_EQ(got.lStep, want.lStep);
        EXPECT_EQ(got.lTip, want.lTip);
        EXPECT_EQ(got.bClick, want.bClick);
        EXPECT_EQ(got.hands, want.hands);
        EXPECT_EQ(got.timed, want.timed);
        EXPECT_EQ(got.holds, want.holds);
    }

    struct Row {
        const char* szDo;
        std::function<void()> act;
        Shown shown;
    };
    void Play(const std::vector<Row>& rows)
    {
        for (const Row& row : rows) {
            if (row.act)
                row.act();
            if (HasFatalFailure())
                return;
            Expect(row.szDo, row.shown);
        }
    }

    static int32_t StatusLevel(int32_t lUID, int32_t lMain)
    {
        IMapThing* pThing = g_pSceneMgr->GetThing(lUID);
        CStatusPart* pPart = pThing ? GetStatusPart(static_cast<ICreature*>(pThing)) : nullptr;
        if (!pPart)
            return -1;
        for (CStatus* pStatus : pPart->GetStatuses())
            if (pStatus->GetMainID() == lMain)
                return pStatus->GetLevel();
        return 0;
    }

    LessonWndHost m_host;
};

// --- every lesson ----------------------------------------------------------------------------

template <class T>
bool IsA(CSceneStory* pStory)
{
    return dynamic_cast<T*>(pStory) != nullptr;
}

TEST_F(TutorialStoryTest, EachLessonLevelHasItsStoryAndItsTipsInBothLanguages)
{
    struct Case {
        int32_t lScene;
        bool (*isClass)(CSceneStory*);
        std::vector<int32_t> tips;  // every tip and warning it shows
    };
    const auto range = [](int32_t lFirst, int32_t lLast, std::vector<int32_t> more) {
        for (int32_t l = lFirst; l <= lLast; ++l)
            more.push_back(l);
        return more;
    };
    const Case cases[] = {
        {101, &IsA<CSceneStory_101>, range(10101, 10110, {10196, 10197, 10198, 10199})},
        {102, &IsA<CSceneStory_102>, {10201, 10202, 10299}},
        {103, &IsA<CSceneStory_103>, range(10301, 10306, {10398, 10399})},
        {104, &IsA<CSceneStory_104>, {10401, 10402}},
        {105, &IsA<CSceneStory_105>, range(10501, 10503, {10598, 10599})},
        {106, &IsA<CSceneStory_106>, {10601, 10602}},
        {107, &IsA<CSceneStory_107>, {10701, 10702}},
        {108, &IsA<CSceneStory_108>, range(10801, 10810, {10896, 10897, 10898, 10899})},
        {109, &IsA<CSceneStory_109>, range(10901, 10909, {10999})},
        {502, &IsA<CSceneStory_502>, range(50201, 50205, {50298, 50299})},
    };
    for (int32_t lLanguage : {0, 1}) {
        g_GlobalSetting.m_lLanguage = lLanguage;
        ASSERT_TRUE(g_pScriptUpdate->LoadScript("TipInfo.cse", g_pConfigMgr, 0));
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "scene " << c.lScene << " language " << lLanguage);
            CSceneStory* pStory = CSceneMgrStory::CreateStory(c.lScene);
            EXPECT_TRUE(c.isClass(pStory));
            delete pStory;
            for (int32_t lTip : c.tips)
                EXPECT_STRNE(g_pConfigMgr->GetTip(lTip), "") << "tip " << lTip;
        }
    }
    g_GlobalSetting.m_lLanguage = 0;
    ASSERT_TRUE(g_pScriptUpdate->LoadScript("TipInfo.cse", g_pConfigMgr, 0));
}

TEST_F(TutorialStoryTest, ClosedLessonHearsNothingMore)
{
    using Fn = void (*)();
    struct Case {
        int32_t lScene;
        std::function<void()> drive;  // to where the lesson listens
        Fn raise;                     // what it listened for
    };
    const Case cases[] = {
        {101,
         [this] {
             g_pSceneMgr->ChangeSceneModule(ScenePhase::Battle);
             ASSERT_NO_FATAL_FAILURE(RunToStep(1, 10000));
         },
         [] {
             const POINT pt = g_pSceneMgr->GetBasePoint();
             EXPECT_TRUE(g_pEventServer->QueryEvent(GameEvtType::Summon, SummonEvt::Ask, nullptr, &pt, sizeof(pt)));
         }},
        {102, [] { g_pSceneMgr->ChangeSceneModule(ScenePhase::Battle); },
         [] { g_pEventServer->PostEvent(EVENT_TYPE_MONSTER, ThingEvt::Created, nullptr, nullptr, 0); }},
        {108, [] { g_pSceneMgr->ChangeSceneModule(ScenePhase::CameraToBase); },
         [] { g_pEventServer->SendEvent(EVENT_TYPE_MONSTER, ThingEvt::Died, nullptr, nullptr, 0); }},
        {109, [] { g_pSceneMgr->ChangeSceneModule(ScenePhase::CameraToBase); },
         [] { g_pEventServer->SendEvent(EVENT_TYPE_MONSTER, ThingEvt::Died, nullptr, nullptr, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lScene);
        ASSERT_NO_FATAL_FAILURE(Load(c.lScene));
        c.drive();
        ASSERT_GT(Story()->GetStep(), 0);
        g_pSceneMgr->CloseScene();
        EXPECT_EQ(m_host.m_pListener, nullptr);
        EXPECT_EQ(m_host.m_lFixedTip, 0);
        // A story left listening would be called dead here.
        c.raise();
        Run(100);
    }
}

// --- 101 -------------------------------------------------------------------------------------

class Lesson101Test : public TutorialStoryTest {
protected:
    void SetUp() override
    {
        TutorialStoryTest::SetUp();
        if (!m_bReady || IsSkipped() || HasFatalFailure())
            return;
        ASSERT_NO_FATAL_FAILURE(Load(101));
        m_ptBase = g_pSceneMgr->GetBasePoint();
        m_lBottom = g_pSceneMgr->GetBattleRect().bottom;
    }
    CSceneStory_101* Story101() { return static_cast<CSceneStory_101*>(Story()); }
    // From the battle's start to the hero on the base row (step 3).
    void ToFirstHero()
    {
        ToBattle();
        ASSERT_NO_FATAL_FAILURE(RunToStep(1, 10000));
        Click();
        ASSERT_TRUE(Summon({m_ptBase.x + 2, m_ptBase.y}));
        ASSERT_EQ(Story()->GetStep(), 3);
    }

    POINT m_ptBase{};
    int32_t m_lBottom = 0;
};

TEST_F(Lesson101Test, SummoningLessonWalksFromTheFirstWaveToTheSecond)
{
    const Holds moveAndCage{true, false, true, false, false};
    const Holds cage{false, false, true, false, false};
    Play({
        {"a summon before the first wave",
         [] {
             EXPECT_EQ(g_pSceneMgr->SendStoryEvent(static_cast<int32_t>(StoryEventId::SummonDrag), 0, 0), 0);
             EXPECT_EQ(g_pSceneMgr->SendStoryEvent(static_cast<int32_t>(StoryEventId::HeroSelect), 0, 0), 1);
         },
         {0, 0, false, {}, {}, NONE}},
        {"the first wave starts",
         [this] {
             ToBattle();
             ASSERT_NO_FATAL_FAILURE(RunToStep(1, 10000));
         },
         {1, 10101, true, {}, {}, moveAndCage}},
        {"the summon drag is allowed now",
         [] { EXPECT_EQ(g_pSceneMgr->SendStoryEvent(static_cast<int32_t>(StoryEventId::SummonDrag), 0, 0), 1); },
         {1, 10101, true, {}, {}, moveAndCage}},
        {"the tip read", [this] { Click(); }, {2, 10102, false, {"0 at 985,65"}, {}, moveAndCage}},
        {"a hero on the cursor",
         [this] {
             m_host.m_lCursor = CURSOR_ITEM_HERO;
             Run(50);
         },
         {2, 10103, false, {"2 at 800,440"}, {}, moveAndCage}},
        {"dropped a row too low",
         [this] {
             EXPECT_FALSE(Summon({m_ptBase.x + 2, m_ptBase.y + 2}));
             Run(50);
         },
         {2, 10102, false, {"0 at 985,65"}, {"10199 for 3"}, moveAndCage}},
        {"dropped on the camp's column",
         [this] {
             EXPECT_FALSE(Summon({m_ptBase.x, m_ptBase.y}));
         },
         {2, 10102, false, {"0 at 985,65"}, {"10198 for 3"}, moveAndCage}},
        {"dropped right of the camp",
         [this] {
             EXPECT_TRUE(Summon({m_ptBase.x + 2, m_ptBase.y}));
         },
         {3, 0, false, {}, {"10197 for 3"}, NONE}},
        {"the second wave comes and waits",
         [this] { ASSERT_NO_FATAL_FAILURE(RunToStep(4, 60000)); },
         {4, 10104, true, {}, {}, cage}},
        {"the golems' tip read", [this] { Click(); }, {5, 10105, false, {}, {}, cage}},
        {"almost four seconds on", [this] { Run(3950); }, {5, 10105, false, {}, {}, cage}},
        {"four seconds on", [this] { Run(75); }, {6, 10106, false, {"2 at 242,331"}, {}, cage}},
        {"two seconds with no energy", [this] { Run(2500); }, {6, 10106, false, {"2 at 242,331"}, {}, cage}},
        {"the first element gathered",
         [this] {
             g_pHeroMgr->AddEnergy(25);
             Run(25);
         },
         {7, 10107, true, {"0 at 917,86"}, {}, cage}},
        {"the energy bar's tip read at once", [this] { Click(); }, {8, 10108, true, {"0 at 984,86"}, {}, cage}},
        {"the cost's tip read", [this] { Click(); }, {9, 10109, false, {}, {}, cage}},
        {"some energy, not enough",
         [this] {
             g_pHeroMgr->AddEnergy(199 - 25);
             Run(2000);
         },
         {9, 10109, false, {}, {}, cage}},
        {"energy past 199: the second wave starts",
         [this] {
             g_pHeroMgr->AddEnergy(1);
             Run(25);
         },
         {10, 10110, false, {}, {}, NONE}},
        {"dropped on the base row now",
         [this] {
             EXPECT_FALSE(Summon({m_ptBase.x + 2, m_ptBase.y}));
         },
         {10, 10110, false, {}, {"10199 for 3"}, NONE}},
        {"dropped on the bottom row",
         [this] {
             EXPECT_TRUE(Summon({m_ptBase.x + 4, m_lBottom}));
         },
         {11, 0, false, {}, {"10196 for 3"}, NONE}},
        {"any summon afterwards",
         [this] {
             EXPECT_TRUE(Summon({m_ptBase.x + 6, m_ptBase.y - 2}));
         },
         {11, 0, false, {}, {}, NONE}},
    });
    ASSERT_EQ(g_pSceneMgrCage->GetRunningSubCage()->GetId(), 2);
    EXPECT_TRUE(g_pSceneMgrCage->GetRunningSubCage()->IsStarted());
    EXPECT_TRUE(m_log.errors.empty()) << ::testing::PrintToString(m_log.errors);
}

TEST_F(Lesson101Test, GolemsGetTheirEnergyStatusesOnlyFromTheLesson)
{
    ASSERT_NO_FATAL_FAILURE(ToFirstHero());
    ASSERT_NO_FATAL_FAILURE(RunToStep(4, 60000));
    const std::vector<int32_t> golems = Story101()->GetGolems();
    ASSERT_EQ(golems.size(), 6u);
    std::vector<POINT> tiles;
    for (int32_t lUID : golems) {
        EXPECT_EQ(StatusLevel(lUID, 2), 0) << "the golem's own energy status is taken off";
        tiles.push_back(TileOf(g_pSceneMgr->GetThing(lUID)));
    }
    Click();
    EXPECT_EQ(StatusLevel(golems[0], 2), 2);
    EXPECT_EQ(StatusLevel(golems[1], 2), 0);
    // The first golem's status lays an element within its first seconds.
    Run(2500);
    std::vector<IMapThing*> things;
    g_pSceneMgr->GetThings(things);
    EXPECT_TRUE(
        std::any_of(things.begin(), things.end(), [](IMapThing* p) { return p->GetKind() == ThingKind::MagicEle; }));
    Save("lesson_101_golems.bmp");
    ASSERT_NO_FATAL_FAILURE(RunToStep(6, 1600));
    // Energy in hand from the step's start: the step still waits its two seconds.
    g_pHeroMgr->AddEnergy(1);
    Run(1975);
    EXPECT_EQ(Story()->GetStep(), 6);
    Run(50);
    EXPECT_EQ(Story()->GetStep(), 7);
    Click();
    Click();
    ASSERT_EQ(Story()->GetStep(), 9);
    for (size_t i = 0; i < golems.size(); ++i)
        EXPECT_EQ(StatusLevel(golems[i], 2), 3 + static_cast<int32_t>(i)) << i;
    // They stand where they were made, so their energy lies where the player looks for it.
    Run(10000);
    for (size_t i = 0; i < golems.size(); ++i) {
        IMapThing* pGolem = g_pSceneMgr->GetThing(golems[i]);
        ASSERT_NE(pGolem, nullptr) << i;
        EXPECT_EQ(TileOf(pGolem).x, tiles[i].x) << i;
        EXPECT_EQ(TileOf(pGolem).y, tiles[i].y) << i;
    }
}

TEST_F(Lesson101Test, GoneGolemsAreSkippedAndFewTilesMakeFewGolems)
{
    ASSERT_NO_FATAL_FAILURE(ToFirstHero());
    // All hero tiles but two hold a monster when the second wave comes.
    std::vector<int32_t> vecFill;
    CMonsterCreateInfo info;
    info.lMonsterId = 98;
    while (g_pSceneMgr->GetFreeHeroTile(info.ptTile)) {
        ICreature* pFill = g_pResCreateMgr->CreateMonster(info);
        ASSERT_NE(pFill, nullptr);
        vecFill.push_back(pFill->GetUID());
    }
    ASSERT_GT(vecFill.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        IMapThing::Destroy(g_pSceneMgr->GetThing(vecFill.back()));
        vecFill.pop_back();
    }
    g_pSceneMgr->JumpToSubCage(2);
    ASSERT_EQ(Story()->GetStep(), 4);
    const std::vector<int32_t> golems = Story101()->GetGolems();
    ASSERT_EQ(golems.size(), 2u);
    // The first dies before it is shown: the next one shows the energy.
    IMapThing::Destroy(g_pSceneMgr->GetThing(golems[0]));
    Click();
    EXPECT_EQ(StatusLevel(golems[1], 2), 2);
    Run(4100);
    g_pHeroMgr->AddEnergy(1);
    ASSERT_NO_FATAL_FAILURE(RunToStep(7, 2500));
    IMapThing::Destroy(g_pSceneMgr->GetThing(golems[1]));
    Click();
    Click();
    EXPECT_EQ(Story()->GetStep(), 9);
    g_pHeroMgr->AddEnergy(200);
    ASSERT_NO_FATAL_FAILURE(RunToStep(10, 1000));
}

// --- 102 -------------------------------------------------------------------------------------

TEST_F(TutorialStoryTest, SpecialHeadLessonWaitsForTheFifthSummon)
{
    ASSERT_NO_FATAL_FAILURE(Load(102));
    const POINT ptBase = g_pSceneMgr->GetBasePoint();
    const Holds cageAndPause{false, false, true, true, false};
    Play({
        {"the battle starts", [] { ToBattle(); }, {1, 10201, false, {"0 at 922,65"}, {}, cageAndPause}},
        {"a monster of the waves comes",
         [] {
             CMonsterCreateInfo info;
             info.lMonsterId = 101;
             EXPECT_TRUE(g_pSceneMgr->GetLineTile(2, info.ptTile));
             EXPECT_NE(g_pResCreateMgr->CreateMonster(info), nullptr);
         },
         {1, 10201, false, {"0 at 922,65"}, {}, cageAndPause}},
        {"the special head dropped",
         [this, ptBase] {
             ASSERT_TRUE(Summon({ptBase.x + 4, ptBase.y + 2}, CMgcEleMakeTh::SUMMON_FIFTH));
             ASSERT_NO_FATAL_FAILURE(RunToStep(2, 5000));
         },
         {2, 10202, true, {}, {}, cageAndPause}},
        {"another golem",
         [] {
             CMonsterCreateInfo info;
             info.lMonsterId = 98;
             ASSERT_TRUE(g_pSceneMgr->GetFreeHeroTile(info.ptTile));
             EXPECT_NE(g_pResCreateMgr->CreateMonster(info), nullptr);
         },
         {2, 10202, true, {}, {}, cageAndPause}},
        {"the tip read", [this] { Click(); }, {3, 0, false, {}, {"10299 for 3"}, NONE}},
    });
}

// --- 103, 105 --------------------------------------------------------------------------------

constexpr int WND_THING_INFO = ToInt(WndId::ThingInfo);

class SkillLessonTest : public TutorialStoryTest {
protected:
    // The lesson's hero on its tile, as the level places it.
    int32_t LessonHero(int32_t lClass)
    {
        if (ICreature* pHero = CSceneStorySkillLesson::LessonHero(0))
            return pHero->GetUID();
        CActorCreateInfo info;
        info.lClass = lClass;
        info.ptTile = POINT{g_pSceneMgr->GetBattleRect().right, g_pSceneMgr->GetBasePoint().y};
        ICreature* pHero = g_pResCreateMgr->CreateHero(info);
        EXPECT_NE(pHero, nullptr);
        return pHero ? pHero->GetUID() : 0;
    }
    void Equip(int32_t lUID, int32_t lKey) { ASSERT_TRUE(test::EquipSkill(g_pSceneMgr->GetThing(lUID), lKey)); }
    static int Ask(StoryEventId eEvent, int16_t nSkill = 0)
    {
        return g_pSceneMgr->SendStoryEvent(static_cast<int32_t>(eEvent), nSkill, 0);
    }
    void ShowInfo(bool bShow)
    {
        m_host.ShowWnd(WND_THING_INFO, bShow);
        Run(25);
    }
};

TEST_F(SkillLessonTest, ThingInfoLessonFollowsTheWindowAndTheSkill)
{
    ASSERT_NO_FATAL_FAILURE(Load(103, 104));
    int32_t lMage = 0;
    Play({
        {"the first wave",
         [this] {
             ToBattle();
             ASSERT_NO_FATAL_FAILURE(RunToStep(1, 10000));
         },
         {1, 10301, true, {}, {}, ALL}},
        {"a summon drag while reading",
         [] { EXPECT_EQ(Ask(StoryEventId::SummonDrag), 0); },
         {1, 10301, true, {}, {}, ALL}},
        {"the first tip read", [this] { Click(); }, {1, 10302, true, {}, {}, ALL}},
        {"no hero on the tile, the window shown",
         [this] {
             m_host.ShowWnd(WND_THING_INFO, true);
             Click();
         },
         {2, 10304, false, {"2 at 443,380"}, {}, ALL}},
        {"the window hidden", [this] { ShowInfo(false); }, {2, 10303, false, {"0 at 800,473"}, {}, ALL}},
        {"the Mage on the tile",
         [this, &lMage] {
             lMage = LessonHero(2);
             Run(25);
         },
         {2, 10303, false, {"0 at 800,473"}, {}, ALL}},
        {"a summon drag in the lesson",
         [] { EXPECT_EQ(Ask(StoryEventId::SummonDrag), 0); },
         {2, 10303, false, {"0 at 800,473"}, {"10398 for 2"}, ALL}},
        {"the Mage's window open", [this] { ShowInfo(true); }, {2, 10304, false, {"2 at 443,380"}, {}, ALL}},
        {"the skill equipped",
         [this, &lMage] {
             ASSERT_NO_FATAL_FAILURE(Equip(lMage, 304001));
             Run(25);
         },
         {2, 10305, false, {"2 at 715,146"}, {}, ALL}},
        {"the window closed", [this] { ShowInfo(false); }, {2, 10306, true, {}, {}, ALL}},
        {"the last tip read", [this] { Click(); }, {3, 0, false, {}, {"10399 for 3"}, NONE}},
        {"a summon drag afterwards", [] { EXPECT_EQ(Ask(StoryEventId::SummonDrag), 1); }, {3, 0, false, {}, {}, NONE}},
    });
}

TEST_F(SkillLessonTest, HealLessonLetsOnlyTheHealBeEquipped)
{
    ASSERT_NO_FATAL_FAILURE(Load(105, 106));
    const int32_t lPriest = LessonHero(3);
    const std::vector<std::string> hand = {"0 at 800,473"};
    Play({
        {"the first wave",
         [this] {
             ToBattle();
             ASSERT_NO_FATAL_FAILURE(RunToStep(1, 10000));
         },
         {1, 10501, true, hand, {}, ALL}},
        {"another skill and a summon while reading",
         [] {
             EXPECT_EQ(Ask(StoryEventId::EquipSkill, 303), 0);
             EXPECT_EQ(Ask(StoryEventId::SummonDrag), 0);
             EXPECT_EQ(Ask(StoryEventId::HeroSelect), 1);
         },
         {1, 10501, true, hand, {}, ALL}},
        {"the tip read", [this] { Click(); }, {2, 10502, false, hand, {}, ALL}},
        {"another skill in the lesson",
         [] { EXPECT_EQ(Ask(StoryEventId::EquipSkill, 303), 0); },
         {2, 10502, false, hand, {"10598 for 1"}, ALL}},
        {"the heal's button",
         [] { EXPECT_EQ(Ask(StoryEventId::EquipSkill, 404), 1); },
         {2, 10502, false, hand, {}, ALL}},
        {"the heal equipped",
         [this, lPriest] {
             ASSERT_NO_FATAL_FAILURE(Equip(lPriest, 404001));
             Run(25);
         },
         {2, 10503, true, {}, {}, ALL}},
        {"the last tip read", [this] { Click(); }, {3, 0, false, {}, {"10599 for 3"}, NONE}},
        {"any skill afterwards", [] { EXPECT_EQ(Ask(StoryEventId::EquipSkill, 303), 1); }, {3, 0, false, {}, {}, NONE}},
    });
}

// --- 108, 109 --------------------------------------------------------------------------------

constexpr int WND_HERO = ToInt(WndId::Hero);
constexpr int WND_BAG = ToInt(WndId::Bag);
constexpr int WND_SKILL = ToInt(WndId::Skill);

class WndLessonTest : public SkillLessonTest {
protected:
    void Show(int nWndId, bool bShow)
    {
        m_host.ShowWnd(nWndId, bShow);
        Run(25);
    }
    static std::vector<int32_t> BoxesAt(POINT ptTile)
    {
        std::vector<IMapThing*> things;
        g_pSceneMgr->GetThings(things);
        std::vector<int32_t> goods;
        for (IMapThing* pThing : things)
            if (pThing->GetKind() == ThingKind::Box && std::abs(TileOf(pThing).x - ptTile.x) <= 2 &&
                std::abs(TileOf(pThing).y - ptTile.y) <= 2)
                goods.push_back(static_cast<CBox*>(pThing)->GetGoodsId());
        std::sort(goods.begin(), goods.end());
        return goods;
    }
    // The first wave's monsters, sent at once and killed where they stand; their tiles.
    std::vector<POINT> KillFirstWave()
    {
        std::vector<POINT> tiles;
        for (uint32_t t = 0; t < 20000 && tiles.empty(); t += test::BATTLE_FRAME_MS) {
            Frame();
            std::vector<IMapThing*> things;
            g_pSceneMgr->GetThings(things);
            for (IMapThing* pThing : things)
                if (pThing->GetKind() == ThingKind::Monster &&
                    static_cast<ICreature*>(pThing)->GetCrtPropNum(CrtProp::DeathReport) == 1)
                    tiles.push_back(TileOf(pThing));
        }
        g_pSceneMgr->KillAllEnemies();
        return tiles;
    }
    std::vector<std::string> Msgs()
    {
        std::vector<std::string> out;
        out.swap(m_host.m_vMsgs);
        return out;
    }
};

TEST_F(WndLessonTest, TrainingLessonLeadsThroughTheSkillWindowThenTheBoxAndTheBag)
{
    ASSERT_NO_FATAL_FAILURE(Load(108, 108, 0));
    const int32_t lCost = g_pSkillMgr->GetSkillByLv(304, 1)->GetParam(25);
    ASSERT_GT(lCost, 0);
    const std::vector<std::string> skillButton = {"2 at 947,539 tip 10899"};
    const std::vector<std::string> train = {"3 at 706,500 tip 10898"};
    const Holds cageAndPause{false, false, true, true, false};
    Play({
        {"the intro",
         [] { g_pSceneMgr->ChangeSceneModule(ScenePhase::Intro); },
         {1, 10801, false, {"2 at 947,539"}, {}, INTRO}},
        {"the hero window asked for",
         [] { EXPECT_EQ(Ask(StoryEventId::HeroSelect), 0); },
         {1, 10801, false, {"2 at 947,539"}, {"10897 for 3"}, INTRO}},
    });
    EXPECT_EQ(m_host.m_lOffset, 100);
    EXPECT_EQ(g_pUserMgr->GetUserValue(UserValue::Souls), lCost) << "souls enough for the training";
    EXPECT_EQ(g_pUserMgr->GetUserValue(UserValue::Flag2), 1);
    EXPECT_EQ(Msgs(), (std::vector<std::string>{"70 256 1"}));
    Play({
        {"the skill window opened", [this] { Show(WND_SKILL, true); }, {2, 10802, true, {}, {}, INTRO}},
        {"and closed", [this] { Show(WND_SKILL, false); }, {2, 0, false, skillButton, {}, INTRO}},
        {"and opened again", [this] { Show(WND_SKILL, true); }, {2, 10802, true, {}, {}, INTRO}},
        {"the window's tip read", [this] { Click(); }, {3, 10803, false, train, {}, INTRO}},
        {"closed before training", [this] { Show(WND_SKILL, false); }, {3, 0, false, skillButton, {}, INTRO}},
        {"opened again", [this] { Show(WND_SKILL, true); }, {3, 10803, false, train, {}, INTRO}},
        {"the skill trained",
         [this] {
             g_pUserMgr->SetSkillLv(304, 2);
             Run(25);
         },
         {4, 10804, true, {"3 at 410,460"}, {}, INTRO}},
        {"its tip read", [this] { Click(); }, {4, 10805, true, {}, {}, INTRO}},
        {"the next read", [this] { Click(); }, {4, 0, false, {}, {}, INTRO}},
        {"the skill window closed",
         [this] { Show(WND_SKILL, false); },
         {5, 0, false, {"2 at 512,525 tip 10896"}, {}, INTRO}},
        {"the hero window opened", [this] { Show(WND_HERO, true); }, {5, 0, false, {}, {}, INTRO}},
        {"the hero window asked for now",
         [] { EXPECT_EQ(Ask(StoryEventId::HeroSelect), 1); },
         {5, 0, false, {}, {}, INTRO}},
        {"the camera to the camp",
         [] { g_pSceneMgr->ChangeSceneModule(ScenePhase::CameraToBase); },
         {6, 0, false, {}, {}, TO_BASE}},
    });
    EXPECT_EQ(m_host.m_lOffset, 0);
    EXPECT_EQ(Msgs(), (std::vector<std::string>{"70 256 0"}));
    m_host.ShowWnd(WND_HERO, false);

    ToBattle();
    const std::vector<POINT> dead = KillFirstWave();
    ASSERT_FALSE(dead.empty());
    const POINT ptBox = static_cast<CSceneStory_108*>(Story())->GetBoxTile();
    EXPECT_EQ(BoxesAt(ptBox), (std::vector<int32_t>{3401}));
    EXPECT_EQ(g_pUserMgr->GetUserValue(UserValue::Flag3), 1);
    const POINT ptHand = g_pMapMgr->TileToScreen(ptBox);
    Play({
        {"the first wave's monster died", nullptr, {7, 10806, true, {}, {}, cageAndPause}},
        {"the box's tip read",
         [this] { Click(); },
         {7,
          10807,
          false,
          {"2 at " + std::to_string(ptHand.x) + "," + std::to_string(ptHand.y - 40)},
          {},
          cageAndPause}},
        {"the box picked",
         [this] {
             EXPECT_GT(test::PickBoxes(), 0);
             ASSERT_NO_FATAL_FAILURE(RunToStep(8, 5000));
             EXPECT_GT(g_pHeroMgr->GetBagGoodsNum(), 0);
         },
         {8, 10808, false, {"2 at 905,540"}, {}, cageAndPause}},
        {"the bag opened", [this] { Show(WND_BAG, true); }, {9, 10809, false, {"0 at 443,114"}, {}, cageAndPause}},
        {"the bag closed", [this] { Show(WND_BAG, false); }, {10, 10810, true, {}, {}, cageAndPause}},
        {"the last tip read", [this] { Click(); }, {11, 0, false, {}, {}, NONE}},
    });
}

TEST_F(WndLessonTest, TrainingLessonIsSkippedWhenTheSkillIsTrainedAlready)
{
    ASSERT_NO_FATAL_FAILURE(Load(108, 108, 5));
    g_pUserMgr->SetSkillLv(304, 2);
    g_pSceneMgr->ChangeSceneModule(ScenePhase::Intro);
    Expect("the intro", {6, 0, false, {}, {}, INTRO});
    EXPECT_TRUE(Msgs().empty());
    EXPECT_EQ(g_pUserMgr->GetUserValue(UserValue::Souls), 5);
}

// The bag's lesson waits for the box's goods only while the box is there: a box gone with
// nothing come of it (or none made) leaves an empty bag to be shown.
TEST_F(WndLessonTest, TheBoxLessonGoesOnWithAnEmptyBagOnceItsBoxIsGone)
{
    ASSERT_NO_FATAL_FAILURE(Load(108, 108, 5));
    g_pUserMgr->SetSkillLv(304, 2);
    g_pSceneMgr->ChangeSceneModule(ScenePhase::Intro);
    g_pSceneMgr->ChangeSceneModule(ScenePhase::CameraToBase);
    ToBattle();
    ASSERT_FALSE(KillFirstWave().empty());
    Run(25);
    ASSERT_EQ(Story()->GetStep(), 7);
    std::vector<IMapThing*> things;
    g_pSceneMgr->GetThings(things);
    IMapThing* pBox = nullptr;
    for (IMapThing* pThing : things)
        if (pThing->GetKind() == ThingKind::Box)
            pBox = pThing;
    ASSERT_NE(pBox, nullptr);
    ASSERT_EQ(g_pHeroMgr->GetBagGoodsNum(), 0);

    Run(3000);
    EXPECT_EQ(Story()->GetStep(), 7) << "the box still waits to be picked";
    IMapThing::Destroy(pBox);
    ASSERT_NO_FATAL_FAILURE(RunToStep(8, 3000));
    EXPECT_EQ(m_host.m_lFixedTip, 10808);
    Show(WND_BAG, true);
    EXPECT_EQ(Story()->GetStep(), 9);
    Show(WND_BAG, false);
    EXPECT_EQ(Story()->GetStep(), 10);
    Click();
    EXPECT_EQ(Story()->GetStep(), 11) << "and the battle's holds are off";
}

TEST_F(WndLessonTest, BagLessonEmptiesTheBagThenTheBattleOpensWithItsTips)
{
    ASSERT_NO_FATAL_FAILURE(Load(109));
    ASSERT_TRUE(g_pHeroMgr->AddGoodsToBag(g_pResCreateMgr->CreateGoods(1101, 0, 1000)));
    const Holds battle{false, false, true, true, true};
    Play({
        {"the intro",
         [] { g_pSceneMgr->ChangeSceneModule(ScenePhase::Intro); },
         {1, 10901, false, {"2 at 905,540"}, {}, INTRO}},
        {"the bag opened", [this] { Show(WND_BAG, true); }, {2, 10902, false, {}, {}, INTRO}},
        {"and closed", [this] { Show(WND_BAG, false); }, {2, 0, false, {"2 at 905,540 tip 10999"}, {}, INTRO}},
        {"and opened again", [this] { Show(WND_BAG, true); }, {2, 10902, false, {}, {}, INTRO}},
        {"the bag emptied",
         [this] {
             g_pUserMgr->GetContainer(CONTAINER_BAG)->Clear();
             Run(25);
         },
         {3, 10903, true, {"3 at 401,500"}, {}, INTRO}},
        {"a tip read", [this] { Click(); }, {3, 10904, true, {"2 at 492,516"}, {}, INTRO}},
        {"the next", [this] { Click(); }, {3, 10905, true, {"2 at 632,516"}, {}, INTRO}},
        {"the last of them", [this] { Click(); }, {4, 0, false, {}, {}, INTRO}},
        {"the camera to the camp",
         [] { g_pSceneMgr->ChangeSceneModule(ScenePhase::CameraToBase); },
         {5, 0, false, {}, {}, TO_BASE}},
        {"the battle", [] { ToBattle(); }, {6, 10906, true, {}, {}, battle}},
        {"read", [this] { Click(); }, {6, 10907, true, {}, {}, battle}},
        {"read", [this] { Click(); }, {6, 10908, true, {}, {}, battle}},
        {"read", [this] { Click(); }, {6, 10909, true, {}, {}, battle}},
        {"the last read", [this] { Click(); }, {7, 0, false, {}, {}, NONE}},
    });
    EXPECT_EQ(Msgs(), (std::vector<std::string>{"70 256 1", "70 256 0"}));
    EXPECT_EQ(m_host.m_lOffset, 0);
    const std::vector<POINT> dead = KillFirstWave();
    ASSERT_FALSE(dead.empty());
    Run(25);
    std::vector<IMapThing*> things;
    g_pSceneMgr->GetThings(things);
    std::vector<int32_t> goods;
    for (IMapThing* pThing : things)
        if (pThing->GetKind() == ThingKind::Box)
            goods.push_back(static_cast<CBox*>(pThing)->GetGoodsId());
    std::sort(goods.begin(), goods.end());
    std::vector<int32_t> want;
    for (size_t i = 0; i < dead.size(); ++i)
        want.insert(want.end(), {1101, 2401, 4401});
    std::sort(want.begin(), want.end());
    EXPECT_EQ(goods, want) << "three boxes for each of the first wave";
}

TEST_F(WndLessonTest, BagLessonIsSkippedWithAnEmptyBag)
{
    ASSERT_NO_FATAL_FAILURE(Load(109));
    ASSERT_EQ(g_pHeroMgr->GetBagGoodsNum(), 0);
    g_pSceneMgr->ChangeSceneModule(ScenePhase::Intro);
    Expect("the intro", {5, 0, false, {}, {}, INTRO});
    EXPECT_TRUE(Msgs().empty());
}

// --- 502 -------------------------------------------------------------------------------------

TEST_F(WndLessonTest, ProvingLessonEquipsTheSkillThenClearsTheTargetsWithIt)
{
    ASSERT_NO_FATAL_FAILURE(Load(502));
    const RECT rc = g_pSceneMgr->GetBattleRect();
    const POINT ptMage{rc.right - 2, g_pSceneMgr->GetBasePoint().y};
    const std::vector<std::string> hand = {"2 at 710,550"};
    const auto allowed = [](std::vector<int> want) {
        const std::vector<int> got = {Ask(StoryEventId::HeroSelect), Ask(StoryEventId::SummonDrag),
                                      Ask(StoryEventId::EquipSkill, 302), Ask(StoryEventId::EquipSkill, 303),
                                      Ask(StoryEventId::PlayerSkill, 303)};
        EXPECT_EQ(got, want) << "hero select, summon, equip 302, equip 303, cast";
    };
    int32_t lMage = 0;
    Play({
        {"the battle starts", [] { ToBattle(); }, {1, 50201, true, {}, {}, ALL}},
        {"the player's actions while reading",
         [&allowed] {
             allowed({1, 0, 0, 0, 0});
         },
         {1, 50201, true, {}, {}, ALL}},
        {"the first tip read", [this] { Click(); }, {2, 50202, false, {"0 at 745,430"}, {}, ALL}},
        {"the player's actions in the lesson",
         [&allowed] {
             allowed({1, 0, 0, 1, 0});
         },
         {2, 50202, false, {"0 at 745,430"}, {"50298 for 2", "50298 for 2"}, ALL}},
        {"the Mage without the skill", [this] { Run(100); }, {2, 50202, false, {"0 at 745,430"}, {}, ALL}},
        {"the Mage's window open, the skill equipped",
         [this, &lMage, ptMage] {
             // The level places its Mage; one is made where it does not.
             ICreature* pMage = CSceneStorySkillLesson::LessonHero(2);
             if (!pMage) {
                 CActorCreateInfo info;
                 info.lClass = 2;
                 info.ptTile = ptMage;
                 pMage = g_pResCreateMgr->CreateHero(info);
             }
             ASSERT_NE(pMage, nullptr);
             lMage = pMage->GetUID();
             m_host.ShowWnd(WND_THING_INFO, true);
             Run(50);
             EXPECT_EQ(Story()->GetStep(), 2);
             ASSERT_NO_FATAL_FAILURE(Equip(lMage, 303001));
             Run(25);
         },
         {3, 50203, true, hand, {}, ALL}},
        {"the player's actions before casting",
         [&allowed] {
             allowed({1, 0, 0, 0, 0});
         },
         {3, 50203, true, hand, {}, ALL}},
        {"the quick slot's tip read", [this] { Click(); }, {4, 50204, false, hand, {}, ALL}},
        {"the player's actions while casting",
         [&allowed] {
             allowed({1, 0, 0, 0, 1});
         },
         {4, 50204, false, hand, {}, ALL}},
        {"the field cleared",
         [this] {
             g_pSceneMgr->KillAllEnemies();
             Run(25);
         },
         {5, 50205, true, hand, {}, ALL}},
        {"the last tip read", [this] { Click(); }, {6, 0, false, {}, {"50299 for 3"}, NONE}},
        {"the player's actions afterwards",
         [&allowed] {
             allowed({1, 1, 1, 1, 1});
         },
         {6, 0, false, {}, {}, NONE}},
    });
    EXPECT_FALSE(m_host.IsWndVisible(WND_THING_INFO)) << "the window hid for the quick slot's tip";
    EXPECT_EQ(m_host.m_lOffset, 0);
}

TEST_F(WndLessonTest, ProvingLessonSetsTwoTargetsOnEachLine)
{
    ASSERT_NO_FATAL_FAILURE(Load(502));
    ToBattle();
    std::vector<std::string> got;
    std::vector<IMapThing*> things;
    g_pSceneMgr->GetThings(things);
    for (IMapThing* pThing : things)
        if (pThing->GetKind() == ThingKind::Monster && dynamic_cast<IMonster*>(pThing)->GetMonsterId() == 501)
            got.push_back(std::to_string(TileOf(pThing).x) + "," + std::to_string(TileOf(pThing).y));
    std::vector<std::string> want;
    const int32_t depth[] = {6, 4, 2, 4, 6};
    for (int32_t lLine = 0; lLine < 5; ++lLine) {
        POINT pt{};
        ASSERT_TRUE(g_pSceneMgr->GetLineTile(lLine, pt));
        for (int32_t dx : {0, 1})
            want.push_back(std::to_string(pt.x + depth[lLine] + dx) + "," + std::to_string(pt.y));
    }
    std::sort(got.begin(), got.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want);
    EXPECT_TRUE(m_log.errors.empty()) << ::testing::PrintToString(m_log.errors);
}

// --- 104, 106 --------------------------------------------------------------------------------

TEST_F(TutorialStoryTest, FirstWaveTipHoldsTheBattleUntilRead)
{
    struct Case {
        int32_t lScene;
        int32_t lTip;
        std::vector<std::string> hands;
        const char* szClosing;
    };
    const Case cases[] = {
        {104, 10401, {}, "10402 for 3"},
        {106, 10601, {"0 at 676,400"}, "10602 for 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lScene);
        // Past the level, so the record's own start tips stay away.
        ASSERT_NO_FATAL_FAILURE(Load(c.lScene, c.lScene + 1));
        Play({
            {"the battle starts", [] { ToBattle(); }, {0, 0, false, {}, {}, NONE}},
            {"the first wave",
             [this] { ASSERT_NO_FATAL_FAILURE(RunToStep(1, 10000)); },
             {1, c.lTip, true, c.hands, {}, ALL}},
            {"a while later", [this] { Run(3000); }, {1, c.lTip, true, c.hands, {}, ALL}},
            {"the tip read", [this] { Click(); }, {2, 0, false, {}, {c.szClosing}, NONE}},
        });
    }
}

// --- 107 -------------------------------------------------------------------------------------

TEST_F(TutorialStoryTest, SoulsLessonStartsWithTheFirstSoulsOfTheFurthestLevel)
{
    ASSERT_NO_FATAL_FAILURE(Load(107, 107, 0));
    Play({
        {"the battle starts with no souls",
         [this] {
             ToBattle();
             Run(500);
         },
         {0, 0, false, {}, {}, NONE}},
        {"the first soul",
         [this] {
             g_pUserMgr->SetUserValue(UserValue::Souls, 3);
             Run(25);
         },
         {1, 10701, true, {"2 at 63,572"}, {}, ALL}},
        {"the souls' tip read", [this] { Click(); }, {1, 10702, true, {}, {}, ALL}},
        {"the training tip read", [this] { Click(); }, {2, 0, false, {}, {}, NONE}},
    });
    EXPECT_EQ(m_host.m_lOffset, 0);
    EXPECT_EQ(g_pUserMgr->GetUserValue(UserValue::Souls), 3);
}

TEST_F(TutorialStoryTest, SoulsLessonTakesTheSoulsOnlyOnTheWayForward)
{
    struct Case {
        const char* szName;
        int32_t lFurthest;
        int32_t lSoulsInBattle;  // after the battle has begun
        int32_t lStep;           // a little later
    };
    const Case cases[] = {
        // Souls in hand start the lesson at the load; the battle then begins from none.
        {"the furthest level", 107, 0, 1},
        {"a replay", 108, 450, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        ASSERT_NO_FATAL_FAILURE(Load(107, c.lFurthest, 450));
        Run(100);
        ToBattle();
        EXPECT_EQ(g_pUserMgr->GetUserValue(UserValue::Souls), c.lSoulsInBattle);
        Run(1000);
        EXPECT_EQ(Story()->GetStep(), c.lStep);
        EXPECT_EQ(HoldsNow(), c.lStep ? ALL : NONE);
    }
}

}  // namespace
