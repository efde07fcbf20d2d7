#include "map/MapContainer.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <unordered_set>

#include "common/EngineGlobals.h"
#include "display/MapItem.h"
#include "engine/Log.h"

namespace {

// Zigzag walk: row i starts at (x + i, y - i); even steps go on in tx, odd ones in ty.
template <typename F>
void WalkTiles(LONG x, LONG y, LONG lRows, LONG lSteps, F&& fnVisit)
{
    for (LONG i = 0; i < lRows; ++i) {
        POINT pt{x + i, y - i};
        for (LONG j = 0; j < lSteps; ++j) {
            if (!fnVisit(pt))
                return;
            if ((j & 1) == 0)
                ++pt.x;
            else
                ++pt.y;
        }
    }
}

bool InRect(const RECT& rc, const POINT& pt)
{
    return pt.x >= rc.left && pt.x < rc.right && pt.y >= rc.top && pt.y < rc.bottom;
}

class CMapSnapshotVisitor : public CMapTileVisitor {
public:
    CMapSnapshotVisitor(const CMapContainer& map, SMapItemRecord* pBuffer, int32_t lCapacity)
        : m_Map(map), m_pBuffer(pBuffer), m_lCapacity(lCapacity)
    {
    }

    int32_t Visit(LONG x, LONG y) override
    {
        // The walk may pass the loaded window; tiles there hold nothing.
        const CMapTile& tile = m_Map.GetTileAt(x, y);
        const int32_t lItems = tile.GetItemCount();
        for (int32_t i = 0; i < lItems; ++i) {
            if (m_lCount >= m_lCapacity)
                return 2;
            m_pBuffer[m_lCount++] = SMapItemRecord{x, y, tile.GetItem(i)};
        }
        return 1;
    }

    int32_t GetCount() const { return m_lCount; }

private:
    const CMapContainer& m_Map;
    SMapItemRecord* m_pBuffer;
    int32_t m_lCapacity;
    int32_t m_lCount = 0;
};

}  // namespace

void CMapTileVisitor::Walk(const SMapTileRect& rcTiles)
{
    WalkTiles(rcTiles.x, rcTiles.y, rcTiles.lRows, 2 * rcTiles.lColumns,
              [this](const POINT& pt) { return Visit(pt.x, pt.y) == 1; });
}

CMapContainer::~CMapContainer()
{
    ClearMap();
}

bool CMapContainer::InitMap(LONG lWidth, LONG lHeight, const RECT& rcLoadWindow)
{
    ClearMap();
    if (lWidth <= 0 || lHeight <= 0 || lWidth > MAX_MAP_SIDE || lHeight > MAX_MAP_SIDE) {
        KX_ERROR("Error : CMapContainer::InitMap() : invalid map size (%d,%d)", lWidth, lHeight);
        return false;
    }
    m_lMapWidth = lWidth;
    m_lMapHeight = lHeight;
    m_rcMap = RECT{0, 0, lWidth, lHeight};
    m_Coord.SetMapSize(lWidth, lHeight);
    m_LayerListCache.AddBin(MAX_TILE_ITEMS);
    m_ptOrigin = WorldToTile(POINT{rcLoadWindow.left, rcLoadWindow.top});
    // The lowest ty of the window.
    const int64_t lHeightPx = static_cast<int64_t>(rcLoadWindow.bottom) - rcLoadWindow.top;
    m_ptOrigin.y = static_cast<LONG>(m_ptOrigin.y + 1 - std::clamp<int64_t>(lHeightPx / 32, 0, MAX_WINDOW_HEIGHT));
    return CreateTiles(rcLoadWindow);
}

bool CMapContainer::CreateTiles(const RECT& rcLoadWindow)
{
    const int64_t w = static_cast<int64_t>(rcLoadWindow.right) - rcLoadWindow.left;
    const int64_t h = static_cast<int64_t>(rcLoadWindow.bottom) - rcLoadWindow.top;
    if (w <= 0 || h <= 0 || w > MAX_WINDOW_WIDTH || h > MAX_WINDOW_HEIGHT) {
        KX_ERROR("Error : CMapContainer::CreateTiles() : invalid window (%d,%d)", static_cast<int>(w),
                 static_cast<int>(h));
        return false;
    }
    const LONG a = static_cast<LONG>((w + 63) / 64);
    const LONG b = static_cast<LONG>((h + 31) / 32);
    const LONG lLength = a + b;
    try {
        m_Tiles.assign(static_cast<size_t>(lLength) * (lLength - 1), CMapTile());
        m_RowStart.resize(lLength - 1);
    } catch (const std::bad_alloc&) {
        m_Tiles.clear();
        m_RowStart.clear();
        return false;
    }
    for (LONG row = 0; row < lLength - 1; ++row)
        m_RowStart[row] = row * lLength;
    m_lRowLength = lLength;
    m_lRowCount = lLength - 1;
    m_rcBounds = RECT{0, 0, lLength, lLength - 1};
    m_lWindowWidth = static_cast<LONG>(w);
    m_lWindowHeight = static_cast<LONG>(h);
    MarkValidTiles(POINT{rcLoadWindow.left, rcLoadWindow.top}, b, 2 * a);
    return true;
}

