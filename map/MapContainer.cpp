/*
 * Keeps a window of a tile map in one flat array and tracks which items the map must release.
 * InitMap clears the old map, sets the origin, and has CreateTiles size the array and mark the
 * tiles the zigzag walk covers; lookups by tile position subtract m_ptOrigin to find a slot. When
 * the window shifts, blocks are unloaded, copied to other slots, or given their run-time state
 * back by RestoreBlockItems. m_LoadedItems decides at unloading whether an item is released or
 * parked, while m_Parked and m_FlagCounts, both keyed by TileKey, outlast the tiles until
 * ClearMap.
 */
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
    // From (5,5) with 4 steps the first row visits (5,5), (6,5), (6,6), (7,6), and the next row
    // starts at (6,4). A false from fnVisit ends the whole walk, not just the row.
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
        if (!tile.IsValid())
            return 1;
        const int32_t lItems = tile.GetItemCount();
        for (int32_t i = 0; i < lItems; ++i) {
            // Tested only when another item is at hand, so a buffer of 3 that receives exactly 3
            // items does not count as full. The 2 stops Walk, which goes on only for 1.
            if (m_lCount >= m_lCapacity) {
                m_bFull = true;
                return 2;
            }
            m_pBuffer[m_lCount++] = SMapItemRecord{x, y, tile.GetItem(i)};
        }
        return 1;
    }

    int32_t GetCount() const { return m_lCount; }
    // Items were left over when the buffer filled.
    bool IsFull() const { return m_bFull; }

private:
    const CMapContainer& m_Map;
    SMapItemRecord* m_pBuffer;
    int32_t m_lCapacity;
    int32_t m_lCount = 0;
    bool m_bFull = false;
};

}  // namespace

void CMapTileVisitor::Walk(const SMapTileRect& rcTiles)
{
    // Each column takes a pair of steps, one in tx and one in ty, hence twice lColumns.
    WalkTiles(rcTiles.x, rcTiles.y, rcTiles.lRows, 2 * rcTiles.lColumns,
              [this](const POINT& pt) { return Visit(pt.x, pt.y) == 1; });
}

CMapContainer::~CMapContainer()
{
    // Runs while the members still exist, because releasing an item may lead back into the map.
    ClearMap();
}

