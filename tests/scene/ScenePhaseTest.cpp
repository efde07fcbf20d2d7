// The scene phase on the headless world: written only by the manager, posted once as (13,1) per
// change and heard by the seven modules in their order, changes made while one is heard nesting,
// the step operations each moving on only from its own phase, and the scenes loaded, closed and
// moved between: a close reading the profile's save again unless the battle was won, the next
// level or the chapters after the last, and a scene that cannot load leaving none.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "common/EngineGlobals.h"
#include "common/GlobalSetting.h"
#include "map/MapMgr.h"
#include "scene/SceneId.h"
#include "scene/SceneMgr.h"
#include "scene/SceneMgrScript.h"
#include "scene/UserMgr.h"
#include "tests/support/EventRecorder.h"
#include "tests/support/WorldKit.h"
#include "world/GameEvt.h"

namespace {

constexpr size_t MODULES = 7;

// Writes down who heard which phase, in one list for all.
class RecordingModule : public ISceneModule {
public:
    RecordingModule(size_t nIndex, std::vector<std::string>* pLog) : m_nIndex(nIndex), m_pLog(pLog) {}
    void OnChangeSceneModule(int32_t lPhase) override
    {
        m_pLog->push_back(std::to_string(m_nIndex) + ":" + std::to_string(lPhase));
        if (onHear)
            onHear(lPhase);
    }
    bool OnLoadScene() override
    {
        ++m_nLoads;
        return true;
    }
    std::function<void(int32_t)> onHear;
    int m_nLoads = 0;

private:
    size_t m_nIndex;
    std::vector<std::string>* m_pLog;
};

class ScenePhaseTest : public test::WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        if (!m_bReady || IsSkipped())
            return;
        // The game's modules hear the close of the kit's scene, the recorders everything after.
        g_pSceneMgr->Release();
        m_recorders.reserve(MODULES);
        for (size_t i = 0; i < MODULES; ++i) {
            m_recorders.emplace_back(i, &m_heard);
            m_old.push_back(g_pSceneMgr->SwapModule(i, &m_recorders.back()));
        }
        ASSERT_TRUE(g_pSceneMgr->LoadScene(SAMPLE_SCENE));
        m_recorders[0].m_nLoads = 0;
    }
    void TearDown() override
    {
        if (!m_old.empty())
            g_pSceneMgr->Release();
        for (size_t i = 0; i < m_old.size(); ++i)
            g_pSceneMgr->SwapModule(i, m_old[i]);
        WorldTest::TearDown();
    }
    static ScenePhase Phase() { return g_GlobalSetting.GetScenePhase(); }
    // Each module's line for a phase, in module order.
    static std::vector<std::string> AllHear(int32_t lPhase)
    {
        std::vector<std::string> out;
        for (size_t i = 0; i < MODULES; ++i)
            out.push_back(std::to_string(i) + ":" + std::to_string(lPhase));
        return out;
    }

    static bool HasLine(const std::vector<std::string>& lines, const std::string& strLine)
    {
        return std::find(lines.begin(), lines.end(), strLine) != lines.end();
    }
    static int32_t CurrentId() { return g_pSceneMgr->GetSceneInfo().m_lId; }

    std::vector<std::string> m_heard;
    std::vector<RecordingModule> m_recorders;  // reserved whole: the manager holds their addresses
    std::vector<ISceneModule*> m_old;
};

TEST_F(ScenePhaseTest, EveryChangeIsPostedOnceAndHeardByTheModulesInOrder)
{
    test::EventRecorder posts({GameEvtType::Scene});
    g_pSceneMgr->ChangeSceneModule(ScenePhase::SceneLoaded);
    EXPECT_EQ(Phase(), ScenePhase::SceneLoaded);
    EXPECT_EQ(m_heard, AllHear(6));
    EXPECT_EQ(posts.Ids(), (test::EvtIds{{GameEvtType::Scene, SceneEvt::PhaseChanged}}));
    EXPECT_EQ(posts.heard[0].pSender, nullptr);
}

TEST_F(ScenePhaseTest, AChangeMadeWhileOneIsHeardNests)
{
    // The control module, last, starts the battle as soon as it is ready.
    m_recorders[6].onHear = [](int32_t lPhase) {
        if (lPhase == static_cast<int32_t>(ScenePhase::BattleReady))
            g_pSceneMgr->StartBattle();
    };
    test::EventRecorder posts({GameEvtType::Scene});
    g_pSceneMgr->ChangeSceneModule(ScenePhase::BattleReady);
    std::vector<std::string> expected = AllHear(10);
    for (const std::string& s : AllHear(11))
        expected.push_back(s);
    EXPECT_EQ(m_heard, expected);
    EXPECT_EQ(Phase(), ScenePhase::Battle);
    EXPECT_EQ(posts.heard.size(), 2u);
}

