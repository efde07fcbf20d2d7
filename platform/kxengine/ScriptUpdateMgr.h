// Loads script tables (.cse) and resource scripts (.res) for the game's table readers,
// handing each to the reader's callback inside LoadScript.
#pragma once
#include "engine/FileSystem.h"
#include "engine/Log.h"
#include "engine/ScriptTable.h"
#include "platform/kxengine/EngineObject.h"

namespace kx {

class CScriptUpdateMgr : public CEngineObject, public IScriptUpdateMgr {
public:
    explicit CScriptUpdateMgr(ILog* pLog) : m_pLog(pLog) {}

    bool LoadScript(const char* szFileName, IScriptLoadCallback* pCallback, int nReserved) override;
    // Where scripts are read from; not owned.
    void SetSource(IFileSystem* pFileSystem) { m_pSource = pFileSystem; }

private:
    ILog* m_pLog;
    IFileSystem* m_pSource = nullptr;
};

}  // namespace kx
