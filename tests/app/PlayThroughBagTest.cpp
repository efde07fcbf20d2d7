// From the profile at 108: the skill trained by holding its button, the first box opened by
// touch and the bag looked into, then at 109 the bag emptied by dragging its goods onto the
// heroes' equipment boxes, the battle won, and on to 110.
#include "tests/app/PlayThrough.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "combat/Skill.h"
#include "platform/win/WinApi.h"
#include "scene/HeroMgr.h"
#include "scene/SceneMgrScript.h"
#include "scene/SceneMgrStory.h"
#include "scene/SceneStory.h"
#include "scene/UserData.h"
#include "scene/UserDataFile.h"
#include "scene/UserMgr.h"
#include "tests/app/PlayThroughSave.h"
#include "tests/support/FixtureProfiles.h"
#include "ui/Button.h"
#include "wnd/ButtonHead.h"
#include "wnd/ButtonSkill.h"
#include "wnd/ItemBox.h"
#include "wnd/SubWndSkill.h"
#include "wnd/ViewBoxMgr.h"
#include "wnd/WndBag.h"
#include "wnd/WndHero.h"
#include "wnd/WndMainBar.h"
#include "wnd/WndSkill.h"
#include "world/ConfigMgr.h"
#include "world/Creature.h"
#include "world/Goods.h"
#include "world/MapThing.h"
#include "world/WndId.h"

namespace {

using test::PlayDriver;
using test::SaveSummary;

constexpr int32_t TRAINING_SKILL = 304;
constexpr int32_t TRAINED_LEVEL = 2;
// The Mage: the hero panel shows it first, and the lesson's box is its cloak.
constexpr int32_t MAGE = 2;
constexpr int32_t LESSON_GOODS = 3401;
constexpr int32_t CLOAK_BOX = 7;

template <class T>
T* Wnd(WndId eId)
{
    return dynamic_cast<T*>(g_pWndMgr->GetWnd(ToInt(eId)));
}

CSceneStory* Story()
{
    return g_pSceneMgrStory->GetStory();
}

// The moves of this stretch: the main bar's two page buttons, the training button held, goods
// carried from the bag to an equipment box, boxes on the field touched.
class BagPlayer {
public:
    static XControlBase* MainBarButton(int nChild)
    {
        auto* pBar = Wnd<CWndMainBar>(WndId::MainBar);
        XControlBase* pButton = pBar && pBar->IsVisible() ? pBar->GetChild(nChild) : nullptr;
        return pButton && pButton->IsVisible() && pButton->IsEnabled() ? pButton : nullptr;
    }
    // The main bar's button of that page; false while it does not show.
    static bool PressPage(int nChild)
    {
        XControlBase* pButton = MainBarButton(nChild);
        if (!pButton)
            return false;
        PlayDriver::Click(PlayDriver::CentreOf(pButton));
        return true;
    }
    // The training button of the skill on the shown skill page; null when no slot shows it.
    static XButton_SkillUp* TrainButton(int32_t lSkill)
    {
        auto* pPage = Wnd<CWndSkill>(WndId::Skill);
        if (!pPage || !pPage->IsVisible())
            return nullptr;
        for (int i = 0; i < CWndSkill::SLOTS; ++i)
            if (XSubWnd_Skill* pSlot = pPage->GetSlot(i); pSlot && pSlot->GetSkill() == lSkill)
                return pSlot->GetTrainButton();
        return nullptr;
    }
    // The hero panel's selector of the class, clicked unless it is the shown hero already.
    static bool ShowHero(int32_t lClass)
    {
        auto* pPanel = Wnd<CWndHero>(WndId::Hero);
        if (!pPanel || !pPanel->IsVisible())
            return false;
        if (g_GlobalSetting.m_lHeroIndex == lClass)
            return true;
        for (int i = 0; i < CWndHero::SELECTORS; ++i)
            if (XButton_Head* pSelector = pPanel->GetSelector(i); pSelector && pSelector->GetHeroClass() == lClass) {
                PlayDriver::Click(PlayDriver::CentreOf(pSelector));
                return g_GlobalSetting.m_lHeroIndex == lClass;
            }
        return false;
    }
    // The first goods of the shown bag, carried onto the box of its kind on its class's hero
    // (a free one of the kind first). False when the bag shows none or it did not move.
    static bool EquipFirstGoods()
    {
        auto* pBag = Wnd<CWndBag>(WndId::Bag);
        auto* pPanel = Wnd<CWndHero>(WndId::Hero);
        if (!pBag || !pBag->IsVisible() || !pPanel || !pPanel->IsVisible())
            return false;
        XViewBoxMgr* pGrid = pBag->GetGrid();
        for (int i = 0; i < pGrid->GetBoxCount(); ++i) {
            CGoods* pGoods = pGrid->GetGoods(i);
            if (!pGoods)
                continue;
            const int32_t lClass = pGoods->GetClass() < HERO_CLASSES ? pGoods->GetClass() : g_GlobalSetting.m_lHeroIndex;
            if (!ShowHero(lClass))
                return false;
            XViewBoxMgr* pEquip = pPanel->GetEquipGrid();
            int32_t lTarget = -1;
            for (int32_t lPlace : pGoods->GetLocations())
                if (lTarget < 0 || (!pEquip->GetGoods(lPlace) && pEquip->GetGoods(lTarget)))
                    lTarget = lPlace;
            if (lTarget < 0)
                return false;
            const int32_t lUID = pGoods->GetUID();
            PlayDriver::Click(PlayDriver::CentreOf(pGrid->GetBox(i)));
            if (!PlayDriver::Carries())
                return false;
            PlayDriver::Click(PlayDriver::CentreOf(pEquip->GetBox(lTarget)));
            CGoods* pWorn = pEquip->GetGoods(lTarget);
            return pWorn && pWorn->GetUID() == lUID;
        }
        return false;
    }
};

bool Shown(WndId eId)
{
    return g_pWndMgr && g_pWndMgr->IsWndVisible(ToInt(eId));
}

// The stretch's lessons, played with the fixture's run, player and frames.
class BagStretch {
public:
    // A patient hand: one move of the lesson's this often.

