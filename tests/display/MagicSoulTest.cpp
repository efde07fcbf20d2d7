#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "display/MagicSoul.h"
#include "tests/support/DisplayObjKit.h"
#include "tests/support/SeededRandom.h"

namespace {

using test::DisplayObjTest;

class MagicSoulTest : public DisplayObjTest {
protected:
    // The trail points, the soul's place now first, each shaken by at most a pixel on each axis.
    static void Walk(CMagicSoul& soul, const std::vector<POINT>& points)
    {
        for (auto it = points.rbegin(); it != points.rend(); ++it) {
            const POINT& pt = *it;
            soul.SetTileOffset(pt);
            soul.AddTrailPoint();
        }
    }
    // Frame i of the test sprites is filled with colour index i + 1.
    static uint16_t FrameColour(int nFrame) { return nFrame == 0 ? test::WHITE : static_cast<uint16_t>((nFrame + 1) * 0x0101); }
    std::string DrawnFrames(int nFrames)
    {
        std::set<uint16_t> seen;
        for (int y = 0; y < CANVAS_H; ++y)
            for (int x = 0; x < CANVAS_W; ++x)
                seen.insert(Pixel(x, y));
        std::string str;
        for (int f = 0; f < nFrames; ++f)
            str += seen.count(FrameColour(f)) ? std::to_string(f) : "-";
        return str;
    }
    test::SeededRandom m_random;
};

TEST_F(MagicSoulTest, InnerTrailKeepsHalfAWidthApartAndSkipsThePointAfterANearOne)
{
    AddMagic(CMagicSoul::OUTER_MAGIC, 0, "Delay = 10");  // no sprite of its own: only the inner trail
    m_MagicFs.Add("50.mfp", Sprite(8, 20, 4));
    AddMagic(50, 0, "Delay = 10");
    ASSERT_TRUE(LoadData());
    CMagicSoul soul;
    ASSERT_TRUE(soul.SetInner(50));
    ASSERT_NE(soul.GetInner(), nullptr);
    // Gaps to the last drawn point: 30 (drawn), 13 (drawn, near: skips p3), 15 from p2 (drawn,
    // near: skips p5), 26 (drawn), 3.6 (too close).
    Walk(soul, {{0, 0}, {30, 5}, {18, 10}, {45, 15}, {27, 22}, {0, 26}, {2, 30}, {5, 33}});
    soul.Draw(m_pCanvas, POINT{0, 0}, 4);
    EXPECT_EQ(DrawnFrames(8), "012-4-6-");
}

TEST_F(MagicSoulTest, OwnTrailIsDenseAndTakesAFrameMoreOverAWideGap)
{
    m_MagicFs.Add(std::to_string(CMagicSoul::OUTER_MAGIC) + ".mfp", Sprite(8, 40, 2));
    AddMagic(CMagicSoul::OUTER_MAGIC, 0, "Delay = 10");
    ASSERT_TRUE(LoadData());
    CMagicSoul soul;
    ASSERT_TRUE(soul.SetInner(0));
    EXPECT_EQ(soul.GetInner(), nullptr);
    // Width 40: closer than 5 is passed over, more than 20 takes a frame more (for good).
    Walk(soul, {{0, 0}, {0, 2}, {0, 10}, {0, 40}, {0, 50}});
    soul.Draw(m_pCanvas, POINT{0, 0}, 4);
    EXPECT_EQ(DrawnFrames(8), "0-2-45--");

    // A trail started late runs out of frames: what lies past the last frame is not drawn.
    m_pCanvas->Fill(test::BACK, nullptr);
    soul.SetTrailStart(6);
    soul.Draw(m_pCanvas, POINT{0, 0}, 4);
    EXPECT_EQ(DrawnFrames(8), "------6-") << "frame 6, then frame 8 at the third point";
}

TEST_F(MagicSoulTest, TrailPointsFollowTheSoulAndTheTrailRunsOutWithItsFrames)
{
    m_MagicFs.Add(std::to_string(CMagicSoul::OUTER_MAGIC) + ".mfp", Sprite(4));
    AddMagic(CMagicSoul::OUTER_MAGIC, 0, "Delay = 10\nOffset = 0, -30");
    ASSERT_TRUE(LoadData());
    CMagicSoul soul;
    ASSERT_TRUE(soul.SetInner(0));
    for (int i = 0; i < 50; ++i) {
        soul.SetTileOffset(POINT{i, 7});
        soul.AddTrailPoint();
        const POINT& pt = soul.GetTrail().back();
        EXPECT_LE(std::abs(pt.x - i), 1);
        EXPECT_LE(std::abs(pt.y - (7 - 30)), 1) << "the draw offset (its height) counts";
    }
    EXPECT_EQ(soul.GetTrail().size(), 4u) << "older points than the sprite has frames are let go";
    Tick(100);
    EXPECT_EQ(soul.GetCurFrame(), 0) << "its own timer steps nothing";
    soul.SetTrailStart(1);
    EXPECT_TRUE(soul.AdvanceTrail());
    EXPECT_TRUE(soul.AdvanceTrail());
    EXPECT_FALSE(soul.AdvanceTrail()) << "frame 4 of 4";
}

TEST_F(MagicSoulTest, ALongFlightStillShowsTheSoulAtItsHeadInTheFirstFrame)
{
    m_MagicFs.Add(std::to_string(CMagicSoul::OUTER_MAGIC) + ".mfp", Sprite(8, 16, 4));
    AddMagic(CMagicSoul::OUTER_MAGIC, 0, "Delay = 10");
    ASSERT_TRUE(LoadData());
    CMagicSoul soul;
    ASSERT_TRUE(soul.SetInner(0));
    soul.SetTrailStart(2);
    // Steps of 5 px, shaken to 3..7: each drawn (over an eighth of 16), none taking a frame more.
    for (int i = 0; i < 200; ++i) {
        soul.SetTileOffset(POINT{i * 5 - 950, 20});
        soul.AddTrailPoint();
    }
    EXPECT_EQ(soul.GetTrail().size(), 8u);
    soul.Draw(m_pCanvas, POINT{0, 0}, 4);
    // The head, where the soul is now (the rightmost), in the trail's first frame and on top;
    // older points fade behind it.
    int nRight = -1;
    uint16_t wRight = 0;
    for (int y = 0; y < CANVAS_H; ++y)
        for (int x = 0; x < CANVAS_W; ++x)
            if (Pixel(x, y) != test::BACK && x > nRight) {
                nRight = x;
                wRight = Pixel(x, y);
            }
    EXPECT_EQ(wRight, FrameColour(2));
    EXPECT_EQ(DrawnFrames(8), "--234567");
}

TEST_F(MagicSoulTest, MissingMagicsFailTheSoul)
{
    AddMagic(50, 3, "Delay = 10");
    ASSERT_TRUE(LoadData());
    CMagicSoul noInner;
    EXPECT_FALSE(noInner.SetInner(77));
    EXPECT_EQ(noInner.GetInner(), nullptr);
    CMagicSoul noOuter;
    EXPECT_FALSE(noOuter.SetInner(50)) << "magic.res has no soul node";
    noOuter.Draw(m_pCanvas, POINT{0, 0}, 4);
    EXPECT_TRUE(CanvasUntouched());
}

}  // namespace
