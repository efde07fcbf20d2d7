// The hand window (68) on the game's windows over the sample scenes: each hint's box stands
// beside its point by the hand's direction and stays on the screen, a tip of 0 is a hand alone
// that blinks, the hints are drawn while the window is hidden, and cleared hints are reused
// from a pool of at most 100. The screenshots show a lesson's hands over the level's map in
// both languages.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "common/GlobalSetting.h"
#include "engine/Canvas.h"
#include "scene/SceneMgr.h"
#include "tests/support/LevelKit.h"
#include "ui/ItemContainer.h"
#include "ui/WndSysHelper.h"
#include "wnd/HandTip.h"
#include "wnd/WndHand.h"
#include "wnd/WndMgr.h"
#include "world/WndId.h"

namespace {

constexpr int32_t HINT_TIP = 10896;
constexpr int32_t HINT_WIDTH = 180;

class ThingInfoHandTest : public test::QuietSceneWindowsTest {
protected:
    void SetUp() override
    {
        QuietSceneWindowsTest::SetUp();
        if (!m_bSaved || HasFatalFailure())
            return;
        m_pHand = dynamic_cast<CWndHand*>(g_pWndMgr->GetWnd(ToInt(WndId::Hand)));
        ASSERT_NE(m_pHand, nullptr);
    }

    static RECT RectOf(XControlBase* pCtl)
    {
        RECT rc{};
        pCtl->GetRect(&rc);
        return rc;
    }
    // The windows painted once, which places the hints.
    void PaintWindows()
    {
        m_screen.Get()->Fill(0, nullptr);
        CWndSysHelper::Paint(m_screen.Get());
    }
    // How much the picture area of a hand changed between two paints.
    int64_t AreaSum(int x, int y)
    {
        int64_t n = 0;
        for (int j = 0; j < 48; ++j)
            for (int i = 0; i < 48; ++i)
                n += m_screen.Get()->GetPixel(x + i, y + j);
        return n;
    }

