#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "tests/support/BarTestKit.h"
#include "ui/ScrollBar.h"

namespace test {
namespace {

constexpr int ARROW = 20;

// Hears where the position went, and takes the focus and the wheel for its bar.
class COwner : public XControlBase {
public:
    int OnMouseWheel(int, int, int16_t nDelta, int, int) override
    {
        m_wheel.push_back(nDelta);
        return 0;
    }
    void OnPos(int* pPos) { m_positions.push_back(*pPos); }
    std::vector<int> m_wheel;
    std::vector<int> m_positions;

protected:
    ~COwner() override = default;
};

class ScrollBarTest : public BarTest {
protected:
    XScrollBar* Bar(RECT rc, int nStyle, int nMin, int nMax, int nVisible, int nPos)
    {
        auto* pBar = new XScrollBar;
        pBar->SetStyle(nStyle);
        Put(pBar, rc);
        pBar->SetRange(nMin, nMax, false);
        pBar->SetVisibleCount(nVisible);
        pBar->SetPos(nPos, false);
        pBar->UpdateLayout();
        return pBar;
    }
    void Press(int x, int y)
    {
        Move(x, y);
        LDown(x, y);
    }
};

TEST_F(ScrollBarTest, AHeldArrowMovesALineAtOnceWaitsThenRepeatsEveryTickOfTheAxis)
{
    struct Case {
        const char* szName;
        int nStyle;
        POINT ptPress;
        int nStart;
        int nStep;
    };
    // Bars 200 long and 20 thick at (10, 10), range 0..1000.
    const Case cases[] = {
        {"down arrow", 1, {20, 205}, 0, +1},
        {"up arrow", 1, {20, 15}, 500, -1},
        {"right arrow", 0, {205, 20}, 0, +1},
        {"left arrow", 0, {15, 20}, 500, -1},
    };
    for (const Case& c : cases) {
        const RECT rc = c.nStyle == 1 ? RECT{10, 10, 30, 210} : RECT{10, 10, 210, 30};
        XScrollBar* pBar = Bar(rc, c.nStyle, 0, 1000, 10, c.nStart);
        Press(c.ptPress.x, c.ptPress.y);
        EXPECT_EQ(pBar->GetPos(), c.nStart + c.nStep) << c.szName;
        Tick(175);
        EXPECT_EQ(pBar->GetPos(), c.nStart + c.nStep) << c.szName;
        // The first tick, at 200 ms, only starts the fast repeat.
        Tick(25);
        EXPECT_EQ(pBar->GetPos(), c.nStart + c.nStep) << c.szName;
        // Five 5-ms ticks in each 25-ms frame.
        Tick(25);
        EXPECT_EQ(pBar->GetPos(), c.nStart + 6 * c.nStep) << c.szName;
        Tick(50);
        EXPECT_EQ(pBar->GetPos(), c.nStart + 16 * c.nStep) << c.szName;
        LUp(c.ptPress.x, c.ptPress.y);
        EXPECT_EQ(pBar->GetPressedPart(), XScrollBar::PART_NONE) << c.szName;
        Tick(100);
        EXPECT_EQ(pBar->GetPos(), c.nStart + 16 * c.nStep) << c.szName;
        pBar->Destroy();
    }
}

TEST_F(ScrollBarTest, AHeldTrackPagesUntilTheThumbReachesThePressPointThenStops)
{
    struct Case {
        const char* szName;
        int nStart;
        int yPress;
        int nPart;
    };
    // Vertical, 200 tall, range 0..100, a page of 10 - 10/8 = 9.
    const Case cases[] = {
        {"below the thumb", 0, 150, XScrollBar::PART_AFTER},
        {"above the thumb", 100, 60, XScrollBar::PART_BEFORE},
    };
    for (const Case& c : cases) {
        XScrollBar* pBar = Bar(RECT{0, 0, 20, 200}, 1, 0, 100, 10, c.nStart);
        Press(10, c.yPress);
        EXPECT_EQ(pBar->GetPressedPart(), c.nPart) << c.szName;
        EXPECT_EQ(pBar->GetPos(), c.nStart + (c.nPart == XScrollBar::PART_AFTER ? 9 : -9)) << c.szName;
        Tick(1000);
        const int nStopped = pBar->GetPos();
        const RECT rcThumb = pBar->GetThumbRect();
        EXPECT_TRUE(rcThumb.top <= c.yPress && c.yPress < rcThumb.bottom)
            << c.szName << ": thumb " << rcThumb.top << ".." << rcThumb.bottom;
        // Still held, but the repeat has ended.
        Tick(500);
        EXPECT_EQ(pBar->GetPos(), nStopped) << c.szName;
        EXPECT_EQ(pBar->GetPressedPart(), c.nPart) << c.szName;
        LUp(10, c.yPress);
        pBar->Destroy();
    }
}

TEST_F(ScrollBarTest, TheThumbSharesTheTrackAsThePageSharesTheRangeButNeverGetsShorterThanAnArrow)
{
    struct Case {
        int nLength;
        int nMax;
        int nVisible;
        int nThumb;
    };
    const Case cases[] = {
        {200, 100, 0, ARROW},    // no page: exactly one arrow
        {200, 100, 10, ARROW},   // 160 x 10 / 110 = 14, raised to the arrow
        {200, 100, 100, 80},     // half the track
        {200, 10, 1000, 158},    // 160 x 1000 / 1010
        {200, 100, -100, ARROW}, // a page that cancels the range gives no share at all
    };
    for (const Case& c : cases) {
        XScrollBar* pBar = Bar(RECT{0, 0, c.nLength, 20}, 0, 0, c.nMax, c.nVisible, 0);
        const RECT rc = pBar->GetThumbRect();
        EXPECT_EQ(rc.right - rc.left, c.nThumb) << c.nMax << "/" << c.nVisible;
        EXPECT_EQ(rc.left, ARROW);
        pBar->Destroy();
    }
}

TEST_F(ScrollBarTest, ARangeOfOneValueLaysNothingOutAndTakesOnlyThatValueSilently)
{
    XScrollBar* pBar = Bar(RECT{0, 0, 200, 20}, 0, 5, 5, 0, 3);
    auto* pOwner = Put(new COwner, RECT{0, 0, 1, 1});
    pBar->m_sigPosChanged.connect(pOwner, &COwner::OnPos);
    EXPECT_EQ(pBar->GetPos(), -1);
    EXPECT_TRUE(IsRectEmpty(&pBar->GetThumbRect()));
    pBar->SetPos(5, true);
    EXPECT_EQ(pBar->GetPos(), 5);
    EXPECT_TRUE(pOwner->m_positions.empty());

    // Once the range opens, every set is told, the unchanged one and the clamped ones too.
    pBar->SetRange(0, 10, true);
    for (int nPos : {5, 5, 40, -3})
        pBar->SetPos(nPos, true);
    EXPECT_EQ(pOwner->m_positions, (std::vector<int>{5, 5, 10, 0}));
}

TEST_F(ScrollBarTest, DraggingTheThumbFollowsThePointerAcrossTheRoomLeftForIt)
{
    struct Case {
        int nWidth;
        int xTo;
        int nPos;
    };
    // Range 0..100 without a page: the thumb is one arrow, grabbed 10 px into it at x 30.
    const Case cases[] = {
        {200, 100, 50},  // (100 - 20 - 10) x 100 / 140
        {200, 170, 100}, {200, 400, 100}, {200, 0, 0},
        {200, 44, 10},
        {60, 50, 0},  // no room beside the thumb: the start of the range
    };
    for (const Case& c : cases) {
        XScrollBar* pBar = Bar(RECT{0, 0, c.nWidth, 20}, 0, 0, 100, 0, 0);
        Press(30, 10);
        ASSERT_EQ(pBar->GetPressedPart(), XScrollBar::PART_THUMB);
        Move(c.xTo, 10, MOUSE_LEFT);
        EXPECT_EQ(pBar->GetPos(), c.nPos) << c.nWidth << " to " << c.xTo;
        LUp(c.xTo, 10);
        pBar->Destroy();
    }
}

TEST_F(ScrollBarTest, TheOwnerTakesTheWheelOverTheBarAndTheFocusOnClicks)
{
    auto* pOwner = Put(new COwner, RECT{0, 0, 100, 100});
    XScrollBar* pBar = Bar(RECT{100, 0, 120, 100}, 1, 0, 50, 10, 0);
    EXPECT_EQ(pBar->SetOwner(pOwner), nullptr);
    Move(110, 50);
    Wheel(2, 110, 50);
    Wheel(-1, 110, 50);
    EXPECT_EQ(pOwner->m_wheel, (std::vector<int>{2, -1}));
    Click(110, 50);
    EXPECT_EQ(m_pDesktop->GetFocus(), pOwner);

    // Without an owner the bar takes the focus itself and the wheel goes nowhere.
    pBar->SetOwner(nullptr);
    EXPECT_EQ(Wheel(1, 110, 50), 0);
    Click(110, 50);
    EXPECT_EQ(m_pDesktop->GetFocus(), pBar);
    EXPECT_EQ(pOwner->m_wheel.size(), 2u);
}

TEST_F(ScrollBarTest, ThePartsMoveWithTheBarWhenItsWindowSlides)
{
    XScrollBar* pBar = Bar(RECT{0, 0, 200, 20}, 0, 0, 100, 0, 50);
    const RECT rcThumb = pBar->GetThumbRect();
    m_pWnd->Offset(30, 10);
    EXPECT_EQ(pBar->GetThumbRect().left, rcThumb.left + 30);
    EXPECT_EQ(pBar->GetSecondArrowRect().top, 10);
    Press(rcThumb.left + 32, 15);
    EXPECT_EQ(pBar->GetPressedPart(), XScrollBar::PART_THUMB);
    LUp(rcThumb.left + 32, 15);
    // Disabled, it ignores presses.
    pBar->Enable(false);
    EXPECT_EQ(pBar->OnMouseDown(MOUSE_LEFT, 0, 225, 15), 0);
    EXPECT_EQ(pBar->GetPos(), 50);
    EXPECT_EQ(m_pDesktop->GetCapture(), nullptr);
}

TEST_F(ScrollBarTest, KeysStepByLinesPagesAndToTheEnds)
{
    struct Case {
        int nKey;
        int nPos;
    };
    // From 50 of 0..100 with a page of 16 - 2 = 14.
    const Case cases[] = {{VK_PRIOR, 36}, {VK_NEXT, 64}, {VK_END, 100}, {VK_HOME, 0},
                          {VK_UP, 49},    {VK_LEFT, 49}, {VK_DOWN, 51}, {VK_RIGHT, 51}};
    XScrollBar* pBar = Bar(RECT{0, 0, 20, 200}, 1, 0, 100, 16, 50);
    for (const Case& c : cases) {
        pBar->SetPos(50, true);
        EXPECT_EQ(pBar->OnKeyDown(c.nKey, 0), 0);
        EXPECT_EQ(pBar->GetPos(), c.nPos) << c.nKey;
    }
    EXPECT_EQ(pBar->OnKeyDown('A', 0), -1);
}

// ---- Ranges, pages and steps near the ends of int: the sanitizer sees every overflow ----

TEST_F(ScrollBarTest, ExtremeRangesPagesAndStepsKeepThePositionInRangeAndTheThumbOnTheTrack)
{
    struct Case {
        const char* szName;
        int nStyle;
        int nMin, nMax, nVisible, nStep, nPos;
        int nThumbFrom, nThumbTo;  // along the bar, at nPos
    };
    // A bar 200 long: arrows of 20, a track from 20 to 180.
    const Case cases[] = {
        // No page: one arrow long, 140 x 2^31 / (2^32 - 1) into the room.
        {"TheWholeIntRange", 0, INT_MIN, INT_MAX, 0, 1, 0, 90, 110},
        // 160 x (2^31 - 1) / (2^32 - 2): half the track.
        {"HugeStepAndPage", 0, 0, INT_MAX, INT_MAX, INT_MAX, 0, 20, 100},
        {"NearTheBottomOfInt", 0, INT_MIN, INT_MIN + 10, 10, INT_MAX, INT_MIN + 5, 60, 140},
        // The page takes a negative share: the thumb stays one arrow long.
        {"TheMostNegativePage", 0, INT_MIN, INT_MAX, INT_MIN, INT_MIN, INT_MAX, 160, 180},
        {"VerticalNearTheTopOfInt", 1, INT_MAX - 10, INT_MAX, 10, INT_MIN, INT_MAX, 100, 180},
    };
    for (const Case& c : cases) {
        const bool bVertical = c.nStyle == 1;
        XScrollBar* pBar =
            Bar(bVertical ? RECT{0, 0, 20, 200} : RECT{0, 0, 200, 20}, c.nStyle, c.nMin, c.nMax, c.nVisible, c.nPos);
        pBar->SetLineStep(c.nStep);
        auto From = [&] { return bVertical ? pBar->GetThumbRect().top : pBar->GetThumbRect().left; };
        auto To = [&] { return bVertical ? pBar->GetThumbRect().bottom : pBar->GetThumbRect().right; };
        EXPECT_EQ(From(), c.nThumbFrom) << c.szName;
        EXPECT_EQ(To(), c.nThumbTo) << c.szName;
        const int nThumb = c.nThumbTo - c.nThumbFrom;
        auto Check = [&](const char* szAfter) {
            EXPECT_GE(pBar->GetPos(), c.nMin) << c.szName << " after " << szAfter;
            EXPECT_LE(pBar->GetPos(), c.nMax) << c.szName << " after " << szAfter;
            EXPECT_GE(From(), 20) << c.szName << " after " << szAfter;
            EXPECT_LE(To(), 180) << c.szName << " after " << szAfter;
            EXPECT_EQ(To() - From(), nThumb) << c.szName << " after " << szAfter;
        };
        for (int i = 0; i < 2; ++i) {
            pBar->LineDown();
            Check("a line down");
            pBar->PageDown();
            Check("a page down");
        }
        for (int i = 0; i < 2; ++i) {
            pBar->LineUp();
            Check("a line up");
            pBar->PageUp();
            Check("a page up");
        }
        pBar->OnKeyDown(VK_END, 0);
        EXPECT_EQ(pBar->GetPos(), c.nMax) << c.szName;
        EXPECT_EQ(To(), 180) << c.szName;
        pBar->OnKeyDown(VK_HOME, 0);
        EXPECT_EQ(pBar->GetPos(), std::clamp(0, c.nMin, c.nMax)) << c.szName;
        Check("home");

        // Dragged past either end, the thumb takes the range's ends.
        const int nGrab = (From() + To()) / 2;
        Press(bVertical ? 10 : nGrab, bVertical ? nGrab : 10);
        ASSERT_EQ(pBar->GetPressedPart(), XScrollBar::PART_THUMB) << c.szName;
        Move(bVertical ? 10 : 319, bVertical ? 239 : 10, MOUSE_LEFT);
        EXPECT_EQ(pBar->GetPos(), c.nMax) << c.szName;
        Move(0, 0, MOUSE_LEFT);
        EXPECT_EQ(pBar->GetPos(), c.nMin) << c.szName;
        EXPECT_EQ(From(), 20) << c.szName;
        LUp(0, 0);
        pBar->Destroy();
    }
}

// ---- Drawing: the strip's pixels name the frame and the place they came from ----

class ScrollBarDrawTest : public ScrollBarTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ScrollBarTest::SetUp());
        m_pDesktop->SetScrollBarImage(Strip());
    }
    // The frame drawn at (x, y), or -1 where the window's black shows.
    int FrameAt(int x, int y)
    {
        const uint16_t w = Pixel(x, y);
        return w == 0 ? -1 : FrameOf(w);
    }
};

