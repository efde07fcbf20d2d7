// The engine library's root object and its factory, as the game binds them at run time.
#pragma once
#include "engine/Canvas.h"
#include "engine/CrashReport.h"
#include "engine/EventServer.h"
#include "engine/FileSystem.h"
#include "engine/Log.h"
#include "engine/ResMgr.h"
#include "engine/ScriptTable.h"
#include "engine/Sound.h"
#include "engine/TimeAxis.h"

class IKxEngine {
public:
    // Frees the engine and everything it made.
    virtual void Release() = 0;
    virtual ILog* GetLog() = 0;
    // bPacked 1: szPath is a ".pak"; 0: a plain folder.
    virtual IFileSystem* CreateFileSystem(const char* szPath, int bPacked) = 0;
    virtual ITimeAxis* CreateTimeAxis() = 0;
    virtual IEventServer* CreateEventServer() = 0;
    virtual IResMgr* CreateResMgr(const char* szPath, int bPacked) = 0;
    virtual ICanvasMgr* CreateCanvasMgr() = 0;
    // May be null.
    virtual ICrashReporter* GetCrashReporter() = 0;
    virtual IScriptUpdateMgr* CreateScriptUpdateMgr() = 0;
    // Null without an audio device.
    virtual ISound* CreateSound(IResScript* pSoundScript, IFileSystem* pFileSystem, int nChannels) = 0;
    // With data: writes the file (through a new file renamed over the old) and returns an object
    // to read it back, or null on failure. With (path, null, 0): an object to read the file.
    virtual IFileObject* CreateFileObject(const char* szPath, const void* pData, int nSize) = 0;

protected:
    ~IKxEngine() = default;
};

// A write builds its new file beside the target, named the target's name, this suffix and
// six letters or digits; one that a crash interrupted leaves that file behind.
constexpr char KX_WRITE_TEMP_SUFFIX[] = ".tmp";
constexpr int KX_WRITE_TEMP_RANDOM = 6;

// The factory the engine library exports as "CreateKxEngine". Non-zero with an engine.
typedef int (*PFN_CreateKxEngine)(IKxEngine** ppEngine, int nReserved1, const char* szLogPath, int nReserved2);