TEST_F(ScenePhaseTest, SkippingTheViewRunsOnToTheBaseInOneCall)
{
    const struct Case {
        ScenePhase eFrom;
        bool bResult;
        ScenePhase eTo;
    } cases[] = {
        {ScenePhase::SceneLoaded, true, ScenePhase::AtBase}, {ScenePhase::Intro, true, ScenePhase::AtBase},
        {ScenePhase::AtBase, true, ScenePhase::AtBase},      {ScenePhase::BattleReady, false, ScenePhase::BattleReady},
        {ScenePhase::Battle, false, ScenePhase::Battle},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.eFrom));
        g_GlobalSetting.SetScenePhase(c.eFrom);
        EXPECT_EQ(g_pSceneMgr->SkipSceneView(), c.bResult);
        EXPECT_EQ(Phase(), c.eTo);
    }
    // The camera jumped: the base is at the middle of the screen.
    const POINT pt = g_pMapMgr->TileToScreen(g_pSceneMgr->GetSceneInfo().m_ptBase);
    EXPECT_EQ(pt.x, 512);
    EXPECT_EQ(pt.y, 300);
}

TEST_F(ScenePhaseTest, AViewStartHeardByAModuleThatClosesTheSceneEndsWithNoScene)
{
    g_pSceneMgr->ChangeSceneModule(ScenePhase::SceneLoaded);
    m_recorders[6].onHear = [](int32_t lPhase) {
        if (lPhase == static_cast<int32_t>(ScenePhase::Intro))
            g_pSceneMgr->CloseScene();
    };
    EXPECT_TRUE(g_pSceneMgr->StartSceneView(false));
    m_recorders[6].onHear = nullptr;
    EXPECT_EQ(Phase(), ScenePhase::None);
    EXPECT_FALSE(g_pSceneMgr->IsSceneLoaded());
}

TEST_F(ScenePhaseTest, AStepFromAnotherPhaseOrWithoutASceneChangesNothing)
{
    using StepFn = bool (*)();
    const struct Case {
        const char* szWhat;
        StepFn step;
        ScenePhase eFrom, eTo;
    } cases[] = {
        {"open the view", [] { return g_pSceneMgr->OpenSceneView(); }, ScenePhase::SceneStart,
         ScenePhase::OpeningCamera},
        {"start the view", [] { return g_pSceneMgr->StartSceneView(false); }, ScenePhase::SceneLoaded,
         ScenePhase::Intro},
        {"end the view", [] { return g_pSceneMgr->EndSceneView(); }, ScenePhase::Intro, ScenePhase::CameraToBase},
        {"start the battle", [] { return g_pSceneMgr->StartBattle(); }, ScenePhase::BattleReady, ScenePhase::Battle},
        {"win", [] { return g_pSceneMgr->WinBattle(); }, ScenePhase::Battle, ScenePhase::BattleWon},
        {"lose", [] { return g_pSceneMgr->LoseBattle(); }, ScenePhase::Battle, ScenePhase::BattleLost},
    };
    test::EventRecorder posts({GameEvtType::Scene});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        for (int32_t lPhase = 0; lPhase <= static_cast<int32_t>(ScenePhase::BattleLost); ++lPhase) {
            const auto ePhase = static_cast<ScenePhase>(lPhase);
            if (ePhase == c.eFrom)
                continue;
            g_GlobalSetting.SetScenePhase(ePhase);
            EXPECT_FALSE(c.step()) << lPhase;
            EXPECT_EQ(Phase(), ePhase);
        }
        g_GlobalSetting.SetScenePhase(c.eFrom);
        EXPECT_TRUE(c.step());
        EXPECT_EQ(Phase(), c.eTo);
    }
    EXPECT_EQ(posts.heard.size(), std::size(cases)) << "only the steps taken were posted";

    g_pSceneMgr->Release();
    posts.heard.clear();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        g_GlobalSetting.SetScenePhase(c.eFrom);
        EXPECT_FALSE(c.step()) << "no scene";
        EXPECT_EQ(Phase(), c.eFrom);
    }
    EXPECT_FALSE(g_pSceneMgr->SkipSceneView());
    EXPECT_TRUE(posts.heard.empty());
}

