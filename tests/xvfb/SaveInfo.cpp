// The current profile of a game folder as the game itself reads it: its start-up (headless, on
// the folder's packs, Config.ini and UserData) and its save reader, never the bytes by guess.
//   xvfb_save <game folder>   prints "<name> <furthest scene>"; exit 1 with a line on stderr
//                             when there is no profile or its save does not load
// Nothing is written back: the game's end, which saves, never runs here.
#include <cstdio>

#include "app/GameApp.h"
#include "common/EngineGlobals.h"
#include "common/GlobalSetting.h"
#include "engine/KxEngine.h"
#include "platform/kxengine/Engine.h"
#include "platform/win/WinApi.h"
#include "platform/win/WinPlatform.h"
#include "scene/UserMgr.h"
#include "tests/support/GameFolders.h"

namespace {

bool Format(char* szOut, size_t nSize, const char* szFormat, const char* szBase)
{
    const int n = std::snprintf(szOut, nSize, szFormat, szBase);
    return n >= 0 && static_cast<size_t>(n) < nSize;
}

int Read(const char* szBase)
{
    CGlobalSetting& gs = g_GlobalSetting;
    char szLog[MAX_PATH];
    if (!Format(gs.m_szBaseFolder, sizeof(gs.m_szBaseFolder), "%s", szBase) ||
        !Format(gs.m_szConfigFile, sizeof(gs.m_szConfigFile), "%s\\Config.ini", szBase) ||
        !Format(gs.m_szUserFolder, sizeof(gs.m_szUserFolder), "%s\\UserData", szBase) ||
        !Format(szLog, sizeof(szLog), "%s\\Log\\SaveInfo.txt", szBase)) {
        std::fprintf(stderr, "xvfb_save: the folder's path is too long\n");
        return 1;
    }
    IKxEngine* pEngine = nullptr;
    if (!kx::CreateEngine(&pEngine, 0, szLog, 0)) {
        std::fprintf(stderr, "xvfb_save: no engine\n");
        return 1;
    }
    g_pEngine = pEngine;
    g_pLog = pEngine->GetLog();

    test::CreateGameWindow();

    int nResult = 1;
    if (!g_GameApp.InitGame())
        std::fprintf(stderr, "xvfb_save: the game did not start (see %s)\n", szLog);
    else if (gs.m_CurUser.IsEmpty())
        std::fprintf(stderr, "xvfb_save: no profile in %s\n", gs.m_szUserFolder);
    else if (!g_pUserMgr->LoadUserSave(gs.m_CurUser.m_wUserId))
        std::fprintf(stderr, "xvfb_save: the save of \"%s\" does not load\n", gs.m_CurUser.m_szName);
    else {
        std::printf("%s %d\n", gs.m_CurUser.m_szName, static_cast<int>(g_pUserMgr->GetUserValue(UserValue::MaxScene)));
        nResult = 0;
    }
    test::EndGame(pEngine, false);
    return nResult;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: xvfb_save <game folder>\n");
        return 1;
    }
    Platform::SetHeadless(true);
    return Read(argv[1]);
}
