// The activity window: which blocks leave, how the load window moves and which blocks enter
// as the view centre travels, with the hysteresis zone at the map's edges.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "common/EngineGlobals.h"
#include "common/NullLog.h"
#include "map/MapActiveWnd.h"
#include "tests/support/CaptureLog.h"

namespace {

// Turns each callback into one line of text, so a test can compare the order of leaves, moves and
// enters as well as their arguments.
class RecordingListener : public IMapBlockListener {
public:
    void OnWindowMove(int32_t lCode, int32_t dx, int32_t dy) override
    {
        calls.push_back("move " + std::to_string(lCode) + " " + std::to_string(dx) + " " + std::to_string(dy));
    }
    void OnBlockEnter(int32_t bx, int32_t by) override { calls.push_back(Block("enter", bx, by)); }
    void OnBlockLeave(int32_t bx, int32_t by) override { calls.push_back(Block("leave", bx, by)); }

    static std::string Block(const char* szWhat, int32_t bx, int32_t by)
    {
        return std::string(szWhat) + " " + std::to_string(bx) + "," + std::to_string(by);
    }

    std::vector<std::string> calls;
};

using Calls = std::vector<std::string>;

// The world point at the middle of a block.
POINT BlockCentre(int32_t bx, int32_t by) { return POINT{bx * 1024 + 512, by * 512 + 256}; }

std::string RectText(const RECT& rc)
{
    return std::to_string(rc.left) + "," + std::to_string(rc.top) + "-" + std::to_string(rc.right) + "," +
           std::to_string(rc.bottom);
}

class MapActiveWndTest : public ::testing::Test {
protected:
    // The log is a fixture member, so TearDown has to put the null log back before gtest destroys
    // the fixture, or the global would dangle.
    void SetUp() override { g_pLog = &m_log; }
    void TearDown() override { g_pLog = GetNullLog(); }

    // A map of so many blocks each way, the view centred on a block.
    void Init(int32_t lBlocksX, int32_t lBlocksY, int32_t bx, int32_t by)
    {
        // A failed ASSERT leaves this helper only, not the calling test. The callbacks of the
        // first load are cleared below, so calls[0] in a test is the first callback of its own
        // move.
        ASSERT_TRUE(m_wnd.Init(&m_listener, lBlocksX * 1024, lBlocksY * 512, BlockCentre(bx, by)));
        m_listener.calls.clear();
    }
    bool MoveTo(int32_t bx, int32_t by) { return m_wnd.Update(BlockCentre(bx, by)); }

