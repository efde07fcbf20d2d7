// The scene phase on the headless world: written only by the manager, posted once as (13,1) per
// change and heard by the seven modules in their order, changes made while one is heard nesting,
// and the step operations each moving on only from its own phase.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/GlobalSetting.h"
#include "scene/SceneMgr.h"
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
    std::function<void(int32_t)> onHear;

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
        m_recorders.reserve(MODULES);
        for (size_t i = 0; i < MODULES; ++i) {
            m_recorders.emplace_back(i, &m_heard);
            m_old.push_back(g_pSceneMgr->SwapModule(i, &m_recorders.back()));
        }
    }
    void TearDown() override
    {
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
    EXPECT_EQ(posts.Ids(), (std::vector<std::pair<int, int>>{{GameEvtType::Scene, SceneEvt::PhaseChanged}}));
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

}  // namespace
