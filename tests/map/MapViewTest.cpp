// Map files made by the map writer, read back through the format and the reader: header checks,
// the zigzag walk and its runs, items by class id, and broken files refused safely.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "common/EngineGlobals.h"
#include "common/GlobalSetting.h"
#include "display/BasicMgr.h"
#include "display/MapItem.h"
#include "map/MapFormat.h"
#include "map/MapView.h"
#include "tests/support/CaptureLog.h"
#include "tools/MapWriter.h"
#include "tools/MemFileSystem.h"

namespace {

using Bytes = std::vector<uint8_t>;
using TilePos = std::pair<int32_t, int32_t>;

// POINT has no ordering or equality operators, so tiles become pairs before they go into a set,
// serve as a map key or are compared in an EXPECT.
TilePos Pos(const POINT& pt) { return {pt.x, pt.y}; }

// Stores the value low byte first, the byte order of the file's u32 fields: 0xFFFFFFE0 becomes E0
// FF FF FF. There is no bounds check, so nPos + 3 must lie inside the buffer.
void SetU32(Bytes& bytes, size_t nPos, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        bytes[nPos + i] = static_cast<uint8_t>(v >> (8 * i));
}

// Reduces parsed tiles to their step numbers, so a test can compare where the records landed apart
// from the flags and items they carry.
std::vector<int32_t> Steps(const std::vector<SMapTileData>& tiles)
{
    std::vector<int32_t> steps;
    for (const SMapTileData& t : tiles)
        steps.push_back(t.lStep);
    return steps;
}

// A map object with the container's tile geometry that writes down what the reader gives it.
class FakeMap : public IMapLoadTarget {
public:
    // Only accepted items are in m_Owned, and the map holds one reference to each. A refused item
    // is left to the reader to release.
    ~FakeMap()
    {
        for (CMapItem* pItem : m_Owned)
            pItem->Release();
    }
    // The height stored here feeds WorldToTile, so the reader has to call this before it marks or
    // fills blocks. The call count lets tests prove that a refused file never got this far.
    bool InitMap(int32_t lWidth, int32_t lHeight, const RECT& rcLoad) override
    {
        ++m_nInits;
        m_lHeight = lHeight;
        m_lWidth = lWidth;
        m_rcLoad = rcLoad;
        return true;
    }
    // Walks the block with the same zigzag function the tests use for expected positions. Tiles
    // are only added to m_Valid and no unload removes them, so the set grows over the blocks a
    // test loads.
    void MarkValidTiles(const POINT& ptWorld, int32_t lRows, int32_t lSteps) override
    {
        m_Calls.push_back("mark");
        const POINT ptStart = WorldToTile(ptWorld);
        for (int32_t k = 0; k < lRows * lSteps; ++k)
            m_Valid.insert(Pos(MapZigzagTile(ptStart, lSteps, k)));
    }
    POINT WorldToTile(const POINT& ptWorld) const override { return MapCornerTile(m_lHeight, ptWorld.x, ptWorld.y); }
    bool IsValidTile(const POINT& ptTile) const override { return m_Valid.count(Pos(ptTile)) != 0; }
    // Flags are OR-ed into the entry, which starts at 0, so a second call for the same tile adds
    // bits and does not replace them.
    void AddTileFlags(const POINT& ptTile, uint16_t wFlags) override { m_Flags[Pos(ptTile)] |= wFlags; }
    // The item is noted before the refusal check, so m_Items counts the items offered and m_Owned
    // the items taken. Returning true takes over the caller's reference; returning false leaves it
    // with the caller.
    bool AddLoadedItem(const POINT& ptTile, CMapItem* pItem) override
    {
        m_Calls.push_back("item");
        m_Items.push_back({Pos(ptTile), pItem->GetCID()});
        if (m_bRefuseItems)
            return false;
        m_Owned.push_back(pItem);
        return true;
    }
    // The window moves are the real map's; here only the order of a block load is written down.
    void RestoreBlockItems(const POINT&, int32_t, int32_t) override { m_Calls.push_back("restore"); }
    void UnloadBlockTiles(const POINT&, int32_t, int32_t) override { m_Calls.push_back("unload"); }
    void ClearTiles() override {}
    void CopyBlockTiles(const POINT&, const POINT&, int32_t, int32_t) override {}
    void SetOrigin(const POINT&) override {}

    int m_nInits = 0;
    int32_t m_lWidth = 0;
    int32_t m_lHeight = 0;
    RECT m_rcLoad{};
    bool m_bRefuseItems = false;
    std::set<TilePos> m_Valid;
    std::map<TilePos, uint16_t> m_Flags;
    std::vector<std::pair<TilePos, int32_t>> m_Items;  // tile, class id
    std::vector<CMapItem*> m_Owned;
    std::vector<std::string> m_Calls;
};

// RecordBox is a free function without access to the fixture, so the boxes it catches go into a
// global. SetUp empties it, otherwise a box from one test would count in the next.
std::vector<std::string> g_Boxes;
void RecordBox(const char* szText, const char* szCaption) { g_Boxes.push_back(std::string(szText) + "|" + szCaption); }

class MapViewTest : public ::testing::Test {
protected:
    // Swaps the global log for one the test can inspect and fixes the screen at 1024 x 768, so
    // results do not depend on settings left by other tests. The old values are kept for TearDown,
    // which must put them back because m_log dies with the fixture.
    void SetUp() override
    {
        m_pOldLog = g_pLog;
        g_pLog = &m_log;
        m_lOldW = g_GlobalSetting.m_lWidth;
        m_lOldH = g_GlobalSetting.m_lHeight;
        g_GlobalSetting.m_lWidth = 1024;
        g_GlobalSetting.m_lHeight = 768;
        g_Boxes.clear();
        m_view.SetErrorBox(RecordBox);
    }
    void TearDown() override
    {
        g_pLog = m_pOldLog;
        g_GlobalSetting.m_lWidth = m_lOldW;
        g_GlobalSetting.m_lHeight = m_lOldH;
    }

