/*
 * Drives the animated display objects through a scripted life and checks what they show at given
 * times. A test registers magic records, loads them, creates an object from a record's id and then
 * moves the clock with Tick; results are read back as frame numbers, canvas pixels, palette
 * entries or the fake map's counters. Records must be added before LoadData, and LoadData must run
 * before an object is created. End reports go to an EndRecorder, whose copies can still be read
 * after the object that sent them is gone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/Magic.h"
#include "display/MakeResponse.h"
#include "tests/support/DisplayObjKit.h"

namespace {

using test::DisplayObjTest;

class EndRecorder : public IMakeResponse {
public:
    // Copies the kind, maker and place of each report in order of arrival and drops the last
    // argument.
    int32_t OnMakeEnd(MakeEnd eKind, CCallbackObj* pMaker, int32_t x, int32_t y, int32_t) override
    {
        m_Ends.push_back({eKind, pMaker, x, y});
        return 0;
    }
    // pMaker is for comparing addresses only: a magic that ends itself is already deleted when a
    // test looks at its entry.
    struct End {
        MakeEnd eKind;
        CCallbackObj* pMaker;
        int32_t x, y;
    };
    std::vector<End> m_Ends;
};

class MagicTest : public DisplayObjTest {
protected:
    // The creation data is nothing but the bare 32-bit id. The pointer passed on is to this
    // function's own parameter, so it is valid only during the call.
    static bool Create(CMagic& magic, int32_t lId) { return magic.OnCreateItem(&lId, sizeof(lId)); }

    // The frame after each tick of the given length.
    std::string Frames(CMagic& magic, int nTicks, uint32_t uMs)
    {
        // Samples after each tick, so the starting frame is not in the string. Frame numbers must
        // stay below 10 for one character to mean one tick.
        std::string str;
        for (int i = 0; i < nTicks; ++i) {
            Tick(uMs);
            str += std::to_string(magic.GetCurFrame());
        }
        return str;
    }
    // A fixture member outlives the objects local to a test body, so their response pointer stays
    // valid until they are destroyed.
    EndRecorder m_Ends;
};

TEST_F(MagicTest, PlaysItsFramesAtItsDelayAndReportsTheEndOfItsFirstCycle)
{
    AddMagic(20, 3, "Delay = 40\nAnchor = 1, 2\nOffset = 5, 6\nLayerValue = 2");
    ASSERT_TRUE(LoadData());
    CMagic magic;
    ASSERT_TRUE(Create(magic, 20));
    magic.SetResponse(&m_Ends);
    // The record's 2 is not used as the layer itself but comes out as 1000.
    EXPECT_EQ(magic.GetLayerValue(), 1000);
    EXPECT_EQ(magic.GetDrawOffset().x, 5);
    ASSERT_TRUE(magic.AddToMap(POINT{3, 4}));
    // Ticks are half a delay, so each frame is seen twice: frame 1 starts at 40 ms, frame 2 at 80
    // ms, and the wrap to 0 at 120 ms is the end that gets reported.
    EXPECT_EQ(Frames(magic, 8, 20), "01122001");
    ASSERT_EQ(m_Ends.m_Ends.size(), 1u) << "told once, then forgotten";
    EXPECT_EQ(m_Ends.m_Ends[0].pMaker, &magic);
    EXPECT_EQ(m_Ends.m_Ends[0].x, 3);
    EXPECT_EQ(m_Ends.m_Ends[0].y, 4);
    EXPECT_EQ(magic.GetFootA().y, 4 * 32 + 16) << "the lower corner of its tile";
}

// The sprite has 64 colours: the shift brightens those, and the entries past them stay empty
// instead of turning grey.
TEST_F(MagicTest, PaletteShiftCoversOnlyTheSpritesOwnColours)
{
    AddMagic(20, 3, "Delay = 40\nPalValue = 60, 0, 0");
    ASSERT_TRUE(LoadData());
    CMagic magic;
    ASSERT_TRUE(Create(magic, 20));
    const CColor16* pPal = magic.GetDrawPalette();
    ASSERT_NE(pPal, nullptr);
    EXPECT_NE(pPal[0].GetWord(), 0) << "black, one of the sprite's own, is lightened";
    // White is already at the maximum, so brightening cannot change it.
    EXPECT_EQ(pPal[1].GetWord(), test::WHITE);
    // Without the shift, entry 63 would still be 0x3F3F.
    EXPECT_NE(pPal[63].GetWord(), 63 * 0x0101);
    for (int i = 64; i < 256; ++i)
        ASSERT_EQ(pPal[i].GetWord(), 0) << "entry " << i;
}

TEST_F(MagicTest, DrawsAtAnchorPlusItsOffsets)
{
    AddMagic(20, 3, "Delay = 40\nAnchor = 1, 2\nOffset = 5, 6");
    ASSERT_TRUE(LoadData());
    CMagic magic;
    ASSERT_TRUE(Create(magic, 20));
    magic.SetTileOffset(POINT{10, 0});
    magic.Draw(m_pCanvas, POINT{20, 20}, 4);
    // Top-left at (20 + 10 + 5 - 1, 20 + 6 - 2); its column 0 is transparent.
    EXPECT_EQ(Pixel(34, 24), test::BACK);
    // The sprite covers columns 34 to 37 and rows 24 to 27, so these two pixels are its first and
    // last opaque corners, and column 38 is just outside.
    EXPECT_EQ(Pixel(35, 24), test::WHITE);
    EXPECT_EQ(Pixel(37, 27), test::WHITE);
    EXPECT_EQ(Pixel(38, 27), test::BACK);
    RECT rc;
    // The rectangle is relative to the item: 5 - 1 = 4 and 6 - 2 = 4, plus a width of 4. Neither
    // the tile offset of 10 nor the view position of 20 enters into it.
    magic.GetRect(rc);
    EXPECT_EQ(rc.left, 4);
    EXPECT_EQ(rc.top, 4);
    EXPECT_EQ(rc.right, 8);
}

TEST_F(MagicTest, EmptyFramesHideItForThatManyTicks)
{
    AddMagic(20, 4, "Delay = 10\nEmptyFrame = 3");
    ASSERT_TRUE(LoadData());
    CMagic magic;
    ASSERT_TRUE(Create(magic, 20));
    std::string str;
    for (int i = 0; i < 5; ++i) {
        // The canvas is wiped on each round, since a frame drawn earlier would make a hidden round
        // look drawn.
        m_pCanvas->Fill(test::BACK, nullptr);
        magic.Draw(m_pCanvas, POINT{20, 20}, 4);
        str += CanvasUntouched() ? "-" : std::to_string(magic.GetCurFrame());
        Tick(10);
    }
    // Drawing comes before the tick, so the rounds are at 0, 10 and 20 ms (hidden), 30 ms (frame
    // 0) and 40 ms (frame 1). Frames do not advance while the empty ones are counted down.
    EXPECT_EQ(str, "---01");
}

TEST_F(MagicTest, DelayOfZeroOrLessAddsNoTimer)
{
    AddMagic(20, 4, "Delay = 0");
    AddMagic(21, 4, "Delay = -5");
    AddMagic(22, 4, "Delay = 10");
    ASSERT_TRUE(LoadData());
    CMagic still, negative, changed;
    ASSERT_TRUE(Create(still, 20));
    ASSERT_TRUE(Create(negative, 21));
    ASSERT_TRUE(Create(changed, 22));
    EXPECT_FALSE(still.IsRegistered());
    EXPECT_FALSE(negative.IsRegistered());
    // A delay of 0 also takes a running magic off the timer axis; a positive one below puts it
    // back, continuing from the frame it stood on.
    changed.ChangeDelay(0);
    EXPECT_FALSE(changed.IsRegistered());
    EXPECT_EQ(Frames(still, 3, 100) + Frames(negative, 3, 100) + Frames(changed, 3, 100), "000000000");
    changed.ChangeDelay(20);
    EXPECT_EQ(Frames(changed, 2, 20), "12");
}

TEST_F(MagicTest, ForcedFrameDelayIgnoresChangeDelay)
{
    AddMagic(20, 4, "Delay = 10\nForceFrame = 1");
    ASSERT_TRUE(LoadData());
    CMagic magic;
    ASSERT_TRUE(Create(magic, 20));
    magic.ChangeDelay(1000);
    EXPECT_EQ(magic.GetDelay(), 10);
    EXPECT_EQ(Frames(magic, 2, 10), "12");
}

TEST_F(MagicTest, MagicWithoutNodeFailsAndOneWithoutSpriteDrawsNothing)
{
    AddMagic(20, 0, "Delay = 10");
    ASSERT_TRUE(LoadData());
    CMagic none, noSprite;
    // A missing record fails creation, while a record whose sprite is missing still gives a usable
    // object that has nothing to draw.
    EXPECT_FALSE(Create(none, 99));
    EXPECT_TRUE(Create(noSprite, 20));
    noSprite.Draw(m_pCanvas, POINT{20, 20}, 4);
    EXPECT_TRUE(CanvasUntouched());
    Tick(100);  // no frames to step through: nothing divides or reads past the end
    // Asked repeatedly so that a reference kept by each failed lookup would add up in the in-use
    // count below.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(noSprite.GetSprite(), nullptr);
    EXPECT_TRUE(noSprite.OnEnterViewport(false));
    EXPECT_EQ(g_ResLoader.GetCache().GetInUseCount(), 0u) << "asking again holds no more of the failed load";
}

struct LifeCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits or
    // underscores.
    const char* szName;
    const char* szProps;
    bool bRepeat;
    const char* szFrames;  // after each 10 ms tick
};

class MagicLifeTest : public MagicTest, public testing::WithParamInterface<LifeCase> {};

TEST_P(MagicLifeTest, StepsThroughItsLoop)
{
    AddMagic(30, 6, std::string("Delay = 10\n") + GetParam().szProps);
    ASSERT_TRUE(LoadData());
    // Made on the heap because Release destroys it.
    auto* pMagic = new CMagicLife;
    ASSERT_TRUE(pMagic->Create(30));
    pMagic->SetRepeat(GetParam().bRepeat);
    pMagic->AddToTimerAxis();
    EXPECT_EQ(Frames(*pMagic, 12, 10), GetParam().szFrames);
    pMagic->Release();
}

// With "3, 5" the loop runs from frame 2 up to, but not including, frame 4: after 0 and 1 it
// alternates 2, 3. With "2, 40" the end lies past the six frames, so it plays to frame 5 and
// returns to frame 1. The last case holds a start index that cannot be lowered by one within 32
// bits.
INSTANTIATE_TEST_SUITE_P(
    Cases, MagicLifeTest,
    testing::Values(
        // Loop indexes count from 1; the loop end frame itself is never shown.
        LifeCase{"LoopBetweenItsIndexes", "LoopIndex = 3, 5", true, "123232323232"},
        LifeCase{"SameIndexesMeanNoLoop", "LoopIndex = 1, 1", true, "123450123450"},
        LifeCase{"LoopPastTheLastFrameTurnsAtTheEnd", "LoopIndex = 2, 40", true, "123451234512"},
        LifeCase{"NoLoop", "", true, "123450123450"},
        LifeCase{"IndexesAtTheIntLimitsMeanNoLoop", "LoopIndex = -2147483648, 2147483647", true, "123450123450"}),
    [](const testing::TestParamInfo<LifeCase>& info) { return info.param.szName; });

TEST_F(MagicTest, LifeWithoutRepeatEndsItselfAfterItsLastFrame)
{
    AddMagic(30, 3, "Delay = 10");
    ASSERT_TRUE(LoadData());
    auto* pMagic = new CMagicLife;
    ASSERT_TRUE(pMagic->Create(30));
    pMagic->SetResponse(&m_Ends);
    ASSERT_TRUE(pMagic->AddToMap(POINT{2, 5}));
    pMagic->AddToTimerAxis();
    // Two of the three frame delays have passed, so the last frame is showing and nothing has
    // ended yet.
    Tick(20);
    EXPECT_TRUE(m_Ends.m_Ends.empty());
    // From here pMagic dangles; the test reads only the recorder, the map and the cache, and must
    // not call Release.
    Tick(10);  // deletes itself inside its own timer
    ASSERT_EQ(m_Ends.m_Ends.size(), 1u);
    EXPECT_EQ(m_Ends.m_Ends[0].x, 2);
    EXPECT_EQ(m_Ends.m_Ends[0].y, 5);
    EXPECT_EQ(m_Map.m_nRemoves, 1) << "off the map before it goes";
    EXPECT_EQ(g_ResLoader.GetCache().GetInUseCount(), 0u);
    // A timer left on the axis would now fire into the deleted object.
    Tick(100);
}

TEST_F(MagicTest, RainRisesFromFortyToEightyPixelsAndStays)
{
    AddMagic(40, 4, "Delay = 1000");
    ASSERT_TRUE(LoadData());
    CMagicRain rain;
    EXPECT_EQ(rain.GetLayerValue(), 10000);
    ASSERT_TRUE(Create(rain, 40));
    EXPECT_EQ(rain.GetLayerValue(), 100) << "the record's layer replaces it";
    // Negative y is upwards. The height goes from 40 to 80 over 200 ms and is then held; the frame
    // delay of 1000 ms never elapses here, so the rise does not depend on frame steps.
    EXPECT_EQ(rain.GetDrawOffset().y, -40);
    Tick(100);
    EXPECT_EQ(rain.GetDrawOffset().y, -60);
    Tick(100);
    EXPECT_EQ(rain.GetDrawOffset().y, -80);
    Tick(500);
    EXPECT_EQ(rain.GetDrawOffset().x, 13);
    EXPECT_EQ(rain.GetDrawOffset().y, -80);
}

TEST_F(MagicTest, UIMagicPlaysWhileTheWorldIsPaused)
{
    AddMagic(20, 4, "Delay = 10");
    ASSERT_TRUE(LoadData());
    CMagicUI ui;
    CMagic world;
    ASSERT_TRUE(Create(ui, 20));
    ASSERT_TRUE(Create(world, 20));
    EXPECT_EQ(ui.GetCID(), 3);
    // Speed 0 stops the world's timers, yet the UI magic still makes two steps in 20 ms because it
    // is timed by another axis.
    g_pTimeAxis->SetSpeed(0);
    Tick(20);
    EXPECT_EQ(ui.GetCurFrame(), 2);
    EXPECT_EQ(world.GetCurFrame(), 0);

    // Its timer goes with it, from the axis it was on.
    CMapItem* pGone = new CMagicUI;
    const int32_t lId = 20;
    ASSERT_TRUE(pGone->OnCreateItem(&lId, sizeof(lId)));
    pGone->Release();
    // Five delays pass after the release, enough to expose a timer that was left behind.
    Tick(50);
}

TEST_F(MagicTest, PairDrawsItsInnerMagicUnderneath)
{
    AddMagic(CMagicPair::OUTER_MAGIC, 30, "Delay = 10");
    m_MagicFs.Add("50.mfp", Sprite(30, 4, 4, 8, 0));  // drawn 8 pixels further right
    AddMagic(50, 0, "Delay = 10");
    ASSERT_TRUE(LoadData());
    CMagicPair pair;
    const int32_t lInner = 50;
    // The id in the creation data names the inner magic; the outer one is fixed by OUTER_MAGIC.
    ASSERT_TRUE(pair.OnCreateItem(&lInner, sizeof(lInner)));
    EXPECT_EQ(pair.GetCurFrame(), CMagicPair::START_FRAME);
    Tick(100);
    EXPECT_EQ(pair.GetCurFrame(), CMagicPair::START_FRAME) << "it holds its frame";
    pair.Draw(m_pCanvas, POINT{10, 10}, 4);
    // The outer sprite spans columns 10 to 13 and the inner one starts at 18, so each pixel
    // checked can come from one of them only.
    EXPECT_NE(Pixel(11, 10), test::BACK);
    EXPECT_NE(Pixel(19, 10), test::BACK);

    CMagicPair broken;
    const int32_t lMissing = 77;
    // The outer record exists, but a missing inner one is enough to fail the pair.
    EXPECT_FALSE(broken.OnCreateItem(&lMissing, sizeof(lMissing)));
}

TEST_F(MagicTest, ShakeAndSoundComeWithTheMap)
{
    AddMagic(20, 4, "Delay = 10\nShakeID = 2");
    ASSERT_TRUE(LoadData());
    CMagic magic;
    ASSERT_TRUE(Create(magic, 20));
    ASSERT_TRUE(magic.AddToMap(POINT{1, 1}));
    // Adding again succeeds without reaching the map, so neither the add nor the shake is
    // repeated.
    ASSERT_TRUE(magic.AddToMap(POINT{2, 2}));
    EXPECT_EQ(m_Map.m_nAdds, 1);
    EXPECT_EQ(m_Map.m_nShakes, 1);
    EXPECT_TRUE(magic.RemoveFromMap());
    EXPECT_EQ(m_Map.m_nRemoves, 1);
}

}  // namespace
