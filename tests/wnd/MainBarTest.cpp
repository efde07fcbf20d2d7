// The windows that stay on screen through a level: the main bar (60) and the hero heads (61), on
// the headless battle world with the real scene manager on the sample scenes and the game's
// windows made by the manager from the window script. The battle stage, the story and the
// control module stand aside, so only the test moves the scene on. Clock and random source are
// the kit's, manual and seeded; the screenshots show each window over the level's map in both
// languages.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/GlobalSetting.h"
#include "scene/HeroMgr.h"
#include "scene/HeroMgrHead.h"
#include "scene/SceneMgr.h"
#include "scene/UserMgr.h"
#include "tests/support/LevelKit.h"
#include "ui/Label.h"
#include "wnd/ButtonHead.h"
#include "wnd/WndHeroHead.h"
#include "wnd/WndMgr.h"
#include "world/WndId.h"

namespace {

constexpr int32_t LESSON_SCENE = 101;  // no special head, no decoration
constexpr int32_t LEVEL_SCENE = 102;   // the special head and the decoration
constexpr int32_t KNIGHT = 0;
constexpr int32_t MAGE = 2;
constexpr int32_t HERO_CLASSES = 4;

RECT RectOf(XControlBase* pCtl)
{
    RECT rc{};
    if (pCtl)
        pCtl->GetRect(&rc);
    return rc;
}

[[maybe_unused]] bool Inside(const RECT& rc, POINT pt)
{
    return pt.x >= rc.left && pt.x < rc.right && pt.y >= rc.top && pt.y < rc.bottom;
}

class MainBarTest : public test::QuietSceneWindowsTest {
protected:
    MainBarTest() { m_bHeroes = true; }

    CWndHeroHead* Heads() { return dynamic_cast<CWndHeroHead*>(g_pWndMgr->GetWnd(ToInt(WndId::HeroHead))); }
    // The head of that class.
    XButton_WndHeadHead* HeadOf(int32_t lClass)
    {
        for (int i = 0; i < CWndHeroHead::HEAD_COUNT; ++i)
            if (XButton_WndHeadHead* pHead = Heads()->GetHead(i); pHead && pHead->GetHero() == lClass)
                return pHead;
        return nullptr;
    }
    // The profile has these heroes, each at level 1, and no other.
    static void OnlyHeroes(std::initializer_list<int32_t> classes)
    {
        for (int32_t l = 0; l < HERO_CLASSES; ++l)
            g_pUserMgr->SetHeroLv(l, 0);
        for (int32_t l : classes)
            g_pUserMgr->SetHeroLv(l, 1);
    }
    // The level loaded and its battle ready, as the heads see it.
    void ToBattleReady(int32_t lScene)
    {
        ASSERT_TRUE(g_pSceneMgr->EnterScene(lScene));
        g_pSceneMgr->ChangeSceneModule(ScenePhase::BattleReady);
    }
};

// --- the hero heads

TEST_F(MainBarTest, HeadsHugTheRightEdgeAndANewHeroAddsAStep)
{
    CWndHeroHead* pHeads = Heads();
    ASSERT_NE(pHeads, nullptr);
    EXPECT_FALSE(Shown(WndId::HeroHead)) << "hidden until a battle is ready";
    const int nStep = pHeads->GetStep();
    EXPECT_EQ(nStep, 65);

    OnlyHeroes({MAGE});
    ASSERT_NO_FATAL_FAILURE(ToBattleReady(LEVEL_SCENE));
    ASSERT_TRUE(Shown(WndId::HeroHead));
    RECT rc = RectOf(pHeads);
    EXPECT_EQ(rc.right, 1024);
    EXPECT_EQ(rc.right - rc.left, 2 * nStep + 83) << "the special head and the Mage";
    EXPECT_EQ(RectOf(HeadOf(FIFTH_HEAD)).left, rc.left + 74);
    EXPECT_EQ(RectOf(HeadOf(MAGE)).left, rc.left + 74 + nStep);
    EXPECT_FALSE(HeadOf(KNIGHT)->IsVisible());
    std::array<RECT, 3> rcBefore{};
    for (int nId = 0; nId < 3; ++nId)
        rcBefore[nId] = RectOf(pHeads->GetChild(nId));

    // The Knight gains its first level before the next battle.
    g_pUserMgr->SetHeroLv(KNIGHT, 1);
    g_pSceneMgr->ChangeSceneModule(ScenePhase::BattleReady);
    rc = RectOf(pHeads);
    EXPECT_EQ(rc.right, 1024);
    EXPECT_EQ(rc.right - rc.left, 3 * nStep + 83);
    EXPECT_EQ(RectOf(HeadOf(FIFTH_HEAD)).left, rc.left + 74);
    EXPECT_EQ(RectOf(HeadOf(MAGE)).left, rc.left + 74 + nStep);
    EXPECT_EQ(RectOf(HeadOf(KNIGHT)).left, rc.left + 74 + 2 * nStep) << "the heads' order: 4, 2, 0, 3, 1";
    for (int nId = 0; nId < 3; ++nId) {
        SCOPED_TRACE(nId);
        const RECT rcNow = RectOf(pHeads->GetChild(nId));
        EXPECT_EQ(rcNow.left, rcBefore[nId].left - nStep) << "moved by the change of the window's left";
        EXPECT_EQ(rcNow.top, rcBefore[nId].top);
    }
    const RECT rcIcon = RectOf(pHeads->GetChild(CWndHeroHead::CHILD_ENERGY_ICON));
    EXPECT_EQ(g_GlobalSetting.m_ptEnergyTarget.x, rcIcon.left) << "the elements fly to the icon";
    EXPECT_EQ(g_GlobalSetting.m_ptEnergyTarget.y, rcIcon.top);

    g_pHeroMgr->AddEnergy(75 - g_pHeroMgr->GetEnergy());
    EXPECT_STREQ(pHeads->GetChild(CWndHeroHead::CHILD_ENERGY)->GetCaption(), "75");
}

// The same number of heads may be other heads: each shown head takes its place.
TEST_F(MainBarTest, AnotherHeadAtTheSameCountTakesTheFirstPlace)
{
    CWndHeroHead* pHeads = Heads();
    ASSERT_NE(pHeads, nullptr);
    OnlyHeroes({});
    ASSERT_NO_FATAL_FAILURE(ToBattleReady(LEVEL_SCENE));
    ASSERT_EQ(pHeads->GetShownCount(), 1) << "the special head alone";

    OnlyHeroes({MAGE});
    ASSERT_NO_FATAL_FAILURE(ToBattleReady(LESSON_SCENE));
    ASSERT_EQ(pHeads->GetShownCount(), 1) << "the Mage alone";
    const RECT rc = RectOf(pHeads);
    EXPECT_EQ(rc.right - rc.left, pHeads->GetStep() + 83);
    EXPECT_EQ(RectOf(HeadOf(MAGE)).left, rc.left + 74);
    EXPECT_FALSE(HeadOf(FIFTH_HEAD)->IsVisible());
}

}  // namespace
