// The windows that stay on screen through a level: the main bar (60) and the hero heads (61), on
// the headless battle world with the real scene manager on the sample scenes and the game's
// windows made by the manager from the window script. The battle stage, the story and the
// control module stand aside, so only the test moves the scene on. Clock and random source are
// the kit's, manual and seeded; the screenshots show each window over the level's map in both
// languages.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <cstdint>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "combat/SkillHost.h"
#include "combat/SkillMgr.h"
#include "common/GlobalSetting.h"
#include "scene/HeroMgr.h"
#include "scene/HeroMgrHead.h"
#include "scene/SceneMgr.h"
#include "scene/UserMgr.h"
#include "tests/support/CtlRect.h"
#include "tests/support/LevelKit.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "wnd/ButtonHead.h"
#include "wnd/ItemBox.h"
#include "wnd/ItemBoxAdapter.h"
#include "wnd/LevelProgress.h"
#include "wnd/ViewBoxMgr.h"
#include "wnd/WndHeroHead.h"
#include "wnd/WndMainBar.h"
#include "wnd/WndMgr.h"
#include "world/WndId.h"

namespace {

using test::RectOf;

constexpr int32_t LESSON_SCENE = 101;  // no special head, no decoration
constexpr int32_t LEVEL_SCENE = 102;   // the special head, still no decoration
constexpr int32_t SOULS_SCENE = 107;   // the souls lesson's: the first with the decoration
constexpr int32_t KNIGHT = 0;
constexpr int32_t MAGE = 2;
constexpr int32_t HERO_CLASSES = 4;
constexpr int32_t NO_RECORD_SCENE = 150;  // no scene has this id
constexpr std::array<int32_t, 4> SLOT_SKILLS = {303, 103, 403, 203};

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
    void ToBattle(int32_t lScene)
    {
        ASSERT_NO_FATAL_FAILURE(ToBattleReady(lScene));
        g_pSceneMgr->ChangeSceneModule(ScenePhase::Battle);
    }

    CWndMainBar* Bar() { return dynamic_cast<CWndMainBar*>(g_pWndMgr->GetWnd(ToInt(WndId::MainBar))); }
    XControlBase* BarChild(int nId) { return Bar()->GetChild(nId); }
    // The quick slot's box, 0..3.
    XItemBox* Slot(int nSlot)
    {
        auto* pGrid = dynamic_cast<XViewBoxMgr*>(BarChild(CWndMainBar::CHILD_QUICK_SLOTS));
        return pGrid ? pGrid->GetBox(nSlot) : nullptr;
    }
    static LPARAM Pos(int x, int y)
    {
        return static_cast<LPARAM>((static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16) | static_cast<uint16_t>(x));
    }
    // The player's click in the middle of a control, through the message hook.
    static void Click(XControlBase* pCtl)
    {
        const RECT rc = RectOf(pCtl);
        const int x = (rc.left + rc.right) / 2;
        const int y = (rc.top + rc.bottom) / 2;
        g_pWndMgr->OnMessage(WM_MOUSEMOVE, 0, Pos(x, y));
        g_pWndMgr->OnMessage(WM_LBUTTONDOWN, MK_LBUTTON, Pos(x, y));
        g_pWndMgr->OnMessage(WM_LBUTTONUP, 0, Pos(x, y));
    }
    static void KeyUp(WPARAM wKey) { g_pWndMgr->OnMessage(WM_KEYUP, wKey, 0); }
    // The four player skills carried by a hero each, as the hero manager tells the windows.
    // The skills read again, so their icons come from this language's picture cache; what the
    // earlier readings gave stays until the test ends.
    void ReadSkillsAgain()
    {
        m_vecEarlierSkills.push_back(std::move(m_pSkills));
        m_pSkills = std::make_unique<CSkillMgr>();
        g_pSkillMgr = m_pSkills.get();
        ASSERT_TRUE(m_pSkills->Init()) << ::testing::PrintToString(m_log.errors);
    }
    // The game's skill icons for the test's length.
    struct CIconHostScope {
        CIconHostScope() : pOld(g_pSkillHost) { g_pSkillHost = CGameApp::GetSkillHost(); }
        ~CIconHostScope() { g_pSkillHost = pOld; }
        ISkillHost* pOld;
    };
    std::vector<std::unique_ptr<CSkillMgr>> m_vecEarlierSkills;

