// The first chapter played: a new profile plays the prologue on the title and goes on into the
// lessons, and each lesson level, from the profile its earlier levels leave, is won with its
// lesson played to the end. The test's player presses the title menu and the level windows,
// reads and clicks the tips, gathers energy and drags heroes from their heads; the test does
// what only the windows still to come will let a player do (open and close them, put a skill on
// a hero, train it, pick a box, empty the bag), and raises the heroes' levels after
// a lost battle, as a player who trains them before trying again. Each lesson's first tip is
// saved as the screen shows it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/EngineGlobals.h"
#include "common/GlobalSetting.h"
#include "engine/ScriptTable.h"
#include "scene/HeroMgr.h"
#include "scene/SceneInfo.h"
#include "scene/SceneMgr.h"
#include "scene/SceneMgrStory.h"
#include "scene/SceneStory.h"
#include "scene/SceneStoryTutorial.h"
#include "scene/UserMgr.h"
#include "tests/support/BattleKit.h"
#include "tests/support/LessonKit.h"
#include "tests/support/LevelKit.h"
#include "ui/Desktop.h"
#include "ui/FontCreate.h"
#include "wnd/WndMgr.h"
#include "world/ConfigMgr.h"
#include "world/Creature.h"
#include "world/ResCreateMgr.h"
#include "world/WndId.h"

namespace {

constexpr uint32_t SEED = 101110u;
// Far more than a level takes; a stuck one fails instead of hanging.
constexpr uint32_t LEVEL_LIMIT_MS = 20 * 60 * 1000;
// Tries of one level before the test gives up on winning it; the heroes reach the top level
// after a few.
constexpr int MAX_LOSSES = 12;
// A player's hand is not quicker than this between two moves.
constexpr uint32_t ACT_MS = 500;

class ChapterPlayTest : public test::LevelTest {
protected:
    ChapterPlayTest() : LevelTest(SEED) {}

    static ScenePhase Phase() { return g_GlobalSetting.GetScenePhase(); }
    static int32_t SceneId() { return g_pSceneMgr->IsSceneLoaded() ? g_pSceneMgr->GetSceneInfo().m_lId : 0; }
    static CSceneStory* Story() { return g_pSceneMgrStory->GetStory(); }
    static bool Shown(WndId eId) { return g_pWndMgr->IsWndVisible(ToInt(eId)); }
    static void Show(WndId eId, bool bShow) { g_pWndMgr->ShowWnd(ToInt(eId), bShow); }

    // The tip texts and the tip bar's face in that language.
    void SpeakLanguage(int32_t lLanguage)
    {
        g_GlobalSetting.m_lLanguage = lLanguage;
        ASSERT_TRUE(g_pScriptUpdate->LoadScript("TipInfo.cse", g_pConfigMgr, 0));
        XFontCreate::Get()->SetFaceName(lLanguage == 0 ? "01.ttf" : "02.ttf");
        XDesktop::Current()->SetDefaultFont(XFontCreate::Get()->GetFont(12));
    }

    // A frame, with what the player does and what the test keeps of the lessons.
    void Step()
    {
        PlayFrame();
        m_uWorldMs += test::BATTLE_FRAME_MS;
        CSceneStory* pStory = Story();
        if (!pStory)
            return;
        const int32_t lScene = SceneId();
        int32_t& lFurthestStep = m_mapSteps[lScene];
        lFurthestStep = std::max(lFurthestStep, pStory->GetStep());
        // The lesson's first tip, once the bar has drawn it.
        if (lScene != TITLE_SCENE_ID && pStory->GetCurTip() != 0 && m_setShot.insert(lScene).second)
            m_lShotDue = lScene;
        else if (m_lShotDue == lScene) {
            SaveScreen("story_" + std::to_string(lScene) + ".bmp");
            m_lShotDue = 0;
        }
        if (m_uWorldMs - m_uLastAct >= ACT_MS && Act(lScene, pStory->GetStep()))
            m_uLastAct = m_uWorldMs;
    }

