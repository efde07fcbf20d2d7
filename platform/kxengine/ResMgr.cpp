/*
 * Hands out parsed resource scripts and record tables, reading each from the manager's file system
 * on first request and keeping it in a map. Both open calls take the same path: normalise the name
 * into a key, look it up, and on a miss read the file and parse it. Returned pointers stay owned
 * by the manager and last until it is destroyed. The free functions build a manager over a new
 * file system and reach that file system again through the interface.
 */
#include "platform/kxengine/ResMgr.h"

#include <vector>

#include "platform/kxengine/BufferedFile.h"
#include "platform/kxengine/EngineParts.h"
#include "platform/kxengine/FileName.h"

namespace kx {

CResMgr::CResMgr(CEngineObject* pFileSystemObject, IFileSystem* pFileSystem, ILog* pLog)
    : m_pFileSystemObject(pFileSystemObject), m_pFileSystem(pFileSystem), m_pLog(pLog)
{
}

CResMgr::~CResMgr()
{
    // Members are destroyed only after this body has run, so without the explicit clears the
    // parsed objects would outlive the file system.
    m_scripts.clear();
    m_tables.clear();
    delete m_pFileSystemObject;
}

IResScript* CResMgr::OpenResScript(const char* szName, int, const char*)
{
    std::string strKey;
    if (!szName || !NormaliseFileName(szName, strKey)) {
        if (m_pLog)
            m_pLog->WriteError("OpenResScript: bad name %s", szName ? szName : "(null)");
        return nullptr;
    }
    auto it = m_scripts.find(strKey);
    if (it != m_scripts.end())
        return it->second.get();
    std::vector<uint8_t> data;
    if (!ReadWholeFile(m_pFileSystem, szName, data)) {
        if (m_pLog)
            m_pLog->WriteError("OpenResScript: cannot read %s", szName);
        return nullptr;
    }
    // Only a successful parse reaches the map, so a name that failed is read and parsed again on
    // the next call.
    CResScript* pScript = CResScript::Parse(data.data(), data.size(), szName, m_pLog);
    if (!pScript)
        return nullptr;
    m_scripts.emplace(strKey, std::unique_ptr<CResScript>(pScript));
    return pScript;
}

IResTable* CResMgr::OpenResTable(const char* szName)
{
    std::string strKey;
    if (!szName || !NormaliseFileName(szName, strKey)) {
        if (m_pLog)
            m_pLog->WriteError("OpenResTable: bad name %s", szName ? szName : "(null)");
        return nullptr;
    }
    auto it = m_tables.find(strKey);
    if (it != m_tables.end())
        return it->second.get();
    std::vector<uint8_t> data;
    if (!ReadWholeFile(m_pFileSystem, szName, data)) {
        if (m_pLog)
            m_pLog->WriteError("OpenResTable: cannot read %s", szName);
        return nullptr;
    }
    CResTable* pTable = CResTable::Load(data.data(), data.size(), szName, m_pLog);
    if (!pTable)
        return nullptr;
    m_tables.emplace(strKey, std::unique_ptr<CResTable>(pTable));
    return pTable;
}

CEngineObject* NewResMgr(const char* szPath, bool bPacked, ILog* pLog, IResMgr** ppOut)
{
    if (ppOut)
        *ppOut = nullptr;
    IFileSystem* pFileSystem = nullptr;
    // On failure *ppOut is already null, so the caller never sees a stale pointer.
    CEngineObject* pObject = NewFileSystem(szPath, bPacked, pLog, &pFileSystem);
    if (!pObject)
        return nullptr;
    auto* pMgr = new CResMgr(pObject, pFileSystem, pLog);
    // The result and *ppOut are two base views of one object: delete it once.
    if (ppOut)
        *ppOut = pMgr;
    return pMgr;
}

IFileSystem* GetResMgrFileSystem(IResMgr* pResMgr)
{
    // The downcast is unchecked: the interface passed in must belong to a CResMgr.
    return pResMgr ? static_cast<CResMgr*>(pResMgr)->GetFileSystem() : nullptr;
}

}  // namespace kx
