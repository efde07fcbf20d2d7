// The hero and skill buttons on the headless battle world with the game's windows: summon heads
// that pay for heroes and the carried hero put down on the map, hero selectors and page buttons
// that tell their listener, skill buttons that give a learned skill for energy, and the training
// button that turns souls into skill progress. The battle stage, the story and the control
// module stand aside, so only the buttons move the game.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "combat/Skill.h"
#include "combat/SkillMgr.h"
#include "combat/SkillPart.h"
#include "common/CursorItem.h"
#include "common/EngineGlobals.h"
#include "common/FunSound.h"
#include "common/GlobalSetting.h"
#include "display/SoundId.h"
#include "engine/EventServer.h"
#include "engine/ResMgr.h"
#include "map/MapMgr.h"
#include "platform/kxengine/ResScript.h"
#include "scene/HeroMgr.h"
#include "scene/HeroMgrHead.h"
#include "scene/SceneMgr.h"
#include "scene/SceneMgrTile.h"
#include "scene/UserMgr.h"
#include "tests/support/LevelKit.h"
#include "tests/support/PlayedSounds.h"
#include "tests/support/TestEnv.h"
#include "ui/WndSysHelper.h"
#include "wnd/ButtonHead.h"
#include "wnd/ButtonPage.h"
#include "wnd/ButtonSkill.h"
#include "wnd/CtlFactory.h"
#include "wnd/HeadClickListener.h"
#include "wnd/HeroCursorItem.h"
#include "wnd/WndInfo.h"
#include "wnd/WndMgr.h"
#include "wnd/WndMsgBox.h"
#include "world/ConfigMgr.h"
#include "world/CreateInfo.h"
#include "world/Creature.h"
#include "world/CreaturePart.h"
#include "world/FunThing.h"
#include "world/GameEvt.h"
#include "world/MagicEle.h"
#include "world/MgcEleMakeTh.h"
#include "world/ResCreateMgr.h"
#include "world/WndId.h"

namespace {

// The scene that ToBattle enters; the tests that need a running battle go through it.
constexpr int32_t LEVEL_SCENE = 201;
constexpr int32_t MAGE = 2;
constexpr int32_t PLAYER_SKILL = 303;   // the Mage's player skill
constexpr int32_t ACTIVE_SKILL = 302;   // one of the Mage's actives
constexpr int32_t BASIC_SKILL_A = 301;  // the Mage's basic attack
constexpr int32_t BASIC_SKILL_B = 101;  // the Knight's, given to the Mage
constexpr int32_t TRAINED_SKILL = 990;  // a skill of the test's own, three levels
// At 250 a training step moves 2 souls (250 / 100 in whole numbers), which the step counts in the
// training tests rest on.
constexpr int32_t TRAIN_COST = 250;
// The tip id read back when no tip was shown. Tip() gives -1 for a missing info window, so the two
// cannot be confused.
constexpr int32_t TIP_NONE = 0;
// It has to be above zero: with a price of 0, an energy of "one short" would be cut to 0 and still
// be enough.
constexpr int32_t SKILL_COST = 150;  // the sample skills cost nothing to give

// Hears the summon asks, answering as told.
class CSummonAsks : public IEventResponse {
public:
    // Stores one entry in each list per ask, so senders[i] and cells[i] belong to the same ask.
    // Data that is absent or not exactly the size of a POINT is stored as (-1, -1) rather than
    // read.
    int OnResponse(IEvent* pEvent) override
    {
        senders.push_back(pEvent->GetSender());
        POINT pt{-1, -1};
        if (pEvent->GetData() && pEvent->GetSize() == static_cast<int>(sizeof(POINT)))
            pt = *static_cast<const POINT*>(pEvent->GetData());
        cells.push_back(pt);
        return nAnswer;
    }
    std::vector<void*> senders;
    std::vector<POINT> cells;
    // 1 lets the summon go on and 0 refuses it; a test sets it before the ask is raised.
    int nAnswer = 1;
};

// Writes down who told it of a click.
class CClicks : public IHeadClickListener {
public:
    // Keeps the pointer only, in the order of the clicks. A test must look at the list before it
    // destroys the button if it means to use the pointer.
    void OnHeadClick(XControlBase* pButton, intptr_t, intptr_t) override { buttons.push_back(pButton); }
    std::vector<XControlBase*> buttons;
};

// Each test makes its buttons under one full-screen window, presses them by calling their mouse
// handlers, and then reads energy, souls, sounds, tips and scene things from the game's globals.
// Since these globals outlive a single case, the table-driven tests reset what they read at the
// top of each loop and destroy the button and release the scene at the end.
class GameButtonTest : public test::QuietSceneWindowsTest {
protected:
    // Set in the constructor so that the flag already stands when the base class's SetUp runs.
    GameButtonTest() { m_bHeroes = true; }
    void SetUp() override
    {
        QuietSceneWindowsTest::SetUp();
        // If the base did not get as far as saving the globals, nothing here may touch them.
        // TearDown looks at the same flag before it undoes anything.
        if (!m_bSaved || HasFatalFailure())
            return;
        XDesktop::Current()->SetScreenSize(1024, 600);
        // The old sound is kept before the recorder takes its place, because TearDown puts it
        // back.
        m_pOldSound = g_pSound;
        g_pSound = &m_sound;
        ASSERT_TRUE(g_GlobalSetting.m_bUserLoaded);
        // The training test expects the experience earned by training in the Mage's record, so the
        // Mage is made the current hero here.
        g_GlobalSetting.m_lHeroIndex = MAGE;
        // The parent of the controls that Make builds. It covers the whole screen size set above,
        // so the positions used in the tests lie inside it.
        m_pWnd = CWndSysHelper::CreateXWindow(XDesktop::Current(), Node("W : window {\n rect = 0, 0, 1024, 600\n}\n"),
                                              900, nullptr);
        ASSERT_NE(m_pWnd, nullptr);
    }
    void TearDown() override
    {
        if (m_bSaved) {
            // The listener is a member of this fixture and dies with it, so the event server must
            // not go on holding its address.
            if (g_pEventServer)
                g_pEventServer->UnSubAll(&m_asks);
            // SetUp can stop before it swaps the sound. Then m_pOldSound is still null and
            // g_pSound is not the recorder, and the game's own sound is left as it is. If the
            // recorder is in place, it is taken out even when the old sound was null.
            if (m_pOldSound || g_pSound == &m_sound)
                g_pSound = m_pOldSound;
            // The bag is included in the range. An index without a container gives null and is
            // passed over.
            for (int32_t i = 0; i <= CONTAINER_BAG; ++i)
                if (CContainer* p = g_pUserMgr->GetContainer(i))
                    p->Clear();
        }
        // Comes last, since the steps above still use the event server and the user manager.
        QuietSceneWindowsTest::TearDown();
    }

