/*
 * Turns pairs of world points into distances, 4-way and 32-way directions and move delays, turns
 * directions step by step, and draws dashed lines. Direction and dash code takes coordinate
 * differences in 64 bits, since two int32 points can lie further apart than an int32 holds. Both
 * 32-way lookups end in one sector search, the isometric one doubling dy first. Both dash outputs
 * share one walker that takes a phase and returns the next, so a chain of segments keeps its
 * pattern if the phase is handed on in drawing order.
 */
#include "common/FunMath.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "common/DistanceTable.h"
#include "common/FunRandom.h"
#include "engine/Canvas.h"

const POINT g_ptUnset = {0, 0};

namespace {

// tan(5.625 + k * 11.25 degrees): the borders of the 32-way sectors.
constexpr float kDir32Borders[] = {0.098f, 0.303f, 0.535f, 0.821f, 1.219f, 1.871f, 3.297f, 10.153f};

// Truncation toward zero that saturates, since a value past the int range has no int value.
int32_t TruncToInt(double f)
{
    // NaN fails both range comparisons below and would reach the cast, which is undefined for it.
    if (std::isnan(f))
        return 0;
    if (f >= 2147483648.0)
        return std::numeric_limits<int32_t>::max();
    if (f <= -2147483648.0)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(f);
}

int32_t Dir32(int64_t dx, int64_t dy)
{
    // Keeps a zero dx out of the division; two equal points also end here and give DIR32_DOWN.
    if (dx == 0)
        return dy < 0 ? DIR32_UP : DIR32_DOWN;
    float s = static_cast<float>(dy) / static_cast<float>(dx);
    float t = std::fabs(s);
    int32_t k = 0;
    // Counts the borders at or below the slope, 0 to 8. For dx 10, dy 10 the slope 1.0 passes four
    // borders, so the result is 8 + 4 = 12, halfway between right and down.
    for (float fBorder : kDir32Borders) {
        if (t >= fBorder)
            ++k;
    }
    // From right (8) or left (24), k sectors toward up or down.
    int32_t lDir;
    if (dx > 0)
        lDir = dy >= 0 ? DIR32_RIGHT + k : DIR32_RIGHT - k;
    else
        lDir = dy > 0 ? DIR32_LEFT - k : DIR32_LEFT + k;
    // The steepest upward slope on the left gives 24 + 8 = 32, which has to wrap to 0, up.
    return lDir % DIR32_COUNT;
}

}  // namespace

bool Fun_IsUnsetPoint(const POINT& pt)
{
    return pt.x == g_ptUnset.x && pt.y == g_ptUnset.y;
}

int32_t Fun_Round(float x)
{
    if (x > 0.0f)
        return TruncToInt(x + 0.5f);
    if (x < 0.0f)
        return TruncToInt(x - 0.5f);
    // Zero and NaN both arrive here, as neither comparison holds for them.
    return 0;
}

int32_t Fun_GetDistance(const POINT& ptA, const POINT& ptB)
{
    return g_DistanceTable.GetDistance(ptA.x, ptA.y, ptB.x, ptB.y);
}

int32_t Fun_GetDistanceXY(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    return g_DistanceTable.GetDistance(x1, y1, x2, y2);
}

int32_t Fun_CalcMoveDelay(float fFrames, int32_t lSpeed)
{
    if (lSpeed <= 0)
        return 0;
    // Whole-number division: speeds 401 to 499 add 2 and 500 adds 3. With 8 frames, speed 100
    // gives 800000 / 3200 = 250, and speed 500 gives 800000 / 16000 + 3 = 53.
    const int32_t lExtra = lSpeed > 400 ? lSpeed / 100 - 2 : 0;
    // In double: float rounding of the product lifts values just under a whole ms onto it.
    return TruncToInt(100000.0 * static_cast<double>(fFrames) / (static_cast<double>(lSpeed) * 32.0) + lExtra);
}

void Fun_TurnDir(int32_t& lDir, int32_t lTarget)
{
    int64_t d = static_cast<int64_t>(lDir) - lTarget;
    int64_t llDir = lDir;
    // A difference beyond 4 means the way across the 7/0 seam is shorter: from 7 to 1, d is 6, so
    // the direction goes up to 8 and wraps to 0. Exactly opposite directions step down, and equal
    // ones stay.
    if ((d > 0 && d < 4) || d < -4)
        --llDir;
    else if (d > 4 || (d > -4 && d < 0))
        ++llDir;
    else if (d == 4 || d == -4)
        --llDir;
    // The remainder keeps the sign of its left side, so a step down from 0 stays -1 until 8 is
    // added.
    llDir %= DIR8_COUNT;
    if (llDir < 0)
        llDir += DIR8_COUNT;
    lDir = static_cast<int32_t>(llDir);
}

