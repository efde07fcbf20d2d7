/*
 * Defines the shared engine pointers and the do-nothing objects that some of them start on and
 * return to. Code that logs, plays sound or sends events can thus call through those pointers
 * without a null test, while the others are null until set. ClearEngineGlobals puts this starting
 * state back.
 */
#include "common/EngineGlobals.h"

#include "common/NullLog.h"
#include "common/NullScriptUpdate.h"
#include "common/NullSound.h"
#include "common/TimeAxisHost.h"
#include "engine/EventServer.h"

namespace {

// Until the engine's server is made, and after it goes: nobody listens, so nobody refuses.
class CNullEventServer : public IEventServer {
public:
    // True means no listener objected, so a caller that asks leave goes ahead.
    bool QueryEvent(int, int, void*, const void*, int) override { return true; }
    void SendEvent(int, int, void*, const void*, int) override {}
    void PostEvent(int, int, void*, const void*, int) override {}
    // Nothing is recorded, so a subscription made now is refused and does not carry over to a
    // later server.
    bool SubPostEvent(int, int, IEventResponse*, void*, int) override { return false; }
    bool SubSendEvent(int, int, IEventResponse*, void*, int) override { return false; }
    bool SubQueryEvent(int, int, IEventResponse*, void*, int) override { return false; }
    void UnSubPostEvent(int, int, IEventResponse*, void*) override {}
    void UnSubSendEvent(int, int, IEventResponse*, void*) override {}
    void UnSubQueryEvent(int, int, IEventResponse*, void*) override {}
    // A CEventSubs cleared after ClearEngineGlobals ends up here and has nothing to undo.
    void UnSubAll(IEventResponse*) override {}
};
CNullEventServer g_NullEventServer;
// Here, beside the pointers that start on them, so those are set before any code runs.
constinit CNullLog g_NullLog;
constinit CNullScriptUpdate g_NullScriptUpdate;
constinit CNullSound g_NullSound;

}  // namespace

IKxEngine* g_pEngine = nullptr;
ILog* g_pLog = &g_NullLog;
ICanvasMgr* g_pCanvasMgr = nullptr;
IResMgr* g_pResMgr = nullptr;
IFileSystem* g_pFileSystem[FS_COUNT] = {};
IEventServer* g_pEventServer = &g_NullEventServer;
IScriptUpdateMgr* g_pScriptUpdate = &g_NullScriptUpdate;
ISound* g_pSound = &g_NullSound;
ICanvas* g_pScreen = nullptr;
ICanvas* g_pTempScreen = nullptr;
IResScript* g_pScript_Wnd = nullptr;
XDesktop* g_pDesktop = nullptr;

// Only pointers change; the objects behind them are not deleted here.
void ClearEngineGlobals()
{
    g_pEngine = nullptr;
    g_pLog = &g_NullLog;
    ResetTimeAxes();
    g_pCanvasMgr = nullptr;
    g_pResMgr = nullptr;
    for (IFileSystem*& pFs : g_pFileSystem)
        pFs = nullptr;
    g_pEventServer = &g_NullEventServer;
    g_pScriptUpdate = &g_NullScriptUpdate;
    g_pSound = &g_NullSound;
    g_pScreen = g_pTempScreen = nullptr;
    g_pScript_Wnd = nullptr;
    g_pDesktop = nullptr;
}

// The do-nothing objects are local to this file, so other code gets their addresses through these
// getters.
IEventServer* GetNullEventServer()
{
    return &g_NullEventServer;
}

ILog* GetNullLog()
{
    return &g_NullLog;
}

ISound* GetNullSound()
{
    return &g_NullSound;
}

IScriptUpdateMgr* GetNullScriptUpdate()
{
    return &g_NullScriptUpdate;
}
