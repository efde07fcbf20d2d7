// A player's first run, through the game's own start-up and message pump: no profile yet, so
// after the splash the game asks for a name, and the name typed stays for the next run. A run
// from the title into a battle ends with every interface picture given back.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "common/GlobalSetting.h"
#include "platform/win/WinApi.h"
#include "scene/SceneMgr.h"
#include "tests/support/GameRun.h"
#include "tests/support/ScopedSettings.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestEnv.h"
#include "ui/Label.h"
#include "wnd/WndMgr.h"
#include "world/WndId.h"

namespace {

constexpr int32_t BATTLE_LEVEL = 201;

class FirstRunTest : public ::testing::Test {
protected:
    void StartTheGame() { m_run.Start(); }
    void EndTheGame() { m_run.End(); }
    static void Post(UINT uMsg, WPARAM wParam, LPARAM lParam = 0) { test::GameRun::Post(uMsg, wParam, lParam); }
    void Frame() { ASSERT_TRUE(m_run.Frame()); }
    static bool Shown(WndId eId) { return g_pWndMgr->IsWndVisible(ToInt(eId)); }
    // Frames until the condition holds, at most that many; whether it came.
    template <typename F>
    bool FramesUntil(int nMax, F&& fnDone)
    {
        for (int i = 0; i < nMax && !fnDone(); ++i)
            Frame();
        return fnDone();
    }
    void TypeName(const std::string& strName)
    {
        for (char c : strName)
            Post(WM_CHAR, static_cast<WPARAM>(c));
        Post(WM_KEYDOWN, VK_RETURN);
        Frame();
        Frame();
    }
    static std::string TitleName()
    {
        auto* pName = dynamic_cast<XLabel*>(g_pWndMgr->GetWnd(ToInt(WndId::MainMenu))->GetChild(6));
        return pName ? pName->GetCaption() : "(no label)";
    }
    // The splash, shown at the first frames, let run to its end as a player who waits sees it:
    // 2 pictures of 2.5 s.
    void WaitOutTheSplash()
    {
        for (int i = 0; i < 3 && !Shown(WndId::CopyRight); ++i)
            Frame();
        ASSERT_TRUE(Shown(WndId::CopyRight));
        for (int i = 0; i < 400 && Shown(WndId::CopyRight); ++i)
            Frame();
        ASSERT_FALSE(Shown(WndId::CopyRight));
    }

    test::ScopedSettings m_settings;
    test::TempDir m_dir;
    test::GameRun m_run{m_dir, 1u};
};

TEST_F(FirstRunTest, TheNameTypedAtTheFirstRunIsOnTheTitleNowAndAtTheNextRun)
{
    ASSERT_NO_FATAL_FAILURE(StartTheGame());
    ASSERT_FALSE(std::filesystem::exists(m_dir.Path() / "UserData" / "Users.dat"));
    ASSERT_NO_FATAL_FAILURE(WaitOutTheSplash());

    // No profile: the name prompt, asked straight away.
    Frame();
    ASSERT_TRUE(Shown(WndId::InputBox));
    EXPECT_EQ(TitleName(), "");
    TypeName("Warden");
    EXPECT_FALSE(Shown(WndId::InputBox));
    EXPECT_FALSE(Shown(WndId::User));
    EXPECT_TRUE(Shown(WndId::MainMenu));
    EXPECT_EQ(TitleName(), "Warden");
    EXPECT_STREQ(g_GlobalSetting.m_CurUser.m_szName, "Warden");

    // The game ended and started again on the same folder: no prompt, the same name.
    EndTheGame();
    ASSERT_TRUE(std::filesystem::exists(m_dir.Path() / "UserData" / "Users.dat"));
    ASSERT_NO_FATAL_FAILURE(StartTheGame());
    ASSERT_NO_FATAL_FAILURE(WaitOutTheSplash());
    Frame();
    EXPECT_FALSE(Shown(WndId::InputBox));
    EXPECT_FALSE(Shown(WndId::User));
    EXPECT_TRUE(Shown(WndId::MainMenu));
    EXPECT_EQ(TitleName(), "Warden");
}

// Every window of the title and of a level's battle shown, then the game ended: each window and
// control gave its pictures back as it went, so the interface's caches close empty.
TEST_F(FirstRunTest, AGameFromTheTitleIntoABattleEndsWithNoInterfacePictureHeld)
{
    ASSERT_NO_FATAL_FAILURE(StartTheGame());
    ASSERT_NO_FATAL_FAILURE(WaitOutTheSplash());
    Frame();
    TypeName("Warden");
    ASSERT_TRUE(Shown(WndId::MainMenu));
    // Into the chapter map's first level, its view skipped: the battle with the level's windows.
    ASSERT_TRUE(g_pSceneMgr->EnterScene(BATTLE_LEVEL));
    g_pSceneMgr->SkipSceneView();
    ASSERT_TRUE(FramesUntil(400, [] { return g_GlobalSetting.GetScenePhase() == ScenePhase::Battle; }));
    for (int i = 0; i < 80; ++i)
        Frame();
    ASSERT_TRUE(Shown(WndId::MainBar));

    EndTheGame();
    // Each cache that was made says at its clear how many it still held.
    std::istringstream log(m_dir.Read("Log.txt"));
    std::vector<std::string> vClears;
    for (std::string strLine; std::getline(log, strLine);)
        if (strLine.find("images is not release") != std::string::npos)
            vClears.push_back(strLine);
    ASSERT_FALSE(vClears.empty());
    for (const std::string& strLine : vClears)
        EXPECT_NE(strLine.find("::Clear, 0 images"), std::string::npos) << strLine;
}

}  // namespace
