// The thing info panel (67) and the hand window (68) on the game's windows over the sample
// scenes. The panel opens beside a clicked hero on the side with room, offers its class's
// skills, follows the hero until it leaves, and closes on its keys and a right click; a level
// may forbid it; closed, nothing of its skill buttons stays on the screen. The hands' boxes stand beside their points by the hand's direction and stay on
// the screen, a tip of 0 is a hand alone that blinks, the hints are drawn while the window is
// hidden, and cleared hints are reused from a pool of at most 100. The screenshots show each
// over the level's map in both languages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "combat/SkillHost.h"
#include "common/FunSound.h"
#include "common/GlobalSetting.h"
#include "display/SoundId.h"
#include "engine/Canvas.h"
#include "map/MapMgr.h"
#include "platform/win/WinApi.h"
#include "scene/SceneId.h"
#include "scene/SceneMgr.h"
#include "scene/UserMgr.h"
#include "tests/support/BattleKit.h"
#include "tests/support/CtlRect.h"
#include "tests/support/LevelKit.h"
#include "tests/support/PlayedSounds.h"
#include "ui/Button.h"
#include "ui/ItemContainer.h"
#include "ui/WndSysHelper.h"
#include "wnd/ButtonSkill.h"
#include "wnd/HandTip.h"
#include "wnd/WndHand.h"
#include "wnd/WndMgr.h"
#include "wnd/WndMsgBox.h"
#include "wnd/WndThingInfo.h"
#include "world/ConfigMgr.h"
#include "world/CreateInfo.h"
#include "world/Creature.h"
#include "world/ResCreateMgr.h"
#include "world/WndId.h"
#include "world/WndMsgId.h"

namespace {

using test::RectOf;

// Any tip id other than 0 gives the hint a text box; the tests pass 0 for a hand without one.
constexpr int32_t HINT_TIP = 10896;
// Width asked of ShowHand. The frame comes out 10 px wider, so a box measures 190 px across.
constexpr int32_t HINT_WIDTH = 180;
constexpr int32_t PANEL_SCENE = 102;
constexpr int32_t NO_PANEL_SCENE = ToInt(SceneId::FirstLevel);  // the first lesson forbids the panel
constexpr int32_t MAGE = 2;
constexpr int PANEL_W = 420;  // the sample panel's width
constexpr int PANEL_Y = 125;
constexpr int HERO_Y = 473;

// Shared by the panel tests and the hand tests. The base class sets up the windows and scenes;
// this one puts a sound recorder in the place of g_pSound and adds helpers that go through the
// same managers and window messages as the game. A typical panel test runs ToBattle, PlaceHero,
// perhaps ViewHeroAt, then Open, and reads the result from Panel().
class ThingInfoHandTest : public test::QuietSceneWindowsTest {
protected:
    // Set in the constructor, so the flag already holds when the base SetUp runs.
    ThingInfoHandTest() { m_bGameSkillHost = true; }
    void SetUp() override
    {
        // A fatal failure inside the base SetUp ends only that function, so it has to be asked for
        // here. On the early return m_bHosts stays false and TearDown leaves g_pSound alone.
        QuietSceneWindowsTest::SetUp();
        if (!m_bSaved || HasFatalFailure())
            return;
        // The old pointer is saved before it is replaced, and m_bHosts is set before the assertion
        // below: should the hand window be missing, TearDown still puts the sound back.
        m_pOldSound = g_pSound;
        g_pSound = &m_sound;
        m_bHosts = true;
        m_pHand = dynamic_cast<CWndHand*>(g_pWndMgr->GetWnd(ToInt(WndId::Hand)));
        ASSERT_NE(m_pHand, nullptr);
    }
    void TearDown() override
    {
        // m_sound is a member and dies with the fixture, so the global pointer must be turned away
        // from it here, before the base class takes down the rest.
        if (m_bHosts) {
            g_pSound = m_pOldSound;
        }
        m_bHosts = false;
        QuietSceneWindowsTest::TearDown();
    }

