/*
 * Collects flags and items per tile in a map keyed by tile position, then turns them into a map
 * file in one pass. The constructor works out the layout once and records whether it is valid;
 * with a bad layout the add calls fail and Write gives nothing. Tiles are not tied to a block when
 * added: Write walks the blocks and looks up the tiles each one covers, so the order of adding
 * tiles doesn't matter.
 */
#include "tools/MapWriter.h"

#include <cstring>

namespace tools {

MapWriter::MapWriter(int32_t lWidth, int32_t lHeight, const std::string& strName) : m_bValid(false)
{
    m_Header.lWidth = lWidth;
    m_Header.lHeight = lHeight;
    std::strncpy(m_Header.szName, strName.c_str(), MAP_NAME_SIZE - 1);
    // The block table's size is checked against the file, so give the check a file that fits it.
    m_bValid = CheckMapLayout(m_Header, UINT64_MAX, m_Layout) == nullptr;
}

SMapTileData* MapWriter::FindTile(int32_t lTileX, int32_t lTileY)
{
    if (!m_bValid)
        return nullptr;
    const POINT pt = MapTileCentre(m_Layout.lHeight, POINT{lTileX, lTileY});
    if (pt.x < 0 || pt.y < 0 || pt.x >= m_Layout.lWidth || pt.y >= m_Layout.lHeight)
        return nullptr;
    // operator[] creates the tile on first use, so a successful lookup is enough to have it
    // written, even with no flags or items.
    return &m_Tiles[{lTileX, lTileY}];
}

bool MapWriter::AddTileFlags(int32_t lTileX, int32_t lTileY, uint16_t wFlags)
{
    SMapTileData* pTile = FindTile(lTileX, lTileY);
    if (!pTile)
        return false;
    pTile->wFlags |= wFlags;
    return true;
}

bool MapWriter::AddItem(int32_t lTileX, int32_t lTileY, uint8_t byCID, int32_t lRecord)
{
    SMapTileData* pTile = FindTile(lTileX, lTileY);
    if (!pTile || pTile->items.size() >= 255)
        return false;
    SMapItemData item;
    item.byCID = byCID;
    // Stores the lowest byte first: 0x01020304 begins 04, 03. The cast makes the shift of a
    // negative record bring in zeros.
    for (size_t i = 0; i < MAP_ITEM_RECORD_SIZE; ++i)
        item.record[i] = static_cast<uint8_t>(static_cast<uint32_t>(lRecord) >> (8 * i));
    pTile->items.push_back(item);
    return true;
}

std::vector<uint8_t> MapWriter::Write() const
{
    if (!m_bValid)
        return {};
    std::vector<std::vector<uint8_t>> blocks(static_cast<size_t>(m_Layout.lBlocks));
    for (int32_t b = 0; b < m_Layout.lBlocks; ++b) {
        const POINT ptCorner = GetMapBlockOrigin(m_Layout, b);
        int32_t lRows = 0, lSteps = 0;
        GetMapBlockSize(m_Layout, ptCorner.x, ptCorner.y, lRows, lSteps);
        const POINT ptStart = MapCornerTile(m_Layout.lHeight, ptCorner.x, ptCorner.y);
        std::vector<SMapTileData> tiles;
        // k is the position in the block's walk, so tiles are gathered in ascending step order.
        for (int32_t k = 0; k < lRows * lSteps; ++k) {
            const POINT pt = MapZigzagTile(ptStart, lSteps, k);
            const auto it = m_Tiles.find({pt.x, pt.y});
            // Positions never added get no entry. With tiles only at k = 2 and k = 5, the block
            // receives two, with lStep 2 and 5.
            if (it == m_Tiles.end())
                continue;
            tiles.push_back(it->second);
            // Set on the copy, because the step is known only here and m_Tiles is const in Write.
            tiles.back().lStep = k;
        }
        // One block that can't be written empties the whole result, so no partial file is
        // returned.
        if (!WriteMapBlock(tiles, lRows * lSteps, blocks[b]))
            return {};
    }
    return BuildMapFile(m_Header, blocks);
}

}  // namespace tools