    BagStretch(test::GameRun& run, PlayDriver& player, test::PlayUntilFn playUntil)
        : m_run(run), m_player(player), m_playUntil(std::move(playUntil))
    {
    }

    // Frames with the lesson's moves, until the scene is left.
    bool PlayLesson(int32_t lScene, const std::function<bool(int32_t)>& act, uint32_t uLimitMs)
    {
        return test::PlayLevel(m_run, m_playUntil, lScene, act, m_mapSteps, uLimitMs);
    }

    // Held down until the skill has its next level or the training stops.
    void HoldTraining(int32_t lSkill)
    {
        XButton_SkillUp* pButton = BagPlayer::TrainButton(lSkill);
        ASSERT_NE(pButton, nullptr) << "no slot of " << lSkill << " on the skill page";
        const int32_t lLevel = g_pUserMgr->GetSkillLv(lSkill);
        const int32_t lSouls = g_pUserMgr->GetUserValue(UserValue::Souls);
        const POINT pt = PlayDriver::CentreOf(pButton);
        m_player.m_bTips = false;
        PlayDriver::MoveTo(pt);
        PlayDriver::Post(WM_LBUTTONDOWN, MK_LBUTTON, PlayDriver::Pos(pt));
        EXPECT_TRUE(pButton->IsTraining());
        ASSERT_TRUE(m_playUntil([&] { return !pButton->IsTraining(); }, 20000)) << "still training";
        PlayDriver::Post(WM_LBUTTONUP, 0, PlayDriver::Pos(pt));
        m_player.m_bTips = true;
        EXPECT_EQ(g_pUserMgr->GetSkillLv(lSkill), lLevel + 1);
        EXPECT_LT(g_pUserMgr->GetUserValue(UserValue::Souls), lSouls);
        ++m_nTrained;
    }