// Only a won battle keeps what it gave; a battle being readied, fought or lost gives the
// profile back as its save has it, under the same save name.
TEST_F(ScenePhaseTest, ClosingABattleThatWasNotWonReadsTheSaveAgain)
{
    struct KeptEngine {
        IKxEngine* pOld = g_pEngine;
        ~KeptEngine() { g_pEngine = pOld; }
    } kept;
    g_pEngine = m_pEngine;  // the saves are written through it
    ASSERT_TRUE(g_pUserMgr->NewUserData("Save1"));
    const struct Case {
        ScenePhase ePhase;
        int32_t lSouls;  // after the close
    } cases[] = {
        {ScenePhase::SceneLoaded, 800}, {ScenePhase::AtBase, 800},     {ScenePhase::BattleReady, 300},
        {ScenePhase::Battle, 300},      {ScenePhase::BattleWon, 800}, {ScenePhase::BattleLost, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.ePhase));
        // A won close saves what it kept: each case starts from the same save.
        g_pUserMgr->SetUserValue(UserValue::Souls, 300);
        ASSERT_TRUE(g_pUserMgr->SaveUserData());
        ASSERT_TRUE(g_pSceneMgr->LoadScene(SAMPLE_SCENE));
        g_GlobalSetting.SetScenePhase(c.ePhase);
        g_pUserMgr->SetUserValue(UserValue::Souls, 800);  // the battle's gains
        m_log.lines.clear();
        EXPECT_TRUE(g_pSceneMgr->CloseScene());
        EXPECT_EQ(g_pUserMgr->GetUserValue(UserValue::Souls), c.lSouls);
        EXPECT_STREQ(g_GlobalSetting.m_szSaveName, "Save1");
        EXPECT_TRUE(HasLine(m_log.lines, ">>>>>>>>>>>>>>>>>>>>Scene Close<<<<<<<<<<<<<<<<"));
        EXPECT_FALSE(g_pSceneMgr->IsSceneLoaded());
        EXPECT_FALSE(g_pMapMgr->IsLoaded());
        EXPECT_EQ(Phase(), ScenePhase::None);
    }

    // With nothing open there is nothing to close: no line, no change, the gains stay.
    test::EventRecorder posts({GameEvtType::Scene});
    m_log.lines.clear();
    g_pUserMgr->SetUserValue(UserValue::Souls, 800);
    EXPECT_FALSE(g_pSceneMgr->CloseScene());
    EXPECT_EQ(g_pUserMgr->GetUserValue(UserValue::Souls), 800);
    EXPECT_TRUE(m_log.lines.empty());
    EXPECT_TRUE(posts.heard.empty());
}

// The end windows save as they open, and souls of the battle still land after it: they are
// in the save before the next scene loads, so a next level abandoned or lost keeps them.
TEST_F(ScenePhaseTest, SoulsLandingAfterAWonLevelsSaveAreSavedWhenItCloses)
{
    struct KeptEngine {
        IKxEngine* pOld = g_pEngine;
        ~KeptEngine() { g_pEngine = pOld; }
    } kept;
    g_pEngine = m_pEngine;
    ASSERT_TRUE(g_pUserMgr->NewUserData("Save1"));
    ASSERT_TRUE(g_pSceneMgr->LoadScene(SAMPLE_SCENE));
    g_GlobalSetting.SetScenePhase(ScenePhase::BattleWon);
    g_pUserMgr->SetUserValue(UserValue::Souls, 300);
    ASSERT_TRUE(g_pUserMgr->SaveUserData());  // as the end window does
    g_pUserMgr->AddUserValue(UserValue::Souls, 40);  // a soul landing after

    for (ScenePhase eNext : {ScenePhase::Battle, ScenePhase::BattleLost}) {
        SCOPED_TRACE(static_cast<int>(eNext));
        ASSERT_TRUE(g_pSceneMgr->LoadScene(SAMPLE_SCENE));
        g_GlobalSetting.SetScenePhase(eNext);
        g_pUserMgr->AddUserValue(UserValue::Souls, 1000);  // the next level's, which go
        EXPECT_TRUE(g_pSceneMgr->CloseScene());
        EXPECT_EQ(g_pUserMgr->GetUserValue(UserValue::Souls), 340);
    }
}

// A scene that cannot be played is no scene: the one before is closed all the same, no module
// sets anything up, and the phase is 0, also for a level entered.
TEST_F(ScenePhaseTest, AMissingSceneOrAMapThatDoesNotLoadLeavesNoSceneAtPhase0)
{
    SceneInfo nowhere = g_pSceneMgr->GetSceneInfo();
    nowhere.m_lId = 9201;
    std::snprintf(nowhere.m_szMapFile, sizeof(nowhere.m_szMapFile), "Nowhere.map");
    m_scenes.Get()->PutScene(nowhere);
    const struct Case {
        const char* szWhat;
        int32_t lId;
        const char* szLine;
    } cases[] = {
        {"no such scene", 999, "CSceneMgr::LoadScene false, no Find Scene 999!"},
        {"no such map", 9201, "CSceneMgr::LoadScene false, LoadMap Nowhere.map!"},
    };
    for (const Case& c : cases) {
        for (bool bEnter : {false, true}) {
            SCOPED_TRACE(std::string(c.szWhat) + (bEnter ? ", entered" : ", loaded"));
            ASSERT_TRUE(g_pSceneMgr->LoadScene(SAMPLE_SCENE));
            g_GlobalSetting.SetScenePhase(ScenePhase::Intro);
            m_recorders[0].m_nLoads = 0;
            m_log.errors.clear();
            EXPECT_FALSE(bEnter ? g_pSceneMgr->EnterScene(c.lId) : g_pSceneMgr->LoadScene(c.lId));
            EXPECT_EQ(m_log.errors, std::vector<std::string>{c.szLine});
            EXPECT_FALSE(g_pSceneMgr->IsSceneLoaded());
            EXPECT_EQ(CurrentId(), 0);
            EXPECT_FALSE(g_pMapMgr->IsLoaded());
            EXPECT_EQ(m_recorders[0].m_nLoads, 0);
            EXPECT_EQ(Phase(), ScenePhase::None);
        }
    }
}