    // Parses the text and returns the first node in it, or null if it does not parse or holds no
    // node. The script is kept in m_scripts because the node belongs to it and must stay readable
    // while controls are built from it.
    IResNode* Node(const std::string& strText)
    {
        m_scripts.emplace_back(kx::CResScript::Parse(strText.data(), strText.size(), "Window.res", &m_log));
        IResNode* pRoot = m_scripts.back() ? m_scripts.back()->GetRoot() : nullptr;
        return pRoot && pRoot->GetChildCount() > 0 ? pRoot->GetChild(0) : nullptr;
    }
    // Null means either that the factory made nothing or that it made a control of another type,
    // so callers check the result before using it.
    template <class T>
    T* Make(const std::string& strNode)
    {
        return dynamic_cast<T*>(g_CtlFactory.CreateCtl(m_pWnd, Node(strNode), 0));
    }
    // The head is 66 wide, so heads placed 80 apart, as in the painting test, do not overlap: the
    // first ends at 166 and the next starts at 180.
    XButton_WndHeadHead* SummonHead(int32_t lHero, int x = 100, int y = 100)
    {
        auto* p = Make<XButton_WndHeadHead>("H : ButtonWndHeadHead {\n erect = " + std::to_string(x) + ", " +
                                            std::to_string(y) + ", 66, 86\n src = \"Common\\Head\\Frame.bmp\"\n}\n");
        if (p)
            p->SetHero(lHero);
        return p;
    }
    // Stands at y 300 by default, below a summon head at y 100 with its height of 86, so both
    // kinds fit on one screen for the painting test.
    XButton_Head* Selector(int32_t lClass, int x = 100, int y = 300)
    {
        auto* p = Make<XButton_Head>("S : ButtonHead {\n erect = " + std::to_string(x) + ", " + std::to_string(y) +
                                     ", 100, 120\n src = \"Common\\Head\\Selector.bmp\"\n}\n");
        if (p)
            p->SetHeroClass(lClass);
        return p;
    }
    // The order of the four labels matters, because the button finds its children by place and not
    // by name. With the fourth one left out the factory makes no button at all.
    XButton_EquipSkill* EquipButton()
    {
        return Make<XButton_EquipSkill>(
            "E : ButtonEquipSkill {\n erect = 300, 100, 38, 38\n"
            " F : label {\n  erect = 300, 100, 38, 38\n }\n"
            " K : label {\n  erect = 300, 140, 38, 10\n }\n"
            " N : label {\n  erect = 300, 150, 100, 14\n }\n"
            " C : label {\n  erect = 300, 164, 100, 14\n }\n}\n");
    }
    // Calls the handler directly at a point 5 pixels inside the top left corner, without the
    // desktop looking for the control under the mouse. A disabled button therefore gets the press
    // too and has to ignore it by itself.
    static void Press(XControlBase* pCtl, int nButton = MOUSE_LEFT)
    {
        RECT rc;
        pCtl->GetRect(&rc);
        pCtl->OnMouseDown(nButton, 0, rc.left + 5, rc.top + 5);
    }
    static void Release(XControlBase* pCtl, int nButton = MOUSE_LEFT)
    {
        RECT rc;
        pCtl->GetRect(&rc);
        pCtl->OnMouseUp(nButton, 0, rc.left + 5, rc.top + 5);
    }
    // Empties the sound records first, so that m_sound.played afterwards holds just what this one
    // click played and can be compared as a whole list.
    void Click(XControlBase* pCtl)
    {
        Fun_ClearPlayedSound();
        m_sound.played.clear();
        Press(pCtl);
        Release(pCtl);
    }
    // Returns -1 if there is no info window, which matches none of the expected tips, so a missing
    // window fails the test instead of passing as "no tip".
    static int32_t Tip()
    {
        auto* pInfo = dynamic_cast<CWndInfo*>(g_pWndMgr->GetWnd(ToInt(WndId::Info)));
        return pInfo ? pInfo->GetTipID() : -1;
    }
    // The level loaded and its battle running, the view on its base.
    void ToBattle()
    {
        // The phases are gone through in order: scene entered, ready, battle. The assertion only
        // leaves this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop as well.
        ASSERT_TRUE(g_pSceneMgr->EnterScene(LEVEL_SCENE));
        g_pSceneMgr->ChangeSceneModule(ScenePhase::BattleReady);
        g_pSceneMgr->ChangeSceneModule(ScenePhase::Battle);
        const POINT ptBase = g_pMapMgr->TileToScreen(g_pSceneMgr->GetSceneInfo().m_ptBase);
        g_pMapMgr->CenterViewAt(ptBase.x, ptBase.y);
    }
    // Some pixel of the screen is not black.
    static bool Lit(ICanvas* pScreen)
    {
        for (int y = 0; y < pScreen->GetHeight(); ++y)
            for (int x = 0; x < pScreen->GetWidth(); ++x)
                if (pScreen->GetPixel(x, y) != 0)
                    return true;
        return false;
    }
    // Writes the cursor position into the global setting. The carried hero takes its cell from
    // there, not from the coordinates passed to its mouse handler.
    static void MouseAt(const POINT& ptTile) { g_GlobalSetting.m_ptCursor = g_pMapMgr->TileToScreen(ptTile); }
    static int32_t HeroCost(int32_t lClass) { return g_pHeroMgr->GetHero(lClass)->GetCrtPropNum(CrtProp::SummonCost); }
    // Goes through AddEnergy with the difference: from 200 to 150 it adds -50.
    static void SetEnergy(int32_t lEnergy) { g_pHeroMgr->AddEnergy(lEnergy - g_pHeroMgr->GetEnergy()); }
    // Collects the makers now in the scene. The kind is checked before the static_cast, which does
    // no check of its own. The pointers belong to the scene, so they are of no use after it is
    // released.
    static std::vector<const CMgcEleMakeTh*> Makers()
    {
        std::vector<IMapThing*> vecThings;
        g_pSceneMgr->GetThings(vecThings);
        std::vector<const CMgcEleMakeTh*> makers;
        for (IMapThing* p : vecThings)
            if (p->GetKind() == ThingKind::MgcEleMakeTh)
                makers.push_back(static_cast<CMgcEleMakeTh*>(p));
        return makers;
    }
    // Creates the hero directly, with no button, carried item or summon ask involved, to set the
    // scene for a test.
    static ICreature* PlaceHero(int32_t lClass, const POINT& ptTile)
    {
        CActorCreateInfo info;
        info.lClass = lClass;
        info.ptTile = ptTile;
        return g_pResCreateMgr->CreateActor(info);
    }
    static ISkillPartActor* SkillPart(ICreature* pCreature)
    {
        return dynamic_cast<ISkillPartActor*>(pCreature->GetPart(CrtPartType::Skill));
    }
    // The first levels of the skills given here, at a price.
    void PriceSkills()
    {
        // Only level 1 is priced, which is the level the tests set for the skills they give.
        for (int32_t lSkill : {ACTIVE_SKILL, PLAYER_SKILL, BASIC_SKILL_A, BASIC_SKILL_B}) {
            CSkill* pSkill = m_pSkills->GetSkillByLv(lSkill, 1);
            ASSERT_NE(pSkill, nullptr) << lSkill;
            pSkill->SetParam(SkillParam::ConsumeMp, SKILL_COST);
        }
    }
    // Training's own skill: three levels, each needing TRAIN_COST progress.
    void AddTrainedSkill()
    {
        // A second call finds the skill registered and leaves it, so its levels are not added
        // twice.
        if (m_pSkills->HasSkillLv(TRAINED_SKILL))
            return;
        ASSERT_TRUE(m_pSkills->RegisterSkillLv(TRAINED_SKILL));
        // The level numbers start at 1. There is no level 0 to look up, which the "never trained"
        // case relies on, and level 3 is the last.
        for (int32_t lLv = 1; lLv <= 3; ++lLv) {
            auto* pSkill = new CSkill;
            pSkill->SetKey(TRAINED_SKILL, lLv);
            pSkill->SetName("Drill");
            pSkill->SetParam(SkillParam::LvUpCost, TRAIN_COST);
            m_pSkills->AddSkillLv(TRAINED_SKILL, pSkill);
        }
    }