TEST_F(ScrollBarDrawTest, PartsComeFromTheirFramesPressedAndDisabledIncluded)
{
    // Horizontal 100 x 20 at (0, 0), range 0..100, thumb of one arrow at 20..40.
    XScrollBar* pBar = Bar(RECT{0, 0, 100, 20}, 0, 0, 100, 0, 0);
    Paint();
    EXPECT_EQ(FrameAt(5, 5), XScrollBar::FRAME_LEFT);
    EXPECT_EQ(FrameAt(95, 5), XScrollBar::FRAME_RIGHT);
    EXPECT_EQ(FrameAt(30, 5), XScrollBar::FRAME_HTHUMB);
    EXPECT_EQ(FrameAt(60, 5), XScrollBar::FRAME_HTRACK);
    // Whole track tiles from its left end: column 60 - 20 - 20 = 20 would be 0 of the second.
    EXPECT_EQ(ColumnOf(Pixel(60, 5)), 0);
    EXPECT_EQ(ColumnOf(Pixel(79, 5)), 19);
    // The thumb: 7-pixel caps from the frame's ends, the middle from column 7.
    EXPECT_EQ(ColumnOf(Pixel(20, 5)), 0);
    EXPECT_EQ(ColumnOf(Pixel(27, 5)), 7);
    EXPECT_EQ(ColumnOf(Pixel(33, 5)), 13);
    EXPECT_EQ(ColumnOf(Pixel(39, 5)), 19);

    Press(95, 5);
    Paint();
    EXPECT_EQ(FrameAt(95, 5), XScrollBar::FRAME_RIGHT + 1);
    EXPECT_EQ(FrameAt(5, 5), XScrollBar::FRAME_LEFT);
    LUp(95, 5);
    Press(pBar->GetThumbRect().left + 2, 5);
    Paint();
    EXPECT_EQ(FrameAt(pBar->GetThumbRect().left + 2, 5), XScrollBar::FRAME_HTHUMB + 1);
    LUp(pBar->GetThumbRect().left + 2, 5);

    // Disabled: grey arrows and no thumb.
    pBar->Enable(false);
    ClearCanvas();
    Paint();
    EXPECT_EQ(FrameAt(5, 5), XScrollBar::FRAME_LEFT + 2);
    EXPECT_EQ(FrameAt(95, 5), XScrollBar::FRAME_RIGHT + 2);
    EXPECT_EQ(FrameAt(pBar->GetThumbRect().left + 2, 5), XScrollBar::FRAME_HTRACK);
}