    // Runs only the reading step. The file reference is dropped before OnLoadMap112 is called, so
    // the later steps cannot lean on this caller to keep the file object alive.
    bool ReadFile(const Bytes& bytes)
    {
        m_fs.Add("m.map", bytes);
        IFileObject* pFile = m_fs.GetFile("m.map");
        const bool bOk = m_view.LoadFile(pFile);
        pFile->Release();
        return bOk;
    }
    // Chains both load steps and skips the second when reading fails. The view rectangle is passed
    // by value, so a test that wants to see how OnLoadMap112 adjusts it must call the two steps
    // itself.
    bool Load(const Bytes& bytes, RECT rcView = RECT{0, 0, 1024, 768})
    {
        return ReadFile(bytes) && m_view.OnLoadMap112(rcView);
    }
    // Builds a record whose corner agrees with its index. The full block size is passed even for
    // short blocks at the map's edge, so cutting the walk down to the real size is left to the
    // reader.
    bool LoadBlock(int32_t lIndex)
    {
        const POINT pt = GetMapBlockOrigin(m_view.GetLayout(), lIndex);
        return m_view.LoadBlock(SMapBlockRecord{pt.x, pt.y, lIndex}, lIndex, MAP_BLOCK_ROWS, MAP_BLOCK_STEPS);
    }
    // EXPECT rather than ASSERT lets the remaining blocks load after a failure, and the message
    // names the block that failed.
    void LoadAllBlocks()
    {
        for (int32_t i = 0; i < m_view.GetLayout().lBlocks; ++i)
            EXPECT_TRUE(LoadBlock(i)) << "block " << i;
    }

    test::CaptureLog m_log;
    ILog* m_pOldLog = nullptr;
    int32_t m_lOldW = 0;
    int32_t m_lOldH = 0;
    tools::MemFileSystem m_fs;
    FakeMap m_map;
    // Declared after m_map because it is built from its address. Members are destroyed in reverse
    // order, so the view goes first and never outlives the map it points to.
    CMapView m_view{&m_map};
};

// A 2 x 2 block map with one item on the first tile of every block.
Bytes SmallMap()
{
    // Blocks are 1024 x 512 pixels, so 2048 x 1024 gives four, with indices 0 to 3. Their item
    // values are 1000 to 1003.
    tools::MapWriter writer(2048, 1024, "Small");
    for (int32_t b = 0; b < writer.GetLayout().lBlocks; ++b) {
        const POINT pt = GetMapBlockOrigin(writer.GetLayout(), b);
        const POINT tile = MapCornerTile(writer.GetLayout().lHeight, pt.x, pt.y);
        EXPECT_TRUE(writer.AddItem(tile.x, tile.y, CID_STATIC_OBJ, 1000 + b));
    }
    return writer.Write();
}

}  // namespace

TEST(MapFormat, HeaderCheckPassesLowerVersionsThatTheLoadRefuses)
{
    // The two checks are judged apart. CheckMapHeader looks at the size word and refuses newer
    // versions and sizes of zero or less, but lets an older version through. CheckMapLayout
    // ignores the size word, which is why 144 still passes there, and refuses the older version
    // and sizes outside the map limits.
    struct Case {
        uint32_t dwSize, dwVersion;
        int32_t lWidth, lHeight;
        bool bHeader, bLayout;
    } cases[] = {
        {145, MAP_FILE_VERSION, 2048, 1024, true, true},
        {144, MAP_FILE_VERSION, 2048, 1024, false, true},
        {145, 0x10101, 2048, 1024, true, false},
        {145, 0x10103, 2048, 1024, false, false},
        {145, MAP_FILE_VERSION, 0, 1024, false, false},
        {145, MAP_FILE_VERSION, 2048, -32, false, false},
        {145, MAP_FILE_VERSION, 63, 1024, true, false},  // less than one tile wide
        {145, MAP_FILE_VERSION, MAP_MAX_WIDTH + 1, 1024, true, false},
        {145, MAP_FILE_VERSION, 0x7FFFFFFF, 0x7FFFFFFF, true, false},
    };
    for (const Case& c : cases) {
        SMapFileHeader h;
        h.dwSize = c.dwSize;
        h.dwVersion = c.dwVersion;
        h.lWidth = c.lWidth;
        h.lHeight = c.lHeight;
        Bytes bytes;
        WriteMapHeader(h, bytes);
        ASSERT_EQ(bytes.size(), MAP_HEADER_SIZE);
        SMapFileHeader back;
        ASSERT_TRUE(ReadMapHeader(bytes, back));
        SMapLayout layout;
        EXPECT_EQ(CheckMapHeader(back), c.bHeader) << c.dwSize << " " << c.dwVersion << " " << c.lWidth;
        // UINT64_MAX as the file length rules out the check for a table that does not fit, so a
        // refusal here comes from the version or the sizes. A null result means no error.
        EXPECT_EQ(CheckMapLayout(back, UINT64_MAX, layout) == nullptr, c.bLayout) << c.lWidth << "x" << c.lHeight;
    }
    // One byte less than a whole header must already fail to read.
    SMapFileHeader h;
    EXPECT_FALSE(ReadMapHeader(Bytes(MAP_HEADER_SIZE - 1), h));
}