    // 108: the skill page from the main bar, the skill trained, the page closed; in the battle
    // the first box touched and the bag opened from the main bar and closed again.
    bool Act108(int32_t lStep)
    {
        switch (lStep) {
        case 1: return !Shown(WndId::Skill) && BagPlayer::PressPage(CWndMainBar::CHILD_SKILL_PAGE);
        case 3:
            if (m_nTrained == 0 && Shown(WndId::Skill))
                HoldTraining(TRAINING_SKILL);
            return true;
        case 4:
            // Its two tips read first.
            return Story()->GetCurTip() == 0 && Shown(WndId::Skill) &&
                   BagPlayer::PressPage(CWndMainBar::CHILD_SKILL_PAGE);
        case 7:
            if (Story()->GetCurTip() != 10807)
                return false;
            m_nTouched += PlayDriver::TouchBoxes();
            return true;
        case 8: return !Shown(WndId::Bag) && BagPlayer::PressPage(CWndMainBar::CHILD_BAG);
        case 9: return Shown(WndId::Bag) && BagPlayer::PressPage(CWndMainBar::CHILD_BAG);
        default: return false;
        }
    }
    // 109: the bag from the main bar, each goods onto its hero, the bag closed after the tips.
    bool Act109(int32_t lStep)
    {
        switch (lStep) {
        case 1: return !Shown(WndId::Bag) && BagPlayer::PressPage(CWndMainBar::CHILD_BAG);
        case 2: {
            if (!Shown(WndId::Bag) || g_pHeroMgr->GetBagGoodsNum() == 0)
                return false;
            const Worn before = WornBy(g_GlobalSetting.m_lHeroIndex);
            if (!BagPlayer::EquipFirstGoods())
                return false;
            m_vecEquipped.push_back({before, WornBy(g_GlobalSetting.m_lHeroIndex)});
            return true;
        }
        case 4: return Shown(WndId::Bag) && BagPlayer::PressPage(CWndMainBar::CHILD_BAG);
        default: return false;
        }
    }
    // In a battle, any box on the field touched once the lessons let the world run.
    void TouchBoxesInBattle()
    {
        if (g_GlobalSetting.GetScenePhase() == ScenePhase::Battle && !g_GlobalSetting.m_bWorldPaused && !PlayDriver::Carries())
            m_nTouched += PlayDriver::TouchBoxes();
    }

    // What a hero is and wears: its three properties the goods add to, the panel's labels of
    // them, the goods' bonuses summed.
    struct Worn {
        int32_t lHero = -1;
        int32_t props[CGoodsData::ATTRS] = {};
        std::string labels[CGoodsData::ATTRS];
        int32_t bonus[CGoodsData::ATTRS] = {};
    };
    static Worn WornBy(int32_t lHero)
    {
        static constexpr CrtProp::CrtPropId PROPS[CGoodsData::ATTRS] = {CrtProp::Attack, CrtProp::DefenseRating, CrtProp::MaxHP};
        static constexpr int LABELS[CGoodsData::ATTRS] = {CWndHero::CHILD_ATTACK, CWndHero::CHILD_DEFENCE,
                                                          CWndHero::CHILD_MAX_HP};
        Worn w;
        w.lHero = lHero;
        ICreature* pHero = g_pHeroMgr->GetHero(lHero);
        auto* pPanel = Wnd<CWndHero>(WndId::Hero);
        for (int i = 0; i < CGoodsData::ATTRS; ++i) {
            w.props[i] = pHero ? pHero->GetCrtPropNum(PROPS[i]) : -1;
            XControlBase* pLabel = pPanel ? pPanel->GetChild(LABELS[i]) : nullptr;
            w.labels[i] = pLabel && pLabel->GetCaption() ? pLabel->GetCaption() : "";
        }
        if (CContainer* pWorn = g_pUserMgr->GetContainer(lHero))
            for (int32_t lPlace = 0; lPlace < EQUIP_BOX_COUNT; ++lPlace)
                if (CGoods* pGoods = pWorn->GetGoods(lPlace))
                    for (int i = 0; i < CGoodsData::ATTRS; ++i)
                        w.bonus[i] += pGoods->GetData().wAttr[i];
        return w;
    }

