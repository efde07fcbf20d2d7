// The map object: the tiles of the loaded window of the current map and the display
// objects standing on them. It converts between tiles and world pixels and answers
// snapshots of the items of a rectangle. The map file reader (CMapView) fills it and moves
// its window through IMapLoadTarget. Window thread only.
//
// Who owns the items (see IMapLoadTarget):
// - Items the reader loads from the map file (AddLoadedItem) are the map's. They are released
//   when their block leaves the load window and by ClearMap. One taken off through RemoveItem
//   is no longer the map's; added back through AddItem it is a run-time item.
// - Items added through AddItem (creatures, magic) are run-time items and stay their adder's.
//   The map never releases them. While their block is outside the load window they are kept
//   by tile ("parked"): RemoveItem and MoveItem find them there, and they go back onto their
//   tile, in their order and after the tile's decorations, when the block is loaded again.
//   ClearMap forgets them without releasing them: their owners release them, and a later
//   RemoveItem of one is a logged false. CollectRunTimeItems lists them before that.
//
// The run-time tile flags (blocked, shield) are counted per tile and bit, so two setters never
// clear each other's: a bit shows on its tile while its count is above 0. The counts are kept
// by tile whatever the load window does, so a tile outside it may be set, and a tile loaded
// again gets its bits back after the file's. ClearMap forgets them.
#pragma once
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "map/LayerList.h"
#include "map/MapCoord.h"
#include "map/MapTile.h"
#include "map/MapView.h"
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

class CMapContainer : public IMapLoadTarget {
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

    // A run-time item. False, with an error line, without an item or when the tile is off the
    // map or outside the load window.
    virtual bool AddItem(const POINT& ptTile, CMapItem* pItem);
    // The item stays where it was when the target tile cannot take it (off the map, outside
    // the load window, full). The source may be a parked tile. A loaded item stays the map's.
    virtual bool MoveItem(const POINT& ptFrom, const POINT& ptTo, CMapItem* pItem);
    // From the tile, or from the items parked for it; an item found in neither is a logged false.
    virtual bool RemoveItem(const POINT& ptTile, CMapItem* pItem);
    virtual ~CMapContainer();

    // W and H in pixels; the load window in world pixels.
    bool InitMap(LONG lWidth, LONG lHeight, const RECT& rcLoadWindow) override;
    // Releases the loaded items, forgets the run-time ones (tiles and parked) and frees the tiles.
    void ClearMap();
    bool CreateTiles(const RECT& rcLoadWindow);
    // Makes the tiles of the zigzag walk from the tile at the world point valid and empty;
    // what they held is dropped, not released.
    void MarkValidTiles(const POINT& ptWorld, LONG lRows, LONG lSteps) override;
    // The tile at array column 0, row 0.
    void SetOrigin(const POINT& ptTile) override { m_ptOrigin = ptTile; }
    const POINT& GetOrigin() const { return m_ptOrigin; }

    // The reader's side (IMapLoadTarget).
    bool IsValidTile(const POINT& ptTile) const override;
    void AddTileFlags(const POINT& ptTile, uint16_t wFlags) override;
    bool AddLoadedItem(const POINT& ptTile, CMapItem* pItem) override;
    void RestoreBlockItems(const POINT& ptWorld, int32_t lRows, int32_t lSteps) override;
    void UnloadBlockTiles(const POINT& ptWorld, int32_t lRows, int32_t lSteps) override;
    void ClearTiles() override;
    void CopyBlockTiles(const POINT& ptFrom, const POINT& ptTo, int32_t lRows, int32_t lSteps) override;

    // Only the bits of MAP_TILE_FLAG_RUN_TIME count; any other bit is refused with an error
    // line. False, with an error line, without a map.
    bool AddRunTimeFlag(const POINT& ptTile, DWORD dwBits);
    // A bit whose count is already 0 stays 0 and makes the result false, with an error line.
    bool RemoveRunTimeFlag(const POINT& ptTile, DWORD dwBits);
    // How many setters hold the one bit on the tile.
    int32_t GetRunTimeFlagCount(const POINT& ptTile, DWORD dwBit) const;

    // True for an item the reader loaded that is still on the map.
    bool IsLoadedItem(const CMapItem* pItem) const;
    // Run-time items kept for tiles outside the load window.
    int32_t GetParkedCount() const;
    bool IsParked(const POINT& ptTile, const CMapItem* pItem) const;
    // Every run-time item, on a tile or parked, with its tile; for owners to take theirs off
    // before the map is cleared.
    void CollectRunTimeItems(std::vector<SMapItemRecord>& out) const;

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
    POINT WorldToTile(const POINT& ptWorld) const override { return m_Coord.WorldToTile(ptWorld); }
    POINT TileToWorld(const POINT& ptTile) const { return m_Coord.TileToWorld(ptTile); }
    SMapTileRect WorldRectToTileRect(const RECT& rcWorld) const { return m_Coord.WorldRectToTileRect(rcWorld); }

    // lCount in: the buffer's size; out: the records written, never more than the buffer. A
    // full buffer with items left over gets an error line; the result is still lCount > 0.
    bool SnapshotItemByWorldRect(const RECT& rcWorld, int32_t& lCount, SMapItemRecord* pBuffer);
    // The rect in array columns and rows, right and bottom exclusive.
    bool SnapshotRectItem(const RECT& rcArray, int32_t& lCount, SMapItemRecord* pBuffer);
    bool AdjustTileRect(SMapTileRect& rcTiles) const;

    const char* GetMapName() const { return m_szMapName; }
    // Cut to the buffer, always terminated.
    void SetMapName(const char* szName);
    const CLayerListCache& GetLayerListCache() const { return m_LayerListCache; }

private:
    using ParkedMap = std::unordered_map<uint64_t, std::vector<CMapItem*>>;
    // Setters of each run-time bit: shield, blocked.
    struct SFlagCounts {
        int32_t lShield = 0;
        int32_t lBlocked = 0;
    };
    using FlagCountMap = std::unordered_map<uint64_t, SFlagCounts>;

    static uint64_t TileKey(const POINT& ptTile);
    CMapTile* FindTile(const POINT& ptTile);
    bool AddToTile(CMapTile& tile, CMapItem* pItem);
    bool RemoveFromTile(CMapTile& tile, CMapItem* pItem);
    bool RemoveParked(const POINT& ptTile, CMapItem* pItem);
    void Park(const POINT& ptTile, CMapItem* pItem);
    // Takes a valid tile's items off it: run-time ones parked, loaded ones into pRelease;
    // the tile becomes empty and invalid.
    void UnloadTile(const POINT& ptTile, CMapTile& tile, std::vector<CMapItem*>& release);
    void ReleaseItems(const std::vector<CMapItem*>& items);
    // The tile's run-time bits as its counts say.
    void ApplyRunTimeFlags(const POINT& ptTile, CMapTile& tile) const;
    // False, with an error line, when there is no map or a bit is not a run-time one.
    bool CheckRunTimeFlag(const char* szWhat, const POINT& ptTile, DWORD dwBits) const;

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
    std::unordered_set<const CMapItem*> m_LoadedItems;
    ParkedMap m_Parked;
    FlagCountMap m_FlagCounts;
};
