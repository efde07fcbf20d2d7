// The reference-counted cache of sprites and pictures: objects in use are never dropped; idle
// ones stay while the memory budget allows and go oldest first.
#pragma once
#include <cstddef>
#include <cstdint>
#include <list>
#include <unordered_map>

class CResObject;

class CResHandle {
public:
    CResHandle() = default;
    CResHandle(CResObject* pRes, int32_t lKey) : m_pRes(pRes), m_lKey(lKey) {}
    // Does not release the resource.
    virtual ~CResHandle() = default;
    CResHandle(const CResHandle&) = default;
    CResHandle& operator=(const CResHandle&) = default;

    virtual uint32_t GetSize() const;
    virtual int32_t GetKey() const { return m_lKey; }
    virtual int32_t GetRefCount() const { return m_lRefCount; }
    virtual int32_t AddRef() { return ++m_lRefCount; }
    virtual int32_t DecRef() { return m_lRefCount > 0 ? --m_lRefCount : 0; }
    virtual void ReleaseRes();

    CResObject* GetRes() const { return m_pRes; }

private:
    CResObject* m_pRes = nullptr;
    int32_t m_lKey = 0;
    int32_t m_lRefCount = 0;
};

class CResCache {
public:
    // The machine's free physical memory in bytes.
    using MemoryProbe = size_t (*)();

    CResCache();
    // Leaves the resources alone: a static cache outlives the engine. Clear lets them go.
    virtual ~CResCache();
    CResCache(const CResCache&) = delete;
    CResCache& operator=(const CResCache&) = delete;

    // Brings an idle entry back into use; counts one reference.
    bool Find(int32_t lKey, CResHandle* pOut);
    // For a key Find did not have (false for a key already held); the entry starts in use
    // with one reference.
    bool Add(const CResHandle& handle);
    bool Release(int32_t lKey);
    void Clear();

    uint32_t GetTotalSize() const { return m_dwTotalSize; }
    uint32_t GetBudgetMB() const { return m_dwBudgetMB; }
    size_t GetIdleCount() const { return m_Idle.size(); }
    size_t GetInUseCount() const { return m_InUse.size(); }
    // Null puts the system's back. The budget test reads the probe at most once every two
    // seconds of the platform clock: a memory status costs a file read, and the test runs per add.
    void SetMemoryProbe(MemoryProbe pfnProbe);

private:
    bool MustEvict();
    void EvictOne();

    struct SIndexEntry {
        bool bInUse;
        std::list<CResHandle>::iterator it;
    };

    uint32_t m_dwTotalSize = 0;
    std::list<CResHandle> m_InUse;
    std::list<CResHandle> m_Idle;
    std::unordered_map<int32_t, SIndexEntry> m_Index;
    uint32_t m_dwBudgetMB = 0;
    MemoryProbe m_pfnProbe;
    size_t m_nAvailPhys = 0;
    uint32_t m_dwProbedAt = 0;
    bool m_bProbed = false;
};
