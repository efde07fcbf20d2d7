// The resource manager: resource scripts and record tables read from one file system,
// each parsed once and handed out again on later calls.
#pragma once
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/FileSystem.h"
#include "engine/Log.h"
#include "engine/ResMgr.h"
#include "platform/kxengine/EngineObject.h"
#include "platform/kxengine/ResScript.h"
#include "platform/kxengine/ResTable.h"

namespace kx {

class CResMgr : public CEngineObject, public IResMgr {
public:
    // Takes ownership of the file system object.
    CResMgr(CEngineObject* pFileSystemObject, IFileSystem* pFileSystem, ILog* pLog);
    ~CResMgr() override;
    CResMgr(const CResMgr&) = delete;
    CResMgr& operator=(const CResMgr&) = delete;

    // Our scripts are plain text: the key is not needed.
    IResScript* OpenResScript(const char* szName, int nReserved, const char* szKey) override;
    IResTable* OpenResTable(const char* szName) override;

    IFileSystem* GetFileSystem() const { return m_pFileSystem; }

private:
    CEngineObject* m_pFileSystemObject;
    IFileSystem* m_pFileSystem;
    ILog* m_pLog;
    // By lookup name, so "Sound.res" and "sound.res" are one script.
    std::unordered_map<std::string, std::unique_ptr<CResScript>> m_scripts;
    std::unordered_map<std::string, std::unique_ptr<CResTable>> m_tables;
};

}  // namespace kx