// Tiles are 64 x 32 pixels, so 1000 x 700 becomes 15 x 21 tiles, or 960 x 672. That is one block
// across and two down. The lower block keeps 672 - 512 = 160 pixels, which makes 5 rows of 32, and
// 960 / 32 gives 30 steps a row.
TEST(MapFormat, SizesRoundDownToTilesAndEdgeBlocksShrink)
{
    SMapFileHeader h;
    h.lWidth = 1000;
    h.lHeight = 700;
    SMapLayout layout;
    ASSERT_EQ(CheckMapLayout(h, MAP_HEADER_SIZE + 8, layout), nullptr);
    EXPECT_EQ(layout.lWidth, 960);
    EXPECT_EQ(layout.lHeight, 672);
    EXPECT_EQ(layout.lBlocksX, 1);
    EXPECT_EQ(layout.lBlocksY, 2);
    int32_t lRows = 0, lSteps = 0;
    GetMapBlockSize(layout, 0, 0, lRows, lSteps);
    EXPECT_EQ(lRows, 16);
    EXPECT_EQ(lSteps, 30);
    GetMapBlockSize(layout, 0, 512, lRows, lSteps);
    EXPECT_EQ(lRows, 5);
    EXPECT_EQ(lSteps, 30);
    // The offset table of two blocks needs 152 bytes.
    EXPECT_NE(CheckMapLayout(h, MAP_HEADER_SIZE + 7, layout), nullptr);
}

TEST(MapFormat, ZigzagWalkVisitsExactlyTheCentresOfTheBlockRowByRow)
{
    // With 32 steps a row, odd steps add 1 to x and even steps add 1 to y. Step 31 has made 16 x
    // moves and 15 y moves, so it reaches (26, 35). Step 32 opens the second row, which starts one
    // tile along x and one back along y from the first, at (11, 19).
    const POINT start{10, 20};
    struct Case {
        int32_t k;
        POINT tile;
    } cases[] = {{0, {10, 20}}, {1, {11, 20}}, {2, {11, 21}}, {3, {12, 21}}, {31, {26, 35}}, {32, {11, 19}}, {33, {12, 19}}};
    for (const Case& c : cases) {
        const POINT pt = MapZigzagTile(start, 32, c.k);
        EXPECT_EQ(Pos(pt), Pos(c.tile)) << "step " << c.k;
    }
    // Block (1, 1) of a 3 x 3 block map: the walk covers the block's rectangle, each centre once.
    const int32_t H = 1536;
    // The block's corner is itself the centre of its first tile, so the walk starts exactly on the
    // left and top edges.
    const POINT corner{1024, 512};
    const POINT first = MapCornerTile(H, corner.x, corner.y);
    EXPECT_EQ(Pos(MapTileCentre(H, first)), Pos(corner));
    std::set<TilePos> centres;
    // The upper bounds are exclusive: a centre on the right or bottom edge belongs to the
    // neighbouring block. The set drops duplicates, so its size of 512 after 512 steps proves that
    // no centre came up twice.
    for (int32_t k = 0; k < 16 * 32; ++k) {
        const POINT c = MapTileCentre(H, MapZigzagTile(first, 32, k));
        EXPECT_GE(c.x, 1024);
        EXPECT_LT(c.x, 2048);
        EXPECT_GE(c.y, 512);
        EXPECT_LT(c.y, 1024);
        EXPECT_EQ(c.y % 16, 0);
        centres.insert(Pos(c));
    }
    EXPECT_EQ(centres.size(), 16u * 32u);
}