    static void CarryAllSlotSkills()
    {
        for (int32_t lSkill : SLOT_SKILLS) {
            g_pUserMgr->SetSkillLv(lSkill, 1);
            g_pHeroMgr->AddPlayerSkill(lSkill);
        }
    }
};

// --- the hero heads

TEST_F(MainBarTest, HeadsHugTheRightEdgeAndANewHeroAddsAStep)
{
    CWndHeroHead* pHeads = Heads();
    ASSERT_NE(pHeads, nullptr);
    EXPECT_FALSE(Shown(WndId::HeroHead)) << "hidden until a battle is ready";
    const int nStep = pHeads->GetStep();
    EXPECT_EQ(nStep, 83) << "the sample's head, 84 wide";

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

// --- the main bar

TEST_F(MainBarTest, TheMenuLeavesTheChaptersForTheTitleAndPausesALevel)
{
    struct Case {
        const char* szWhere;
        std::function<void()> to;
        ScenePhase eAfter;
        bool bPauseMenu;
    };
    const Case cases[] = {
        {"chapter select", [] { g_pSceneMgr->GotoSceneSelect(); }, ScenePhase::TitleMenu, false},
        {"a level's battle",
         [this] {
             OnlyHeroes({MAGE});
             ToBattle(LEVEL_SCENE);
         },
         ScenePhase::Battle, true},
    };
    ASSERT_NE(Bar(), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhere);
        ASSERT_NO_FATAL_FAILURE(c.to());
        ASSERT_TRUE(Shown(WndId::MainBar));
        XControlBase* pMenu = BarChild(CWndMainBar::CHILD_MENU);
        ASSERT_TRUE(pMenu->IsVisible());
        Click(pMenu);
        EXPECT_EQ(Phase(), c.eAfter);
        EXPECT_EQ(Shown(WndId::GameMenu), c.bPauseMenu);
        EXPECT_EQ(Shown(WndId::MainBar), c.bPauseMenu) << "the title has no bar";
        g_pWndMgr->ShowWnd(ToInt(WndId::GameMenu), false);
    }
}

TEST_F(MainBarTest, TheKeysOneToFourUseTheirSlotsAndOtherKeysNothing)
{
    ASSERT_NE(Bar(), nullptr);
    OnlyHeroes({MAGE});
    ASSERT_NO_FATAL_FAILURE(ToBattle(LEVEL_SCENE));
    EXPECT_FALSE(BarChild(CWndMainBar::CHILD_QUICK_SLOTS)->IsVisible()) << "until the player's skills are told";
    CarryAllSlotSkills();
    ASSERT_TRUE(BarChild(CWndMainBar::CHILD_QUICK_SLOTS)->IsVisible());
    for (int i = 0; i < CWndMainBar::QUICK_SLOTS; ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(Slot(i)->GetSkill(), nullptr);
        EXPECT_EQ(Slot(i)->GetSkill()->GetID(), SLOT_SKILLS[i]);
    }

    struct Case {
        WPARAM wKey;
        int nSlot;  // -1 none
    };
    const Case cases[] = {{'1', 0},  {'2', 1},  {'3', 2},  {'4', 3},
                          {'5', -1}, {'A', -1}, {'Q', -1}, {VK_NUMPAD0 + 1, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.wKey));
        g_pHeroMgr->ResetPlayerSkillColdTime();
        KeyUp(c.wKey);
        for (int i = 0; i < CWndMainBar::QUICK_SLOTS; ++i)
            EXPECT_EQ(g_pHeroMgr->GetPlayerSkillColdTimeLeft(SLOT_SKILLS[i]) > 0, i == c.nSlot) << SLOT_SKILLS[i];
    }

    // A slot whose skill no hero carries shows none, and its key does nothing.
    g_pHeroMgr->ResetPlayerSkillColdTime();
    g_pHeroMgr->RemovePlayerSkill(SLOT_SKILLS[0]);
    EXPECT_EQ(Slot(0)->GetSkill(), nullptr);
    KeyUp('1');
    EXPECT_EQ(g_pHeroMgr->GetPlayerSkillColdTimeLeft(SLOT_SKILLS[0]), 0);
}