int32_t Fun_GetDir4(const POINT& ptFrom, const POINT& ptTo)
{
    int64_t dx = static_cast<int64_t>(ptTo.x) - ptFrom.x;
    // With dy doubled the quarter border is a slope of 1: dx 10, dy 5 gives 10 / 10, which counts
    // as down.
    int64_t dy2 = 2 * (static_cast<int64_t>(ptTo.y) - ptFrom.y);
    if (dx == 0)
        return dy2 < 0 ? DIR4_UP : DIR4_DOWN;
    float s = static_cast<float>(dy2) / static_cast<float>(dx);
    // A slope of 0 or more means down-right or up-left, and the sign of dx tells which; a negative
    // slope means the other two corners.
    if (s >= 0.0f) {
        if (dx > 0)
            return s >= 1.0f ? DIR4_DOWN : DIR4_RIGHT;
        return s >= 1.0f ? DIR4_UP : DIR4_LEFT;
    }
    float t = -s;
    if (dx > 0)
        return t >= 1.0f ? DIR4_UP : DIR4_RIGHT;
    return t >= 1.0f ? DIR4_DOWN : DIR4_LEFT;
}

int32_t Fun_GetDir32(const POINT& ptFrom, const POINT& ptTo)
{
    return Dir32(static_cast<int64_t>(ptTo.x) - ptFrom.x, static_cast<int64_t>(ptTo.y) - ptFrom.y);
}

int32_t Fun_GetDir32Iso(const POINT& ptFrom, const POINT& ptTo)
{
    return Dir32(static_cast<int64_t>(ptTo.x) - ptFrom.x, 2 * (static_cast<int64_t>(ptTo.y) - ptFrom.y));
}

POINT Fun_GetDir32Offset(int32_t lDir)
{
    constexpr float kDegToRad = 3.14159265f / 180.0f;
    // The angle runs clockwise from up, so the sine gives x and the negated cosine gives y.
    // Direction 4 is 45 degrees: 15 * 0.707 = 10.6 rounds to 11, giving (11, -11).
    float fAngle = static_cast<float>(lDir % DIR32_COUNT) * 11.25f * kDegToRad;
    return {Fun_Round(15.0f * std::sin(fAngle)), -Fun_Round(15.0f * std::cos(fAngle))};
}

void Fun_TurnDir32(float& fDir, float fTarget, float fStep)
{
    if (fStep < 0.0f) {
        fDir = fTarget;
        return;
    }
    float d = fDir - fTarget;
    bool bMinus;
    // The same choice of side as in Fun_TurnDir, with half a turn being 16: from 30 to 2, d is 28,
    // so the direction grows through 32.
    if ((d > 0.0f && d < 16.0f) || d < -16.0f)
        bMinus = true;
    else if (d > 16.0f || (d > -16.0f && d < 0.0f))
        bMinus = false;
    else if (d == 16.0f || d == -16.0f)
        bMinus = Fun_Random(2) == 0;
    else
        return;  // already there
    fDir += bMinus ? -fStep : fStep;
    // fmod, not a loop: a direction of infinity must not hang.
    fDir = std::fmod(fDir, 32.0f);
    if (fDir < 0.0f)
        fDir += 32.0f;
    // Adding 32 to a tiny negative value can round to exactly 32, which is outside [0, 32).
    if (fDir >= 32.0f)
        fDir -= 32.0f;
    float fDiff = std::fabs(fDir - fTarget);
    // The second test sees closeness across the 32/0 seam: 31.5 against target 0 differs by 31.5,
    // above 32 - 1 for a step of 1, so it snaps. Without snapping the direction could swing around
    // the target.
    if (fDiff < fStep || fDiff > 32.0f - fStep)
        fDir = fTarget;
}

