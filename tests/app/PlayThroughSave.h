// What of a save the play-through's stretches hand on to each other: the furthest scene, the
// heroes' levels, the learned skills with their levels and the two story flags, read from the
// file with the game's own reader. The game must be running (the containers and the skill table).
#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <ostream>
#include <vector>

#include <functional>
#include <string>

#include "common/GlobalSetting.h"
#include "scene/UserData.h"
#include "scene/UserDataFile.h"
#include "world/ConfigMgr.h"
#include "scene/UserMgr.h"
#include "tests/support/FixtureProfiles.h"
#include "tests/support/GameRun.h"
#include "tests/support/PlayDriver.h"
#include "tests/support/TempDir.h"
#include "world/HeroDataHost.h"
#include "world/WndId.h"

namespace test {

// The save at that path read by the game's reader into data; false when it does not read.
inline bool ReadSave(const std::filesystem::path& path, CUserData& data)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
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
            const ST_ActorInfo* pRow = g_pConfigMgr ? g_pConfigMgr->GetActor(lClass) : nullptr;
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
