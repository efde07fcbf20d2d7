// The scene's camera on the headless world (Battle01 with the view on its base): glides of a few
// pixels every 5 ms on the world axis, jumps that arrive before they return, a move replaced by
// the next, stopped by a close and held by a paused world.
#include <gtest/gtest.h>

#include "common/GlobalSetting.h"
#include "map/MapMgr.h"
#include "scene/SceneMgr.h"
#include "scene/SceneMgrCamera.h"
#include "tests/support/WorldKit.h"

namespace {

// Hears no phase: the control module would lead phase 9 on to the battle.
class QuietModule : public ISceneModule {};

class SceneCameraTest : public test::WorldTest {
protected:
    static constexpr size_t CONTROL_MODULE = 6;

    void SetUp() override
    {
        WorldTest::SetUp();
        if (!m_bReady)
            return;
        m_ptStart = Origin();
        m_pControl = g_pSceneMgr->SwapModule(CONTROL_MODULE, &m_quiet);
        // The way to the base: its end gives phase 9, which is how a test hears the end.
        g_GlobalSetting.SetScenePhase(ScenePhase::CameraToBase);
    }
    void TearDown() override
    {
        if (m_pControl)
            g_pSceneMgr->SwapModule(CONTROL_MODULE, m_pControl);
        WorldTest::TearDown();
    }

    static POINT Origin()
    {
        const RECT& rc = g_pMapMgr->GetViewRect();
        return POINT{rc.left, rc.top};
    }
    static bool Arrived() { return g_GlobalSetting.GetScenePhase() == ScenePhase::AtBase; }
    // The 5 ms steps until the end is told; -1 when it is not within the limit.
    int StepsToEnd(int nLimit = 2000)
    {
        for (int i = 1; i <= nLimit; ++i) {
            Tick(CSceneMgrCamera::STEP_MS);
            if (Arrived())
                return i;
        }
        return -1;
    }

    POINT m_ptStart{};
    QuietModule m_quiet;
    ISceneModule* m_pControl = nullptr;
};

TEST_F(SceneCameraTest, AGlideTakesOneStepPerSpeedOfTheLineAndOneToTellTheEnd)
{
    const struct Case {
        const char* szWhat;
        POINT ptBy;
        int32_t lSpeed;
        int nSteps;  // line points / speed, then the target, then the end
    } cases[] = {
        {"1000 pixels at 5", {1000, 0}, 5, 200 + 1 + 1},
        {"back and up at 5", {-300, -200}, 5, 60 + 1 + 1},
        {"a speed of 0 counts as 1", {10, 0}, 0, 10 + 1 + 1},
        {"so does a negative one", {0, -10}, -4, 10 + 1 + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        g_GlobalSetting.SetScenePhase(ScenePhase::CameraToBase);
        const POINT ptFrom = Origin();
        const POINT ptTo{ptFrom.x + c.ptBy.x, ptFrom.y + c.ptBy.y};
        g_pSceneMgrCamera->MoveSceneMgrCamera(ptTo.x, ptTo.y, c.lSpeed);
        EXPECT_FALSE(Arrived());
        Tick(CSceneMgrCamera::STEP_MS);
        EXPECT_NE(Origin().x - ptFrom.x + Origin().y - ptFrom.y, 0) << "the first step moves";
        EXPECT_EQ(StepsToEnd() + 1, c.nSteps);
        EXPECT_EQ(Origin().x, ptTo.x);
        EXPECT_EQ(Origin().y, ptTo.y);
        EXPECT_FALSE(g_pSceneMgrCamera->IsMoving());
    }
}

TEST_F(SceneCameraTest, AJumpArrivesAndSaysSoBeforeItReturns)
{
    const struct Case {
        const char* szWhat;
        POINT ptBy;
    } cases[] = {
        {"a line of many jumps' length", {2400, 600}},
        {"to where it is", {0, 0}},
        {"a short way back", {-64, -32}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        g_GlobalSetting.SetScenePhase(ScenePhase::CameraToBase);
        const POINT ptFrom = Origin();
        g_pSceneMgrCamera->MoveSceneMgrCamera(ptFrom.x + c.ptBy.x, ptFrom.y + c.ptBy.y, CSceneMgrCamera::SPEED_JUMP);
        EXPECT_TRUE(Arrived());
        EXPECT_EQ(Origin().x, ptFrom.x + c.ptBy.x);
        EXPECT_EQ(Origin().y, ptFrom.y + c.ptBy.y);
        EXPECT_FALSE(g_pSceneMgrCamera->IsMoving());
    }
}

TEST_F(SceneCameraTest, ASecondMoveReplacesTheFirstAndOnlyItTellsItsEnd)
{
    g_pSceneMgrCamera->MoveSceneMgrCamera(m_ptStart.x + 1000, m_ptStart.y, 5);
    Tick(100);
    g_pSceneMgrCamera->MoveSceneMgrCamera(m_ptStart.x, m_ptStart.y - 100, 5);
    EXPECT_GT(StepsToEnd(), 0);
    EXPECT_EQ(Origin().x, m_ptStart.x);
    EXPECT_EQ(Origin().y, m_ptStart.y - 100);
    g_GlobalSetting.SetScenePhase(ScenePhase::CameraToBase);
    Tick(2000);
    EXPECT_FALSE(Arrived()) << "the first move is gone, end and all";
    EXPECT_EQ(Origin().x, m_ptStart.x);
}

TEST_F(SceneCameraTest, ACloseStopsAMoveWithoutTheEndAndAPausedWorldHoldsIt)
{
    g_pSceneMgrCamera->MoveSceneMgrCamera(m_ptStart.x + 500, m_ptStart.y, 5);
    Tick(50);
    g_pTimeAxis->SetSpeed(0);
    const POINT ptHeld = Origin();
    Tick(1000);
    EXPECT_EQ(Origin().x, ptHeld.x) << "the glide runs on the world's time";
    g_pTimeAxis->SetSpeed(1000);
    Tick(50);
    EXPECT_GT(Origin().x, ptHeld.x);

    ASSERT_TRUE(g_pSceneMgrCamera->OnCloseScene());
    const POINT ptClosed = Origin();
    Tick(2000);
    EXPECT_EQ(Origin().x, ptClosed.x);
    EXPECT_FALSE(Arrived());
    EXPECT_FALSE(g_pSceneMgrCamera->IsMoving());
}

TEST_F(SceneCameraTest, MoveCameraBringsTheTileToTheMiddleOfTheScreen)
{
    for (bool bSmooth : {false, true}) {
        SCOPED_TRACE(bSmooth ? "gliding" : "at once");
        const POINT ptTile{bSmooth ? 90 : 100, bSmooth ? 97 : 92};
        g_pSceneMgr->MoveCamera(ptTile.x, ptTile.y, bSmooth);
        if (bSmooth) {
            EXPECT_GT(StepsToEnd(), 1);
        }
        const POINT ptScreen = g_pMapMgr->TileToScreen(ptTile);
        EXPECT_EQ(ptScreen.x, 512);
        EXPECT_EQ(ptScreen.y, 300);
        g_GlobalSetting.SetScenePhase(ScenePhase::CameraToBase);
    }
}

}  // namespace
