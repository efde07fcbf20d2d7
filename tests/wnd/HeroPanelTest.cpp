// The hero panel (62) with its bag (63) and skill page (64) on the game's windows over the sample
// scenes, the real hero manager behind them; the battle stage, the story and the control module
// stand aside. The main bar's messages open, switch and close the pages, the keys close them all,
// the panel shows the chosen hero and lights the boxes that take carried goods, and the pages
// save only outside a level. The screenshots show the panel with each page over a level's map in
// both languages.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "combat/SkillHost.h"
#include "combat/SkillMgr.h"
#include "common/CursorItem.h"
#include "common/GlobalSetting.h"
#include "platform/win/WinApi.h"
#include "scene/HeroMgr.h"
#include "scene/SceneMgr.h"
#include "scene/UserData.h"
#include "scene/UserDataFile.h"
#include "scene/UserMgr.h"
#include "tests/support/LevelKit.h"
#include "ui/Button.h"
#include "ui/ProgressBar.h"
#include "ui/WndSysHelper.h"
#include "wnd/ButtonHead.h"
#include "wnd/ButtonSkill.h"
#include "wnd/ItemBox.h"
#include "wnd/SubWndSkill.h"
#include "wnd/ViewBoxMgr.h"
#include "wnd/WndBag.h"
#include "wnd/WndHero.h"
#include "wnd/WndInfo.h"
#include "wnd/WndMgr.h"
#include "wnd/WndSkill.h"
#include "world/ConfigMgr.h"
#include "world/Creature.h"
#include "world/Goods.h"
#include "world/HeroDataHost.h"
#include "world/ResCreateMgr.h"
#include "world/WndId.h"
#include "world/WndMsgId.h"

namespace {

// The hero numbers do triple duty: they pick the actor in the configuration, the creature in the
// hero manager and the container of worn goods. KNIGHT as 0 therefore also means GetContainer(0),
// and changing a number moves all three lookups.
constexpr int32_t KNIGHT = 0;
constexpr int32_t MAGE = 2;
constexpr int32_t LEVEL_SCENE = 102;
// Goods by the boxes they are worn in.
constexpr int32_t MAGE_STAFF = 3001;
constexpr int32_t MAGE_CLOAK = 3401;
constexpr int32_t KNIGHT_SWORD = 1001;
constexpr int32_t AMULET = 5501;
constexpr int32_t RING = 5601;
constexpr int32_t TIP_BAG_IN_LEVEL = 13;

// The creature's own values, past the rules that derive some of them, to set up a case.
struct CPropDoor : ICreature {
    using ICreature::m_aProps;
};

// The using declaration makes the inherited array nameable from outside, yet the pointer taken
// through CPropDoor still has the type "member of ICreature". It can thus be applied to a creature
// of another class with no cast. The write here tells no window, so a caller that checks a caption
// must call UpdateWnd afterwards.
void SetRawProp(ICreature* pCreature, int32_t lId, int32_t lValue)
{
    (pCreature->*&CPropDoor::m_aProps)[lId] = lValue;
}

// The helpers act as a player does, by messages, keys and clicks handed to g_pWndMgr, and read
// back what the windows show.
class HeroPanelTest : public test::QuietSceneWindowsTest {
protected:
    HeroPanelTest()
    {
        m_bHeroes = true;
        m_bGameSkillHost = true;  // the skills' icons
    }

