// The first level on a new profile played with the mouse alone, through the game's window
// messages: its lesson's hands are read from the hand window, the Mage's head is dragged to the
// cell the hand shows, the tips are clicked as they blink, the golems' elements are gathered by
// moving the mouse over them, and the level is won through its notice and its victory window.
// The next level, lost, is started again from the defeat window. The level windows and the later summons are the
// test's player's (PlayDriver), the lesson's moves the test's own.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "common/GlobalSetting.h"
#include "display/MapItem.h"
#include "map/MapMgr.h"
#include "scene/HeroMgr.h"
#include "scene/SceneMgr.h"
#include "scene/SceneMgrStory.h"
#include "scene/SceneStory.h"
#include "scene/UserMgr.h"
#include "tests/support/LevelKit.h"
#include "tests/support/PlayDriver.h"
#include "wnd/HandTip.h"
#include "wnd/WndFinishLevel.h"
#include "wnd/WndHand.h"
#include "wnd/WndMgr.h"
#include "world/Creature.h"
#include "world/FunThing.h"
#include "world/MapThing.h"
#include "world/WndId.h"

namespace {

constexpr uint32_t SEED = 101101u;
constexpr int32_t LEVEL = 101;
constexpr int32_t MAGE = 2;
constexpr POINT HEAD_HAND{985, 65};
constexpr POINT CELL_HAND{800, 440};
constexpr uint32_t LEVEL_LIMIT_MS = 10 * 60 * 1000;
// A hand on the mouse moves over the field this often.
constexpr uint32_t HOVER_MS = 250;

using test::PlayDriver;

class Level101Test : public test::LevelTest {
protected:
    Level101Test() : LevelTest(SEED) {}

    void SetUp() override
    {
        LevelTest::SetUp();
        if (!m_bSaved || HasFatalFailure())
            return;
        // The lesson's summons and the gathering are the test's.
        m_player.m_bSummons = false;
        m_player.m_bElements = false;
        ASSERT_TRUE(m_pSome->TestProfile("TestLevel", LEVEL)) << ::testing::PrintToString(m_log.errors);
    }

    static ScenePhase Phase() { return g_GlobalSetting.GetScenePhase(); }
    static int32_t SceneId() { return g_pSceneMgr->IsSceneLoaded() ? g_pSceneMgr->GetSceneInfo().m_lId : 0; }
    static CSceneStory* Story() { return g_pSceneMgrStory->GetStory(); }
    static int32_t StoryStep() { return Story() ? Story()->GetStep() : -1; }
    static bool Shown(WndId eId) { return g_pWndMgr->IsWndVisible(ToInt(eId)); }

    // A frame, with the mouse over the field's elements now and then when bHover.
    void Step()
    {
        PlayFrame();
        m_uMs += test::BATTLE_FRAME_MS;
        if (m_bHover && m_uMs % HOVER_MS == 0)
            PlayDriver::HoverElements();
    }
    bool StepUntil(const std::function<bool()>& done, uint32_t uLimitMs)
    {
        for (uint32_t t = 0; t < uLimitMs && !done(); t += test::BATTLE_FRAME_MS)
            Step();
        return done();
    }
    // The points the lesson's hands point at, from the hand window.
    static std::vector<POINT> HandPoints()
    {
        std::vector<POINT> vec;
        if (auto* pHand = dynamic_cast<CWndHand*>(g_pWndMgr->GetWnd(ToInt(WndId::Hand))))
            for (const CHandTip* pTip : pHand->GetHands())
                vec.push_back(POINT{pTip->GetHint().x, pTip->GetHint().y});
        return vec;
    }
    static bool HandAt(POINT pt)
    {
        const std::vector<POINT> vec = HandPoints();
        return vec.size() == 1 && vec[0].x == pt.x && vec[0].y == pt.y;
    }
    // The Mage dragged from its head to the first free cell of the row right of the base that
    // the lesson takes.
    bool DragMageToRow(LONG lRow)
    {
        std::vector<POINT> vecCells;
        for (const POINT& pt : g_pSceneMgr->GetPlaceTiles())
            if (pt.y == lRow && pt.x > g_pSceneMgr->GetBasePoint().x && Fun_IsTileFreeOfActor(&g_pMapMgr->GetTile(pt)))
                vecCells.push_back(pt);
        return m_player.DragHero(MAGE, vecCells);
    }
    // From the loading to the lesson's first summon: the Mage on the cell the hand shows.
    void SummonAsTheHandsShow()
    {
        ASSERT_TRUE(StepUntil([] { return StoryStep() == 2; }, 60000)) << "the first tip is read";
        ASSERT_TRUE(StepUntil([] { return HandAt(HEAD_HAND); }, 2000));
        XButton_WndHeadHead* pHead = PlayDriver::Head(MAGE);
        ASSERT_NE(pHead, nullptr);
        RECT rc{};
        pHead->GetRect(&rc);
        EXPECT_TRUE(PtInRect(&rc, HEAD_HAND)) << "the hand points at the Mage's head";
        PlayDriver::Click(HEAD_HAND);
        ASSERT_TRUE(PlayDriver::Carries());
        ASSERT_TRUE(StepUntil([] { return HandAt(CELL_HAND); }, 2000)) << "the hand moves to the cell";
        PlayDriver::Click(CELL_HAND);
        EXPECT_FALSE(PlayDriver::Carries());
        EXPECT_EQ(StoryStep(), 3) << "the lesson took the Mage where its hand pointed";
    }