TEST_F(ScrollBarDrawTest, AVerticalBarTilesItsTrackAndThumbFromTheTopOfWhatIsRepainted)
{
    // 20 x 100, range 0..10 with a page of 10: thumb 20 + 0, 60 / 2 = 30 long.
    XScrollBar* pBar = Bar(RECT{0, 0, 20, 100}, 1, 0, 10, 10, 0);
    ASSERT_EQ(pBar->GetThumbRect().bottom - pBar->GetThumbRect().top, 30);
    Paint();
    EXPECT_EQ(FrameAt(10, 5), XScrollBar::FRAME_UP);
    EXPECT_EQ(FrameAt(10, 95), XScrollBar::FRAME_DOWN);
    // Thumb rows 7..12 of its frame, repeated every 6 rows.
    EXPECT_EQ(FrameAt(10, 20), XScrollBar::FRAME_VTHUMB);
    EXPECT_EQ(RowOf(Pixel(10, 20)), 7);
    EXPECT_EQ(RowOf(Pixel(10, 26)), 7);
    EXPECT_EQ(RowOf(Pixel(10, 49)), 12);
    // Track below the thumb, 50..80: tiles from the track's top at 20, so row 10 at 50.
    EXPECT_EQ(FrameAt(10, 50), XScrollBar::FRAME_VTRACK);
    EXPECT_EQ(RowOf(Pixel(10, 50)), 10);
    EXPECT_EQ(RowOf(Pixel(10, 79)), 19);
}

