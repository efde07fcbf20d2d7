/*
 * Converts between world pixels and isometric tile positions by cutting the world into 64 x 32
 * cells and looking up which diamond covers a pixel inside its cell. SetMapSize has to run before
 * the rest of the class, because both conversions use the row offset it derives.
 * WorldRectToTileRect builds on WorldToTile to turn a pixel rect into a block of tiles;
 * MapDirectionCode stands apart and uses no map state.
 */
#include "map/MapCoord.h"

#include <algorithm>
#include <array>

namespace {

// Which part of a 64 x 32 cell a pixel lies in: 2 is the diamond centred in the cell,
// 0, 1, 3, 4 its top-left, top-right, bottom-left and bottom-right corners.
constexpr std::array<uint8_t, 64 * 32> MakeRegionTable()
{
    // The diamond widens by two pixels a side per row: at v = 8, columns 0 to 15 are region 0, 16
    // to 47 region 2 and 48 to 63 region 1.
    std::array<uint8_t, 64 * 32> table{};
    for (int v = 0; v < 32; ++v) {
        for (int u = 0; u < 64; ++u) {
            uint8_t r = 2;
            if (v < 16) {
                if (u < 32 - 2 * v)
                    r = 0;
                else if (u >= 32 + 2 * v)
                    r = 1;
            } else {
                if (u < 2 * (v - 16))
                    r = 3;
                else if (u >= 64 - 2 * (v - 16))
                    r = 4;
            }
            table[v * 64 + u] = r;
        }
    }
    return table;
}

constexpr std::array<uint8_t, 64 * 32> kRegion = MakeRegionTable();
constexpr LONG kRegionDx[5] = {0, 1, 1, 1, 2};
constexpr LONG kRegionDy[5] = {0, 1, 0, -1, 0};

// Positions come from callers that may pass nonsense: wrap instead of overflowing.
LONG Wrap(int64_t v)
{
    return static_cast<LONG>(static_cast<uint32_t>(static_cast<uint64_t>(v)));
}

}  // namespace

void CMapCoord::SetMapSize(LONG lWidth, LONG lHeight)
{
    const int64_t rows = (static_cast<int64_t>(lHeight) + 31) / 32;
    // The offset lifts ty so that the top-left corner of the lowest cell at x = 0 gets ty 0: a map
    // 512 high has 16 rows and an offset of 15.
    m_lOff = Wrap(rows - 1);
    m_rcMap = RECT{0, 0, lWidth, lHeight};
    m_lSide = Wrap((static_cast<int64_t>(lWidth) + 63) / 64 + rows);
    m_lSideMinusOne = Wrap(static_cast<int64_t>(m_lSide) - 1);
}

POINT CMapCoord::WorldToTile(const POINT& ptWorld) const
{
    // Shift and mask both round down, so x = -1 is pixel 63 of cell -1. With an offset of 15,
    // (100, 40) is cell (1, 1), region 2, tile (3, 15); TileToWorld turns that into its centre
    // (96, 48).
    const LONG cx = ptWorld.x >> 6;
    const LONG cy = ptWorld.y >> 5;
    const uint8_t r = kRegion[(ptWorld.y & 31) * 64 + (ptWorld.x & 63)];
    return POINT{Wrap(static_cast<int64_t>(cx) + cy + kRegionDx[r]),
                 Wrap(static_cast<int64_t>(cx) - cy + m_lOff + kRegionDy[r])};
}

POINT CMapCoord::TileToWorld(const POINT& ptTile) const
{
    return POINT{Wrap((static_cast<int64_t>(ptTile.x) + ptTile.y - m_lOff) * 32),
                 Wrap((static_cast<int64_t>(ptTile.x) - ptTile.y + m_lOff) * 16)};
}

SMapTileRect CMapCoord::WorldRectToTileRect(const RECT& rcWorld) const
{
    int64_t left = std::max(rcWorld.left, m_rcMap.left);
    int64_t top = std::max(rcWorld.top, m_rcMap.top);
    int64_t right = std::min(rcWorld.right, m_rcMap.right);
    int64_t bottom = std::min(rcWorld.bottom, m_rcMap.bottom);
    // Only whole cells: raise the top-left, lower the bottom-right.
    left = (left + 63) & ~int64_t{63};
    top = (top + 31) & ~int64_t{31};
    right &= ~int64_t{63};
    bottom &= ~int64_t{31};
    // Tested before the casts to LONG: a rounded-up left is sure to fit once it is below right.
    if (right <= left || bottom <= top)
        return SMapTileRect{0, 0, 0, 0};
    const POINT ptStart = WorldToTile(POINT{static_cast<LONG>(left), static_cast<LONG>(top)});
    int64_t columns = (right - left + 63) / 64;
    int64_t rows = (bottom - top + 31) / 32;
    if (ptStart.y + columns >= m_lSideMinusOne)
        columns = static_cast<int64_t>(m_lSide) - 2 - ptStart.y;
    // Row i starts at y - i, so more than y + 1 rows would take ty below zero.
    if (ptStart.y < rows - 1)
        rows = static_cast<int64_t>(ptStart.y) + 1;
    return SMapTileRect{ptStart.x, ptStart.y, static_cast<LONG>(std::max<int64_t>(columns, 0)),
                        static_cast<LONG>(std::max<int64_t>(rows, 0))};
}

int32_t MapDirectionCode(int32_t dx, int32_t dy)
{
    if (dx > MAP_MOVE_MAX_SHIFT || dx < -MAP_MOVE_MAX_SHIFT || dy > MAP_MOVE_MAX_SHIFT || dy < -MAP_MOVE_MAX_SHIFT)
        return MAP_MOVE_RELOAD;
    if (dx > 0)
        return dy < 0 ? 1 : (dy == 0 ? 2 : 3);
    if (dx < 0)
        return dy < 0 ? 7 : (dy == 0 ? 6 : 5);
    return dy < 0 ? 0 : (dy == 0 ? MAP_MOVE_RELOAD : 4);
}