    uint32_t m_uMs = 0;
    bool m_bHover = false;
};

TEST_F(Level101Test, TheLessonIsWonWithTheMouseThenTheNextLevelLostAndStartedAgain)
{
    ASSERT_NO_FATAL_FAILURE(SummonAsTheHandsShow());
    // Heroes for the lines the grunts walk, as a player would send them.
    m_player.m_bSummons = true;
    ASSERT_TRUE(StepUntil([] { return StoryStep() >= 6; }, LEVEL_LIMIT_MS)) << "the golems' lesson";
    m_player.m_bSummons = false;
    EXPECT_EQ(g_pHeroMgr->GetEnergy(), 0);
    m_bHover = true;
    ASSERT_TRUE(StepUntil([] { return StoryStep() >= 9; }, 30000)) << "an element gathered, its tips read";
    ASSERT_TRUE(StepUntil([] { return StoryStep() == 10; }, 60000)) << "the energy for the second wave";
    // The lesson's second summon, on the bottom row.
    const LONG lBottom = g_pSceneMgr->GetBattleRect().bottom;
    ASSERT_TRUE(StepUntil([this, lBottom] { return StoryStep() == 11 || DragMageToRow(lBottom); }, 30000));
    EXPECT_EQ(StoryStep(), 11);
    m_player.m_bSummons = true;
    ASSERT_TRUE(StepUntil([] { return Phase() != ScenePhase::Battle; }, LEVEL_LIMIT_MS));
    ASSERT_EQ(Phase(), ScenePhase::BattleWon);

    // The special head's notice, then the swords of the gates and their souls.
    ASSERT_TRUE(StepUntil([] { return Shown(WndId::NewSummon); }, 5000));
    const int32_t lSouls = g_pUserMgr->GetUserValue(UserValue::Souls);
    ASSERT_TRUE(StepUntil([] { return Shown(WndId::FinishLevel); }, 5000)) << "OK pressed";
    auto* pFinish = dynamic_cast<CWndFinishLevel*>(g_pWndMgr->GetWnd(ToInt(WndId::FinishLevel)));
    ASSERT_NE(pFinish, nullptr);
    bool bSwords = false;
    ASSERT_TRUE(StepUntil(
        [&] {
            bSwords = bSwords || !pFinish->GetFlights().empty();
            return !Shown(WndId::FinishLevel);
        },
        30000));
    EXPECT_TRUE(bSwords) << "the gates flew as swords";
    EXPECT_GT(g_pUserMgr->GetUserValue(UserValue::Souls), lSouls);
    ASSERT_TRUE(StepUntil([] { return SceneId() == LEVEL + 1; }, 5000)) << "next pressed";
    EXPECT_EQ(FurthestSceneOnDisk(), LEVEL + 1);

    // The next level with nothing but the special head its lesson waits for: lost, and the
    // defeat window's restart loads it again.
    m_player.m_bSummons = false;
    bool bSpecial = false;
    const auto special = [this, &bSpecial] {
        XButton_WndHeadHead* pHead = PlayDriver::Head(FIFTH_HEAD);
        if (!bSpecial && Phase() == ScenePhase::Battle && !g_pWndMgr->IsTipAwaitingClick() && pHead &&
            pHead->IsUsable())
            bSpecial = m_player.DragHero(FIFTH_HEAD, {});
        return Phase() == ScenePhase::BattleWon || Phase() == ScenePhase::BattleLost;
    };
    ASSERT_TRUE(StepUntil(special, LEVEL_LIMIT_MS));
    EXPECT_TRUE(bSpecial);
    ASSERT_EQ(Phase(), ScenePhase::BattleLost);
    ASSERT_TRUE(StepUntil([] { return Shown(WndId::FailLevel); }, 5000));
    ASSERT_TRUE(StepUntil([] { return Phase() == ScenePhase::SceneLoaded; }, 5000)) << "restart pressed";
    EXPECT_EQ(SceneId(), LEVEL + 1);
    EXPECT_FALSE(Shown(WndId::FailLevel));
}

}  // namespace
