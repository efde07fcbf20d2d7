// The item lists of tiles that hold more than one item, and the pool they come from, so
// tiles that gain and lose items do not allocate each time.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "common/FreeList.h"

class CMapItem;

// Items in insertion order, at most the capacity fixed when the list is made. A crowd packing
// tiles tighter than ever makes new ones in a frame: they come from the free lists.
class CLayerList : public CFreeListNew {
public:
    explicit CLayerList(uint16_t wCapacity);
    CLayerList(const CLayerList&) = delete;
    CLayerList& operator=(const CLayerList&) = delete;

    bool Append(CMapItem* pItem);
    // Removes the first equal entry; false when the item is not in the list.
    bool Remove(CMapItem* pItem);
    // None when i is past the count.
    CMapItem* GetAt(int32_t i) const;
    bool Contains(const CMapItem* pItem) const;
    bool IsEmpty() const { return m_wCount == 0; }
    uint16_t GetCount() const { return m_wCount; }
    uint16_t GetCapacity() const { return m_wCapacity; }
    void Reset() { m_wCount = 0; }

private:
    uint16_t m_wCount;
    uint16_t m_wCapacity;
    TFreeListVector<CMapItem*> m_vItems;
};

// Released lists of one capacity, kept for reuse.
class CLayerListStack {
public:
    static constexpr int32_t MAX_LISTS = 512;

    CLayerListStack();
    ~CLayerListStack();
    CLayerListStack(const CLayerListStack&) = delete;
    CLayerListStack& operator=(const CLayerListStack&) = delete;

    // False when the stack is full; the caller keeps the list then.
    bool Push(CLayerList* pList);
    CLayerList* Pop();
    int32_t GetSize() const { return static_cast<int32_t>(m_Lists.size()); }
    void Clear();

private:
    std::vector<CLayerList*> m_Lists;
};

class CLayerListCache {
public:
    static constexpr int32_t MAX_BINS = 16;

    CLayerListCache() = default;
    ~CLayerListCache();
    CLayerListCache(const CLayerListCache&) = delete;
    CLayerListCache& operator=(const CLayerListCache&) = delete;

    bool AddBin(int32_t lCapacity);
    // Appends the item to the list held in *ppList, moving the items into a larger list
    // when it is full; false when no bin is large enough.
    bool AddData(CLayerList** ppList, CMapItem* pItem);
    // Removes the item; an emptied list goes back to its bin and *ppList becomes none.
    bool RemoveData(CLayerList** ppList, CMapItem* pItem);
    void ReleaseList(CLayerList* pList);
    void Clear();
    int32_t GetBinCount() const { return static_cast<int32_t>(m_Bins.size()); }
    // The lists waiting in the bin of that capacity (0 without such a bin).
    int32_t GetPooledCount(int32_t lCapacity) const;

private:
    struct SBin {
        uint16_t wCapacity;
        std::unique_ptr<CLayerListStack> pStack;
    };

    // A cleared list with room for lNeed items, or none.
    CLayerList* GetList(int32_t lNeed);

    std::vector<SBin> m_Bins;
};
