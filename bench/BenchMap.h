// What the display benchmarks share: a map of 64 x 32 tiles that keeps every filed item, so
// the draw can walk them and what is left can be let go between runs, and file writing for the
// data they make on the fly.
#pragma once
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unordered_set>
#include <vector>

#include "display/MapItem.h"
#include "display/MapItemHost.h"

namespace bench {

class CBenchMap : public IMapItemHost {
public:
    explicit CBenchMap(const RECT& rcViewIn) : rcView(rcViewIn) {}
    bool AddItem(const POINT& ptTile, CMapItem* pItem) override
    {
        items.insert(pItem);
        pItem->SetLoc(ptTile);
        pItem->OnEnterViewport(true);
        return true;
    }
    bool RemoveItem(const POINT&, CMapItem* pItem) override
    {
        items.erase(pItem);
        return true;
    }
    POINT WorldToTile(const POINT& ptWorld) override { return POINT{ptWorld.x >> 6, ptWorld.y >> 5}; }
    POINT TileToWorld(const POINT& ptTile) override { return POINT{ptTile.x * 64, ptTile.y * 32}; }
    const RECT& GetViewRect() const override { return rcView; }

    RECT rcView;
    std::unordered_set<CMapItem*> items;
};

inline void WriteFile(const std::filesystem::path& path, const std::string& strText)
{
    std::ofstream(path, std::ios::binary).write(strText.data(), static_cast<std::streamsize>(strText.size()));
}

inline void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
{
    WriteFile(path, std::string(bytes.begin(), bytes.end()));
}

}  // namespace bench
