// Tile positions and world pixels of the isometric map: diamonds 64 wide and 32 high; a
// tile's world position is its centre.
#pragma once
#include <cstdint>

#include "platform/win/WinTypes.h"

constexpr LONG MAP_TILE_WIDTH = 64;
constexpr LONG MAP_TILE_HEIGHT = 32;

// A block of tiles for the zigzag walk: row i starts at (x + i, y - i) and takes
// 2 x columns steps, alternately one in tx and one in ty.
struct SMapTileRect {
    LONG x;
    LONG y;
    LONG lColumns;
    LONG lRows;
};

// A move of the block load window by (dx, dy) blocks, at most MAP_MOVE_MAX_SHIFT each way, has
// a direction code 0 to 7 clockwise from up; no move, or a longer one, is a full reload.
constexpr int32_t MAP_MOVE_MAX_SHIFT = 5;
constexpr int32_t MAP_MOVE_RELOAD = 8;
int32_t MapDirectionCode(int32_t dx, int32_t dy);

class CMapCoord {
public:
    void SetMapSize(LONG lWidth, LONG lHeight);
    POINT WorldToTile(const POINT& ptWorld) const;
    POINT TileToWorld(const POINT& ptTile) const;
    // The tiles whose centres lie in the rect, clipped to the map.
    SMapTileRect WorldRectToTileRect(const RECT& rcWorld) const;

    LONG GetOff() const { return m_lOff; }
    LONG GetSide() const { return m_lSide; }
    const RECT& GetMapRect() const { return m_rcMap; }

private:
    LONG m_lOff = 0;
    RECT m_rcMap = {0, 0, 0, 0};
    LONG m_lSide = 0;
    LONG m_lSideMinusOne = -1;
};
