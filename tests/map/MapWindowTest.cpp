// The map's load window moving over a map file: the activity window drives the reader's window
// moves on the real map object, and after each move the blocks of the window, and only those,
// stand on their tiles with their decorations; run-time items and tile flags survive their
// block leaving.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/EngineGlobals.h"
#include "common/GlobalSetting.h"
#include "display/BasicMgr.h"
#include "display/MapItem.h"
#include "display/StaticObj.h"
#include "map/MapActiveWnd.h"
#include "map/MapContainer.h"
#include "map/MapFormat.h"
#include "map/MapView.h"
#include "tests/support/CaptureLog.h"
#include "tools/MapWriter.h"
#include "tools/MemFileSystem.h"

namespace {

// Decorations: one on the corner tile of every block (picture id = block index) and one on the
// block's last tile (1000 + index), so a block copied to the wrong place shows. The map's last
// column of blocks is half wide, so the window also meets blocks cut by the map's edge. The
// corner tiles also carry every flag bit a map file can give.
constexpr int32_t LAST_TILE_ID = 1000;
constexpr uint16_t FILE_FLAGS = 0xFFFF;
constexpr int32_t BLOCK_TILES = MAP_BLOCK_ROWS * MAP_BLOCK_STEPS;

// Moves the map's window as the map manager's listener does.
class WindowListener : public IMapBlockListener {
public:
    WindowListener(CMapContainer& map, CMapView& view, CMapActiveWnd& wnd) : m_map(map), m_view(view), m_wnd(wnd) {}

    void OnWindowMove(int32_t lCode, int32_t dx, int32_t dy) override
    {
        calls.push_back("move " + std::to_string(lCode) + " " + std::to_string(dx) + " " + std::to_string(dy));
        const RECT& rc = m_wnd.GetLoadWindow();
        POINT origin = m_map.WorldToTile(POINT{rc.left * MAP_BLOCK_WIDTH, rc.top * MAP_BLOCK_HEIGHT});
        origin.y += 1 - (rc.bottom - rc.top) * MAP_BLOCK_HEIGHT / 32;
        SMapBlockRecord records[CMapActiveWnd::MAX_RECORDS];
        int32_t lRows = 0, lColumns = 0;
        m_wnd.BuildBlockRecords(lRows, lColumns, records, lCode);
        EXPECT_TRUE(
            m_view.ShiftWindow(records, lRows, lColumns, MAP_BLOCK_ROWS, MAP_BLOCK_STEPS, lCode, origin, dx, dy));
    }
    void OnBlockEnter(int32_t, int32_t) override {}
    void OnBlockLeave(int32_t, int32_t) override {}

    std::vector<std::string> calls;

private:
    CMapContainer& m_map;
    CMapView& m_view;
    CMapActiveWnd& m_wnd;
};

POINT BlockCentre(int32_t bx, int32_t by) { return POINT{bx * 1024 + 512, by * 512 + 256}; }

class MapWindowTest : public ::testing::Test {
protected:
    static constexpr int32_t BLOCKS_X = 16;
    static constexpr int32_t BLOCKS_Y = 9;

    void SetUp() override
    {
        m_pOldLog = g_pLog;
        g_pLog = &m_log;
        m_lOldW = g_GlobalSetting.m_lWidth;
        m_lOldH = g_GlobalSetting.m_lHeight;
        g_GlobalSetting.m_lWidth = 1024;
        g_GlobalSetting.m_lHeight = 768;
        WriteMap(BLOCKS_X * 1024 - 512, BLOCKS_Y * 512);
    }
    void WriteMap(int32_t lWidth, int32_t lHeight)
    {
        tools::MapWriter writer(lWidth, lHeight, "Window");
        m_layout = writer.GetLayout();
        for (int32_t b = 0; b < m_layout.lBlocks; ++b) {
            const POINT first = FirstTile(b);
            const POINT last = LastTile(b);
            ASSERT_TRUE(writer.AddItem(first.x, first.y, CID_STATIC_OBJ, b));
            ASSERT_TRUE(writer.AddTileFlags(first.x, first.y, FILE_FLAGS));
            ASSERT_TRUE(writer.AddItem(last.x, last.y, CID_STATIC_OBJ, LAST_TILE_ID + b));
        }
        m_fs.Add("w.map", writer.Write());
        IFileObject* pFile = m_fs.GetFile("w.map");
        ASSERT_TRUE(m_view.LoadFile(pFile));
        pFile->Release();
    }
    void TearDown() override
    {
        m_map.ClearMap();
        g_pLog = m_pOldLog;
        g_GlobalSetting.m_lWidth = m_lOldW;
        g_GlobalSetting.m_lHeight = m_lOldH;
    }

