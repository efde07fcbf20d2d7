/*
 * Checks how a slider turns positions into block places and pointer points into positions, on both
 * axes, and what it announces on the way. The fixture builds each slider at one fixed offset and
 * ties it to a shared listener; the tests then set positions, press and drag, and compare the
 * position, the block's rectangle and the recorded announcements. With a block, the room to move
 * is the slider's length less the block's; without one, a point's share of the whole length picks
 * the position. The last test sets sliders up from script text instead. Fractions are dropped from
 * the offset past the minimum, which the expected numbers rely on.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "tests/support/BarTestKit.h"
#include "ui/SlideBar.h"

namespace test {
namespace {

// The paint checks tell the block from its surroundings by this value alone, so nothing drawn
// beside the block may share it.
constexpr uint16_t BLOCK_COLOUR = 0x07E0;

// Hears every position a slider announces.
class CListener : public has_slots {
public:
    void OnPos(int nPos) { m_positions.push_back(nPos); }
    std::vector<int> m_positions;
};

class SlideBarTest : public BarTest {
protected:
    // At (20, 30); rcBlock relative to the slider, empty for none.
    XSlideBar* Slider(int w, int h, int nStyle, int nMin, int nMax, RECT rcBlock)
    {
        auto* pBar = Put(new XSlideBar, RECT{20, 30, 20 + w, 30 + h});
        pBar->SetStyle(nStyle);
        pBar->SetRange(nMin, nMax, 0);
        pBar->SetBlockRect(rcBlock);
        // Connected last, so anything the set-up calls announce goes unheard and a test starts
        // with an empty list.
        pBar->m_sigPosChanged.connect(&m_listener, &CListener::OnPos);
        return pBar;
    }
    // Shared by all sliders of a test, so a test that compares the list after building several has
    // to clear it first.
    CListener m_listener;
};

TEST_F(SlideBarTest, SetPosClampsPlacesTheBlockAndAlwaysAnnounces)
{
    struct Case {
        int nStyle;
        int nPos;
        int nShown;
        int nBlockStart;
    };
    // 110 long with a 10-long block over 0..100.
    const Case cases[] = {
        {0, 50, 50, 50}, {0, 150, 100, 100}, {0, -5, 0, 0}, {0, 100, 100, 100},
        {1, 50, 50, 50}, {1, 30, 30, 30},
    };
    for (const Case& c : cases) {
        XSlideBar* pBar = c.nStyle == 0 ? Slider(110, 16, 0, 0, 100, RECT{0, 2, 10, 18})
                                        : Slider(16, 110, 1, 0, 100, RECT{2, 0, 18, 10});
        m_listener.m_positions.clear();
        pBar->SetPos(c.nPos);
        EXPECT_EQ(pBar->GetPos(), c.nShown);
        // Exactly one announcement, carrying the clamped position and not the requested one: 150
        // is heard as 100.
        EXPECT_EQ(m_listener.m_positions, (std::vector<int>{c.nShown}));
        const RECT rc = pBar->GetBlockRect();
        // The block moves along its axis only and keeps its size.
        if (c.nStyle == 0) {
            EXPECT_EQ(rc.left, c.nBlockStart) << c.nPos;
            EXPECT_EQ(rc.right - rc.left, 10);
            EXPECT_EQ(rc.top, 2);
        } else {
            EXPECT_EQ(rc.top, c.nBlockStart) << c.nPos;
            EXPECT_EQ(rc.bottom - rc.top, 10);
            EXPECT_EQ(rc.left, 2);
        }
        // The next case puts its slider at the same place, so this one has to go first.
        pBar->Destroy();
    }
    // An unchanged position is told again.
    XSlideBar* pBar = Slider(110, 16, 0, 0, 100, RECT{0, 2, 10, 18});
    m_listener.m_positions.clear();
    pBar->SetPos(40);
    pBar->SetPos(40);
    EXPECT_EQ(m_listener.m_positions, (std::vector<int>{40, 40}));
}

TEST_F(SlideBarTest, ARangeOfOneValueIgnoresEveryPosition)
{
    XSlideBar* pBar = Slider(110, 16, 0, 5, 5, RECT{3, 0, 13, 16});
    pBar->SetPos(50);
    // The position stays at 0 although that lies outside 5..5: with a single value in the range,
    // SetPos neither clamps nor stores, and the block keeps the left edge it was given.
    EXPECT_EQ(pBar->GetPos(), 0);
    EXPECT_EQ(pBar->GetBlockRect().left, 3);
    EXPECT_TRUE(m_listener.m_positions.empty());
}

TEST_F(SlideBarTest, WithoutABlockAPressOrADragJumpsToThePointsShareOfTheRange)
{
    struct Case {
        int nStyle;
        int nLength;
        POINT ptLocal;
        int nPos;
    };
    // Range 10..20 over 100 pixels: 99 gives 10 + 99 x 10 / 100 = 19, the fraction dropped, so a
    // press on the last pixel still falls short of the maximum.
    const Case cases[] = {
        {0, 100, {50, 5}, 15}, {0, 100, {99, 5}, 19}, {0, 100, {0, 5}, 10},
        {1, 100, {5, 30}, 13}, {1, 100, {5, 95}, 19},
    };
    for (const Case& c : cases) {
        XSlideBar* pBar = c.nStyle == 0 ? Slider(c.nLength, 10, 0, 10, 20, RECT{})
                                        : Slider(10, c.nLength, 1, 10, 20, RECT{});
        // Starts from a position that no case expects, so the press itself must have changed it.
        pBar->SetPos(20);
        const int x = 20 + c.ptLocal.x;
        const int y = 30 + c.ptLocal.y;
        Move(x, y);
        LDown(x, y);
        EXPECT_EQ(pBar->GetPos(), c.nPos) << c.ptLocal.x << "," << c.ptLocal.y;
        LUp(x, y);
        pBar->Destroy();
    }
    // Dragging with the button held keeps jumping.
    XSlideBar* pBar = Slider(100, 10, 0, 10, 20, RECT{});
    Move(30, 35);
    LDown(30, 35);
    // The pointer is now 90 - 20 = 70 pixels into the slider: 10 + 70 x 10 / 100 = 17.
    Move(90, 35, MOUSE_LEFT);
    EXPECT_EQ(pBar->GetPos(), 17);
    LUp(90, 35);
}

TEST_F(SlideBarTest, DraggingTheBlockKeepsTheGrabPointUnderThePointer)
{
    XSlideBar* pBar = Slider(110, 16, 0, 0, 100, RECT{0, 0, 10, 16});
    // The picture has the block's exact size, so the pixels checked at the end mark the block's
    // edges.
    pBar->SetBlockImage(Picture(10, 16, [](int, int) { return BLOCK_COLOUR; }));
    pBar->SetPos(20);  // block at 20..30 of the slider: 40..50 on the screen
    Move(44, 38);
    LDown(44, 38);
    // The slider spans 20..130 across, and the drag below goes to 300 and to 10, so it has to hold
    // the capture to keep following the pointer.
    EXPECT_EQ(pBar->GetCapture(), pBar);
    struct Step {
        int x;
        int nPos;
    };
    // Grabbed 4 px into the block: (x - 20 - 4) x 100 / 100.
    const Step steps[] = {{74, 50}, {124, 100}, {300, 100}, {10, 0}, {54, 30}};
    for (const Step& s : steps) {
        Move(s.x, 38, MOUSE_LEFT);
        EXPECT_EQ(pBar->GetPos(), s.nPos) << s.x;
    }
    LUp(54, 38);
    Paint();
    // At position 30 the block covers 50..59 across, so 50 and 59 are its outermost columns and 49
    // and 60 lie just outside.
    EXPECT_EQ(Pixel(50, 38), BLOCK_COLOUR);
    EXPECT_EQ(Pixel(59, 45), BLOCK_COLOUR);
    EXPECT_NE(Pixel(49, 38), BLOCK_COLOUR);
    EXPECT_NE(Pixel(60, 38), BLOCK_COLOUR);
}

TEST_F(SlideBarTest, SlidersWithNoRoomToMoveOrAnUnknownStyleStayPut)
{
    struct Case {
        const char* szName;
        int w;
        int nStyle;
        RECT rcBlock;
    };
    // The first two leave nothing to divide by: the room is 110 - 110 = 0, or the length itself is
    // 0. The third has plenty of room but a style that is neither 0 nor 1.
    const Case cases[] = {
        {"block as wide as the slider", 110, 0, RECT{0, 0, 110, 16}},
        {"slider without width", 0, 0, RECT{}},
        {"style 2", 110, 2, RECT{}},
    };
    for (const Case& c : cases) {
        XSlideBar* pBar = Slider(c.w, 16, c.nStyle, 0, 100, c.rcBlock);
        m_listener.m_positions.clear();
        // The handlers are called directly, since a slider without width covers no point that a
        // simulated pointer could hit.
        pBar->OnMouseDown(MOUSE_LEFT, 0, 25, 35);
        pBar->OnMouseMove(MOUSE_LEFT, 0, 80, 35);
        pBar->OnMouseUp(MOUSE_LEFT, 0, 80, 35);
        EXPECT_EQ(pBar->GetPos(), 0) << c.szName;
        EXPECT_TRUE(m_listener.m_positions.empty()) << c.szName;
        pBar->Destroy();
    }
}

TEST_F(SlideBarTest, RangesNearTheEndsOfIntPlaceTheBlockAndReadPointsWithoutOverflow)
{
    struct Case {
        const char* szName;
        int nStyle;
        int nMin, nMax;
        int nBlockAtZero;   // where position 0 (clamped to the range) puts the block
        int nJumpAtMiddle;  // a press half-way along a slider without a block
    };
    // 200 long, with a block 20 long: 180 to move in.
    const Case cases[] = {
        // 180 x 2^31 / (2^32 - 1), and half of 2^32 - 1 past the minimum.
        {"TheWholeIntRange", 0, INT_MIN, INT_MAX, 90, -1},
        {"TheWholeRangeReversed", 0, INT_MAX, INT_MIN, 89, 0},
        {"VerticalAtTheBottomOfInt", 1, INT_MIN, INT_MIN + 1, 180, INT_MIN},
        {"VerticalAtTheTopOfInt", 1, INT_MAX - 1, INT_MAX, 0, INT_MAX - 1},
    };
    for (const Case& c : cases) {
        const bool bVertical = c.nStyle == 1;
        XSlideBar* pBar = bVertical ? Slider(20, 200, 1, c.nMin, c.nMax, RECT{0, 0, 20, 20})
                                    : Slider(200, 20, 0, c.nMin, c.nMax, RECT{0, 0, 20, 20});
        auto Start = [&] { return bVertical ? pBar->GetBlockRect().top : pBar->GetBlockRect().left; };
        pBar->SetPos(0);
        EXPECT_EQ(Start(), c.nBlockAtZero) << c.szName;
        pBar->SetPos(c.nMax);
        EXPECT_EQ(pBar->GetPos(), c.nMax) << c.szName;
        EXPECT_EQ(Start(), 180) << c.szName;
        pBar->SetPos(c.nMin);
        EXPECT_EQ(Start(), 0) << c.szName;

        // The block dragged past either end takes the range's ends.
        const int nGrab = bVertical ? 40 : 30;
        // The block is back at the slider's start, so this grabs it 10 pixels in on either axis.
        Move(bVertical ? 30 : nGrab, bVertical ? nGrab : 40);
        LDown(bVertical ? 30 : nGrab, bVertical ? nGrab : 40);
        Move(bVertical ? 30 : 319, bVertical ? 239 : 40, MOUSE_LEFT);
        EXPECT_EQ(pBar->GetPos(), c.nMax) << c.szName;
        EXPECT_EQ(Start(), 180) << c.szName;
        Move(0, 0, MOUSE_LEFT);
        EXPECT_EQ(pBar->GetPos(), c.nMin) << c.szName;
        LUp(0, 0);

        // Without a block a press jumps to its share of the range.
        pBar->SetBlockRect(RECT{});
        // Both points lie 100 of the 200 pixels along, past the slider's offset of 20 across or 30
        // down. In a range of two values, half of 1 drops to 0, which gives the minimum.
        const int x = bVertical ? 30 : 120;
        const int y = bVertical ? 130 : 40;
        Move(x, y);
        LDown(x, y);
        EXPECT_EQ(pBar->GetPos(), c.nJumpAtMiddle) << c.szName;
        LUp(x, y);
        pBar->Destroy();
    }
}

TEST_F(SlideBarTest, TheScriptGivesTheBlockItsPictureSizeUnlessARectangleIsGiven)
{
    // Registered before any script is read, because the first case takes its block size of 10 x 16
    // from this picture.
    AddPicture("Common\\Slide\\Block.bmp", 10, 16, BLOCK_COLOUR);
    struct Case {
        const char* szKeys;
        RECT rcBlock;
        int nMax;
        int nPos;
    };
    // The first script names no range and gets a maximum of 99: 100 x 30 / 99 puts the block at
    // 30. In the second, blockrect holds edges, not a size, and wins over the picture: 20 wide
    // leaves 90 to move in, and 90 x 50 / 100 = 45.
    const Case cases[] = {
        {" blockimg = \"Common\\Slide\\Block.bmp\"\n pos = 30\n", RECT{30, 0, 40, 16}, 99, 30},
        {" blockimg = \"Common\\Slide\\Block.bmp\"\n blockrect = 0, 2, 20, 12\n range = 0, 100\n pos = 50\n",
         RECT{45, 2, 65, 12}, 100, 50},
        {" range = 10, 20\n pos = 12\n", RECT{}, 20, 12},
    };
    for (const Case& c : cases) {
        IResNode* pNode = Node(std::string("Slide : slidebar {\n") + c.szKeys + "}\n");
        auto* pBar = Put(new XSlideBar, RECT{0, 0, 110, 16});
        // Connected before the keys are read, so the check below also proves that reading them
        // announces the position exactly once.
        pBar->m_sigPosChanged.connect(&m_listener, &CListener::OnPos);
        m_listener.m_positions.clear();
        ASSERT_TRUE(ReadSlideBarKeys(pBar, pNode, 0));
        const RECT rc = pBar->GetBlockRect();
        if (IsRectEmpty(&c.rcBlock)) {
            EXPECT_TRUE(IsRectEmpty(&rc)) << c.szKeys;
        } else {
            EXPECT_TRUE(EqualRect(&rc, &c.rcBlock)) << c.szKeys << rc.left << "," << rc.top << "," << rc.right;
        }
        int nMin = -1;
        int nMax = -1;
        pBar->GetRange(&nMin, &nMax);
        EXPECT_EQ(nMax, c.nMax) << c.szKeys;
        EXPECT_EQ(pBar->GetPos(), c.nPos) << c.szKeys;
        EXPECT_EQ(m_listener.m_positions, (std::vector<int>{c.nPos})) << c.szKeys;
        pBar->Destroy();
    }
}

}  // namespace
}  // namespace test
