/*
 * Reads a map file held in memory and feeds its tiles and items, block by block, to the map object
 * behind m_pTarget. LoadFile fills the buffer; OnLoadMap112 then checks the header, fits the view
 * into the map and has the target build its tile array. Only its success sets m_bLoaded, without
 * which LoadBlock and ShiftWindow refuse to work. ShiftWindow checks its arguments first, then
 * unloads, moves and loads blocks. The target's origin ties world tiles to array places, so moves
 * run under the old origin and loads under the new one.
 */
#include "map/MapView.h"

#include <cstring>

#include "common/EngineGlobals.h"
#include "common/GlobalSetting.h"
#include "common/MemStream.h"
#include "display/BasicMgr.h"
#include "display/MapItem.h"
#include "engine/FileSystem.h"
#include "engine/Log.h"
#include "map/MapCoord.h"

namespace {

constexpr int32_t LOAD_WINDOW_WIDTH = 5 * MAP_BLOCK_WIDTH;
constexpr int32_t LOAD_WINDOW_HEIGHT = 5 * MAP_BLOCK_HEIGHT;

// Only these read themselves from a map file; any other class would stand there half made.
bool IsMapFileClass(uint8_t byCID) { return byCID == CID_STATIC_OBJ || byCID == CID_ANI_OBJ; }

// A 5 x 5 window moved 5 blocks both ways spans a union of 10 x 10 = 100 records, which just fits.
constexpr int32_t MAX_SHIFT_RECORDS = 100;

}  // namespace

// The target is borrowed: nothing here deletes it, so it must outlive this object. With a null
// target OnLoadMap112 fails and the map stays unloaded.
CMapView::CMapView(IMapLoadTarget* pTarget) : m_pTarget(pTarget), m_pfnErrorBox(nullptr), m_bLoaded(false)
{
    m_szName[0] = '\0';
}

void CMapView::Clear()
{
    m_Buffer.clear();
    m_Buffer.shrink_to_fit();
    m_Layout = SMapLayout();
    m_bLoaded = false;
}

bool CMapView::LoadFile(IFileObject* pFile)
{
    if (!pFile)
        return false;
    // Unloading comes before opening, so a file that fails to open or read leaves no old map in
    // use. A null pFile returns earlier and changes nothing.
    Clear();
    if (!pFile->Open("rb"))
        return false;
    const int nLength = pFile->GetLength();
    if (nLength <= 0 || nLength > MAP_FILE_MAX_LENGTH) {
        KX_ERROR("CMapView::LoadFile(), %s: length %d", pFile->GetName(), nLength);
        return false;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(nLength));
    // The bytes go into a local vector first, so a short read leaves m_Buffer empty, not half
    // filled.
    if (pFile->Read(bytes.data(), nLength) != nLength) {
        KX_ERROR("CMapView::LoadFile(), %s: short read", pFile->GetName());
        return false;
    }
    m_Buffer = std::move(bytes);
    return true;
}

