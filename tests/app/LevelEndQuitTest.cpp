// The close box at a level's end, through the game's own start-up and message pump: the quit
// prompt answers while the camera goes to the base and while the victory or defeat windows
// show, and a game ended there keeps a won level (before its end windows saved it) and leaves
// the save of a lost one as before the level.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "common/ByteReader.h"
#include "common/GlobalSetting.h"
#include "platform/win/WinApi.h"
#include "scene/SceneMgr.h"
#include "scene/UserMgr.h"
#include "tests/support/FileRead.h"
#include "tests/support/GameRun.h"
#include "tests/support/ScopedSettings.h"
#include "tests/support/TempDir.h"
#include "wnd/WndMgr.h"
#include "wnd/WndMsgBox.h"
#include "world/HeroDataHost.h"
#include "world/WndId.h"

namespace {

constexpr int32_t BATTLE_LEVEL = 201;

class LevelEndQuitTest : public ::testing::Test {
protected:
    void Frame() { ASSERT_TRUE(m_run.Frame()); }
    static bool Shown(WndId eId) { return g_pWndMgr->IsWndVisible(ToInt(eId)); }
    // The first run: the splash waited out, a profile named, the level's battle running.
    void StartTheBattle()
    {
        ASSERT_NO_FATAL_FAILURE(m_run.Start());
        ASSERT_TRUE(m_run.FramesUntil(400, [] { return Shown(WndId::InputBox); }));
        for (char c : std::string("Warden"))
            test::GameRun::Post(WM_CHAR, static_cast<WPARAM>(c));
        test::GameRun::Post(WM_KEYDOWN, VK_RETURN);
        ASSERT_TRUE(m_run.FramesUntil(10, [this] { return !Shown(WndId::InputBox) && !Save().empty(); }));
        ASSERT_TRUE(g_pSceneMgr->EnterScene(BATTLE_LEVEL));
        g_pSceneMgr->SkipSceneView();
        ASSERT_TRUE(m_run.FramesUntil(400, [] { return g_GlobalSetting.GetScenePhase() == ScenePhase::Battle; }));
    }
    std::vector<uint8_t> Save() const
    {
        return test::ReadHostFile(m_dir.Path() / "UserData" / "Save1.dat");
    }
    // The user block comes first: tag, length, version, souls at 4, furthest scene at 10.
    static int32_t At(const std::vector<uint8_t>& save, size_t nOffset)
    {
        return save.size() < 5 + nOffset + 4 ? -1
                                               : static_cast<int32_t>(
                                                     CByteReader(ByteSpan(save.data() + 5 + nOffset, 4)).U32());
    }

    test::ScopedSettings m_settings;
    test::TempDir m_dir;
    test::GameRun m_run{m_dir, 1u};
};

TEST_F(LevelEndQuitTest, TheCloseBoxAsksInEveryPhaseAndAWonLevelIsSavedBeforeTheGameEnds)
{
    const struct Case {
        const char* szWhat;
        ScenePhase ePhase;
        bool bKept;  // the level's gains in the save after the game ended
    } cases[] = {
        {"won, before its end windows", ScenePhase::BattleWon, true},
        {"lost", ScenePhase::BattleLost, false},
        {"the camera going to the base", ScenePhase::CameraToBase, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        ASSERT_NO_FATAL_FAILURE(StartTheBattle());
        const std::vector<uint8_t> before = Save();
        ASSERT_FALSE(before.empty());
        g_pSceneMgr->ChangeSceneModule(c.ePhase);
        Frame();
        // A soul of the battle lands.
        g_pUserMgr->AddUserValue(static_cast<int32_t>(UserValue::Souls), 77);
        const int32_t lFurthest = g_pUserMgr->GetUserValue(UserValue::MaxScene);
        const int32_t lSouls = g_pUserMgr->GetUserValue(UserValue::Souls);

        test::GameRun::Post(WM_SYSCOMMAND, SC_CLOSE);
        Frame();
        ASSERT_TRUE(Shown(WndId::MsgBox)) << "the close box answers";
        EXPECT_EQ(dynamic_cast<CWndMsgBox*>(g_pWndMgr->GetWnd(ToInt(WndId::MsgBox)))->GetMsg().pListener,
                  static_cast<IMsgBoxListener*>(g_pWndMgr));
        test::GameRun::Post(WM_KEYDOWN, VK_RETURN);
        for (int i = 0; i < 10 && m_run.Frame();)
            ++i;
        EXPECT_TRUE(m_run.Quit()) << "the prompt's OK ends the game";
        m_run.End();

        const std::vector<uint8_t> after = Save();
        if (c.bKept) {
            EXPECT_EQ(At(after, 10), lFurthest);
            EXPECT_GT(lFurthest, BATTLE_LEVEL) << "the win moved the furthest scene on";
            EXPECT_EQ(At(after, 4), lSouls);
        } else {
            EXPECT_EQ(after, before) << "the save as before the level";
        }
        // The next case starts from a first run again.
        std::filesystem::remove_all(m_dir.Path() / "UserData");
        std::filesystem::remove(m_dir.Path() / "Config.ini");
    }
}

}  // namespace