TEST_F(MainBarTest, TheLevelLabelNamesTheFurthestSceneBeforeTheIntroAndTheLevelAfter)
{
    ASSERT_NE(Bar(), nullptr);
    const std::string strLevel = std::string("Level ") + g_pSceneMgr->FindScene(LEVEL_SCENE)->m_szName;
    const std::string strLesson = std::string("Level ") + g_pSceneMgr->FindScene(LESSON_SCENE)->m_szName;
    struct Case {
        const char* szWhat;
        ScenePhase ePhase;
        int32_t lFurthest;
        std::string strLabel;
    };
    const Case cases[] = {
        {"no scene reached", ScenePhase::SceneLoaded, 0, ""},
        {"the furthest scene", ScenePhase::SceneLoaded, LEVEL_SCENE, strLevel},
        {"a furthest scene without a record", ScenePhase::SceneLoaded, NO_RECORD_SCENE, ""},
        {"the chapters", ScenePhase::ChapterSelect, LEVEL_SCENE, strLevel},
        {"the intro names the level played", ScenePhase::Intro, LEVEL_SCENE, strLesson},
        {"so does the battle", ScenePhase::Battle, NO_RECORD_SCENE, strLesson},
    };
    ASSERT_TRUE(g_pSceneMgr->EnterScene(LESSON_SCENE));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        g_pUserMgr->SetUserValue(UserValue::MaxScene, c.lFurthest);
        g_pSceneMgr->ChangeSceneModule(c.ePhase);
        ASSERT_TRUE(Shown(WndId::MainBar));
        EXPECT_EQ(BarChild(CWndMainBar::CHILD_LEVEL)->GetCaption(), c.strLabel);
    }
}

TEST_F(MainBarTest, TheDecorationFollowsTheSceneAndThePageButtonsTheProfile)
{
    ASSERT_NE(Bar(), nullptr);
    struct Case {
        int32_t lScene;
        int32_t lFlag2;
        int32_t lFlag3;
        bool bDecoration;
    };
    const Case cases[] = {
        {SOULS_SCENE, 0, 0, true},
        {SOULS_SCENE, 1, 0, true},
        {SOULS_SCENE, 0, 7, true},
        {LESSON_SCENE, 1, 1, false},  // a plain scene
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lScene << " " << c.lFlag2 << " " << c.lFlag3);
        g_pUserMgr->SetUserValue(UserValue::Flag2, c.lFlag2);
        g_pUserMgr->SetUserValue(UserValue::Flag3, c.lFlag3);
        g_pUserMgr->SetUserValue(UserValue::Souls, 1234);
        ASSERT_TRUE(g_pSceneMgr->EnterScene(c.lScene));
        ASSERT_TRUE(Shown(WndId::MainBar));
        for (int nId : CWndMainBar::DECORATION)
            EXPECT_EQ(BarChild(nId)->IsVisible(), c.bDecoration) << nId;
        EXPECT_EQ(BarChild(CWndMainBar::CHILD_SKILL_PAGE)->IsVisible(), c.lFlag2 != 0);
        EXPECT_EQ(BarChild(CWndMainBar::CHILD_BAG)->IsVisible(), c.lFlag3 != 0);
        EXPECT_STREQ(BarChild(CWndMainBar::CHILD_SOULS)->GetCaption(), "1234");
        EXPECT_STREQ(BarChild(CWndMainBar::CHILD_USER)->GetCaption(), "Player");
    }
    // The title and the opening have no bar; neither has a profile-less game.
    g_pSceneMgr->GotoMainScene();
    EXPECT_FALSE(Shown(WndId::MainBar));
    g_pSceneMgr->GotoSceneSelect();
    EXPECT_TRUE(Shown(WndId::MainBar));
    g_GlobalSetting.m_CurUser.Clear();
    g_pWndMgr->OnEvent(ToInt(WndEventId::UserValues), 0, 0);
    EXPECT_FALSE(Shown(WndId::MainBar));
}