    POINT FirstTile(int32_t b) const
    {
        const POINT corner = GetMapBlockOrigin(m_layout, b);
        return MapCornerTile(m_layout.lHeight, corner.x, corner.y);
    }
    // Rows and steps of the block's walk inside the map.
    void BlockSize(int32_t b, int32_t& lRows, int32_t& lSteps) const
    {
        const POINT corner = GetMapBlockOrigin(m_layout, b);
        GetMapBlockSize(m_layout, corner.x, corner.y, lRows, lSteps);
    }
    POINT LastTile(int32_t b) const
    {
        int32_t lRows = 0, lSteps = 0;
        BlockSize(b, lRows, lSteps);
        return MapZigzagTile(FirstTile(b), lSteps, lRows * lSteps - 1);
    }
    POINT TileInBlock(int32_t bx, int32_t by, int32_t k) const
    {
        return MapZigzagTile(FirstTile(by * m_layout.lBlocksX + bx), MAP_BLOCK_STEPS, k);
    }

    // The view centred on the block: the first load, then the activity window's code 8.
    void Open(int32_t bx, int32_t by)
    {
        const POINT c = BlockCentre(bx, by);
        RECT rcView{c.x - 512, c.y - 384, c.x + 512, c.y + 384};
        ASSERT_TRUE(m_view.OnLoadMap112(rcView));
        ASSERT_TRUE(m_wnd.Init(&m_listener, m_layout.lWidth, m_layout.lHeight, c));
    }
    bool MoveTo(int32_t bx, int32_t by) { return m_wnd.Update(BlockCentre(bx, by)); }

    // The decoration standing alone on the tile, if it is one of ours.
    int32_t DecorationAt(const POINT& pt) const
    {
        const CMapTile& tile = m_map.GetTile(pt);
        if (!tile.IsValid() || tile.GetX() != pt.x || tile.GetY() != pt.y)
            return -1;
        for (int32_t i = 0; i < tile.GetItemCount(); ++i) {
            auto* pObj = dynamic_cast<CStaticObj*>(tile.GetItem(i));
            if (pObj && m_map.IsLoadedItem(pObj))
                return pObj->GetResID();
        }
        return -1;
    }

    // Every block of the window stands with both its decorations, nothing else does, and the
    // items on the map's tiles are exactly those plus the run-time ones.
    void ExpectWindow(const RECT& rcBlocks, int32_t lRunTimeInWindow = 0)
    {
        EXPECT_EQ(m_wnd.GetLoadWindow().left, rcBlocks.left);
        EXPECT_EQ(m_wnd.GetLoadWindow().top, rcBlocks.top);
        int32_t lInside = 0;
        for (int32_t by = 0; by < m_layout.lBlocksY; ++by) {
            for (int32_t bx = 0; bx < m_layout.lBlocksX; ++bx) {
                const int32_t b = by * m_layout.lBlocksX + bx;
                const bool bIn =
                    bx >= rcBlocks.left && bx < rcBlocks.right && by >= rcBlocks.top && by < rcBlocks.bottom;
                lInside += bIn;
                if (bIn) {
                    EXPECT_EQ(DecorationAt(FirstTile(b)), b) << "block " << bx << "," << by;
                    EXPECT_EQ(DecorationAt(LastTile(b)), LAST_TILE_ID + b) << "block " << bx << "," << by;
                    // Exactly the block's tiles inside the map are valid, none past its edge.
                    int32_t lRows = 0, lSteps = 0, lValid = 0;
                    BlockSize(b, lRows, lSteps);
                    for (int32_t k = 0; k < BLOCK_TILES; ++k)
                        lValid += m_map.IsValidTile(MapZigzagTile(FirstTile(b), MAP_BLOCK_STEPS, k));
                    EXPECT_EQ(lValid, lRows * lSteps) << "block " << bx << "," << by;
                } else {
                    EXPECT_FALSE(m_map.IsValidTile(FirstTile(b))) << "block " << bx << "," << by;
                    EXPECT_FALSE(m_map.IsValidTile(LastTile(b))) << "block " << bx << "," << by;
                }
            }
        }
        // Every item on a valid tile of the map's blocks, counted once: no stale copies anywhere.
        int32_t lItems = 0;
        for (int32_t b = 0; b < m_layout.lBlocks; ++b) {
            for (int32_t k = 0; k < BLOCK_TILES; ++k) {
                const CMapTile& tile = m_map.GetTile(MapZigzagTile(FirstTile(b), MAP_BLOCK_STEPS, k));
                if (tile.IsValid())
                    lItems += tile.GetItemCount();
            }
        }
        EXPECT_EQ(lItems, 2 * lInside + lRunTimeInWindow);
        std::vector<SMapItemRecord> records(1024);
        int32_t lCount = static_cast<int32_t>(records.size());
        m_map.SnapshotItemByWorldRect(m_map.GetMapRect(), lCount, records.data());
        // Each item is reported at a tile whose centre lies in its block.
        for (int32_t i = 0; i < lCount; ++i) {
            auto* pObj = dynamic_cast<CStaticObj*>(records[i].pItem);
            if (!pObj || !m_map.IsLoadedItem(pObj))
                continue;
            const int32_t b = pObj->GetResID() % LAST_TILE_ID;
            const POINT world = m_map.TileToWorld(POINT{records[i].x, records[i].y});
            const POINT corner = GetMapBlockOrigin(m_layout, b);
            EXPECT_TRUE(world.x >= corner.x && world.x < corner.x + 1024 && world.y >= corner.y &&
                        world.y < corner.y + 512)
                << "item " << pObj->GetResID() << " at " << world.x << "," << world.y;
        }
    }

