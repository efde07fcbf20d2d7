// From the profile the first chapter's lessons leave at the boss level: the boss level lost by
// summoning nobody, and what that battle gave gone with the reload; the level restarted and won;
// the chapter map with the second chapter's first level open and the one after it locked; that
// level won, its plain next-level window pressed; the level after it won at the first try, and
// the chapter map on the next tab.
#include "tests/app/PlayThrough.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <iterator>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "scene/SceneInfo.h"
#include "scene/UserData.h"
#include "scene/UserDataFile.h"
#include "scene/UserMgr.h"
#include "tests/app/PlayThroughSave.h"
#include "tests/support/FixtureProfiles.h"
#include "wnd/SubWndScene.h"
#include "wnd/WndChapter.h"
#include "world/ConfigMgr.h"
#include "world/Goods.h"
#include "world/HeroDataHost.h"
#include "world/WndId.h"

namespace {

using test::PlayDriver;

constexpr int32_t BOSS_LEVEL = 110;
constexpr int32_t CHAPTER_LEVEL = 201;
constexpr int32_t SECOND_LEVEL = 202;
// The chapter map's index of the chapter of 201-216.
constexpr int32_t CHAPTER_OF_201 = 0;

// What a profile holds that play changes: read from a save by the game's reader, or from the
// profile in memory.
struct Progress {
    int32_t lSouls = 0;
    int32_t lMaxScene = 0;
    int32_t lFlag2 = 0;
    int32_t lFlag3 = 0;
    int32_t alHeroLv[USER_HEROES] = {};
    int32_t alHeroExp[USER_HEROES] = {};
    std::vector<std::pair<int32_t, int32_t>> vecSkills;  // id, level of each learned one
    int32_t lBagGoods = 0;
    bool operator==(const Progress&) const = default;
};
void PrintTo(const Progress& p, std::ostream* os)
{
    *os << "souls " << p.lSouls << ", furthest " << p.lMaxScene << ", flags " << p.lFlag2 << " " << p.lFlag3
        << ", heroes";
    for (int i = 0; i < USER_HEROES; ++i)
        *os << " " << p.alHeroLv[i] << "/" << p.alHeroExp[i];
    *os << ", skills";
    for (const auto& [lId, lLv] : p.vecSkills)
        *os << " " << lId << ":" << lLv;
    *os << ", bag " << p.lBagGoods;
}

Progress ProgressOf(const CUserData& data)
{
    Progress p;
    p.lSouls = data.GetUserValue(static_cast<int32_t>(UserValue::Souls));
    p.lMaxScene = data.GetUserValue(static_cast<int32_t>(UserValue::MaxScene));
    p.lFlag2 = data.GetUserValue(static_cast<int32_t>(UserValue::Flag2));
    p.lFlag3 = data.GetUserValue(static_cast<int32_t>(UserValue::Flag3));
    for (int32_t i = 0; i < USER_HEROES; ++i) {
        p.alHeroLv[i] = data.GetHeroLv(i);
        p.alHeroExp[i] = data.GetHeroExp(i);
    }
    for (int32_t lClass = 0; lClass < HERO_CLASSES; ++lClass) {
        const ST_ActorInfo* pActor = g_pConfigMgr->GetActor(lClass);
        for (int32_t i = 0; pActor && i < HERO_SKILLS; ++i)
            if (const int32_t lSkill = pActor->lSkills[i]; lSkill > 0 && data.GetSkillLv(lSkill) > 0)
                p.vecSkills.emplace_back(lSkill, data.GetSkillLv(lSkill));
    }
    if (const CContainer* pBag = data.GetContainer(USER_BAG))
        p.lBagGoods = pBag->GetGoodsNum();
    return p;
}

// The mouse over each box on the screen, which opens it into the bag; not over a tip that waits
// for its click, nor with a hero in hand.
void TouchBoxes()
{
    if (g_GlobalSetting.GetScenePhase() != ScenePhase::Battle || g_GlobalSetting.m_bWorldPaused ||
        g_pWndMgr->IsTipAwaitingClick() || PlayDriver::Carries())
        return;
    PlayDriver::TouchBoxes();
}

Progress InMemory()
{
    return ProgressOf(*g_pUserMgr->GetUserData());
}
// The save of the current profile as the game's reader reads it from the disk.
Progress OnDisk(const test::TempDir& dir)
{
    CUserData data;
    EXPECT_TRUE(test::ReadSave(test::SavePath(dir), data));
    return ProgressOf(data);
}
std::vector<uint8_t> Assembled()
{
    CUserDataFile file(g_pUserMgr->GetUserData());
    const std::span<uint8_t> bytes = file.Assemble();
    return {bytes.begin(), bytes.end()};
}

TEST_F(PlayThroughTest, TheBossLevelLostThenWonThenTheSecondChapter)
{
    // The profile the lessons leave at the boss level, with the layout 109's win kept for 201.
    UseProfile(test::FixtureFolder(BOSS_LEVEL));
    ASSERT_NO_FATAL_FAILURE(m_run.Start());
    const test::PlayUntilFn playUntil = [this](const std::function<bool()>& done, uint32_t uLimit) {
        return PlayUntil(done, uLimit);
    };
    // The splash clicked away; the title's start, pressed by the player, enters the furthest level.
    ASSERT_NO_FATAL_FAILURE(test::ClickPastTheSplash(playUntil));
    ASSERT_TRUE(PlayToScene(BOSS_LEVEL, 20000)) << Trace();
    const Progress before = InMemory();
    const std::vector<uint8_t> vecBefore = Assembled();
    EXPECT_EQ(OnDisk(m_dir), before);
    EXPECT_EQ(before.lMaxScene, BOSS_LEVEL);

    // Lost: nobody summoned, the heroes the level sets down alone against the boss. A box that
    // falls is touched, so its goods would be among the gains.
    m_player.m_bSummons = false;
    Progress atBest = before;
    size_t nBoxesSeen = 0;
    ASSERT_TRUE(PlayUntil([&] {
        nBoxesSeen = std::max(nBoxesSeen, PlayDriver::BoxPoints().size());
        if (m_run.Ms() % PlayDriver::SWEEP_MS == 0)
            TouchBoxes();
        const Progress now = InMemory();
        atBest.lSouls = std::max(atBest.lSouls, now.lSouls);
        atBest.lBagGoods = std::max(atBest.lBagGoods, now.lBagGoods);
        return Phase() == ScenePhase::BattleLost;
    })) << Trace();
    const uint32_t uLostAt = m_run.Ms();
    std::printf("the lost battle: souls %d -> %d, bag %d -> %d, boxes seen %zu\n", before.lSouls, atBest.lSouls,
                before.lBagGoods, atBest.lBagGoods, nBoxesSeen);
    EXPECT_GT(atBest.lSouls, before.lSouls) << "souls picked in the lost battle";
    ASSERT_TRUE(PlayUntil([] { return Shown(WndId::FailLevel); }, 10000)) << Trace();
    // The player presses the restart; the level loads again from the save.
    ASSERT_TRUE(PlayUntil([] { return Phase() == ScenePhase::SceneLoaded; }, 20000)) << Trace();
    EXPECT_EQ(SceneId(), BOSS_LEVEL);
    EXPECT_EQ(InMemory(), before) << "what the lost battle gave is gone";
    EXPECT_EQ(Assembled(), vecBefore);

    // Won: the player summons again.
    m_player.m_bSummons = true;
    ASSERT_TRUE(PlayUntil([] { return Phase() == ScenePhase::ChapterSelect || Phase() == ScenePhase::BattleLost; }))
        << Trace();
    ASSERT_EQ(Phase(), ScenePhase::ChapterSelect) << "the restarted level is won";
    const uint32_t uWonAt = m_run.Ms();

    // The chapter map on the second chapter: its first level open, the one after it locked.
    ASSERT_TRUE(PlayUntil([] { return Shown(WndId::Chapter); }, 5000));
    auto* pMap = dynamic_cast<CWndChapter*>(g_pWndMgr->GetWnd(ToInt(WndId::Chapter)));
    ASSERT_NE(pMap, nullptr);
    EXPECT_EQ(pMap->GetChapter(), CHAPTER_OF_201);
    EXPECT_EQ(OnDisk(m_dir).lMaxScene, CHAPTER_LEVEL);
    for (int i = 0; i < CWndChapter::SCENES; ++i) {
        XSubWnd_Scene* pScene = pMap->GetThumbnail(i);
        SCOPED_TRACE(pScene->GetScene());
        EXPECT_EQ(pScene->GetScene(), CHAPTER_LEVEL + i);
        EXPECT_EQ(pScene->IsVisible(), g_pSceneMgr->FindScene(CHAPTER_LEVEL + i) != nullptr);
        // A hidden thumbnail is no scene's and cannot be pressed, whatever it was before.
        EXPECT_EQ(pScene->IsVisible() && pScene->IsEnabled(), i == 0);
    }

    // The first level of the chapter, chosen by the player, won: no gates, the plain window.
    bool bGates = false;
    ASSERT_TRUE(PlayUntil([&] {
        bGates |= Shown(WndId::FinishLevel);
        return SceneId() == CHAPTER_LEVEL && Shown(WndId::NextLevel);
    })) << Trace();
    EXPECT_FALSE(bGates);
    const uint32_t u201At = m_run.Ms();
    // Its button leads on to the next level.
    ASSERT_TRUE(PlayToScene(SECOND_LEVEL, 20000)) << Trace();
    // The last save: 202 reached; the heroes, the skills and the main bar's flags as the
    // fixture brought them, as nothing here trains.
    const Progress last = OnDisk(m_dir);
    EXPECT_EQ(last.lMaxScene, SECOND_LEVEL);
    EXPECT_TRUE(std::equal(std::begin(last.alHeroLv), std::end(last.alHeroLv), std::begin(before.alHeroLv)));
    EXPECT_EQ(last.vecSkills, before.vecSkills);
    EXPECT_EQ(last.lFlag2, before.lFlag2);
    EXPECT_EQ(last.lFlag3, before.lFlag3);

    // The chapter's second level, started from what 201 left, won at the first try; being the
    // chapter's last, its button opens the chapter map on the next tab, which holds no level.
    bool bLost = false;
    ASSERT_TRUE(PlayUntil([&] {
        bLost |= Phase() == ScenePhase::BattleLost;
        return bLost || (SceneId() == SECOND_LEVEL && Shown(WndId::NextLevel));
    })) << Trace();
    ASSERT_FALSE(bLost) << "202 lost";
    const uint32_t u202At = m_run.Ms();
    ASSERT_TRUE(PlayUntil([] { return Shown(WndId::Chapter); }, 20000)) << Trace();
    EXPECT_EQ(Phase(), ScenePhase::ChapterSelect);
    pMap = dynamic_cast<CWndChapter*>(g_pWndMgr->GetWnd(ToInt(WndId::Chapter)));
    ASSERT_NE(pMap, nullptr);
    EXPECT_EQ(pMap->GetChapter(), CHAPTER_OF_201 + 1);
    for (int i = 0; i < CWndChapter::SCENES; ++i)
        EXPECT_FALSE(pMap->GetThumbnail(i)->IsVisible()) << i;
    EXPECT_EQ(OnDisk(m_dir).lMaxScene, SECOND_LEVEL);
    std::printf("110 lost at %u ms, won at %u ms, 201 won at %u ms, 202 won at %u ms; save at 202: %s\n", uLostAt,
                uWonAt, u201At, u202At, ::testing::PrintToString(last).c_str());
}

}  // namespace
