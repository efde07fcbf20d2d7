/*
 * Follows the view centre in whole blocks and turns its moves into calls on the listener. Update
 * does nothing but note the centre while it stays in the zone; outside it, both rects shift and
 * are clamped, and the listener hears leaves, then the window move, then enters. Init sends the
 * window move and the enters, and Unload just the leaves. The previous load rect is kept so that
 * BuildBlockRecords can cover both sides of the latest move.
 */
#include "map/MapActiveWnd.h"

#include <algorithm>

#include "common/EngineGlobals.h"
#include "engine/Log.h"
#include "map/MapCoord.h"
#include "map/MapFormat.h"

namespace {

// Init and BuildBlockRecords use these shifts together with MAP_BLOCK_WIDTH and MAP_BLOCK_HEIGHT,
// so both must describe the same block size.
constexpr int32_t BLOCK_SHIFT_X = 10;  // 1024-pixel blocks
constexpr int32_t BLOCK_SHIFT_Y = 9;   // 512-pixel blocks

bool InRect(const RECT& rc, LONG x, LONG y)
{
    return x >= rc.left && x < rc.right && y >= rc.top && y < rc.bottom;
}

bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

RECT Shifted(const RECT& rc, int32_t dx, int32_t dy)
{
    return RECT{rc.left + dx, rc.top + dy, rc.right + dx, rc.bottom + dy};
}

// The window of WINDOW_BLOCKS blocks each way around the block.
RECT WindowAround(const POINT& ptBlock)
{
    // Half is 5 / 2 = 2, and the + 1 makes the far side exclusive: block 10 gives 8 to 13, which
    // is five blocks.
    const int32_t lHalf = CMapActiveWnd::WINDOW_BLOCKS / 2;
    return RECT{ptBlock.x - lHalf, ptBlock.y - lHalf, ptBlock.x + lHalf + 1, ptBlock.y + lHalf + 1};
}

// The shift rounds down, so world x 2500 is block 2 and x -1 is block -1, not block 0.
POINT BlockOf(const POINT& ptWorld)
{
    return POINT{ptWorld.x >> BLOCK_SHIFT_X, ptWorld.y >> BLOCK_SHIFT_Y};
}

// With exclusive far sides this gives the middle block of an odd window: 8 to 13 gives 21 >> 1 =
// 10.
POINT CentreOf(const RECT& rc)
{
    return POINT{(rc.left + rc.right) >> 1, (rc.top + rc.bottom) >> 1};
}

}  // namespace

bool CMapActiveWnd::Init(IMapBlockListener* pListener, LONG lWidth, LONG lHeight, const POINT& ptCentre)
{
    if (!pListener)
        return false;
    if (lWidth <= 0 || lHeight <= 0) {
        KX_ERROR("CMapActiveWnd::Init(), map size (%d,%d)", lWidth, lHeight);
        return false;
    }
    // Rounded up, so a partly filled last block counts: a width of 3000 gives 4023 >> 10 = 3
    // columns.
    m_rcMap = RECT{0, 0, (lWidth + MAP_BLOCK_WIDTH - 1) >> BLOCK_SHIFT_X,
                   (lHeight + MAP_BLOCK_HEIGHT - 1) >> BLOCK_SHIFT_Y};
    m_ptCentre = BlockOf(ptCentre);
    m_rcLoad = WindowAround(m_ptCentre);
    ClampToMap(m_rcLoad);
    m_rcPrevLoad = m_rcLoad;
    m_rcVisible = WindowAround(m_ptCentre);
    ClampToMap(m_rcVisible);
    m_rcPrevVisible = m_rcVisible;
    UpdateCentreZone();
    m_pListener = pListener;

    // The same window twice: code 8, the map object loads every block of it.
    int32_t dx = 0, dy = 0;
    const int32_t lCode = GetDirection(m_rcPrevLoad, m_rcLoad, dx, dy);
    m_pListener->OnWindowMove(lCode, dx, dy);
    for (LONG by = m_rcVisible.top; by < m_rcVisible.bottom; ++by) {
        for (LONG bx = m_rcVisible.left; bx < m_rcVisible.right; ++bx)
            m_pListener->OnBlockEnter(bx, by);
    }
    return true;
}