    test::GameRun& m_run;
    PlayDriver& m_player;
    test::PlayUntilFn m_playUntil;

public:
    std::map<int32_t, int32_t> m_mapSteps;  // scene: the furthest step its lesson reached
    int m_nTrained = 0;
    int m_nTouched = 0;
    std::vector<std::pair<Worn, Worn>> m_vecEquipped;  // each goods carried: before, after
};

TEST_F(PlayThroughTest, TrainingTheBoxAndTheBagFrom108To110)
{
    const test::PlayUntilFn playUntil = [this](const std::function<bool()>& done, uint32_t uLimit) {
        return PlayUntil(done, uLimit);
    };
    BagStretch st(m_run, m_player, playUntil);
    UseProfile(test::FixtureFolder(108));
    ASSERT_NO_FATAL_FAILURE(m_run.Start());
    ASSERT_NO_FATAL_FAILURE(test::ClickPastTheSplash(playUntil));
    ASSERT_TRUE(PlayToScene(108, 60000)) << Trace();
    EXPECT_STREQ(g_GlobalSetting.m_CurUser.m_szName, "Warden");
    const SaveSummary at108 = test::FixtureSummary(108);
    const SaveSummary at110 = test::FixtureSummary(110);
    ASSERT_EQ(at108.lFurthest, 108);
    ASSERT_EQ(at110.lFurthest, 110);
    EXPECT_EQ(SaveSummary::Read(test::SavePath(m_dir)), at108);

    ASSERT_TRUE(st.PlayLesson(108, [&st](int32_t lStep) {
        st.TouchBoxesInBattle();
        return st.Act108(lStep);
    }, STRETCH_LIMIT_MS)) << Trace();
    EXPECT_EQ(st.m_mapSteps[108], 11) << "the lesson's last step";
    EXPECT_EQ(st.m_nTrained, 1);
    EXPECT_EQ(g_pUserMgr->GetSkillLv(TRAINING_SKILL), TRAINED_LEVEL);
    EXPECT_GT(st.m_nTouched, 0) << "the lesson's box opened by a touch";
    ASSERT_EQ(SceneId(), 109) << Trace();
    ASSERT_GT(g_pHeroMgr->GetBagGoodsNum(), 0) << "the lesson's box in the bag";

    ASSERT_TRUE(st.PlayLesson(109, [&st](int32_t lStep) {
        st.TouchBoxesInBattle();
        return st.Act109(lStep);
    }, STRETCH_LIMIT_MS)) << Trace();
    EXPECT_EQ(st.m_mapSteps[109], 7) << "the lesson's last step";
    ASSERT_FALSE(st.m_vecEquipped.empty()) << "no goods carried onto a hero";
    for (const auto& [before, after] : st.m_vecEquipped) {
        SCOPED_TRACE(after.lHero);
        int32_t lRise = 0;
        for (int i = 0; i < CGoodsData::ATTRS; ++i)
            lRise += after.bonus[i] - before.bonus[i];
        EXPECT_GT(lRise, 0) << "goods that add nothing";
        std::printf("hero %d: attack %d -> %d, defence %d -> %d, max HP %d -> %d\n", after.lHero, before.props[0],
                    after.props[0], before.props[1], after.props[1], before.props[2], after.props[2]);
        for (int i = 0; i < CGoodsData::ATTRS; ++i) {
            EXPECT_EQ(after.props[i] - before.props[i], after.bonus[i] - before.bonus[i]) << "property " << i;
            EXPECT_EQ(after.labels[i], std::to_string(after.props[i])) << "label " << i;
        }
    }
    CGoods* pCloak = g_pUserMgr->GetContainer(MAGE)->GetGoods(CLOAK_BOX);
    EXPECT_TRUE(pCloak && pCloak->GetGoodsId() == LESSON_GOODS) << "the Mage wears the lesson's cloak";
    ASSERT_TRUE(PlayToScene(110, 60000)) << Trace();
    EXPECT_EQ(SaveSummary::Read(test::SavePath(m_dir)), at110);
    // The souls are play's, not held: printed for the fixture that the next stretch starts from.
    std::printf("souls at the stretch's end: %d\n", g_pUserMgr->GetUserValue(UserValue::Souls));
}

}  // namespace
