// What the play-through's stretches share: what of a save they hand on to each other (the
// furthest scene, the heroes' levels, the learned skills with their levels and the two story
// flags, read from the file with the game's own reader; the game must be running for the
// containers and the skill table), the splash clicked away, and a level played with its moves.
#pragma once
#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "common/GlobalSetting.h"
#include "scene/SceneInfo.h"
#include "scene/SceneMgr.h"
#include "scene/SceneMgrStory.h"
#include "scene/SceneStory.h"
#include "scene/UserData.h"
#include "scene/UserDataFile.h"
#include "scene/UserMgr.h"
#include "tests/support/FileRead.h"
#include "tests/support/FixtureProfiles.h"
#include "tests/support/GameRun.h"
#include "tests/support/PlayDriver.h"
#include "tests/support/TempDir.h"
#include "world/ConfigMgr.h"
#include "world/HeroDataHost.h"
#include "world/WndId.h"

namespace test {

// The save at that path read by the game's reader into data; false when it does not read.
inline bool ReadSave(const std::filesystem::path& path, CUserData& data)
{
    std::vector<uint8_t> bytes = test::ReadHostFile(path);
    return !bytes.empty() && data.CreateContainers() && data.GetFile().ReadFromBytes(bytes);
}

struct SaveSummary {
    int32_t lFurthest = 0;
    std::array<int32_t, HERO_CLASSES> heroLevels{};
    std::map<int32_t, int32_t> skills;  // skill id: level, the learned ones of the class rows
    int32_t lFlag2 = 0;
    int32_t lFlag3 = 0;

    bool operator==(const SaveSummary&) const = default;

    // The save at that path; lFurthest -1 when it does not read.
    static SaveSummary Read(const std::filesystem::path& path)
    {
        SaveSummary s;
        CUserData data;
        if (!ReadSave(path, data)) {
            s.lFurthest = -1;
            return s;
        }
        s.lFurthest = data.GetUserValue(static_cast<int32_t>(UserValue::MaxScene));
        s.lFlag2 = data.GetUserValue(static_cast<int32_t>(UserValue::Flag2));
        s.lFlag3 = data.GetUserValue(static_cast<int32_t>(UserValue::Flag3));
        for (int32_t lClass = 0; lClass < HERO_CLASSES; ++lClass) {
            s.heroLevels[static_cast<size_t>(lClass)] = data.GetHeroLv(lClass);
            const ST_ActorInfo* pRow = g_pConfigMgr->GetActor(lClass);
            for (int i = 0; pRow && i < HERO_SKILLS; ++i)
                if (const int32_t lSkill = pRow->lSkills[i]; lSkill > 0 && data.GetSkillLv(lSkill) > 0)
                    s.skills[lSkill] = data.GetSkillLv(lSkill);
        }
        return s;
    }
};

// The profile a player brings to a stretch, made by the game's own calls in a run before it.
inline void MakeProfile(GameRun& run, const char* szName, const SaveSummary& at)
{
    ASSERT_NO_FATAL_FAILURE(run.Start());
    g_pUserMgr->AddUser(szName);
    for (int32_t lClass = 0; lClass < HERO_CLASSES; ++lClass)
        g_pUserMgr->SetHeroLv(lClass, at.heroLevels[static_cast<size_t>(lClass)]);
    for (const auto& [lSkill, lLevel] : at.skills)
        g_pUserMgr->SetSkillLv(lSkill, lLevel);
    g_pUserMgr->SetUserValue(UserValue::MaxScene, at.lFurthest);
    g_pUserMgr->SetUserValue(UserValue::Flag2, at.lFlag2);
    g_pUserMgr->SetUserValue(UserValue::Flag3, at.lFlag3);
    ASSERT_TRUE(g_pUserMgr->SaveUserData());
    run.End();
}

// The current profile's save in the run's user folder.
inline std::filesystem::path SavePath(const TempDir& dir)
{
    return dir.Path() / "UserData" / (std::string(g_GlobalSetting.m_szSaveName) + ".dat");
}

using PlayUntilFn = std::function<bool(const std::function<bool()>&, uint32_t)>;

// A fixture's profile as the build wrote it: the save of its one user, once a run has chosen it.
inline SaveSummary FixtureSummary(int32_t lScene)
{
    return SaveSummary::Read(std::filesystem::path(FixtureFolder(lScene)) /
                             (std::string(g_GlobalSetting.m_szSaveName) + ".dat"));
}

// The start-up pictures clicked away, a click every half second from when they show: counted
// from there, so two plays of one seed click on the same frames.
inline void ClickPastTheSplash(const PlayUntilFn& playUntil)
{
    const auto shown = [] { return g_pWndMgr && g_pWndMgr->IsWndVisible(ToInt(WndId::CopyRight)); };
    ASSERT_TRUE(playUntil(shown, 1000));
    uint32_t uShownMs = 0;
    ASSERT_TRUE(playUntil([&] {
        if (shown() && (uShownMs += GameRun::FRAME_MS) % 500 == 0)
            PlayDriver::Click(PlayDriver::CentreOf(g_pWndMgr->GetWnd(ToInt(WndId::CopyRight))));
        return !shown();
    }, 10000));
}

// A player's hand is not quicker than this between two of a level's moves.
constexpr uint32_t LEVEL_ACT_MS = 500;

// Frames until the level's scene is left, with its moves: act (the step of the scene's story,
// -1 while it has none) until one is made, then again LEVEL_ACT_MS after it. The furthest step
// goes into mapSteps. The profile's heroes win these levels: a lost battle fails the stretch.
inline bool PlayLevel(const GameRun& run, const PlayUntilFn& playUntil, int32_t lScene,
                      const std::function<bool(int32_t)>& act, std::map<int32_t, int32_t>& mapSteps,
                      uint32_t uLimitMs)
{
    uint32_t uLast = 0;
    return playUntil([&] {
        if (!g_pSceneMgr || !g_pSceneMgr->IsSceneLoaded() || g_pSceneMgr->GetSceneInfo().m_lId != lScene)
            return true;
        EXPECT_NE(g_GlobalSetting.GetScenePhase(), ScenePhase::BattleLost) << "scene " << lScene << " lost";
        if (g_GlobalSetting.GetScenePhase() == ScenePhase::BattleLost)
            return true;
        const CSceneStory* pStory = g_pSceneMgrStory->GetStory();
        const int32_t lStep = pStory ? pStory->GetStep() : -1;
        int32_t& lFurthest = mapSteps[lScene];
        lFurthest = std::max(lFurthest, lStep);
        if (run.Ms() - uLast >= LEVEL_ACT_MS && act(lStep))
            uLast = run.Ms();
        return false;
    }, uLimitMs);
}

inline void PrintTo(const SaveSummary& s, std::ostream* os)
{
    *os << "{furthest " << s.lFurthest << ", heroes";
    for (int32_t lLv : s.heroLevels)
        *os << " " << lLv;
    *os << ", skills";
    for (const auto& [lSkill, lLv] : s.skills)
        *os << " " << lSkill << ":" << lLv;
    *os << ", flags " << s.lFlag2 << " " << s.lFlag3 << "}";
}

}  // namespace test