bool CMapActiveWnd::Update(const POINT& ptCentre)
{
    if (!m_pListener)
        return false;
    const POINT ptBlock = BlockOf(ptCentre);
    if (ptBlock.x == m_ptCentre.x && ptBlock.y == m_ptCentre.y)
        return false;
    if (InRect(m_rcZone, ptBlock.x, ptBlock.y)) {
        m_ptCentre = ptBlock;
        return false;
    }
    // At a map edge the zone is wider than one block; the move is then measured from the
    // window's centre, where the window would stand unclamped.
    const bool bSingle = m_rcZone.right - m_rcZone.left == 1 && m_rcZone.bottom - m_rcZone.top == 1;
    // On a map 20 blocks wide with the centre in block 1, the window is 0 to 5 and its own centre
    // is 2. A step to block 3 must shift it by 1, to 1 to 6; measured from block 1 it would shift
    // by 2 and end up off centre.
    const POINT ptFrom = bSingle ? m_ptCentre : CentreOf(m_rcVisible);
    const int32_t dx = ptBlock.x - ptFrom.x;
    const int32_t dy = ptBlock.y - ptFrom.y;
    m_ptCentre = ptBlock;

    RECT rcLoad = Shifted(m_rcLoad, dx, dy);
    ClampToMap(rcLoad);
    RECT rcVisible = Shifted(m_rcVisible, dx, dy);
    ClampToMap(rcVisible);
    // A centre beyond the map can leave the zone while clamping puts the rects back where they
    // were, so each rect is compared before anything is reported.
    const bool bVisibleMoved = !SameRect(rcVisible, m_rcVisible);
    const bool bLoadMoved = !SameRect(rcLoad, m_rcLoad);

    // Leaves first, while their items still stand on their tiles.
    if (bVisibleMoved) {
        for (LONG by = m_rcVisible.top; by < m_rcVisible.bottom; ++by) {
            for (LONG bx = m_rcVisible.left; bx < m_rcVisible.right; ++bx) {
                if (!InRect(rcVisible, bx, by))
                    m_pListener->OnBlockLeave(bx, by);
            }
        }
        m_rcPrevVisible = m_rcVisible;
        m_rcVisible = rcVisible;
        UpdateCentreZone();
    }
    if (bLoadMoved) {
        // Both load rects are updated before the call, so a listener that calls BuildBlockRecords
        // from OnWindowMove gets this very move.
        m_rcPrevLoad = m_rcLoad;
        m_rcLoad = rcLoad;
        // The move the clamped window really made.
        int32_t lMoveX = 0, lMoveY = 0;
        const int32_t lCode = GetDirection(m_rcPrevLoad, m_rcLoad, lMoveX, lMoveY);
        m_pListener->OnWindowMove(lCode, lMoveX, lMoveY);
    }
    // Enters last, once their tiles are loaded.
    if (bVisibleMoved) {
        for (LONG by = m_rcVisible.top; by < m_rcVisible.bottom; ++by) {
            for (LONG bx = m_rcVisible.left; bx < m_rcVisible.right; ++bx) {
                if (!InRect(m_rcPrevVisible, bx, by))
                    m_pListener->OnBlockEnter(bx, by);
            }
        }
    }
    return bVisibleMoved || bLoadMoved;
}

void CMapActiveWnd::Unload()
{
    if (!m_pListener)
        return;
    for (LONG by = m_rcVisible.top; by < m_rcVisible.bottom; ++by) {
        for (LONG bx = m_rcVisible.left; bx < m_rcVisible.right; ++bx)
            m_pListener->OnBlockLeave(bx, by);
    }
    // Cleared after the leaves are sent. From here Update returns false and a second Unload sends
    // nothing, until the next Init.
    m_pListener = nullptr;
}

