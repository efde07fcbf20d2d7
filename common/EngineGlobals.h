// The engine objects the game makes at start-up and every subsystem reads.
#pragma once

class IKxEngine;
class ILog;
class ITimeAxis;
class ICanvasMgr;
class IResMgr;
class IFileSystem;
class IEventServer;
class IScriptUpdateMgr;
class ISound;
class ICanvas;
class IResScript;
class XDesktop;

// The pack file systems, by index into g_pFileSystem.
enum FileSystemIndex {
    FS_UI = 0,
    FS_SCRIPT = 1,
    FS_AREA = 2,
    FS_VSOUND = 3,
    FS_VSTATIC = 4,
    FS_VANIMATION = 5,
    FS_VMAGIC = 6,
    FS_VTHING = 7,
    FS_VSTATICUI = 8,
    FS_VANIUI = 9,
    FS_COUNT = 10,
};

extern IKxEngine* g_pEngine;
extern ILog* g_pLog;                    // never null: the do-nothing log until the engine's exists
extern ITimeAxis* g_pTimeAxis;          // the world: stops while the game is paused
extern ITimeAxis* g_pTimeAxisMapSkill;  // only the cut-scene map skill
extern ITimeAxis* g_pTimeAxisNormal;    // never stopped: the user interface and what flies to it
extern ICanvasMgr* g_pCanvasMgr;
extern IResMgr* g_pResMgr;
extern IFileSystem* g_pFileSystem[FS_COUNT];
extern IEventServer* g_pEventServer;       // never null: one nobody listens on before and after the engine's
extern IScriptUpdateMgr* g_pScriptUpdate;  // never null: one that finds no table until the engine's
extern ISound* g_pSound;                   // never null: the silent one when there is no sound
extern ICanvas* g_pScreen;
extern ICanvas* g_pTempScreen;
extern IResScript* g_pScript_Wnd;
extern XDesktop* g_pDesktop;

// Log lines are skipped while there is no engine log: the do-nothing log drops them.
#define KX_LOG(...) g_pLog->Write(__VA_ARGS__)
#define KX_ERROR(...) g_pLog->WriteError(__VA_ARGS__)

// After the engine is released nothing it made may be reached again: the log, the event server,
// the sound and the table loader go back to their do-nothing defaults, the rest to null.
void ClearEngineGlobals();
// What g_pEventServer points at while the engine has none.
IEventServer* GetNullEventServer();