// A failed call also takes a previously loaded map out of use, as m_bLoaded is cleared first.
// rcView is input and result: it may already be moved when InitMap fails.
bool CMapView::OnLoadMap112(RECT& rcView)
{
    m_bLoaded = false;
    SMapFileHeader header;
    if (!ReadMapHeader(m_Buffer, header) || !CheckMapHeader(header)) {
        KX_ERROR("CMapView::OnLoadMap112(), bad header");
        return false;
    }
    CopyMapName(header, m_szName, sizeof(m_szName));
    SMapLayout layout;
    if (const char* szWhy = CheckMapLayout(header, m_Buffer.size(), layout)) {
        KX_ERROR("CMapView::OnLoadMap112(), %s: %s", m_szName, szWhy);
        return false;
    }
    const int32_t W = layout.lWidth;
    const int32_t H = layout.lHeight;
    // The view must be non-empty and overlap the map; right and bottom are exclusive. With W =
    // 3200, left = 3199 passes and left = 3200 fails.
    if (rcView.left >= W || rcView.right <= 0 || rcView.top >= H || rcView.bottom <= 0 ||
        rcView.left >= rcView.right || rcView.top >= rcView.bottom) {
        KX_ERROR("CMapView::OnLoadMap112(), error");
        if (m_pfnErrorBox)
            m_pfnErrorBox("CMapView::OnLoadMap112(), error", "ERROR");
        return false;
    }
    // Into the map, keeping the screen's size; a map narrower than the screen starts left of 0.
    const int32_t lScreenW = g_GlobalSetting.m_lWidth;
    const int32_t lScreenH = g_GlobalSetting.m_lHeight;
    if (rcView.left < 0) {
        rcView.left = 0;
        rcView.right = lScreenW;
    }
    // The right edge is fitted last, so it wins on a narrow map: with a screen of 800 and W = 640,
    // a view of -50..750 becomes 0..800 and then -160..640.
    if (rcView.right > W) {
        rcView.right = W;
        rcView.left = W - lScreenW;
    }
    if (rcView.top < 0) {
        rcView.top = 0;
        rcView.bottom = lScreenH;
    }
    if (rcView.bottom > H) {
        rcView.bottom = H;
        rcView.top = H - lScreenH;
    }
    RECT rcLoad;
    GetLoadRect(rcView, rcLoad, W, H);
    if (!m_pTarget || !m_pTarget->InitMap(W, H, rcLoad))
        return false;
    m_Layout = layout;
    // Set only after the target was found and its array built, so LoadBlock can use m_pTarget
    // without a null test of its own.
    m_bLoaded = true;
    return true;
}

// Centres the window on the view, then clamps it. The high clamps run last: on a map smaller than
// the window their limit is negative and wins over 0.
void CMapView::GetLoadRect(const RECT& rcView, RECT& rcLoad, int32_t lWidth, int32_t lHeight)
{
    int32_t lLeft = (rcView.left + rcView.right) / 2 - LOAD_WINDOW_WIDTH / 2;
    int32_t lTop = (rcView.top + rcView.bottom) / 2 - LOAD_WINDOW_HEIGHT / 2;
    if (lLeft < 0)
        lLeft = 0;
    if (lTop < 0)
        lTop = 0;
    if (lLeft > lWidth - LOAD_WINDOW_WIDTH)
        lLeft = lWidth - LOAD_WINDOW_WIDTH;
    if (lTop > lHeight - LOAD_WINDOW_HEIGHT)
        lTop = lHeight - LOAD_WINDOW_HEIGHT;
    // Block-aligned toward minus infinity, so a small map's window starts left of or above 0.
    lLeft &= ~(MAP_BLOCK_WIDTH - 1);
    // The mask rounds down only if the block size is a power of two. With 64, -100 becomes -128,
    // where dividing and multiplying back would give -64.
    lTop &= ~(MAP_BLOCK_HEIGHT - 1);
    rcLoad = RECT{lLeft, lTop, lLeft + LOAD_WINDOW_WIDTH, lTop + LOAD_WINDOW_HEIGHT};
}

