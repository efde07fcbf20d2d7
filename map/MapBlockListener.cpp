/*
 * Turns window and block events into calls on CMapMgr: a block event becomes a snapshot of the
 * block's items and one viewport call per item, and a window move becomes one ShiftWindow call on
 * the map view, with block records built by m_ActiveWnd.
 */
#include "map/MapBlockListener.h"

#include <vector>

#include "map/MapFormat.h"
#include "map/MapMgr.h"

namespace {

RECT BlockWorldRect(int32_t bx, int32_t by)
{
    const LONG x = bx * MAP_BLOCK_WIDTH;
    const LONG y = by * MAP_BLOCK_HEIGHT;
    return RECT{x, y, x + MAP_BLOCK_WIDTH, y + MAP_BLOCK_HEIGHT};
}

// The block's items, in tile walk order; none when it holds none.
int32_t SnapshotBlock(CMapMgr* pMapMgr, int32_t bx, int32_t by, std::vector<SMapItemRecord>& records)
{
    records.resize(CMapBlockListener::MAX_BLOCK_ITEMS);
    // Goes in as the capacity and comes back as the number written; records keeps its full size,
    // so callers must loop to the returned count.
    int32_t lCount = CMapBlockListener::MAX_BLOCK_ITEMS;
    if (!pMapMgr->SnapshotItemByWorldRect(BlockWorldRect(bx, by), lCount, records.data()))
        return 0;
    return lCount;
}

}  // namespace

void CMapBlockListener::OnWindowMove(int32_t lCode, int32_t dx, int32_t dy)
{
    const RECT& rcLoad = m_ActiveWnd.GetLoadWindow();
    const LONG lTop = rcLoad.top * MAP_BLOCK_HEIGHT;
    const LONG lBottom = rcLoad.bottom * MAP_BLOCK_HEIGHT;
    // The lowest ty of the window: the tile at array column 0, row 0.
    POINT ptOrigin = m_pMapMgr->WorldToTile(POINT{rcLoad.left * MAP_BLOCK_WIDTH, lTop});
    // For a window 10 tiles high, ty drops by 9, since each tile row starts one ty below the row
    // above.
    ptOrigin.y += 1 - (lBottom - lTop) / MAP_TILE_HEIGHT;
    SMapBlockRecord records[CMapActiveWnd::MAX_RECORDS];
    int32_t lRows = 0, lColumns = 0;
    m_ActiveWnd.BuildBlockRecords(lRows, lColumns, records, lCode);
    m_pMapMgr->GetMapView().ShiftWindow(records, lRows, lColumns, MAP_BLOCK_ROWS, MAP_BLOCK_STEPS, lCode, ptOrigin,
                                         dx, dy);
}

void CMapBlockListener::OnBlockEnter(int32_t bx, int32_t by)
{
    std::vector<SMapItemRecord> records;
    const int32_t lCount = SnapshotBlock(m_pMapMgr, bx, by, records);
    // Loops over a snapshot, so a callback that changes the tiles does not disturb it.
    for (int32_t i = 0; i < lCount; ++i)
        m_pMapMgr->OnMapItemEnterViewport(POINT{records[i].x, records[i].y}, records[i].pItem);
}

void CMapBlockListener::OnBlockLeave(int32_t bx, int32_t by)
{
    std::vector<SMapItemRecord> records;
    const int32_t lCount = SnapshotBlock(m_pMapMgr, bx, by, records);
    for (int32_t i = 0; i < lCount; ++i)
        m_pMapMgr->OnMapItemLeaveViewport(POINT{records[i].x, records[i].y}, records[i].pItem);
}
