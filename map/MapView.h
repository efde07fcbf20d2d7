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

// What the reader asks of the map object while it loads.
class IMapLoadTarget {
public:
    // Builds the tile array for the load window of a W x H map.
    virtual bool InitMap(int32_t lWidth, int32_t lHeight, const RECT& rcLoad) = 0;
    // The block's tiles become valid and empty.
    virtual void MarkValidTiles(const POINT& ptWorld, int32_t lRows, int32_t lSteps) = 0;
    virtual POINT WorldToTile(const POINT& ptWorld) = 0;
    // Inside the tile array and valid: only such tiles are counted by a run.
    virtual bool IsValidTile(const POINT& ptTile) = 0;
    // ORed into the tile's flags word.
    virtual void AddTileFlags(const POINT& ptTile, uint16_t wFlags) = 0;
    // On success the map owns the item.
    virtual bool AddItem(const POINT& ptTile, CMapItem* pItem) = 0;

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
    // Marks the block's tiles valid and reads its tiles and items; false for an unloaded map
    // or a block the map does not have.
    bool LoadBlock(const SMapBlockRecord& block, int32_t lIndex, int32_t lRows, int32_t lSteps);
    // The 5 x 5 block window around the view, block-aligned and kept inside the map where it fits.
    static void GetLoadRect(const RECT& rcView, RECT& rcLoad, int32_t lWidth, int32_t lHeight);
    // Frees the file; the map is unloaded.
    void Clear();

    void SetErrorBox(ErrorBoxFn pfnBox) { m_pfnErrorBox = pfnBox; }
    bool IsLoaded() const { return m_bLoaded; }
    const char* GetName() const { return m_szName; }
    const SMapLayout& GetLayout() const { return m_Layout; }

private:
    void LoadTileItems(const POINT& ptTile, const SMapTileData& tile);

    IMapLoadTarget* m_pTarget;
    ErrorBoxFn m_pfnErrorBox;
    std::vector<uint8_t> m_Buffer;
    SMapLayout m_Layout;
    bool m_bLoaded;
    char m_szName[256];
};