    // Asked of the manager on each call and not kept, so it still gives the right window after
    // RestartInLanguage. m_pHand is fetched once per test, and the tests that restart do not use
    // it.
    static CWndThingInfo* Panel() { return dynamic_cast<CWndThingInfo*>(g_pWndMgr->GetWnd(ToInt(WndId::ThingInfo))); }
    // The level in battle, its camera at the base.
    static void ToBattle(int32_t lScene)
    {
        // The assertions in this helper leave only the helper. Callers wrap it in
        // ASSERT_NO_FATAL_FAILURE, or ask HasFatalFailure, or they would go on without a battle.
        ASSERT_TRUE(g_pSceneMgr->EnterScene(lScene));
        const POINT ptBase = g_pSceneMgr->GetSceneInfo().m_ptBase;
        g_pSceneMgr->MoveCamera(ptBase.x, ptBase.y, false);
        g_pSceneMgr->ChangeSceneModule(ScenePhase::BattleReady);
        g_pSceneMgr->ChangeSceneModule(ScenePhase::Battle);
        ASSERT_EQ(Phase(), ScenePhase::Battle);
    }
    // The class is an index into the actor config and the cell is turned into a tile by CellTile.
    // Callers check the result for null before they use it.
    static ICreature* PlaceHero(int32_t lClass, const POINT& ptCell)
    {
        CActorCreateInfo info;
        info.lClass = lClass;
        info.ptTile = test::CellTile(ptCell);
        return g_pResCreateMgr->CreateActor(info);
    }
    static POINT ScreenOf(ICreature* pHero)
    {
        POINT ptTile{};
        return g_pMapMgr->TileToScreen(pHero->GetLoc(ptTile));
    }
    // The view moved so that the hero stands at that screen x, at the height the lesson's
    // hand points at it.
    static void ViewHeroAt(ICreature* pHero, int x)
    {
        // The view moves by the distance between where the hero is and where he should be: a hero
        // at x 700 wanted at 600 moves the view by 100. Near the map's edge the view may not move
        // that far, and the check on x then stops the test rather than let later positions be
        // wrong.
        const POINT pt = ScreenOf(pHero);
        g_pMapMgr->MoveView(pt.x - x, pt.y - HERO_Y);
        ASSERT_EQ(ScreenOf(pHero).x, x) << "the map's edge is too near";
    }
    static void Open(ICreature* pHero)
    {
        // The message carries the hero as a plain integer made from the pointer. A null hero is a
        // valid call here and one of the tested cases: the panel then stays closed.
        g_pWndMgr->SendWndMsg(ToInt(WndId::ThingInfo), WND_MSG_OPEN, reinterpret_cast<intptr_t>(pHero), 0);
    }
    static bool PanelShown() { return Shown(WndId::ThingInfo); }
    static CWndMsgBox* MsgBox() { return dynamic_cast<CWndMsgBox*>(g_pWndMgr->GetWnd(ToInt(WndId::MsgBox))); }
    // The question a skill button of the panel asks before it replaces a skill.
    static void AskForSkill()
    {
        // The message is a local whose address is sent, so it is good only until this function
        // returns. Skill button 0 is given as the asker, which ties the question to the panel.
        const ST_MsgBoxMsg msg{Panel()->GetSkillButton(0), "Replace?", 0};
        g_pWndMgr->SendWndMsg(ToInt(WndId::MsgBox), WND_MSG_OPEN, reinterpret_cast<intptr_t>(&msg), 0);
    }
    static int PanelLeft()
    {
        return RectOf(Panel()).left;
    }
    void ClearSounds()
    {
        // Called just before the act under test. The checks compare the whole list of played
        // sounds, so one left from an earlier step, such as the sound of opening, would fail them.
        Fun_ClearPlayedSound();
        m_sound.played.clear();
    }

    // The windows painted once, which places the hints.
    void PaintWindows()
    {
        // The screen is filled with 0 first, so what is read afterwards comes from this paint
        // alone. The check that a cleared hand sums to 0 depends on it.
        m_screen.Get()->Fill(0, nullptr);
        CWndSysHelper::Paint(m_screen.Get());
    }
    // How much the picture area of a hand changed between two paints.
    int64_t AreaSum(int x, int y)
    {
        // Adds up the raw pixel values of one 48 x 48 square in the current picture. The change
        // shows only when the caller compares the sums of two paints; on the blank screen the sum
        // is 0.
        int64_t n = 0;
        for (int j = 0; j < 48; ++j)
            for (int i = 0; i < 48; ++i)
                n += m_screen.Get()->GetPixel(x + i, y + j);
        return n;
    }