TEST_F(ScrollBarDrawTest, ABarFarLongerThanTheScreenTilesWhatShowsInStepWithItsParts)
{
    struct Case {
        const char* szName;
        int nStyle;
        int nMax;
        int nVisible;
        int nAlong;  // the pixel looked at, along the bar
        int nFrame;
        int nSource;  // its column (horizontal) or row (vertical) in the frame
    };
    // Two million pixels long, starting a million and five before the screen; position 0.
    const Case cases[] = {
        // The track's tiles count from its left end at -999985: 5 columns in at 0.
        {"HorizontalTrack", 0, 100, 0, 0, XScrollBar::FRAME_HTRACK, 5},
        {"HorizontalTrackNextTile", 0, 100, 0, 15, XScrollBar::FRAME_HTRACK, 0},
        // A page of nearly the whole range makes the thumb cover the screen: its middle tiles
        // of 6 count from 7 past its left end, from column 7.
        {"HorizontalThumb", 0, 10, 1000, 2, XScrollBar::FRAME_HTHUMB, 9},
        // Vertical tiles count from the top of what is repainted.
        {"VerticalTrack", 1, 100, 0, 27, XScrollBar::FRAME_VTRACK, 7},
        {"VerticalThumb", 1, 10, 1000, 8, XScrollBar::FRAME_VTHUMB, 9},
    };
    for (const Case& c : cases) {
        const bool bVertical = c.nStyle == 1;
        XScrollBar* pBar = Bar(bVertical ? RECT{0, -1000005, 20, 1000000} : RECT{-1000005, 0, 1000000, 20}, c.nStyle, 0,
                               c.nMax, c.nVisible, 0);
        ClearCanvas();
        Paint();
        const uint16_t w = bVertical ? Pixel(10, c.nAlong) : Pixel(c.nAlong, 10);
        EXPECT_EQ(FrameOf(w), c.nFrame) << c.szName;
        EXPECT_EQ(bVertical ? RowOf(w) : ColumnOf(w), c.nSource) << c.szName;
        pBar->Destroy();
    }
}