// The title is loaded once, with the camera on its view point; going back to it again only
// changes the phase. A level is entered at 6 and started again there.
TEST_F(ScenePhaseTest, TheTitleLoadsOnceAndALevelIsEnteredAndRestartedAtSix)
{
    RecordingModule& script = m_recorders[0];
    g_pSceneMgr->GotoMainScene();
    EXPECT_EQ(CurrentId(), ToInt(SceneId::Title));
    EXPECT_EQ(Phase(), ScenePhase::TitleMenu);
    EXPECT_EQ(script.m_nLoads, 1);
    const POINT ptView = g_pMapMgr->TileToScreen(g_pSceneMgr->GetSceneInfo().m_ptView);
    EXPECT_EQ(ptView.x, 512);
    EXPECT_EQ(ptView.y, 300);
    g_pSceneMgr->RestartScene();
    EXPECT_EQ(script.m_nLoads, 1) << "the title is not restarted";

    test::EventRecorder posts({GameEvtType::Scene});
    g_pSceneMgr->GotoMainScene();
    g_pSceneMgr->GotoSceneSelect();
    EXPECT_EQ(script.m_nLoads, 1);
    EXPECT_EQ(Phase(), ScenePhase::ChapterSelect);
    EXPECT_EQ(posts.heard.size(), 2u) << "a change each, no close";

    ASSERT_TRUE(g_pSceneMgr->EnterScene(104));
    EXPECT_EQ(script.m_nLoads, 2);
    EXPECT_EQ(CurrentId(), 104);
    EXPECT_EQ(Phase(), ScenePhase::SceneLoaded);
    g_GlobalSetting.SetScenePhase(ScenePhase::Battle);
    g_pSceneMgr->RestartScene();
    EXPECT_EQ(script.m_nLoads, 3);
    EXPECT_EQ(CurrentId(), 104);
    EXPECT_EQ(Phase(), ScenePhase::SceneLoaded);
    g_pSceneMgr->GotoSceneSelect();
    EXPECT_EQ(script.m_nLoads, 4);
    EXPECT_EQ(CurrentId(), ToInt(SceneId::Title));
    EXPECT_EQ(Phase(), ScenePhase::ChapterSelect);
}

// The next level when the table has it; after a chapter's last the chapters, on the next one.
TEST_F(ScenePhaseTest, TheNextSceneIsTheNextLevelOrTheChaptersAfterTheLast)
{
    SceneInfo last = g_pSceneMgr->GetSceneInfo();
    last.m_lId = 220;  // a second chapter's last level
    m_scenes.Get()->PutScene(last);
    const struct Case {
        int32_t lFrom;
        int32_t lScene;  // after the move
        ScenePhase ePhase;
        int32_t lChapter;
    } cases[] = {
        {105, 106, ScenePhase::SceneLoaded, -1},
        {110, ToInt(SceneId::Title), ScenePhase::ChapterSelect, 0},
        {220, ToInt(SceneId::Title), ScenePhase::ChapterSelect, 1},
        {ToInt(SceneId::Title), ToInt(SceneId::Title), ScenePhase::Battle, -1},  // the title has none
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lFrom);
        ASSERT_TRUE(g_pSceneMgr->LoadScene(c.lFrom));
        g_GlobalSetting.SetScenePhase(ScenePhase::Battle);
        g_GlobalSetting.m_lChapter = -1;
        g_pSceneMgr->EnterNextScene();
        EXPECT_EQ(CurrentId(), c.lScene);
        EXPECT_EQ(Phase(), c.ePhase);
        EXPECT_EQ(g_GlobalSetting.m_lChapter, c.lChapter);
    }
    g_pSceneMgr->Release();
    g_pSceneMgr->EnterNextScene();
    EXPECT_FALSE(g_pSceneMgr->IsSceneLoaded()) << "nothing follows no scene";
    EXPECT_EQ(Phase(), ScenePhase::None);
}

}  // namespace
