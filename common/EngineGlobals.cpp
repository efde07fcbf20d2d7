#include "common/EngineGlobals.h"

#include "common/TimeAxisHost.h"

IKxEngine* g_pEngine = nullptr;
ILog* g_pLog = nullptr;
ICanvasMgr* g_pCanvasMgr = nullptr;
IResMgr* g_pResMgr = nullptr;
IFileSystem* g_pFileSystem[FS_COUNT] = {};
IEventServer* g_pEventServer = nullptr;
IScriptUpdateMgr* g_pScriptUpdate = nullptr;
ISound* g_pSound = nullptr;
ICanvas* g_pScreen = nullptr;
ICanvas* g_pTempScreen = nullptr;
IResScript* g_pScript_Wnd = nullptr;
XDesktop* g_pDesktop = nullptr;

void ClearEngineGlobals()
{
    g_pEngine = nullptr;
    g_pLog = nullptr;
    ResetTimeAxes();
    g_pCanvasMgr = nullptr;
    g_pResMgr = nullptr;
    for (IFileSystem*& pFs : g_pFileSystem)
        pFs = nullptr;
    g_pEventServer = nullptr;
    g_pScriptUpdate = nullptr;
    g_pSound = nullptr;
    g_pScreen = g_pTempScreen = nullptr;
    g_pScript_Wnd = nullptr;
    g_pDesktop = nullptr;
}