bool CMapContainer::InitMap(LONG lWidth, LONG lHeight, const RECT& rcLoadWindow)
{
    // Comes before the checks, so a refused size or window still leaves the old map gone.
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
    // The walk's last row starts lowest: for a 320 px high window whose top-left tile has ty 0,
    // the origin gets ty -9. The clamp bounds the shift because CreateTiles checks the window only
    // afterwards.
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
    // Tiles are 64 by 32 px, and a partly covered one counts as whole. A walk over b rows of 2a
    // steps spans a + b values of tx and a + b - 1 of ty, which gives the array its sides: a 640
    // by 320 window has a = 10 and b = 10, so 20 columns, 19 rows and 380 tiles.
    const LONG a = static_cast<LONG>((w + 63) / 64);
    const LONG b = static_cast<LONG>((h + 31) / 32);
    const LONG lLength = a + b;
    try {
        m_Tiles.assign(static_cast<size_t>(lLength) * (lLength - 1), CMapTile());
        m_RowStart.resize(lLength - 1);
    } catch (const std::bad_alloc&) {
        // The row length and count are set only after both allocations succeed. ClearMap left them
        // at 0 for InitMap, so when memory runs out IsInArray refuses every position.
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
    // The walk reaches 10 x 20 = 200 of the 380 tiles in the example above; the slots in the
    // array's corners lie off the walk and get no Init.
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
    // Taken off the tiles before any is released, so a release that asks the map about the
    // item finds a consistent, empty map.
    std::vector<CMapItem*> release;
    std::unordered_set<CMapItem*> seen;
    std::unordered_set<CLayerList*> lists;
    for (const CMapTile& tile : m_Tiles) {
        if (!tile.IsValid())
            continue;
        const int32_t lItems = tile.GetItemCount();
        for (int32_t i = 0; i < lItems; ++i) {
            CMapItem* pItem = tile.GetItem(i);
            // Run-time items are their owners' to release.
            if (pItem && m_LoadedItems.count(pItem) && seen.insert(pItem).second)
                release.push_back(pItem);
        }
        if (tile.GetLayerList())
            lists.insert(tile.GetLayerList());
    }
    // Deleted only after the loop above has read the items off every tile; one list met twice is
    // deleted once.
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
    m_LoadedItems.clear();
    m_Parked.clear();
    m_FlagCounts.clear();
    ReleaseItems(release);
}

bool CMapContainer::IsInArray(const POINT& ptTile) const
{
    // Computed in 64 bits, so the difference of two far-apart LONG values cannot overflow. Without
    // a map both sizes are 0 and the result is false.
    const int64_t column = static_cast<int64_t>(ptTile.x) - m_ptOrigin.x;
    const int64_t row = static_cast<int64_t>(ptTile.y) - m_ptOrigin.y;
    return column >= 0 && column < m_lRowLength && row >= 0 && row < m_lRowCount;
}

CMapTile* CMapContainer::FindTile(const POINT& ptTile)
{
    if (!IsInArray(ptTile))
        return nullptr;
    // With the origin at (10,-9) and rows of 20, tile (12,-7) is column 2 of row 2: slot 40 + 2 =
    // 42. The tile may be invalid, which MarkValidTiles and CopyBlockTiles rely on.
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
    // Adds back the rows InitMap took off the origin: 9 for a 320 px high window.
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
    // m_LoadedItems is left alone, which is what makes the item a run-time one.
    return AddToTile(*pTile, pItem);
}

// A tile holds nothing, one item directly, or a layer list. The first item needs no list; the
// second turns the tile to list form, which means moving the first item over before the new one is
// added.
bool CMapContainer::AddToTile(CMapTile& tile, CMapItem* pItem)
{
    if (!tile.GetData()) {
        tile.SetSingleItem(pItem);
        return true;
    }
    if (tile.IsSingle()) {
        CMapItem* pFirst = tile.GetItem(0);
        tile.ClearSingleItem();
        if (!m_LayerListCache.AddData(tile.GetLayerListPointer(), pFirst)) {
            KX_ERROR("!m_LayerListCache.AddData(tile.GetLayerListPointer(), pFirst)");
            // Not left off the tile: the first item goes back to single form.
            tile.SetSingleItem(pFirst);
            return false;
        }
    }
    if (!m_LayerListCache.AddData(tile.GetLayerListPointer(), pItem)) {
        KX_ERROR("!m_LayerListCache.AddData(tile.GetLayerListPointer(), pItem)");
        return false;
    }
    return true;
}

bool CMapContainer::AddLoadedItem(const POINT& ptTile, CMapItem* pItem)
{
    if (!AddItem(ptTile, pItem))
        return false;
    // Registered only once a tile holds it, so after a false the map will not release the item.
    m_LoadedItems.insert(pItem);
    return true;
}

bool CMapContainer::MoveItem(const POINT& ptFrom, const POINT& ptTo, CMapItem* pItem)
{
    if (!pItem) {
        KX_ERROR("pItem == NULL");
        return false;
    }
    // Movers run off the map or the window: refuse before taking the item off its tile.
    CMapTile* pTo = GetValidTile(ptTo);
    if (!pTo) {
        KX_ERROR("!tile.IsValid()");
        return false;
    }
    // Read before RemoveItem, which strikes the item from m_LoadedItems. It is entered again
    // further down whether or not the move worked, so the map stays its owner.
    const bool bLoaded = m_LoadedItems.count(pItem) != 0;
    if (!RemoveItem(ptFrom, pItem))
        return false;
    const bool bMoved = AddToTile(*pTo, pItem);
    if (!bMoved) {
        // The target is full: back where it was, on its tile or parked.
        if (CMapTile* pFrom = GetValidTile(ptFrom); !pFrom || !AddToTile(*pFrom, pItem))
            Park(ptFrom, pItem);
    }
    if (bLoaded)
        m_LoadedItems.insert(pItem);
    return bMoved;
}

bool CMapContainer::RemoveFromTile(CMapTile& tile, CMapItem* pItem)
{
    if (tile.IsSingle()) {
        // Not logged here, because RemoveItem still has the parked items to search.
        if (tile.GetItem(0) != pItem)
            return false;
        tile.ClearSingleItem();
        return true;
    }
    return m_LayerListCache.RemoveData(tile.GetLayerListPointer(), pItem);
}

bool CMapContainer::RemoveItem(const POINT& ptTile, CMapItem* pItem)
{
    if (!pItem) {
        KX_ERROR("pItem == NULL");
        return false;
    }
    CMapTile* pTile = GetValidTile(ptTile);
    // A tile outside the load window keeps its run-time items parked, and so does a tile that
    // was full when they came back.
    const bool bRemoved = (pTile && RemoveFromTile(*pTile, pItem)) || RemoveParked(ptTile, pItem);
    if (!bRemoved) {
        KX_ERROR("Error : CMapContainer::RemoveItem() : item not on tile [%d,%d]", ptTile.x, ptTile.y);
        return false;
    }
    // Whoever took it off owns it now.
    m_LoadedItems.erase(pItem);
    return true;
}

uint64_t CMapContainer::TileKey(const POINT& ptTile)
{
    // The inner casts to 32 bits keep a negative ty from spreading its sign over the tx half:
    // (3,-2) becomes 0x00000003FFFFFFFE.
    return (static_cast<uint64_t>(static_cast<uint32_t>(ptTile.x)) << 32) | static_cast<uint32_t>(ptTile.y);
}

void CMapContainer::Park(const POINT& ptTile, CMapItem* pItem)
{
    m_Parked[TileKey(ptTile)].push_back(pItem);
}

bool CMapContainer::RemoveParked(const POINT& ptTile, CMapItem* pItem)
{
    const auto it = m_Parked.find(TileKey(ptTile));
    if (it == m_Parked.end())
        return false;
    std::vector<CMapItem*>& items = it->second;
    const auto pos = std::find(items.begin(), items.end(), pItem);
    if (pos == items.end())
        return false;
    items.erase(pos);
    // A key with no items left is erased, so m_Parked.empty() tells RestoreBlockItems that nothing
    // waits.
    if (items.empty())
        m_Parked.erase(it);
    return true;
}

bool CMapContainer::IsLoadedItem(const CMapItem* pItem) const
{
    return m_LoadedItems.count(pItem) != 0;
}

int32_t CMapContainer::GetParkedCount() const
{
    size_t n = 0;
    for (const auto& entry : m_Parked)
        n += entry.second.size();
    return static_cast<int32_t>(n);
}

bool CMapContainer::IsParked(const POINT& ptTile, const CMapItem* pItem) const
{
    const auto it = m_Parked.find(TileKey(ptTile));
    return it != m_Parked.end() && std::find(it->second.begin(), it->second.end(), pItem) != it->second.end();
}

void CMapContainer::CollectRunTimeItems(std::vector<SMapItemRecord>& out) const
{
    out.clear();
    for (const CMapTile& tile : m_Tiles) {
        if (!tile.IsValid())
            continue;
        const int32_t lItems = tile.GetItemCount();
        for (int32_t i = 0; i < lItems; ++i) {
            CMapItem* pItem = tile.GetItem(i);
            if (pItem && !m_LoadedItems.count(pItem))
                out.push_back(SMapItemRecord{tile.GetX(), tile.GetY(), pItem});
        }
    }
    for (const auto& entry : m_Parked) {
        const LONG x = static_cast<LONG>(static_cast<uint32_t>(entry.first >> 32));
        // Undoes TileKey: a low half of 0xFFFFFFFE comes back as ty -2.
        const LONG y = static_cast<LONG>(static_cast<uint32_t>(entry.first));
        for (CMapItem* pItem : entry.second)
            out.push_back(SMapItemRecord{x, y, pItem});
    }
}

bool CMapContainer::IsValidTile(const POINT& ptTile) const
{
    return GetTile(ptTile).IsValid();
}

void CMapContainer::AddTileFlags(const POINT& ptTile, uint16_t wFlags)
{
    // Flags for a tile that is not loaded are dropped silently, unlike run-time flags, which are
    // counted for later.
    if (CMapTile* pTile = GetValidTile(ptTile))
        pTile->AddFileFlags(wFlags);
}

void CMapContainer::UnloadTile(const POINT& ptTile, CMapTile& tile, std::vector<CMapItem*>& release)
{
    const int32_t lItems = tile.GetItemCount();
    for (int32_t i = 0; i < lItems; ++i) {
        CMapItem* pItem = tile.GetItem(i);
        if (!pItem)
            continue;
        // The erase both tests and ends the map's hold: 1 means a loaded item, handed to the
        // caller to release; 0 means a run-time item, parked under ptTile.
        if (m_LoadedItems.erase(pItem))
            release.push_back(pItem);
        else
            Park(ptTile, pItem);
    }
    // The list goes back only after all items were read off the tile, and Reset then leaves the
    // tile empty.
    if (CLayerList* pList = tile.GetLayerList())
        m_LayerListCache.ReleaseList(pList);
    tile.Reset();
}

void CMapContainer::ReleaseItems(const std::vector<CMapItem*>& items)
{
    for (CMapItem* pItem : items)
        pItem->Release();
}

// The counts in m_FlagCounts stay, so RestoreBlockItems can set the run-time bits again when the
// block returns.
void CMapContainer::UnloadBlockTiles(const POINT& ptWorld, int32_t lRows, int32_t lSteps)
{
    std::vector<CMapItem*> release;
    const POINT ptStart = WorldToTile(ptWorld);
    WalkTiles(ptStart.x, ptStart.y, lRows, lSteps, [&](const POINT& pt) {
        if (CMapTile* pTile = GetValidTile(pt))
            UnloadTile(pt, *pTile, release);
        return true;
    });
    // Released once the tiles are consistent again.
    ReleaseItems(release);
}

void CMapContainer::ClearTiles()
{
    std::vector<CMapItem*> release;
    for (CMapTile& tile : m_Tiles) {
        // The loop goes by slot, so the position to park under comes from the tile itself. The
        // array keeps its size, unlike after ClearMap.
        if (tile.IsValid())
            UnloadTile(tile.GetPos(), tile, release);
        else
            tile.Reset();
    }
    ReleaseItems(release);
}

void CMapContainer::RestoreBlockItems(const POINT& ptWorld, int32_t lRows, int32_t lSteps)
{
    if (m_Parked.empty() && m_FlagCounts.empty())
        return;
    const POINT ptStart = WorldToTile(ptWorld);
    WalkTiles(ptStart.x, ptStart.y, lRows, lSteps, [&](const POINT& pt) {
        CMapTile* pTile = GetValidTile(pt);
        if (!pTile)
            return true;
        ApplyRunTimeFlags(pt, *pTile);
        const auto it = m_Parked.find(TileKey(pt));
        if (it == m_Parked.end())
            return true;
        // Collects what did not fit, in its old order: if 3 items wait and the tile takes 2, the
        // third stays parked.
        std::vector<CMapItem*> keep;
        for (CMapItem* pItem : it->second) {
            if (!AddToTile(*pTile, pItem))
                keep.push_back(pItem);  // a full tile: it waits for room
        }
        if (keep.empty())
            m_Parked.erase(it);
        else
            it->second = std::move(keep);
        return true;
    });
}

void CMapContainer::ApplyRunTimeFlags(const POINT& ptTile, CMapTile& tile) const
{
    // Both bits go first and return only for counts above 0, so a count that fell to 0 or has no
    // entry clears its bit, and repeated calls give the same result.
    tile.RemoveFlag(MAP_TILE_FLAG_RUN_TIME);
    const auto it = m_FlagCounts.find(TileKey(ptTile));
    if (it == m_FlagCounts.end())
        return;
    if (it->second.lShield > 0)
        tile.AddFlag(MAP_TILE_FLAG_SHIELD);
    if (it->second.lBlocked > 0)
        tile.AddFlag(MAP_TILE_FLAG_BLOCKED);
}

bool CMapContainer::CheckRunTimeFlag(const char* szWhat, const POINT& ptTile, DWORD dwBits) const
{
    if (m_Tiles.empty()) {
        KX_ERROR("Error : CMapContainer::%s() : no map for tile [%d,%d]", szWhat, ptTile.x, ptTile.y);
        return false;
    }
    // A zero mask is refused too: it would let AddRunTimeFlag create an entry with both counts 0.
    if (dwBits == 0 || (dwBits & ~MAP_TILE_FLAG_RUN_TIME) != 0) {
        KX_ERROR("Error : CMapContainer::%s() : flags %08X on tile [%d,%d] are not run-time flags", szWhat,
                 static_cast<unsigned>(dwBits), ptTile.x, ptTile.y);
        return false;
    }
    return true;
}

bool CMapContainer::AddRunTimeFlag(const POINT& ptTile, DWORD dwBits)
{
    if (!CheckRunTimeFlag("AddRunTimeFlag", ptTile, dwBits))
        return false;
    SFlagCounts& counts = m_FlagCounts[TileKey(ptTile)];
    if (dwBits & MAP_TILE_FLAG_SHIELD)
        ++counts.lShield;
    if (dwBits & MAP_TILE_FLAG_BLOCKED)
        ++counts.lBlocked;
    // A tile outside the window gets its bits when its block is loaded.
    if (CMapTile* pTile = GetValidTile(ptTile))
        ApplyRunTimeFlags(ptTile, *pTile);
    return true;
}

bool CMapContainer::RemoveRunTimeFlag(const POINT& ptTile, DWORD dwBits)
{
    if (!CheckRunTimeFlag("RemoveRunTimeFlag", ptTile, dwBits))
        return false;
    const auto it = m_FlagCounts.find(TileKey(ptTile));
    // Changed as a copy and written back at the end. Each bit is settled by itself: with shield at
    // 2 and blocked at 0, removing both leaves shield at 1, logs the blocked bit and returns
    // false.
    SFlagCounts counts = it != m_FlagCounts.end() ? it->second : SFlagCounts{};
    bool bAll = true;
    // A removal nobody set would take away another setter's bit later: refused.
    const auto take = [&](DWORD dwBit, int32_t& lCount) {
        if (!(dwBits & dwBit))
            return;
        if (lCount > 0) {
            --lCount;
            return;
        }
        KX_ERROR("Error : CMapContainer::RemoveRunTimeFlag() : flag %08X not set on tile [%d,%d]",
                 static_cast<unsigned>(dwBit), ptTile.x, ptTile.y);
        bAll = false;
    };
    take(MAP_TILE_FLAG_SHIELD, counts.lShield);
    take(MAP_TILE_FLAG_BLOCKED, counts.lBlocked);
    if (counts.lShield == 0 && counts.lBlocked == 0) {
        if (it != m_FlagCounts.end())
            m_FlagCounts.erase(it);
    } else {
        // The iterator points to an entry here: without one both counts start at 0 and take never
        // raises them, so the branch above runs.
        it->second = counts;
    }
    if (CMapTile* pTile = GetValidTile(ptTile))
        ApplyRunTimeFlags(ptTile, *pTile);
    return bAll;
}

int32_t CMapContainer::GetRunTimeFlagCount(const POINT& ptTile, DWORD dwBit) const
{
    const auto it = m_FlagCounts.find(TileKey(ptTile));
    if (it == m_FlagCounts.end())
        return 0;
    // Compared as a whole value, so a mask with both bits gives 0.
    if (dwBit == MAP_TILE_FLAG_SHIELD)
        return it->second.lShield;
    return dwBit == MAP_TILE_FLAG_BLOCKED ? it->second.lBlocked : 0;
}

// Shifts each tile by the same dx and dy: with starts (5,5) and (7,7), tile (6,5) goes to (8,7).
// What a target tile still holds is overwritten without being parked or released, so the target
// block must be moved on or unloaded first.
void CMapContainer::CopyBlockTiles(const POINT& ptFrom, const POINT& ptTo, int32_t lRows, int32_t lSteps)
{
    const POINT ptStart = WorldToTile(ptFrom);
    const POINT ptDest = WorldToTile(ptTo);
    const LONG dx = ptDest.x - ptStart.x;
    const LONG dy = ptDest.y - ptStart.y;
    std::vector<CMapItem*> release;
    WalkTiles(ptStart.x, ptStart.y, lRows, lSteps, [&](const POINT& pt) {
        CMapTile* pSource = FindTile(pt);
        if (!pSource)
            return true;
        if (CMapTile* pDest = FindTile(POINT{pt.x + dx, pt.y + dy})) {
            *pDest = *pSource;
            // Emptied at once, so the items stand on one tile only.
            pSource->Reset();
        } else if (pSource->IsValid()) {
            // No place under the current origin: unloaded rather than dropped.
            UnloadTile(pt, *pSource, release);
        }
        return true;
    });
    ReleaseItems(release);
}

bool CMapContainer::SnapshotItemByWorldRect(const RECT& rcWorld, int32_t& lCount, SMapItemRecord* pBuffer)
{
    if (!pBuffer || lCount < 1) {
        KX_ERROR("Error : CMapContainer::SnapshotItemByWorldRect() : invalid param!");
        return false;
    }
    CMapSnapshotVisitor visitor(*this, pBuffer, lCount);
    visitor.Walk(WorldRectToTileRect(rcWorld));
    if (visitor.IsFull())
        KX_ERROR("Error : CMapContainer::SnapshotItemByWorldRect() : more items than the %d records", lCount);
    // Overwritten last, because the error line above still prints the capacity.
    lCount = visitor.GetCount();
    return lCount > 0;
}

// Unlike the world-rect snapshot, the records carry array columns and rows, and a rect that
// overlaps the array but holds no items gives true with lCount 0. A rect clipped away entirely
// gives false and leaves lCount as passed in.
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

// Trims the rect in array positions, each step working on the values the one before left. With n =
// 20, x = -4, y = 3, 10 columns and 8 rows, the negative x costs 2 columns and 2 rows and becomes
// 0, leaving 8 and 6; then the rows are cut to y + 1 = 4, since row i starts i lower in ty.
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
    // Each row starts one tx further on, so the last rows reach furthest: with n = 20, x = 10, 8
    // columns and 6 rows, 23 exceeds 20 and 3 rows stay. It needs the final column count, so it
    // comes last.
    if (rc.x + rc.lColumns + rc.lRows - 1 > n)
        rc.lRows = n - rc.x - rc.lColumns + 1;
    return true;
}

void CMapContainer::SetMapName(const char* szName)
{
    if (!szName)
        szName = "";
    // strncpy adds no terminator when the name has 255 characters or more, so the last byte is set
    // separately.
    std::strncpy(m_szMapName, szName, sizeof(m_szMapName) - 1);
    m_szMapName[sizeof(m_szMapName) - 1] = '\0';
}
