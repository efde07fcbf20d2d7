/*
 * Checks how a map item keeps its flags, layer and position, and how it deals with the map that
 * holds it. The item reaches the map through the global g_pMapItemHost; the fixture points that at
 * a fake which logs each add and remove and, when it accepts an add, calls back into the item to
 * set its tile and report the viewport. Tests therefore compare two sides: the item's own state
 * and the order of the logged calls. The plain TEST cases use items that are never put on a map.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "common/MemStream.h"
#include "display/MapItem.h"
#include "display/MapItemHost.h"
#include "display/MapItemThing.h"
#include "display/ViewCmd.h"

// In POINT's own (global) namespace, where the test macros look for them.
static bool operator==(const POINT& a, const POINT& b)
{
    return a.x == b.x && a.y == b.y;
}

static void PrintTo(const POINT& pt, std::ostream* pOs)
{
    *pOs << "(" << pt.x << "," << pt.y << ")";
}

namespace {

// A map of plain 64 x 32 cells that files items as the map manager does: SetLoc, then
// the viewport. Every call is written down.
class FakeMap : public IMapItemHost {
public:
    // The layer is copied at the moment of the call, which lets a test see that an item was
    // removed under its old layer and added under its new one.
    struct Call {
        std::string strOp;
        POINT ptTile;
        int32_t lLayerValue;
    };

    bool AddItem(const POINT& ptTile, CMapItem* pItem) override
    {
        // Logged before the refusal check, so a refused add still counts as a call.
        m_Calls.push_back({"add", ptTile, pItem->GetLayerValue()});
        if (!m_bAddOk)
            return false;
        // The tile is set before the viewport is reported, so the item already knows its place
        // when it is told. A refused item gets neither call.
        pItem->SetLoc(ptTile);
        pItem->OnEnterViewport(true);
        return true;
    }
    bool RemoveItem(const POINT& ptTile, CMapItem* pItem) override
    {
        // Removal only logs and answers; the item's tile is left as it was.
        m_Calls.push_back({"remove", ptTile, pItem->GetLayerValue()});
        return m_bRemoveOk;
    }
    // The shifts round towards minus infinity, where a division would round towards zero: x = -1
    // gives tile -1 and y = -33 gives tile -2, so the offset within a tile is never negative.
    POINT WorldToTile(const POINT& ptWorld) override { return POINT{ptWorld.x >> 6, ptWorld.y >> 5}; }
    POINT TileToWorld(const POINT& ptTile) override { return POINT{ptTile.x * 64, ptTile.y * 32}; }

    std::vector<Call> m_Calls;
    // Set to false to make the map refuse; the item must then keep its own state in step with the
    // answer.
    bool m_bAddOk = true;
    bool m_bRemoveOk = true;
};

// An item with a footprint from one tile right to one tile down, as map objects have.
class FootItem : public CMapItem {
public:
    // Foot A is the origin of the tile one to the right, foot B that of the tile one down.
    void SetLoc(const POINT& ptTile) override { SetLocWithFootprint(ptTile, POINT{1, 0}, POINT{0, 1}); }
    bool OnEnterViewport(bool bEnter) override
    {
        // Counts entries only; leaving the viewport changes nothing.
        m_lEnterCount += bEnter ? 1 : 0;
        return true;
    }
    int32_t m_lEnterCount = 0;
};

class MapItemFixture : public testing::Test {
protected:
    // The previous host is saved in the initialiser, before the body overwrites the global.
    MapItemFixture() : m_pOldHost(g_pMapItemHost) { g_pMapItemHost = &m_Map; }
    // Runs before the members are destroyed, so the global never points at a dead FakeMap, and it
    // also undoes a host that a test installed itself.
    ~MapItemFixture() override { g_pMapItemHost = m_pOldHost; }

    // The getters take a point to fill in; these helpers share m_ptOut but return copies, so one
    // result does not disturb another.
    POINT Tile() { return m_Item.GetLoc(m_ptOut); }
    POINT RealWorld() { return m_Item.GetRealWorld(m_ptOut); }
    POINT TileOffset() { return m_Item.GetTileOffset(m_ptOut); }

    IMapItemHost* m_pOldHost;
    FakeMap m_Map;
    FootItem m_Item;
    POINT m_ptOut{-1, -1};
};

}  // namespace

TEST(MapItem, FreshItemIsEmptyNormalLayerAndConstantEverywhere)
{
    CMapItem item;
    // The outputs start with values that are not defaults, so a getter that writes nothing can be
    // told from one that writes zeros.
    POINT pt{7, 7};
    RECT rc{1, 2, 3, 4};
    int32_t x = 5, y = 6;
    EXPECT_EQ(item.TestFlag(0xFFFFFFFF), 0u);
    EXPECT_EQ(item.GetThing(), nullptr);
    EXPECT_EQ(item.GetLayerValue(), MAP_ITEM_LAYER_NORMAL);
    EXPECT_FALSE(item.IsInMap());
    EXPECT_FALSE(item.IsTop());
    EXPECT_EQ(item.GetLoc(pt), (POINT{0, 0}));
    EXPECT_EQ(item.GetTileOffset(pt), (POINT{0, 0}));
    EXPECT_EQ(item.GetRealWorld(pt), (POINT{0, 0}));
    EXPECT_EQ(item.GetFootA(), (POINT{0, 0}));
    EXPECT_EQ(item.GetFootB(), (POINT{0, 0}));
    EXPECT_EQ(item.GetDrawOffset(), (POINT{0, 0}));
    EXPECT_EQ(item.GetCID(), 0);
    EXPECT_EQ(item.OnCommand(3, 1, 2), 0);
    EXPECT_EQ(item.GetItemPropNum(ViewProp::Height), 0);
    // The count is 1 although frame 0 is null, so a caller must check the frame itself and not
    // rely on the count.
    EXPECT_EQ(item.GetFrameCount(), 1);
    EXPECT_EQ(item.GetFrame(0), nullptr);
    EXPECT_EQ(item.GetBitmap(), nullptr);
    // Leaves both arguments alone instead of clearing them.
    item.GetFrameOffset(0, x, y);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 6);
    EXPECT_TRUE(item.OnEnterViewport(true));
    EXPECT_TRUE(item.OnEnterViewport(false));
    // The rectangle surrounds the item's origin, yet the base class is never hit.
    EXPECT_FALSE(item.HitTest(RECT{-3, -3, 3, 3}));
    EXPECT_FALSE(item.QueryFirst(0));
    EXPECT_FALSE(item.QuerySecond(0));
    item.GetRect(rc);
    // The OR is zero only if all four sides were overwritten with zero.
    EXPECT_EQ(rc.left | rc.top | rc.right | rc.bottom, 0);
    EXPECT_FALSE(item.OnCreateItem(&x, sizeof(x)));
}

TEST(MapItem, BaseRefusesToSerialiseAndLeavesTheStreamWhereItWas)
{
    std::array<uint8_t, 8> abyData{1, 0, 0, 0, 2, 0, 0, 0};
    CMemStream stream(abyData.data(), static_cast<int32_t>(abyData.size()));
    // Starting in the middle tells an untouched position from one that was rewound to 0.
    stream.Seek(4);
    CMapItem item;
    EXPECT_FALSE(item.OnSerialize(&stream));
    EXPECT_EQ(stream.GetPos(), 4);
    EXPECT_EQ(stream.GetLeftSize(), 4);
    EXPECT_FALSE(item.OnSerialize(nullptr));
}

TEST(MapItem, ReleaseDeletesTheObject)
{
    struct Probe : CMapItem {
        // The flag lives outside the object, so it can be read after the object is gone.
        explicit Probe(bool* pDeleted) : m_pDeleted(pDeleted) {}
        ~Probe() override { *m_pDeleted = true; }
        bool* m_pDeleted;
    };
    bool bDeleted = false;
    CMapItem* pItem = new Probe(&bDeleted);
    pItem->Release();
    EXPECT_TRUE(bDeleted);
}

TEST(MapItem, SetThingAndLayerValueAreStored)
{
    CMapItem item;
    struct Thing : IMapItemThing {
        int32_t GetUID() const override { return 1; }
    } thing;
    IMapItemThing* pThing = &thing;
    // The thing is on the stack and is destroyed before the item, so the item may hold the pointer
    // but must not own it.
    item.SetThing(pThing);
    EXPECT_EQ(item.GetThing(), pThing);
    // Layer values are stored as given, negative ones included.
    item.SetLayerValue(-7);
    EXPECT_EQ(item.GetLayerValue(), -7);
    item.SetDrawOffset(POINT{3, -40});
    EXPECT_EQ(item.GetDrawOffset(), (POINT{3, -40}));
}

namespace {

struct FlagCase {
    const char* szName;
    DWORD dwSet;
    // Applied after dwSet; it may name bits that were not set.
    DWORD dwClear;
    DWORD dwTest;
    DWORD dwExpected;  // what the test answers
    bool bVisible;
};

std::ostream& operator<<(std::ostream& os, const FlagCase& c)
{
    return os << c.szName;
}

class MapItemFlags : public testing::TestWithParam<FlagCase> {};

// Bit 4 hides an item and bit 8 overrides that, so only 4 without 8 is invisible. Setting 1 | 4 |
// 16 and clearing 4 | 8 leaves 17: the 8 was not set and has no effect. A test returns the
// matching bits, not a yes or no: 35 set and 38 asked gives 34.
const FlagCase kFlags[] = {
    {"NoFlagsVisible", 0, 0, 0xFFFFFFFF, 0, true},
    {"HiddenIsInvisible", 4, 0, 0xFFFFFFFF, 4, false},
    {"HiddenButShownIsVisible", 4 | 8, 0, 0xFFFFFFFF, 12, true},
    {"ShownAloneIsVisible", 8, 0, 0xFFFFFFFF, 8, true},
    {"TestAnswersOnlyTheAskedBits", 1 | 2 | 32, 0, 2 | 4 | 32, 2 | 32, true},
    {"ClearRemovesOnlyItsBits", 1 | 4 | 16, 4 | 8, 0xFFFFFFFF, 1 | 16, true},
    {"ClearingTheShowBitHidesAgain", 4 | 8, 8, 0xFFFFFFFF, 4, false},
    {"HighBitsAreKept", 0x80000001, 1, 0xFFFFFFFF, 0x80000000, true},
};

}  // namespace

TEST_P(MapItemFlags, SetClearTestAndVisibility)
{
    const FlagCase& c = GetParam();
    CMapItem item;
    item.SetFlag(c.dwSet);
    item.ClearFlag(c.dwClear);
    EXPECT_EQ(item.TestFlag(c.dwTest), c.dwExpected);
    EXPECT_EQ(item.IsVisible(), c.bVisible);
}

INSTANTIATE_TEST_SUITE_P(Table, MapItemFlags, testing::ValuesIn(kFlags),
                         [](const testing::TestParamInfo<FlagCase>& info) { return info.param.szName; });

TEST_F(MapItemFixture, FootprintSetLocPlacesBothEndsAndTheTileOrigin)
{
    // Tile (3, 5) starts at 3 * 64 = 192, 5 * 32 = 160. The feet are the origins of tiles (4, 5)
    // and (3, 6).
    m_Item.SetLoc(POINT{3, 5});
    EXPECT_EQ(Tile(), (POINT{3, 5}));
    EXPECT_EQ(m_Item.GetWorld(), (POINT{192, 160}));
    EXPECT_EQ(m_Item.GetFootA(), (POINT{256, 160}));
    EXPECT_EQ(m_Item.GetFootB(), (POINT{192, 192}));
}

TEST_F(MapItemFixture, RealWorldIsTileOriginPlusTileOffset)
{
    m_Item.SetLoc(POINT{2, 1});
    m_Item.SetTileOffset(POINT{-5, 12});
    EXPECT_EQ(TileOffset(), (POINT{-5, 12}));
    // The tile's origin is (128, 32); adding (-5, 12) gives (123, 44).
    EXPECT_EQ(RealWorld(), (POINT{123, 44}));
}

TEST_F(MapItemFixture, AddToMapFilesTheItemOnceAndKeepsItsFirstTile)
{
    ASSERT_TRUE(m_Item.AddToMap(POINT{4, 2}));
    EXPECT_TRUE(m_Item.IsInMap());
    EXPECT_EQ(Tile(), (POINT{4, 2}));
    EXPECT_EQ(m_Item.m_lEnterCount, 1);

    // Adding an item that is already filed reports success but does not move it; changing its tile
    // takes MoveTo.
    EXPECT_TRUE(m_Item.AddToMap(POINT{9, 9}));
    EXPECT_EQ(Tile(), (POINT{4, 2}));
    EXPECT_EQ(m_Map.m_Calls.size(), 1u);
}

TEST_F(MapItemFixture, AddToMapFailsWhenTheMapRefuses)
{
    m_Map.m_bAddOk = false;
    EXPECT_FALSE(m_Item.AddToMap(POINT{4, 2}));
    EXPECT_FALSE(m_Item.IsInMap());
}

TEST_F(MapItemFixture, RemoveFromMapAsksTheMapOnlyWhenInIt)
{
    // An item that is not on the map counts as removed already, so this succeeds without a call.
    EXPECT_TRUE(m_Item.RemoveFromMap());
    EXPECT_TRUE(m_Map.m_Calls.empty());

    m_Item.AddToMap(POINT{4, 2});
    m_Map.m_bRemoveOk = false;
    EXPECT_FALSE(m_Item.RemoveFromMap());
    // A refused removal leaves the item marked as filed, which is what allows the retry below.
    EXPECT_TRUE(m_Item.IsInMap());

    m_Map.m_bRemoveOk = true;
    EXPECT_TRUE(m_Item.RemoveFromMap());
    EXPECT_FALSE(m_Item.IsInMap());
    // The log holds the add, the refused removal and the one that worked.
    ASSERT_EQ(m_Map.m_Calls.size(), 3u);
    EXPECT_EQ(m_Map.m_Calls[2].strOp, "remove");
    EXPECT_EQ(m_Map.m_Calls[2].ptTile, (POINT{4, 2}));
}

TEST_F(MapItemFixture, MoveToTheSameTileDoesNothing)
{
    m_Item.AddToMap(POINT{4, 2});
    m_Map.m_Calls.clear();
    EXPECT_TRUE(m_Item.MoveTo(POINT{4, 2}));
    EXPECT_TRUE(m_Map.m_Calls.empty());
}

TEST_F(MapItemFixture, MoveToAnotherTileRemovesThenAdds)
{
    m_Item.AddToMap(POINT{4, 2});
    m_Map.m_Calls.clear();
    EXPECT_TRUE(m_Item.MoveTo(POINT{6, 1}));
    // The removal must come first and carry the old tile: the add overwrites the item's tile, and
    // with it the place it was filed under.
    ASSERT_EQ(m_Map.m_Calls.size(), 2u);
    EXPECT_EQ(m_Map.m_Calls[0].strOp, "remove");
    EXPECT_EQ(m_Map.m_Calls[0].ptTile, (POINT{4, 2}));
    EXPECT_EQ(m_Map.m_Calls[1].strOp, "add");
    EXPECT_EQ(m_Map.m_Calls[1].ptTile, (POINT{6, 1}));
    EXPECT_EQ(Tile(), (POINT{6, 1}));
}

TEST_F(MapItemFixture, MoveToAnItemNotInTheMapAddsIt)
{
    // A new item's tile is already (0, 0), so this shows that the same-tile shortcut applies only
    // to items on the map.
    EXPECT_TRUE(m_Item.MoveTo(POINT{0, 0}));
    EXPECT_TRUE(m_Item.IsInMap());
    ASSERT_EQ(m_Map.m_Calls.size(), 1u);
    EXPECT_EQ(m_Map.m_Calls[0].strOp, "add");
}

namespace {

struct WorldCase {
    POINT ptWorld;
    POINT ptTile;
    POINT ptOffset;
};

std::ostream& operator<<(std::ostream& os, const WorldCase& c)
{
    return os << "(" << c.ptWorld.x << "," << c.ptWorld.y << ")";
}

class MapItemMoveToWorld : public MapItemFixture, public testing::WithParamInterface<WorldCase> {};

// 200 is 3 * 64 + 8 and 70 is 2 * 32 + 6. (63, 31) is the last point of tile (0, 0). For negative
// points the tile is rounded down: -1 is -1 * 64 + 63 and -33 is -2 * 32 + 31.
const WorldCase kWorlds[] = {
    {{0, 0}, {0, 0}, {0, 0}},
    {{200, 70}, {3, 2}, {8, 6}},
    {{63, 31}, {0, 0}, {63, 31}},
    {{-1, -33}, {-1, -2}, {63, 31}},
};

}  // namespace

TEST_P(MapItemMoveToWorld, LandsOnThePointsTileWithTheRestAsOffset)
{
    const WorldCase& c = GetParam();
    // An old offset that must be replaced; if it were added to, the sum checked below would be off
    // by 99.
    m_Item.SetTileOffset(POINT{99, 99});
    ASSERT_TRUE(m_Item.MoveToWorld(c.ptWorld));
    EXPECT_EQ(Tile(), c.ptTile);
    EXPECT_EQ(TileOffset(), c.ptOffset);
    EXPECT_EQ(RealWorld(), c.ptWorld);
}

INSTANTIATE_TEST_SUITE_P(Table, MapItemMoveToWorld, testing::ValuesIn(kWorlds));

TEST_F(MapItemFixture, MoveToWorldKeepsTheOffsetWhenTheMoveFails)
{
    m_Item.SetTileOffset(POINT{5, 5});
    m_Map.m_bAddOk = false;
    EXPECT_FALSE(m_Item.MoveToWorld(POINT{200, 70}));
    // The offset changes only once the move has succeeded, so a failure leaves the item where it
    // was.
    EXPECT_EQ(TileOffset(), (POINT{5, 5}));
}

TEST_F(MapItemFixture, WithoutAMapNothingIsPlaced)
{
    g_pMapItemHost = GetNullMapItemHost();
    EXPECT_FALSE(m_Item.AddToMap(POINT{1, 1}));
    EXPECT_FALSE(m_Item.MoveTo(POINT{1, 1}));
    EXPECT_FALSE(m_Item.MoveToWorld(POINT{100, 100}));
    EXPECT_FALSE(m_Item.IsInMap());
    m_Item.SetLoc(POINT{2, 2});
    // The null host supplies no coordinates, so the world position stays at the origin.
    EXPECT_EQ(m_Item.GetWorld(), (POINT{0, 0}));
    // Raising works without a map because an item that is not filed needs no refiling.
    m_Item.SetTop(true);
    EXPECT_EQ(m_Item.GetLayerValue(), MAP_ITEM_LAYER_TOP);
}

namespace {

class MapItemSetTop : public MapItemFixture, public testing::WithParamInterface<int32_t> {};

}  // namespace

// The layer held before raising is not remembered: whatever the parameter, lowering gives the
// normal layer.
TEST_P(MapItemSetTop, RaiseThenLowerEndsAtTheNormalLayer)
{
    m_Item.SetLayerValue(GetParam());
    m_Item.SetTop(true);
    EXPECT_TRUE(m_Item.IsTop());
    EXPECT_EQ(m_Item.GetLayerValue(), MAP_ITEM_LAYER_TOP);
    m_Item.SetTop(false);
    EXPECT_FALSE(m_Item.IsTop());
    EXPECT_EQ(m_Item.GetLayerValue(), MAP_ITEM_LAYER_NORMAL);
    // Not in the map: nothing to refile.
    EXPECT_TRUE(m_Map.m_Calls.empty());
}

INSTANTIATE_TEST_SUITE_P(Table, MapItemSetTop, testing::Values(5, 100, 2000, 100000, -1));

TEST_F(MapItemFixture, SetTopRefilesAnItemInTheMapInItsNewLayer)
{
    m_Item.AddToMap(POINT{4, 2});
    m_Map.m_Calls.clear();
    m_Item.SetTop(true);
    // The layer changes between the two calls, so the map removes the item under the value it was
    // filed with and adds it under the new one.
    ASSERT_EQ(m_Map.m_Calls.size(), 2u);
    EXPECT_EQ(m_Map.m_Calls[0].strOp, "remove");
    EXPECT_EQ(m_Map.m_Calls[0].lLayerValue, MAP_ITEM_LAYER_NORMAL);
    EXPECT_EQ(m_Map.m_Calls[1].strOp, "add");
    EXPECT_EQ(m_Map.m_Calls[1].ptTile, (POINT{4, 2}));
    EXPECT_EQ(m_Map.m_Calls[1].lLayerValue, MAP_ITEM_LAYER_TOP);
    EXPECT_TRUE(m_Item.IsInMap());

    m_Map.m_Calls.clear();
    // Asking for the state it already has causes no refiling.
    m_Item.SetTop(true);
    EXPECT_TRUE(m_Map.m_Calls.empty());
}

TEST_F(MapItemFixture, SetTopNeverFilesAnItemTwice)
{
    m_Item.AddToMap(POINT{4, 2});
    m_Map.m_Calls.clear();
    // Refuses the removal, the first half of the refiling.
    m_Map.m_bRemoveOk = false;
    m_Item.SetTop(true);
    // The map kept it, so it is not added again.
    ASSERT_EQ(m_Map.m_Calls.size(), 1u);
    EXPECT_TRUE(m_Item.IsInMap());

    m_Map.m_bRemoveOk = true;
    // Now the removal works and the add is refused: the item ends up off the map but with its new
    // layer, and has to be added again to be seen there.
    m_Map.m_bAddOk = false;
    m_Item.SetTop(false);
    EXPECT_FALSE(m_Item.IsInMap());
    EXPECT_EQ(m_Item.GetLayerValue(), MAP_ITEM_LAYER_NORMAL);
}
