// Inside the engine: how the engine root makes its parts. Each returns null on failure
// (after writing the reason to the log when one is given).
#pragma once
#include "engine/KxEngine.h"
#include "platform/kxengine/EngineObject.h"

namespace kx {

class CLog;

// Log.cpp
// Null when the file cannot be opened for append (its folder must exist).
CLog* NewLog(const char* szPath);
ILog* AsLog(CLog* pLog);
CEngineObject* AsEngineObject(CLog* pLog);

// TimeAxis.cpp: axes read the platform clock.
CEngineObject* NewTimeAxis(ITimeAxis** ppOut);

// EventServer.cpp
CEngineObject* NewEventServer(IEventServer** ppOut);

// Test hooks: the timers an axis runs and the live subscriptions of a server, on all three
// channels, so a long run can see a closed scene give back all it took. 0 for an object that
// is not the engine's.
size_t CountTimers(ITimeAxis* pAxis);
size_t CountSubscriptions(IEventServer* pServer);

// PackFileSystem.cpp / FolderFileSystem.cpp
CEngineObject* NewFileSystem(const char* szPath, bool bPacked, ILog* pLog, IFileSystem** ppOut);

// ResMgr.cpp: scripts and tables read from the given file system (the engine makes it from
// the path it is given).
CEngineObject* NewResMgr(const char* szPath, bool bPacked, ILog* pLog, IResMgr** ppOut);
// The file system a resource manager reads from (the script update manager reads the same).
IFileSystem* GetResMgrFileSystem(IResMgr* pResMgr);

// ScriptUpdateMgr.cpp: reads .cse and .res files through the file system it is handed.
CEngineObject* NewScriptUpdateMgr(ILog* pLog, IScriptUpdateMgr** ppOut);
void SetScriptSource(IScriptUpdateMgr* pMgr, IFileSystem* pFileSystem);

// DiskFile.cpp: plain files on disk (CreateFileObject). Writes go to a new file renamed over the old.
IFileObject* OpenDiskFile(const char* szPath);
IFileObject* WriteDiskFile(const char* szPath, const void* pData, int nSize);
// The system calls of WriteDiskFile, in the order a write makes them (Unlink only after a
// failure, the folder's three after the rename).
enum class DiskCall { OpenTemp, Chmod, Write, SyncFile, CloseFile, Rename, Unlink, OpenFolder, SyncFolder, CloseFolder };
// Tests install a hook to stop a write at any of its system calls; null in the game. Before
// each call it hears which one and, for a write, the bytes still to write, and answers how many
// this write may take (1 to all of them; other calls ignore the answer).
using PFN_DiskCallHook = size_t (*)(DiskCall eCall, size_t nBytes);
extern PFN_DiskCallHook g_pfnDiskCallHook;
// Tests make a disk file fail as the system would for another user's file or a full disk:
// before a file is opened to be read, or the new file of a write is made, the hook hears the
// path and answers the errno the call fails with, 0 to let it go on; null in the game.
using PFN_DiskRefuseHook = int (*)(const char* szPath, bool bWrite);
extern PFN_DiskRefuseHook g_pfnDiskRefuseHook;

// Sound.cpp: sounds of the script played from the file system; null without an audio device.
CEngineObject* NewSound(IResScript* pSoundScript, IFileSystem* pFileSystem, int nChannels, ILog* pLog, ISound** ppOut);

// CrashReporter.cpp: one per process; fatal signals reach its handlers. Reports go to
// "Report.txt" and "Report.dmp" in the current folder unless a handler names other files.
ICrashReporter* GetProcessCrashReporter();

}  // namespace kx