    test::PlayedSounds m_sound;
    ISound* m_pOldSound = nullptr;
    CSummonAsks m_asks;
    XControlBase* m_pWnd = nullptr;
    // Held by pointer, so a script stays at the same address when the vector grows and nodes taken
    // from earlier scripts remain good.
    std::vector<std::unique_ptr<kx::CResScript>> m_scripts;
};

// The shadow is the head's height times the time left over the whole time, rounded down and held
// between 0 and the height. The function is static, so no head or battle is needed.
TEST_F(GameButtonTest, TheCooldownShadowShrinksDownwardAndStaysInTheHead)
{
    struct Case {
        int nHeight;
        int32_t lLeft;
        int32_t lTotal;
        int nPart;
    };
    // 80 * 500 / 1000 is 40. 80 * 999 / 1000 is 79.92 and gives 79, and 80 * 1 / 1000 is 0.08 and
    // gives 0, so the shadow is gone slightly before the wait is over.
    const Case cases[] = {
        {80, 500, 1000, 40},
        {80, 1000, 1000, 80},
        {80, 999, 1000, 79},
        {80, 1, 1000, 0},
        {80, 0, 1000, 0},
        // No cooldown at all draws none; more left than the whole is held at the head.
        {80, 5, 0, 0},
        {80, 5, -3, 0},
        {80, 2000, 1000, 80},
        {80, -5, 1000, 0},
        // A shadow's height times a long wait passes int.
        {80, INT_MAX - 1, INT_MAX, 79},
    };
    for (const Case& c : cases)
        EXPECT_EQ(XButton_WndHeadHead::CoolShadowOf(c.nHeight, c.lLeft, c.lTotal), c.nPart)
            << c.lLeft << " of " << c.lTotal;
}

// A head can be used when the energy covers its cost and its cooldown is over. The cases sit on
// the edge: exactly the cost is enough, one less is not.
TEST_F(GameButtonTest, ASummonHeadIsUsableWithEnergyAfterItsCooldownAndTheFifthWithRoom)
{
    ASSERT_NO_FATAL_FAILURE(ToBattle());
    g_pUserMgr->SetHeroLv(MAGE, 1);
    struct Case {
        const char* szWhy;
        int32_t lHead;
        // Added to the head's own cost, so the cases do not depend on the prices in the game's
        // data.
        int32_t lEnergyOver;
        bool bCooling;
        bool bUsable;
    };
    const Case cases[] = {
        {"a hero with its cost", MAGE, 0, false, true},
        {"one short", MAGE, -1, false, false},
        {"cooling", MAGE, 100, true, false},
        {"the fifth with room", FIFTH_HEAD, 0, false, true},
        {"the fifth one short", FIFTH_HEAD, -1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhy);
        // Without this the cooldown started by one case would still run in the cases after it.
        g_pHeroMgr->ResetHeadColdTime();
        XButton_WndHeadHead* pHead = SummonHead(c.lHead);
        ASSERT_NE(pHead, nullptr);
        // The fifth head takes its price from the global summon info, whereas the others take it
        // from the hero's summon cost property.
        const int32_t lCost = c.lHead == FIFTH_HEAD ? g_FifthSummonInfo.lCost : HeroCost(c.lHead);
        ASSERT_GT(lCost, 0);
        EXPECT_EQ(pHead->GetCost(), lCost);
        SetEnergy(lCost + c.lEnergyOver);
        // This case has 100 energy to spare, so only the cooldown can make the head unusable.
        if (c.bCooling)
            g_pHeroMgr->StartHeadColdTime(c.lHead);
        EXPECT_EQ(pHead->IsUsable(), c.bUsable);
        pHead->Destroy();
    }
}

// Puts heads and selectors in their different states side by side on one canvas, paints once, and
// compares the brightness of the same spot on each.
TEST_F(GameButtonTest, TheHeadsPaintUsableGreyAndCooling)
{
    ASSERT_NO_FATAL_FAILURE(ToBattle());
    for (int32_t lClass = 0; lClass < 4; ++lClass)
        g_pUserMgr->SetHeroLv(lClass, 1);
    // Exactly the Mage's cost: enough for the Mage's head and, with the fifth made 50 dearer
    // below, too little for that one.
    SetEnergy(HeroCost(MAGE));
    // The fifth summon a little dearer than the energy there is.
    struct Restored {
        int32_t lCost = g_FifthSummonInfo.lCost;
        ~Restored() { g_FifthSummonInfo.lCost = lCost; }
    } restored;
    g_FifthSummonInfo.lCost = HeroCost(MAGE) + 50;
    // Usable; cooling halfway; too dear for the energy there is.
    XButton_WndHeadHead* pUsable = SummonHead(MAGE, 100, 100);
    XButton_WndHeadHead* pCooling = SummonHead(0, 180, 100);
    XButton_WndHeadHead* pGrey = SummonHead(FIFTH_HEAD, 260, 100);
    ASSERT_TRUE(pUsable && pCooling && pGrey);
    // Guards the setup: if the fifth could be paid for, it would not be grey and the comparisons
    // below would mean nothing.
    ASSERT_GT(pGrey->GetCost(), g_pHeroMgr->GetEnergy());
    g_pHeroMgr->StartHeadColdTime(0);
    const int32_t lCold = g_pHeroMgr->GetHeadColdTime(0);
    ASSERT_GT(lCold, 0);
    // Runs frames until at least half of the cooldown has passed, so about half of the shadow is
    // left when the heads are painted.
    for (uint32_t u = 0; u < static_cast<uint32_t>(lCold) / 2; u += test::BATTLE_FRAME_MS)
        Frame();
    // Locked, unlocked, chosen.
    XButton_Head* pSelectors[3] = {Selector(MAGE, 100, 300), Selector(0, 220, 300), Selector(3, 340, 300)};
    // Locks the Mage for the selector only now. The Mage's summon head is on the same canvas and
    // is still expected to paint as usable.
    g_pUserMgr->SetHeroLv(MAGE, 0);
    pSelectors[2]->SetSelected(true);
    // The window is made hidden, and its children with it.
    m_pWnd->Show(true);
    m_pWnd->ShowChildren(true);
    ICanvas* pScreen = m_screen.Get();
    // Starts from black, so nothing drawn by the frames above can get into the samples.
    pScreen->Fill(0, nullptr);
    m_pWnd->Paint(pScreen);
    EXPECT_TRUE(pScreen->SaveToFile((std::string(test::OutputFolder()) + "/heads.bmp").c_str()));
    // Adds up the three colour channels as a simple measure of brightness. The values are only
    // compared with each other.
    const auto Bright = [pScreen](int x, int y) {
        const CColor16 clr = CColor16::FromWord(pScreen->GetPixel(x, y));
        return clr.GetRed() + clr.GetGreen() + clr.GetBlue();
    };
    // Every head has the same frame: compare its left border, beside the portrait and under the
    // shadow (rows 3..83), high up and low down. Summon heads stand at x 100, 180, 260.
    const auto Border = [&Bright](int xHead, int dy) { return Bright(xHead + 4, 100 + dy); };
    // Row 10 lies in the upper part of the head, where the half-run cooldown shadow no longer
    // reaches.
    EXPECT_LT(Border(260, 10), Border(100, 10)) << "grey: shadowed";
    // Cooling, a head cannot be used either, and the wait still to come darkens its lower part.
    EXPECT_EQ(Border(180, 10), Border(260, 10)) << "cooling: high up as grey";
    // The shadow area is about 80 rows high, so at half time it covers about the lower 40, from
    // around row 43 down. Row 75 is inside it and is darkened twice, once for grey and once for
    // the wait.
    EXPECT_LT(Border(180, 75), Border(260, 75)) << "cooling: low down darker";
    // Selectors (x 100, 220, 340, y 300): the locked one twice shadowed, the chosen one clear;
    // the frame's border just inside the shadow's left edge.
    const auto Frame = [&Bright](int xHead) { return Bright(xHead + 21, 300 + 60); };
    // From here on Frame means the local sampler, which hides the fixture's frame step of the same
    // name. It reads the middle row of a selector, 60 of 120.
    const int nLocked = Frame(100);
    const int nUnlocked = Frame(220);
    const int nChosen = Frame(340);
    EXPECT_LT(nLocked, nUnlocked);
    EXPECT_LT(nUnlocked, nChosen);
}

// For the four heroes a click only puts the hero on the cursor and costs nothing yet. The fifth
// has no carrying step: the same click pays, starts the cooldown and sets off the summon.
TEST_F(GameButtonTest, ClickingAHeroHeadCarriesTheHeroAndTheFifthIsPutDownAtOnce)
{
    ASSERT_NO_FATAL_FAILURE(ToBattle());
    for (int32_t lClass = 0; lClass < 4; ++lClass) {
        SCOPED_TRACE(lClass);
        g_pUserMgr->SetHeroLv(lClass, 1);
        XButton_WndHeadHead* pHead = SummonHead(lClass);
        ASSERT_NE(pHead, nullptr);
        // Just the cost and no more, the least energy with which the click may still pick up the
        // hero.
        SetEnergy(pHead->GetCost());
        Click(pHead);
        // From the second hero on, the cursor still holds the one before, so this also shows that
        // a new pick replaces it.
        auto* pItem = dynamic_cast<CHeroCursorItem*>(g_pWndMgr->GetCursorItem());
        ASSERT_NE(pItem, nullptr);
        EXPECT_EQ(pItem->GetType(), CURSOR_ITEM_HERO);
        EXPECT_EQ(pItem->GetHeroClass(), lClass);
        EXPECT_EQ(m_sound.played, std::vector<int>{ToInt(SoundId::PickHero)});
        // Paid for when it is put down.
        EXPECT_EQ(g_pHeroMgr->GetEnergy(), pHead->GetCost());
        EXPECT_EQ(g_pHeroMgr->GetHeadColdTimeLeft(lClass), 0);
        pHead->Destroy();
    }
    XButton_WndHeadHead* pFifth = SummonHead(FIFTH_HEAD);
    ASSERT_NE(pFifth, nullptr);
    const int32_t lCost = pFifth->GetCost();
    // The 7 left over shows that exactly the cost was taken.
    SetEnergy(lCost + 7);
    Click(pFifth);
    // The loop above leaves its last hero on the cursor on purpose, so that there is something to
    // drop here.
    EXPECT_EQ(g_pWndMgr->GetCursorItem(), nullptr) << "the hero carried before is dropped";
    EXPECT_EQ(g_pHeroMgr->GetEnergy(), 7);
    EXPECT_GT(g_pHeroMgr->GetHeadColdTimeLeft(FIFTH_HEAD), 0);
    EXPECT_EQ(m_sound.played, std::vector<int>{ToInt(SoundId::Summon)});
    const std::vector<const CMgcEleMakeTh*> makers = Makers();
    // One maker in the whole scene: the four heroes that were only carried have made none.
    ASSERT_EQ(makers.size(), 1u);
    EXPECT_EQ(makers[0]->GetParam()->lSummon, FIFTH_HEAD);
    // The maker's count is the price divided by the energy of one element, in whole numbers.
    EXPECT_EQ(makers[0]->GetParam()->lCount, lCost / CMagicEle::ENERGY);
}

// The lack of a free tile is looked at before the energy, so the tip appears even when the energy
// is short as well. Too little energy alone gives no tip. In each case the click spends nothing,
// plays nothing and empties the cursor.
TEST_F(GameButtonTest, TheFifthHeadWithNowhereToStandTipsAndAGreyHeadOnlyDropsTheCursor)
{
    g_pUserMgr->SetHeroLv(MAGE, 1);
    struct Case {
        const char* szWhy;
        bool bRoom;
        int32_t lHead;
        int32_t lEnergyOver;
        int32_t lTip;
    };
    const Case cases[] = {
        {"no free tile, energy enough", false, FIFTH_HEAD, 100, static_cast<int32_t>(ButtonTip::NoFreeTile)},
        {"no free tile, energy short", false, FIFTH_HEAD, -1, static_cast<int32_t>(ButtonTip::NoFreeTile)},
        {"room but energy short", true, FIFTH_HEAD, -1, TIP_NONE},
        {"a hero too dear", true, MAGE, -1, TIP_NONE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhy);
        ASSERT_NO_FATAL_FAILURE(ToBattle());
        // Monsters on every tile the fifth summon could take.
        if (!c.bRoom) {
            // The list is the scene's own list of hero tiles, so filling it leaves the fifth
            // summon no place.
            for (const POINT& pt : g_pSceneMgrTile->GetHeroTiles())
                ASSERT_NE(g_pResCreateMgr->CreateMonster(CMonsterCreateInfo{101, pt}), nullptr);
        }
        // The tip of the case before would otherwise still be read by a case that expects none.
        g_pWndMgr->ClearTipID();
        XButton_WndHeadHead* pHead = SummonHead(c.lHead);
        ASSERT_NE(pHead, nullptr);
        SetEnergy(pHead->GetCost() + c.lEnergyOver);
        // Gives the cursor a hero to carry beforehand; without it the check that the cursor is
        // empty afterwards would prove nothing.
        g_pWndMgr->SetCursorItemByIndex(0, new CHeroCursorItem(MAGE));
        const int32_t lEnergy = g_pHeroMgr->GetEnergy();
        Click(pHead);
        EXPECT_EQ(Tip(), c.lTip);
        EXPECT_EQ(g_pWndMgr->GetCursorItem(), nullptr);
        EXPECT_EQ(g_pHeroMgr->GetEnergy(), lEnergy);
        EXPECT_TRUE(m_sound.played.empty());
        EXPECT_TRUE(Makers().empty());
        pHead->Destroy();
        g_pSceneMgr->Release();
    }
}

// A click with a carried hero ends in one of three ways: the hero is summoned and paid for, the
// drag is cancelled (occupied cell, no cell, no such hero), or the hero stays on the cursor for
// another try (too little energy, or the map says no).
TEST_F(GameButtonTest, ACarriedHeroIsPutDownOnlyOnAFreeCellItCanPayForOnceTheMapAgrees)
{
    // Subscribed once for the whole table. What it answers is changed for each case, and TearDown
    // takes it off.
    ASSERT_TRUE(
        g_pEventServer->SubQueryEvent(EventIdOf(GameEvtType::Summon), EventIdOf(SummonEvt::Ask), &m_asks, nullptr, 0));
    struct Case {
        const char* szWhy;
        int32_t lClass;
        bool bOnCell;
        bool bOccupied;
        int32_t lEnergyOver;
        int nAnswer;
        bool bSummoned;
        bool bCarried;
    };
    const Case cases[] = {
        {"a free cell", MAGE, true, false, 30, 1, true, false},
        {"an occupied cell cancels", MAGE, true, true, 30, 1, false, false},
        {"off every cell cancels", MAGE, false, false, 30, 1, false, false},
        {"too little energy keeps it", MAGE, true, false, -1, 1, false, true},
        {"the map refuses", MAGE, true, false, 30, 0, false, true},
        // No hero of that class to send: the drag ends.
        {"no hero", 7, true, false, 30, 1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhy);
        ASSERT_NO_FATAL_FAILURE(ToBattle());
        g_pUserMgr->SetHeroLv(MAGE, 1);
        // The Mage's cost is used in the "no hero" case too, since class 7 has no hero to ask for
        // one.
        const int32_t lCost = HeroCost(MAGE);
        // Takes the first placeable tile of the level rather than a fixed position, so the test
        // does not depend on the map's layout.
        const POINT ptCell = g_pSceneMgr->GetPlaceTiles().front();
        if (c.bOccupied) {
            ASSERT_NE(PlaceHero(0, ptCell), nullptr);
        }
        // Tile (0, 0) is expected not to be a cell where a hero can be placed.
        MouseAt(c.bOnCell ? ptCell : POINT{0, 0});
        SetEnergy(lCost + c.lEnergyOver);
        m_asks.senders.clear();
        m_asks.cells.clear();
        m_asks.nAnswer = c.nAnswer;
        auto* pItem = new CHeroCursorItem(c.lClass);
        g_pWndMgr->SetCursorItemByIndex(CURSOR_HERO, pItem);
        ASSERT_EQ(g_pWndMgr->GetCursorItem(), pItem);
        // Drawn as a frame draws it, standing on the cell or at the mouse; no hero draws nothing.
        ICanvas* pScreen = m_screen.Get();
        const RECT rcScreen{0, 0, pScreen->GetWidth(), pScreen->GetHeight()};
        // Opens the clip to the whole screen, so that a smaller clip left by an earlier drawing
        // cannot cut off the hero that Lit looks for.
        pScreen->SetClipRect(&rcScreen);
        pScreen->Fill(0, nullptr);
        pItem->Draw(pScreen);
        // An occupied cell still shows the hero; only the click is turned down. With the mouse at
        // tile (0, 0), or with no such hero, the screen stays black.
        EXPECT_EQ(Lit(pScreen), c.lClass == MAGE && c.bOnCell);
        Fun_ClearPlayedSound();
        m_sound.played.clear();
        // The handler returns 0 whatever comes of the click, so the result has to be read from the
        // cursor, the energy and the makers.
        EXPECT_EQ(pItem->OnMapLButtonDown(0, 0), 0);
        EXPECT_EQ(g_pWndMgr->GetCursorItem() != nullptr, c.bCarried);
        const std::vector<const CMgcEleMakeTh*> makers = Makers();
        ASSERT_EQ(makers.size(), c.bSummoned ? 1u : 0u);
        // After a summon only the surplus of 30 remains; otherwise the full amount set above is
        // still there.
        EXPECT_EQ(g_pHeroMgr->GetEnergy(), c.bSummoned ? c.lEnergyOver : lCost + c.lEnergyOver);
        EXPECT_EQ(g_pHeroMgr->GetHeadColdTimeLeft(MAGE) > 0, c.bSummoned);
        EXPECT_EQ(m_sound.played, c.bSummoned ? std::vector<int>{ToInt(SoundId::Summon)} : std::vector<int>{});
        // Only the refusing case looks into the record. The item is still on the cursor there, so
        // its address can be matched with the sender.
        if (c.nAnswer == 0) {
            // Asked with the item as the sender and the cell's tile as the data.
            ASSERT_EQ(m_asks.senders.size(), 1u);
            EXPECT_EQ(m_asks.senders[0], pItem);
            EXPECT_EQ(m_asks.cells[0].x, ptCell.x);
            EXPECT_EQ(m_asks.cells[0].y, ptCell.y);
        }
        if (c.bSummoned) {
            EXPECT_EQ(makers[0]->GetParam()->lSummon, MAGE);
            EXPECT_EQ(makers[0]->GetParam()->lCount, lCost / CMagicEle::ENERGY);
            EXPECT_EQ(makers[0]->GetParam()->ptTile.x, ptCell.x);
            EXPECT_EQ(makers[0]->GetParam()->ptTile.y, ptCell.y);
        }
        // Two of the cases leave the hero on the cursor, and the next one must start with an empty
        // cursor.
        g_pWndMgr->ClearCursorItem();
        g_pSceneMgr->Release();
    }
}

// The listener hears of a press only from a selector whose hero is unlocked and not yet chosen,
// and only from a page button that is enabled.
TEST_F(GameButtonTest, SelectorsAndPageButtonsTellTheirListenerWhenTheyMayBeChosen)
{
    CClicks clicks;
    g_pUserMgr->SetHeroLv(MAGE, 1);
    struct Case {
        const char* szWhy;
        int32_t lClass;
        bool bSelected;
        bool bTold;
    };
    const Case cases[] = {
        {"an unlocked hero", MAGE, false, true},
        {"the hero already chosen", MAGE, true, false},
        {"a hero never raised", 3, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhy);
        clicks.buttons.clear();
        XButton_Head* pHead = Selector(c.lClass);
        ASSERT_NE(pHead, nullptr);
        pHead->SetListener(&clicks);
        pHead->SetSelected(c.bSelected);
        // The right button is used to show that it counts like the left one. The press alone tells
        // the listener; no release is needed.
        Press(pHead, MOUSE_RIGHT);
        EXPECT_EQ(clicks.buttons, c.bTold ? std::vector<XControlBase*>{pHead} : std::vector<XControlBase*>{});
        pHead->Destroy();
    }
    auto* pPage = Make<XButton_Page>("P : ButtonPage {\n erect = 10, 10, 40, 20\n}\n");
    ASSERT_NE(pPage, nullptr);
    pPage->SetPage(3);
    // With no listener set, the press must simply pass without harm.
    Press(pPage);
    pPage->SetListener(&clicks);
    // Of the two presses that follow, the first is made while the button is enabled and the second
    // after it is disabled, so exactly one entry is expected.
    clicks.buttons.clear();
    Press(pPage, MOUSE_RIGHT);
    pPage->Enable(false);
    Press(pPage);
    ASSERT_EQ(clicks.buttons, std::vector<XControlBase*>{pPage});
    EXPECT_EQ(static_cast<XButton_Page*>(clicks.buttons[0])->GetPage(), 3);
}

// A press gives the skill if it is learned, not yet held by the hero, affordable and, for a player
// skill, held by fewer than five. It then takes the cost, starts a maker and tells the info window
// about the hero.
TEST_F(GameButtonTest, AnEquipButtonGivesALearnedSkillForItsCostWithinTheRules)
{
    struct Case {
        const char* szWhy;
        int32_t lSkill;
        int32_t lUserLevel;
        int32_t lEnergyOver;
        bool bFiveHolders;
        bool bHeldAlready;
        bool bEnabled;
        bool bGiven;
        int32_t lTip;
    };
    const Case cases[] = {
        {"an active skill", ACTIVE_SKILL, 1, 10, false, false, true, true, TIP_NONE},
        {"energy one short", ACTIVE_SKILL, 1, -1, false, false, true, false, TIP_NONE},
        {"already held", ACTIVE_SKILL, 1, 10, false, true, true, false, TIP_NONE},
        {"never learned", ACTIVE_SKILL, 0, 10, false, false, false, false, TIP_NONE},
        {"a player skill", PLAYER_SKILL, 1, 10, false, false, true, true, TIP_NONE},
        {"a player skill five hold", PLAYER_SKILL, 1, 10, true, false, true, false,
         static_cast<int32_t>(ButtonTip::FiveHolders)},
    };
    // Done once before the loop, because the prices sit in the skill definitions and not in the
    // scene that each case releases.
    ASSERT_NO_FATAL_FAILURE(PriceSkills());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhy);
        ASSERT_NO_FATAL_FAILURE(ToBattle());
        g_pWndMgr->ClearTipID();
        g_pWndMgr->ClearSentMsgs();
        g_pUserMgr->SetSkillLv(c.lSkill, c.lUserLevel);
        ICreature* pHero = PlaceHero(MAGE, g_pSceneMgr->GetPlaceTiles().front());
        ASSERT_NE(pHero, nullptr);
        ISkillPartActor* pPart = SkillPart(pHero);
        ASSERT_NE(pPart, nullptr);
        // The key is the skill number times 1000 plus the level: 302 at level 1 gives 302001.
        if (c.bHeldAlready)
            pPart->AddSkillByKey(c.lSkill * 1000 + 1);
        // Counted after the skill above was added, so only what the press itself gives shows as a
        // difference.
        const size_t nSkills = pPart->GetSkills().size();
        // Raises the holder count directly up to the limit, with no need to place five heroes.
        // Counting up from the present number also works if it is not 0.
        if (c.bFiveHolders)
            while (g_pHeroMgr->GetPlayerSkillNum(c.lSkill) < XButton_EquipSkill::MAX_HOLDERS)
                g_pHeroMgr->AddPlayerSkill(c.lSkill);
        XButton_EquipSkill* pButton = EquipButton();
        ASSERT_NE(pButton, nullptr);
        pButton->SetSkill(pHero, c.lSkill);
        EXPECT_EQ(pButton->IsEnabled(), c.bEnabled);
        EXPECT_EQ(pButton->GetChild(XButton_EquipSkill::CHILD_NAME)->IsVisible(), c.bEnabled);
        EXPECT_EQ(pButton->IsEquipped(), c.bHeldAlready);
        // A skill that was not learned may leave the button with no definition, so the cost is
        // then taken as 0.
        const int32_t lCost = pButton->GetSkill() ? pButton->GetSkill()->GetParam(SkillParam::ConsumeMp) : 0;
        // One short of 150 gives 149. The lower bound keeps the energy from being set below zero
        // when the cost is 0.
        SetEnergy(std::max(0, lCost + c.lEnergyOver));
        const int32_t lEnergy = g_pHeroMgr->GetEnergy();
        Press(pButton);
        EXPECT_EQ(Tip(), c.lTip);
        EXPECT_EQ(pPart->GetSkills().size(), nSkills + (c.bGiven ? 1 : 0));
        EXPECT_EQ(g_pHeroMgr->GetEnergy(), c.bGiven ? lEnergy - lCost : lEnergy);
        // An assertion and not an expectation, because the lines below read the first maker and
        // need it to exist.
        ASSERT_EQ(Makers().size(), c.bGiven ? 1u : 0u);
        if (c.bGiven) {
            EXPECT_TRUE(pPart->HasSkill(c.lSkill));
            // -1 marks a maker that carries no hero, unlike the summons, which store the class or
            // the fifth head here.
            EXPECT_EQ(Makers()[0]->GetParam()->lSummon, -1);
            EXPECT_EQ(Makers()[0]->GetParam()->lCount, lCost / CMagicEle::ENERGY);
            // Looks at the last message only, as the press may have sent others before it.
            const auto& sent = g_pWndMgr->GetSentMsgs();
            ASSERT_FALSE(sent.empty());
            EXPECT_EQ(sent.back().nWndId, ToInt(WndId::ThingInfo));
            EXPECT_EQ(sent.back().a, reinterpret_cast<intptr_t>(pHero));
        }
        pButton->Destroy();
        g_pSceneMgr->Release();
    }
}

