// The map file reader: holds a whole map file in memory while its map is shown, checks its
// header on the first load and reads one block's tiles and items into the map object when the
// block enters the load window.
#pragma once
#include <cstdint>
#include <vector>

#include "map/MapFormat.h"
#include "platform/win/WinTypes.h"

class CMapItem;
class IFileObject;

// What the reader asks of the map object while it loads and moves the load window.
//
// Two kinds of items stand on the map, and they are kept apart:
// - Loaded items: the decorations the reader makes from the map file, handed over through
//   AddLoadedItem. The map owns them: it releases them when their block leaves the load window
//   (the reader makes them again from the file when the block comes back) and when the map is
//   cleared.
// - Run-time items: everything added through the map's own AddItem (creatures, magic). They
//   belong to whoever added them and the map never releases them. When their block leaves the
//   load window they are kept by tile and put back, in their order, when the block is loaded
//   again.
class IMapLoadTarget {
public:
    // Builds the tile array for the load window of a W x H map.
    virtual bool InitMap(int32_t lWidth, int32_t lHeight, const RECT& rcLoad) = 0;
    // The block's tiles become valid and empty.
    virtual void MarkValidTiles(const POINT& ptWorld, int32_t lRows, int32_t lSteps) = 0;
    virtual POINT WorldToTile(const POINT& ptWorld) const = 0;
    // Inside the tile array and valid: only such tiles are counted by a run.
    virtual bool IsValidTile(const POINT& ptTile) const = 0;
    // ORed into the tile's flags word.
    virtual void AddTileFlags(const POINT& ptTile, uint16_t wFlags) = 0;
    // An item made from the map file; on success the map owns it.
    virtual bool AddLoadedItem(const POINT& ptTile, CMapItem* pItem) = 0;
    // After the block's file items are in: the run-time items kept for its tiles go back.
    virtual void RestoreBlockItems(const POINT& ptWorld, int32_t lRows, int32_t lSteps) = 0;
    // The block leaves the load window: its run-time items are kept by tile, its loaded items
    // released, and its tiles become empty and invalid.
    virtual void UnloadBlockTiles(const POINT& ptWorld, int32_t lRows, int32_t lSteps) = 0;
    // UnloadBlockTiles for every tile of the array, before the whole window is loaded anew.
    virtual void ClearTiles() = 0;
    // Moves each tile of the block at ptFrom to the same place from the block at ptTo, both
    // under the current origin, with its flags, position and items; the source tiles are left
    // empty and invalid, so no two tiles ever hold the same list.
    virtual void CopyBlockTiles(const POINT& ptFrom, const POINT& ptTo, int32_t lRows, int32_t lSteps) = 0;
    // The tile at array column 0, row 0.
    virtual void SetOrigin(const POINT& ptTile) = 0;

protected:
    ~IMapLoadTarget() = default;
};

// A block as the activity window names it.
struct SMapBlockRecord {
    int32_t lX;  // world top-left
    int32_t lY;
    int32_t lIndex;
};
static_assert(sizeof(SMapBlockRecord) == 12);

class CMapView {
public:
    // Shows the load failure to the player; without one the failure is only logged.
    using ErrorBoxFn = void (*)(const char* szText, const char* szCaption);

    explicit CMapView(IMapLoadTarget* pTarget);
    CMapView(const CMapView&) = delete;
    CMapView& operator=(const CMapView&) = delete;

    // Reads the whole file; false when it does not open, is empty, longer than 8 MiB or reads short.
    bool LoadFile(IFileObject* pFile);
    // The header checks and the first load: moves the view into the map and builds the tile array.
    bool OnLoadMap112(RECT& rcView);
    // Marks the block's tiles valid and reads its tiles and items, then puts back the run-time
    // items kept for them; false for an unloaded map or a block the map does not have. A block
    // already in the window is unloaded first, so loading it twice loses and leaks nothing.
    bool LoadBlock(const SMapBlockRecord& block, int32_t lIndex, int32_t lRows, int32_t lSteps);
    // Moves the load window: pRecords are the lRows x lColumns blocks (row by row) of the union
    // of the old and the new window, or of the new window alone for a full reload (code 8);
    // lBlockRows x lBlockSteps the walk of a full block; ptOrigin the new window's tile at array
    // column 0, row 0; (dx, dy) the move in blocks, at most 5 each way, matching lCode
    // (0 up, 1 up-right, 2 right, 3 down-right, 4 down, 5 down-left, 6 left, 7 up-left).
    // Kept blocks move to their new array places, leaving blocks are unloaded, entering ones
    // loaded. False, with an error line and nothing changed, for arguments that do not fit.
    bool ShiftWindow(const SMapBlockRecord* pRecords, int32_t lRows, int32_t lColumns, int32_t lBlockRows,
                     int32_t lBlockSteps, int32_t lCode, const POINT& ptOrigin, int32_t dx, int32_t dy);
    // The 5 x 5 block window around the view, block-aligned and kept inside the map where it fits.
    static void GetLoadRect(const RECT& rcView, RECT& rcLoad, int32_t lWidth, int32_t lHeight);
    // Frees the file; the map is unloaded.
    void Clear();

    void SetErrorBox(ErrorBoxFn pfnBox) { m_pfnErrorBox = pfnBox; }
    bool IsLoaded() const { return m_bLoaded; }
    const char* GetName() const { return m_szName; }
    const SMapLayout& GetLayout() const { return m_Layout; }

private:
    // The arguments of one window move.
    struct SShift {
        const SMapBlockRecord* pRecords;
        int32_t lRows;
        int32_t lColumns;
        int32_t lBlockRows;
        int32_t lBlockSteps;
        POINT ptOrigin;
        int32_t dx;
        int32_t dy;
    };

    bool CheckShift(const SShift& s, int32_t lCode) const;
    // The window-move handlers, one per direction code.
    void MoveWindowUp(const SShift& s);
    void MoveWindowUpRight(const SShift& s);
    void MoveWindowRight(const SShift& s);
    void MoveWindowDownRight(const SShift& s);
    void MoveWindowDown(const SShift& s);
    void MoveWindowDownLeft(const SShift& s);
    void MoveWindowLeft(const SShift& s);
    void MoveWindowUpLeft(const SShift& s);
    void ReloadWindow(const SShift& s);
    // Unloads the blocks that leave, moves the kept ones in an order that never overwrites a
    // block before it has moved (by columns, or by rows for a vertical move; bAscending from
    // left or top), sets the origin and loads the blocks that enter.
    void MoveWindow(const SShift& s, bool bByColumns, bool bAscending);
    void LoadTileItems(const POINT& ptTile, const SMapTileData& tile);

    IMapLoadTarget* m_pTarget;
    ErrorBoxFn m_pfnErrorBox;
    std::vector<uint8_t> m_Buffer;
    SMapLayout m_Layout;
    bool m_bLoaded;
    char m_szName[256];
};