    // Frames until the level on screen is won and the game has gone on from it. A lost battle
    // starts the level again from the save: the heroes are raised in it first.
    void PlayToWin(int32_t lScene)
    {
        ASSERT_EQ(SceneId(), lScene);
        int nLosses = 0;
        bool bRaise = false;
        ScenePhase eBefore = Phase();
        for (uint32_t t = 0; t < LEVEL_LIMIT_MS && SceneId() == lScene && Phase() != ScenePhase::ChapterSelect;
             t += test::BATTLE_FRAME_MS) {
            Step();
            if (HasFatalFailure())
                return;
            if (Phase() == ScenePhase::BattleLost && eBefore != ScenePhase::BattleLost) {
                ASSERT_LT(++nLosses, MAX_LOSSES) << "scene " << lScene << " is not won";
                bRaise = true;
                t = 0;
            }
            if (bRaise && Phase() == ScenePhase::SceneLoaded) {
                RaiseHeroes();
                ASSERT_TRUE(g_pUserMgr->SaveUserData());
                bRaise = false;
            }
            eBefore = Phase();
        }
        ASSERT_TRUE(SceneId() != lScene || Phase() == ScenePhase::ChapterSelect) << "scene " << lScene;
        m_mapLosses[lScene] = nLosses;
    }
    // Every hero a few levels stronger, up to the top level.
    static void RaiseHeroes()
    {
        for (int32_t lClass = 0; lClass < HERO_CLASSES; ++lClass) {
            int32_t lLv = std::max(g_pUserMgr->GetHeroLv(lClass), 1);
            for (int i = 0; i < 5 && g_pConfigMgr->GetActorLv(lClass, lLv + 1).lBaseHP > 0; ++i)
                ++lLv;
            g_pUserMgr->SetHeroLv(lClass, lLv);
        }
    }
    // The last step each lesson reached; -1 for a scene without one.
    int32_t StepOf(int32_t lScene) const
    {
        const auto it = m_mapSteps.find(lScene);
        return it == m_mapSteps.end() ? -1 : it->second;
    }
    std::string Losses() const
    {
        std::string str;
        for (const auto& [lScene, n] : m_mapLosses)
            str += std::to_string(lScene) + ": " + std::to_string(n) + " lost; ";
        return str;
    }

    // One move of the player for the lesson on screen; false when it asks for none.
    bool Act(int32_t lScene, int32_t lStep)
    {
        switch (lScene) {
        case 103:
            // The Mage's info window opened, the skill put on, the window closed again.
            if (lStep != 2)
                return false;
            return ActSkill(CSceneStorySkillLesson::LessonHero(0), 304, true);
        case 105: return lStep == 2 && ActSkill(CSceneStorySkillLesson::LessonHero(0), 404, false);
        case 108: return ActTraining(lStep);
        case 109: return ActBag(lStep);
        default: return false;
        }
    }
    bool ActSkill(ICreature* pHero, int32_t lSkill, bool bInfoWnd)
    {
        if (!pHero)
            return false;
        if (!test::HasSkill(pHero, lSkill)) {
            if (bInfoWnd && !Shown(WndId::ThingInfo)) {
                Show(WndId::ThingInfo, true);
                return true;
            }
            EXPECT_TRUE(test::EquipSkill(pHero, lSkill * 1000 + 1)) << lSkill;
            return true;
        }
        if (bInfoWnd && Shown(WndId::ThingInfo)) {
            Show(WndId::ThingInfo, false);
            return true;
        }
        return false;
    }
    bool ActTraining(int32_t lStep)
    {
        switch (lStep) {
        case 1: Show(WndId::Skill, true); return true;
        case 3:
            if (g_pUserMgr->GetSkillLv(304) >= 2)
                return false;
            g_pUserMgr->SetSkillLv(304, 2);
            return true;
        case 4:
            // Its two tips read, the window closed.
            if (Story()->GetCurTip() != 0 || !Shown(WndId::Skill))
                return false;
            Show(WndId::Skill, false);
            return true;
        case 5:
            // A look at the hero window, then the battle.
            if (Shown(WndId::Hero)) {
                Show(WndId::Hero, false);
                m_bHeroLooked = true;
                return true;
            }
            if (m_bHeroLooked)
                return false;
            Show(WndId::Hero, true);
            return true;
        case 7: return Story()->GetCurTip() == 10807 && test::PickBoxes() > 0;
        case 8: Show(WndId::Bag, true); return true;
        case 9: Show(WndId::Bag, false); return true;
        default: return false;
        }
    }
    bool ActBag(int32_t lStep)
    {
        switch (lStep) {
        case 1: Show(WndId::Bag, true); return true;
        case 2:
            if (g_pHeroMgr->GetBagGoodsNum() == 0)
                return false;
            g_pUserMgr->GetContainer(CONTAINER_BAG)->Clear();
            return true;
        case 4:
            if (!Shown(WndId::Bag))
                return false;
            Show(WndId::Bag, false);
            return true;
        default: return false;
        }
    }

