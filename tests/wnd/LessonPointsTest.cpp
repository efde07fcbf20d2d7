// The lessons' hands as a player sees them: each drawn over the game's windows on the sample
// scenes, with the real hero manager (the battle stage, the story and the control module stand
// aside), from the point and direction of the lesson's own table. Each case sets the windows up
// as its lesson has them (the heads of a level, the bar with its pages earned and its slots
// filled, the hero panel with a page, the thing info beside a hero) and finds the drawn hand's
// fingertip inside the control its tip names, the mouse there reaching that control or cell,
// and the words it points at left uncovered.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "combat/SkillHost.h"
#include "common/GlobalSetting.h"
#include "map/MapMgr.h"
#include "platform/win/WinApi.h"
#include "scene/HeroMgr.h"
#include "scene/HeroMgrHead.h"
#include "scene/SceneMgr.h"
#include "scene/SceneStoryTutorial.h"
#include "scene/UserMgr.h"
#include "tests/support/BattleKit.h"
#include "tests/support/CtlRect.h"
#include "tests/support/FixedFont.h"
#include "tests/support/LevelKit.h"
#include "ui/Button.h"
#include "ui/Desktop.h"
#include "ui/ProgressBar.h"
#include "wnd/ButtonHead.h"
#include "wnd/ButtonSkill.h"
#include "wnd/ItemBox.h"
#include "wnd/SubWndSkill.h"
#include "wnd/ViewBoxHandler.h"
#include "wnd/ViewBoxMgr.h"
#include "wnd/WndBag.h"
#include "wnd/WndHero.h"
#include "wnd/WndHeroHead.h"
#include "wnd/WndMainBar.h"
#include "wnd/WndMgr.h"
#include "wnd/WndSkill.h"
#include "wnd/WndThingInfo.h"
#include "world/ConfigMgr.h"
#include "world/CreateInfo.h"
#include "world/Creature.h"
#include "world/ResCreateMgr.h"
#include "world/WndId.h"

namespace {

using test::RectOf;

constexpr int32_t LESSON_SCENE = 101;  // no special head
constexpr int32_t LEVEL_SCENE = 102;   // the special head, the thing info allowed
constexpr int32_t SOULS_SCENE = 107;   // the souls lesson's: the first with the bar's decoration
constexpr int32_t MAGE = 2;
constexpr int32_t HERO_CLASSES = 4;
constexpr std::array<int32_t, 4> SLOT_SKILLS = {303, 103, 403, 203};
constexpr int TRAINED_SLOT = 3;
// Captions by their number in the window script.
constexpr int BAR_SOULS_CAPTION = 8;
constexpr int HERO_REDUCTION_CAPTION = 5;
// Where the lesson has the hero it opens the thing info of.
constexpr int HERO_X = CSceneStorySkillLesson::HERO_ON_SCREEN.x;
constexpr int HERO_Y = CSceneStorySkillLesson::HERO_ON_SCREEN.y;

// A hand of a lesson: its table and the tip it shows with (or the hand's own text).
struct Hand {
    std::span<const LessonStep> steps;
    int32_t lTip;
};

// The row showing that tip, or the hand with that text; null when the table has none.
const LessonStep* FindTip(std::span<const LessonStep> steps, int32_t lTipId)
{
    for (const LessonStep& row : steps)
        if (row.lTip == lTipId || (row.how.lHandTip == lTipId && row.how.lHandDir >= 0))
            return &row;
    return nullptr;
}

// Where and which way that hand points, from the lesson's table.
struct Pointing {
    int32_t lTip = 0;
    int32_t lDir = -1;
    POINT pt{-1, -1};
};
Pointing PointingOf(const Hand& hand)
{
    const LessonStep* pRow = FindTip(hand.steps, hand.lTip);
    EXPECT_NE(pRow, nullptr) << "tip " << hand.lTip;
    if (!pRow)
        return Pointing{hand.lTip};
    EXPECT_GE(pRow->how.lHandDir, 0) << "tip " << hand.lTip << " has a hand";
    return Pointing{hand.lTip, pRow->how.lHandDir, POINT{pRow->how.x, pRow->how.y}};
}

// A picture of the screen round a point, as far as a hand reaches from it.
class Picture {
public:
    static constexpr int REACH = 50;
    Picture(ICanvas* pScreen, POINT pt) : m_pt(pt)
    {
        for (int y = -REACH; y <= REACH; ++y)
            for (int x = -REACH; x <= REACH; ++x)
                m_pixels.push_back(Inside(pt.x + x, pt.y + y) ? pScreen->GetPixel(pt.x + x, pt.y + y) : 0);
    }
    // The points where the two pictures differ.
    std::vector<POINT> Changed(const Picture& other) const
    {
        std::vector<POINT> points;
        size_t i = 0;
        for (int y = -REACH; y <= REACH; ++y)
            for (int x = -REACH; x <= REACH; ++x, ++i)
                if (m_pixels[i] != other.m_pixels[i])
                    points.push_back(POINT{m_pt.x + x, m_pt.y + y});
        return points;
    }

private:
    static bool Inside(int x, int y)
    {
        return x >= 0 && y >= 0 && x < g_GlobalSetting.m_lWidth && y < g_GlobalSetting.m_lHeight;
    }
    POINT m_pt;
    std::vector<uint16_t> m_pixels;
};

// The fingertip among a hand's drawn points: the furthest the way the hand points, in the middle
// of the finger's end.
POINT Fingertip(const std::vector<POINT>& hand, int32_t lDir)
{
    // Up, right, down, left: how far a point lies that way.
    const auto reach = [lDir](const POINT& pt) {
        switch (lDir) {
        case 0: return -pt.y;
        case 1: return pt.x;
        case 2: return pt.y;
        default: return -pt.x;
        }
    };
    if (hand.empty())
        return POINT{-1, -1};
    const int nFar = reach(*std::max_element(hand.begin(), hand.end(),
                                             [&](const POINT& a, const POINT& b) { return reach(a) < reach(b); }));
    std::vector<POINT> end;
    for (const POINT& pt : hand)
        if (reach(pt) == nFar)
            end.push_back(pt);
    return end[end.size() / 2];
}

// How the windows stand for a case.
enum class Stand {
    OneHead,    // the lesson's battle, the Mage its only hero
    TwoHeads,   // a level's battle: the special head and the Mage
    Bar,        // a level's battle
    BagPage,    // the hero panel with its bag
    SkillPage,  // the hero panel with its skill page
    ThingInfo,  // opened beside the Mage standing at x 800
};

class LessonPointsTest : public test::QuietSceneWindowsTest {
protected:
    LessonPointsTest()
    {
        m_bHeroes = true;
        // The skills' icons: a skill button without one lets the mouse through.
        m_bGameSkillHost = true;
    }