void CMapContainer::MarkValidTiles(const POINT& ptWorld, LONG lRows, LONG lSteps)
{
    const POINT ptStart = WorldToTile(ptWorld);
    WalkTiles(ptStart.x, ptStart.y, lRows, lSteps, [this](const POINT& pt) {
        if (CMapTile* pTile = FindTile(pt))
            pTile->Init(pt.x, pt.y);
        return true;
    });
}

void CMapContainer::ClearMap()
{
    // Collected first: an item's release may take it off its tile.
    std::vector<CMapItem*> items;
    std::unordered_set<CMapItem*> seen;
    for (const CMapTile& tile : m_Tiles) {
        if (!tile.IsValid())
            continue;
        const int32_t lItems = tile.GetItemCount();
        for (int32_t i = 0; i < lItems; ++i) {
            CMapItem* pItem = tile.GetItem(i);
            if (pItem && seen.insert(pItem).second)
                items.push_back(pItem);
        }
    }
    for (CMapItem* pItem : items)
        pItem->Release();

    // Copied tiles may share a list; free each once.
    std::unordered_set<CLayerList*> lists;
    for (const CMapTile& tile : m_Tiles) {
        if (tile.IsValid() && tile.GetLayerList())
            lists.insert(tile.GetLayerList());
    }
    for (CLayerList* pList : lists)
        delete pList;
    m_Tiles.clear();
    m_Tiles.shrink_to_fit();
    m_RowStart.clear();
    m_lRowLength = 0;
    m_lRowCount = 0;
    m_rcBounds = RECT{0, 0, 0, 0};
    m_lWindowWidth = 0;
    m_lWindowHeight = 0;
    m_LayerListCache.Clear();
}

bool CMapContainer::IsInArray(const POINT& ptTile) const
{
    const int64_t column = static_cast<int64_t>(ptTile.x) - m_ptOrigin.x;
    const int64_t row = static_cast<int64_t>(ptTile.y) - m_ptOrigin.y;
    return column >= 0 && column < m_lRowLength && row >= 0 && row < m_lRowCount;
}

CMapTile* CMapContainer::FindTile(const POINT& ptTile)
{
    if (!IsInArray(ptTile))
        return nullptr;
    return &m_Tiles[m_RowStart[ptTile.y - m_ptOrigin.y] + (ptTile.x - m_ptOrigin.x)];
}

const CMapTile& CMapContainer::GetTile(const POINT& ptTile) const
{
    if (!IsInArray(ptTile))
        return g_EmptyMapTile;
    return m_Tiles[m_RowStart[ptTile.y - m_ptOrigin.y] + (ptTile.x - m_ptOrigin.x)];
}

const CMapTile& CMapContainer::GetTileAt(LONG x, LONG y) const
{
    return GetTile(POINT{x, y});
}

CMapTile* CMapContainer::GetValidTile(const POINT& ptTile)
{
    CMapTile* pTile = FindTile(ptTile);
    return pTile && pTile->IsValid() ? pTile : nullptr;
}

CMapTile& CMapContainer::GetTileChecked(const POINT& ptTile)
{
    return m_Tiles[m_RowStart[ptTile.y - m_ptOrigin.y] + (ptTile.x - m_ptOrigin.x)];
}

RECT CMapContainer::GetWindowRect() const
{
    if (m_lRowLength == 0)
        return RECT{0, 0, 0, 0};
    // The tile centred on the window's top-left corner lies in the last row's column 0.
    const LONG b = (m_lWindowHeight + 31) / 32;
    const POINT ptTopLeft = TileToWorld(POINT{m_ptOrigin.x, m_ptOrigin.y + b - 1});
    return RECT{ptTopLeft.x, ptTopLeft.y, ptTopLeft.x + m_lWindowWidth, ptTopLeft.y + m_lWindowHeight};
}

bool CMapContainer::AddItem(const POINT& ptTile, CMapItem* pItem)
{
    if (!pItem) {
        KX_ERROR("pItem == NULL");
        return false;
    }
    CMapTile* pTile = GetValidTile(ptTile);
    if (!pTile) {
        KX_ERROR("!tile.IsValid()");
        return false;
    }
    CMapTile& tile = *pTile;
    if (!tile.GetData()) {
        tile.SetSingleItem(pItem);
        return true;
    }
    if (tile.IsSingle()) {
        CMapItem* pFirst = tile.GetItem(0);
        tile.ClearSingleItem();
        if (!m_LayerListCache.AddData(tile.GetLayerListPointer(), pFirst)) {
            KX_ERROR("!m_LayerListCache.AddData(tile.GetLayerListPointer(), pFirst)");
            return false;
        }
    }
    if (!m_LayerListCache.AddData(tile.GetLayerListPointer(), pItem)) {
        KX_ERROR("!m_LayerListCache.AddData(tile.GetLayerListPointer(), pItem)");
        return false;
    }
    return true;
}

