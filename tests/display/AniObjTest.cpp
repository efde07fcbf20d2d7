#include <gtest/gtest.h>

#include <string>

#include "display/Ani.h"
#include "display/AniObj.h"
#include "tests/support/DisplayObjKit.h"

namespace {

using test::DisplayObjTest;

class AniObjTest : public DisplayObjTest {
protected:
    // Made and placed on tile (2, 3), as the map does with an item of a map file.
    CAniObjDiscrete* Place(int32_t lId)
    {
        auto* pObj = new CAniObjDiscrete;
        EXPECT_TRUE(pObj->OnCreateItem(&lId, sizeof(lId)));
        EXPECT_TRUE(pObj->AddToMap(POINT{2, 3}));
        return pObj;
    }

    // The frame after each step, with "p" while pausing.
    std::string Trace(CAniObjDiscrete* pObj, int nSteps, uint32_t uStepMs)
    {
        std::string str;
        for (int i = 0; i < nSteps; ++i) {
            Tick(uStepMs);
            str += std::to_string(pObj->GetCurFrame()) + (pObj->IsPausing() ? "p " : " ");
        }
        return str;
    }
};

struct TraceCase {
    const char* szName;
    int nFrames;
    int32_t lDelay;
    int32_t lLoopPause;
    const char* szTrace;  // after each 50 ms
};

class AniObjTraceTest : public AniObjTest, public testing::WithParamInterface<TraceCase> {};

TEST_P(AniObjTraceTest, StepsFramesAtItsDelayAndPausesAfterEachCycle)
{
    const TraceCase& c = GetParam();
    AddAni(7, c.nFrames, c.lDelay, c.lLoopPause);
    ASSERT_TRUE(LoadData());
    CAniObjDiscrete* pObj = Place(7);
    EXPECT_EQ(Trace(pObj, 12, 50), c.szTrace);
    pObj->Release();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AniObjTraceTest,
    testing::Values(
        // Frames 1, 2, 0 at 100 ms, hidden 150 ms on frame 0, then frame 1 one delay later.
        TraceCase{"ThreeFramesWithPause", 3, 100, 150, "0 1 1 2 2 0p 0p 0p 0 0 1 1 "},
        TraceCase{"NoPauseLoops", 3, 100, 0, "0 1 1 2 2 0 0 1 1 2 2 0 "},
        TraceCase{"OneFramePausesAfterEveryTick", 1, 50, 100, "0p 0p 0 0p 0p 0 0p 0p 0 0p 0p 0 "},
        TraceCase{"DelayZeroNeverMoves", 3, 0, 150, "0 0 0 0 0 0 0 0 0 0 0 0 "}),
    [](const testing::TestParamInfo<TraceCase>& info) { return info.param.szName; });

TEST_F(AniObjTest, LeavingAndReenteringTheViewportDoesNotDoubleItsTicks)
{
    AddAni(7, 8, 100, 0);
    ASSERT_TRUE(LoadData());
    CAniObjDiscrete* pObj = Place(7);
    ASSERT_NE(pObj->GetAni(), nullptr);

    EXPECT_TRUE(pObj->OnEnterViewport(false));
    EXPECT_EQ(pObj->GetAni(), nullptr) << "the sprite goes back while out of view";
    EXPECT_EQ(g_ResLoader.GetCache().GetInUseCount(), 0u);
    Tick(300);
    EXPECT_EQ(pObj->GetCurFrame(), 0) << "no ticks out of view";

    EXPECT_TRUE(pObj->OnEnterViewport(true));
    EXPECT_TRUE(pObj->OnEnterViewport(true));
    Tick(100);
    EXPECT_EQ(pObj->GetCurFrame(), 1);
    Tick(300);
    EXPECT_EQ(pObj->GetCurFrame(), 4);
    pObj->Release();
}

TEST_F(AniObjTest, LeavingDuringAPauseKeepsThePauseRunningWithoutTheSprite)
{
    AddAni(7, 2, 100, 100);
    ASSERT_TRUE(LoadData());
    CAniObjDiscrete* pObj = Place(7);
    Tick(200);
    ASSERT_TRUE(pObj->IsPausing());
    ASSERT_TRUE(pObj->OnEnterViewport(false));
    Tick(100);
    EXPECT_FALSE(pObj->IsPausing());
    Tick(100);
    EXPECT_EQ(pObj->GetCurFrame(), 1) << "frames advance though nothing is drawn";
    pObj->Draw(m_pCanvas, POINT{10, 10}, 0);
    EXPECT_TRUE(CanvasUntouched());
    pObj->Release();
}

TEST_F(AniObjTest, DrawsTheCurrentFrameAtItsAnchorAndNothingWhilePausing)
{
    AddAni(7, 2, 100, 100, POINT{2, 3});
    ASSERT_TRUE(LoadData());
    CAniObjDiscrete* pObj = Place(7);
    EXPECT_EQ(pObj->GetLayerValue(), MAP_ITEM_LAYER_NORMAL) << "layer 0 in the record means 100";

    // Frame 0 is colour index 1 (white); its left column is transparent.
    pObj->Draw(m_pCanvas, POINT{10, 10}, 0);
    EXPECT_EQ(Pixel(8, 7), test::BACK);
    EXPECT_EQ(Pixel(9, 7), test::WHITE);
    EXPECT_EQ(Pixel(11, 10), test::WHITE);
    EXPECT_EQ(Pixel(12, 11), test::BACK);
    RECT rc;
    pObj->GetRect(rc);
    EXPECT_EQ(rc.left, -2);
    EXPECT_EQ(rc.top, -3);
    EXPECT_EQ(rc.right, 2);
    EXPECT_EQ(rc.bottom, 1);

    Tick(200);
    ASSERT_TRUE(pObj->IsPausing());
    m_pCanvas->Fill(test::BACK, nullptr);
    pObj->Draw(m_pCanvas, POINT{10, 10}, 0);
    EXPECT_TRUE(CanvasUntouched());
    pObj->Release();
}

TEST_F(AniObjTest, ReleaseLeavesTheMapAndStopsEveryTimer)
{
    AddAni(7, 2, 100, 100);
    ASSERT_TRUE(LoadData());
    CAniObjDiscrete* pPausing = Place(7);
    CAniObjDiscrete* pRunning = Place(7);
    Tick(200);
    ASSERT_TRUE(pPausing->IsPausing());
    pPausing->Release();
    pRunning->Release();
    EXPECT_EQ(m_Map.m_nRemoves, 2);
    EXPECT_EQ(g_ResLoader.GetCache().GetInUseCount(), 0u);
    Tick(1000);  // a timer left behind would reach freed memory
}

TEST_F(AniObjTest, WithoutItsSpriteItReportsNoFramesAndAnEmptyRect)
{
    ASSERT_TRUE(LoadData());
    CAniObjDiscrete* pObj = Place(9);
    EXPECT_EQ(pObj->GetFrameCount(), 0);
    EXPECT_EQ(pObj->GetFrame(0), nullptr);
    RECT rc;
    pObj->GetRect(rc);
    EXPECT_EQ(rc.right - rc.left, 0);
    Tick(1000);
    pObj->Release();
}

TEST_F(AniObjTest, UIVariantReadsTheUIAnimationFilesUnderAKeyOfItsOwn)
{
    AddAni(5, 2, 10, 0);
    m_AniUIFs.Add("5.mfp", Sprite(3));
    ASSERT_TRUE(LoadData());
    CAniObjDiscrete onMap;
    CAniObjDiscreteUI inWindow;
    const int32_t lId = 5;
    ASSERT_TRUE(onMap.OnCreateItem(&lId, sizeof(lId)));
    ASSERT_TRUE(inWindow.OnCreateItem(&lId, sizeof(lId)));
    EXPECT_EQ(inWindow.GetCID(), 12);
    ASSERT_NE(inWindow.GetAni(), nullptr);
    EXPECT_EQ(onMap.GetFrameCount(), 2);
    EXPECT_EQ(inWindow.GetFrameCount(), 3) << "the same id, a sprite of its own";
    inWindow.ReleaseRes();
    onMap.ReleaseRes();
    EXPECT_EQ(g_ResLoader.GetCache().GetInUseCount(), 0u) << "each given back under its own key";
}

}  // namespace
