/*
 * Reads a script file whole, picks the parser by extension, and passes the parsed result to the
 * caller's callback. A source must be set through SetScriptSource before LoadScript can succeed.
 * The parsed object lives only for the callback, whose own result LoadScript returns, so false can
 * also come from the reader.
 */
#include "platform/kxengine/ScriptUpdateMgr.h"

#include <cstring>
#include <memory>
#include <string_view>
#include <strings.h>
#include <vector>

#include "platform/kxengine/BufferedFile.h"
#include "platform/kxengine/EngineParts.h"
#include "platform/kxengine/ResScript.h"
#include "platform/kxengine/ScriptTable.h"

namespace kx {

namespace {

// Ignores case, so "Item.CSE" matches ".cse". strcasecmp reads up to a terminator, so the view
// must end where its C string does.
bool HasExtension(std::string_view name, const char* szExt)
{
    size_t nLen = std::strlen(szExt);
    return name.size() >= nLen && strcasecmp(name.data() + name.size() - nLen, szExt) == 0;
}

}  // namespace

bool CScriptUpdateMgr::LoadScript(const char* szFileName, IScriptLoadCallback* pCallback, int)
{
    if (!szFileName || !pCallback)
        return false;
    std::string_view name(szFileName);
    bool bTable = HasExtension(name, ".cse");
    if (!bTable && !HasExtension(name, ".res")) {
        if (m_pLog)
            m_pLog->WriteError("LoadScript: %s is neither a .cse nor a .res file", szFileName);
        return false;
    }
    std::vector<uint8_t> data;
    // An unset source is reported the same way as an unreadable file.
    if (!m_pSource || !ReadWholeFile(m_pSource, szFileName, data)) {
        if (m_pLog)
            m_pLog->WriteError("LoadScript: cannot read %s", szFileName);
        return false;
    }
    // Readers copy what they need during the callback, so the parsed file is freed right
    // after it rather than kept for the manager's lifetime.
    if (bTable) {
        std::unique_ptr<CScriptTable> pTable(CScriptTable::Parse(data.data(), data.size(), szFileName, m_pLog));
        if (!pTable)
            return false;
        // Exactly one of the first two arguments is set, which tells the callback the kind of
        // file.
        return pCallback->OnLoadScript(pTable.get(), nullptr, szFileName);
    }
    std::unique_ptr<CResScript> pScript(CResScript::Parse(data.data(), data.size(), szFileName, m_pLog));
    if (!pScript)
        return false;
    return pCallback->OnLoadScript(nullptr, pScript.get(), szFileName);
}

CEngineObject* NewScriptUpdateMgr(ILog* pLog, IScriptUpdateMgr** ppOut)
{
    auto* pMgr = new CScriptUpdateMgr(pLog);
    if (ppOut)
        *ppOut = pMgr;
    return pMgr;
}

// The cast is unchecked, so pMgr must really be a CScriptUpdateMgr, as NewScriptUpdateMgr makes.
// The file system must outlive later LoadScript calls.
void SetScriptSource(IScriptUpdateMgr* pMgr, IFileSystem* pFileSystem)
{
    if (pMgr)
        static_cast<CScriptUpdateMgr*>(pMgr)->SetSource(pFileSystem);
}

}  // namespace kx
