#include "app/WinMain.h"

#include <cstdio>
#include <string>

#include "app/CrashReportHandler.h"
#include "app/EngineLoader.h"
#include "app/GameApp.h"
#include "common/EngineGlobals.h"
#include "common/FunFile.h"
#include "common/GlobalSetting.h"
#include "engine/KxEngine.h"
#include "platform/win/WinPlatform.h"

namespace {

// Exit codes: start-up failures must not look like a clean run.
enum ExitCode {
    EXIT_CLEAN = 0,
    EXIT_NO_ENGINE = 1,
    EXIT_NO_LOG = 2,
    EXIT_START_FAILED = 3,
    EXIT_ALREADY_RUNNING = 5,
};
static_assert(EXIT_ALREADY_RUNNING != Platform::EXIT_DISPLAY_LOST);

const char BANNER_STARS[] = "**************************************************************************";
static_assert(sizeof(BANNER_STARS) - 1 == 74);

bool FormatPath(char* szOut, size_t nSize, const char* szFormat, const char* szBase)
{
    int n = std::snprintf(szOut, nSize, szFormat, szBase);
    return n >= 0 && static_cast<size_t>(n) < nSize;
}

// The run folder is this game's from the hold to the end of the entry.
class CRunFolderHold {
public:
    bool Take(const char* szFolder) { return m_bHeld = Platform::HoldRunFolder(szFolder); }
    ~CRunFolderHold()
    {
        if (m_bHeld)
            Platform::ReleaseRunFolder();
    }

private:
    bool m_bHeld = false;
};

int FolderTooLong(const char* szBase)
{
    std::fprintf(stderr, "Corvane: the game folder's path is too long: %s\n", szBase);
    return EXIT_NO_ENGINE;
}

}  // namespace

int WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR, int)
{
    CGlobalSetting& gs = g_GlobalSetting;
    gs.m_hInstance = hInstance;
    // A folder deeper than the buffer is not written there at all: refused, as a path that does
    // not fit below.
    const DWORD dwBase = GetCurrentDirectory(sizeof(gs.m_szBaseFolder), gs.m_szBaseFolder);
    if (dwBase == 0) {
        std::fprintf(stderr, "Corvane: the game folder cannot be found\n");
        return EXIT_NO_ENGINE;
    }
    if (dwBase >= sizeof(gs.m_szBaseFolder)) {
        std::string strBase(dwBase, '\0');
        const DWORD dwLen = GetCurrentDirectory(dwBase, strBase.data());
        strBase.resize(dwLen < dwBase ? dwLen : 0);
        return FolderTooLong(strBase.c_str());
    }

    // Paths are fixed buffers: a game folder too deep for them is refused, not cut short.
    char szLogFolder[MAX_PATH];
    char szLogPath[MAX_PATH];
    const char* szBase = gs.m_szBaseFolder;
    if (!FormatPath(gs.m_szConfigFile, sizeof(gs.m_szConfigFile), "%s\\Config.ini", szBase) ||
        !FormatPath(gs.m_szUserFolder, sizeof(gs.m_szUserFolder), "%s\\UserData", szBase) ||
        !FormatPath(szLogFolder, sizeof(szLogFolder), "%s\\Log\\", szBase) ||
        !FormatPath(szLogPath, sizeof(szLogPath), "%s\\Log\\Log.txt", szBase))
        return FolderTooLong(szBase);

    // A second copy on the folder would write over the first one's profiles and into its log:
    // it ends before it writes anything.
    CRunFolderHold hold;
    if (!hold.Take(szBase)) {
        std::fprintf(stderr, "Corvane: the game is already running from this folder: %s\n", szBase);
        if (Platform::HasDisplay())
            MessageBox(nullptr, "The game is already running from this folder.", "Corvane", MB_OK | MB_ICONERROR);
        return EXIT_ALREADY_RUNNING;
    }
    Fun_CreateDirectory(gs.m_szUserFolder);
    Fun_CreateDirectory(szLogFolder);

    gs.m_bDebug = 0;

    CEngineLoader loader;
    if (!loader.Load(0, szLogPath, 0)) {
        // No log exists yet: say why where a player can see it.
        std::fprintf(stderr, "Corvane: the engine could not be loaded: %s\n", loader.GetError());
        return EXIT_NO_ENGINE;
    }
    g_pEngine = loader.GetEngine();
    ILog* pLog = g_pEngine->GetLog();
    if (!pLog) {
        std::fprintf(stderr, "Corvane: the engine could not open its log %s\n", szLogPath);
        loader.Unload();
        ClearEngineGlobals();
        return EXIT_NO_LOG;
    }
    g_pLog = pLog;

    g_pLog->Write("%s", "");
    g_pLog->Write("%s", BANNER_STARS);
    g_pLog->Write("[Game] Begin...");

    CCrashReportHandler handler;
    ICrashReporter* pReporter = g_pEngine->GetCrashReporter();
    if (pReporter)
        pReporter->AddHandler(&handler);

    int nResult = g_GameApp.Run();

    if (pReporter)
        pReporter->RemoveHandler(&handler);
    g_GameApp.ReleaseEngineData();
    loader.Unload();
    ClearEngineGlobals();
    return nResult < 0 ? EXIT_START_FAILED : EXIT_CLEAN;
}
