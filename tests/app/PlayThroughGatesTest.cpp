// From the profile at 104: 104 to 107 won as their lessons ask, with a gate's skill cast by an
// Alt-click on its line, the Priest's heal given in the thing info panel, the Mage given its
// player skill there and the skill cast by key 1. Their monsters leave no boxes (the first
// levels' drop level is 0): the next stretch opens 108's lesson box by touch.
#include "tests/app/PlayThrough.h"

#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "platform/win/WinApi.h"
#include "platform/win/WinPlatform.h"
#include "scene/HeroMgr.h"
#include "scene/SceneMgrStory.h"
#include "scene/SceneStory.h"
#include "scene/SceneStoryTutorial.h"
#include "scene/UserMgr.h"
#include "tests/app/PlayThroughSave.h"
#include "tests/support/FixtureProfiles.h"
#include "tests/support/LessonKit.h"
#include "wnd/ButtonSkill.h"
#include "wnd/WndThingInfo.h"
#include "world/Creature.h"
#include "world/FunThing.h"
#include "world/MapThing.h"
#include "world/WndId.h"

namespace {

using test::PlayDriver;
using test::SaveSummary;

constexpr int32_t MAGE = 2;
constexpr int32_t HEAL_SKILL = 404;
constexpr int32_t QUICK_SKILL = 303;  // quick slot 1's

bool Shown(WndId eId)
{
    return g_pWndMgr && g_pWndMgr->IsWndVisible(ToInt(eId));
}
bool InBattle()
{
    return g_GlobalSetting.GetScenePhase() == ScenePhase::Battle;
}

int CountThings(ThingKind eKind)
{
    std::vector<IMapThing*> vecThings;
    g_pSceneMgr->GetThings(vecThings);
    return static_cast<int>(std::count_if(vecThings.begin(), vecThings.end(),
                                          [eKind](IMapThing* p) { return p->GetKind() == eKind; }));
}

// The stretch's moves: the Alt-click on a gate's line, a hero's panel opened by a click on it
// and a skill given there, key 1.
class GatesStretch {
public:
    // Far more than a level takes.
    static constexpr uint32_t LEVEL_LIMIT_MS = 20 * 60 * 1000;

    GatesStretch(test::GameRun& run, test::PlayUntilFn playUntil) : m_run(run), m_playUntil(std::move(playUntil)) {}

    // The first line from the top whose base column holds a gate: a placement cell on it, its
    // screen point. False when no line has one on the screen.
    static bool GateLineCell(POINT& ptScreen)
    {
        const int32_t lBase = g_pSceneMgr->GetSceneInfo().m_lBaseColumn;
        for (const POINT& ptCell : g_pSceneMgr->GetPlaceTiles()) {
            if (!Fun_GetMonster99AtTile(POINT{lBase, ptCell.y}))
                continue;
            const POINT pt = PlayDriver::CellPoint(ptCell);
            if (PlayDriver::OnScreen(pt)) {
                ptScreen = pt;
                return true;
            }
        }
        return false;
    }
    // A click on the line with Alt held, as the platform keeps the key.
    static bool AltClickGate()
    {
        POINT pt{};
        if (!GateLineCell(pt))
            return false;
        Platform::SetKeyDown(VK_MENU, true);
        PlayDriver::Click(pt);
        Platform::SetKeyDown(VK_MENU, false);
        PlayDriver::MoveTo(pt);
        return true;
    }
    // The hero clicked on the field, then its panel's button of the skill; true once it holds it.
    static bool GiveSkill(ICreature* pHero, int32_t lSkill)
    {
        if (!pHero)
            return false;
        auto* pInfo = dynamic_cast<CWndThingInfo*>(g_pWndMgr->GetWnd(ToInt(WndId::ThingInfo)));
        if (!pInfo)
            return false;
        if (!pInfo->IsVisible() || pInfo->GetCreatureUID() != pHero->GetUID()) {
            PlayDriver::Click(PlayDriver::CellPoint(TileOf(pHero)));
            return false;
        }
        for (int i = 0; i < CWndThingInfo::SKILLS; ++i)
            if (XButton_EquipSkill* pButton = pInfo->GetSkillButton(i);
                pButton && pButton->GetSkillId() == lSkill && pButton->IsEnabled()) {
                PlayDriver::Click(PlayDriver::CentreOf(pButton));
                break;
            }
        return test::HasSkill(pHero, lSkill);
    }
    // The thing info panel's close box, while it shows.
    static bool CloseInfo()
    {
        auto* pInfo = dynamic_cast<CWndThingInfo*>(g_pWndMgr->GetWnd(ToInt(WndId::ThingInfo)));
        if (!pInfo || !pInfo->IsVisible())
            return false;
        PlayDriver::Click(PlayDriver::CentreOf(pInfo->GetCloseButton()));
        return true;
    }
    // A Mage on the field, the first found; null when none stands.
    static ICreature* FieldMage()
    {
        std::vector<IMapThing*> vecThings;
        g_pSceneMgr->GetThings(vecThings);
        for (IMapThing* pThing : vecThings)
            if (pThing->GetKind() == ThingKind::Actor && pThing->IsCreature() &&
                static_cast<ICreature*>(pThing)->GetCrtPropNum(CrtProp::Class) == MAGE)
                return static_cast<ICreature*>(pThing);
        return nullptr;
    }

