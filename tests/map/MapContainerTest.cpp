/*
 * Checks the tile container on small maps: the conversions between world points and diamond tiles,
 * the items kept on each tile, and who owns them. A tile holds one item directly and changes to an
 * ordered list with the second. Items put on with AddItem stay their owner's, while those put on
 * with AddLoadedItem are released by ClearMap unless they were taken off before. Refused calls
 * return false, and several tests also look for the error they log. The items are mostly locals,
 * so each test takes them off the map before they go out of scope.
 */
#include <gtest/gtest.h>

#include <vector>

#include "common/EngineGlobals.h"
#include "common/NullLog.h"
#include "display/MapItem.h"
#include "map/MapContainer.h"
#include "tests/support/CaptureLog.h"

namespace {

// A 2048 x 1024 map whose whole area is the load window.
class MapContainerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_pLog = &m_log;
        ASSERT_TRUE(m_map.InitMap(2048, 1024, RECT{0, 0, 2048, 1024}));
    }
    void TearDown() override
    {
        // The map is emptied while the capture log is still in place; the log is a member, so the
        // global must stop pointing to it before the fixture goes.
        m_map.ClearMap();
        g_pLog = GetNullLog();
    }

    test::CaptureLog m_log;
    CMapContainer m_map;
};

struct GeometryCase {
    POINT ptWorld;  // a tile centre
};

TEST_F(MapContainerTest, TileCentresRoundTripAtCornersAndEdges)
{
    // A point is a tile centre when x / 32 and y / 16 are whole and their sum is even: (2016, 16)
    // gives 63 + 1. Points on the far borders, x 2048 and y 1024, must convert as well.
    const GeometryCase cases[] = {
        {{0, 0}},      {{32, 16}},    {{2048, 0}},  {{0, 1024}}, {{2048, 1024}},
        {{1024, 512}}, {{1056, 528}}, {{64, 1024}}, {{2016, 16}},
    };
    for (const GeometryCase& c : cases) {
        const POINT ptTile = m_map.WorldToTile(c.ptWorld);
        const POINT ptBack = m_map.TileToWorld(ptTile);
        EXPECT_EQ(ptBack.x, c.ptWorld.x) << c.ptWorld.x << "," << c.ptWorld.y;
        EXPECT_EQ(ptBack.y, c.ptWorld.y) << c.ptWorld.x << "," << c.ptWorld.y;
    }
}

TEST_F(MapContainerTest, CellCornerPixelsBelongToNeighbouringDiamonds)
{
    // Pixels of the cell at (64, 32): centre diamond and its four corners.
    struct {
        POINT ptPixel;
        POINT ptCentre;
    } cases[] = {
        {{96, 48}, {96, 48}},  // middle
        {{65, 33}, {64, 32}},  // top-left corner
        {{126, 33}, {128, 32}},
        {{65, 62}, {64, 64}},
        {{126, 62}, {128, 64}},
    };
    // Each pixel has to go to the nearest diamond. With |dx| * 16 + |dy| * 32 <= 512 for the
    // inside, (65, 33) is 976 from the centre (96, 48) but only 48 from (64, 32), so the corner
    // diamond wins.
    for (const auto& c : cases) {
        const POINT pt = m_map.TileToWorld(m_map.WorldToTile(c.ptPixel));
        EXPECT_EQ(pt.x, c.ptCentre.x) << c.ptPixel.x << "," << c.ptPixel.y;
        EXPECT_EQ(pt.y, c.ptCentre.y) << c.ptPixel.x << "," << c.ptPixel.y;
    }
}

TEST_F(MapContainerTest, StepsInTileAxesMoveTheCentre)
{
    // Both tile axes run to the right on screen: one step in x adds (32, 16) to the centre, one
    // step in y adds (32, -16).
    const POINT pt = m_map.WorldToTile(POINT{1024, 512});
    const POINT ptX = m_map.TileToWorld(POINT{pt.x + 1, pt.y});
    const POINT ptY = m_map.TileToWorld(POINT{pt.x, pt.y + 1});
    EXPECT_EQ(ptX.x, 1056);
    EXPECT_EQ(ptX.y, 528);
    EXPECT_EQ(ptY.x, 1056);
    EXPECT_EQ(ptY.y, 496);
}