    // The 5 x 5 blocks around the centre block, kept inside the map, cut where it is smaller.
    RECT WindowAround(int32_t bx, int32_t by) const
    {
        const int32_t left = std::clamp(bx - 2, 0, std::max(0, m_layout.lBlocksX - 5));
        const int32_t top = std::clamp(by - 2, 0, std::max(0, m_layout.lBlocksY - 5));
        return RECT{left, top, std::min(left + 5, m_layout.lBlocksX), std::min(top + 5, m_layout.lBlocksY)};
    }

    test::CaptureLog m_log;
    ILog* m_pOldLog = nullptr;
    int32_t m_lOldW = 0;
    int32_t m_lOldH = 0;
    tools::MemFileSystem m_fs;
    SMapLayout m_layout;
    CMapContainer m_map;
    CMapView m_view{&m_map};
    CMapActiveWnd m_wnd;
    WindowListener m_listener{m_map, m_view, m_wnd};
};

TEST_F(MapWindowTest, FirstLoadHoldsTheWindowAroundTheView)
{
    Open(6, 4);
    EXPECT_EQ(m_listener.calls, std::vector<std::string>{"move 8 0 0"});
    ExpectWindow(WindowAround(6, 4));
}

TEST_F(MapWindowTest, MapSmallerThanTheWindowLoadsWhollyAndNothingPastItsEdges)
{
    WriteMap(3 * 1024 - 200, 2 * 512 - 100);  // 3 x 2 blocks, the last ones cut
    Open(1, 1);
    ExpectWindow(RECT{0, 0, 3, 2});
    // The first window started left of and above the map; none of that stays valid.
    for (const POINT& world : {POINT{-512, 256}, POINT{-2048, -1024}, POINT{512, -256}, POINT{3500, 300}})
        EXPECT_FALSE(m_map.IsValidTile(m_map.WorldToTile(world))) << world.x << "," << world.y;
    CMapItem item;
    const POINT pt = TileInBlock(2, 1, 5);
    ASSERT_TRUE(m_map.AddItem(pt, &item));
    for (const POINT& to : {POINT{0, 0}, POINT{2, 0}, POINT{2, 1}, POINT{0, 1}})
        EXPECT_FALSE(MoveTo(to.x, to.y));
    EXPECT_EQ(m_listener.calls.size(), 1u);
    ExpectWindow(RECT{0, 0, 3, 2}, 1);
    EXPECT_TRUE(m_map.RemoveItem(pt, &item));
}

TEST_F(MapWindowTest, EveryMoveLoadsTheNewBlocksAndKeepsTheOldOnesInPlace)
{
    struct Case {
        int32_t dx, dy;
        const char* szMove;
    } cases[] = {
        {0, -1, "move 0 0 -1"}, {1, -1, "move 1 1 -1"}, {1, 0, "move 2 1 0"},   {1, 1, "move 3 1 1"},
        {0, 1, "move 4 0 1"},   {-1, 1, "move 5 -1 1"}, {-1, 0, "move 6 -1 0"}, {-1, -1, "move 7 -1 -1"},
        {3, 0, "move 2 3 0"},   {-3, 2, "move 5 -3 2"}, {2, -2, "move 1 2 -2"}, {0, 3, "move 4 0 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szMove);
        m_map.ClearMap();
        m_listener.calls.clear();
        Open(6, 4);
        ASSERT_TRUE(MoveTo(6 + c.dx, 4 + c.dy));
        EXPECT_EQ(m_listener.calls.back(), c.szMove);
        ExpectWindow(WindowAround(6 + c.dx, 4 + c.dy));
    }
}

TEST_F(MapWindowTest, ATravelAcrossTheMapAndBackKeepsEveryBlockRight)
{
    Open(2, 2);
    const POINT path[] = {{3, 2}, {4, 3}, {5, 4}, {8, 4}, {11, 6}, {11, 5}, {13, 5}, {15, 8}, {12, 7},
                          {10, 4}, {9, 3}, {9, 6}, {6, 6}, {2, 2}};
    for (const POINT& pt : path) {
        SCOPED_TRACE(std::to_string(pt.x) + "," + std::to_string(pt.y));
        MoveTo(pt.x, pt.y);
        ExpectWindow(WindowAround(pt.x, pt.y));
    }
}

TEST_F(MapWindowTest, JumpOfSixBlocksReloadsTheWindow)
{
    Open(4, 4);
    ASSERT_TRUE(MoveTo(10, 4));
    EXPECT_EQ(m_listener.calls.back(), "move 8 6 0");
    ExpectWindow(WindowAround(10, 4));
}

TEST_F(MapWindowTest, RunTimeItemsSurviveTheirBlockLeavingAndComingBack)
{
    Open(6, 4);  // window 4..9
    // Run-time items belong to the test: the map releasing one would be a double free.
    CMapItem creature, magic;
    const POINT ptDecorated = FirstTile(3 * m_layout.lBlocksX + 4);  // left column, with a decoration
    const POINT ptPlain = TileInBlock(4, 5, 100);
    ASSERT_TRUE(m_map.AddItem(ptDecorated, &creature));
    ASSERT_TRUE(m_map.AddItem(ptPlain, &magic));
    EXPECT_FALSE(m_map.IsLoadedItem(&creature));

    ASSERT_TRUE(MoveTo(8, 4));  // window 6..11: column 4 and 5 leave
    EXPECT_FALSE(m_map.IsValidTile(ptDecorated));
    EXPECT_TRUE(m_map.IsParked(ptDecorated, &creature));
    EXPECT_TRUE(m_map.IsParked(ptPlain, &magic));
    EXPECT_EQ(m_map.GetParkedCount(), 2);
    ExpectWindow(WindowAround(8, 4));

    ASSERT_TRUE(MoveTo(6, 4));  // back
    EXPECT_EQ(m_map.GetParkedCount(), 0);
    const CMapTile& tile = m_map.GetTile(ptDecorated);
    ASSERT_EQ(tile.GetItemCount(), 2);
    EXPECT_TRUE(m_map.IsLoadedItem(tile.GetItem(0))) << "the decoration first, as on the first load";
    EXPECT_EQ(tile.GetItem(1), &creature);
    EXPECT_TRUE(m_map.GetTile(ptPlain).Contains(&magic));
    ExpectWindow(WindowAround(6, 4), 2);

    // A reload (a jump of six) parks them too, and brings them back with their block.
    ASSERT_TRUE(MoveTo(12, 4));
    EXPECT_EQ(m_map.GetParkedCount(), 2);
    ASSERT_TRUE(MoveTo(6, 4));
    EXPECT_EQ(m_map.GetParkedCount(), 0);
    EXPECT_EQ(m_map.GetTile(ptDecorated).GetItem(1), &creature);
    EXPECT_TRUE(m_map.RemoveItem(ptDecorated, &creature));
    EXPECT_TRUE(m_map.RemoveItem(ptPlain, &magic));
}

TEST_F(MapWindowTest, ParkedItemsCanBeRemovedAndMovedButNotMovedOutOfTheWindow)
{
    Open(6, 4);  // window 4..9
    CMapItem a, b, c;
    const POINT ptA = TileInBlock(4, 4, 10);
    const POINT ptB = TileInBlock(4, 4, 11);
    const POINT ptC = TileInBlock(6, 4, 12);
    ASSERT_TRUE(m_map.AddItem(ptA, &a));
    ASSERT_TRUE(m_map.AddItem(ptB, &b));
    ASSERT_TRUE(m_map.AddItem(ptC, &c));
    ASSERT_TRUE(MoveTo(8, 4));  // column 4 leaves
    ASSERT_TRUE(m_map.IsParked(ptA, &a));

    // Parked: removed, or moved back into the window.
    EXPECT_TRUE(m_map.RemoveItem(ptA, &a));
    EXPECT_FALSE(m_map.IsParked(ptA, &a));
    EXPECT_FALSE(m_map.RemoveItem(ptA, &a)) << "not there any more";
    EXPECT_TRUE(m_log.HasError("item not on tile"));
    const POINT ptInside = TileInBlock(7, 4, 40);
    EXPECT_TRUE(m_map.MoveItem(ptB, ptInside, &b));
    EXPECT_TRUE(m_map.GetTile(ptInside).Contains(&b));
    EXPECT_EQ(m_map.GetParkedCount(), 0);

    // Into a block outside the window, or off the map: refused, the item stays.
    const POINT ptOutside = TileInBlock(4, 4, 20);
    const POINT ptOffMap{-500, -500};
    EXPECT_FALSE(m_map.MoveItem(ptC, ptOutside, &c));
    EXPECT_FALSE(m_map.MoveItem(ptC, ptOffMap, &c));
    EXPECT_FALSE(m_map.AddItem(ptOutside, &a));
    EXPECT_TRUE(m_map.GetTile(ptC).Contains(&c));

    ASSERT_TRUE(MoveTo(6, 4));  // column 4 comes back without them
    EXPECT_EQ(m_map.GetTile(ptA).GetItemCount(), 0);
    EXPECT_EQ(m_map.GetTile(ptB).GetItemCount(), 0);
    EXPECT_TRUE(m_map.RemoveItem(ptInside, &b));
    EXPECT_TRUE(m_map.RemoveItem(ptC, &c));
}

TEST_F(MapWindowTest, ClearMapReleasesDecorationsAndLeavesRunTimeItemsToTheirOwners)
{
    Open(6, 4);
    auto pOnTile = std::make_unique<CMapItem>();
    auto pParked = std::make_unique<CMapItem>();
    ASSERT_TRUE(m_map.AddItem(TileInBlock(6, 4, 3), pOnTile.get()));
    ASSERT_TRUE(m_map.AddItem(TileInBlock(4, 4, 3), pParked.get()));
    ASSERT_TRUE(MoveTo(8, 4));
    std::vector<SMapItemRecord> runTime;
    m_map.CollectRunTimeItems(runTime);
    ASSERT_EQ(runTime.size(), 2u);
    m_map.ClearMap();  // the leak checker holds the decorations' release
    EXPECT_EQ(m_map.GetParkedCount(), 0);
    EXPECT_FALSE(m_map.RemoveItem(TileInBlock(4, 4, 3), pParked.get()));
}

// Blocked and shield bits set by things: counted per bit, kept while their tile is out of the
// window, back when it returns, never from the file, gone with the map.
TEST_F(MapWindowTest, RunTimeTileFlagsAreCountedAndComeBackWithTheirTile)
{
    Open(6, 4);  // window 4..8
    const POINT ptIn = FirstTile(4 * m_layout.lBlocksX + 4);  // left column, with the file's flags
    const POINT ptOut = TileInBlock(11, 4, 100);             // outside the window
    const DWORD dwFileBits = FILE_FLAGS & ~(MAP_TILE_FLAG_VALID | MAP_TILE_FLAG_SINGLE);
    auto flags = [&](const POINT& pt) { return m_map.GetTile(pt).GetFlags(); };
    EXPECT_EQ(flags(ptIn) & dwFileBits, dwFileBits);
    EXPECT_EQ(flags(ptIn) & MAP_TILE_FLAG_RUN_TIME, 0u) << "a map file never sets them";

    // Two setters of blocked, one of shield; the first blocked removal leaves the other's.
    ASSERT_TRUE(m_map.AddRunTimeFlag(ptIn, MAP_TILE_FLAG_BLOCKED));
    ASSERT_TRUE(m_map.AddRunTimeFlag(ptIn, MAP_TILE_FLAG_BLOCKED | MAP_TILE_FLAG_SHIELD));
    ASSERT_TRUE(m_map.RemoveRunTimeFlag(ptIn, MAP_TILE_FLAG_BLOCKED));
    EXPECT_EQ(flags(ptIn) & MAP_TILE_FLAG_RUN_TIME, MAP_TILE_FLAG_RUN_TIME);
    EXPECT_EQ(m_map.GetRunTimeFlagCount(ptIn, MAP_TILE_FLAG_BLOCKED), 1);
    ASSERT_TRUE(m_map.AddRunTimeFlag(ptOut, MAP_TILE_FLAG_BLOCKED));
    EXPECT_FALSE(m_map.IsValidTile(ptOut));

    // Three blocks right: ptIn's block leaves, ptOut's comes in with its bit.
    ASSERT_TRUE(MoveTo(9, 4));
    EXPECT_EQ(m_listener.calls.back(), "move 2 3 0");
    EXPECT_FALSE(m_map.IsValidTile(ptIn));
    ASSERT_TRUE(m_map.IsValidTile(ptOut));
    EXPECT_TRUE(m_map.GetTile(ptOut).TestFlag(MAP_TILE_FLAG_BLOCKED));
    EXPECT_FALSE(m_map.GetTile(ptOut).TestFlag(MAP_TILE_FLAG_SHIELD));

    // And back: both bits return beside the file's.
    ASSERT_TRUE(MoveTo(6, 4));
    EXPECT_EQ(m_listener.calls.back(), "move 6 -3 0");
    EXPECT_EQ(flags(ptIn) & MAP_TILE_FLAG_RUN_TIME, MAP_TILE_FLAG_RUN_TIME);
    EXPECT_EQ(flags(ptIn) & dwFileBits, dwFileBits);
    EXPECT_FALSE(m_map.IsValidTile(ptOut));
    EXPECT_EQ(m_map.GetRunTimeFlagCount(ptOut, MAP_TILE_FLAG_BLOCKED), 1);

    // The last blocked setter clears the bit and only that bit; a removal nobody set is refused.
    ASSERT_TRUE(m_map.RemoveRunTimeFlag(ptIn, MAP_TILE_FLAG_BLOCKED));
    EXPECT_EQ(flags(ptIn) & MAP_TILE_FLAG_RUN_TIME, MAP_TILE_FLAG_SHIELD);
    EXPECT_EQ(flags(ptIn) & dwFileBits, dwFileBits);
    EXPECT_FALSE(m_map.RemoveRunTimeFlag(ptIn, MAP_TILE_FLAG_BLOCKED));
    EXPECT_TRUE(m_log.HasError("not set on tile"));
    EXPECT_EQ(m_map.GetRunTimeFlagCount(ptIn, MAP_TILE_FLAG_BLOCKED), 0);
    ASSERT_TRUE(m_map.AddRunTimeFlag(ptIn, MAP_TILE_FLAG_BLOCKED));
    EXPECT_TRUE(m_map.GetTile(ptIn).TestFlag(MAP_TILE_FLAG_BLOCKED)) << "the refused removal left no debt";

    // A reload (a jump of six) brings them back as well.
    ASSERT_TRUE(MoveTo(12, 4));
    ASSERT_TRUE(MoveTo(6, 4));
    EXPECT_EQ(flags(ptIn) & MAP_TILE_FLAG_RUN_TIME, MAP_TILE_FLAG_RUN_TIME);

    // Only the two run-time bits are taken; a call naming any other changes nothing.
    const DWORD dwBefore = flags(ptIn);
    EXPECT_FALSE(m_map.AddRunTimeFlag(ptIn, MAP_TILE_FLAG_SINGLE));
    EXPECT_FALSE(m_map.RemoveRunTimeFlag(ptIn, MAP_TILE_FLAG_VALID | MAP_TILE_FLAG_BLOCKED));
    EXPECT_TRUE(m_log.HasError("are not run-time flags"));
    EXPECT_EQ(flags(ptIn), dwBefore);
    EXPECT_EQ(m_map.GetRunTimeFlagCount(ptIn, MAP_TILE_FLAG_BLOCKED), 1);

    m_map.ClearMap();
    EXPECT_EQ(m_map.GetRunTimeFlagCount(ptIn, MAP_TILE_FLAG_SHIELD), 0);
    EXPECT_EQ(m_map.GetRunTimeFlagCount(ptOut, MAP_TILE_FLAG_BLOCKED), 0);
    EXPECT_FALSE(m_map.AddRunTimeFlag(ptIn, MAP_TILE_FLAG_BLOCKED));
    EXPECT_TRUE(m_log.HasError("no map for tile"));
}

}  // namespace