    CWndHand* m_pHand = nullptr;
    test::PlayedSounds m_sound;
    ISound* m_pOldSound = nullptr;
    // True only while g_pSound points at m_sound; it tells TearDown whether there is anything to
    // put back.
    bool m_bHosts = false;
};

TEST_F(ThingInfoHandTest, ThingInfo_OpensOnTheSideOfTheHeroWithRoomWithItsClasssSkills)
{
    ASSERT_NO_FATAL_FAILURE(ToBattle(PANEL_SCENE));
    ICreature* pHero = PlaceHero(MAGE, POINT{3, 2});
    ASSERT_NE(pHero, nullptr);
    // The expected skills are read from the same config the game uses, so a change in the sample
    // data does not break the test.
    const ST_ActorInfo* pClass = g_pConfigMgr->GetActor(MAGE);
    ASSERT_NE(pClass, nullptr);
    struct Case {
        int x;
        int nLeft;
    };
    // The screen is 1024 wide, so its middle is 512. For a hero at 600 the panel's left is 600 -
    // 420 - 44 = 136 and its right edge 556; at 512 it goes to the right, with its left at 556. At
    // 800 the left is 336, at 100 it is 144.
    const Case cases[] = {
        {600, 600 - PANEL_W - 44},  // beyond the middle: its right edge 44 px left of the hero
        {512, 512 + 44},            // the middle itself: to the right
        {800, 800 - PANEL_W - 44},
        {100, 100 + 44},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        ASSERT_NO_FATAL_FAILURE(ViewHeroAt(pHero, c.x));
        // The panel is not closed between the cases, so from the second one on Open moves a panel
        // that is already up. It must still play its sound exactly once.
        ClearSounds();
        Open(pHero);
        EXPECT_TRUE(PanelShown());
        EXPECT_EQ(PanelLeft(), c.nLeft);
        EXPECT_EQ(RectOf(Panel()).top, PANEL_Y) << "the height stays";
        EXPECT_EQ(m_sound.played, std::vector<int>{ToInt(SoundId::Close)});
        EXPECT_EQ(Panel()->GetCreature(), pHero);
        for (int i = 0; i < CWndThingInfo::SKILLS; ++i) {
            EXPECT_EQ(Panel()->GetSkillButton(i)->GetSkillId(), pClass->lSkills[i]) << i;
            // Comes down to the distance between button i and button 0, which must be
            // SKILL_OFFSETS[i].x wherever the panel opened.
            EXPECT_EQ(RectOf(Panel()->GetSkillButton(i)).left - PanelLeft(),
                      RectOf(Panel()->GetSkillButton(0)).left - PanelLeft() + CWndThingInfo::SKILL_OFFSETS[i].x)
                << "moved with the panel";
        }
    }
}

TEST_F(ThingInfoHandTest, ThingInfo_FollowsOnlyTheLastHeroShownAndClosesWhenItLeaves)
{
    ASSERT_NO_FATAL_FAILURE(ToBattle(PANEL_SCENE));
    ICreature* pFirst = PlaceHero(MAGE, POINT{3, 2});
    ICreature* pSecond = PlaceHero(0, POINT{5, 2});
    ASSERT_TRUE(pFirst && pSecond);
    // Kept as a number, to compare with what the panel holds once the first hero is gone.
    const int32_t lSecond = pSecond->GetUID();

    // The same hero twice, then another: the first one's leaving is no longer heard.
    Open(pFirst);
    Open(pFirst);
    Open(pSecond);
    // The panel must have stopped listening to the first hero although he was opened twice; a
    // listener left over from the second Open would close the panel here. The pointer is dead
    // after this call.
    IMapThing::Destroy(pFirst);
    EXPECT_TRUE(PanelShown());
    EXPECT_EQ(Panel()->GetCreatureUID(), lSecond);

    IMapThing::Destroy(pSecond);
    EXPECT_FALSE(PanelShown()) << "its hero left";
    EXPECT_EQ(Panel()->GetCreature(), nullptr);
    // Some frames later the panel must still be down: nothing in the running game may bring it
    // back for a hero that is gone.
    Frames(100);
    EXPECT_FALSE(PanelShown());
}

TEST_F(ThingInfoHandTest, ThingInfo_AHeroOfAnotherClassKeepsNoneOfTheFirstOnesIcons)
{
    ASSERT_NO_FATAL_FAILURE(ToBattle(PANEL_SCENE));
    // A learned skill makes its button enabled and gives it an icon, which the loop over the
    // mage's buttons relies on.
    for (int32_t lSkill : g_pConfigMgr->GetActor(MAGE)->lSkills)
        g_pUserMgr->SetSkillLv(lSkill, 1);
    ICreature* pMage = PlaceHero(MAGE, POINT{3, 2});
    ICreature* pKnight = PlaceHero(0, POINT{5, 2});  // none of its skills learned
    ASSERT_TRUE(pMage && pKnight);
    // Shown again while up, as equipping a skill refreshes it.
    Open(pMage);
    Open(pMage);
    // Holds the mage's button images by pointer. Comparing pointers is enough to tell whether the
    // knight's buttons still use any of them.
    std::vector<IBitmap*> vIcons;
    for (int i = 0; i < CWndThingInfo::SKILLS; ++i) {
        ASSERT_TRUE(Panel()->GetSkillButton(i)->IsEnabled()) << i;
        vIcons.push_back(Panel()->GetSkillButton(i)->GetBackImage());
        ASSERT_NE(vIcons.back(), nullptr) << i;
    }
    // Straight from one hero to the other, the panel staying up.
    Open(pKnight);
    ASSERT_TRUE(PanelShown());
    for (int i = 0; i < CWndThingInfo::SKILLS; ++i) {
        // Each button is compared with all of the mage's icons, not only the one at its own index.
        // The disabled image must be the same as the back image, so no old icon can remain there
        // either.
        XButton_EquipSkill* pButton = Panel()->GetSkillButton(i);
        EXPECT_FALSE(pButton->IsEnabled()) << i;
        EXPECT_EQ(std::count(vIcons.begin(), vIcons.end(), pButton->GetBackImage()), 0) << i << ": an empty socket";
        EXPECT_EQ(pButton->GetDisableImage(), pButton->GetBackImage()) << i;
    }
}

TEST_F(ThingInfoHandTest, ThingInfo_ItsKeysAndARightClickCloseIt)
{
    ASSERT_NO_FATAL_FAILURE(ToBattle(PANEL_SCENE));
    ICreature* pHero = PlaceHero(MAGE, POINT{3, 2});
    ASSERT_NE(pHero, nullptr);
    ASSERT_NO_FATAL_FAILURE(ViewHeroAt(pHero, 600));
    enum class Act { Esc, Enter, Space, RightPress, LeftPress, SeeThroughPress, CloseButton };
    struct Case {
        const char* szWhy;
        Act eAct;
        bool bCloses;
        bool bSound;
    };
    // Only the right press and the press on a clear pixel are expected to play the close sound;
    // the keys and the close button shut the panel without it. The left press on the ground is the
    // one case that must leave it open.
    const Case cases[] = {
        {"Esc", Act::Esc, true, false},
        {"Enter", Act::Enter, true, false},
        {"Space", Act::Space, true, false},
        {"a right press on its ground", Act::RightPress, true, true},
        {"a left press on its ground", Act::LeftPress, false, false},
        {"a press where it lets clicks through", Act::SeeThroughPress, true, true},
        {"its close button", Act::CloseButton, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhy);
        Open(pHero);
        ASSERT_TRUE(PanelShown());
        // After Open, since opening the panel plays SoundId::Close as well.
        ClearSounds();
        // With the hero at 600 the panel's corner is at (136, 125), so the ground point used below
        // is (336, 155).
        const RECT rc = RectOf(Panel());
        // Between the rows of buttons, right of the middle one's column.
        const LPARAM lGround = MAKELPARAM(rc.left + 200, rc.top + 30);
        switch (c.eAct) {
        case Act::Esc: EXPECT_EQ(g_pWndMgr->OnMessage(WM_KEYDOWN, VK_ESCAPE, 0), 0) << "taken"; break;
        case Act::Enter: EXPECT_EQ(g_pWndMgr->OnMessage(WM_KEYDOWN, VK_RETURN, 0), 0) << "taken"; break;
        case Act::Space: EXPECT_EQ(g_pWndMgr->OnMessage(WM_KEYDOWN, VK_SPACE, 0), 0) << "taken"; break;
        case Act::RightPress:
            // Each click goes through the manager as a move, a press and a release. The press
            // carries the flag of the button held down; the release carries 0, as no button is
            // held any more.
            g_pWndMgr->OnMessage(WM_MOUSEMOVE, 0, lGround);
            g_pWndMgr->OnMessage(WM_RBUTTONDOWN, MK_RBUTTON, lGround);
            g_pWndMgr->OnMessage(WM_RBUTTONUP, 0, lGround);
            break;
        case Act::LeftPress:
            g_pWndMgr->OnMessage(WM_MOUSEMOVE, 0, lGround);
            g_pWndMgr->OnMessage(WM_LBUTTONDOWN, MK_LBUTTON, lGround);
            g_pWndMgr->OnMessage(WM_LBUTTONUP, 0, lGround);
            break;
        case Act::SeeThroughPress:
            // The skin's rounded corner is clear.
            ASSERT_TRUE(Panel()->IsTransparentAt(rc.left, rc.top));
            // The panel's handler is called directly, so this tests its own answer to a press on a
            // clear pixel and not the manager's choice of window. It is a left press and yet
            // closes, unlike the one on the solid ground.
            Panel()->OnMouseDown(MOUSE_LEFT, 0, rc.left, rc.top);
            break;
        case Act::CloseButton: {
            const RECT rcClose = RectOf(Panel()->GetCloseButton());
            const LPARAM lPos = MAKELPARAM((rcClose.left + rcClose.right) / 2, (rcClose.top + rcClose.bottom) / 2);
            g_pWndMgr->OnMessage(WM_MOUSEMOVE, 0, lPos);
            g_pWndMgr->OnMessage(WM_LBUTTONDOWN, MK_LBUTTON, lPos);
            g_pWndMgr->OnMessage(WM_LBUTTONUP, 0, lPos);
            break;
        }
        }
        EXPECT_EQ(PanelShown(), !c.bCloses);
        EXPECT_EQ(m_sound.played, c.bSound ? std::vector<int>{ToInt(SoundId::Close)} : std::vector<int>{});
        // The left press leaves the panel up, so it is hidden here for the next case to start from
        // a closed one.
        g_pWndMgr->ShowWnd(ToInt(WndId::ThingInfo), false);
    }
}

TEST_F(ThingInfoHandTest, ThingInfo_ALevelMayForbidItAndClosingItClosesTheSkillQuestion)
{
    struct Case {
        const char* szWhy;
        int32_t lScene;
        bool bHero;
        bool bShown;
    };
    // One flag, bShown, decides everything checked below: where the panel opens, the earlier
    // question stays, one sound plays and the hero's id is held; where it is refused, the question
    // goes too, nothing plays and the id is 0.
    const Case cases[] = {
        {"a level that allows it", PANEL_SCENE, true, true},
        {"no hero", PANEL_SCENE, false, false},
        {"the scene's no-panel column", NO_PANEL_SCENE, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhy);
        ASSERT_NO_FATAL_FAILURE(ToBattle(c.lScene));
        ICreature* pHero = c.bHero ? PlaceHero(MAGE, POINT{3, 2}) : nullptr;
        ASSERT_EQ(pHero != nullptr, c.bHero);
        // A skill purchase question up from an earlier panel.
        AskForSkill();
        ASSERT_TRUE(Shown(WndId::MsgBox));
        ClearSounds();
        Open(pHero);
        EXPECT_EQ(PanelShown(), c.bShown);
        EXPECT_EQ(Shown(WndId::MsgBox), c.bShown) << "the question goes with the panel";
        EXPECT_EQ(m_sound.played.size(), c.bShown ? 1u : 0u);
        // pHero is read only when bShown is set, and in the table that is never so without a hero.
        EXPECT_EQ(Panel()->GetCreatureUID(), c.bShown ? pHero->GetUID() : 0);
        g_pWndMgr->ShowWnd(ToInt(WndId::MsgBox), false);
        g_pSceneMgr->Release();
    }
    // No scene at all.
    ASSERT_NO_FATAL_FAILURE(ToBattle(PANEL_SCENE));
    ICreature* pHero = PlaceHero(MAGE, POINT{3, 2});
    ASSERT_NE(pHero, nullptr);
    Open(pHero);
    ASSERT_TRUE(PanelShown());
    // The scene is released with the panel still up, so the panel has to notice that its hero went
    // with it.
    g_pSceneMgr->Release();
    EXPECT_FALSE(PanelShown()) << "the hero left with the scene";
}

TEST_F(ThingInfoHandTest, ThingInfo_AHeroLeavingClosesOnlyItsOwnPanelsQuestionNeverTheQuitPrompt)
{
    struct Case {
        const char* szWhy;
        bool bClosedFirst;  // the panel closed by the player before the hero goes
        bool bSkillQuestion;
        bool bBoxStays;
    };
    // The message box is shared by the quit prompt and the skill question. A leaving hero may take
    // down only the question his panel asked, whether or not that panel is still open.
    const Case cases[] = {
        {"the quit prompt over the hero's panel", false, false, true},
        {"the quit prompt after the panel was closed", true, false, true},
        {"the panel's own skill question", false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhy);
        ASSERT_NO_FATAL_FAILURE(ToBattle(PANEL_SCENE));
        ICreature* pHero = PlaceHero(MAGE, POINT{3, 2});
        ASSERT_NE(pHero, nullptr);
        Open(pHero);
        ASSERT_TRUE(PanelShown());
        // Esc is sent before any box is up, so that it closes the panel and not the question.
        if (c.bClosedFirst)
            g_pWndMgr->OnMessage(WM_KEYDOWN, VK_ESCAPE, 0);
        if (c.bSkillQuestion)
            AskForSkill();
        else
            g_pWndMgr->AskQuit();
        ASSERT_TRUE(Shown(WndId::MsgBox));
        // A copy, taken before the hero goes. Comparing the listener afterwards shows that the box
        // still up is the same question and was not replaced by another.
        const ST_MsgBoxMsg asked = MsgBox()->GetMsg();
        IMapThing::Destroy(pHero);
        EXPECT_FALSE(PanelShown());
        EXPECT_EQ(Panel()->GetCreatureUID(), 0);
        EXPECT_EQ(Shown(WndId::MsgBox), c.bBoxStays);
        if (c.bBoxStays) {
            EXPECT_EQ(MsgBox()->GetMsg().pListener, asked.pListener) << "the same question";
        }
        g_pWndMgr->ShowWnd(ToInt(WndId::MsgBox), false);
        g_pSceneMgr->Release();
    }
}

TEST_F(ThingInfoHandTest, ThingInfo_EverySkillsNameAndPriceFitTheirButtonInBothLanguages)
{
    for (int32_t lLanguage : {0, 1}) {
        SCOPED_TRACE(lLanguage);
        ASSERT_NO_FATAL_FAILURE(RestartInLanguage(lLanguage));
        ASSERT_NO_FATAL_FAILURE(ToBattle(PANEL_SCENE));
        for (int32_t lClass = 0; lClass < 4; ++lClass) {
            const ST_ActorInfo* pClass = g_pConfigMgr->GetActor(lClass);
            ASSERT_NE(pClass, nullptr);
            for (int32_t lSkill : pClass->lSkills)
                g_pUserMgr->SetSkillLv(lSkill, 1);
            // The class number serves as the row too, since the four heroes stand on the map
            // together until the scene is released.
            ICreature* pHero = PlaceHero(lClass, POINT{3, lClass});
            ASSERT_NE(pHero, nullptr);
            Open(pHero);
            ASSERT_TRUE(PanelShown());
            for (int i = 0; i < CWndThingInfo::SKILLS; ++i)
                for (int nChild : {XButton_EquipSkill::CHILD_NAME, XButton_EquipSkill::CHILD_COST}) {
                    // The text is measured in the label's own font, so a change of font, label
                    // width, language text or price can each make this fail.
                    XControlBase* pLabel = Panel()->GetSkillButton(i)->GetChild(nChild);
                    ASSERT_NE(pLabel, nullptr);
                    ASSERT_NE(pLabel->GetFont(), nullptr);
                    const char* szText = pLabel->GetCaption();
                    EXPECT_LE(pLabel->GetFont()->GetTextWidth(szText), pLabel->GetWidth())
                        << "class " << lClass << ": " << szText << " cut at its label's edge";
                }
        }
        g_pSceneMgr->Release();
    }
}

TEST_F(ThingInfoHandTest, ThingInfo_ScreensInBothLanguages)
{
    struct Case {
        int32_t lLanguage;
        const char* szFile;
    };
    const Case cases[] = {{0, "wnd_67.bmp"}, {1, "wnd_67_ch.bmp"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szFile);
        ASSERT_NO_FATAL_FAILURE(RestartInLanguage(c.lLanguage));
        ASSERT_TRUE(g_pSceneMgr->EnterScene(PANEL_SCENE));
        // Here the opening view is started and ended before the battle, which ToBattle leaves out,
        // so the picture is taken after the level's usual steps.
        ASSERT_TRUE(g_pSceneMgr->StartSceneView(false));
        ASSERT_TRUE(g_pSceneMgr->EndSceneView());
        g_pSceneMgr->ChangeSceneModule(ScenePhase::BattleReady);
        g_pSceneMgr->ChangeSceneModule(ScenePhase::Battle);
        const ST_ActorInfo* pClass = g_pConfigMgr->GetActor(MAGE);
        ASSERT_NE(pClass, nullptr);
        // Four of the five learned: the fifth button stays empty.
        for (int i = 0; i < 4; ++i)
            g_pUserMgr->SetSkillLv(pClass->lSkills[i], 1);
        ICreature* pHero = PlaceHero(MAGE, POINT{3, 2});
        ASSERT_NE(pHero, nullptr);
        // At 800 the panel opens to the left of the hero, from x 336 to 756, and both are in the
        // picture.
        ASSERT_NO_FATAL_FAILURE(ViewHeroAt(pHero, 800));
        Frames(1000);  // the hero's arrival over
        Open(pHero);
        ASSERT_TRUE(PanelShown());
        SaveScreen(c.szFile);
        g_pSceneMgr->Release();
    }
}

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
    // The box is 190 wide, so direction 0 at (300, 200) gives a left of 300 + 9 - 95 = 214 and a
    // top of 238. Direction 2 shifts by -9 instead: 512 - 9 - 95 = 408. At the edge, 1000 + 38 +
    // 190 = 1228 would pass 1024, so the left becomes 1024 - 190 = 834.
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
        // Without this the hints of earlier cases would still be listed, and entry 0 would not be
        // this case's hint.
        g_pWndMgr->ClearHand();
        g_pWndMgr->ShowHand(c.lDir, c.pt.x, c.pt.y, HINT_TIP, HINT_WIDTH);
        ASSERT_EQ(m_pHand->GetHands().size(), 1u);
        PaintWindows();
        const CHandTip* pHint = m_pHand->GetHands()[0];
        const RECT rcFrame = RectOf(pHint->GetFrame());
        const int w = rcFrame.right - rcFrame.left;
        const int h = rcFrame.bottom - rcFrame.top;
        EXPECT_EQ(w, HINT_WIDTH + 10);
        // The height follows from the number of text lines and so is only given a lower bound; the
        // expected corners are worked out from the measured size.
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
    // Top left of the square that AreaSum reads: from (486, 258) it covers 48 px each way and
    // takes in the point (512, 300).
    const int x = 512 - 26;
    const int y = 300 - 42;
    std::vector<int64_t> sums;
    for (int i = 0; i < 4; ++i) {
        PaintWindows();
        sums.push_back(AreaSum(x, y));
        // The clock moves on by 200 after each paint, so the four paints are at 0, 200, 400 and
        // 600. The picture must change at each step and be back after two, which makes paints 0
        // and 2 equal, and 1 and 3.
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
    // A copy of the list, because ClearHand empties the window's own. The hints it points to
    // outlive the clearing, which is why first[0] can still be asked below.
    const std::vector<CHandTip*> first = m_pHand->GetHands();
    ASSERT_EQ(first.size(), 3u);
    g_pWndMgr->ClearHand();
    EXPECT_TRUE(m_pHand->GetHands().empty());
    EXPECT_FALSE(first[0]->GetFrame()->IsVisible());
    g_pWndMgr->ShowHand(1, 200, 200, 0, 0);
    ASSERT_EQ(m_pHand->GetHands().size(), 1u);
    EXPECT_EQ(m_pHand->GetHands()[0], first[0]) << "the first freed hint";
    // Still 3: the fourth call took a freed hint and made none. Its new x of 200 shows that the
    // reused hint carries the new call's values.
    EXPECT_EQ(m_pHand->GetMadeCount(), 3);
    EXPECT_EQ(m_pHand->GetHands()[0]->GetHint().x, 200);

    // Every hint shown: a further one is ignored.
    for (int i = 1; i < CWndHand::MAX_HINTS + 5; ++i)
        g_pWndMgr->ShowHand(0, i, 100, i % 2 ? HINT_TIP : 0, HINT_WIDTH);
    // One hint was already up and the loop adds 104 calls, for i from 1 to 104. The first 99 fill
    // the pool to 100 and the last 5 are dropped. Odd and even i alternate between hints with a
    // box and hands alone.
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
        // The three hints are up together, with boxes of two different widths and one hand without
        // a box, so a single picture shows them all.
        g_pWndMgr->ShowHand(2, 512, 525, HINT_TIP, 200);
        g_pWndMgr->ShowHand(0, 300, 200, 0, 0);
        Frames(100);
        SaveScreen(c.szFile);
        g_pWndMgr->ClearHand();
        g_pSceneMgr->Release();
    }
}

