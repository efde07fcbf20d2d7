#include "common/FunMath.h"

#include <cmath>
#include <limits>

#include "common/DistanceTable.h"
#include "common/FunRandom.h"
#include "common/LinePath.h"
#include "engine/Canvas.h"

const POINT g_ptUnset = {0, 0};

namespace {

// tan(5.625 + k * 11.25 degrees): the borders of the 32-way sectors.
constexpr float kDir32Borders[] = {0.098f, 0.303f, 0.535f, 0.821f, 1.219f, 1.871f, 3.297f, 10.153f};

// Truncation toward zero that saturates, since a value past the int range has no int value.
int32_t TruncToInt(double f)
{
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
    if (dx == 0)
        return dy < 0 ? DIR32_UP : DIR32_DOWN;
    float s = static_cast<float>(dy) / static_cast<float>(dx);
    float t = std::fabs(s);
    int32_t k = 0;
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
    const int32_t lExtra = lSpeed > 400 ? lSpeed / 100 - 2 : 0;
    // In double: float rounding of the product lifts values just under a whole ms onto it.
    return TruncToInt(100000.0 * static_cast<double>(fFrames) / (static_cast<double>(lSpeed) * 32.0) + lExtra);
}

void Fun_TurnDir(int32_t& lDir, int32_t lTarget)
{
    int64_t d = static_cast<int64_t>(lDir) - lTarget;
    int64_t llDir = lDir;
    if ((d > 0 && d < 4) || d < -4)
        --llDir;
    else if (d > 4 || (d > -4 && d < 0))
        ++llDir;
    else if (d == 4 || d == -4)
        --llDir;
    llDir %= DIR8_COUNT;
    if (llDir < 0)
        llDir += DIR8_COUNT;
    lDir = static_cast<int32_t>(llDir);
}

int32_t Fun_GetDir4(const POINT& ptFrom, const POINT& ptTo)
{
    int64_t dx = static_cast<int64_t>(ptTo.x) - ptFrom.x;
    int64_t dy2 = 2 * (static_cast<int64_t>(ptTo.y) - ptFrom.y);
    if (dx == 0)
        return dy2 < 0 ? DIR4_UP : DIR4_DOWN;
    float s = static_cast<float>(dy2) / static_cast<float>(dx);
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
    if (fDir >= 32.0f)
        fDir -= 32.0f;
    float fDiff = std::fabs(fDir - fTarget);
    if (fDiff < fStep || fDiff > 32.0f - fStep)
        fDir = fTarget;
}

int32_t Fun_DrawDashLine(ICanvas* pCanvas, int32_t lPhase, uint16_t wColor, const POINT& ptFrom, const POINT& ptTo)
{
    if (!pCanvas)
        return lPhase;
    CLinePath path(ptFrom.x, ptFrom.y, ptTo.x, ptTo.y);
    POINT pt = ptFrom;
    for (;;) {
        if (lPhase < 7)
            pCanvas->DrawPixel(pt.x, pt.y, wColor, 0, 255);
        lPhase = lPhase >= 10 ? 0 : lPhase + 1;
        if (path.IsEnd())
            break;
        path.Next(pt);
        if (path.IsEnd())
            break;
    }
    return lPhase;
}

int32_t Fun_DrawDashLine(ICanvas* pCanvas, int32_t lPhase, uint16_t wColor, int32_t x1, int32_t y1, int32_t x2,
                         int32_t y2)
{
    return Fun_DrawDashLine(pCanvas, lPhase, wColor, POINT{x1, y1}, POINT{x2, y2});
}
