// The chapter played through as a player meets it: the whole game started on a user folder of
// the test's own (empty, or a fixture profile's), frames by the game's own loop, and the player
// acting only through messages posted into the platform's queue. Each window is saved as it
// first shows in a scene, once it stands still (play_<scene>_<window>.bmp), and the run keeps a
// trace of the phases and the windows shown, which two runs of one seed must share.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "common/EngineGlobals.h"
#include "common/GlobalSetting.h"
#include "engine/Canvas.h"
#include "scene/SceneInfo.h"
#include "scene/SceneMgr.h"
#include "tests/support/GameRun.h"
#include "tests/support/PlayDriver.h"
#include "tests/support/ScopedSettings.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestEnv.h"
#include "ui/Desktop.h"
#include "wnd/WndMgr.h"

namespace test {

class PlayThroughTest : public ::testing::Test {
protected:
    static constexpr uint32_t SEED = 20261216u;
    // Far more than any stretch takes; a stuck one fails instead of hanging.
    static constexpr uint32_t STRETCH_LIMIT_MS = 90 * 60 * 1000;

    PlayThroughTest() { PlayDriver::s_pump = [this] { m_run.Pump(); }; }
    ~PlayThroughTest() override
    {
        PlayDriver::s_pump = nullptr;
        m_run.End();
    }

    static ScenePhase Phase() { return g_GlobalSetting.GetScenePhase(); }
    static int32_t SceneId() { return g_pSceneMgr && g_pSceneMgr->IsSceneLoaded() ? g_pSceneMgr->GetSceneInfo().m_lId : 0; }
    static bool Shown(WndId eId) { return g_pWndMgr && g_pWndMgr->IsWndVisible(ToInt(eId)); }

    // The profile folder a player would bring: every file of that UserData folder copied in.
    void UseProfile(const std::filesystem::path& userData)
    {
        namespace fs = std::filesystem;
        const fs::path to = m_dir.Path() / "UserData";
        fs::create_directories(to);
        for (const auto& entry : fs::directory_iterator(userData))
            fs::copy_file(entry.path(), to / entry.path().filename(), fs::copy_options::overwrite_existing);
    }

    // One frame of the game, then the player's look and moves. False once the game has quit.
    bool Step()
    {
        if (!m_run.Frame())
            return false;
        Watch();
        m_player.Frame();
        return true;
    }
    // Frames until the condition holds; false when the game quit or the time ran out first.
    bool PlayUntil(const std::function<bool()>& done, uint32_t uLimitMs = STRETCH_LIMIT_MS)
    {
        for (uint32_t t = 0; t < uLimitMs; t += GameRun::FRAME_MS) {
            if (done())
                return true;
            if (!Step() || HasFatalFailure())
                return false;
        }
        return done();
    }
    bool PlayToScene(int32_t lScene, uint32_t uLimitMs = STRETCH_LIMIT_MS)
    {
        return PlayUntil([lScene] { return SceneId() == lScene; }, uLimitMs);
    }

    // What the trace keeps: each change of scene and phase, each window shown or hidden, with
    // the run's time.
    void Watch()
    {
        const auto lScene = SceneId();
        const auto lPhase = static_cast<int32_t>(Phase());
        if (lScene != m_lScene || lPhase != m_lPhase) {
            m_strTrace += std::to_string(m_run.Ms() - m_uTraceFrom) + " scene " + std::to_string(lScene) + " phase " +
                std::to_string(lPhase) + "\n";
            m_lScene = lScene;
            m_lPhase = lPhase;
        }
        if (!XDesktop::Current())
            return;
        std::set<int> setNow;
        for (XControlBase* pWnd : XDesktop::Current()->GetChildren())
            if (pWnd->IsVisible())
                setNow.insert(pWnd->GetID());
        for (int nId : setNow)
            if (!m_setShown.count(nId)) {
                m_strTrace += std::to_string(m_run.Ms() - m_uTraceFrom) + " +" + std::to_string(nId) + "\n";
                if (m_setPictured.insert({lScene, nId}).second)
                    m_vecShotsDue.push_back(DueShot{nId});
            }
        for (int nId : m_setShown)
            if (!setNow.count(nId))
                m_strTrace += std::to_string(m_run.Ms() - m_uTraceFrom) + " -" + std::to_string(nId) + "\n";
        m_setShown = std::move(setNow);
        SaveDueShots(lScene);
    }

    const std::string& Trace() const { return m_strTrace; }
    // A trace begun afresh, its times from now: for a second play compared with the first.
    void NewTrace()
    {
        m_strTrace.clear();
        m_lScene = m_lPhase = -1;
        m_setShown.clear();
        m_uTraceFrom = m_run.Ms();
    }

    ScopedSettings m_settings;
    TempDir m_dir;
    GameRun m_run{m_dir, SEED};
    PlayDriver m_player{SEED};

private:
    // A window shown this scene for the first time, pictured once it stands still: a window that
    // slides in is seen where it comes to rest, not on its way.
    struct DueShot {
        int nId = 0;
        RECT rc{};
        int nFrames = 0;
    };
    static constexpr int SHOT_WAIT_FRAMES = 120;

    // The screen the game drew last, under each due window that stood where it stood the frame
    // before (or has gone, or waited long enough).
    void SaveDueShots(int32_t lScene)
    {
        if (m_vecShotsDue.empty() || !g_pScreen)
            return;
        std::vector<DueShot> vecWaiting;
        for (DueShot& shot : m_vecShotsDue) {
            RECT rc{};
            XControlBase* pWnd = g_pWndMgr->GetWnd(shot.nId);
            if (pWnd)
                pWnd->GetRect(&rc);
            const bool bStill = shot.nFrames > 0 && rc.left == shot.rc.left && rc.top == shot.rc.top;
            if (pWnd && pWnd->IsVisible() && !bStill && shot.nFrames < SHOT_WAIT_FRAMES) {
                shot.rc = rc;
                ++shot.nFrames;
                vecWaiting.push_back(shot);
                continue;
            }
            const std::string strPath = std::string(OutputFolder()) + "/play_" + std::to_string(lScene) + "_" +
                std::to_string(shot.nId) + ".bmp";
            EXPECT_TRUE(g_pScreen->SaveToFile(strPath.c_str())) << strPath;
        }
        m_vecShotsDue = std::move(vecWaiting);
    }

    std::string m_strTrace;
    uint32_t m_uTraceFrom = 0;
    int32_t m_lScene = -1;
    int32_t m_lPhase = -1;
    std::set<int> m_setShown;
    std::set<std::pair<int32_t, int>> m_setPictured;
    std::vector<DueShot> m_vecShotsDue;
};

}  // namespace test

using PlayThroughTest = test::PlayThroughTest;