    CWndHand* m_pHand = nullptr;
};

TEST_F(ThingInfoHandTest, Hand_TheBoxStandsBesideThePointByItsDirectionAndStaysOnTheScreen)
{
    struct Case {
        const char* szWhy;
        int32_t lDir;
        POINT pt;
        // The box's corner from its size w, h.
        int (*left)(int x, int w);
        int (*top)(int y, int h);
    };
    const Case cases[] = {
        {"below, pointing up", 0, {300, 200}, [](int x, int w) { return x + 9 - w / 2; }, [](int y, int) { return y + 38; }},
        {"left, pointing right", 1, {500, 300}, [](int x, int w) { return x - 38 - w; },
         [](int y, int h) { return y + 9 - h / 2; }},
        {"above, pointing down", 2, {512, 525}, [](int x, int w) { return x - 9 - w / 2; },
         [](int y, int h) { return y - 38 - h; }},
        {"right, pointing left", 3, {600, 300}, [](int x, int) { return x + 38; }, [](int y, int h) { return y + 9 - h / 2; }},
        {"right at the edge: pushed back on the screen", 3, {1000, 300}, [](int, int w) { return 1024 - w; },
         [](int y, int h) { return y + 9 - h / 2; }},
        {"no hand: the box at the point", 4, {100, 100}, [](int x, int) { return x; }, [](int y, int) { return y; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhy);
        g_pWndMgr->ClearHand();
        g_pWndMgr->ShowHand(c.lDir, c.pt.x, c.pt.y, HINT_TIP, HINT_WIDTH);
        ASSERT_EQ(m_pHand->GetHands().size(), 1u);
        PaintWindows();
        const CHandTip* pHint = m_pHand->GetHands()[0];
        const RECT rcFrame = RectOf(pHint->GetFrame());
        const int w = rcFrame.right - rcFrame.left;
        const int h = rcFrame.bottom - rcFrame.top;
        EXPECT_EQ(w, HINT_WIDTH + 10);
        EXPECT_GT(h, 32) << "the tip's lines";
        EXPECT_EQ(rcFrame.left, c.left(c.pt.x, w));
        EXPECT_EQ(rcFrame.top, c.top(c.pt.y, h));
        const RECT rcText = RectOf(pHint->GetText());
        EXPECT_EQ(rcText.left, rcFrame.left + 15);
        EXPECT_EQ(rcText.top, rcFrame.top + 15);
        EXPECT_TRUE(pHint->GetFrame()->IsVisible());
        EXPECT_GT(pHint->GetText()->GetLineCount(), 0);
    }
}

TEST_F(ThingInfoHandTest, Hand_ATipOfNoneIsAHandAloneThatBlinksAndHintsDrawWhileHidden)
{
    g_pWndMgr->ShowHand(2, 512, 300, 0, 0);
    ASSERT_EQ(m_pHand->GetHands().size(), 1u);
    const CHandTip* pHint = m_pHand->GetHands()[0];
    EXPECT_FALSE(pHint->GetFrame()->IsVisible());
    EXPECT_FALSE(pHint->GetText()->IsVisible());

    // Hidden with every window, as a scene change does: the hand is still drawn.
    g_pWndMgr->ShowWnd(ToInt(WndId::Hand), false);
    const int x = 512 - 26;
    const int y = 300 - 42;
    std::vector<int64_t> sums;
    for (int i = 0; i < 4; ++i) {
        PaintWindows();
        sums.push_back(AreaSum(x, y));
        m_clock.Advance(200);
    }
    EXPECT_GT(sums[0], 0) << "drawn";
    EXPECT_NE(sums[0], sums[1]) << "its two pictures in turn";
    EXPECT_EQ(sums[0], sums[2]);
    EXPECT_EQ(sums[1], sums[3]);
    g_pWndMgr->ClearHand();
    PaintWindows();
    EXPECT_EQ(AreaSum(x, y), 0) << "cleared, nothing is drawn";
}

TEST_F(ThingInfoHandTest, Hand_ClearedHintsAreReusedAndNoMoreThanAHundredAreMade)
{
    for (int i = 0; i < 3; ++i)
        g_pWndMgr->ShowHand(0, 100 + i, 100, HINT_TIP, HINT_WIDTH);
    const std::vector<CHandTip*> first = m_pHand->GetHands();
    ASSERT_EQ(first.size(), 3u);
    g_pWndMgr->ClearHand();
    EXPECT_TRUE(m_pHand->GetHands().empty());
    EXPECT_FALSE(first[0]->GetFrame()->IsVisible());
    g_pWndMgr->ShowHand(1, 200, 200, 0, 0);
    ASSERT_EQ(m_pHand->GetHands().size(), 1u);
    EXPECT_EQ(m_pHand->GetHands()[0], first[0]) << "the first freed hint";
    EXPECT_EQ(m_pHand->GetMadeCount(), 3);
    EXPECT_EQ(m_pHand->GetHands()[0]->GetHint().x, 200);

    // Every hint shown: a further one is ignored.
    for (int i = 1; i < CWndHand::MAX_HINTS + 5; ++i)
        g_pWndMgr->ShowHand(0, i, 100, i % 2 ? HINT_TIP : 0, HINT_WIDTH);
    EXPECT_EQ(m_pHand->GetMadeCount(), CWndHand::MAX_HINTS);
    EXPECT_EQ(m_pHand->GetHands().size(), static_cast<size_t>(CWndHand::MAX_HINTS));
    PaintWindows();
}

TEST_F(ThingInfoHandTest, Hand_ScreensInBothLanguages)
{
    struct Case {
        int32_t lLanguage;
        const char* szFile;
    };
    const Case cases[] = {{0, "wnd_68.bmp"}, {1, "wnd_68_ch.bmp"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szFile);
        ASSERT_NO_FATAL_FAILURE(RestartInLanguage(c.lLanguage));
        ASSERT_TRUE(g_pSceneMgr->EnterScene(101));
        ASSERT_TRUE(g_pSceneMgr->StartSceneView(false));
        ASSERT_TRUE(g_pSceneMgr->EndSceneView());
        g_pSceneMgr->ChangeSceneModule(ScenePhase::BattleReady);
        g_pSceneMgr->ChangeSceneModule(ScenePhase::Battle);
        // A lesson's hands: at a cell, at the start button's place, and one alone.
        g_pWndMgr->ShowHand(3, 700, 300, 10198, HINT_WIDTH);
        g_pWndMgr->ShowHand(2, 512, 525, HINT_TIP, 200);
        g_pWndMgr->ShowHand(0, 300, 200, 0, 0);
        Frames(100);
        SaveScreen(c.szFile);
        g_pWndMgr->ClearHand();
        g_pSceneMgr->Release();
    }
}

}  // namespace