namespace {

constexpr int32_t DASH_ON = 7;
constexpr int32_t DASH_PERIOD = 11;

// The dashed line's points as CLinePath walks them, from the start (drawn) to the end (not
// drawn; a line of one point draws it), the pixels that are on joined into runs of a row and
// handed to fnSpan. Returns the phase after the line.
template <class FnSpan>
int32_t WalkDashes(int32_t lPhase, int64_t x, int64_t y, int64_t x2, int64_t y2, FnSpan&& fnSpan)
{
    const int64_t adx = x2 > x ? x2 - x : x - x2;
    const int64_t ady = y2 > y ? y2 - y : y - y2;
    const int64_t sx = x2 > x ? 1 : -1;
    const int64_t sy = y2 > y ? 1 : -1;
    const bool bXMajor = adx >= ady;
    const int64_t llMajor = bXMajor ? adx : ady;
    const int64_t llMinor = bXMajor ? ady : adx;
    const int64_t llBelow = 2 * llMinor;
    const int64_t llAbove = 2 * llMinor - 2 * llMajor;
    int64_t llError = 2 * llMinor - llMajor;
    const int64_t llPoints = llMajor > 0 ? llMajor : 1;
    // The run being gathered: [l, r] on row ry.
    bool bRun = false;
    int64_t l = 0, r = 0, ry = 0;
    auto flush = [&] {
        if (bRun)
            fnSpan(SCanvasSpan{static_cast<int32_t>(l), static_cast<int32_t>(ry), static_cast<int32_t>(r - l + 1)});
        bRun = false;
    };
    for (int64_t i = 0; i < llPoints; ++i) {
        if (lPhase < DASH_ON) {
            // A line may run leftwards, so a run can grow at either end; a change of row starts a
            // new one.
            if (bRun && y == ry && (x == r + 1 || x == l - 1)) {
                l = std::min(l, x);
                r = std::max(r, x);
            } else {
                // The old run must go out before its bounds are overwritten.
                flush();
                bRun = true;
                l = r = x;
                ry = y;
            }
        } else {
            flush();
        }
        // Phases 0 to 6 draw and 7 to 10 leave the gap; a larger phase handed in counts as gap
        // once and then restarts at 0.
        lPhase = lPhase >= DASH_PERIOD - 1 ? 0 : lPhase + 1;
        // The next point, as CLinePath::Advance steps.
        if (bXMajor) {
            x += sx;
            if (llMinor != 0 && llError >= 0) {
                llError += llAbove;
                y += sy;
            } else if (llMinor != 0) {
                llError += llBelow;
            }
        } else {
            y += sy;
            if (llMinor != 0 && llError >= 0) {
                llError += llAbove;
                x += sx;
            } else if (llMinor != 0) {
                llError += llBelow;
            }
        }
    }
    // A line that ends inside a dash has no gap after it to send out the last run.
    flush();
    return lPhase;
}

}  // namespace

int32_t Fun_DrawDashLine(ICanvas* pCanvas, int32_t lPhase, uint16_t wColor, const POINT& ptFrom, const POINT& ptTo)
{
    if (!pCanvas)
        return lPhase;
    // A line wholly off the canvas only moves the pattern on.
    const int64_t w = pCanvas->GetWidth();
    const int64_t h = pCanvas->GetHeight();
    // Gives the phase the walk would return: phase 5 and 100 points give 105 % 11 = 6. A phase
    // outside 0..10 goes to the walker, whose counting the modulus would not match.
    if (lPhase >= 0 && lPhase < DASH_PERIOD &&
        (std::max(ptFrom.x, ptTo.x) < 0 || std::min<int64_t>(ptFrom.x, ptTo.x) >= w || std::max(ptFrom.y, ptTo.y) < 0 ||
         std::min<int64_t>(ptFrom.y, ptTo.y) >= h)) {
        const int64_t adx = std::llabs(static_cast<int64_t>(ptTo.x) - ptFrom.x);
        const int64_t ady = std::llabs(static_cast<int64_t>(ptTo.y) - ptFrom.y);
        const int64_t llPoints = std::max<int64_t>(std::max(adx, ady), 1);
        return static_cast<int32_t>((lPhase + llPoints) % DASH_PERIOD);
    }
    constexpr int BATCH = 64;
    SCanvasSpan spans[BATCH];
    int n = 0;
    // The runs gather in a fixed array that is handed over and restarted when full, so it can't
    // overflow however long the line is.
    lPhase = WalkDashes(lPhase, ptFrom.x, ptFrom.y, ptTo.x, ptTo.y, [&](const SCanvasSpan& s) {
        spans[n++] = s;
        if (n == BATCH) {
            pCanvas->DrawSpans(spans, n, 0, 0, wColor);
            n = 0;
        }
    });
    if (n > 0)
        pCanvas->DrawSpans(spans, n, 0, 0, wColor);
    return lPhase;
}

int32_t Fun_AddDashSpans(std::vector<SCanvasSpan>& vSpans, int32_t lPhase, const POINT& ptFrom, const POINT& ptTo)
{
    return WalkDashes(lPhase, ptFrom.x, ptFrom.y, ptTo.x, ptTo.y, [&](const SCanvasSpan& s) { vSpans.push_back(s); });
}

int32_t Fun_DrawDashLine(ICanvas* pCanvas, int32_t lPhase, uint16_t wColor, int32_t x1, int32_t y1, int32_t x2,
                         int32_t y2)
{
    return Fun_DrawDashLine(pCanvas, lPhase, wColor, POINT{x1, y1}, POINT{x2, y2});
}