TEST_F(MapContainerTest, SecondItemTurnsSingleTileIntoOrderedList)
{
    CMapItem a, b, c;
    const POINT pt = m_map.WorldToTile(POINT{512, 256});
    ASSERT_TRUE(m_map.AddItem(pt, &a));
    EXPECT_TRUE(m_map.GetTile(pt).IsSingle());
    // A single tile ignores the index, so even 7 gives its one item. A list checks the index and
    // gives null past the end.
    EXPECT_EQ(m_map.GetTile(pt).GetItem(7), &a);
    ASSERT_TRUE(m_map.AddItem(pt, &b));
    ASSERT_TRUE(m_map.AddItem(pt, &c));
    const CMapTile& tile = m_map.GetTile(pt);
    EXPECT_FALSE(tile.IsSingle());
    ASSERT_EQ(tile.GetItemCount(), 3);
    EXPECT_EQ(tile.GetItem(0), &a);
    EXPECT_EQ(tile.GetItem(1), &b);
    EXPECT_EQ(tile.GetItem(2), &c);
    EXPECT_EQ(tile.GetItem(3), nullptr);

    EXPECT_TRUE(m_map.RemoveItem(pt, &a));
    EXPECT_TRUE(m_map.RemoveItem(pt, &c));
    EXPECT_FALSE(m_map.GetTile(pt).IsSingle()) << "a list of one stays a list";
    EXPECT_EQ(m_map.GetTile(pt).GetItem(0), &b);
    EXPECT_TRUE(m_map.RemoveItem(pt, &b));
    EXPECT_EQ(m_map.GetTile(pt).GetData(), nullptr);
    // Removing the last item cleared the tile's data and gave the emptied list to the cache, which
    // pools it under its capacity.
    EXPECT_EQ(m_map.GetLayerListCache().GetPooledCount(CMapContainer::MAX_TILE_ITEMS), 1);
}

TEST_F(MapContainerTest, MissingItemRemovalIsLoggedFalse)
{
    CMapItem a, b;
    const POINT pt = m_map.WorldToTile(POINT{512, 256});
    // The three refusals take different paths, one for each state of a tile: no data, a single
    // item that is another one, and a list that lacks the item.
    EXPECT_FALSE(m_map.RemoveItem(pt, &a)) << "empty tile";
    ASSERT_TRUE(m_map.AddItem(pt, &a));
    EXPECT_FALSE(m_map.RemoveItem(pt, &b)) << "single tile";
    ASSERT_TRUE(m_map.AddItem(pt, &b));
    EXPECT_TRUE(m_map.RemoveItem(pt, &b));
    EXPECT_FALSE(m_map.RemoveItem(pt, &b)) << "list tile";
    EXPECT_TRUE(m_log.HasError("item not on tile"));
    // Off the array nothing is kept but parked run-time items, and this is none of them.
    m_log.errors.clear();
    EXPECT_FALSE(m_map.RemoveItem(POINT{-5000, 0}, &b)) << "off the array";
    EXPECT_TRUE(m_log.HasError("item not on tile"));
    EXPECT_TRUE(m_map.RemoveItem(pt, &a));
}

TEST_F(MapContainerTest, TileRefusesItemPastItsCapacity)
{
    std::vector<CMapItem> items(CMapContainer::MAX_TILE_ITEMS + 1);
    const POINT pt = m_map.WorldToTile(POINT{512, 256});
    for (int i = 0; i < CMapContainer::MAX_TILE_ITEMS; ++i)
        ASSERT_TRUE(m_map.AddItem(pt, &items[i])) << i;
    EXPECT_FALSE(m_map.AddItem(pt, &items.back()));
    // The expected text is the failed condition itself, so changing that expression in AddItem
    // means changing it here.
    EXPECT_TRUE(m_log.HasError("!m_LayerListCache.AddData(tile.GetLayerListPointer(), pItem)"));
    for (int i = 0; i < CMapContainer::MAX_TILE_ITEMS; ++i)
        ASSERT_TRUE(m_map.RemoveItem(pt, &items[i])) << i;
}