// lRows and lSteps describe a full block and are replaced below where the right or bottom map edge
// cuts it. Block data that cannot be read is logged, but the result is still true.
bool CMapView::LoadBlock(const SMapBlockRecord& block, int32_t lIndex, int32_t lRows, int32_t lSteps)
{
    if (!m_bLoaded)
        return false;
    if (lIndex < 0 || lIndex >= m_Layout.lBlocks) {
        KX_ERROR("CMapView::LoadBlock(), block %d of %d", lIndex, m_Layout.lBlocks);
        return false;
    }
    int32_t lEdgeRows = 0, lEdgeSteps = 0;
    GetMapBlockSize(m_Layout, block.lX, block.lY, lEdgeRows, lEdgeSteps);
    if (block.lX + MAP_BLOCK_WIDTH > m_Layout.lWidth)
        lSteps = lEdgeSteps;
    if (block.lY + MAP_BLOCK_HEIGHT > m_Layout.lHeight)
        lRows = lEdgeRows;
    if (lRows <= 0 || lSteps <= 0)
        return true;
    const POINT ptCorner{block.lX, block.lY};
    // Whatever the block's tiles still hold is parked or released, never dropped.
    m_pTarget->UnloadBlockTiles(ptCorner, lRows, lSteps);
    // Must come before ParseMapBlock: isCounted asks IsValidTile, and a run in the file counts
    // valid tiles only.
    m_pTarget->MarkValidTiles(ptCorner, lRows, lSteps);

    uint32_t dwOffset = 0;
    ReadMapBlockOffset(m_Buffer, lIndex, dwOffset);  // the table was checked against the file
    const POINT ptStart = m_pTarget->WorldToTile(ptCorner);
    std::vector<SMapTileData> tiles;
    // Uses the same ptStart and lSteps as the placing loop below; if they differed, items would
    // land on other tiles than the run counted.
    const auto isCounted = [&](int32_t k) { return m_pTarget->IsValidTile(MapZigzagTile(ptStart, lSteps, k)); };
    if (!ParseMapBlock(m_Buffer, dwOffset, lRows * lSteps, isCounted, tiles)) {
        // Its tiles stay valid and empty.
        KX_ERROR("CMapView::LoadBlock(), %s: block %d at %u lies beyond the file", m_szName, lIndex, dwOffset);
    } else {
        for (const SMapTileData& tile : tiles)
            LoadTileItems(MapZigzagTile(ptStart, lSteps, tile.lStep), tile);
    }
    // After the file's items, so a tile keeps its decorations first as when it was first loaded.
    m_pTarget->RestoreBlockItems(ptCorner, lRows, lSteps);
    return true;
}

bool CMapView::CheckShift(const SShift& s, int32_t lCode) const
{
    // Both limits are tested before the product, which therefore stays within 100 x 100 and cannot
    // overflow.
    if (!s.pRecords || s.lRows < 1 || s.lColumns < 1 || s.lRows > MAX_SHIFT_RECORDS ||
        s.lColumns > MAX_SHIFT_RECORDS || s.lRows * s.lColumns > MAX_SHIFT_RECORDS) {
        KX_ERROR("CMapView::ShiftWindow(), %d x %d block records", s.lRows, s.lColumns);
        return false;
    }
    if (s.lBlockRows < 1 || s.lBlockRows > MAP_BLOCK_ROWS || s.lBlockSteps < 1 || s.lBlockSteps > MAP_BLOCK_STEPS) {
        KX_ERROR("CMapView::ShiftWindow(), block walk %d x %d", s.lBlockRows, s.lBlockSteps);
        return false;
    }
    if (lCode < 0 || lCode > MAP_MOVE_RELOAD) {
        KX_ERROR("CMapView::ShiftWindow(), code %d", lCode);
        return false;
    }
    // A move must keep part of the window, in the direction its code names.
    if (lCode != MAP_MOVE_RELOAD && (MapDirectionCode(s.dx, s.dy) != lCode || s.dx >= s.lColumns ||
                                     -s.dx >= s.lColumns || s.dy >= s.lRows || -s.dy >= s.lRows)) {
        KX_ERROR("CMapView::ShiftWindow(), code %d with move (%d,%d) over %d x %d blocks", lCode, s.dx, s.dy,
                 s.lRows, s.lColumns);
        return false;
    }
    // The records must be the map's own blocks as one grid, or tiles would be moved to the
    // wrong places.
    const SMapBlockRecord& first = s.pRecords[0];
    // The whole rectangle is checked, so even corner records that belong to neither window must be
    // blocks of the map.
    for (int32_t r = 0; r < s.lRows; ++r) {
        for (int32_t c = 0; c < s.lColumns; ++c) {
            const SMapBlockRecord& rec = s.pRecords[r * s.lColumns + c];
            const bool bInMap = rec.lIndex >= 0 && rec.lIndex < m_Layout.lBlocks;
            const POINT pt = bInMap ? GetMapBlockOrigin(m_Layout, rec.lIndex) : POINT{0, 0};
            if (!bInMap || pt.x != rec.lX || pt.y != rec.lY || rec.lX != first.lX + c * MAP_BLOCK_WIDTH ||
                rec.lY != first.lY + r * MAP_BLOCK_HEIGHT) {
                KX_ERROR("CMapView::ShiftWindow(), bad block record %d (%d,%d) at row %d column %d", rec.lIndex,
                         rec.lX, rec.lY, r, c);
                return false;
            }
        }
    }
    return true;
}