// A hero has one basic attack. The first is given at once; a second opens a message box, and the
// button does the exchange when the answer comes back, provided the hero is still alive.
TEST_F(GameButtonTest, ASecondBasicAttackIsAskedForAndGivenOnlyToAHeroStillThere)
{
    struct Case {
        const char* szWhy;
        bool bOK;
        bool bHeroDies;
        bool bGiven;
    };
    const Case cases[] = {
        {"OK replaces", true, false, true},
        {"Cancel leaves it", false, false, false},
        {"the hero died while asked", true, true, false},
    };
    ASSERT_NO_FATAL_FAILURE(PriceSkills());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhy);
        ASSERT_NO_FATAL_FAILURE(ToBattle());
        for (int32_t lSkill : {BASIC_SKILL_A, BASIC_SKILL_B})
            g_pUserMgr->SetSkillLv(lSkill, 1);
        ICreature* pHero = PlaceHero(MAGE, g_pSceneMgr->GetPlaceTiles().front());
        ASSERT_NE(pHero, nullptr);
        // The hero may be destroyed before the answer, after which the pointer must not be used.
        // The id can still be looked up.
        const int32_t lUID = pHero->GetUID();
        XButton_EquipSkill* pButton = EquipButton();
        ASSERT_NE(pButton, nullptr);
        // The first takes the basic attack's place unasked.
        pButton->SetSkill(pHero, BASIC_SKILL_A);
        // Far more than both skills cost, so the price does not decide any of these cases.
        SetEnergy(10000);
        Press(pButton);
        ASSERT_TRUE(SkillPart(pHero)->HasSpecialSkill());
        pButton->SetSkill(pHero, BASIC_SKILL_B);
        // Read after the first attack was paid for, so only the cost of the second can show in the
        // check below.
        const int32_t lEnergy = g_pHeroMgr->GetEnergy();
        Press(pButton);
        auto* pBox = dynamic_cast<CWndMsgBox*>(g_pWndMgr->GetWnd(ToInt(WndId::MsgBox)));
        ASSERT_NE(pBox, nullptr);
        // The box answers to the button itself, so the button has to stay alive until the box is
        // closed.
        ASSERT_EQ(pBox->GetMsg().pListener, pButton);
        EXPECT_STREQ(pBox->GetMsg().szText, g_pConfigMgr->GetTip(static_cast<int32_t>(ButtonTip::ReplaceMain)));
        EXPECT_FALSE(SkillPart(pHero)->HasSkill(BASIC_SKILL_B)) << "not before the answer";
        // The box is still open at this point, so OK reaches a button whose hero is gone.
        if (c.bHeroDies)
            IMapThing::Destroy(pHero);
        if (c.bOK)
            pBox->OnEnterKey();
        else
            pBox->OnEscapeKey();
        // Finds the hero again by id; null is the expected result when it has died.
        ICreature* pStill = Fun_GetActor(lUID);
        EXPECT_EQ(pStill != nullptr, !c.bHeroDies);
        if (pStill) {
            EXPECT_EQ(SkillPart(pStill)->HasSkill(BASIC_SKILL_B), c.bGiven);
            EXPECT_EQ(SkillPart(pStill)->HasSkill(BASIC_SKILL_A), !c.bGiven) << "replaced";
        }
        // The button still shows the second skill, so its price of 150 is what a completed
        // exchange takes.
        EXPECT_EQ(g_pHeroMgr->GetEnergy(),
                  c.bGiven ? lEnergy - pButton->GetSkill()->GetParam(SkillParam::ConsumeMp) : lEnergy);
        pButton->Destroy();
        g_pSceneMgr->Release();
    }
}