bool CMapContainer::MoveItem(const POINT& ptFrom, const POINT& ptTo, CMapItem* pItem)
{
    if (!pItem) {
        KX_ERROR("pItem == NULL");
        return false;
    }
    // Movers run off the map or the window: refuse before taking the item off its tile.
    if (!GetValidTile(ptTo)) {
        KX_ERROR("!tile.IsValid()");
        return false;
    }
    if (!RemoveItem(ptFrom, pItem))
        return false;
    if (AddItem(ptTo, pItem))
        return true;
    AddItem(ptFrom, pItem);
    return false;
}

bool CMapContainer::RemoveItem(const POINT& ptTile, CMapItem* pItem)
{
    if (!pItem) {
        KX_ERROR("pItem == NULL");
        return false;
    }
    CMapTile* pTile = FindTile(ptTile);
    if (!pTile)
        return true;  // outside the array: nothing is kept there
    bool bRemoved = false;
    if (!pTile->IsValid()) {
        // A tile of a block that left the window held the item and was dropped with it.
        if (!InRect(GetWindowRect(), TileToWorld(ptTile)))
            return true;
    } else if (pTile->IsSingle()) {
        if (pTile->GetItem(0) == pItem) {
            pTile->ClearSingleItem();
            bRemoved = true;
        }
    } else {
        bRemoved = m_LayerListCache.RemoveData(pTile->GetLayerListPointer(), pItem);
    }
    if (!bRemoved)
        KX_ERROR("Error : CMapContainer::RemoveItem() : item not on tile [%d,%d]", ptTile.x, ptTile.y);
    return bRemoved;
}

bool CMapContainer::SnapshotItemByWorldRect(const RECT& rcWorld, int32_t& lCount, SMapItemRecord* pBuffer)
{
    if (!pBuffer || lCount < 1) {
        KX_ERROR("Error : CMapContainer::SnapshotItemByWorldRect() : invalid param!");
        return false;
    }
    CMapSnapshotVisitor visitor(*this, pBuffer, lCount);
    visitor.Walk(WorldRectToTileRect(rcWorld));
    lCount = visitor.GetCount();
    return lCount > 0;
}

bool CMapContainer::SnapshotRectItem(const RECT& rcArray, int32_t& lCount, SMapItemRecord* pBuffer)
{
    if (!pBuffer || lCount < 1) {
        KX_ERROR("Error : CMapContainer::SnapshotRectItem() : invalid param!");
        return false;
    }
    const LONG left = std::max(rcArray.left, m_rcBounds.left);
    const LONG top = std::max(rcArray.top, m_rcBounds.top);
    const LONG right = std::min(rcArray.right, m_rcBounds.right);
    const LONG bottom = std::min(rcArray.bottom, m_rcBounds.bottom);
    if (left >= right || top >= bottom)
        return false;
    const int32_t lCapacity = lCount;
    int32_t lWritten = 0;
    for (LONG row = top; row < bottom; ++row) {
        for (LONG column = left; column < right; ++column) {
            const CMapTile& tile = m_Tiles[m_RowStart[row] + column];
            const int32_t lItems = tile.GetItemCount();
            for (int32_t i = 0; i < lItems; ++i) {
                if (lWritten >= lCapacity) {
                    KX_ERROR("Error : CMapContainer::SnapshotRectItem() : to %d items found,but %d max", lWritten,
                             lCapacity);
                    lCount = lWritten;
                    return true;
                }
                pBuffer[lWritten++] = SMapItemRecord{column, row, tile.GetItem(i)};
            }
        }
    }
    lCount = lWritten;
    return true;
}

bool CMapContainer::AdjustTileRect(SMapTileRect& rc) const
{
    const LONG n = m_lRowLength;
    if (rc.lColumns < 0 || rc.x >= n || rc.lRows < 0 || rc.y < 0 || rc.y >= n) {
        KX_ERROR("Error : CMapContainer::AdjustTileRect() : invalid TileRect(%d,%d),(%d,%d)", rc.x, rc.y,
                 rc.lColumns, rc.lRows);
        return false;
    }
    if (rc.x < 0) {
        rc.lColumns += rc.x / 2;
        rc.lRows += rc.x / 2;
        rc.x = 0;
    }
    if (rc.x + rc.lColumns > n)
        rc.lColumns = n - rc.x;
    if (rc.y + rc.lColumns > n)
        rc.lColumns = n - rc.y;
    if (rc.y - rc.lRows + 1 < 0)
        rc.lRows = rc.y + 1;
    if (rc.x + rc.lColumns + rc.lRows - 1 > n)
        rc.lRows = n - rc.x - rc.lColumns + 1;
    return true;
}

void CMapContainer::SetMapName(const char* szName)
{
    if (!szName)
        szName = "";
    std::strncpy(m_szMapName, szName, sizeof(m_szMapName) - 1);
    m_szMapName[sizeof(m_szMapName) - 1] = '\0';
}