bool CMapView::ShiftWindow(const SMapBlockRecord* pRecords, int32_t lRows, int32_t lColumns, int32_t lBlockRows,
                           int32_t lBlockSteps, int32_t lCode, const POINT& ptOrigin, int32_t dx, int32_t dy)
{
    if (!m_bLoaded || !m_pTarget)
        return false;
    const SShift s{pRecords, lRows, lColumns, lBlockRows, lBlockSteps, ptOrigin, dx, dy};
    if (!CheckShift(s, lCode))
        return false;
    switch (lCode) {
    case 0:
        MoveWindowUp(s);
        break;
    case 1:
        MoveWindowUpRight(s);
        break;
    case 2:
        MoveWindowRight(s);
        break;
    case 3:
        MoveWindowDownRight(s);
        break;
    case 4:
        MoveWindowDown(s);
        break;
    case 5:
        MoveWindowDownLeft(s);
        break;
    case 6:
        MoveWindowLeft(s);
        break;
    case 7:
        MoveWindowUpLeft(s);
        break;
    // CheckShift has bounded the code, so only MAP_MOVE_RELOAD comes here.
    default:
        ReloadWindow(s);
        break;
    }
    // True means the arguments fitted and the move ran; the results of the single LoadBlock calls
    // are not passed on.
    return true;
}

// Upwards the kept rows move down in the array: the lowest goes first.
void CMapView::MoveWindowUp(const SShift& s) { MoveWindow(s, false, false); }
// With dy = 1, row 1 moves into the place of row 0, which was just unloaded, then row 2 into that
// of row 1.
void CMapView::MoveWindowDown(const SShift& s) { MoveWindow(s, false, true); }
// Diagonal moves order by columns as their horizontal part does.
void CMapView::MoveWindowUpRight(const SShift& s) { MoveWindow(s, true, true); }
void CMapView::MoveWindowRight(const SShift& s) { MoveWindow(s, true, true); }
void CMapView::MoveWindowDownRight(const SShift& s) { MoveWindow(s, true, true); }
void CMapView::MoveWindowDownLeft(const SShift& s) { MoveWindow(s, true, false); }
void CMapView::MoveWindowLeft(const SShift& s) { MoveWindow(s, true, false); }
void CMapView::MoveWindowUpLeft(const SShift& s) { MoveWindow(s, true, false); }