// The press makes the first step and each frame while the button is held makes one more. A step
// turns 2 souls into 2 progress and 2 hero experience, but never takes more than the souls left or
// the progress missing.
TEST_F(GameButtonTest, HoldingTheTrainingButtonTurnsSoulsIntoProgressStepByStep)
{
    ASSERT_NO_FATAL_FAILURE(AddTrainedSkill());
    struct Case {
        const char* szWhy;
        int32_t lSouls;
        int32_t lProgress;
        int32_t lHeroExpShort;  // experience the hero lacks for its next level; 0 leaves it alone
        int nTicks;             // frames held after the press
        int32_t lSoulsAfter;
        int32_t lLevelAfter;
        int32_t lProgressAfter;
        bool bTraining;
    };
    // 1 press and 124 frames are 125 steps of 2, which is 250 and the next level. 1 press and 9
    // frames are 10 steps, or 20 progress. From 249 only 1 is missing, so 1 soul is paid, progress
    // returns to 0 and training stops at the new level.
    const Case cases[] = {
        // One step of the one soul, then nothing to pay with.
        {"one soul left", 1, 0, 0, 1, 0, 1, 1, false},
        // Steps of 250 / 100; the 125th reaches the level.
        {"a level bought in steps of 2", 10000, 0, 0, 124, 10000 - 250, 2, 0, false},
        {"still going", 10000, 0, 0, 9, 10000 - 20, 1, 20, true},
        {"the last step only what is missing", 10000, 249, 0, 0, 9999, 2, 0, false},
        {"the hero one short levels up", 10000, 0, 1, 0, 9998, 1, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhy);
        g_pUserMgr->SetSkillLv(TRAINED_SKILL, 1);
        g_pUserMgr->SetSkillExp(TRAINED_SKILL, c.lProgress);
        g_pUserMgr->SetUserValue(UserValue::Souls, c.lSouls);
        g_pUserMgr->SetHeroLv(MAGE, 1);
        const int32_t lNeed = g_pConfigMgr->GetActorLv(MAGE, 1).lExp;
        // Makes sure that a hero one short of the level still starts with at least 2 experience,
        // and that a single step of 2 cannot cross a whole level.
        ASSERT_GT(lNeed, 2);
        g_pUserMgr->SetHeroExp(MAGE, c.lHeroExpShort > 0 ? lNeed - c.lHeroExpShort : 0);
        // Training works only while the skill page is visible; the next test shows what happens
        // when it is hidden.
        g_pWndMgr->ShowWnd(ToInt(WndId::Skill), true);
        auto* pButton = Make<XButton_SkillUp>("T : ButtonSkillUp {\n erect = 10, 10, 40, 20\n}\n");
        ASSERT_NE(pButton, nullptr);
        pButton->SetSkill(TRAINED_SKILL);
        Fun_ClearPlayedSound();
        m_sound.played.clear();
        g_pTimeAxisNormal->OnCheck();
        Press(pButton);
        // Checked before any frame has run, so it is the press that plays the sound, and once.
        EXPECT_EQ(m_sound.played, std::vector<int>{ToInt(SoundId::Train)});
        for (int i = 0; i < c.nTicks; ++i)
            Frame();
        EXPECT_EQ(g_pUserMgr->GetUserValue(UserValue::Souls), c.lSoulsAfter);
        EXPECT_EQ(g_pUserMgr->GetSkillLv(TRAINED_SKILL), c.lLevelAfter);
        EXPECT_EQ(g_pUserMgr->GetSkillExp(TRAINED_SKILL), c.lProgressAfter);
        // The next tick finds nothing to pay with and stops.
        if (c.lSoulsAfter == 0)
            Frame();
        EXPECT_EQ(pButton->IsTraining(), c.bTraining);
        if (c.lHeroExpShort > 0) {
            EXPECT_EQ(g_pUserMgr->GetHeroLv(MAGE), 2);
            // One short plus a step of 2 leaves 1 over: experience beyond the level is carried on
            // and not lost.
            EXPECT_EQ(g_pUserMgr->GetHeroExp(MAGE), 2 - c.lHeroExpShort);
        }
        // Where training is still going, letting go is what ends it; where it has already stopped,
        // the release must change nothing.
        Release(pButton);
        EXPECT_FALSE(pButton->IsTraining());
        pButton->Destroy();
    }
}

