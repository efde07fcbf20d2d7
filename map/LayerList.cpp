/*
 * Keeps item lists of fixed capacities and recycles them through bins, each with a stack of spare
 * lists of one capacity. AddData moves a full list's items into one from a larger bin and
 * RemoveData gives an emptied one back, so the holder's pointer can change under either call. Bins
 * should be added smallest first, because GetList takes the first that fits. Spare lists belong to
 * their stack; a list handed out belongs to its holder until it is released.
 */
#include "map/LayerList.h"

#include <new>


// Capacity 0 still gets one slot of storage, but Append goes by m_wCapacity and refuses every
// item.
CLayerList::CLayerList(uint16_t wCapacity)
    : m_wCount(0), m_wCapacity(wCapacity), m_vItems(wCapacity ? wCapacity : 1)
{
}

bool CLayerList::Append(CMapItem* pItem)
{
    if (m_wCount >= m_wCapacity)
        return false;
    m_vItems[m_wCount++] = pItem;
    return true;
}

bool CLayerList::Remove(CMapItem* pItem)
{
    for (uint16_t i = 0; i < m_wCount; ++i) {
        if (m_vItems[i] != pItem)
            continue;
        // Closes the gap by moving the rest down one place, which keeps the insertion order.
        for (uint16_t j = i + 1; j < m_wCount; ++j)
            m_vItems[j - 1] = m_vItems[j];
        --m_wCount;
        return true;
    }
    return false;
}

CMapItem* CLayerList::GetAt(int32_t i) const
{
    if (i < 0 || i >= m_wCount)
        return nullptr;
    return m_vItems[i];
}

bool CLayerList::Contains(const CMapItem* pItem) const
{
    for (uint16_t i = 0; i < m_wCount; ++i) {
        if (m_vItems[i] == pItem)
            return true;
    }
    return false;
}

CLayerListStack::CLayerListStack()
{
    // Room for the full stack is taken at once, so Push never has to reallocate.
    m_Lists.reserve(MAX_LISTS);
}

CLayerListStack::~CLayerListStack()
{
    Clear();
}

bool CLayerListStack::Push(CLayerList* pList)
{
    if (!pList || GetSize() >= MAX_LISTS)
        return false;
    m_Lists.push_back(pList);
    return true;
}

CLayerList* CLayerListStack::Pop()
{
    if (m_Lists.empty())
        return nullptr;
    CLayerList* pList = m_Lists.back();
    m_Lists.pop_back();
    return pList;
}

void CLayerListStack::Clear()
{
    for (CLayerList* pList : m_Lists)
        delete pList;
    m_Lists.clear();
}

CLayerListCache::~CLayerListCache()
{
    Clear();
}

bool CLayerListCache::AddBin(int32_t lCapacity)
{
    // Capacity and count are 16 bits wide in CLayerList, which sets the upper limit.
    if (GetBinCount() >= MAX_BINS || lCapacity < 1 || lCapacity > 0xFFFF)
        return false;
    std::unique_ptr<CLayerListStack> pStack(new (std::nothrow) CLayerListStack);
    if (!pStack)
        return false;
    m_Bins.push_back(SBin{static_cast<uint16_t>(lCapacity), std::move(pStack)});
    return true;
}

CLayerList* CLayerListCache::GetList(int32_t lNeed)
{
    for (SBin& bin : m_Bins) {
        if (bin.wCapacity < lNeed)
            continue;
        CLayerList* pList = bin.pStack->Pop();
        if (!pList)
            pList = new CLayerList(bin.wCapacity);
        // A pooled list still carries the count it was released with; one outgrown in AddData
        // comes back full.
        if (pList)
            pList->Reset();
        return pList;
    }
    return nullptr;
}

bool CLayerListCache::AddData(CLayerList** ppList, CMapItem* pItem)
{
    if (!ppList)
        return false;
    CLayerList* pHeld = *ppList;
    if (pHeld && pHeld->Append(pItem))
        return true;
    int32_t lNeed = 0;
    // Asking for one more than is held skips the current bin: with bins of 4, 8 and 16, a full
    // list of 4 asks for 5 and gets an 8. A first item takes the first bin.
    if (pHeld)
        lNeed = pHeld->GetCount() + 1;
    else if (!m_Bins.empty())
        lNeed = m_Bins.front().wCapacity;
    else
        return false;
    CLayerList* pList = GetList(lNeed);
    // The held list is untouched so far, so on failure the caller keeps it with all its items.
    if (!pList)
        return false;
    if (pHeld) {
        for (int32_t i = 0; i < pHeld->GetCount(); ++i)
            pList->Append(pHeld->GetAt(i));
        ReleaseList(pHeld);
    }
    pList->Append(pItem);
    *ppList = pList;
    return true;
}

bool CLayerListCache::RemoveData(CLayerList** ppList, CMapItem* pItem)
{
    if (!ppList || !*ppList)
        return false;
    CLayerList* pList = *ppList;
    const bool bFound = pList->Remove(pItem);
    // Tested whether or not the item was found, so a list that was already empty is given back
    // too.
    if (pList->IsEmpty()) {
        ReleaseList(pList);
        *ppList = nullptr;
    }
    return bFound;
}

void CLayerListCache::ReleaseList(CLayerList* pList)
{
    if (!pList)
        return;
    for (SBin& bin : m_Bins) {
        if (bin.wCapacity == pList->GetCapacity()) {
            if (bin.pStack->Push(pList))
                return;
            break;
        }
    }
    // A full stack, or a list of a size no bin keeps (the bins were cleared).
    delete pList;
}

void CLayerListCache::Clear()
{
    m_Bins.clear();
}

int32_t CLayerListCache::GetPooledCount(int32_t lCapacity) const
{
    for (const SBin& bin : m_Bins) {
        if (bin.wCapacity == lCapacity)
            return bin.pStack->GetSize();
    }
    return 0;
}
