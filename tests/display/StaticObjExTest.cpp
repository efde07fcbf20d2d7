/*
 * Checks on a simulated clock how two kinds of after-image fade and remove themselves. An image is
 * created from a view, added to the map and then to the timer axis; each tick lowers its alpha,
 * and its drawing goes through the view, which here records the calls instead of painting. The
 * quick kind ticks every 20 ms and goes when its alpha runs out, the slow kind every 120 ms and
 * goes when its ticks do. Both delete themselves, so a test must not touch the pointer after the
 * last tick and watches the map's count of removals instead.
 */
#include <gtest/gtest.h>

#include <vector>

#include "display/CreatureView.h"
#include "display/StaticObjActEx.h"
#include "display/StaticObjEx.h"
#include "tests/support/DisplayObjKit.h"

namespace {

using test::DisplayObjTest;

// A view that writes down what it is asked to draw for its after-images.
class DrawnView : public CCreatureView {
public:
    struct Drawn {
        POINT pt;
        int32_t lFlags;
        int32_t lFrame;
        uint8_t byAlpha;
    };
    // Replaces the painting, so the tests can read the exact point, flags, frame and alpha an
    // image asked for without looking at pixels.
    void DrawFrameAt(ICanvas*, const POINT& pt, int32_t lFlags, const SViewFrame& frame, uint8_t byAlpha) override
    {
        m_Drawn.push_back({pt, lFlags, frame.lFrame, byAlpha});
    }
    // Sets tile and frame directly, with no movement or action started, so that nothing but the
    // test changes them.
    void Stand(const POINT& ptTile, int32_t lFrame)
    {
        m_ptTile = ptTile;
        m_Frame.lFrame = lFrame;
    }
    std::vector<Drawn> m_Drawn;
};

class StaticObjExTest : public DisplayObjTest {
protected:
    // The image belongs to itself once it is on the timer axis, so the caller must not delete it.
    // The checks are EXPECT and not ASSERT because ASSERT needs a function that returns void.
    CStaticObjEx* MakeAfterImage(DrawnView& view, uint8_t byAlpha, int32_t lStep)
    {
        auto* pImage = new CStaticObjEx;
        EXPECT_TRUE(pImage->Create(&view, byAlpha, lStep));
        EXPECT_TRUE(pImage->AddToMap(view.GetTile()));
        pImage->AddToTimerAxis();
        return pImage;
    }
};

TEST_F(StaticObjExTest, FadesByItsStepAndDeletesItselfOnItsTenthTick)
{
    DrawnView view;
    view.Stand(POINT{3, 4}, 5);
    view.SetTileOffset(POINT{7, -2});
    // Alpha 100 with a step of 10 reaches 0 on the tenth tick, so nine ticks leave it at 10 and
    // still on the map.
    CStaticObjEx* pImage = MakeAfterImage(view, 100, 10);
    EXPECT_EQ(pImage->GetCID(), 3);
    EXPECT_EQ(pImage->GetTile().x, 3);
    EXPECT_EQ(pImage->GetTile().y, 4);
    view.Stand(POINT{3, 4}, 6);  // the view plays on; the image keeps its frame

    // Held as int, not uint8_t, so a failed comparison prints numbers and not characters.
    std::vector<int> alphas;
    for (int i = 0; i < 9; ++i) {
        pImage->Draw(m_pCanvas, POINT{20, 30}, 0);
        alphas.push_back(view.m_Drawn.back().byAlpha);
        Tick(20);
    }
    pImage->Draw(m_pCanvas, POINT{20, 30}, 0);
    alphas.push_back(view.m_Drawn.back().byAlpha);
    EXPECT_EQ(alphas, (std::vector<int>{100, 90, 80, 70, 60, 50, 40, 30, 20, 10}));
    const DrawnView::Drawn& d = view.m_Drawn.back();
    // The draw point plus the view's tile offset: 20 + 7 = 27 and 30 - 2 = 28.
    EXPECT_EQ(d.pt.x, 27);
    EXPECT_EQ(d.pt.y, 28);
    EXPECT_EQ(d.lFlags, CStaticObjEx::DRAW_FLAGS);
    EXPECT_EQ(d.lFrame, 5);

    EXPECT_EQ(m_Map.m_nRemoves, 0);
    Tick(20);  // the tenth tick: 200 ms in all
    EXPECT_EQ(m_Map.m_nRemoves, 1) << "off the map as it goes";
    // Runs the clock on after the image has gone, which would expose a timer entry still pointing
    // at it.
    Tick(100);
}

TEST_F(StaticObjExTest, ViewThatGoesFirstLeavesAnImageThatDrawsNothing)
{
    auto* pView = new DrawnView;
    pView->Stand(POINT{1, 1}, 0);
    CStaticObjEx* pImage = MakeAfterImage(*pView, 30, 10);
    delete pView;  // clears the image's pointer to it
    EXPECT_EQ(pImage->GetView(), nullptr);
    // With its view pointer cleared, the image has to return from Draw without reaching for the
    // view.
    pImage->Draw(m_pCanvas, POINT{20, 20}, 0);
    for (int i = 0; i < 3; ++i)
        Tick(20);
    EXPECT_EQ(m_Map.m_nRemoves, 1) << "it still fades out and deletes itself";
}

TEST_F(StaticObjExTest, WithoutAViewOrAStepItStillBehaves)
{
    // Never added to the map or the timer axis, so it does not delete itself and can live on the
    // stack.
    CStaticObjEx none;
    EXPECT_FALSE(none.Create(nullptr, 100, 10));
    none.Draw(m_pCanvas, POINT{0, 0}, 0);
    RECT rc;
    none.GetRect(rc);
    EXPECT_EQ(rc.left, -64);
    EXPECT_EQ(rc.top, -128);
    EXPECT_EQ(rc.right, 64);
    EXPECT_EQ(rc.bottom, 16);
    EXPECT_EQ(none.GetBitmap(), nullptr);
    EXPECT_TRUE(none.OnEnterViewport(false));

    // A step of 0 would never fade: it fades by the usual step instead.
    DrawnView view;
    view.Stand(POINT{2, 2}, 0);
    CStaticObjEx* pImage = MakeAfterImage(view, 25, 0);
    Tick(20);
    // 25 less the usual step of 10. The next ticks give 5 and then nothing left, so the image goes
    // on the third and may not be read after that.
    EXPECT_EQ(pImage->GetAlpha(), 15);
    Tick(20);
    Tick(20);
    EXPECT_EQ(m_Map.m_nRemoves, 1);
}

// The slower after-image: cases differ in alpha, step and ticks; each tick is 120 ms.
TEST_F(StaticObjExTest, SlowAfterImageFadesEvery120msAndGoesOnItsLastTickHoweverFaint)
{
    // The length of drawn is also the number of ticks until the image goes. It equals lTicks
    // except for 0, where one tick still has to come to remove it.
    struct Case {
        const char* szWhat;
        uint8_t byAlpha;
        int32_t lStep;
        int32_t lTicks;
        std::vector<int> drawn;  // the alpha drawn before each tick; -1 for nothing drawn
    };
    const Case cases[] = {
        {"fades as it goes", 100, 10, 4, {100, 90, 80, 70}},
        {"faded out before its time draws nothing", 25, 10, 5, {25, 15, 5, -1, -1}},
        {"a step of 0 fades by the usual step", 50, 0, 3, {50, 40, 30}},
        {"no ticks goes on the first", 60, 10, 0, {60}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        DrawnView view;
        view.Stand(POINT{3, 4}, 2);
        view.SetTileOffset(POINT{5, 6});
        auto* pImage = new CStaticObjActEx;
        ASSERT_TRUE(pImage->Create(&view, c.byAlpha, c.lStep, c.lTicks));
        ASSERT_TRUE(pImage->AddToMap(view.GetTile()));
        pImage->AddToTimerAxis();
        EXPECT_EQ(pImage->GetCID(), 3);
        // The map is shared by all cases, so removals are counted from here.
        const int nRemoves = m_Map.m_nRemoves;

        std::vector<int> drawn;
        for (size_t i = 0; i < c.drawn.size(); ++i) {
            // Emptied before each draw, so an empty list afterwards means that this draw asked for
            // nothing. Alpha 25 with step 10 draws 25, 15 and 5, then stays on the map undrawn for
            // its last two ticks.
            view.m_Drawn.clear();
            pImage->Draw(m_pCanvas, POINT{20, 30}, 0);
            drawn.push_back(view.m_Drawn.empty() ? -1 : view.m_Drawn.back().byAlpha);
            // Stops 1 ms short of the 120 ms period, so a tick that comes early is caught before
            // the last millisecond brings the real one.
            Tick(119);
            EXPECT_EQ(m_Map.m_nRemoves, nRemoves) << "not a tick yet";
            Tick(1);
            if (i + 1 < c.drawn.size()) {
                EXPECT_EQ(m_Map.m_nRemoves, nRemoves) << "still there after tick " << i + 1;
            }
        }
        EXPECT_EQ(drawn, c.drawn);
        EXPECT_EQ(m_Map.m_nRemoves, nRemoves + 1) << "gone on its last tick";
        Tick(240);
    }
    EXPECT_FALSE(CStaticObjActEx().Create(nullptr, 100, 10, 4));
}

}  // namespace
