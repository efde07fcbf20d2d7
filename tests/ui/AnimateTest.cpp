#include <gtest/gtest.h>

#include "tests/support/BarTestKit.h"
#include "ui/Animate.h"

namespace test {
namespace {

class AnimateTest : public BarTest {
protected:
    // Four 32 x 32 frames; each pixel tells its source column (plus one, so none is black).
    XAnimate* Coin(int nFrames, int nDelay)
    {
        auto* pAni = Put(new XAnimate, RECT{0, 0, 32, 32});
        pAni->SetBackImage(Picture(128, 32, [](int x, int) { return static_cast<uint16_t>(x + 1); }));
        pAni->SetFrameCount(nFrames);
        pAni->SetDelay(nDelay);
        return pAni;
    }
    // The source column shown at the control's left edge, or -1 when nothing is drawn there.
    int ShownColumn()
    {
        ClearCanvas();
        Paint();
        return static_cast<int>(Pixel(0, 5)) - 1;
    }
};

TEST_F(AnimateTest, FramesAdvanceEveryDelayAndWrapBackToTheFirst)
{
    XAnimate* pAni = Coin(4, 200);
    EXPECT_EQ(ShownColumn(), 0);
    const int expected[] = {1, 2, 3, 0, 1};
    for (int nFrame : expected) {
        Tick(175);
        EXPECT_NE(pAni->GetFrameIndex(), nFrame);
        Tick(25);
        EXPECT_EQ(pAni->GetFrameIndex(), nFrame);
        EXPECT_EQ(ShownColumn(), nFrame * 32);
    }
    // Wider than a frame, the control shows the next frame's columns beside the current one.
    pAni->SetRect(RECT{0, 0, 64, 32});
    Paint();
    EXPECT_EQ(Pixel(40, 5) - 1, 32 + 40);
}

TEST_F(AnimateTest, WithoutFramesOrPictureNothingIsDrawnOrAdvanced)
{
    XAnimate* pNone = Coin(0, 200);
    Tick(1000);
    EXPECT_EQ(pNone->GetFrameIndex(), 0);
    EXPECT_EQ(ShownColumn(), -1);
    pNone->Destroy();

    auto* pBare = Put(new XAnimate, RECT{0, 0, 32, 32});
    pBare->SetFrameCount(4);
    pBare->SetDelay(100);
    Tick(500);
    EXPECT_EQ(pBare->GetFrameIndex(), 0);
    EXPECT_EQ(ShownColumn(), -1);
}

TEST_F(AnimateTest, StopHoldsTheFrameResumeGoesOnFromItAndPlayStartsOver)
{
    XAnimate* pAni = Coin(4, 200);
    EXPECT_EQ(pAni->IsStopped(), 0);
    Tick(400);
    ASSERT_EQ(pAni->GetFrameIndex(), 2);
    pAni->Stop();
    EXPECT_EQ(pAni->IsStopped(), 1);
    Tick(1000);
    EXPECT_EQ(pAni->GetFrameIndex(), 2);
    pAni->Resume();
    Tick(200);
    EXPECT_EQ(pAni->GetFrameIndex(), 3);
    pAni->Play();
    EXPECT_EQ(pAni->GetFrameIndex(), 0);
    EXPECT_EQ(ShownColumn(), 0);
    Tick(200);
    EXPECT_EQ(pAni->GetFrameIndex(), 1);
    // A delay of 0 is no timer at all.
    pAni->SetDelay(0);
    EXPECT_EQ(pAni->IsStopped(), 1);
    Tick(1000);
    EXPECT_EQ(pAni->GetFrameIndex(), 1);
    pAni->Resume();
    Tick(1000);
    EXPECT_EQ(pAni->GetFrameIndex(), 1);
    // Gone with its timer: the axis must not reach it again.
    pAni->SetDelay(50);
    pAni->Destroy();
    Tick(200);
}

TEST_F(AnimateTest, OnlyAnEnabledAnimationCatchesTheMouse)
{
    XAnimate* pAni = Coin(4, 200);
    EXPECT_EQ(pAni->IsTransparentAt(3, 3), 0);
    pAni->Enable(false);
    EXPECT_EQ(pAni->IsTransparentAt(3, 3), 1);
}

TEST_F(AnimateTest, TheScriptStartsItWithOneFrameEvery200msUnlessToldOtherwise)
{
    struct Case {
        const char* szKeys;
        int nFrames;
        int nDelay;
    };
    const Case cases[] = {{"", 1, 200}, {" frame = 4\n delay = 150\n", 4, 150}, {" delay = 0\n", 1, 0}};
    for (const Case& c : cases) {
        IResNode* pNode = Node(std::string("Coin : animate {\n") + c.szKeys + "}\n");
        auto* pAni = Put(new XAnimate, RECT{0, 0, 32, 32});
        ASSERT_TRUE(ReadAnimateKeys(pAni, pNode, 0));
        EXPECT_EQ(pAni->GetFrameCount(), c.nFrames) << c.szKeys;
        EXPECT_EQ(pAni->GetDelay(), c.nDelay) << c.szKeys;
        EXPECT_EQ(pAni->IsStopped(), c.nDelay > 0 ? 0 : 1) << c.szKeys;
        pAni->Destroy();
    }
}

}  // namespace
}  // namespace test
