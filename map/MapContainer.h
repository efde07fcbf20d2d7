// The map object: the tiles of the loaded window of the current map and the display
// objects standing on them. It converts between tiles and world pixels and answers
// snapshots of the items of a rectangle. Window thread only.
#pragma once
#include <cstdint>
#include <vector>

#include "map/LayerList.h"
#include "map/MapCoord.h"
#include "map/MapTile.h"
#include "platform/win/WinTypes.h"

class CMapItem;

struct SMapItemRecord {
    LONG x;
    LONG y;
    CMapItem* pItem;
};

// A walk over a tile rect in zigzag order.
class CMapTileVisitor {
public:
    // 1 goes on; anything else stops the walk.
    virtual int32_t Visit(LONG x, LONG y) = 0;
    void Walk(const SMapTileRect& rcTiles);

protected:
    ~CMapTileVisitor() = default;
};

class CMapContainer {
public:
    // A tile holds at most this many items.
    static constexpr int32_t MAX_TILE_ITEMS = 1000;
    // Larger maps or windows are refused before anything is allocated.
    static constexpr LONG MAX_MAP_SIDE = 1 << 20;
    static constexpr LONG MAX_WINDOW_WIDTH = 10240;
    static constexpr LONG MAX_WINDOW_HEIGHT = 5120;

    CMapContainer() = default;
    CMapContainer(const CMapContainer&) = delete;
    CMapContainer& operator=(const CMapContainer&) = delete;

    virtual bool AddItem(const POINT& ptTile, CMapItem* pItem);
    // The item stays where it was when the target tile cannot take it.
    virtual bool MoveItem(const POINT& ptFrom, const POINT& ptTo, CMapItem* pItem);
    virtual bool RemoveItem(const POINT& ptTile, CMapItem* pItem);
    virtual ~CMapContainer();

    // W and H in pixels; the load window in world pixels.
    bool InitMap(LONG lWidth, LONG lHeight, const RECT& rcLoadWindow);
    // Releases every item on the map and frees the tiles.
    void ClearMap();
    bool CreateTiles(const RECT& rcLoadWindow);
    // Makes the tiles of the zigzag walk from the tile at the world point valid and empty;
    // what they held is dropped, not released.
    void MarkValidTiles(const POINT& ptWorld, LONG lRows, LONG lSteps);
    // The tile at array column 0, row 0.
    void SetOrigin(const POINT& ptTile) { m_ptOrigin = ptTile; }
    const POINT& GetOrigin() const { return m_ptOrigin; }

    // The shared empty tile outside the array.
    const CMapTile& GetTile(const POINT& ptTile) const;
    const CMapTile& GetTileAt(LONG x, LONG y) const;
    // None unless inside the array and valid.
    CMapTile* GetValidTile(const POINT& ptTile);
    // Callers pass positions inside the array only.
    CMapTile& GetTileChecked(const POINT& ptTile);
    bool IsInArray(const POINT& ptTile) const;

    LONG GetMapWidth() const { return m_lMapWidth; }
    LONG GetMapHeight() const { return m_lMapHeight; }
    const RECT& GetMapRect() const { return m_rcMap; }
    LONG GetRowLength() const { return m_lRowLength; }
    LONG GetRowCount() const { return m_lRowCount; }
    // The world rect the tile array covers under the current origin.
    RECT GetWindowRect() const;
    const CMapCoord& GetCoord() const { return m_Coord; }
    POINT WorldToTile(const POINT& ptWorld) const { return m_Coord.WorldToTile(ptWorld); }
    POINT TileToWorld(const POINT& ptTile) const { return m_Coord.TileToWorld(ptTile); }
    SMapTileRect WorldRectToTileRect(const RECT& rcWorld) const { return m_Coord.WorldRectToTileRect(rcWorld); }

    // lCount in: the buffer's size; out: the records written.
    bool SnapshotItemByWorldRect(const RECT& rcWorld, int32_t& lCount, SMapItemRecord* pBuffer);
    // The rect in array columns and rows, right and bottom exclusive.
    bool SnapshotRectItem(const RECT& rcArray, int32_t& lCount, SMapItemRecord* pBuffer);
    bool AdjustTileRect(SMapTileRect& rcTiles) const;

    const char* GetMapName() const { return m_szMapName; }
    // Cut to the buffer, always terminated.
    void SetMapName(const char* szName);
    const CLayerListCache& GetLayerListCache() const { return m_LayerListCache; }

private:
    CMapTile* FindTile(const POINT& ptTile);

    POINT m_ptOrigin = {0, 0};
    LONG m_lRowLength = 0;
    LONG m_lRowCount = 0;
    RECT m_rcBounds = {0, 0, 0, 0};
    std::vector<CMapTile> m_Tiles;
    LONG m_lMapWidth = 0;
    LONG m_lMapHeight = 0;
    RECT m_rcMap = {0, 0, 0, 0};
    CMapCoord m_Coord;
    CLayerListCache m_LayerListCache;
    std::vector<int32_t> m_RowStart;
    LONG m_lWindowWidth = 0;
    LONG m_lWindowHeight = 0;
    char m_szMapName[256] = {};
};
