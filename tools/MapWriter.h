// Writes map files (.map) from tiles named by their tile position, through the same layout
// the game reads: each tile goes into the block that holds its centre, at its place in that
// block's zigzag walk.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "map/MapFormat.h"

namespace tools {

class MapWriter {
public:
    // Width and height are used rounded down to whole tiles, as the game reads them.
    MapWriter(int32_t lWidth, int32_t lHeight, const std::string& strName);

    // Both fail when the tile's centre lies outside the map or the tile is full (255 items).
    bool AddTileFlags(int32_t lTileX, int32_t lTileY, uint16_t wFlags);
    bool AddItem(int32_t lTileX, int32_t lTileY, uint8_t byCID, int32_t lRecord);

    const SMapLayout& GetLayout() const { return m_Layout; }
    // The whole file; empty when the sizes are out of range.
    std::vector<uint8_t> Write() const;

private:
    SMapTileData* FindTile(int32_t lTileX, int32_t lTileY);

    SMapFileHeader m_Header;
    SMapLayout m_Layout;
    bool m_bValid;
    std::map<std::pair<int32_t, int32_t>, SMapTileData> m_Tiles;
};

}  // namespace tools
