/*
 * Answers what stands on a tile by testing the single flag before reading the shared data word,
 * and frees nothing it drops, so ownership stays with the callers.
 */
#include "map/MapTile.h"

#include "map/LayerList.h"

constinit const CMapTile g_EmptyMapTile;

void CMapTile::Init(LONG x, LONG y)
{
    m_dwFlags = MAP_TILE_FLAG_VALID;
    m_lX = x;
    m_lY = y;
    m_Data.pList = nullptr;
}

void CMapTile::Reset()
{
    m_dwFlags = 0;
    m_Data.pList = nullptr;
}

void* CMapTile::GetData() const
{
    if (IsSingle())
        return m_Data.pItem;
    return m_Data.pList;
}

CLayerList* CMapTile::GetLayerList() const
{
    return IsSingle() ? nullptr : m_Data.pList;
}

void CMapTile::SetSingleItem(CMapItem* pItem)
{
    // Overwrites any list pointer held here, so the caller must have taken the list first.
    m_Data.pItem = pItem;
    m_dwFlags |= MAP_TILE_FLAG_SINGLE;
}

void CMapTile::ClearSingleItem()
{
    // Nulled along with the flag, or the old item's address would be read as a list.
    m_Data.pList = nullptr;
    m_dwFlags &= ~MAP_TILE_FLAG_SINGLE;
}

int32_t CMapTile::GetItemCount() const
{
    if (IsSingle())
        return m_Data.pItem ? 1 : 0;
    return m_Data.pList ? m_Data.pList->GetCount() : 0;
}

CMapItem* CMapTile::GetItem(int32_t i) const
{
    if (IsSingle())
        return m_Data.pItem;
    return m_Data.pList ? m_Data.pList->GetAt(i) : nullptr;
}

bool CMapTile::Contains(const CMapItem* pItem) const
{
    if (!pItem)
        return false;
    if (IsSingle())
        return m_Data.pItem == pItem;
    return m_Data.pList && m_Data.pList->Contains(pItem);
}
