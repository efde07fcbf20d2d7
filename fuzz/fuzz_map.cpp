// Map files from arbitrary bytes: the first load, then every block of the map (up to a limit)
// read into a map object that checks each tile it is handed was made valid first.
#include <cstddef>
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "common/GlobalSetting.h"
#include "display/MapItem.h"
#include "map/MapFormat.h"
#include "map/MapView.h"
#include "tools/MemFileSystem.h"

namespace {

// Wraps the input as an in-memory file and lets CMapView read it, with FuzzMap as the receiving
// end of the load. The target keeps the height from InitMap, which WorldToTile needs to turn world
// positions into tiles; MarkValidTiles collects the tiles of a block, and AddTileFlags and
// AddLoadedItem trap on a tile outside that collection. The entry point then asks for blocks by
// index, at most MAX_BLOCKS of them, so a map with many blocks does not stall a run.
constexpr int32_t MAX_BLOCKS = 64;

class FuzzMap : public IMapLoadTarget {
public:
    ~FuzzMap()
    {
        // Accepted items are owned here; refused ones stay with the loader.
        for (CMapItem* pItem : m_Items)
            pItem->Release();
    }
    bool InitMap(int32_t lWidth, int32_t lHeight, const RECT&) override
    {
        if (lWidth <= 0 || lHeight <= 0 || lWidth > MAP_MAX_WIDTH || lHeight > MAP_MAX_HEIGHT)
            __builtin_trap();  // the reader must have refused these sizes
        m_lHeight = lHeight;
        return true;
    }
    void MarkValidTiles(const POINT& ptWorld, int32_t lRows, int32_t lSteps) override
    {
        if (lRows > MAP_BLOCK_ROWS || lSteps > MAP_BLOCK_STEPS)
            __builtin_trap();
        const POINT ptStart = WorldToTile(ptWorld);
        for (int32_t k = 0; k < lRows * lSteps; ++k) {
            const POINT pt = MapZigzagTile(ptStart, lSteps, k);
            // Tiles are never taken out again, since the unload and clear calls do nothing, so a
            // tile marked once stays valid for this input.
            m_Valid.insert({pt.x, pt.y});
        }
    }
    POINT WorldToTile(const POINT& ptWorld) const override { return MapCornerTile(m_lHeight, ptWorld.x, ptWorld.y); }
    bool IsValidTile(const POINT& ptTile) const override { return m_Valid.count({ptTile.x, ptTile.y}) != 0; }
    void AddTileFlags(const POINT& ptTile, uint16_t) override
    {
        if (!IsValidTile(ptTile))
            __builtin_trap();
    }
    bool AddLoadedItem(const POINT& ptTile, CMapItem* pItem) override
    {
        if (!IsValidTile(ptTile))
            __builtin_trap();
        // Every other item is refused, so the release path runs too.
        if (m_nAdds++ % 2)
            return false;
        m_Items.push_back(pItem);
        return true;
    }
    void RestoreBlockItems(const POINT&, int32_t, int32_t) override {}
    void UnloadBlockTiles(const POINT&, int32_t, int32_t) override {}
    void ClearTiles() override {}
    void CopyBlockTiles(const POINT&, const POINT&, int32_t, int32_t) override {}
    void SetOrigin(const POINT&) override {}

private:
    int32_t m_lHeight = 0;
    int m_nAdds = 0;
    // Held as pairs because POINT has no ordering for a set.
    std::set<std::pair<LONG, LONG>> m_Valid;
    std::vector<CMapItem*> m_Items;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    g_GlobalSetting.m_lWidth = 1024;
    g_GlobalSetting.m_lHeight = 768;
    tools::MemFileSystem fs;
    fs.Add("f.map", std::vector<uint8_t>(data, data + size));
    FuzzMap map;
    // Declared after the map, so it is destroyed first and its target outlives it.
    CMapView view(&map);
    IFileObject* pFile = fs.GetFile("f.map");
    const bool bRead = view.LoadFile(pFile);
    // Released before the result is looked at, so a refused file is let go as well.
    pFile->Release();
    RECT rcView{0, 0, 1024, 768};
    if (!bRead || !view.OnLoadMap112(rcView))
        return 0;
    const SMapLayout& layout = view.GetLayout();
    for (int32_t i = 0; i < layout.lBlocks && i < MAX_BLOCKS; ++i) {
        const POINT pt = GetMapBlockOrigin(layout, i);
        view.LoadBlock(SMapBlockRecord{pt.x, pt.y, i}, i, MAP_BLOCK_ROWS, MAP_BLOCK_STEPS);
    }
    return 0;
}