TEST_F(MapContainerTest, TilesOffTheMapRefuseItemsAsFalse)
{
    CMapItem a;
    const POINT ptIn = m_map.WorldToTile(POINT{512, 256});
    // The last case lies 40 steps from a tile that is on the map, close enough to catch a check
    // that only turns away far points.
    const POINT cases[] = {{-5000, 0}, {0, -5000}, {100000, 100000}, {ptIn.x - 40, ptIn.y}};
    ASSERT_TRUE(m_map.AddItem(ptIn, &a));
    for (const POINT& pt : cases) {
        EXPECT_FALSE(m_map.GetTile(pt).IsValid());
        CMapItem b;
        EXPECT_FALSE(m_map.AddItem(pt, &b)) << pt.x << "," << pt.y;
        // The target is refused without the item being lost from its source tile, which the next
        // check confirms.
        EXPECT_FALSE(m_map.MoveItem(ptIn, pt, &a)) << pt.x << "," << pt.y;
        EXPECT_TRUE(m_map.GetTile(ptIn).Contains(&a)) << "a refused move leaves the item in place";
    }
    EXPECT_TRUE(m_log.HasError("!tile.IsValid()"));
    EXPECT_FALSE(m_map.AddItem(ptIn, nullptr));
    EXPECT_TRUE(m_map.RemoveItem(ptIn, &a));
}

TEST_F(MapContainerTest, MoveCarriesItemBetweenTiles)
{
    CMapItem a;
    const POINT ptFrom = m_map.WorldToTile(POINT{512, 256});
    const POINT ptTo{ptFrom.x + 1, ptFrom.y};
    ASSERT_TRUE(m_map.AddItem(ptFrom, &a));
    EXPECT_TRUE(m_map.MoveItem(ptFrom, ptTo, &a));
    EXPECT_EQ(m_map.GetTile(ptFrom).GetItemCount(), 0);
    EXPECT_TRUE(m_map.GetTile(ptTo).Contains(&a));
    EXPECT_FALSE(m_map.MoveItem(ptFrom, ptTo, &a)) << "not on the source tile";
    EXPECT_TRUE(m_map.RemoveItem(ptTo, &a));
}

TEST_F(MapContainerTest, SnapshotStopsAtBufferSizeAndEmptyAreaIsFalse)
{
    CMapItem a, b, c;
    const POINT pt = m_map.WorldToTile(POINT{512, 256});
    ASSERT_TRUE(m_map.AddItem(pt, &a));
    ASSERT_TRUE(m_map.AddItem(pt, &b));
    ASSERT_TRUE(m_map.AddItem(POINT{pt.x + 1, pt.y}, &c));
    SMapItemRecord records[8];
    // The count goes in as the size of the buffer and comes out as the number of records written,
    // so it has to be set again before each call.
    int32_t lCount = 8;
    ASSERT_TRUE(m_map.SnapshotItemByWorldRect(RECT{0, 0, 1024, 512}, lCount, records));
    EXPECT_EQ(lCount, 3);
    lCount = 3;
    ASSERT_TRUE(m_map.SnapshotItemByWorldRect(RECT{0, 0, 1024, 512}, lCount, records));
    EXPECT_EQ(lCount, 3);
    EXPECT_TRUE(m_log.errors.empty()) << "an exactly full buffer lost nothing";
    lCount = 2;
    ASSERT_TRUE(m_map.SnapshotItemByWorldRect(RECT{0, 0, 1024, 512}, lCount, records));
    EXPECT_EQ(lCount, 2);
    EXPECT_TRUE(m_log.HasError("more items than the 2 records")) << "a cut snapshot says so";
    lCount = 8;
    EXPECT_FALSE(m_map.SnapshotItemByWorldRect(RECT{1024, 512, 2048, 1024}, lCount, records));
    EXPECT_EQ(lCount, 0);
    lCount = 0;
    EXPECT_FALSE(m_map.SnapshotItemByWorldRect(RECT{0, 0, 1024, 512}, lCount, records));
    EXPECT_TRUE(m_map.RemoveItem(pt, &a));
    EXPECT_TRUE(m_map.RemoveItem(pt, &b));
    EXPECT_TRUE(m_map.RemoveItem(POINT{pt.x + 1, pt.y}, &c));
}

