// A whole game run as its entry runs it, for the tests that play it through: the run folder's
// packs with a user folder of the test's own, a manual clock, a seeded random source, and before
// each frame the platform's message queue handed to the window procedure as the game's loop
// hands it. A quit posted by the game ends the run with its exit code, as the loop ends.
#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "app/GameApp.h"
#include "common/EngineGlobals.h"
#include "common/GlobalSetting.h"
#include "common/Random.h"
#include "engine/KxEngine.h"
#include "platform/kxengine/Engine.h"
#include "platform/win/WinApi.h"
#include "platform/win/WinPlatform.h"
#include "tests/support/GameFolders.h"
#include "tests/support/ManualClock.h"
#include "tests/support/TempDir.h"

namespace test {

class GameRun {
public:
    static constexpr uint32_t FRAME_MS = 25;

    // The folder holds Config.ini and UserData; it outlives the run.
    GameRun(const TempDir& dir, uint32_t uSeed) : m_dir(dir), m_uSeed(uSeed) {}
    ~GameRun() { End(); }
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;

    // Start-up as the entry does it; a fatal failure, with the log, when it fails.
    void Start()
    {
        Platform::Reset();
        Platform::SetHeadless(true);
        m_clock.reset();  // the old clock goes back to real time as it goes
        m_clock = std::make_unique<ManualClock>(1000);
        g_GlobalSetting = CGlobalSetting();
        g_GameApp = CGameApp();
        g_Random.Seed(m_uSeed);
        m_bQuit = false;
        m_nExitCode = -1;
        UseGameFolders(m_dir);
        const std::string strLog = (m_dir.Path() / "Log.txt").string();
        ASSERT_TRUE(kx::CreateEngine(&m_pEngine, 0, strLog.c_str(), 0));
        g_pEngine = m_pEngine;
        g_pLog = m_pEngine->GetLog();
        CreateGameWindow();
        ASSERT_TRUE(g_GameApp.InitGame()) << Log();
    }
    // As the loop ends: the game ends (when it started), then what it holds of the engine goes
    // before the engine. Safe to call twice.
    void End()
    {
        if (!m_pEngine)
            return;
        EndGame(m_pEngine);
        m_pEngine = nullptr;
        m_clock.reset();
    }
    bool Running() const { return m_pEngine != nullptr; }

    // What is queued goes through the window procedure; false once the quit has come.
    bool Pump()
    {
        MSG msg{};
        while (!m_bQuit && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                m_bQuit = true;
                m_nExitCode = static_cast<int>(msg.wParam);
                break;
            }
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
        return !m_bQuit;
    }
    // The queue, then one frame of the game's clock; false once the game has quit.
    bool Frame()
    {
        if (!Pump())
            return false;
        m_clock->Advance(FRAME_MS);
        m_uMs += FRAME_MS;
        EXPECT_TRUE(g_GameApp.Loop());
        return true;
    }
    // Frames until the condition holds, at most that many; whether it came. A frame the game
    // has quit before fails the test.
    template <typename F>
    bool FramesUntil(int nMax, F&& fnDone)
    {
        for (int i = 0; i < nMax && !fnDone(); ++i)
            [this] { ASSERT_TRUE(Frame()); }();
        return fnDone();
    }
    bool Quit() const { return m_bQuit; }
    int ExitCode() const { return m_nExitCode; }
    // Milliseconds of frames since the process started the first run.
    uint32_t Ms() const { return m_uMs; }

    static void Post(UINT uMsg, WPARAM wParam, LPARAM lParam = 0)
    {
        PostMessage(g_GlobalSetting.m_hWnd, uMsg, wParam, lParam);
    }
    std::string Log() const { return m_dir.Read("Log.txt"); }

private:
    const TempDir& m_dir;
    uint32_t m_uSeed;
    std::unique_ptr<ManualClock> m_clock;
    IKxEngine* m_pEngine = nullptr;
    bool m_bQuit = false;
    int m_nExitCode = -1;
    uint32_t m_uMs = 0;
};

}  // namespace test