// What was under a closed panel is painted as if it had never opened: nothing of its skill
// buttons stays, whether the player closed it or the level's end did, its new-skill notice up.
TEST_F(ThingInfoHandTest, ThingInfo_ClosedItLeavesNothingOfItsButtonsOnTheScreen)
{
    enum class End { RightPress, LevelWonWithNotice };
    struct Case {
        const char* szWhy;
        End eEnd;
    };
    const Case cases[] = {
        {"a right press on a hovered skill", End::RightPress},
        {"the level won, the new-skill notice shown", End::LevelWonWithNotice},
    };
    // A plain id, so it stays usable after Run restarts the game and the config is read again.
    const int32_t lNewSkill = g_pConfigMgr->GetActor(MAGE)->lSkills[1];
    // The windows, made afresh, painted after the case with or without the panel opened first;
    // where it opened is kept.
    RECT rcPanel{};
    // Returns the pixels of the panel's place, or an empty list when a step failed. The ASSERT
    // macros need a function returning void, so failures inside are asked for with HasFatalFailure
    // and the caller asks again.
    const auto Run = [&](const Case& c, bool bOpen) {
        std::vector<uint16_t> v;
        RestartInLanguage(0);
        if (HasFatalFailure())
            return v;
        ToBattle(PANEL_SCENE);
        if (HasFatalFailure())
            return v;
        for (int32_t lSkill : g_pConfigMgr->GetActor(MAGE)->lSkills)
            g_pUserMgr->SetSkillLv(lSkill, 1);
        ICreature* pHero = PlaceHero(MAGE, POINT{3, 2});
        EXPECT_NE(pHero, nullptr);
        if (!pHero)
            return v;
        ViewHeroAt(pHero, 600);
        if (bOpen) {
            Open(pHero);
            // Stored outside the lambda because the run without the panel must read the same
            // rectangle. The run that opens it therefore has to come first.
            rcPanel = RectOf(Panel());
        }
        // The mouse over its middle skill.
        const RECT rcSkill = RectOf(Panel()->GetSkillButton(2));
        const LPARAM lPos = MAKELPARAM((rcSkill.left + rcSkill.right) / 2, (rcSkill.top + rcSkill.bottom) / 2);
        g_pWndMgr->OnMessage(WM_MOUSEMOVE, 0, lPos);
        Frames(1000);
        PaintWindows();
        switch (c.eEnd) {
        case End::RightPress:
            g_pWndMgr->OnMessage(WM_RBUTTONDOWN, MK_RBUTTON, lPos);
            g_pWndMgr->OnMessage(WM_RBUTTONUP, 0, lPos);
            break;
        case End::LevelWonWithNotice:
            // The level is won before the notice opens, and the panel must be gone by then without
            // any click or key.
            g_pSceneMgr->ChangeSceneModule(ScenePhase::BattleWon);
            g_pWndMgr->SendWndMsg(ToInt(WndId::NewSkill), WND_MSG_OPEN, lNewSkill, 0);
            EXPECT_TRUE(Shown(WndId::NewSkill));
            break;
        }
        EXPECT_FALSE(PanelShown());
        PaintWindows();
        for (LONG y = rcPanel.top; y < rcPanel.bottom; ++y)
            for (LONG x = rcPanel.left; x < rcPanel.right; ++x)
                v.push_back(m_screen.Get()->GetPixel(x, y));
        // Released before returning, so that the next run enters the scene anew.
        g_pSceneMgr->Release();
        return v;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhy);
        const std::vector<uint16_t> closed = Run(c, true);
        ASSERT_FALSE(HasFatalFailure());
        const std::vector<uint16_t> never = Run(c, false);
        ASSERT_FALSE(HasFatalFailure());
        // Two empty lists would compare equal, so a run that read no pixels must fail here.
        ASSERT_FALSE(closed.empty());
        // Compared inside EXPECT_TRUE so that a failure prints the short message and not two long
        // lists of pixels.
        EXPECT_TRUE(never == closed) << "the panel's place painted differently";
    }
}

}  // namespace
