#include "display/ResCache.h"

#include <iterator>

#include "common/GlobalSetting.h"
#include "display/ResObject.h"
#include "platform/win/WinApi.h"

namespace {

constexpr uint32_t MB = 1048576;
constexpr size_t MAX_IDLE = 1000;
constexpr size_t LOW_MEMORY = 100 * static_cast<size_t>(MB);
constexpr uint32_t BUDGET_STEP_MB = 10;
constexpr uint32_t BUDGET_MAX_MB = 150;
// Free memory read every two seconds is fresh enough: the reading costs a file read, which
// would otherwise come every frame.
constexpr uint32_t PROBE_MS = 2000;

size_t SystemAvailPhys()
{
    MEMORYSTATUS status{};
    status.dwLength = sizeof(status);
    GlobalMemoryStatus(&status);
    return status.dwAvailPhys;
}

}  // namespace

uint32_t CResHandle::GetSize() const
{
    return m_pRes ? m_pRes->GetResSize() : 0;
}

void CResHandle::ReleaseRes()
{
    if (m_pRes)
        m_pRes->Release();
    m_pRes = nullptr;
}

CResCache::CResCache() : m_pfnProbe(SystemAvailPhys) {}

// The engine may be gone by the time a static cache is destroyed, so only Clear lets the
// resources go.
CResCache::~CResCache() = default;

void CResCache::SetMemoryProbe(MemoryProbe pfnProbe)
{
    m_pfnProbe = pfnProbe ? pfnProbe : SystemAvailPhys;
    m_bProbed = false;
}

bool CResCache::Find(int32_t lKey, CResHandle* pOut)
{
    auto found = m_Index.find(lKey);
    if (found == m_Index.end())
        return false;
    SIndexEntry& entry = found->second;
    if (!entry.bInUse) {
        m_InUse.splice(m_InUse.end(), m_Idle, entry.it);
        entry.bInUse = true;
    }
    entry.it->AddRef();
    if (pOut)
        *pOut = *entry.it;
    return true;
}

bool CResCache::Add(const CResHandle& handle)
{
    // A second entry under one key would leave the index pointing at only one of them.
    if (m_Index.count(handle.GetKey()))
        return false;
    while (MustEvict() && !m_Idle.empty())
        EvictOne();
    m_InUse.push_back(handle);
    auto it = std::prev(m_InUse.end());
    it->AddRef();
    m_Index[it->GetKey()] = SIndexEntry{true, it};
    m_dwTotalSize += it->GetSize();
    return true;
}

bool CResCache::Release(int32_t lKey)
{
    auto found = m_Index.find(lKey);
    if (found == m_Index.end())
        return false;
    SIndexEntry& entry = found->second;
    if (entry.it->GetRefCount() <= 0)
        return true;
    if (entry.it->DecRef() == 0) {
        m_Idle.splice(m_Idle.end(), m_InUse, entry.it);
        entry.bInUse = false;
        while (MustEvict() && !m_Idle.empty())
            EvictOne();
    }
    return true;
}

void CResCache::Clear()
{
    for (CResHandle& handle : m_InUse)
        handle.ReleaseRes();
    for (CResHandle& handle : m_Idle)
        handle.ReleaseRes();
    m_InUse.clear();
    m_Idle.clear();
    m_Index.clear();
    m_dwTotalSize = 0;
}

bool CResCache::MustEvict()
{
    // The budget moves on every test, whatever the answer, by the last reading of the free
    // memory. A clock that went back reads again.
    const uint32_t dwNow = timeGetTime();
    if (!m_bProbed || dwNow - m_dwProbedAt >= PROBE_MS) {
        m_nAvailPhys = m_pfnProbe();
        m_dwProbedAt = dwNow;
        m_bProbed = true;
    }
    if (m_nAvailPhys < LOW_MEMORY) {
        if (m_dwBudgetMB >= BUDGET_STEP_MB)
            m_dwBudgetMB -= BUDGET_STEP_MB;
    } else if (m_dwBudgetMB <= BUDGET_MAX_MB - BUDGET_STEP_MB) {
        m_dwBudgetMB += BUDGET_STEP_MB;
    }

    // Loose files are cheap to read again: keep nothing idle.
    if (!g_GlobalSetting.m_bPacked)
        return true;
    if (m_Idle.size() > MAX_IDLE)
        return true;
    return m_dwBudgetMB * MB < m_dwTotalSize;
}

void CResCache::EvictOne()
{
    CResHandle& oldest = m_Idle.front();
    // A sprite grows as its frames are made, so its size now may pass what was added.
    const uint32_t dwSize = oldest.GetSize();
    m_dwTotalSize = dwSize < m_dwTotalSize ? m_dwTotalSize - dwSize : 0;
    oldest.ReleaseRes();
    m_Index.erase(oldest.GetKey());
    m_Idle.pop_front();
}