// The bar's skin has no middle: there the start button, under it, takes the mouse.
TEST_F(MainBarTest, TheBarsOpenMiddleTakesNoMouse)
{
    CWndMainBar* pBar = Bar();
    ASSERT_NE(pBar, nullptr);
    ASSERT_TRUE(g_pSceneMgr->EnterScene(LEVEL_SCENE));
    ASSERT_TRUE(Shown(WndId::MainBar));
    const RECT rc = RectOf(pBar);
    EXPECT_EQ(rc.left, 0);
    EXPECT_EQ(rc.top, 530);
    EXPECT_EQ(rc.right, 1024);
    EXPECT_EQ(rc.bottom, 600);
    EXPECT_EQ(pBar->IsTransparentAt(512, 560), 1);
    EXPECT_EQ(pBar->IsTransparentAt(400, 590), 1);
    EXPECT_EQ(pBar->IsTransparentAt(200, 580), 0) << "the left end";
    EXPECT_EQ(pBar->IsTransparentAt(800, 590), 0) << "the right end";
    const RECT rcProgress = RectOf(BarChild(CWndMainBar::CHILD_PROGRESS));
    EXPECT_EQ(rcProgress.right - rcProgress.left, 300);
    EXPECT_EQ(rcProgress.bottom - rcProgress.top, 24);
    EXPECT_EQ(rcProgress.left + rcProgress.right, 1024) << "in the middle";
}

// --- the screens, over the level's map

TEST_F(MainBarTest, ScreensInBothLanguages)
{
    const CIconHostScope icons;
    for (const test::SShotLanguage& c : test::SHOT_LANGUAGES) {
        SCOPED_TRACE(c.lLanguage);
        ASSERT_NO_FATAL_FAILURE(RestartInLanguage(c.lLanguage));
        ASSERT_NO_FATAL_FAILURE(ReadSkillsAgain());
        OnlyHeroes({MAGE, KNIGHT});
        g_pUserMgr->SetUserValue(UserValue::Flag2, 1);
        g_pUserMgr->SetUserValue(UserValue::Flag3, 1);
        g_pUserMgr->SetUserValue(UserValue::Souls, 480);
        ASSERT_NO_FATAL_FAILURE(ToBattle(LEVEL_SCENE));
        CarryAllSlotSkills();
        g_pHeroMgr->AddEnergy(350 - g_pHeroMgr->GetEnergy());
        Frames(2000);
        g_pWndMgr->ShowWnd(ToInt(WndId::HeroHead), false);
        SaveScreen(std::string("wnd_60") + c.szSuffix + ".bmp");
        g_pWndMgr->ShowWnd(ToInt(WndId::HeroHead), true);
        g_pWndMgr->ShowWnd(ToInt(WndId::MainBar), false);
        SaveScreen(std::string("wnd_61") + c.szSuffix + ".bmp");
        for (int32_t lSkill : SLOT_SKILLS)
            g_pHeroMgr->RemovePlayerSkill(lSkill);
        g_pSceneMgr->Release();
    }
}

}  // namespace