void CMapView::MoveWindow(const SShift& s, bool bByColumns, bool bAscending)
{
    const int32_t R = s.lRows;
    const int32_t K = s.lColumns;
    // The window is the union less the move: 6 columns with dx = 1 give 5. CheckShift keeps the
    // move smaller than the union, so both sizes are at least 1.
    const int32_t lWidth = K - (s.dx < 0 ? -s.dx : s.dx);
    const int32_t lHeight = R - (s.dy < 0 ? -s.dy : s.dy);
    // The old and the new window's places in the union.
    const int32_t lOldX = s.dx < 0 ? -s.dx : 0;
    const int32_t lOldY = s.dy < 0 ? -s.dy : 0;
    const int32_t lNewX = s.dx > 0 ? s.dx : 0;
    const int32_t lNewY = s.dy > 0 ? s.dy : 0;
    // Example: a 5 x 5 window moved one block right and down has K = R = 6. The old window covers
    // columns and rows 0 to 4, the new one 1 to 5, and 1 to 4 are kept. Column 5 of row 0 and
    // column 0 of row 5 lie in neither, so no pass touches them.
    const auto inOld = [&](int32_t c, int32_t r) {
        return c >= lOldX && c < lOldX + lWidth && r >= lOldY && r < lOldY + lHeight;
    };
    const auto inNew = [&](int32_t c, int32_t r) {
        return c >= lNewX && c < lNewX + lWidth && r >= lNewY && r < lNewY + lHeight;
    };
    const auto corner = [&](int32_t c, int32_t r) {
        const SMapBlockRecord& rec = s.pRecords[r * K + c];
        return POINT{rec.lX, rec.lY};
    };

    // Leaving blocks first, while they still stand at their old places.
    for (int32_t r = 0; r < R; ++r) {
        for (int32_t c = 0; c < K; ++c) {
            if (inOld(c, r) && !inNew(c, r))
                m_pTarget->UnloadBlockTiles(corner(c, r), s.lBlockRows, s.lBlockSteps);
        }
    }
    // Each kept block goes where the block dx columns left and dy rows up of it stands now.
    const auto copy = [&](int32_t c, int32_t r) {
        if (!inOld(c, r) || !inNew(c, r))
            return;
        const POINT ptFrom = corner(c, r);
        const POINT ptTo{ptFrom.x - s.dx * MAP_BLOCK_WIDTH, ptFrom.y - s.dy * MAP_BLOCK_HEIGHT};
        m_pTarget->CopyBlockTiles(ptFrom, ptTo, s.lBlockRows, s.lBlockSteps);
    };
    // In a diagonal move a block's goal lies in another column, so the column order alone protects
    // unmoved blocks and the row order inside a column is free.
    const int32_t lOuter = bByColumns ? K : R;
    const int32_t lInner = bByColumns ? R : K;
    for (int32_t i = 0; i < lOuter; ++i) {
        const int32_t o = bAscending ? i : lOuter - 1 - i;
        for (int32_t j = 0; j < lInner; ++j) {
            if (bByColumns)
                copy(o, j);
            else
                copy(j, o);
        }
    }
    // Only now may the origin change: the copies above read both corners under the old one, while
    // LoadBlock below needs the new one.
    m_pTarget->SetOrigin(s.ptOrigin);
    for (int32_t r = 0; r < R; ++r) {
        for (int32_t c = 0; c < K; ++c) {
            if (inNew(c, r) && !inOld(c, r)) {
                const SMapBlockRecord& rec = s.pRecords[r * K + c];
                LoadBlock(rec, rec.lIndex, s.lBlockRows, s.lBlockSteps);
            }
        }
    }
}

void CMapView::ReloadWindow(const SShift& s)
{
    // Nothing of the old window stays: loaded items go, run-time items wait by tile.
    m_pTarget->ClearTiles();
    // Needed before the first LoadBlock, which turns world corners into array tiles through the
    // origin.
    m_pTarget->SetOrigin(s.ptOrigin);
    for (int32_t c = 0; c < s.lColumns; ++c) {
        for (int32_t r = 0; r < s.lRows; ++r) {
            const SMapBlockRecord& rec = s.pRecords[r * s.lColumns + c];
            LoadBlock(rec, rec.lIndex, s.lBlockRows, s.lBlockSteps);
        }
    }
}

void CMapView::LoadTileItems(const POINT& ptTile, const SMapTileData& tile)
{
    m_pTarget->AddTileFlags(ptTile, tile.wFlags);
    for (const SMapItemData& data : tile.items) {
        if (!IsMapFileClass(data.byCID))
            continue;
        // The record and its stream live for one item only, so the item made from them must not
        // keep a pointer to either.
        uint8_t record[MAP_ITEM_RECORD_SIZE];
        std::memcpy(record, data.record.data(), sizeof(record));
        CMemStream stream(record, sizeof(record));
        // A null item is skipped. One the target refuses still belongs to this loop and is
        // released here; after a successful AddLoadedItem the map owns it.
        CMapItem* pItem = g_pBasicMgr->CreateItem(data.byCID, &stream);
        if (pItem && !m_pTarget->AddLoadedItem(ptTile, pItem))
            pItem->Release();
    }
}
