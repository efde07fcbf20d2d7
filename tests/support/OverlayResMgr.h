// A resource manager over another that answers one script's nodes from an extra manager where
// the base has none, for tests that need a few nodes the sample packs lack; a hidden id answers
// nowhere.
#pragma once
#include <string>
#include <utility>

#include "engine/ResMgr.h"

namespace test {

class OverlayScript : public IResScript {
public:
    IResNode* GetRoot() override { return m_pBase->GetRoot(); }
    IResNode* GetNode(int nId) override
    {
        if (nId == m_nHidden)
            return nullptr;
        IResNode* pNode = m_pBase->GetNode(nId);
        return pNode ? pNode : m_pExtra->GetNode(nId);
    }
    IResScript* m_pBase = nullptr;
    IResScript* m_pExtra = nullptr;
    int m_nHidden = 0;
};

class OverlayResMgr : public IResMgr {
public:
    explicit OverlayResMgr(std::string strScript) : m_strScript(std::move(strScript)) {}
    IResScript* OpenResScript(const char* szName, int nReserved, const char* szKey) override
    {
        IResScript* pBase = m_pBase->OpenResScript(szName, nReserved, szKey);
        if (!pBase || m_strScript != szName)
            return pBase;
        m_script.m_pBase = pBase;
        m_script.m_pExtra = m_pExtra->OpenResScript(szName, nReserved, szKey);
        return m_script.m_pExtra ? &m_script : pBase;
    }
    IResTable* OpenResTable(const char* szName) override { return m_pBase->OpenResTable(szName); }
    IResMgr* m_pBase = nullptr;
    IResMgr* m_pExtra = nullptr;
    OverlayScript m_script;

private:
    std::string m_strScript;
};

}  // namespace test