// Shifting comes before cutting, so the size is kept where the map allows it. On a map 20 blocks
// wide, -2 to 3 becomes 0 to 5 and 18 to 23 becomes 15 to 20. On one 3 blocks wide, both end as 0
// to 3.
void CMapActiveWnd::ClampToMap(RECT& rc) const
{
    const RECT& m = m_rcMap;
    if (rc.left < m.left) {
        rc.right += m.left - rc.left;
        rc.left = m.left;
        rc.right = std::min(rc.right, m.right);
    }
    if (rc.top < m.top) {
        rc.bottom += m.top - rc.top;
        rc.top = m.top;
        rc.bottom = std::min(rc.bottom, m.bottom);
    }
    if (rc.right > m.right) {
        rc.left -= rc.right - m.right;
        rc.right = m.right;
        rc.left = std::max(rc.left, m.left);
    }
    if (rc.bottom > m.bottom) {
        rc.top -= rc.bottom - m.bottom;
        rc.bottom = m.bottom;
        rc.top = std::max(rc.top, m.top);
    }
}

void CMapActiveWnd::BuildBlockRecords(int32_t& lRows, int32_t& lColumns, SMapBlockRecord* pRecords,
                                      int32_t lCode) const
{
    // Zeroed first, so each early return below leaves the caller with an empty grid.
    lRows = 0;
    lColumns = 0;
    if (!pRecords)
        return;
    RECT rc = m_rcLoad;
    // The union is the bounding rect of both windows. Windows from 0 to 5 and from 2 to 7 on both
    // axes give 7 x 7 = 49 records, including corner blocks that lie in neither window.
    if (lCode != CODE_RELOAD) {
        rc.left = std::min(m_rcPrevLoad.left, m_rcLoad.left);
        rc.top = std::min(m_rcPrevLoad.top, m_rcLoad.top);
        rc.right = std::max(m_rcPrevLoad.right, m_rcLoad.right);
        rc.bottom = std::max(m_rcPrevLoad.bottom, m_rcLoad.bottom);
    }
    const int32_t lWidth = rc.right - rc.left;
    const int32_t lHeight = rc.bottom - rc.top;
    if (lWidth <= 0 || lHeight <= 0)
        return;
    // Refused as a whole rather than cut short, since the caller's array has no room beyond
    // MAX_RECORDS.
    if (lWidth * lHeight > MAX_RECORDS) {
        KX_ERROR("CMapActiveWnd::BuildBlockRecords(), %d x %d blocks for code %d", lHeight, lWidth, lCode);
        return;
    }
    // The map rect starts at 0, so its right side is the number of blocks in a row. With 20 of
    // them, block (3, 2) gets index 2 * 20 + 3 = 43.
    const int32_t lBlocksX = m_rcMap.right;
    int32_t n = 0;
    for (LONG by = rc.top; by < rc.bottom; ++by) {
        for (LONG bx = rc.left; bx < rc.right; ++bx)
            pRecords[n++] = SMapBlockRecord{bx * MAP_BLOCK_WIDTH, by * MAP_BLOCK_HEIGHT, by * lBlocksX + bx};
    }
    lRows = lHeight;
    lColumns = lWidth;
}

// Comparing the top left corners is enough, as clamping gives every window on one map the same
// size.
int32_t CMapActiveWnd::GetDirection(const RECT& rcFrom, const RECT& rcTo, int32_t& dx, int32_t& dy)
{
    dx = rcTo.left - rcFrom.left;
    dy = rcTo.top - rcFrom.top;
    return MapDirectionCode(dx, dy);
}

// Has to run after each change of m_rcVisible, since Update relies on the zone to tell when the
// window may stay.
void CMapActiveWnd::UpdateCentreZone()
{
    const RECT& v = m_rcVisible;
    const RECT& m = m_rcMap;
    const POINT ptCentre = CentreOf(v);
    // Starts as the one middle block. For a window of 15 to 20 on a map 20 blocks wide that is 17
    // to 18, and the edge case below widens it to 17 to 20, so centres 17, 18 and 19 leave the
    // window alone.
    m_rcZone = RECT{ptCentre.x, ptCentre.y, ptCentre.x + 1, ptCentre.y + 1};
    // At an edge the zone takes in the centres for which the clamped window stays put.
    if (v.right >= m.right)
        m_rcZone.right += (v.right - v.left) >> 1;
    else if (v.left <= m.left)
        m_rcZone.left = 0;
    // The axes are handled apart, so a window at the top edge but in mid-map sideways gets a zone
    // one block wide and several high.
    if (v.bottom >= m.bottom)
        m_rcZone.bottom += (v.bottom - v.top) >> 1;
    else if (v.top <= m.top)
        m_rcZone.top = 0;
}