    // Frames with the level's moves until the scene is left.
    bool PlayLevel(int32_t lScene, const std::function<bool(int32_t)>& act)
    {
        return test::PlayLevel(m_run, m_playUntil, lScene, act, m_mapSteps, LEVEL_LIMIT_MS);
    }

    // The gate's skill once in the first battle, when the world runs and no tip waits.
    bool ActGate()
    {
        if (m_bGateCast || !InBattle() || g_GlobalSetting.m_bWorldPaused || g_pWndMgr->IsTipAwaitingClick() ||
            PlayDriver::Carries())
            return false;
        const int nBefore = CountThings(ThingKind::SkillObj);
        if (!AltClickGate())
            return false;
        m_bGateCast = true;
        m_nGateObjects = CountThings(ThingKind::SkillObj) - nBefore;
        return true;
    }
    // 105: the lesson hero's panel, its heal, the panel closed.
    bool Act105(int32_t lStep)
    {
        if (lStep == 2 && !test::HasSkill(CSceneStorySkillLesson::LessonHero(0), HEAL_SKILL)) {
            GiveSkill(CSceneStorySkillLesson::LessonHero(0), HEAL_SKILL);
            return true;
        }
        if (lStep >= 2 && Shown(WndId::ThingInfo))
            return CloseInfo();
        return false;
    }
    // 107: once the lesson has let the battle go, a Mage given 303, then key 1.
    bool Act107(int32_t lStep)
    {
        if (lStep < 2 || !InBattle() || g_GlobalSetting.m_bWorldPaused || g_pWndMgr->IsTipAwaitingClick())
            return false;
        if (m_bKeyCast)
            return Shown(WndId::ThingInfo) && CloseInfo();
        ICreature* pMage = FieldMage();
        if (!pMage)
            return false;
        if (!test::HasSkill(pMage, QUICK_SKILL)) {
            GiveSkill(pMage, QUICK_SKILL);
            return true;
        }
        if (Shown(WndId::ThingInfo))
            return CloseInfo();
        const int nBefore = CountThings(ThingKind::SkillObj);
        PlayDriver::Key('1');
        m_nKeyObjects = CountThings(ThingKind::SkillObj) - nBefore;
        m_bKeyCast = true;
        return true;
    }

    test::GameRun& m_run;
    test::PlayUntilFn m_playUntil;
    std::map<int32_t, int32_t> m_mapSteps;
    bool m_bGateCast = false;
    int m_nGateObjects = 0;
    bool m_bKeyCast = false;
    int m_nKeyObjects = 0;
};

TEST_F(PlayThroughTest, GatesSkillsAndTheQuickSlotFrom104To108)
{
    const test::PlayUntilFn playUntil = [this](const std::function<bool()>& done, uint32_t uLimit) {
        return PlayUntil(done, uLimit);
    };
    GatesStretch st(m_run, playUntil);
    UseProfile(test::FixtureFolder(104));
    ASSERT_NO_FATAL_FAILURE(m_run.Start());
    ASSERT_NO_FATAL_FAILURE(test::ClickPastTheSplash(playUntil));
    ASSERT_TRUE(PlayToScene(104, 60000)) << Trace();
    const SaveSummary at104 = test::FixtureSummary(104);
    const SaveSummary at108 = test::FixtureSummary(108);
    ASSERT_EQ(at104.lFurthest, 104);
    ASSERT_EQ(at108.lFurthest, 108);
    EXPECT_EQ(SaveSummary::Read(test::SavePath(m_dir)), at104);

    ASSERT_TRUE(st.PlayLevel(104, [&st](int32_t) { return st.ActGate(); })) << Trace();
    EXPECT_TRUE(st.m_bGateCast) << "no gate's line on the screen";
    EXPECT_GT(st.m_nGateObjects, 0) << "the Alt-click cast nothing";
    EXPECT_EQ(st.m_mapSteps[104], 2) << "the first wave's tip read";
    ASSERT_EQ(SceneId(), 105) << Trace();
    ASSERT_TRUE(st.PlayLevel(105, [&st](int32_t lStep) { return st.Act105(lStep); })) << Trace();
    EXPECT_EQ(st.m_mapSteps[105], 3) << "the heal lesson's last step";
    ASSERT_EQ(SceneId(), 106) << Trace();
    ASSERT_TRUE(st.PlayLevel(106, [](int32_t) { return false; })) << Trace();
    EXPECT_EQ(st.m_mapSteps[106], 2) << "the first wave's tip read";
    ASSERT_EQ(SceneId(), 107) << Trace();
    ASSERT_TRUE(st.PlayLevel(107, [&st](int32_t lStep) { return st.Act107(lStep); })) << Trace();
    EXPECT_EQ(st.m_mapSteps[107], 2) << "the souls lesson's last step";
    EXPECT_TRUE(st.m_bKeyCast) << "no Mage with " << QUICK_SKILL;
    EXPECT_GT(st.m_nKeyObjects, 0) << "key 1 cast nothing";
    ASSERT_TRUE(PlayToScene(108, 60000)) << Trace();
    EXPECT_EQ(SaveSummary::Read(test::SavePath(m_dir)), at108);
    // The souls are play's, not held: printed for the fixture that the next stretch starts from.
    std::printf("souls at the stretch's end: %d\n", g_pUserMgr->GetUserValue(UserValue::Souls));
}

}  // namespace