TEST_F(ScrollBarDrawTest, ShortBarsDropTheirThumbBelowThreeArrowsAndTheirArrowsBelowTwo)
{
    struct Case {
        int nLength;
        bool bArrows;
        bool bThumb;
    };
    const Case cases[] = {{39, false, false}, {40, true, false}, {59, true, false}, {60, true, true}};
    for (const Case& c : cases) {
        XScrollBar* pBar = Bar(RECT{0, 0, c.nLength, 20}, 0, 0, 100, 0, 0);
        ClearCanvas();
        Paint();
        EXPECT_EQ(FrameAt(2, 5) == XScrollBar::FRAME_LEFT, c.bArrows) << c.nLength;
        EXPECT_EQ(FrameAt(c.nLength - 2, 5) == XScrollBar::FRAME_RIGHT, c.bArrows) << c.nLength;
        EXPECT_EQ(FrameAt(22, 5) == XScrollBar::FRAME_HTHUMB, c.bThumb) << c.nLength;
        pBar->Destroy();
    }
}

TEST_F(ScrollBarDrawTest, TheArrowSizeComesFromTheDefaultPictureOrIsTwentyWithoutIt)
{
    EXPECT_EQ(XScrollBar::GetDefaultArrowSize().cx, 20);
    IBitmap* pSmall = Strip(16);
    m_pDesktop->SetScrollBarImage(pSmall);
    EXPECT_EQ(XScrollBar::GetDefaultArrowSize().cx, 16);
    EXPECT_EQ(XScrollBar::GetDefaultArrowSize().cy, 16);
    m_pDesktop->SetScrollBarImage(nullptr);
    EXPECT_EQ(XScrollBar::GetDefaultArrowSize().cx, 20);
    EXPECT_EQ(XScrollBar::GetDefaultArrowSize().cy, 20);

    // The script's bar without "size" takes it too; nothing draws without a picture.
    m_pDesktop->SetScrollBarImage(pSmall);
    IResNode* pNode = Node("Bar : scrollbar {\n range = 0, 40\n pos = 10\n visiblecount = 5\n style = 1\n}\n");
    auto* pBar = Put(new XScrollBar, RECT{0, 0, 16, 100});
    ASSERT_TRUE(ReadScrollBarKeys(pBar, pNode, 0));
    EXPECT_EQ(pBar->GetArrowSize().cx, 16);
    EXPECT_TRUE(pBar->IsVertical());
    EXPECT_EQ(pBar->GetPos(), 10);
    EXPECT_EQ(pBar->GetMax(), 40);
    EXPECT_EQ(pBar->GetFirstArrowRect().bottom, 16);
    m_pDesktop->SetScrollBarImage(nullptr);
    ClearCanvas();
    Paint();
    EXPECT_EQ(FrameAt(8, 8), -1);
}

}  // namespace
}  // namespace test
