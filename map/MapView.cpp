#include "map/MapView.h"

#include <cstring>

#include "common/EngineGlobals.h"
#include "common/GlobalSetting.h"
#include "common/MemStream.h"
#include "display/BasicMgr.h"
#include "display/MapItem.h"
#include "engine/FileSystem.h"
#include "engine/Log.h"

namespace {

constexpr int32_t LOAD_WINDOW_WIDTH = 5 * MAP_BLOCK_WIDTH;
constexpr int32_t LOAD_WINDOW_HEIGHT = 5 * MAP_BLOCK_HEIGHT;

// Only these read themselves from a map file; any other class would stand there half made.
bool IsMapFileClass(uint8_t byCID) { return byCID == CID_STATIC_OBJ || byCID == CID_ANI_OBJ; }

}  // namespace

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
    Clear();
    if (!pFile->Open("rb"))
        return false;
    const int nLength = pFile->GetLength();
    if (nLength <= 0 || nLength > MAP_FILE_MAX_LENGTH) {
        KX_ERROR("CMapView::LoadFile(), %s: length %d", pFile->GetName(), nLength);
        return false;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(nLength));
    if (pFile->Read(bytes.data(), nLength) != nLength) {
        KX_ERROR("CMapView::LoadFile(), %s: short read", pFile->GetName());
        return false;
    }
    m_Buffer = std::move(bytes);
    return true;
}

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
    m_bLoaded = true;
    return true;
}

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
    lTop &= ~(MAP_BLOCK_HEIGHT - 1);
    rcLoad = RECT{lLeft, lTop, lLeft + LOAD_WINDOW_WIDTH, lTop + LOAD_WINDOW_HEIGHT};
}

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
    m_pTarget->MarkValidTiles(ptCorner, lRows, lSteps);

    uint32_t dwOffset = 0;
    ReadMapBlockOffset(m_Buffer, lIndex, dwOffset);  // the table was checked against the file
    const POINT ptStart = m_pTarget->WorldToTile(ptCorner);
    std::vector<SMapTileData> tiles;
    const auto isCounted = [&](int32_t k) { return m_pTarget->IsValidTile(MapZigzagTile(ptStart, lSteps, k)); };
    if (!ParseMapBlock(m_Buffer, dwOffset, lRows * lSteps, isCounted, tiles)) {
        // Its tiles stay valid and empty.
        KX_ERROR("CMapView::LoadBlock(), %s: block %d at %u lies beyond the file", m_szName, lIndex, dwOffset);
        return true;
    }
    for (const SMapTileData& tile : tiles)
        LoadTileItems(MapZigzagTile(ptStart, lSteps, tile.lStep), tile);
    return true;
}

void CMapView::LoadTileItems(const POINT& ptTile, const SMapTileData& tile)
{
    m_pTarget->AddTileFlags(ptTile, tile.wFlags);
    for (const SMapItemData& data : tile.items) {
        if (!IsMapFileClass(data.byCID) || !g_pBasicMgr)
            continue;
        uint8_t record[MAP_ITEM_RECORD_SIZE];
        std::memcpy(record, data.record.data(), sizeof(record));
        CMemStream stream(record, sizeof(record));
        CMapItem* pItem = g_pBasicMgr->CreateItem(data.byCID, &stream);
        if (pItem && !m_pTarget->AddItem(ptTile, pItem))
            pItem->Release();
    }
}
