// Creature previews off the map: made by the item factory, animated on the normal axis while
// the world stands, drawn in one direction, the hero's with the yellow outline.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "display/BasicMgr.h"
#include "display/CreaturePreView.h"
#include "engine/Canvas.h"
#include "engine/TimeAxis.h"
#include "tests/support/ActorViewKit.h"
#include "tests/support/TestEnv.h"

namespace {

// In 5-6-5 colour this is red 31, green 63 and blue 0, so a pixel compares equal only when it is
// pure yellow.
constexpr uint16_t YELLOW = 0xFFE0;

// Each test gets a small canvas to draw on and a temporary screen of the same size, plus three
// prepared looks or parts: a monster with only the body, one that also wears the cape, and a part
// whose sprite cannot be loaded. Previews are created by the tests and released by them.
class CreaturePreViewTest : public test::ActorViewTest {
protected:
    static constexpr int SCREEN_W = 160;
    static constexpr int SCREEN_H = 120;
    static constexpr int32_t MONSTER_LOOK = 3101;  // look type 0, the hero body on part 3
    static constexpr int32_t NO_SPRITE = 611;      // a part record without its sprite group
    static constexpr int32_t CAPED_LOOK = 3102;    // the monster look with a cape on part 5 asking for shift 1
    const POINT AT{80, 80};

    void SetUp() override
    {
        ActorViewTest::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, so the failure has to be
        // checked here before anything it prepared is used.
        if (HasFatalFailure())
            return;
        UseCanvas(SCREEN_W, SCREEN_H);
        m_pTempBitmap = g_pCanvasMgr->CreateIBitmap();
        ASSERT_TRUE(m_pTempBitmap->Create(SCREEN_W, SCREEN_H));
        m_pTemp = g_pCanvasMgr->CreateICanvas();
        m_pTemp->SetTarget(m_pTempBitmap);
        g_pTempScreen = m_pTemp;
        AddShapeLook(MONSTER_LOOK, 0, HERO_BODY);
        // The cape's record has no shifts; one byte of 15 or less after the id is the shift.
        std::vector<uint8_t> cape = test::Ints({CAPE});
        cape.push_back(1);
        CreatureViewTest::m_Looks.push_back({static_cast<uint32_t>(CAPED_LOOK), test::Ints({0}),
                                             {{0, {3}, {{0, test::Ints({HERO_BODY}), {}}}}, {0, {5}, {{0, cape, {}}}}}});
        AddActionPart(NO_SPRITE, {{0, 1}}, 4, 4);
        // The sprite file goes before LoadActorData runs while the part's record stays, so a
        // change to this part fails for want of its sprite and not because the id is unknown.
        m_ThingFs.Remove(std::to_string(NO_SPRITE) + ".msp");
        ASSERT_TRUE(LoadActorData());
    }

    // SetUp may have stopped early, hence the null checks. The global is cleared first so that it
    // never points at a released canvas, and the canvas goes before the bitmap it targets.
    void TearDown() override
    {
        g_pTempScreen = nullptr;
        if (m_pTemp)
            m_pTemp->Release();
        if (m_pTempBitmap)
            m_pTempBitmap->Release();
        ActorViewTest::TearDown();
    }

    // A hero preview of look type 0 wearing the body on part 3.
    CActorPreView* Hero(int32_t lBody = HERO_BODY)
    {
        // The caller owns the returned preview and must release it, or its parts stay in use in
        // the resource cache.
        CActorPreView* p = g_pBasicMgr->CreateActorPreView(0);
        p->SetPart(3, lBody, 0, 0);
        return p;
    }