TEST(MapFormat, RunsCoverTheirLengthAndCarryIntoTheNextRow)
{
    const Bytes tile = {0x01, 0x00, 0x00};  // flags 1, no items
    // Builds a control byte followed by n copies of the empty-handed tile record. The two
    // arguments are not checked against each other: a control byte with the top bit set announces
    // its low seven bits plus one records, so 0x82 needs n = 3.
    auto records = [&](uint8_t byControl, int n) {
        Bytes b(1 + tile.size() * n, 0);
        b[0] = byControl;
        for (int i = 0; i < n; ++i)
            std::copy(tile.begin(), tile.end(), b.begin() + 1 + tile.size() * i);
        return b;
    };
    auto concat = [](Bytes a, const Bytes& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    std::vector<int32_t> all128;
    for (int32_t i = 0; i < 128; ++i)
        all128.push_back(i);
    // lTiles is the number of steps the runs must fill, and steps are those expected to carry a
    // record. In the first case 0x80 covers 1 tile and 0x7F skips 128, which gives 129.
    struct Case {
        const char* szName;
        Bytes block;
        int32_t lTiles;
        std::vector<int32_t> steps;
    } cases[] = {
        {"0x80 carries one record", concat(records(0x80, 1), {0x7F}), 129, {0}},
        {"0xFF carries 128", records(0xFF, 128), 128, all128},
        {"0x00 skips one", concat({0x00}, records(0x80, 1)), 2, {1}},
        {"0x7F skips 128", concat({0x7F}, records(0x80, 1)), 129, {128}},
        // Rows of 4 steps: a run of 3 from step 2 ends in the second row.
        {"a run carries into the next row", concat({0x01}, concat(records(0x82, 3), {0x02})), 8, {2, 3, 4}},
    };
    for (const Case& c : cases) {
        std::vector<SMapTileData> tiles;
        // The parser gets only a tile count and no row length, so a row end means nothing to it.
        // The carry case skips steps 0 and 1, fills 2 to 4 and skips 5 to 7. The empty predicate
        // makes every step count.
        ASSERT_TRUE(ParseMapBlock(c.block, 0, c.lTiles, {}, tiles)) << c.szName;
        EXPECT_EQ(Steps(tiles), c.steps) << c.szName;
        for (const SMapTileData& t : tiles)
            EXPECT_EQ(t.wFlags, 1) << c.szName;
    }
}

TEST(MapFormat, RunsCountOnlyValidTiles)
{
    // The predicate rules out step 0, which uses up no part of a run. The skip of one therefore
    // falls on step 1 and the record on step 2. If invalid tiles counted, the record would land on
    // step 1.
    const Bytes block = {0x00, 0x80, 0x04, 0x00, 0x00, 0x00};
    std::vector<SMapTileData> tiles;
    ASSERT_TRUE(ParseMapBlock(block, 0, 4, [](int32_t k) { return k != 0; }, tiles));
    ASSERT_EQ(Steps(tiles), std::vector<int32_t>{2});
    EXPECT_EQ(tiles[0].wFlags, 4);
}

TEST(MapFormat, WriterSplitsLongRunsAndReadsBack)
{
    // Each of the first 200 tiles has its own step as flags, so a record that slipped by one would
    // show. Step 150 is checked below because it lies in the second run, past the split at 128.
    std::vector<SMapTileData> tiles;
    for (int32_t k = 0; k < 200; ++k)
        tiles.push_back(SMapTileData{k, static_cast<uint16_t>(k), {}});
    tiles.push_back(SMapTileData{500, 7, {SMapItemData{CID_ANI_OBJ, {1, 2, 3, 4}}}});
    Bytes block;
    ASSERT_TRUE(WriteMapBlock(tiles, 512, block));
    // A run holds at most 128 tiles, so 200 records split into 128 and 72, written as 0xFF and
    // 0x80 | 71. Records without items take 3 bytes, which puts the second control byte at 1 + 384
    // = 385 and the first skip at 2 + 600 = 602.
    EXPECT_EQ(block[0], 0xFF);
    EXPECT_EQ(block[1 + 128 * 3], 0x80 | 71);
    EXPECT_EQ(block[2 + 200 * 3], 0x7F);  // 300 empty tiles: 128 + 128 + 44
    std::vector<SMapTileData> back;
    ASSERT_TRUE(ParseMapBlock(block, 0, 512, {}, back));
    ASSERT_EQ(Steps(back), Steps(tiles));
    EXPECT_EQ(back[150].wFlags, 150);
    ASSERT_EQ(back.back().items.size(), 1u);
    EXPECT_EQ(back.back().items[0].byCID, CID_ANI_OBJ);
    EXPECT_EQ(back.back().items[0].record, (std::array<uint8_t, 4>{1, 2, 3, 4}));

    // Steps must rise strictly and stay below the tile count. A refused write must also leave the
    // output buffer as it was, which the last check confirms.
    Bytes unused;
    EXPECT_FALSE(WriteMapBlock({SMapTileData{3, 0, {}}, SMapTileData{3, 0, {}}}, 8, unused)) << "a step twice";
    EXPECT_FALSE(WriteMapBlock({SMapTileData{8, 0, {}}}, 8, unused)) << "past the block";
    EXPECT_TRUE(unused.empty());
}

TEST(MapFormat, ShortBlockKeepsOnlyWholeItems)
{
    // Two records: the first with two items, the second with one.
    const Bytes block = {0x81, 0x03, 0x00, 0x02, 1, 10, 0, 0, 0, 2, 20, 0, 0, 0, 0x00, 0x00, 0x01, 1, 30, 0, 0, 0};
    // Cuts the block after each byte in turn. A cut inside a record is not an error: parsing
    // succeeds and keeps what was complete up to there.
    for (size_t n = 1; n <= block.size(); ++n) {
        const Bytes cut(block.begin(), block.begin() + n);
        std::vector<SMapTileData> tiles;
        ASSERT_TRUE(ParseMapBlock(cut, 0, 4, {}, tiles));
        size_t nItems = 0;
        for (const SMapTileData& t : tiles)
            nItems += t.items.size();
        // Counts the items complete in n bytes. After the control byte and a 3-byte record head,
        // the first item fills bytes 4 to 8 and is whole from n = 9, the second from n = 14. The
        // next head takes 3 bytes and its item ends at n = 22.
        const size_t nWhole = (n >= 14) + (n >= 9) + (n >= 22);
        EXPECT_EQ(nItems, nWhole) << "cut at " << n;
        // The tile is reported even when only the control byte is left, so tiles[0] exists for n =
        // 1. Its flags stay 0 until both bytes of the word are there.
        EXPECT_EQ(tiles[0].wFlags, n >= 3 ? 3 : 0) << "cut at " << n;
    }
    std::vector<SMapTileData> tiles;
    // An offset equal to the length leaves not even a control byte, and that is refused, unlike a
    // block that merely ends early.
    EXPECT_FALSE(ParseMapBlock(block, static_cast<uint32_t>(block.size()), 4, {}, tiles));
}

TEST_F(MapViewTest, FirstLoadReadsNameAndSizesAndBuildsTheWindow)
{
    tools::MapWriter writer(3000, 1500, "Grass01");
    ASSERT_TRUE(Load(writer.Write()));
    EXPECT_STREQ(m_view.GetName(), "Grass01");
    EXPECT_EQ(m_view.GetLayout().lWidth, 2944);
    EXPECT_EQ(m_view.GetLayout().lHeight, 1472);
    // 2944 / 1024 and 1472 / 512 both round up to 3, so the short blocks at the right and bottom
    // edges are counted too.
    EXPECT_EQ(m_view.GetLayout().lBlocks, 9);
    EXPECT_EQ(m_map.m_nInits, 1);
    EXPECT_EQ(m_map.m_lWidth, 2944);
    EXPECT_EQ(m_map.m_rcLoad.right - m_map.m_rcLoad.left, 5120);
    EXPECT_TRUE(m_view.IsLoaded());
}

TEST_F(MapViewTest, ViewMovesIntoTheMapKeepingTheScreenSize)
{
    // The rectangle is shifted, not resized. In the last case the right edge is pulled back to the
    // rounded width 2944, so left becomes 2944 - 1024 = 1920, and top becomes 1472 - 768 = 704. A
    // map narrower than the view is aligned to its right edge: 832 - 1024 = -192.
    struct Case {
        int32_t lWidth, lHeight;
        RECT rcIn, rcOut;
    } cases[] = {
        {3000, 1500, {0, 0, 1024, 600}, {0, 0, 1024, 600}},
        {832, 1500, {0, 0, 1024, 600}, {-192, 0, 832, 600}},
        {3000, 1500, {-100, -50, 924, 718}, {0, 0, 1024, 768}},
        {3000, 1500, {2500, 1000, 3524, 1768}, {1920, 704, 2944, 1472}},
    };
    for (const Case& c : cases) {
        tools::MapWriter writer(c.lWidth, c.lHeight, "M");
        RECT rc = c.rcIn;
        ASSERT_TRUE(ReadFile(writer.Write()));
        ASSERT_TRUE(m_view.OnLoadMap112(rc));
        EXPECT_EQ(rc.left, c.rcOut.left);
        EXPECT_EQ(rc.top, c.rcOut.top);
        EXPECT_EQ(rc.right, c.rcOut.right);
        EXPECT_EQ(rc.bottom, c.rcOut.bottom);
    }
}

TEST_F(MapViewTest, ViewOutsideTheMapShowsTheFailureBox)
{
    tools::MapWriter writer(2048, 1024, "M");
    // The view starts at x = 3000, wholly to the right of a map 2048 wide, so it is refused and
    // not moved inside. That happens before InitMap, and blocks cannot be loaded afterwards.
    EXPECT_FALSE(Load(writer.Write(), RECT{3000, 0, 4024, 768}));
    ASSERT_EQ(g_Boxes.size(), 1u);
    EXPECT_EQ(g_Boxes[0], "CMapView::OnLoadMap112(), error|ERROR");
    EXPECT_EQ(m_map.m_nInits, 0);
    EXPECT_FALSE(m_view.IsLoaded());
    EXPECT_FALSE(LoadBlock(0));
}

TEST(MapViewLoadRect, WindowIsBlockAlignedAndKeptInsideTheMap)
{
    // The window is 5 x 5 blocks, or 5120 x 2560 pixels. In the second case the view's corner and
    // centre both lie in block 5 each way, so the window starts two blocks earlier, at 3 * 1024 =
    // 3072 and 3 * 512 = 1536. Near a map edge it is pushed back inside.
    struct Case {
        RECT rcView;
        int32_t lWidth, lHeight;
        RECT rcLoad;
    } cases[] = {
        {{0, 0, 1024, 768}, 10240, 5120, {0, 0, 5120, 2560}},
        {{5488, 2616, 6512, 3384}, 10240, 5120, {3072, 1536, 8192, 4096}},
        {{9216, 4352, 10240, 5120}, 10240, 5120, {5120, 2560, 10240, 5120}},
        // Smaller than the window: it starts left of and above the map.
        {{0, 0, 1024, 768}, 800, 600, {-5120, -2048, 0, 512}},
    };
    for (const Case& c : cases) {
        RECT rc{};
        CMapView::GetLoadRect(c.rcView, rc, c.lWidth, c.lHeight);
        EXPECT_EQ(rc.left, c.rcLoad.left);
        EXPECT_EQ(rc.top, c.rcLoad.top);
        EXPECT_EQ(rc.right, c.rcLoad.right);
        EXPECT_EQ(rc.bottom, c.rcLoad.bottom);
    }
}

TEST_F(MapViewTest, OnlyStaticAndAnimatedItemsAreMadeOthersAreSkippedWithTheirRecord)
{
    tools::MapWriter writer(2048, 1024, "M");
    const POINT a = MapCornerTile(1024, 0, 0);
    // This tile is step 4 of the second row, still inside block 0, so loading that block alone
    // reaches both tiles.
    const POINT b{a.x + 3, a.y + 1};
    ASSERT_TRUE(writer.AddItem(a.x, a.y, CID_STATIC_OBJ, 100));
    // An article and an unknown class stand between wanted items on purpose. Their 4-byte records
    // must be stepped over, or the items behind them would be read from the wrong byte.
    ASSERT_TRUE(writer.AddItem(a.x, a.y, CID_ARTICLE, 5));
    ASSERT_TRUE(writer.AddItem(a.x, a.y, CID_ANI_OBJ, 200));
    ASSERT_TRUE(writer.AddItem(a.x, a.y, 77, -1));
    ASSERT_TRUE(writer.AddItem(a.x, a.y, CID_STATIC_OBJ, 300));
    // Both bytes of the flags word are non-zero, so losing or swapping one would show.
    ASSERT_TRUE(writer.AddTileFlags(b.x, b.y, 0x0105));
    ASSERT_TRUE(Load(writer.Write()));
    ASSERT_TRUE(LoadBlock(0));
    const std::vector<std::pair<TilePos, int32_t>> expected = {
        {Pos(a), CID_STATIC_OBJ}, {Pos(a), CID_ANI_OBJ}, {Pos(a), CID_STATIC_OBJ}};
    EXPECT_EQ(m_map.m_Items, expected);
    EXPECT_EQ(m_map.m_Flags[Pos(b)], 0x0105);
    EXPECT_EQ(m_map.m_Flags[Pos(a)], 0);
}

TEST_F(MapViewTest, ItemsTheMapRefusesAreReleased)
{
    ASSERT_TRUE(Load(SmallMap()));
    // The reader makes each item and offers it, then has to release it itself when the map says
    // no. All four offers are still counted in m_Items.
    m_map.m_bRefuseItems = true;
    LoadAllBlocks();
    EXPECT_EQ(m_map.m_Items.size(), 4u);
    EXPECT_TRUE(m_map.m_Owned.empty());  // the leak checker holds the rest
}

TEST_F(MapViewTest, EveryBlockLoadsItsOwnTilesUpToTheMapEdges)
{
    // 3 x 2 blocks with short edge blocks; items on the corner tiles of the map's area.
    tools::MapWriter writer(2500, 700, "Edge");
    const SMapLayout& layout = writer.GetLayout();
    std::set<TilePos> placed;
    for (int32_t b = 0; b < layout.lBlocks; ++b) {
        const POINT corner = GetMapBlockOrigin(layout, b);
        int32_t lRows = 0, lSteps = 0;
        GetMapBlockSize(layout, corner.x, corner.y, lRows, lSteps);
        const POINT start = MapCornerTile(layout.lHeight, corner.x, corner.y);
        // Takes the first step, the end of the first row and the last step of the block. The sizes
        // round to 2496 x 672, so the last block has 5 rows of 14 steps and its last step is 69. A
        // reader that walked it as a full block would put these items on wrong tiles.
        for (int32_t k : {0, lSteps - 1, lRows * lSteps - 1}) {
            const POINT t = MapZigzagTile(start, lSteps, k);
            ASSERT_TRUE(writer.AddItem(t.x, t.y, CID_ANI_OBJ, k));
            placed.insert(Pos(t));
        }
    }
    // The centre of this tile has x equal to the map width, one past the last column that belongs
    // to the map.
    const POINT outside = MapCornerTile(layout.lHeight, layout.lWidth, 0);
    EXPECT_FALSE(writer.AddItem(outside.x, outside.y, CID_ANI_OBJ, 0)) << "a centre on the right edge";
    ASSERT_TRUE(Load(writer.Write()));
    LoadAllBlocks();
    std::set<TilePos> loaded;
    for (const auto& item : m_map.m_Items) {
        EXPECT_TRUE(m_map.m_Valid.count(item.first));
        loaded.insert(item.first);
    }
    EXPECT_EQ(loaded, placed);
    // The sets agree even if an item is loaded twice, so the plain count is compared as well.
    EXPECT_EQ(m_map.m_Items.size(), placed.size());
}

TEST_F(MapViewTest, BrokenHeadersAreRefusedWithAnErrorLine)
{
    const Bytes good = SmallMap();
    // Makes sure that the longest cut below, at 15 bytes of the 16-byte offset table, really
    // shortens the file.
    ASSERT_EQ(good.size() > MAP_HEADER_SIZE + 16, true);
    // The header keeps the size word at byte 0, the version at 4, the width at 8 and the height at
    // 12. 0xFFFFFFE0 reads back as -32. MAP_MAX_WIDTH is itself an allowed width, but needs more
    // table entries than this small file has.
    struct Case {
        const char* szName;
        size_t nPos;  // a u32 to overwrite, or SIZE_MAX to cut the file at nValue bytes
        uint32_t dwValue;
    } cases[] = {
        {"size word below 145", 0, 144},
        {"older version", 4, 0x10101},
        {"newer version", 4, 0x10103},
        {"zero width", 8, 0},
        {"negative height", 12, 0xFFFFFFE0},
        {"width too large", 8, 0x7FFFFFFF},
        {"less than a tile high", 12, 31},
        {"block table longer than the file", 8, MAP_MAX_WIDTH},
        {"header cut", SIZE_MAX, 100},
        {"block table cut", SIZE_MAX, MAP_HEADER_SIZE + 15},
    };
    for (const Case& c : cases) {
        Bytes bytes = good;
        if (c.nPos == SIZE_MAX)
            bytes.resize(c.dwValue);
        else
            SetU32(bytes, c.nPos, c.dwValue);
        // Cleared for each case, so an error line from an earlier one cannot pass for this one.
        m_log.errors.clear();
        EXPECT_FALSE(Load(bytes)) << c.szName;
        EXPECT_FALSE(m_log.errors.empty()) << c.szName;
        EXPECT_FALSE(m_view.IsLoaded()) << c.szName;
    }
    EXPECT_EQ(m_map.m_nInits, 0);
    // The message box belongs to a view outside the map; a broken header is only logged.
    EXPECT_TRUE(g_Boxes.empty());
}

TEST_F(MapViewTest, BlockOffsetBeyondTheFileLeavesTheBlockEmpty)
{
    Bytes bytes = SmallMap();
    // Table entries are 4 bytes, so these are blocks 1 and 2. The first offset is the nearest bad
    // one, exactly the file length; the second is close to the top of the u32 range. Both blocks
    // still report success when loaded.
    SetU32(bytes, MAP_HEADER_SIZE + 4, static_cast<uint32_t>(bytes.size()));
    SetU32(bytes, MAP_HEADER_SIZE + 8, 0xFFFFFFF0);
    ASSERT_TRUE(Load(bytes));
    LoadAllBlocks();
    EXPECT_EQ(m_map.m_Items.size(), 2u) << "blocks 0 and 3 only";
    EXPECT_TRUE(m_log.HasError("beyond the file"));
    const POINT corner = MapCornerTile(1024, 1024, 0);
    EXPECT_TRUE(m_map.m_Valid.count(Pos(corner))) << "the skipped block is still valid";
}

TEST_F(MapViewTest, NameIsCutAt128BytesAndTerminated)
{
    Bytes bytes = SmallMap();
    // Fills the whole name field and leaves no zero byte in it. The offset table follows directly,
    // so reading up to a terminator would run on into the table.
    std::memset(bytes.data() + 16, 'N', MAP_NAME_SIZE);
    ASSERT_TRUE(Load(bytes));
    EXPECT_EQ(std::string(m_view.GetName()), std::string(MAP_NAME_SIZE, 'N'));
}

TEST_F(MapViewTest, TruncatedFilesNeverReadPastTheirEnd)
{
    const Bytes good = SmallMap();
    const size_t nTableEnd = MAP_HEADER_SIZE + 4 * 4;
    for (size_t n = 0; n <= good.size(); ++n) {
        // A fresh map and view for each length, so nothing read from a shorter cut can hide a
        // fault in the next.
        FakeMap map;
        CMapView view(&map);
        m_fs.Add("cut.map", Bytes(good.begin(), good.begin() + n));
        IFileObject* pFile = m_fs.GetFile("cut.map");
        const bool bRead = view.LoadFile(pFile);
        pFile->Release();
        EXPECT_EQ(bRead, n > 0) << n;
        RECT rc{0, 0, 1024, 768};
        // A cut file keeps its size word, so the header check passes once the table is whole.
        EXPECT_EQ(bRead && view.OnLoadMap112(rc), n >= nTableEnd) << n;
        // When the load was refused this relies on the layout having no blocks, so the body does
        // not run. After a good load, a block whose data is cut off or missing still loads with
        // true, just with fewer items.
        for (int32_t i = 0; i < view.GetLayout().lBlocks; ++i) {
            const POINT pt = GetMapBlockOrigin(view.GetLayout(), i);
            EXPECT_TRUE(view.LoadBlock(SMapBlockRecord{pt.x, pt.y, i}, i, 16, 32));
        }
        EXPECT_LE(map.m_Items.size(), 4u);
        if (n == good.size()) {
            EXPECT_EQ(map.m_Items.size(), 4u);
        }
    }
}

TEST_F(MapViewTest, UnreadableFilesAreRefused)
{
    EXPECT_FALSE(m_view.LoadFile(nullptr));
    EXPECT_FALSE(ReadFile(Bytes{}));
    // One byte over the length limit, the smallest file that must be refused for its size.
    EXPECT_FALSE(ReadFile(Bytes(MAP_FILE_MAX_LENGTH + 1)));
    RECT rc{0, 0, 1024, 768};
    EXPECT_FALSE(m_view.OnLoadMap112(rc)) << "nothing was read";
}

TEST_F(MapViewTest, BlocksTheMapDoesNotHaveAreRefused)
{
    ASSERT_TRUE(Load(SmallMap()));
    // Four blocks have indices 0 to 3, so these are the nearest bad ones on both sides. The view
    // is called directly because the fixture's helper would first work out a corner from the bad
    // index.
    EXPECT_FALSE(m_view.LoadBlock(SMapBlockRecord{0, 0, 4}, 4, 16, 32));
    EXPECT_FALSE(m_view.LoadBlock(SMapBlockRecord{0, 0, -1}, -1, 16, 32));
    EXPECT_TRUE(m_map.m_Items.empty());
}

TEST_F(MapViewTest, BlockLoadUnloadsFirstAndPutsRunTimeItemsBackAfterTheFileItems)
{
    ASSERT_TRUE(Load(SmallMap()));
    ASSERT_TRUE(LoadBlock(0));
    // Marking must come before the items, because runs in the file count only valid tiles.
    EXPECT_EQ(m_map.m_Calls, (std::vector<std::string>{"unload", "mark", "item", "restore"}));
    // A block whose data lies beyond the file still gets its run-time items back.
    Bytes bytes = SmallMap();
    // Overwrites the table entry of block 0. The calls are cleared after this second load, so the
    // list below holds one block load only.
    SetU32(bytes, MAP_HEADER_SIZE, 0xFFFFFFF0);
    ASSERT_TRUE(Load(bytes));
    m_map.m_Calls.clear();
    ASSERT_TRUE(LoadBlock(0));
    EXPECT_EQ(m_map.m_Calls, (std::vector<std::string>{"unload", "mark", "restore"}));
}

TEST_F(MapViewTest, WindowMovesNeedALoadedMapAndRecordsThatFitTheMove)
{
    SMapBlockRecord records[4] = {{0, 0, 0}, {1024, 0, 1}, {0, 512, 2}, {1024, 512, 3}};
    const POINT origin{0, 0};
    EXPECT_FALSE(m_view.ShiftWindow(records, 2, 2, 16, 32, 8, origin, 0, 0)) << "no map";
    ASSERT_TRUE(Load(SmallMap()));
    // Each row breaks one rule. Code 2 is refused for dx = -1, and for dx = 2 because the window
    // is only 2 columns wide and no block would stay. Code 4 needs a real move, while code 8 goes
    // with 0, 0. Read as one row of four, the third record's corner at (0, 512) is out of place.
    struct Case {
        const char* szName;
        const SMapBlockRecord* pRecords;
        int32_t lRows, lColumns, lBlockRows, lBlockSteps, lCode, dx, dy;
    } cases[] = {
        {"no records", nullptr, 2, 2, 16, 32, 8, 0, 0},
        {"no rows", records, 0, 2, 16, 32, 8, 0, 0},
        {"more than 100 records", records, 11, 10, 16, 32, 8, 0, 0},
        {"a walk larger than a block", records, 2, 2, 17, 32, 8, 0, 0},
        {"unknown code", records, 2, 2, 16, 32, 9, 0, 0},
        {"code against the move", records, 2, 2, 16, 32, 2, -1, 0},
        {"a move that keeps nothing", records, 2, 2, 16, 32, 2, 2, 0},
        {"a standing move", records, 2, 2, 16, 32, 4, 0, 0},
        {"records out of grid order", records, 1, 4, 16, 32, 8, 0, 0},
    };
    for (const Case& c : cases) {
        m_log.errors.clear();
        EXPECT_FALSE(m_view.ShiftWindow(c.pRecords, c.lRows, c.lColumns, c.lBlockRows, c.lBlockSteps, c.lCode, origin,
                                        c.dx, c.dy))
            << c.szName;
        EXPECT_FALSE(m_log.errors.empty()) << c.szName;
    }
    // The grid is right in the first three records and wrong only in the last, so a check that
    // stopped early or loaded as it went would leave items in the map.
    SMapBlockRecord bad[4] = {{0, 0, 0}, {1024, 0, 1}, {0, 512, 2}, {1024, 512, 4}};
    EXPECT_FALSE(m_view.ShiftWindow(bad, 2, 2, 16, 32, 8, origin, 0, 0)) << "a block the map does not have";
    bad[3] = {2048, 512, 3};
    EXPECT_FALSE(m_view.ShiftWindow(bad, 2, 2, 16, 32, 8, origin, 0, 0)) << "index and corner disagree";
    EXPECT_TRUE(m_map.m_Items.empty());
    // The untouched records pass with the same arguments, which shows that the refusals came from
    // the changed values. Code 8 with no move loads all four blocks.
    EXPECT_TRUE(m_view.ShiftWindow(records, 2, 2, 16, 32, 8, origin, 0, 0));
    EXPECT_EQ(m_map.m_Items.size(), 4u);
}