    static CWndHeroHead* Heads() { return dynamic_cast<CWndHeroHead*>(g_pWndMgr->GetWnd(ToInt(WndId::HeroHead))); }
    static CWndMainBar* Bar() { return dynamic_cast<CWndMainBar*>(g_pWndMgr->GetWnd(ToInt(WndId::MainBar))); }
    static CWndHero* Panel() { return dynamic_cast<CWndHero*>(g_pWndMgr->GetWnd(ToInt(WndId::Hero))); }
    static CWndBag* BagPage() { return dynamic_cast<CWndBag*>(g_pWndMgr->GetWnd(ToInt(WndId::Bag))); }
    static CWndSkill* SkillPage() { return dynamic_cast<CWndSkill*>(g_pWndMgr->GetWnd(ToInt(WndId::Skill))); }
    static CWndThingInfo* Info() { return dynamic_cast<CWndThingInfo*>(g_pWndMgr->GetWnd(ToInt(WndId::ThingInfo))); }

    // The shown head of that class.
    static XButton_WndHeadHead* HeadOf(int32_t lClass)
    {
        for (int i = 0; i < CWndHeroHead::HEAD_COUNT; ++i)
            if (XButton_WndHeadHead* pHead = Heads()->GetHead(i); pHead && pHead->GetHero() == lClass)
                return pHead;
        return nullptr;
    }
    // The quick slot's box, 0..3.
    static XItemBox* Slot(int nSlot)
    {
        auto* pGrid = dynamic_cast<XViewBoxMgr*>(Bar()->GetChild(CWndMainBar::CHILD_QUICK_SLOTS));
        return pGrid ? pGrid->GetBox(nSlot) : nullptr;
    }
    // A level's battle with the Mage the only hero, both pages earned and every slot filled.
    static void ToBattle(int32_t lScene)
    {
        for (int32_t l = 0; l < HERO_CLASSES; ++l)
            g_pUserMgr->SetHeroLv(l, l == MAGE ? 1 : 0);
        ASSERT_TRUE(g_pSceneMgr->EnterScene(lScene));
        const POINT ptBase = g_pSceneMgr->GetSceneInfo().m_ptBase;
        g_pSceneMgr->MoveCamera(ptBase.x, ptBase.y, false);
        g_pSceneMgr->ChangeSceneModule(ScenePhase::BattleReady);
        g_pSceneMgr->ChangeSceneModule(ScenePhase::Battle);
        ASSERT_EQ(Phase(), ScenePhase::Battle);
        g_pUserMgr->SetUserValue(UserValue::Flag2, 1);
        g_pUserMgr->SetUserValue(UserValue::Flag3, 1);
        for (int32_t lSkill : SLOT_SKILLS) {
            g_pUserMgr->SetSkillLv(lSkill, 1);
            g_pHeroMgr->AddPlayerSkill(lSkill);
        }
    }
    // The Mage on the map, the view moved so it stands at x 800 at the height the lesson's hand
    // points at it, and its thing info opened; its skills learned, as the lesson has them.
    static void OpenThingInfo()
    {
        ASSERT_NO_FATAL_FAILURE(ToBattle(LEVEL_SCENE));
        for (int32_t lSkill : g_pConfigMgr->GetActor(MAGE)->lSkills)
            g_pUserMgr->SetSkillLv(lSkill, 1);
        CActorCreateInfo info;
        info.lClass = MAGE;
        info.ptTile = test::CellTile(POINT{3, 2});
        ICreature* pHero = g_pResCreateMgr->CreateActor(info);
        ASSERT_NE(pHero, nullptr);
        POINT ptTile{};
        const POINT pt = g_pMapMgr->TileToScreen(pHero->GetLoc(ptTile));
        g_pMapMgr->MoveView(pt.x - HERO_X, pt.y - HERO_Y);
        ASSERT_EQ(g_pMapMgr->TileToScreen(pHero->GetLoc(ptTile)).x, HERO_X) << "the map's edge is too near";
        g_pWndMgr->SendWndMsg(ToInt(WndId::ThingInfo), WND_MSG_OPEN, reinterpret_cast<intptr_t>(pHero), 0);
        ASSERT_TRUE(Shown(WndId::ThingInfo));
        ASSERT_LT(RectOf(Info()).right, HERO_X) << "opened left of the hero";
    }
    static void Prepare(Stand e)
    {
        switch (e) {
        case Stand::OneHead: ASSERT_NO_FATAL_FAILURE(ToBattle(LESSON_SCENE)); break;
        case Stand::TwoHeads:
        case Stand::Bar: ASSERT_NO_FATAL_FAILURE(ToBattle(SOULS_SCENE)); break;
        case Stand::BagPage: g_pWndMgr->SendWndMsg(ToInt(WndId::Hero), WND_MSG_OPEN, 0, 0); break;
        case Stand::SkillPage:
            // The skill the lesson trains learned: an unlearned slot shows no button.
            g_pUserMgr->SetSkillLv(g_pConfigMgr->GetActor(MAGE)->lSkills[TRAINED_SLOT], 1);
            g_pWndMgr->SendWndMsg(ToInt(WndId::Hero), WND_MSG_CLOSE, 0, 0);
            break;
        case Stand::ThingInfo: ASSERT_NO_FATAL_FAILURE(OpenThingInfo()); break;
        }
    }
    // The screen as a frame draws it, round that point.
    Picture Painted(POINT pt)
    {
        ICanvas* pScreen = m_screen.Get();
        pScreen->Fill(0, nullptr);
        g_pMapMgr->Draw(pScreen);
        CWndSysHelper::Paint(pScreen);
        g_pMapMgr->DrawTopLayer(pScreen);
        return Picture(pScreen, pt);
    }
    // The points a hand draws, its frame and blink as the window draws it now.
    std::vector<POINT> DrawnHand(const Pointing& p)
    {
        g_pWndMgr->ClearHand();
        const Picture without = Painted(p.pt);
        g_pWndMgr->ShowHand(p.lDir, p.pt.x, p.pt.y, 0, 0);
        const Picture with = Painted(p.pt);
        g_pWndMgr->ClearHand();
        return with.Changed(without);
    }
    static void TidyUp()
    {
        g_pWndMgr->ShowWnd(ToInt(WndId::Hero), false);
        g_pWndMgr->ShowWnd(ToInt(WndId::ThingInfo), false);
        for (int32_t lSkill : SLOT_SKILLS)
            g_pHeroMgr->RemovePlayerSkill(lSkill);
        g_pSceneMgr->Release();
    }
};

TEST_F(LessonPointsTest, EachDrawnFingertipLiesOnWhatItsTipNamesAndLeavesItsWordsToRead)
{
    // The words a hand points at, taken off the screen and put back, to find the points they
    // draw.
    using Words = std::function<void(bool bShown)>;
    struct Case {
        const char* szWhat;
        std::vector<Hand> hands;  // every lesson's hand at that control
        Stand eStand;
        bool bTakesMouse;  // else a label or a bar the hand only shows
        std::function<XControlBase*()> control;
        std::vector<Words> words = {};
    };
    const auto head = [](int32_t lClass) { return [lClass]() -> XControlBase* { return HeadOf(lClass); }; };
    const auto bar = [](int nId) { return [nId] { return Bar()->GetChild(nId); }; };
    const auto shown = [](std::function<XControlBase*()> ctl) {
        return [ctl](bool bShown) { ctl()->SetStyle(XS_VISIBLE, bShown); };
    };
    // A button's caption, taken off and put back.
    const auto caption = [](std::function<XControlBase*()> ctl) {
        return [ctl](bool bShown) {
            static std::string s_strCaption;
            if (!bShown) {
                s_strCaption = ctl()->GetCaption();
                ctl()->SetCaption("");
            } else {
                ctl()->SetCaption(s_strCaption.c_str());
            }
        };
    };
    // A head's cost is the head's own text: a font without glyphs takes it away.
    static test::FixedFont s_noGlyphs;
    const auto cost = [](int32_t lClass) -> Words {
        return [lClass](bool bShown) {
            static ITTFont* s_pOld = nullptr;
            if (!bShown)
                s_pOld = HeadOf(lClass)->SetFont(&s_noGlyphs);
            else
                HeadOf(lClass)->SetFont(s_pOld);
        };
    };
    const auto s101 = CSceneStory_101::Steps();
    const auto s102 = CSceneStory_102::Steps();
    const auto s103 = CSceneStory_103::Steps();
    const auto s107 = CSceneStory_107::Steps();
    const auto s108 = CSceneStory_108::Steps();
    const auto s109 = CSceneStory_109::Steps();
    const auto s502 = CSceneStory_502::Steps();
    const auto skillButton = [] { return Info()->GetSkillButton(3); };
    const Case cases[] = {
        // Every hand at a head leaves its cost to read.
        {"61: the one head and its cost", {{s101, 10102}, {s101, 10108}}, Stand::OneHead, true, head(MAGE),
         {cost(MAGE)}},
        {"61: the energy", {{s101, 10107}}, Stand::OneHead, false,
         [] { return Heads()->GetChild(CWndHeroHead::CHILD_ENERGY); },
         {shown([] { return Heads()->GetChild(CWndHeroHead::CHILD_ENERGY); })}},
        {"61: the special head of two", {{s102, 10201}}, Stand::TwoHeads, true, head(FIFTH_HEAD),
         {cost(FIFTH_HEAD), cost(MAGE)}},
        {"60: the souls", {{s107, 10701}}, Stand::Bar, false, bar(CWndMainBar::CHILD_SOULS),
         {shown(bar(CWndMainBar::CHILD_SOULS)), shown(bar(BAR_SOULS_CAPTION))}},
        {"60: the bag", {{s108, 10808}, {s109, 10901}, {s109, 10999}}, Stand::Bar, true, bar(CWndMainBar::CHILD_BAG)},
        {"60: the skill page", {{s108, 10801}, {s108, 10899}}, Stand::Bar, true, bar(CWndMainBar::CHILD_SKILL_PAGE)},
        {"60: quick slot 1", {{s502, 50203}, {s502, 50204}, {s502, 50205}}, Stand::Bar, true, [] { return Slot(0); }},
        {"62: the cloak's box", {{s108, 10809}}, Stand::BagPage, true,
         [] { return Panel()->GetEquipGrid()->GetBox(7); }},
        {"62: the experience bar's right end", {{s108, 10804}}, Stand::BagPage, false,
         [] { return Panel()->GetExpBar(); }},
        {"62: the combat values", {{s109, 10903}}, Stand::BagPage, false,
         [] { return Panel()->GetChild(CWndHero::CHILD_REDUCTION); },
         {shown([] { return Panel()->GetChild(CWndHero::CHILD_REDUCTION); }),
          shown([] { return Panel()->GetChild(HERO_REDUCTION_CAPTION); })}},
        {"63: arrange", {{s109, 10904}}, Stand::BagPage, true, [] { return BagPage()->GetArrangeButton(); },
         {caption([] { return BagPage()->GetArrangeButton(); })}},
        {"63: the sell tool", {{s109, 10905}}, Stand::BagPage, true, [] { return BagPage()->GetSellButton(); },
         {caption([] { return BagPage()->GetSellButton(); })}},
        {"64: slot 3's training button", {{s108, 10803}}, Stand::SkillPage, true,
         [] { return SkillPage()->GetSlot(TRAINED_SLOT)->GetTrainButton(); }},
        // The skill's icon, name and price all left to read.
        {"67: the fourth skill's icon", {{s103, 10304}}, Stand::ThingInfo, true, skillButton, {shown(skillButton)}},
        // Its point is on the X, which the finger covers.
        {"67: the close button", {{s103, 10305}}, Stand::ThingInfo, true, [] { return Info()->GetCloseButton(); }},
    };
    ASSERT_NE(Heads(), nullptr);
    ASSERT_NE(Bar(), nullptr);
    ASSERT_NE(Panel(), nullptr);
    ASSERT_NE(Info(), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        ASSERT_NO_FATAL_FAILURE(Prepare(c.eStand));
        XControlBase* pCtl = c.control();
        ASSERT_NE(pCtl, nullptr);
        EXPECT_TRUE(pCtl->IsVisible());
        const RECT rc = RectOf(pCtl);
        for (const Hand& hand : c.hands) {
            const Pointing p = PointingOf(hand);
            SCOPED_TRACE(p.lTip);
            const std::vector<POINT> drawn = DrawnHand(p);
            ASSERT_FALSE(drawn.empty()) << "a hand is drawn";
            const POINT pt = Fingertip(drawn, p.lDir);
            EXPECT_TRUE(PtInRect(&rc, pt)) << "the fingertip " << pt.x << ", " << pt.y << " in " << rc.left << ", "
                                           << rc.top << " - " << rc.right << ", " << rc.bottom;
            if (c.bTakesMouse) {
                XControlBase* pHit = XDesktop::Current()->DeepChildFromPoint(pt.x, pt.y, HIT_VISIBLE);
                while (pHit && pHit != pCtl)
                    pHit = pHit->GetParent();
                EXPECT_EQ(pHit, pCtl) << pt.x << ", " << pt.y << ": the mouse there reaches it";
            }
            for (const Words& words : c.words) {
                const Picture with = Painted(p.pt);
                words(false);
                const Picture without = Painted(p.pt);
                words(true);
                const std::vector<POINT> letters = with.Changed(without);
                EXPECT_FALSE(letters.empty()) << "the words are drawn";
                // Not a letter under the hand, nor touching it.
                const auto count = std::count_if(letters.begin(), letters.end(), [&](const POINT& ptLetter) {
                    return std::any_of(drawn.begin(), drawn.end(), [&](const POINT& ptHand) {
                        return std::abs(ptHand.x - ptLetter.x) <= 1 && std::abs(ptHand.y - ptLetter.y) <= 1;
                    });
                });
                EXPECT_EQ(count, 0) << "of the words' " << letters.size() << " points, under or against the hand";
            }
        }
        TidyUp();
    }
    EXPECT_EQ(Panel()->GetEquipGrid()->GetBox(7)->GetIndex(), 7);
    EXPECT_EQ(EquipBoxKind(7), 4) << "the cloak's";
    // Every panel ends above the main bar.
    for (WndId eId : {WndId::Hero, WndId::Bag, WndId::Skill})
        EXPECT_LE(RectOf(g_pWndMgr->GetWnd(ToInt(eId))).bottom, 530) << ToInt(eId);
}

TEST_F(LessonPointsTest, AFingertipOnTheFieldPicksACellOfTheMiddleLineRightOfTheCamp)
{
    struct Case {
        int32_t lScene;
        Hand hand;
    };
    const Case cases[] = {
        {101, {CSceneStory_101::Steps(), 10103}},  // where the first hero goes
        {106, {CSceneStory_106::Steps(), 10601}},  // a free cell for one more hero
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lScene);
        ASSERT_NO_FATAL_FAILURE(ToBattle(c.lScene));
        const Pointing p = PointingOf(c.hand);
        const POINT pt = Fingertip(DrawnHand(p), p.lDir);
        const POINT ptBase = g_pSceneMgr->GetSceneInfo().m_ptBase;
        // The cells under the fingertip and a few pixels round it, where a player's click lands.
        for (const POINT& d : {POINT{0, 0}, POINT{-3, 0}, POINT{3, 0}, POINT{0, -3}, POINT{0, 3}}) {
            SCOPED_TRACE(::testing::Message() << pt.x + d.x << ", " << pt.y + d.y);
            g_GlobalSetting.m_ptCursor = POINT{pt.x + d.x, pt.y + d.y};
            POINT ptCell{};
            ASSERT_TRUE(g_pSceneMgr->GetCursorCell(ptCell)) << "a cell";
            EXPECT_EQ(ptCell.y, ptBase.y) << "on the middle line";
            EXPECT_GT(ptCell.x, ptBase.x) << "right of the camp";
        }
        TidyUp();
    }
}

}  // namespace