    static CWndHero* Panel() { return dynamic_cast<CWndHero*>(g_pWndMgr->GetWnd(ToInt(WndId::Hero))); }
    static CWndBag* BagPage() { return dynamic_cast<CWndBag*>(g_pWndMgr->GetWnd(ToInt(WndId::Bag))); }
    static CWndSkill* SkillPage() { return dynamic_cast<CWndSkill*>(g_pWndMgr->GetWnd(ToInt(WndId::Skill))); }
    // The message names mislead: for the hero panel WND_MSG_OPEN asks for the bag and
    // WND_MSG_CLOSE asks for the skill page. Either one closes everything when its own page is
    // already showing with the panel.
    static int Send(int nMsg) { return g_pWndMgr->SendWndMsg(ToInt(WndId::Hero), nMsg, 0, 0); }
    static int Key(WPARAM wKey) { return g_pWndMgr->OnMessage(WM_KEYDOWN, wKey, 0); }
    // Panel, bag, skill page.
    static std::vector<bool> ShownSet() { return {Shown(WndId::Hero), Shown(WndId::Bag), Shown(WndId::Skill)}; }
    static std::string Caption(int nChild) { return Panel()->GetChild(nChild)->GetCaption(); }
    static void Click(XControlBase* pCtl)
    {
        // Aims at the middle of the control: edges 100 and 138 give 119. Move, press and release
        // go to the window manager with no mention of pCtl, so it is the position that decides who
        // gets the click.
        RECT rc;
        pCtl->GetRect(&rc);
        const LPARAM lPos = MAKELPARAM((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
        g_pWndMgr->OnMessage(WM_MOUSEMOVE, 0, lPos);
        g_pWndMgr->OnMessage(WM_LBUTTONDOWN, MK_LBUTTON, lPos);
        g_pWndMgr->OnMessage(WM_LBUTTONUP, 0, lPos);
    }
    // The goods in the bag at the location.
    static CGoods* ToBag(int32_t lGoodsId, int32_t lLocation)
    {
        CGoods* pGoods = g_pResCreateMgr->CreateGoods(lGoodsId, 0, 1000);
        EXPECT_NE(pGoods, nullptr) << lGoodsId;
        if (pGoods) {
            EXPECT_TRUE(g_pUserMgr->GetContainer(CONTAINER_BAG)->AddGoods(pGoods, lLocation)) << lGoodsId;
        }
        return pGoods;
    }
    static std::set<int> LitEquipBoxes()
    {
        std::set<int> lit;
        XViewBoxMgr* pGrid = Panel()->GetEquipGrid();
        for (int i = 0; i < pGrid->GetBoxCount(); ++i)
            if (pGrid->GetBox(i)->IsHighlighted())
                lit.insert(i);
        return lit;
    }
    // The level shows its intro, before the battle: the loading screen is gone.
    static void ToIntro()
    {
        // An ASSERT leaves just this function, not the test that called it. Callers wrap the call
        // in ASSERT_NO_FATAL_FAILURE so that a level that failed to load ends the test too.
        ASSERT_TRUE(g_pSceneMgr->EnterScene(LEVEL_SCENE));
        ASSERT_TRUE(g_pSceneMgr->StartSceneView(false));
        ASSERT_EQ(Phase(), ScenePhase::Intro);
    }
    // The level loaded, its battle running.
    static void ToBattle()
    {
        ASSERT_NO_FATAL_FAILURE(ToIntro());
        // The intro is ended before the battle's phases are set, and Battle is reached by way of
        // BattleReady. The last check makes sure that what a test then does really happens in the
        // battle.
        ASSERT_TRUE(g_pSceneMgr->EndSceneView());
        g_pSceneMgr->ChangeSceneModule(ScenePhase::BattleReady);
        g_pSceneMgr->ChangeSceneModule(ScenePhase::Battle);
        ASSERT_EQ(Phase(), ScenePhase::Battle);
    }

    // The skills' names in the language the windows speak; the skills read before stay until
    // the test ends, for the heroes made from them.
    void ReadSkillsInLanguage()
    {
        // The old manager is moved aside, not destroyed, because heroes already made still refer
        // to its skills.
        m_vecEarlierSkills.push_back(std::move(m_pSkills));
        m_pSkills = std::make_unique<CSkillMgr>();
        // The global has to be moved along by hand, or it would go on naming the earlier manager.
        g_pSkillMgr = m_pSkills.get();
        ASSERT_TRUE(m_pSkills->Init()) << ::testing::PrintToString(m_log.errors);
    }

    std::vector<std::unique_ptr<CSkillMgr>> m_vecEarlierSkills;
};

TEST_F(HeroPanelTest, TheMainBarsMessagesOpenSwitchAndCloseThePages)
{
    struct Case {
        const char* szName;
        std::vector<int> msgs;
        std::vector<bool> shown;  // panel, bag, skill page
    };
    // Each case starts with all three windows closed. For the third, the first message gives
    // {true, true, false}; the second asks for the other page, so the panel stays and the pages
    // change places: {true, false, true}. Asking for the page already shown closes the panel as
    // well.
    const Case cases[] = {
        {"bag", {WND_MSG_OPEN}, {true, true, false}},
        {"bag twice closes", {WND_MSG_OPEN, WND_MSG_OPEN}, {false, false, false}},
        {"bag then skills switches", {WND_MSG_OPEN, WND_MSG_CLOSE}, {true, false, true}},
        {"skills", {WND_MSG_CLOSE}, {true, false, true}},
        {"skills twice closes", {WND_MSG_CLOSE, WND_MSG_CLOSE}, {false, false, false}},
        {"skills then bag switches", {WND_MSG_CLOSE, WND_MSG_OPEN}, {true, true, false}},
        {"closed and open again", {WND_MSG_OPEN, WND_MSG_OPEN, WND_MSG_OPEN}, {true, true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        for (int nMsg : c.msgs)
            EXPECT_EQ(Send(nMsg), 1);
        EXPECT_EQ(ShownSet(), c.shown);
        // Must succeed even where the case itself has closed the panel, as "bag twice closes"
        // does. It also brings the next case back to the closed state; a panel left open would
        // turn its first message into a switch or a close.
        ASSERT_TRUE(g_pWndMgr->ShowWnd(ToInt(WndId::Hero), false));
        EXPECT_EQ(ShownSet(), (std::vector<bool>{false, false, false})) << "closing the panel closes its pages";
    }
    // A page a lesson opened alone gets its panel with the next message.
    g_pWndMgr->ShowWnd(ToInt(WndId::Skill), true);
    // The skill page is showing here, but its panel is not. The message must not count as a second
    // press and close the page: the panel comes up and the page stays.
    Send(WND_MSG_CLOSE);
    EXPECT_EQ(ShownSet(), (std::vector<bool>{true, false, true}));
    // The title closes it all.
    g_GlobalSetting.SetScenePhase(ScenePhase::TitleMenu);
    // The event carries just zeros, so the new phase has to be in g_GlobalSetting before it is
    // sent.
    g_pWndMgr->OnEvent(ToInt(WndEventId::ScenePhase), 0, 0);
    EXPECT_EQ(ShownSet(), (std::vector<bool>{false, false, false}));
}

TEST_F(HeroPanelTest, EscEnterAndSpaceCloseThePanelAndItsPagesAndGoNoFurther)
{
    // The battle gives Esc a second meaning: with no panel open it brings up the pause menu. The
    // last step uses this to show that the earlier presses were stopped by the panel.
    ASSERT_NO_FATAL_FAILURE(ToBattle());
    struct Case {
        const char* szName;
        WPARAM wKey;
        int nPage;
    };
    const Case cases[] = {{"Esc on the bag", VK_ESCAPE, WND_MSG_OPEN},
                          {"Esc on the skills", VK_ESCAPE, WND_MSG_CLOSE},
                          {"Enter", VK_RETURN, WND_MSG_OPEN},
                          {"Space", VK_SPACE, WND_MSG_CLOSE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        Send(c.nPage);
        ASSERT_TRUE(Shown(WndId::Hero));
        EXPECT_EQ(Key(c.wKey), 0) << "taken";
        EXPECT_EQ(ShownSet(), (std::vector<bool>{false, false, false}));
        EXPECT_FALSE(Shown(WndId::GameMenu));
    }
    // Without the panel the same Esc opens the pause menu.
    Key(VK_ESCAPE);
    EXPECT_TRUE(Shown(WndId::GameMenu));
}

TEST_F(HeroPanelTest, ThePanelShowsTheHerosValuesAndItsReductionAsAPerCentWithTwoDecimals)
{
    ICreature* pMage = g_pHeroMgr->GetHero(MAGE);
    ASSERT_NE(pMage, nullptr);
    g_pUserMgr->SetHeroLv(MAGE, 2);
    g_pUserMgr->SetHeroExp(MAGE, 50);
    Send(WND_MSG_OPEN);
    EXPECT_EQ(Caption(CWndHero::CHILD_NAME), g_pConfigMgr->GetActor(MAGE)->szName);
    EXPECT_EQ(Caption(CWndHero::CHILD_LEVEL), "2");
    // The bar runs to the experience listed for the hero's present level, 2, and not for the one
    // after it.
    EXPECT_EQ(Panel()->GetExpBar()->GetMax(), g_pConfigMgr->GetActorLv(MAGE, 2).lExp);
    EXPECT_EQ(Panel()->GetExpBar()->GetPos(), 50);
    EXPECT_EQ(Caption(CWndHero::CHILD_MAX_HP), std::to_string(pMage->GetCrtPropNum(CrtProp::MaxHP)));
    EXPECT_EQ(Caption(CWndHero::CHILD_ATTACK), std::to_string(pMage->GetCrtPropNum(CrtProp::Attack)));
    EXPECT_EQ(Caption(CWndHero::CHILD_DEFENCE), std::to_string(pMage->GetCrtPropNum(CrtProp::DefenseRating)));

    struct Case {
        int32_t lPerTenThousand;
        const char* szShown;
    };
    // The value counts ten-thousandths, so dividing by 100 gives the per cent and the remainder
    // the two decimals. The small values test the padding: 5 splits into 0 and 05, 909 into 9 and
    // 09.
    const Case cases[] = {{0, "0.00%"}, {10000, "100.00%"}, {1234, "12.34%"}, {5, "0.05%"}, {909, "9.09%"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lPerTenThousand);
        SetRawProp(pMage, CrtProp::DamageReduce, c.lPerTenThousand);
        g_pWndMgr->UpdateWnd(ToInt(WndId::Hero), 0, 0);
        EXPECT_EQ(Caption(CWndHero::CHILD_REDUCTION), c.szShown);
    }
}

TEST_F(HeroPanelTest, WithoutItsHeroesThePanelShowsNoValuesAndNoFigure)
{
    Send(WND_MSG_OPEN);
    const std::string strAttack = Caption(CWndHero::CHILD_ATTACK);
    ASSERT_FALSE(strAttack.empty());
    m_screen.Get()->Fill(0, nullptr);
    CWndSysHelper::Paint(m_screen.Get());
    // One pixel, 30 above the figure's point, stands for the whole figure. The same spot is read
    // again without the hero, and a different value shows that the figure is gone.
    const uint16_t wWithFigure = m_screen.Get()->GetPixel(8 + CWndHero::FIGURE_X, 8 + CWndHero::FIGURE_Y - 30);
    // The heroes are made only once the hero manager starts.
    g_pHeroMgr->Release();
    ASSERT_EQ(g_pHeroMgr->GetHero(MAGE), nullptr);
    g_pWndMgr->UpdateWnd(ToInt(WndId::Hero), 0, 0);
    // The name comes from the configuration and stays, while the captions below are read from the
    // creature and go blank.
    EXPECT_EQ(Caption(CWndHero::CHILD_NAME), g_pConfigMgr->GetActor(MAGE)->szName);
    for (int nChild :
         {CWndHero::CHILD_MAX_HP, CWndHero::CHILD_ATTACK, CWndHero::CHILD_DEFENCE, CWndHero::CHILD_REDUCTION})
        EXPECT_EQ(Caption(nChild), "") << nChild;
    m_screen.Get()->Fill(0, nullptr);
    CWndSysHelper::Paint(m_screen.Get());
    EXPECT_NE(m_screen.Get()->GetPixel(8 + CWndHero::FIGURE_X, 8 + CWndHero::FIGURE_Y - 30), wWithFigure)
        << "no figure";
    ASSERT_TRUE(g_pHeroMgr->Init());
    g_pWndMgr->UpdateWnd(ToInt(WndId::Hero), 0, 0);
    EXPECT_EQ(Caption(CWndHero::CHILD_ATTACK), strAttack);
}

TEST_F(HeroPanelTest, CarriedGoodsLightTheEquipmentBoxesThatTakeThem)
{
    struct Case {
        int32_t lGoodsId;
        std::set<int> lit;
    };
    // The numbers are box places in the hero's equipment. An amulet fits one box, a ring either of
    // two, so a carried ring lights both 5 and 6.
    const Case cases[] = {{MAGE_STAFF, {0}}, {MAGE_CLOAK, {7}}, {AMULET, {4}}, {RING, {5, 6}}};
    Send(WND_MSG_OPEN);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lGoodsId);
        ASSERT_NE(ToBag(c.lGoodsId, 0), nullptr);
        Click(BagPage()->GetGrid()->GetBox(0));
        ASSERT_EQ(g_pWndMgr->GetCursorItemType(), CURSOR_ITEM_GOODS);
        EXPECT_EQ(LitEquipBoxes(), c.lit);
        // The cursor is emptied before the bag, so that it does not go on carrying goods that
        // Clear takes away.
        g_pWndMgr->ClearCursorItem();
        EXPECT_EQ(LitEquipBoxes(), std::set<int>{}) << "nothing carried";
        g_pUserMgr->GetContainer(CONTAINER_BAG)->Clear();
    }
    // The sell tool is no goods.
    Click(BagPage()->GetSellButton());
    ASSERT_EQ(g_pWndMgr->GetCursorItemType(), CURSOR_ITEM_SELL_TOOL);
    EXPECT_EQ(LitEquipBoxes(), std::set<int>{});
}

TEST_F(HeroPanelTest, ThePagesSaveAsTheyCloseOnlyOutsideALevel)
{
    struct Case {
        const char* szName;
        bool bInLevel;
        WndId eShown;
        WndId eHidden;  // what is hidden to close it
        bool bSaved;
    };
    const Case cases[] = {
        {"bag before the battle", false, WndId::Bag, WndId::Bag, true},
        {"skills before the battle", false, WndId::Skill, WndId::Skill, true},
        {"the panel with its bag", false, WndId::Bag, WndId::Hero, true},
        {"bag in the battle", true, WndId::Bag, WndId::Bag, false},
        {"skills in the battle", true, WndId::Skill, WndId::Skill, false},
        {"the panel with its skills in the battle", true, WndId::Skill, WndId::Hero, false},
    };
    // Raised by one in every case, 101 in the first and 106 in the last, so that the user's data
    // differs from the file each time.
    int32_t lSouls = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        // For saving, the intro still counts as outside a level; it is the battle that forbids it.
        if (c.bInLevel) {
            ASSERT_NO_FATAL_FAILURE(ToBattle());
        } else {
            ASSERT_NO_FATAL_FAILURE(ToIntro());
        }
        Send(c.eShown == WndId::Bag ? WND_MSG_OPEN : WND_MSG_CLOSE);
        ASSERT_TRUE(Shown(c.eShown));
        g_pUserMgr->SetUserValue(UserValue::Souls, ++lSouls);
        // Without this difference the comparison after closing would hold even if nothing had been
        // written.
        ASSERT_NE(SaveOnDisk(), AssembledSave());
        g_pWndMgr->ShowWnd(ToInt(c.eHidden), false);
        ASSERT_FALSE(Shown(c.eShown));
        EXPECT_EQ(SaveOnDisk() == AssembledSave(), c.bSaved);
        g_pSceneMgr->Release();
    }
}

TEST_F(HeroPanelTest, ArrangeAndTheSellToolWorkOnlyOutsideALevel)
{
    struct Case {
        const char* szName;
        bool bInLevel;
    };
    for (const Case& c : {Case{"before the battle", false}, Case{"in the battle", true}}) {
        SCOPED_TRACE(c.szName);
        if (c.bInLevel) {
            ASSERT_NO_FATAL_FAILURE(ToBattle());
        } else {
            ASSERT_NO_FATAL_FAILURE(ToIntro());
        }
        CContainer* pBag = g_pUserMgr->GetContainer(CONTAINER_BAG);
        // Place 40 is far from the front, so finding the amulet in place 0 afterwards proves that
        // the bag was arranged.
        CGoods* pLast = ToBag(AMULET, 40);
        Send(WND_MSG_OPEN);
        auto* pInfo = dynamic_cast<CWndInfo*>(g_pWndMgr->GetWnd(ToInt(WndId::Info)));
        ASSERT_NE(pInfo, nullptr);
        Click(BagPage()->GetArrangeButton());
        EXPECT_EQ(pBag->GetGoods(0) == pLast, !c.bInLevel) << "sorted to the front";
        Click(BagPage()->GetSellButton());
        EXPECT_EQ(g_pWndMgr->GetCursorItemType(), c.bInLevel ? CURSOR_ITEM_NONE : CURSOR_ITEM_SELL_TOOL);
        EXPECT_EQ(pInfo->GetTipID(), c.bInLevel ? TIP_BAG_IN_LEVEL : 0);
        // The refusal's tip is gone after its second.
        Frames(1100);
        EXPECT_EQ(pInfo->GetTipID(), 0);
        g_pWndMgr->ClearCursorItem();
        pBag->Clear();
        g_pSceneMgr->Release();
    }
}

TEST_F(HeroPanelTest, ArrangingTheBagPutsCarriedGoodsBackBeforeTheySort)
{
    ASSERT_NO_FATAL_FAILURE(ToIntro());
    CContainer* pBag = g_pUserMgr->GetContainer(CONTAINER_BAG);
    // The places are chosen so that sorting swaps them: the amulet goes from 1 to 0 and the ring
    // takes the box the amulet was picked up from. A cursor still bound to box 1 would then carry
    // off the ring at the next press.
    CGoods* pRing = ToBag(RING, 0);
    CGoods* pAmulet = ToBag(AMULET, 1);  // sorted before the ring
    Send(WND_MSG_OPEN);
    Frames(50);
    Click(BagPage()->GetGrid()->GetBox(1));
    ASSERT_EQ(g_pWndMgr->GetCursorThing(), pAmulet);
    Click(BagPage()->GetArrangeButton());
    Frames(50);
    ASSERT_EQ(pBag->GetGoods(0), pAmulet);
    ASSERT_EQ(pBag->GetGoods(1), pRing);
    EXPECT_EQ(g_pWndMgr->GetCursorItem(), nullptr);
    // A press on a free box afterwards moves nothing: the ring in the amulet's old box stays.
    Click(BagPage()->GetGrid()->GetBox(5));
    EXPECT_EQ(pBag->GetGoods(1), pRing);
    EXPECT_EQ(pBag->GetGoods(5), nullptr);
    g_pWndMgr->ClearCursorItem();
    pBag->Clear();
    g_pSceneMgr->Release();
}

TEST_F(HeroPanelTest, AChosenHeroFillsThePanelAndItsPagesAndAnIntroGoesBackToTheFirst)
{
    g_pUserMgr->SetHeroLv(KNIGHT, 1);
    for (int32_t lSkill : {101, 102, 301})
        g_pUserMgr->SetSkillLv(lSkill, 1);
    for (int32_t lSkill : {103, 302})
        g_pUserMgr->SetSkillLv(lSkill, 0);
    ASSERT_NE(ToBag(KNIGHT_SWORD, 0), nullptr);
    EXPECT_EQ(g_GlobalSetting.m_lHeroIndex, MAGE) << "the first selector's";
    Send(WND_MSG_CLOSE);
    CWndSkill* pSkills = SkillPage();
    EXPECT_EQ(pSkills->GetSlot(0)->GetSkill(), 301);
    EXPECT_TRUE(pSkills->GetSlot(0)->IsLearned());
    EXPECT_FALSE(pSkills->GetSlot(1)->IsLearned());

    // The selectors do not follow the hero numbers: selector 0 is the Mage and selector 1 the
    // Knight. The check keeps the clicks below from testing the wrong hero.
    XButton_Head* pKnight = Panel()->GetSelector(1);
    ASSERT_EQ(pKnight->GetHeroClass(), KNIGHT);
    Click(pKnight);
    EXPECT_EQ(g_GlobalSetting.m_lHeroIndex, KNIGHT);
    EXPECT_TRUE(pKnight->IsSelected());
    EXPECT_FALSE(Panel()->GetSelector(0)->IsSelected());
    EXPECT_EQ(Caption(CWndHero::CHILD_NAME), g_pConfigMgr->GetActor(KNIGHT)->szName);
    EXPECT_EQ(Panel()->GetEquipGrid()->GetContainer(), g_pUserMgr->GetContainer(KNIGHT));
    for (int i = 0; i < CWndSkill::SLOTS; ++i)
        EXPECT_EQ(pSkills->GetSlot(i)->GetSkill(), g_pConfigMgr->GetActor(KNIGHT)->lSkills[i]) << i;
    EXPECT_TRUE(pSkills->GetSlot(0)->IsLearned());
    EXPECT_TRUE(pSkills->GetSlot(1)->IsLearned());
    EXPECT_FALSE(pSkills->GetSlot(2)->IsLearned());

    // The bag veils the Knight's sword while another hero is shown.
    Send(WND_MSG_OPEN);
    XItemBox* pBox = BagPage()->GetGrid()->GetBox(0);
    RECT rc;
    pBox->GetRect(&rc);
    // Adds up the raw 16-bit pixels of the box. The sum is no true brightness, but the veil
    // darkens the same picture, so it falls. Each call repaints first and so sees the hero chosen
    // just before.
    const auto boxSum = [this, &rc] {
        m_screen.Get()->Fill(0, nullptr);
        CWndSysHelper::Paint(m_screen.Get());
        int64_t n = 0;
        for (int y = rc.top; y < rc.bottom; ++y)
            for (int x = rc.left; x < rc.right; ++x)
                n += m_screen.Get()->GetPixel(x, y);
        return n;
    };
    const int64_t nWorn = boxSum();
    Click(Panel()->GetSelector(0));
    EXPECT_EQ(g_GlobalSetting.m_lHeroIndex, MAGE);
    EXPECT_LT(boxSum(), nWorn) << "veiled";

    // Back to the Knight first; with the Mage still chosen, the reset by the level's intro would
    // change nothing and could not be seen.
    Click(pKnight);
    ASSERT_EQ(g_GlobalSetting.m_lHeroIndex, KNIGHT);
    ASSERT_TRUE(g_pSceneMgr->EnterScene(LEVEL_SCENE));
    ASSERT_TRUE(g_pSceneMgr->StartSceneView(false));
    EXPECT_EQ(g_GlobalSetting.m_lHeroIndex, MAGE) << "a level's intro starts from the first hero";
    EXPECT_TRUE(Panel()->GetSelector(0)->IsSelected());
    g_pSceneMgr->Release();
}

TEST_F(HeroPanelTest, TheSkillPageAnswersTheTrainingButtonOnlyWhileShown)
{
    const int nSkill = ToInt(WndId::Skill);
    // Sent straight to the page, WND_MSG_OPEN carries a skill number and does not switch pages as
    // it does at the panel. The answer is 0 while the page is hidden and 1 once it is shown.
    EXPECT_EQ(g_pWndMgr->SendWndMsg(nSkill, WND_MSG_OPEN, 301, 2), 0);
    Send(WND_MSG_CLOSE);
    EXPECT_EQ(g_pWndMgr->SendWndMsg(nSkill, WND_MSG_OPEN, 301, 2), 1);
}

TEST_F(HeroPanelTest, FullWidthCommasOfTheButtonTipsBecomePlainOnesWholeCharactersOnly)
{
    struct Case {
        const char* szName;
        const char* szText;
        const char* szPlain;
    };
    // The comma is the byte pair A3 AC, but it has to be looked for character by character. B0 A3
    // AC 40 is made of B0 A3 and AC 40, so the pair in its middle must stay. A lone A3 at the end
    // has no partner and is kept.
    const Case cases[] = {
        {"one", "\xd5\xfb\xc0\xed\xa3\xac\xc5\xc5\xd0\xf2", "\xd5\xfb\xc0\xed,\xc5\xc5\xd0\xf2"},
        {"two and ASCII", "x\xa3\xacy\xa3\xac", "x,y,"},
        // A character ending in A3 before one starting with AC holds no comma.
        {"across two characters", "\xb0\xa3\xac\x40", "\xb0\xa3\xac\x40"},
        {"a lead byte at the end", "x\xa3", "x\xa3"},
        {"none", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CWndBag::WithPlainCommas(c.szText), c.szPlain) << c.szName;
    EXPECT_EQ(CWndBag::WithPlainCommas(nullptr), "");

    ASSERT_NO_FATAL_FAILURE(RestartInLanguage(1));
    for (XButton* pButton : {BagPage()->GetArrangeButton(), BagPage()->GetSellButton()}) {
        const std::string strTip = pButton->GetToolTipText();
        // The plain comma must really be there; a tip with no comma of either kind would pass the
        // second check alone.
        EXPECT_NE(strTip.find(','), std::string::npos) << strTip;
        EXPECT_EQ(strTip.find("\xa3\xac"), std::string::npos) << strTip;
    }
}

TEST_F(HeroPanelTest, ScreensInBothLanguages)
{
    for (const test::SShotLanguage& c : test::SHOT_LANGUAGES) {
        SCOPED_TRACE(c.lLanguage);
        ASSERT_NO_FATAL_FAILURE(RestartInLanguage(c.lLanguage));
        ASSERT_NO_FATAL_FAILURE(ReadSkillsInLanguage());
        g_pUserMgr->SetHeroLv(MAGE, 3);
        g_pUserMgr->SetHeroExp(MAGE, 150);
        g_pUserMgr->SetSkillLv(301, 3);
        g_pUserMgr->SetSkillLv(302, 1);
        g_pUserMgr->SetSkillLv(303, 2);
        g_pUserMgr->SetSkillExp(303, 40);
        g_pUserMgr->SetSkillLv(304, 1);
        CContainer* pWorn = g_pUserMgr->GetContainer(MAGE);
        for (int32_t lId : {MAGE_STAFF, MAGE_CLOAK, RING})
            if (CGoods* pGoods = g_pResCreateMgr->CreateGoods(lId, 0, 1000))
                pWorn->AddGoods(pGoods, pGoods->GetLocations().front());
        const int32_t bagged[] = {AMULET, KNIGHT_SWORD, RING, MAGE_CLOAK, KNIGHT_SWORD, AMULET, MAGE_STAFF};
        for (size_t i = 0; i < std::size(bagged); ++i)
            ToBag(bagged[i], static_cast<int32_t>(i * 3));
        ASSERT_NO_FATAL_FAILURE(ToBattle());
        Frames(500);
        // The second message switches to the skill page, and the third, meeting that page already
        // open, closes the panel.
        Send(WND_MSG_OPEN);
        SaveScreen(std::string("wnd_62_bag") + c.szSuffix + ".bmp");
        Send(WND_MSG_CLOSE);
        SaveScreen(std::string("wnd_62_skills") + c.szSuffix + ".bmp");
        Send(WND_MSG_CLOSE);
        g_pSceneMgr->Release();
        // The bound is inclusive, so the bag is cleared after the containers numbered below it.
        // The next language then fills empty containers again.
        for (int32_t i = 0; i <= CONTAINER_BAG; ++i)
            g_pUserMgr->GetContainer(i)->Clear();
    }
}

}  // namespace
