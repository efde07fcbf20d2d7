// The current scene's record as the battle asks it: the battle rectangle with its edges and the
// start tiles of the five battle lines, and neither while no scene is loaded.
#include <gtest/gtest.h>

#include "scene/SceneMgr.h"
#include "tests/support/WorldKit.h"

namespace {

class SceneInfoTest : public test::WorldTest {};

TEST_F(SceneInfoTest, TheBattleRectangleHoldsItsFourEdges)
{
    const struct {
        LONG x, y;
        bool bIn;
    } cases[] = {
        {87, 91, true},  {105, 99, true}, {87, 99, true},  {96, 95, true},   {86, 95, false},
        {106, 95, false}, {96, 90, false}, {96, 100, false}, {107, 95, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(g_pSceneMgr->IsInBattleRect(c.x, c.y), c.bIn) << c.x << "," << c.y;
    g_pSceneMgr->Release();
    EXPECT_FALSE(g_pSceneMgr->IsSceneLoaded());
    EXPECT_FALSE(g_pSceneMgr->IsInBattleRect(96, 95)) << "no scene";
}

TEST_F(SceneInfoTest, LinesStartOnTheLeftColumnEverySecondRow)
{
    const struct {
        int32_t lLine;
        bool bOk;
        LONG x, y;
    } cases[] = {
        {0, true, 87, 91}, {1, true, 87, 93}, {2, true, 87, 95},   {3, true, 87, 97},
        {4, true, 87, 99}, {5, false, 0, 0},  {-1, false, 0, 0},
    };
    for (const auto& c : cases) {
        POINT pt{-7, -7};
        EXPECT_EQ(g_pSceneMgr->GetLineTile(c.lLine, pt), c.bOk) << c.lLine;
        EXPECT_EQ(pt.x, c.x) << c.lLine;
        EXPECT_EQ(pt.y, c.y) << c.lLine;
    }
    // They follow the base when the scene loads.
    SceneInfo info = g_pSceneMgr->GetSceneInfo();
    info.m_ptBase = POINT{99, 96};
    ASSERT_NO_FATAL_FAILURE(LoadOwnScene(info));
    POINT pt{};
    EXPECT_TRUE(g_pSceneMgr->GetLineTile(2, pt));
    EXPECT_EQ(pt.x, 90);
    EXPECT_EQ(pt.y, 96);
    g_pSceneMgr->Release();
    EXPECT_FALSE(g_pSceneMgr->GetLineTile(0, pt)) << "no scene";
    EXPECT_EQ(pt.x, 0);
    EXPECT_EQ(pt.y, 0);
}

}  // namespace
