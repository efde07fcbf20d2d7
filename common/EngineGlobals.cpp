#include "common/EngineGlobals.h"

#include "common/NullLog.h"
#include "common/NullScriptUpdate.h"
#include "common/NullSound.h"

IKxEngine* g_pEngine = nullptr;
ILog* g_pLog = &g_NullLog;
ITimeAxis* g_pTimeAxis = nullptr;
ITimeAxis* g_pTimeAxisMapSkill = nullptr;
ITimeAxis* g_pTimeAxisNormal = nullptr;
ICanvasMgr* g_pCanvasMgr = nullptr;
IResMgr* g_pResMgr = nullptr;
IFileSystem* g_pFileSystem[FS_COUNT] = {};
IEventServer* g_pEventServer = nullptr;
IScriptUpdateMgr* g_pScriptUpdate = &g_NullScriptUpdate;
ISound* g_pSound = &g_NullSound;
ICanvas* g_pScreen = nullptr;
ICanvas* g_pTempScreen = nullptr;
IResScript* g_pScript_Wnd = nullptr;
XDesktop* g_pDesktop = nullptr;

void ClearEngineGlobals()
{
    g_pEngine = nullptr;
    g_pLog = &g_NullLog;
    g_pTimeAxis = g_pTimeAxisMapSkill = g_pTimeAxisNormal = nullptr;
    g_pCanvasMgr = nullptr;
    g_pResMgr = nullptr;
    for (IFileSystem*& pFs : g_pFileSystem)
        pFs = nullptr;
    g_pEventServer = nullptr;
    g_pScriptUpdate = &g_NullScriptUpdate;
    g_pSound = &g_NullSound;
    g_pScreen = g_pTempScreen = nullptr;
    g_pScript_Wnd = nullptr;
    g_pDesktop = nullptr;
}