    test::CaptureLog m_log;
    RecordingListener m_listener;
    CMapActiveWnd m_wnd;
};

TEST_F(MapActiveWndTest, SmallMapLoadsEverythingOnceAndNeverMoves)
{
    // The map is smaller than the 5 x 5 window, which is cut to 3 x 2 blocks. The first load
    // reports code 8 with a zero delta.
    ASSERT_TRUE(m_wnd.Init(&m_listener, 3 * 1024, 2 * 512, BlockCentre(1, 1)));
    const Calls expected = {"move 8 0 0", "enter 0,0", "enter 1,0", "enter 2,0", "enter 0,1", "enter 1,1", "enter 2,1"};
    EXPECT_EQ(m_listener.calls, expected);
    EXPECT_EQ(RectText(m_wnd.GetLoadWindow()), "0,0-3,2");
    EXPECT_EQ(RectText(m_wnd.GetVisibleRect()), "0,0-3,2");
    m_listener.calls.clear();
    // The centres run one block past each side of the map, such as world x -512 for block -1. The
    // window already equals the map, so none of them can move it.
    for (int32_t by = -1; by <= 2; ++by) {
        for (int32_t bx = -1; bx <= 3; ++bx)
            EXPECT_FALSE(MoveTo(bx, by)) << bx << "," << by;
    }
    EXPECT_TRUE(m_listener.calls.empty());
    EXPECT_EQ(RectText(m_wnd.GetLoadWindow()), "0,0-3,2");
}

TEST_F(MapActiveWndTest, OneBlockRightLeavesTheLeftColumnMovesThenEntersTheRightOne)
{
    // The window reaches two blocks each way from its centre block, and its right and bottom are
    // exclusive: centre 10 gives 8 to 13, centre 11 gives 9 to 14.
    Init(20, 20, 10, 10);
    EXPECT_TRUE(MoveTo(11, 10));
    Calls expected;
    for (int32_t by = 8; by < 13; ++by)
        expected.push_back(RecordingListener::Block("leave", 8, by));
    expected.push_back("move 2 1 0");
    for (int32_t by = 8; by < 13; ++by)
        expected.push_back(RecordingListener::Block("enter", 13, by));
    EXPECT_EQ(m_listener.calls, expected);
    EXPECT_EQ(RectText(m_wnd.GetLoadWindow()), "9,8-14,13");
    EXPECT_EQ(RectText(m_wnd.GetVisibleRect()), "9,8-14,13");

    // The records of the move are the union of both windows, row by row.
    SMapBlockRecord records[CMapActiveWnd::MAX_RECORDS];
    int32_t lRows = 0, lColumns = 0;
    // Old columns 8 to 12 and new columns 9 to 13 join to six a row. So records[7] is row 1,
    // column 1, block (9, 9), and records[29] is the last one, block (13, 12).
    m_wnd.BuildBlockRecords(lRows, lColumns, records, 2);
    ASSERT_EQ(lRows, 5);
    ASSERT_EQ(lColumns, 6);
    EXPECT_EQ(records[0].lX, 8 * 1024);
    EXPECT_EQ(records[0].lY, 8 * 512);
    EXPECT_EQ(records[0].lIndex, 8 * 20 + 8);
    EXPECT_EQ(records[7].lIndex, 9 * 20 + 9);
    EXPECT_EQ(records[29].lIndex, 12 * 20 + 13);
    m_wnd.BuildBlockRecords(lRows, lColumns, records, CMapActiveWnd::CODE_RELOAD);
    EXPECT_EQ(lColumns, 5) << "a reload names the new window alone";
    EXPECT_EQ(records[0].lIndex, 8 * 20 + 9);
}

TEST_F(MapActiveWndTest, JumpOfSixBlocksReloadsTheWholeWindow)
{
    Init(20, 20, 5, 10);
    EXPECT_TRUE(MoveTo(11, 10));
    // Columns 3 to 7 give way to columns 9 to 13 with no block shared. All 25 leave before the
    // move is told, and the 25 new ones enter after it, row by row.
    ASSERT_EQ(m_listener.calls.size(), 25u + 1u + 25u);
    EXPECT_EQ(m_listener.calls[0], "leave 3,8");
    EXPECT_EQ(m_listener.calls[25], "move 8 6 0");
    EXPECT_EQ(m_listener.calls[26], "enter 9,8");
    EXPECT_EQ(m_listener.calls[50], "enter 13,12");
}

TEST_F(MapActiveWndTest, AtTheLeftEdgeMovingFurtherLeftStaysInTheCentreZone)
{
    Init(20, 20, 2, 10);
    // Centre columns 0, 1 and 2 all give the window 0 to 5, because it cannot go further left. The
    // zone covers all three; away from the edges it is a single block.
    EXPECT_EQ(RectText(m_wnd.GetCentreZone()), "0,10-3,11");
    EXPECT_FALSE(MoveTo(1, 10));
    EXPECT_FALSE(MoveTo(0, 10));
    EXPECT_TRUE(m_listener.calls.empty());
    EXPECT_EQ(RectText(m_wnd.GetLoadWindow()), "0,8-5,13");
    // Out of the zone the move counts from the window's centre, not from the last centre.
    EXPECT_TRUE(MoveTo(3, 10));
    EXPECT_EQ(m_listener.calls[5], "move 2 1 0");
    EXPECT_EQ(RectText(m_wnd.GetLoadWindow()), "1,8-6,13");
    EXPECT_EQ(RectText(m_wnd.GetCentreZone()), "3,10-4,11");
}

TEST_F(MapActiveWndTest, MovesNearTheEdgeAreClampedAndReportTheClampedDelta)
{
    Init(20, 20, 17, 10);  // window 15..20
    EXPECT_EQ(RectText(m_wnd.GetCentreZone()), "17,10-20,11");
    EXPECT_FALSE(MoveTo(19, 10));
    // Three left of the window's centre: the window moves by three, not by five.
    EXPECT_TRUE(MoveTo(14, 10));
    ASSERT_FALSE(m_listener.calls.empty());
    // Three columns of five blocks leave first, so the move is call 15. Its delta is the shift of
    // the window's left edge, 12 - 15 = -3.
    EXPECT_EQ(m_listener.calls[15], "move 6 -3 0");
    EXPECT_EQ(RectText(m_wnd.GetLoadWindow()), "12,8-17,13");
}

TEST_F(MapActiveWndTest, UnloadLeavesEveryVisibleBlockAndForgetsTheListener)
{
    Init(20, 20, 10, 10);
    m_wnd.Unload();
    EXPECT_EQ(m_listener.calls.size(), 25u);
    EXPECT_EQ(m_listener.calls.front(), "leave 8,8");
    EXPECT_FALSE(m_wnd.IsActive());
    m_listener.calls.clear();
    // Without a window Update returns false, and the second Unload has no visible block to report.
    EXPECT_FALSE(MoveTo(15, 15));
    m_wnd.Unload();
    EXPECT_TRUE(m_listener.calls.empty());
    EXPECT_FALSE(m_wnd.Init(nullptr, 1024, 512, POINT{0, 0}));
}

TEST(MapActiveWnd, ClampKeepsTheSizeWhereItFitsAndCutsItElsewhere)
{
    RecordingListener listener;
    CMapActiveWnd wnd;
    ASSERT_TRUE(wnd.Init(&listener, 10 * 1024, 4 * 512, POINT{0, 0}));
    struct Case {
        RECT rcIn;
        const char* szOut;
    } cases[] = {
        {{2, 0, 7, 4}, "2,0-7,4"},     // fits
        {{-2, -1, 3, 4}, "0,0-5,4"},   // shifted right and down, the bottom cut
        {{7, 1, 12, 6}, "5,0-10,4"},   // shifted left and up
        {{-3, -3, 12, 6}, "0,0-10,4"}, // larger than the map
        {{-5, 0, -1, 4}, "0,0-4,4"},
    };
    for (const Case& c : cases) {
        RECT rc = c.rcIn;
        // Each axis is treated alone. An extent that fits is shifted inside whole, even from right
        // off the map: -5 to -1 becomes 0 to 4. An extent longer than the map becomes the full
        // map.
        wnd.ClampToMap(rc);
        EXPECT_EQ(RectText(rc), c.szOut) << RectText(c.rcIn);
    }
}

TEST(MapActiveWnd, DirectionCodesByTable)
{
    struct Case {
        int32_t dx, dy, lCode;
    } cases[] = {
        {0, -1, 0}, {1, -1, 1}, {1, 0, 2},  {1, 1, 3},  {0, 1, 4},  {-1, 1, 5}, {-1, 0, 6}, {-1, -1, 7},
        {0, 0, 8},  {5, -5, 1}, {6, 0, 8},  {0, -6, 8}, {-6, 1, 8}, {3, 2, 3},  {-5, 0, 6},
    };
    for (const Case& c : cases) {
        const RECT rcFrom{10, 10, 15, 15};
        const RECT rcTo{10 + c.dx, 10 + c.dy, 15 + c.dx, 15 + c.dy};
        // Starting from 99 shows that both deltas are written in each case, also with code 8.
        // Codes 0 to 7 go clockwise from up by the signs alone, so (3, 2) is 3 like (1, 1); no
        // move, or more than five blocks on an axis, gives 8.
        int32_t dx = 99, dy = 99;
        EXPECT_EQ(CMapActiveWnd::GetDirection(rcFrom, rcTo, dx, dy), c.lCode) << c.dx << "," << c.dy;
        EXPECT_EQ(dx, c.dx);
        EXPECT_EQ(dy, c.dy);
    }
}

}  // namespace