// Apart from the released case, the press itself must not take a single soul. The last level and a
// running level also show a tip; the hidden page and the untrained skill do nothing and say
// nothing.
TEST_F(GameButtonTest, TrainingStopsOrNeverStartsWhereItMayNot)
{
    ASSERT_NO_FATAL_FAILURE(AddTrainedSkill());
    enum class Why { Released, PageHidden, LastLevel, InLevel, NeverTrained };
    struct Case {
        const char* szWhy;
        Why eWhy;
        int32_t lTip;
    };
    const Case cases[] = {
        {"released", Why::Released, TIP_NONE},
        {"the page hidden", Why::PageHidden, TIP_NONE},
        {"at the last level", Why::LastLevel, static_cast<int32_t>(ButtonTip::LastLevel)},
        {"during a level", Why::InLevel, static_cast<int32_t>(ButtonTip::TrainInLevel)},
        // No definition of level 0 to read a cost from.
        {"never trained", Why::NeverTrained, TIP_NONE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhy);
        // Set for each case, because the phase is global and the "during a level" case would
        // otherwise block the one after it.
        g_GlobalSetting.SetScenePhase(c.eWhy == Why::InLevel ? ScenePhase::Battle : ScenePhase::ChapterSelect);
        g_pWndMgr->ClearTipID();
        // 3 is the last level that AddTrainedSkill registers, and 0 means the skill was never
        // trained.
        g_pUserMgr->SetSkillLv(TRAINED_SKILL, c.eWhy == Why::LastLevel ? 3 : c.eWhy == Why::NeverTrained ? 0 : 1);
        g_pUserMgr->SetSkillExp(TRAINED_SKILL, 0);
        g_pUserMgr->SetUserValue(UserValue::Souls, 1000);
        g_pWndMgr->ShowWnd(ToInt(WndId::Skill), c.eWhy != Why::PageHidden);
        auto* pButton = Make<XButton_SkillUp>("T : ButtonSkillUp {\n erect = 10, 10, 40, 20\n}\n");
        ASSERT_NE(pButton, nullptr);
        pButton->SetSkill(TRAINED_SKILL);
        Press(pButton);
        // Read straight after the press, so that what the press took can be told from what the
        // frames below might take.
        const int32_t lSouls = g_pUserMgr->GetUserValue(UserValue::Souls);
        if (c.eWhy == Why::Released) {
            // Proves that training had really begun, without which stopping it would show nothing.
            EXPECT_LT(lSouls, 1000);
            Release(pButton);
        }
        // A few frames in which a button still training would go on spending souls.
        for (int i = 0; i < 4; ++i)
            Frame();
        EXPECT_FALSE(pButton->IsTraining());
        EXPECT_EQ(g_pUserMgr->GetUserValue(UserValue::Souls), c.eWhy == Why::Released ? lSouls : 1000);
        EXPECT_EQ(Tip(), c.lTip);
        pButton->Destroy();
    }
}