TEST(MapContainer, ClearMapReleasesLoadedItemsButNotRunTimeOnes)
{
    CMapContainer map;
    ASSERT_TRUE(map.InitMap(1024, 512, RECT{0, 0, 1024, 512}));
    const POINT pt = map.WorldToTile(POINT{256, 128});
    // Items from the map file are the map's: the sanitizer's leak check holds their release.
    ASSERT_TRUE(map.AddLoadedItem(pt, new CMapItem));
    ASSERT_TRUE(map.AddLoadedItem(pt, new CMapItem));
    ASSERT_TRUE(map.AddLoadedItem(POINT{pt.x + 1, pt.y}, new CMapItem));
    // A run-time item stays its owner's: releasing it here would free a stack object.
    CMapItem owned;
    ASSERT_TRUE(map.AddItem(pt, &owned));
    std::vector<SMapItemRecord> runTime;
    map.CollectRunTimeItems(runTime);
    // Three items came from the file and one was added at run time; only the last is collected,
    // though it shares its tile with two of the others.
    ASSERT_EQ(runTime.size(), 1u);
    EXPECT_EQ(runTime[0].pItem, &owned);
    EXPECT_EQ(runTime[0].x, pt.x);
    map.ClearMap();
    EXPECT_EQ(map.GetRowLength(), 0);
    map.CollectRunTimeItems(runTime);
    // The vector still held one record from the first call, so an empty result also shows that the
    // call replaces its contents.
    EXPECT_TRUE(runTime.empty());
}

TEST(MapContainer, LoadedItemTakenOffTheMapIsNoLongerTheMaps)
{
    CMapContainer map;
    ASSERT_TRUE(map.InitMap(1024, 512, RECT{0, 0, 1024, 512}));
    const POINT pt = map.WorldToTile(POINT{256, 128});
    CMapItem item;
    ASSERT_TRUE(map.AddLoadedItem(pt, &item));
    EXPECT_TRUE(map.IsLoadedItem(&item));
    // A move keeps it the map's; a removal hands it to the remover.
    ASSERT_TRUE(map.MoveItem(pt, POINT{pt.x + 1, pt.y}, &item));
    EXPECT_TRUE(map.IsLoadedItem(&item));
    ASSERT_TRUE(map.RemoveItem(POINT{pt.x + 1, pt.y}, &item));
    EXPECT_FALSE(map.IsLoadedItem(&item));
    // Putting the item back with AddItem makes it a run-time item, although it was a loaded one
    // before.
    ASSERT_TRUE(map.AddItem(pt, &item));
    EXPECT_FALSE(map.IsLoadedItem(&item));
    map.ClearMap();  // does not release the stack item
}

TEST(MapContainer, InitMapRefusesBadSizes)
{
    test::CaptureLog log;
    g_pLog = &log;
    CMapContainer map;
    EXPECT_FALSE(map.InitMap(0, 512, RECT{0, 0, 1024, 512}));
    EXPECT_FALSE(map.InitMap(1024, -1, RECT{0, 0, 1024, 512}));
    // The load window is checked like the map size: a width of 0 is refused, and so is one of 1 <<
    // 30. The last call shows that refused sizes leave the container usable.
    EXPECT_FALSE(map.InitMap(1024, 512, RECT{0, 0, 0, 512}));
    EXPECT_FALSE(map.InitMap(1024, 512, RECT{0, 0, 1 << 30, 512}));
    EXPECT_TRUE(map.InitMap(5120, 2560, RECT{0, 0, 5120, 2560}));
    EXPECT_EQ(map.GetRowLength(), 160);
    EXPECT_EQ(map.GetRowCount(), 159);
    // The log is a local, so the global must let go of it before the function returns. Only
    // EXPECTs stand above, so a failed check does not skip this line.
    g_pLog = GetNullLog();
}

}  // namespace