    std::map<int32_t, int32_t> m_mapLosses;  // scene: battles lost before it was won
    uint32_t m_uWorldMs = 0;
    uint32_t m_uLastAct = 0;
    bool m_bHeroLooked = false;
    std::map<int32_t, int32_t> m_mapSteps;  // scene: the furthest step its story reached
    std::set<int32_t> m_setShot;
    int32_t m_lShotDue = 0;
};

TEST_F(ChapterPlayTest, ANewProfilePlaysThePrologueThenTheFirstLessons)
{
    g_pSceneMgr->GotoMainScene();
    g_pUserMgr->AddUser("Player");
    ASSERT_FALSE(g_GlobalSetting.m_CurUser.IsEmpty());
    for (uint32_t t = 0; t < 60000 && SceneId() != FIRST_LEVEL_ID; t += test::BATTLE_FRAME_MS)
        Step();
    ASSERT_EQ(SceneId(), FIRST_LEVEL_ID) << "the prologue enters the first level";
    EXPECT_EQ(StepOf(TITLE_SCENE_ID), 3);
    EXPECT_EQ(FurthestSceneOnDisk(), FIRST_LEVEL_ID);
    // The summoning lesson, the special head, the Mage's skill.
    for (int32_t lScene = 101; lScene <= 103; ++lScene)
        ASSERT_NO_FATAL_FAILURE(PlayToWin(lScene)) << Losses();
    EXPECT_EQ(StepOf(101), 11);
    EXPECT_EQ(StepOf(102), 3);
    EXPECT_EQ(StepOf(103), 3);
    EXPECT_EQ(SceneId(), 104);
    EXPECT_EQ(FurthestSceneOnDisk(), 104);
    std::printf("%s\n", Losses().c_str());
}

TEST_F(ChapterPlayTest, EveryLaterLessonReachesItsEndAndItsLevelIsWon)
{
    struct Case {
        int32_t lScene;
        int32_t lLastStep;
    };
    const Case cases[] = {{104, 2}, {105, 3}, {106, 2}, {107, 2}, {108, 11}, {109, 7}, {110, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lScene);
        // What the levels before leave: their unlocks, the furthest scene, trained heroes.
        ASSERT_TRUE(m_pSome->TestProfile("TestLevel", c.lScene)) << ::testing::PrintToString(m_log.errors);
        for (int i = 0; i < 3; ++i)
            RaiseHeroes();
        if (c.lScene == 109) {  // the box of the lesson before
            ASSERT_TRUE(g_pHeroMgr->AddGoodsToBag(g_pResCreateMgr->CreateGoods(3401, 0, 1000)));
        }
        ASSERT_TRUE(g_pUserMgr->SaveUserData());
        m_bHeroLooked = false;
        ASSERT_NO_FATAL_FAILURE(PlayToWin(c.lScene)) << Losses();
        EXPECT_EQ(FurthestSceneOnDisk(), c.lScene == 110 ? 201 : c.lScene + 1);
        EXPECT_EQ(StepOf(c.lScene), c.lLastStep);
    }
    EXPECT_EQ(Phase(), ScenePhase::ChapterSelect) << "the last level opens the chapters";
    std::printf("%s\n", Losses().c_str());
}

TEST_F(ChapterPlayTest, TheFirstLessonSpeaksChinese)
{
    ASSERT_NO_FATAL_FAILURE(SpeakLanguage(1));
    m_setShot.insert(FIRST_LEVEL_ID);  // the English shot stays the English one
    ASSERT_TRUE(m_pSome->TestProfile("TestLevel", FIRST_LEVEL_ID)) << ::testing::PrintToString(m_log.errors);
    for (uint32_t t = 0; t < 60000 && !(Story() && Story()->GetCurTip()); t += test::BATTLE_FRAME_MS)
        Step();
    ASSERT_NE(Story()->GetCurTip(), 0);
    Step();
    SaveScreen("story_101_ch.bmp");
    SpeakLanguage(0);
}

}  // namespace