// The factory picks the class by the node's type name or by its type key in capitals. A button
// that lacks a frame picture or a needed label is not returned, and it must not stay behind in its
// parent either.
TEST_F(GameButtonTest, TheFactoryMakesEachButtonAndDropsOneWhosePicturesAreMissing)
{
    struct Case {
        const char* szWhy;
        std::string strNode;
        bool bMade;
    };
    // Children by their place: 1 kept, 2 the name, 3 the cost.
    const std::string strChildren = " F : label {\n }\n K : label {\n }\n N : label {\n }\n C : label {\n }\n";
    const Case cases[] = {
        {"summon head", "A : ButtonWndHeadHead {\n src = \"Common\\Head\\Frame.bmp\"\n}\n", true},
        {"summon head by its type key",
         "A : button {\n type = \"BUTTONWNDHEADHEAD\"\n src = \"Common\\Head\\Frame.bmp\"\n}\n", true},
        {"summon head without a frame", "A : ButtonWndHeadHead {\n}\n", false},
        {"summon head whose frame loads nothing", "A : ButtonWndHeadHead {\n src = \"Common\\Head\\None.bmp\"\n}\n",
         false},
        {"selector", "A : ButtonHead {\n src = \"Common\\Head\\Selector.bmp\"\n}\n", true},
        {"selector whose frame loads nothing", "A : ButtonHead {\n src = \"Nothing.bmp\"\n}\n", false},
        {"equip button", "A : ButtonEquipSkill {\n" + strChildren + "}\n", true},
        {"equip button without its cost label",
         "A : ButtonEquipSkill {\n F : label {\n }\n K : label {\n }\n N : label {\n }\n}\n", false},
        {"training button", "A : ButtonSkillUp {\n}\n", true},
        {"page button", "A : ButtonPage {\n}\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhy);
        // Counted anew for each case and compared below, since a half-made button left in the
        // parent would not show in the returned null.
        const size_t nBefore = m_pWnd->GetChildren().size();
        XControlBase* pCtl = g_CtlFactory.CreateCtl(m_pWnd, Node(c.strNode), 4);
        EXPECT_EQ(pCtl != nullptr, c.bMade);
        EXPECT_EQ(m_pWnd->GetChildren().size(), nBefore + (c.bMade ? 1 : 0));
        if (!pCtl)
            continue;
        EXPECT_EQ(pCtl->GetType(), XCtrlType::Button);
        // Disabled, the mouse falls through.
        pCtl->Enable(false);
        EXPECT_NE(pCtl->IsTransparentAt(0, 0), 0);
        pCtl->Destroy();
    }
}

// Builds the gallery window from both language scripts and paints it, so a button missing from one
// of them shows up as a wrong count.
TEST_F(GameButtonTest, TheGameGalleryBuildsOneOfEachButtonFromEitherScript)
{
    constexpr int GAME_GALLERY = 902;
    ASSERT_NO_FATAL_FAILURE(ToBattle());
    for (int32_t lClass = 0; lClass < 4; ++lClass)
        g_pUserMgr->SetHeroLv(lClass, 1);
    // Enough for the Mage, whose summon head in the gallery is thus painted as usable.
    SetEnergy(HeroCost(MAGE));
    g_pUserMgr->SetSkillLv(ACTIVE_SKILL, 1);
    // Placed once for both scripts, because the equip button needs a living hero to show a skill
    // for.
    ICreature* pHero = PlaceHero(MAGE, g_pSceneMgr->GetPlaceTiles().front());
    ASSERT_NE(pHero, nullptr);
    for (const char* szScript : {"Window_CH.res", "Window_EN.res"}) {
        SCOPED_TRACE(szScript);
        IResScript* pScript = g_pResMgr->OpenResScript(szScript, 0, "");
        ASSERT_NE(pScript, nullptr);
        IResNode* pNode = pScript->GetNode(GAME_GALLERY);
        ASSERT_NE(pNode, nullptr);
        XControlBase* pGallery = CWndSysHelper::CreateXWindow(XDesktop::Current(), pNode, GAME_GALLERY, nullptr);
        ASSERT_NE(pGallery, nullptr);
        ASSERT_TRUE(CCtlFactory::CreateChildren(pGallery, pNode));
        std::vector<XControlBase*> buttons;
        for (XControlBase* pChild : pGallery->GetChildren()) {
            // Heads, selectors and equip buttons are given a hero or a skill to show before they
            // are painted. The training and page buttons are left as they were built, and children
            // of other types are passed over.
            if (auto* p = dynamic_cast<XButton_WndHeadHead*>(pChild)) {
                p->SetHero(MAGE);
                buttons.push_back(p);
            } else if (auto* p = dynamic_cast<XButton_Head*>(pChild)) {
                p->SetHeroClass(0);
                buttons.push_back(p);
            } else if (auto* p = dynamic_cast<XButton_EquipSkill*>(pChild)) {
                p->SetSkill(pHero, ACTIVE_SKILL);
                buttons.push_back(p);
            } else if (dynamic_cast<XButton_SkillUp*>(pChild) || dynamic_cast<XButton_Page*>(pChild)) {
                buttons.push_back(pChild);
            }
        }
        EXPECT_EQ(buttons.size(), 5u);
        // Its picture, controls_game.bmp, is the game controls' view test's.
        pGallery->Show(true);
        CWndSysHelper::Paint(m_screen.Get());
        // Removed before the next script builds a window with the same number.
        pGallery->Destroy();
    }
}

}  // namespace
