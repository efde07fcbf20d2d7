// A whole game started as its entry starts it: the run folder the build made as the base folder,
// with the test's own Config.ini and UserData, and the main window of class "Kx01".
#pragma once
#include <cstdio>
#include <filesystem>

#include "app/GameApp.h"
#include "app/WndProc.h"
#include "common/EngineGlobals.h"
#include "common/GlobalSetting.h"
#include "engine/KxEngine.h"
#include "platform/win/WinApi.h"
#include "platform/win/WinPlatform.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestEnv.h"

namespace test {

inline void UseGameFolders(const TempDir& dir)
{
    CGlobalSetting& gs = g_GlobalSetting;
    std::snprintf(gs.m_szBaseFolder, sizeof(gs.m_szBaseFolder), "%s", RunFolder());
    std::snprintf(gs.m_szConfigFile, sizeof(gs.m_szConfigFile), "%s\\Config.ini", dir.Str().c_str());
    // Profiles go to the test's own folder, as WinMain puts them under the base folder.
    std::filesystem::create_directories(dir.Path() / "UserData");
    std::snprintf(gs.m_szUserFolder, sizeof(gs.m_szUserFolder), "%s\\UserData", dir.Str().c_str());
}

inline void CreateGameWindow()
{
    WNDCLASSEX wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = WndProc;
    wc.lpszClassName = "Kx01";
    RegisterClassEx(&wc);
    g_GlobalSetting.m_hWnd =
        CreateWindowEx(0, "Kx01", "Corvane", WS_POPUP | WS_CAPTION, 0, 0, 1024, 600, nullptr, nullptr, nullptr, nullptr);
}

// As the entry ends: the game's end, which saves (when it started and bEnd asks for it), then
// what the game holds of the engine before the engine goes.
inline void EndGame(IKxEngine* pEngine, bool bEnd = true)
{
    if (bEnd && g_GameApp.m_bInited)
        g_GameApp.EndGame();
    g_GameApp.ReleaseEngineData();
    pEngine->Release();
    ClearEngineGlobals();
    Platform::Reset();
}

}  // namespace test
