/*
 * Checks the integer and direction arithmetic of the Fun_ helpers, mostly with tables of inputs
 * and exact results, and then the dashed line. The line tests draw into PixelCanvas, which records
 * pixels instead of showing them. Fun_DrawDashLine and Fun_AddDashSpans work in runs, while
 * DashLineByPixels walks the same line through CLinePath one pixel at a time; pixels and returned
 * phase must agree. That phase is fed into the next segment, so a wrong value would shift the
 * pattern at every corner.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "common/FunMath.h"
#include "common/LinePath.h"
#include "engine/Canvas.h"
#include "tests/support/SeededRandom.h"

namespace {

struct DistanceCase {
    int32_t x1, y1, x2, y2;
    int32_t lDistance;
};

class FunDistance : public ::testing::TestWithParam<DistanceCase> {};

TEST_P(FunDistance, IsTruncatedEuclideanDistance)
{
    const DistanceCase& c = GetParam();
    EXPECT_EQ(Fun_GetDistanceXY(c.x1, c.y1, c.x2, c.y2), c.lDistance);
    // A second call answers from the table with the same value.
    EXPECT_EQ(Fun_GetDistance(POINT{c.x1, c.y1}, POINT{c.x2, c.y2}), c.lDistance);
    // Swapped ends must give the same distance, whichever order was asked for first.
    EXPECT_EQ(Fun_GetDistanceXY(c.x2, c.y2, c.x1, c.y1), c.lDistance);
}

// Fractions are dropped, not rounded: 2,2 is 2.83 and gives 2, and 2096,2096 is 2964.19 and gives
// 2964. In the last case the difference of the x values is 4294967295, which does not fit in 32
// bits, so the result stops at INT32_MAX.
INSTANTIATE_TEST_SUITE_P(
    Fun, FunDistance,
    ::testing::Values(DistanceCase{0, 0, 3, 4, 5}, DistanceCase{0, 0, 1, 1, 1}, DistanceCase{0, 0, 2, 2, 2},
                      DistanceCase{-7, 9, -7, 9, 0}, DistanceCase{10, 20, 13, 24, 5},
                      DistanceCase{0, 0, 3000, 0, 3000}, DistanceCase{0, 0, 2096, 2096, 2964},
                      DistanceCase{0, 0, 2097, 0, 2097}, DistanceCase{0, 0, 0, 2097, 2097},
                      DistanceCase{INT32_MIN, 0, INT32_MAX, 0, INT32_MAX}));

TEST(FunMath, RoundGoesHalfAwayFromZero)
{
    // Values beyond the 32-bit range, such as 3e10, are clamped to the nearest limit; a plain cast
    // of them would be undefined.
    const std::pair<float, int32_t> kCases[] = {{2.5f, 3},   {-2.5f, -3}, {0.49f, 0}, {-0.49f, 0}, {0.0f, 0},
                                                {1.5f, 2},   {-1.5f, -2}, {2.4f, 2},  {-7.6f, -8},
                                                {3e10f, INT32_MAX}, {-3e10f, INT32_MIN}};
    for (const auto& [x, r] : kCases)
        EXPECT_EQ(Fun_Round(x), r) << x;
}

TEST(FunMath, MoveDelayAddsAnExtraForFastSpeeds)
{
    // The base is frames * 3125 / speed, as in 3125 / 500 = 6.25, and fast speeds add a few ms:
    // nothing at 400, 3 at 500 and 575, 4 at 625. The result is cut to whole ms, so 2.8f at 250
    // lies just under 35 and gives 34. A speed of zero or less gives 0 and must never reach the
    // division.
    const struct {
        float fFrames;
        int32_t lSpeed, lDelay;
    } kCases[] = {
        {1.0f, 500, 9},   // 6.25 + 3
        {1.0f, 400, 7},   // 7.8125, no extra at 400
        {2.0f, 100, 62},  // 62.5
        {1.0f, 0, 0},
        {1.0f, -5, 0},
        // Step units that sit just under a whole ms (2.8f is 2.79999995...): computed in float
        // these came out one ms longer.
        {2.8f, 250, 34},
        {1.4f, 125, 34},
        {3.6f, 150, 74},
        {2.8f, 25, 349},
        {1.8f, 625, 12},  // 8.99... + 4
        {4.6f, 575, 27},  // 24.99... + 3
    };
    for (const auto& c : kCases)
        EXPECT_EQ(Fun_CalcMoveDelay(c.fFrames, c.lSpeed), c.lDelay) << c.fFrames << " at " << c.lSpeed;
}

TEST(FunMath, TurnDirMovesOneStepTheShortWay)
{
    int32_t lDir = 0;
    std::vector<int32_t> vPath;
    // Three steps reach 5 by way of 7 and 6, since going back takes 3 steps and going forward 5.
    // The fourth call shows that a direction already on target stays put.
    for (int i = 0; i < 4; ++i) {
        Fun_TurnDir(lDir, 5);
        vPath.push_back(lDir);
    }
    EXPECT_EQ(vPath, (std::vector<int32_t>{7, 6, 5, 5}));

    // When the target is exactly opposite, four steps either way, the turn goes downward: 6 toward
    // 2 gives 5, and 0 toward 4 wraps to 7.
    const struct {
        int32_t lFrom, lTarget, lTo;
    } kCases[] = {{7, 2, 0}, {1, 3, 2}, {3, 1, 2}, {6, 2, 5}, {2, 6, 1}, {0, 4, 7}, {4, 4, 4}, {0, 1, 1}};
    for (const auto& c : kCases) {
        int32_t d = c.lFrom;
        Fun_TurnDir(d, c.lTarget);
        EXPECT_EQ(d, c.lTo) << c.lFrom << " toward " << c.lTarget;
    }
}

// For the direction tests dx and dy are the input and lDir the result. The offset test reads the
// same fields the other way round.
struct DirCase {
    int32_t dx, dy;
    int32_t lDir;
};

TEST(FunMath, Dir4CountsVerticalDistancesDouble)
{
    // Twice the vertical distance is set against the horizontal one, and a tie goes to the
    // vertical: 10,5 compares 10 with 10 and is down, 10,4 compares 10 with 8 and is right. No
    // distance at all counts as down.
    const DirCase kCases[] = {
        {10, 5, DIR4_DOWN},  {10, 4, DIR4_RIGHT}, {10, -5, DIR4_UP},   {10, -4, DIR4_RIGHT},
        {-10, 5, DIR4_DOWN}, {-10, 4, DIR4_LEFT}, {-10, -5, DIR4_UP},  {-10, -4, DIR4_LEFT},
        {0, -1, DIR4_UP},    {0, 1, DIR4_DOWN},   {0, 0, DIR4_DOWN},   {-3, 0, DIR4_LEFT},
        {3, 0, DIR4_RIGHT},
    };
    // A start away from the origin, so that only the difference between the points can give the
    // right answer.
    POINT ptFrom{100, 200};
    for (const DirCase& c : kCases)
        EXPECT_EQ(Fun_GetDir4(ptFrom, POINT{100 + c.dx, 200 + c.dy}), c.lDir) << c.dx << "," << c.dy;
}

TEST(FunMath, Dir32CountsClockwiseFromUp)
{
    // Screen y grows downward, so 0,-1 is up and 8 is right. With x at 1000 the border between two
    // sectors lies between y 97 and 98, and the cases with negative x or y check that it is
    // mirrored.
    const DirCase kCases[] = {
        {0, -1, 0},    {1, 0, 8},     {0, 1, 16},     {-1, 0, 24},   {1, 1, 12},   {1, -1, 4},
        {-1, 1, 20},   {-1, -1, 28},  {1, -100, 0},   {-1, -100, 0}, {1, 100, 16}, {-1, 100, 16},
        // A slope on a sector border goes to the steeper sector.
        {1000, 98, 9}, {1000, 97, 8}, {1000, -98, 7}, {-1000, 98, 23}, {-1000, -98, 25},
    };
    for (const DirCase& c : kCases)
        EXPECT_EQ(Fun_GetDir32(POINT{0, 0}, POINT{c.dx, c.dy}), c.lDir) << c.dx << "," << c.dy;
    EXPECT_EQ(Fun_GetDir32(POINT{0, 0}, POINT{10, 5}), 10);
    // The Iso form gives what the plain one would for doubled vertical distances: 10,5 is treated
    // as 10,10, a true diagonal, and lands on 12 instead of 10.
    EXPECT_EQ(Fun_GetDir32Iso(POINT{0, 0}, POINT{10, 5}), 12);
}

TEST(FunMath, Dir32OffsetIsFifteenPixelsAlongTheDirection)
{
    // The components are rounded, not cut: direction 4 is 15 * 0.707 = 10.6 on each axis and gives
    // 11 and -11.
    const DirCase kCases[] = {{0, -15, 0}, {15, 0, 8}, {0, 15, 16}, {-15, 0, 24}, {11, -11, 4}, {3, -15, 1}};
    for (const DirCase& c : kCases) {
        POINT pt = Fun_GetDir32Offset(c.lDir);
        EXPECT_EQ(pt.x, c.dx) << c.lDir;
        EXPECT_EQ(pt.y, c.dy) << c.lDir;
    }
}

TEST(FunMath, TurnDir32TurnsTheShortWayAndSnapsToTheTarget)
{
    // Directions run round a circle of 32, so 0 toward 24 goes back to 31, and 31 toward 1 goes up
    // through 32 to 0. A remainder smaller than the step ends exactly on the target, as 7.5 does
    // at 8. A negative step jumps to the target at once.
    const struct {
        float fDir, fTarget, fStep, fResult;
    } kCases[] = {
        {0.0f, 8.0f, 1.0f, 1.0f},    {0.0f, 24.0f, 1.0f, 31.0f}, {31.0f, 1.0f, 1.0f, 0.0f},
        {7.5f, 8.0f, 1.0f, 8.0f},    {5.0f, 9.0f, -1.0f, 9.0f},  {31.5f, 0.0f, 1.0f, 0.0f},
        {12.0f, 12.0f, 2.0f, 12.0f},
    };
    for (const auto& c : kCases) {
        float f = c.fDir;
        Fun_TurnDir32(f, c.fTarget, c.fStep);
        EXPECT_FLOAT_EQ(f, c.fResult) << c.fDir << " toward " << c.fTarget;
    }

    test::SeededRandom seed;
    std::set<float> sides;
    // 16 is exactly opposite 0, so neither way is shorter and the side is drawn at random. The
    // fixed seed keeps the run repeatable, and 200 draws must show both sides.
    for (int i = 0; i < 200; ++i) {
        float f = 0.0f;
        Fun_TurnDir32(f, 16.0f, 1.0f);
        ASSERT_TRUE(f == 1.0f || f == 31.0f) << f;
        sides.insert(f);
    }
    EXPECT_EQ(sides.size(), 2u);
}

// Keeps the pixels drawn, clipped to the canvas as the engine's is; the rest of the canvas is
// not used by the dashed line.
class PixelCanvas : public ICanvas {
public:
    static constexpr int W = 1024;
    static constexpr int H = 600;
    int GetWidth() override { return W; }
    int GetHeight() override { return H; }
    void Fill(uint16_t, const RECT*) override {}
    void DrawImageRect(int, int, int, int, IBitmap*, int, int, int) override {}
    void DrawBitmapRect(int, int, int, int, IBitmap*, int, int, int) override {}
    void DrawPalBitmap(int, int, IBitmap*, const uint16_t*, int) override {}
    // Used by the pixel walk, with fixed arguments; the checks catch a caller that passes
    // something else.
    void DrawPixel(int x, int y, uint16_t wColor, int nMode, int nAlpha) override
    {
        EXPECT_EQ(wColor, 0x07E0);
        EXPECT_EQ(nMode, 0);
        EXPECT_EQ(nAlpha, 255);
        Put(x, y);
    }
    void FillRect(const RECT*, uint16_t, int, int) override {}
    void DrawLine(POINT, POINT, uint16_t, int, int) override {}
    void DrawHLine(int, int, int, uint16_t) override {}
    void DrawText(int, int, const char*, uint16_t) override {}
    void DrawTextFont(ITTFont*, int, int, const char*, uint16_t, int) override {}
    void DrawTextFontOutline(ITTFont*, int, int, const char*, uint16_t, uint16_t, int) override {}
    bool SaveToFile(const char*) override { return false; }
    void Release() override {}
    void ScrollContent(int, int) override {}
    uint16_t GetPixel(int, int) override { return 0; }
    void SetTarget(IBitmap*) override {}
    IBitmap* GetTarget() override { return nullptr; }
    void DrawCanvas(int, int, ICanvas*, int) override {}
    void Present(HDC, int, int, int, int, int, int) override {}
    void AddDirtyRect(const RECT*) override {}
    void ResetDirty() override {}
    void SetAllDirty() override {}
    bool SetClipRect(const RECT*) override { return true; }
    void DrawTextFontClip(ITTFont*, int, int, const char*, uint16_t, RECT, int) override {}
    void DrawTextFontOutlineClip(ITTFont*, int, int, const char*, uint16_t, uint16_t, RECT, int) override {}
    bool IsRedrawAll() override { return false; }
    void AddRedrawRect(const RECT*) override {}
    void DrawSpans(const SCanvasSpan* pSpans, int nCount, int dx, int dy, uint16_t wColor) override
    {
        EXPECT_EQ(wColor, 0x07E0);
        // Counts calls, not spans, because the point of the rows is to hand over many runs at
        // once.
        ++spanCalls;
        for (int i = 0; i < nCount; ++i)
            for (int x = 0; x < pSpans[i].w; ++x)
                Put(pSpans[i].x + dx + x, pSpans[i].y + dy);
    }

    void Put(int x, int y)
    {
        // Both ways of drawing pass through this clip, so pixels off the canvas drop out alike and
        // only visible ones are compared.
        if (x >= 0 && y >= 0 && x < W && y < H)
            pixels.emplace_back(x, y);
    }

    // Keeps drawing order and repeats, so a pixel drawn twice makes the lists differ even after
    // sorting.
    std::vector<std::pair<int, int>> pixels;
    int spanCalls = 0;
};

// The dashed line as it was drawn before rows: CLinePath walked, a pixel at a time.
int32_t DashLineByPixels(PixelCanvas& canvas, int32_t lPhase, POINT ptFrom, POINT ptTo)
{
    CLinePath path(ptFrom.x, ptFrom.y, ptTo.x, ptTo.y);
    POINT pt = ptFrom;
    for (;;) {
        // Phases 0 to 6 draw and 7 to 10 skip, an 11-pixel pattern.
        if (lPhase < 7)
            canvas.DrawPixel(pt.x, pt.y, 0x07E0, 0, 255);
        lPhase = lPhase >= 10 ? 0 : lPhase + 1;
        // Two end checks with different jobs. This one lets a line of a single point draw its
        // start and stop. The one after Next leaves before the end point is drawn, so the next
        // segment can begin there without drawing the corner twice.
        if (path.IsEnd())
            break;
        path.Next(pt);
        if (path.IsEnd())
            break;
    }
    return lPhase;
}

// Rows and pixel walk may visit the same pixels in a different order, so both lists are sorted
// before comparing.
std::vector<std::pair<int, int>> Sorted(std::vector<std::pair<int, int>> v)
{
    std::sort(v.begin(), v.end());
    return v;
}

// Lines of every octant, steep and shallow, the cell outline's slopes, single points, lines
// across the canvas's edges and wholly off it, from every phase of the pattern: the runs give
// exactly the pixels and the phase of the walk a pixel at a time.
TEST(FunMath, DashLineByRowsDrawsThePixelsOfThePixelWalk)
{
    const struct {
        POINT ptFrom, ptTo;
    } kLines[] = {
        {{100, 100}, {152, 74}},  {{152, 74}, {100, 100}},  {{100, 100}, {48, 126}},  {{100, 100}, {48, 74}},
        {{100, 100}, {108, 100}}, {{108, 100}, {100, 100}}, {{100, 100}, {100, 140}}, {{100, 140}, {100, 100}},
        {{10, 10}, {40, 40}},     {{40, 10}, {10, 40}},     {{10, 10}, {17, 60}},     {{17, 60}, {10, 10}},
        {{5, 5}, {5, 5}},         {{-20, 30}, {30, -5}},    {{1000, 590}, {1100, 640}}, {{-80, -40}, {-2, -1}},
        {{1030, 10}, {1090, 40}}, {{0, 0}, {1023, 599}},    {{500, 300}, {499, 300}}, {{3, 7}, {4, 9}},
    };
    for (const auto& line : kLines)
        for (int32_t lPhase = 0; lPhase <= 11; ++lPhase) {
            PixelCanvas rows, pixels;
            const int32_t lRows = Fun_DrawDashLine(&rows, lPhase, 0x07E0, line.ptFrom, line.ptTo);
            const int32_t lPixels = DashLineByPixels(pixels, lPhase, line.ptFrom, line.ptTo);
            const std::string strCase = "(" + std::to_string(line.ptFrom.x) + ", " + std::to_string(line.ptFrom.y) +
                                        ") to (" + std::to_string(line.ptTo.x) + ", " + std::to_string(line.ptTo.y) +
                                        ") from phase " + std::to_string(lPhase);
            EXPECT_EQ(lRows, lPixels) << strCase;
            EXPECT_EQ(Sorted(rows.pixels), Sorted(pixels.pixels)) << strCase;
            // The spans kept for a figure are the same runs.
            std::vector<SCanvasSpan> vSpans;
            EXPECT_EQ(Fun_AddDashSpans(vSpans, lPhase, line.ptFrom, line.ptTo), lPixels) << strCase;
            PixelCanvas kept;
            kept.DrawSpans(vSpans.data(), static_cast<int>(vSpans.size()), 0, 0, 0x07E0);
            EXPECT_EQ(Sorted(kept.pixels), Sorted(pixels.pixels)) << strCase;
        }
}

// A cell outline's long side is drawn in a few calls, not one a pixel.
TEST(FunMath, DashLineDrawsARowAtATime)
{
    PixelCanvas canvas;
    Fun_DrawDashLine(&canvas, 0, 0x07E0, POINT{100, 100}, POINT{152, 74});
    EXPECT_EQ(canvas.spanCalls, 1);
    // The line takes 52 pixels without its end point: four full patterns of 11 with 7 drawn each,
    // then 8 more with 7 drawn, 28 + 7 = 35. It crosses many rows, yet goes out in a single call.
    EXPECT_EQ(canvas.pixels.size(), 35u);
}

TEST(FunMath, DashLineDrawsSevenOnFourOffAndCarriesThePhase)
{
    PixelCanvas canvas;
    int32_t lPhase = Fun_DrawDashLine(&canvas, 0, 0x07E0, POINT{0, 5}, POINT{20, 5});
    // x 0..19 drawn as 0..6 on, 7..10 off, 11..17 on, 18..19 off; the end point is not drawn.
    std::vector<std::pair<int, int>> vExpected;
    for (int x = 0; x < 20; ++x) {
        if (x % 11 < 7)
            vExpected.emplace_back(x, 5);
    }
    // Compared without sorting, so here the order from left to right counts too.
    EXPECT_EQ(canvas.pixels, vExpected);
    EXPECT_EQ(lPhase, 20 % 11);

    // The next segment goes on in the off part: two more pixels off, then on again.
    canvas.pixels.clear();
    // Phase 9 leaves y 5 and 6 off; the pattern restarts at y 7 and draws 7, 8 and 9, and the
    // phase ends at 3. The corner at 20,5 was not counted by the first segment, so it is counted
    // only once.
    lPhase = Fun_DrawDashLine(&canvas, lPhase, 0x07E0, 20, 5, 20, 10);
    EXPECT_EQ(canvas.pixels, (std::vector<std::pair<int, int>>{{20, 7}, {20, 8}, {20, 9}}));
    EXPECT_EQ(lPhase, 3);
}

TEST(FunMath, DashLineOfOnePointDrawsItsStart)
{
    PixelCanvas canvas;
    EXPECT_EQ(Fun_DrawDashLine(&canvas, 3, 0x07E0, POINT{4, 4}, POINT{4, 4}), 4);
    EXPECT_EQ(canvas.pixels, (std::vector<std::pair<int, int>>{{4, 4}}));
    // Without a canvas the phase comes back unchanged, although the line has a length.
    EXPECT_EQ(Fun_DrawDashLine(nullptr, 3, 0x07E0, POINT{0, 0}, POINT{9, 9}), 3);
}

TEST(FunMath, UnsetPointIsTheOrigin)
{
    // The origin itself serves as the mark for "not set", so a real point at 0,0 cannot be told
    // from a missing one.
    EXPECT_TRUE(Fun_IsUnsetPoint(POINT{0, 0}));
    EXPECT_FALSE(Fun_IsUnsetPoint(POINT{0, 1}));
    EXPECT_EQ(g_ptUnset.x, 0);
    EXPECT_EQ(g_ptUnset.y, 0);
}

}  // namespace
