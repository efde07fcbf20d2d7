// A player's first run, through the game's own start-up and message pump: no profile yet, so
// after the splash the game asks for a name, and the name typed stays for the next run. A run
// from the title into a battle ends with every interface picture given back.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "common/EngineGlobals.h"
#include "common/GlobalSetting.h"
#include "engine/KxEngine.h"
#include "platform/kxengine/Engine.h"
#include "platform/win/WinApi.h"
#include "platform/win/WinPlatform.h"
#include "tests/support/GameFolders.h"
#include "tests/support/ManualClock.h"
#include "tests/support/ScopedSettings.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestEnv.h"
#include "scene/SceneMgr.h"
#include "ui/Label.h"
#include "wnd/WndMgr.h"
#include "world/WndId.h"

namespace {

constexpr int32_t BATTLE_LEVEL = 201;

class FirstRunTest : public ::testing::Test {
protected:
    void TearDown() override { EndTheGame(); }

    // The game started as its entry starts it, on the run folder's packs, with the test's own
    // user folder; a fatal failure when start-up fails.
    void StartTheGame()
    {
        Platform::Reset();
        Platform::SetHeadless(true);
        m_clock.reset();  // the old clock goes back to real time as it goes
        m_clock = std::make_unique<test::ManualClock>(1000);
        g_GlobalSetting = CGlobalSetting();
        g_GameApp = CGameApp();
        test::UseGameFolders(m_dir);
        const std::string strLog = (m_dir.Path() / "Log.txt").string();
        ASSERT_TRUE(kx::CreateEngine(&m_pEngine, 0, strLog.c_str(), 0));
        g_pEngine = m_pEngine;
        g_pLog = m_pEngine->GetLog();

        test::CreateGameWindow();
        ASSERT_TRUE(g_GameApp.InitGame()) << m_dir.Read("Log.txt");
    }
    // As the loop ends on a quit: the game ends (when it started), then what it holds of the
    // engine goes before the engine.
    void EndTheGame()
    {
        if (!m_pEngine)
            return;
        if (g_GameApp.m_bInited)
            g_GameApp.EndGame();
        g_GameApp.ReleaseEngineData();
        m_pEngine->Release();
        m_pEngine = nullptr;
        ClearEngineGlobals();
        Platform::Reset();
    }

    static void Post(UINT uMsg, WPARAM wParam, LPARAM lParam = 0)
    {
        PostMessage(g_GlobalSetting.m_hWnd, uMsg, wParam, lParam);
    }
    // What is queued goes through the window procedure as in the game's loop, then one frame.
    void Frame()
    {
        MSG msg{};
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
        m_clock->Advance(25);
        g_GameApp.Loop();
    }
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
    std::unique_ptr<test::ManualClock> m_clock;
    IKxEngine* m_pEngine = nullptr;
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
