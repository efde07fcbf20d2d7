/*
 * Supplies the host that stands in while no map is registered: it refuses every item and answers
 * (0, 0) for every conversion, so callers need no null test.
 */
#include "display/MapItemHost.h"

namespace {

class CNullMapItemHost : public IMapItemHost {
public:
    bool AddItem(const POINT&, CMapItem*) override { return false; }
    bool RemoveItem(const POINT&, CMapItem*) override { return false; }
    bool MoveItem(const POINT&, const POINT&, CMapItem*) override { return false; }
    POINT WorldToTile(const POINT&) override { return POINT{0, 0}; }
    POINT TileToWorld(const POINT&) override { return POINT{0, 0}; }
};
CNullMapItemHost g_NullMapItemHost;

}  // namespace

// A constant address, so the pointer is already set when other static constructors run.
IMapItemHost* g_pMapItemHost = &g_NullMapItemHost;

IMapItemHost* GetNullMapItemHost()
{
    return &g_NullMapItemHost;
}