    ICanvas* m_pTemp = nullptr;
    IBitmap* m_pTempBitmap = nullptr;
};

TEST_F(CreaturePreViewTest, RefusedChangesLeaveThePreviewAsItWas)
{
    // Taken before the refused creation, so the comparison shows a leak whatever the fixture
    // already holds.
    const size_t nHeld = g_ResLoader.GetCache().GetInUseCount();
    EXPECT_EQ(g_pBasicMgr->CreateMonsterPreView(424242), nullptr) << "a look the tables do not know";
    EXPECT_EQ(g_ResLoader.GetCache().GetInUseCount(), nHeld) << "the refused preview is released";

    CMonsterPreView* pMonster = g_pBasicMgr->CreateMonsterPreView(MONSTER_LOOK);
    ASSERT_NE(pMonster, nullptr);
    EXPECT_FALSE(pMonster->SetPart(3, NO_SPRITE, 0, 0));
    EXPECT_EQ(pMonster->GetPartRes(3), HERO_BODY);

    CActorPreView* pHero = Hero();
    EXPECT_FALSE(pHero->SetPart(22, HERO_BODY, 0, 0));
    EXPECT_FALSE(pHero->SetPart(-1, HERO_BODY, 0, 0));
    // The two refused part numbers must leave the frame state alone too: still action 1 with its
    // full frame count.
    ASSERT_EQ(pHero->GetViewFrame().lAction, 1);
    ASSERT_EQ(pHero->GetViewFrame().lFrameCount, FRAMES);

    struct Case {
        const char* szWhat;
        int32_t lPart3;  // worn instead of the body just before the change
        int32_t lAction;
        int32_t lActionAfter;
    };
    // In the last row the action number does change to 8, but with nothing to load for it the
    // frame count and the 10 ms period of action 1 stay, where a loaded action 8 would bring 8
    // frames of 40 ms.
    const Case cases[] = {
        {"the current action", HERO_BODY, 1, 1},
        {"action 31", HERO_BODY, 31, 1},
        {"action -1", HERO_BODY, -1, 1},
        {"parts 3 and 1 without a sprite", NO_SPRITE, 8, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        CActorPreView* p = Hero();
        p->SetPart(3, c.lPart3, 0, 0);
        const SViewFrame before = p->GetViewFrame();
        ASSERT_EQ(before.lFrameCount, FRAMES);
        Tick(5);  // half a frame of action 1
        p->SetState(c.lAction);
        EXPECT_EQ(p->GetViewFrame().lAction, c.lActionAfter);
        EXPECT_EQ(p->GetViewFrame().lFrameCount, before.lFrameCount);
        EXPECT_EQ(p->GetPeriod(), 10);
        // 5 ms before the change and 5 after make up one 10 ms frame. Had SetState restarted the
        // timer, only 5 ms would have passed here and the frame would not have moved.
        Tick(5);
        EXPECT_EQ(p->GetViewFrame().lFrame, before.lFrame + 1) << "the timer runs on from before";
        p->Release();
    }
    pMonster->Release();
    pHero->Release();
}

TEST_F(CreaturePreViewTest, MonsterPreviewAnimatesFromActionZeroWhileTheWorldStands)
{
    // With the world's speed at 0, a preview timed by the world would stay on frame 0, so the
    // frames collected below can only come from the normal axis.
    g_pTimeAxis->SetSpeed(0);
    CMonsterPreView* p = g_pBasicMgr->CreateMonsterPreView(MONSTER_LOOK);
    ASSERT_NE(p, nullptr);
    p->SetDir(4);
    p->SetState(0);
    EXPECT_EQ(p->GetViewFrame().lAction, 0);
    EXPECT_EQ(p->GetViewFrame().lFrameCount, FRAMES);
    std::vector<int32_t> frames;
    for (int i = 0; i < 5; ++i) {
        Tick(10);
        frames.push_back(p->GetViewFrame().lFrame);
    }
    // Five ticks of 10 ms over four frames: the fourth tick wraps 3 to 0 and the fifth shows 1
    // again.
    EXPECT_EQ(frames, (std::vector<int32_t>{1, 2, 3, 0, 1}));
    p->Release();
    // The axis is global, so its normal speed is put back for whatever runs next.
    g_pTimeAxis->SetSpeed(1000);
}

TEST_F(CreaturePreViewTest, FrameBeyondAShorterActionWrapsOnTheNextTick)
{
    CActorPreView* p = Hero();
    p->SetState(8);  // 8 frames of 40 ms
    for (int i = 0; i < 6; ++i)
        Tick(40);
    ASSERT_EQ(p->GetViewFrame().lFrame, 6);
    p->SetState(0);  // 4 frames of 10 ms
    EXPECT_EQ(p->GetViewFrame().lFrame, 6) << "the frame stays until the next tick";
    Tick(10);
    // The stale frame 6 lies past the 4 frames of action 0, and the tick restarts the cycle at 0.
    // Taking the next frame modulo the count would give 7 % 4 = 3 instead.
    EXPECT_EQ(p->GetViewFrame().lFrame, 0);
    p->Release();
}

TEST_F(CreaturePreViewTest, OnlyTheEightDirectionsDraw)
{
    CMonsterPreView* p = g_pBasicMgr->CreateMonsterPreView(MONSTER_LOOK);
    ASSERT_NE(p, nullptr);
    struct Case {
        int32_t lDir;
        bool bDraws;
    };
    // Directions outside 0 to 7 are refused rather than wrapped: 12 reduced to eight directions
    // would be 4 and would draw.
    for (const Case& c : {Case{0, true}, Case{4, true}, Case{7, true}, Case{8, false}, Case{-1, false}, Case{12, false}}) {
        p->SetDir(c.lDir);
        // Without clearing, the figure from an earlier direction would make a refused one look
        // drawn.
        ClearCanvas();
        p->Draw(m_pCanvas, AT, 0, 0);
        EXPECT_EQ(!CanvasUntouched(), c.bDraws) << "direction " << c.lDir;
    }
    p->Draw(nullptr, AT, 0, 0);  // no canvas, nothing drawn
    p->Release();
}

TEST_F(CreaturePreViewTest, PartAskingForAMissingShiftDrawsInItsOwnColoursFromTheFirstFrame)
{
    const std::vector<uint16_t> pal = test::MakePalette(64);
    CMonsterPreView* p = g_pBasicMgr->CreateMonsterPreView(CAPED_LOOK);
    ASSERT_NE(p, nullptr);
    p->SetDir(4);
    // Only parts 3 and 1 load with the action: the cape first loads when drawn.
    std::vector<uint16_t> onTop;
    for (int nFrame = 0; nFrame < 3; ++nFrame) {
        ClearCanvas();
        p->Draw(m_pCanvas, AT, 0, 0);
        // A frame's top left corner is the drawing point less its anchor, here (70, 60), and the
        // sample is one pixel further in, at (71, 61). The body covers that pixel as well, so a
        // cape that was missing or drawn underneath would show the body's colour.
        onTop.push_back(Pixel(AT.x - 10 + 1, AT.y - 20 + 1));  // inside both frames, below the anchor (10, 20)
    }
    EXPECT_EQ(onTop, std::vector<uint16_t>(3, pal[20])) << "the cape, unshifted, on every frame";
    p->Release();
}

TEST_F(CreaturePreViewTest, HeroOutlineIsAOnePixelYellowBorder)
{
    constexpr uint16_t BACK = 0x4208;
    CActorPreView* p = Hero();
    // Where the plain figure lies: the body's solid frame.
    m_pCanvas->Fill(BACK, nullptr);
    p->Draw(m_pCanvas, AT, 0, 0);
    // The box starts inside out, so the first figure pixel sets all four sides. Right and bottom
    // are exclusive, hence the + 1 when it grows.
    RECT rc{SCREEN_W, SCREEN_H, 0, 0};
    int nPlainYellow = 0;
    for (int y = 0; y < SCREEN_H; ++y)
        for (int x = 0; x < SCREEN_W; ++x) {
            nPlainYellow += Pixel(x, y) == YELLOW ? 1 : 0;
            if (Pixel(x, y) == BACK)
                continue;
            rc = RECT{std::min<LONG>(rc.left, x), std::min<LONG>(rc.top, y), std::max<LONG>(rc.right, x + 1),
                      std::max<LONG>(rc.bottom, y + 1)};
        }
    EXPECT_EQ(nPlainYellow, 0) << "no outline without the flag";
    const int w = rc.right - rc.left, h = rc.bottom - rc.top;
    // A border needs pixels inside it to be told apart from a filled figure.
    ASSERT_GT(w, 2);
    ASSERT_EQ(h, 12);

    m_pCanvas->Fill(BACK, nullptr);
    p->Draw(m_pCanvas, AT, 0, 1);
    int nYellow = 0, nWrong = 0;
    for (int y = 0; y < SCREEN_H; ++y)
        for (int x = 0; x < SCREEN_W; ++x) {
            const bool bInside = x >= rc.left && x < rc.right && y >= rc.top && y < rc.bottom;
            // The border is expected on the outermost pixels of the figure itself, not around it,
            // which works as a plain rectangle test because the body's frame is solid.
            const bool bEdge = bInside && (x == rc.left || x == rc.right - 1 || y == rc.top || y == rc.bottom - 1);
            const bool bYellow = Pixel(x, y) == YELLOW;
            nYellow += bYellow ? 1 : 0;
            nWrong += bYellow != bEdge ? 1 : 0;
        }
    // Two rows and two columns count each corner twice, so 4 come off: a figure 10 wide and 12
    // high would have 20 + 24 - 4 = 40 yellow pixels.
    EXPECT_EQ(nYellow, 2 * w + 2 * h - 4);
    EXPECT_EQ(nWrong, 0) << "yellow on the figure's edge pixels only";
    const std::string strPath = (std::filesystem::path(test::OutputFolder()) / "hero_preview_outline.bmp").string();
    EXPECT_TRUE(m_pCanvas->SaveToFile(strPath.c_str()));
    p->Release();
    EXPECT_EQ(g_ResLoader.GetCache().GetInUseCount(), 0u) << "the parts are given back";
}

// The outline is made once for a pose and drawn from what was kept: the same pixels when the
// temporary screen has since been painted over, moved with the point it is drawn at.
TEST_F(CreaturePreViewTest, HeroOutlineIsKeptForItsPoseAndDrawnAgainAsMade)
{
    constexpr uint16_t BACK = 0x4208;
    CActorPreView* p = Hero();
    // Draws the outlined hero on a fresh background and lists its yellow pixels as offsets from
    // the drawing point, row by row, so that lists taken at different points can be compared
    // directly.
    auto yellow = [&](POINT at) {
        m_pCanvas->Fill(BACK, nullptr);
        p->Draw(m_pCanvas, at, 0, 1);
        std::vector<std::pair<int, int>> vYellow;
        for (int y = 0; y < SCREEN_H; ++y)
            for (int x = 0; x < SCREEN_W; ++x)
                if (Pixel(x, y) == YELLOW)
                    vYellow.emplace_back(x - at.x, y - at.y);
        return vYellow;
    };
    const std::vector<std::pair<int, int>> vFirst = yellow(AT);
    // Two empty lists would compare equal, so the first must hold something for the checks below
    // to mean anything.
    ASSERT_FALSE(vFirst.empty());
    // Only the temporary screen is spoiled; the preview keeps its pose, so the next draw has no
    // reason to make the outline again.
    g_pTempScreen->Fill(0x1234, nullptr);
    EXPECT_EQ(yellow(AT), vFirst) << "drawn from the kept outline";
    EXPECT_EQ(yellow(POINT{AT.x - 7, AT.y + 5}), vFirst) << "the same outline about another point";
    p->Release();
}

}  // namespace
