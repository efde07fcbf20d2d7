/*
 * Draws falling weather over the map view as streaks, small pixel shapes or pictures, from three
 * pools of POOL_SIZE particles. SetWeather chooses the kind and the wanted density; Draw then
 * moves the number of switched-on slots one step a frame towards it and steps the pool of the
 * current kind. A particle goes from idle to falling and back, with an ending phase between for
 * streaks and settled pictures. bActive only permits a new start, so a switched-off particle still
 * finishes its fall. The step methods divide by m_lW, which Draw sets and checks first.
 */
#include "map/MapWeather.h"

#include <algorithm>

#include "common/EngineGlobals.h"
#include "common/GlobalSetting.h"
#include "common/Random.h"
#include "common/TimeAxisHost.h"
#include "engine/Canvas.h"
#include "engine/TimeAxis.h"

namespace {

constexpr uint16_t WHITE = 0xFFFF;
constexpr int32_t MIN_DENSITY = 50;
constexpr int32_t MAX_DENSITY = 1000;
constexpr int32_t MAX_WIND = 100;
constexpr int32_t MIN_STRENGTH = 1;
constexpr int32_t MAX_STRENGTH = 10;
// A gap longer than this between two frames of a particle is a pause, not a fall.
constexpr uint32_t MAX_FRAME_GAP_MS = 1000;
// How far past the screen edge a seen flake may drift before it is dropped.
constexpr int32_t EDGE_MARGIN = 10;

struct SOffset {
    int8_t dx, dy;
};
// The counts must match the lists: unlisted entries are zero, so a count too high would draw extra
// pixels at offset (0, 0).
struct SShape {
    SOffset bright[7];
    int32_t nBright;
    SOffset dim[4];
    int32_t nDim;
};
constexpr int32_t SHAPE_COUNT = 6;
constexpr SShape SHAPES[SHAPE_COUNT] = {
    {{{0, 0}, {1, 0}, {1, 1}, {1, 2}}, 4, {{0, 1}}, 1},
    {{{1, 0}, {0, 1}, {1, 1}, {2, 1}, {1, 2}}, 5, {{0, 0}, {2, 0}, {0, 2}, {2, 2}}, 4},
    {{{0, 1}, {1, 1}, {2, 1}}, 3, {{1, 0}, {1, 2}}, 2},
    {{{2, 0}, {3, 0}, {0, 1}, {1, 1}, {2, 1}}, 5, {{1, 0}, {3, 1}}, 2},
    {{{3, 0}, {4, 0}, {0, 1}, {1, 1}, {2, 1}, {2, 2}, {3, 2}}, 7, {{2, 0}, {3, 1}, {1, 2}}, 3},
    {{{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}}, 5, {{2, 0}, {1, 1}}, 2},
};

uint32_t Rand()
{
    return g_Random.Rand();
}

// Rand % n for a positive n.
int32_t RandMod(int32_t n)
{
    // The modulus is unsigned, so the result is 0 to n - 1 even when the random number has its top
    // bit set.
    return static_cast<int32_t>(Rand() % static_cast<uint32_t>(n));
}

bool RandOdd()
{
    return (Rand() & 1u) != 0;
}

void DrawShape(ICanvas* pScreen, int32_t lShape, int32_t x, int32_t y, int32_t lAlpha)
{
    if (lShape < 0 || lShape >= SHAPE_COUNT)
        return;  // the deepest flakes (d = W) have no shape
    const SShape& shape = SHAPES[lShape];
    // Flakes have an alpha of at least 100, so the faintest would give 0 here; it is raised to 1.
    const int32_t lDim = std::max(1, lAlpha - 100);
    for (int32_t i = 0; i < shape.nBright; ++i)
        pScreen->DrawPixel(x + shape.bright[i].dx, y + shape.bright[i].dy, WHITE, DRAW_MODE_BLEND, lAlpha);
    for (int32_t i = 0; i < shape.nDim; ++i)
        pScreen->DrawPixel(x + shape.dim[i].dx, y + shape.dim[i].dy, WHITE, DRAW_MODE_BLEND, lDim);
}

}  // namespace

CMapWeather::CMapWeather()
    : m_pStreaks(std::make_unique<SStreak[]>(POOL_SIZE)),
      m_pFlakes(std::make_unique<SFlake[]>(POOL_SIZE)),
      m_pPictures(std::make_unique<SPicParticle[]>(POOL_SIZE))
{
}

CMapWeather::~CMapWeather() = default;

// An unknown kind is the way to stop: for a known kind the density is at least 50. m_lKind stays
// as it was, so the particles thin out one slot a frame instead of vanishing.
void CMapWeather::SetWeather(int32_t lKind, bool bRandom, int32_t lDensity, int32_t lWind, int32_t lStrength)
{
    // An unknown kind would count particles up for ever with nothing to draw: it stops instead.
    if (lKind < KIND_STREAK || lKind > KIND_PICTURE) {
        // Must be cleared too, or DriftRandomly could raise the density again.
        m_bRandom = false;
        m_lDensity = 0;
        return;
    }
    // Particle states are left alone: with the same kind, those in the air finish their fall while
    // new slots switch on.
    for (int32_t i = 0; i < POOL_SIZE; ++i)
        SetActive(i, false);
    m_lLive = 0;
    m_lKind = lKind;
    m_bRandom = bRandom;
    if (bRandom) {
        // RandMod(1000) gives 0 to 999, so the density is 50 to 999. The wind below is 100 less 0
        // to 200, thus -100 to 100, and the strength 1 to 10.
        m_lDensity = std::max(MIN_DENSITY, RandMod(1000));
        m_lWind = MAX_WIND - RandMod(2 * MAX_WIND + 1);
        m_lStrength = RandMod(MAX_STRENGTH) + 1;
    } else {
        m_lDensity = std::clamp(lDensity, MIN_DENSITY, MAX_DENSITY);
        m_lWind = std::clamp(lWind, -MAX_WIND, MAX_WIND);
        m_lStrength = std::clamp(lStrength, MIN_STRENGTH, MAX_STRENGTH);
    }
}

// Counts switched-on slots, not particles in the air, so it can turn false while the last ones
// still fall.
bool CMapWeather::IsActive() const
{
    return m_lKind != KIND_NONE && (m_lLive > 0 || m_lDensity > 0);
}

void CMapWeather::SetPicture(int32_t lIndex, IBitmap* pPicture)
{
    if (lIndex >= 0 && lIndex < PICTURE_COUNT)
        m_pPictureImages[lIndex] = pPicture;
}

IBitmap* CMapWeather::GetPicture(int32_t lIndex) const
{
    return lIndex >= 0 && lIndex < PICTURE_COUNT ? m_pPictureImages[lIndex] : nullptr;
}

const CMapWeather::SParticle* CMapWeather::ParticleAt(int32_t lIndex) const
{
    if (lIndex < 0 || lIndex >= POOL_SIZE)
        return nullptr;
    switch (m_lKind) {
    case KIND_STREAK:
        return &m_pStreaks[lIndex];
    case KIND_FLAKE:
        return &m_pFlakes[lIndex];
    case KIND_PICTURE:
        return &m_pPictures[lIndex];
    default:
        return nullptr;
    }
}

int32_t CMapWeather::GetParticleState(int32_t lIndex) const
{
    const SParticle* p = ParticleAt(lIndex);
    return p ? p->lState : STATE_IDLE;
}

POINT CMapWeather::GetParticlePos(int32_t lIndex) const
{
    const SParticle* p = ParticleAt(lIndex);
    return p ? p->ptPos : POINT{0, 0};
}

void CMapWeather::SetActive(int32_t lIndex, bool bActive)
{
    // The flag goes to all three pools, so m_lLive holds whichever kind is shown. The index is not
    // checked here.
    m_pStreaks[lIndex].bActive = bActive;
    m_pFlakes[lIndex].bActive = bActive;
    m_pPictures[lIndex].bActive = bActive;
}

// Changes the weather in about one frame of 1000, or every 20 seconds at 50 frames a second.
// Falling particles keep the speeds they started with.
void CMapWeather::DriftRandomly()
{
    if (RandMod(1000) != 0)
        return;
    m_lDensity = std::max(MIN_DENSITY, RandMod(1000));
    m_lWind = std::clamp(m_lWind + (RandOdd() ? -20 : 20), -MAX_WIND, MAX_WIND);
    m_lStrength = std::clamp(m_lStrength + (RandOdd() ? -1 : 1), MIN_STRENGTH, MAX_STRENGTH);
}

void CMapWeather::Draw(ICanvas* pScreen, LONG lCentreX, LONG lCentreY)
{
    m_lW = g_GlobalSetting.m_lWidth;
    m_lH = g_GlobalSetting.m_lHeight;
    // Without a clock the drops would stand still in the air: none are drawn.
    if (m_lKind == KIND_NONE || !pScreen || g_pTimeAxis == GetNullTimeAxis() || m_lW <= 0 || m_lH <= 0)
        return;

    if (m_bRandom)
        DriftRandomly();
    // Slots 0 to m_lLive - 1 are the switched-on ones, so the last is dropped first and the next
    // free one added. From empty, a density of 300 takes 300 frames if the pool is that large.
    if (m_lDensity < m_lLive) {
        --m_lLive;
        SetActive(m_lLive, false);
    } else if (m_lDensity > m_lLive && m_lLive < POOL_SIZE) {
        SetActive(m_lLive, true);
        ++m_lLive;
    }

    const uint32_t dwNow = g_pTimeAxis->GetTime();
    // The whole pool is stepped, not just m_lLive slots, because switched-off particles may still
    // be falling.
    for (int32_t i = 0; i < POOL_SIZE; ++i) {
        switch (m_lKind) {
        case KIND_STREAK:
            StepStreak(m_pStreaks[i], pScreen, dwNow, lCentreX, lCentreY);
            break;
        case KIND_FLAKE:
            StepFlake(m_pFlakes[i], pScreen, dwNow, lCentreX, lCentreY);
            break;
        case KIND_PICTURE:
            StepPicture(m_pPictures[i], pScreen, dwNow, lCentreX, lCentreY);
            break;
        default:
            return;
        }
    }
}

void CMapWeather::StartFall(SParticle& p, uint32_t dwNow, LONG lCentreX, LONG lCentreY)
{
    p.lState = STATE_FALLING;
    p.lCentreX0 = lCentreX;
    p.lCentreY0 = lCentreY;
    p.dwStart = p.dwLast = dwNow;
}

POINT CMapWeather::FallPos(SParticle& p, uint32_t dwNow, LONG lCentreX, LONG lCentreY)
{
    // Unsigned subtraction stays right when the clock wraps. Example of a pause: start 1000, last
    // 3000, now 8000 gives a gap of 5000; the start moves to 6000 and t is 2000, as in the last
    // frame.
    const uint32_t dwGap = dwNow - p.dwLast;
    if (dwGap > MAX_FRAME_GAP_MS)
        p.dwStart += dwGap;
    p.dwLast = dwNow;
    const float t = static_cast<float>(dwNow - p.dwStart);
    // The position is worked out anew from the start, so rounding does not add up. If the view
    // centre has moved 10 right since then, the particle is drawn 10 further left.
    p.ptPos.x = static_cast<LONG>(static_cast<float>(p.lX0) + t * p.fVx + static_cast<float>(p.lCentreX0 - lCentreX));
    p.ptPos.y = static_cast<LONG>(static_cast<float>(p.lY0) + t * p.fVy + static_cast<float>(p.lCentreY0 - lCentreY));
    return p.ptPos;
}

void CMapWeather::StepStreak(SStreak& p, ICanvas* pScreen, uint32_t dwNow, LONG lCentreX, LONG lCentreY)
{
    const int32_t W = m_lW;
    const int32_t H = m_lH;
    if (p.lState == STATE_IDLE) {
        if (!p.bActive)
            return;
        StartFall(p, dwNow, lCentreX, lCentreY);
        // lDepth, 1 to W, serves as nearness and also as the screen height at which the streak
        // ends.
        p.lDepth = RandMod(W) + 1;
        p.lX0 = RandMod(W) * 2 - W / 2;
        p.lY0 = std::max(0, RandMod(p.lDepth) + 200 - H);
        // Deeper streaks are nearer, so they fall faster; in floating point, or the wind and
        // the strength would round away.
        const float f = static_cast<float>(p.lDepth) / static_cast<float>(W) + 1.0f;
        p.fVx = static_cast<float>(m_lWind) * 0.15f / 100.0f * f;
        p.fVy = (static_cast<float>(m_lStrength) / 100.0f + 0.28f) * f;
        const int32_t k = RandMod(7) + 7;
        // Length follows speed, so the line lies along its path. At strength 10 and lDepth = W,
        // fVy is 0.38 * 2 = 0.76; with k = 12 the height is 22.8, cut to 22.
        p.lLenX = static_cast<int32_t>(static_cast<float>(k) * p.fVx * 2.5f);
        p.lLenY = static_cast<int32_t>(static_cast<float>(k) * p.fVy * 2.5f);
        p.lAlpha = p.lDepth * 20 / W + RandMod(30) + 20;
    }

    if (p.lState == STATE_FALLING) {
        const POINT pt = FallPos(p, dwNow, lCentreX, lCentreY);
        p.ptEnd = POINT{pt.x + p.lLenX, pt.y + p.lLenY};
        pScreen->DrawLine(pt, p.ptEnd, WHITE, DRAW_MODE_BLEND, p.lAlpha);
        if (p.ptEnd.y > p.lDepth) {
            p.lCounter = 3;
            p.lState = STATE_ENDING;
        }
        return;
    }

    // The ending: the streak shrinks into its lower end and flashes there.
    const POINT& pt = p.ptPos;
    // The counter runs 3, 2, 1, 0, -1, one value a frame. With lLenY = 22 the line starts 7 and
    // then 11 below the top; after that only the end pixel is drawn. The test also keeps zero out
    // of the division.
    if (p.lCounter > 1) {
        const POINT ptFrom{pt.x + p.lLenX / p.lCounter, pt.y + p.lLenY / p.lCounter};
        pScreen->DrawLine(ptFrom, p.ptEnd, WHITE, DRAW_MODE_BLEND, p.lAlpha);
    }
    pScreen->DrawPixel(p.ptEnd.x, p.ptEnd.y, WHITE, DRAW_MODE_BLEND, std::min(255, p.lAlpha + 120));
    const bool bDone = p.lCounter < 0;
    --p.lCounter;
    if (bDone)
        p.lState = STATE_IDLE;
}

void CMapWeather::SpawnFlake(SFlake& p, uint32_t dwNow, LONG lCentreX, LONG lCentreY, bool bPicture)
{
    const int32_t W = m_lW;
    StartFall(p, dwNow, lCentreX, lCentreY);
    p.lDepth = RandMod(W) + 1;
    // Starts reach well past both sides, so wind or a scrolling view can carry flakes in from
    // there.
    p.lX0 = bPicture ? RandMod(2 * W) - W / 2 : RandMod(3 * W) - W;
    p.lY0 = std::max(0, RandMod(p.lDepth) - 100);
    const float fDepth = static_cast<float>(p.lDepth) / static_cast<float>(W);
    p.fVx = static_cast<float>(m_lWind) * 0.2f / 100.0f * (fDepth * 0.8f + 0.2f);
    p.fVy = (static_cast<float>(m_lStrength) / 500.0f + 0.015f) * (1.0f + 10.0f * fDepth);
    p.lAlpha = p.lDepth * 120 / W + RandMod(30) + 100;
    // With W = 800 and lDepth = 400, a picture index is 3 give or take 1 before clamping, while a
    // flake gets shape 3. Only lDepth = W gives a flake 6, which DrawShape skips.
    if (bPicture)
        p.lShape = std::clamp(p.lDepth * 7 / W + 1 - RandMod(3), 0, PICTURE_COUNT - 1);
    else
        p.lShape = p.lDepth * 6 / W;
    p.fSway = 0.0f;
    p.fSwayV = RandOdd() ? -0.91f : 0.91f;
    p.bSeen = false;
}

int32_t CMapWeather::SwayAndSee(SFlake& p)
{
    const POINT& pt = p.ptPos;
    if (pt.x > 0 && pt.x < m_lW && pt.y > 0 && pt.y < m_lH)
        p.bSeen = true;
    // The sway swings like a pendulum: on about half the frames its speed is pulled 0.1 back
    // towards the path. It is returned but not stored in ptPos, so the edge tests ignore it.
    p.fSway += p.fSwayV;
    if (p.fSway > 0.0f && (Rand() & 1u) == 0)
        p.fSwayV -= 0.1f;
    else if (p.fSway < 0.0f && (Rand() & 1u) == 0)
        p.fSwayV += 0.1f;
    return static_cast<int32_t>(static_cast<float>(pt.x) + p.fSway);
}

bool CMapWeather::IsOffScreen(const SFlake& p) const
{
    // Sides and bottom count only once the flake was seen, since many start outside and drift in.
    // The top counts at once, as when the view scrolls down past a flake.
    const POINT& pt = p.ptPos;
    if (pt.y < -EDGE_MARGIN)
        return true;
    // Measured against the screen in use, not a fixed 800 x 600.
    return p.bSeen && (pt.x < -EDGE_MARGIN || pt.x > m_lW + EDGE_MARGIN || pt.y > m_lH + EDGE_MARGIN);
}

void CMapWeather::StepFlake(SFlake& p, ICanvas* pScreen, uint32_t dwNow, LONG lCentreX, LONG lCentreY)
{
    if (p.lState == STATE_IDLE) {
        if (!p.bActive)
            return;
        SpawnFlake(p, dwNow, lCentreX, lCentreY, false);
    }
    const POINT pt = FallPos(p, dwNow, lCentreX, lCentreY);
    const int32_t x = SwayAndSee(p);
    DrawShape(pScreen, p.lShape, x, pt.y, p.lAlpha);
    // A flake has no ending phase: it is idle at once and, if still switched on, starts anew in
    // the next frame.
    if (IsOffScreen(p) || pt.y > p.lDepth)
        p.lState = STATE_IDLE;
}

void CMapWeather::StepPicture(SPicParticle& p, ICanvas* pScreen, uint32_t dwNow, LONG lCentreX, LONG lCentreY)
{
    if (p.lState == STATE_ENDING) {
        // Settled: it stays on its world point while the view scrolls.
        if (IBitmap* pPicture = GetPicture(p.lShape))
            pPicture->Draw(pScreen, p.ptRest.x - lCentreX, p.ptRest.y - lCentreY, 0);
        // The test comes before the decrement, so a counter of 50 gives 52 frames of rest: 50 down
        // to 0, then -1.
        const bool bDone = p.lRestCounter < 0;
        --p.lRestCounter;
        if (bDone)
            p.lState = STATE_IDLE;
        return;
    }
    if (p.lState == STATE_IDLE) {
        if (!p.bActive)
            return;
        SpawnFlake(p, dwNow, lCentreX, lCentreY, true);
    }
    const POINT pt = FallPos(p, dwNow, lCentreX, lCentreY);
    const int32_t x = SwayAndSee(p);
    if (IBitmap* pPicture = GetPicture(p.lShape))
        pPicture->Draw(pScreen, x, pt.y, 0);
    if (IsOffScreen(p)) {
        p.lState = STATE_IDLE;
    } else if (pt.y > p.lDepth) {
        p.lRestCounter = RandMod(200) + 50;
        // Adding the centre makes this a world point, and x includes the sway, so the picture does
        // not jump when it settles.
        p.ptRest = POINT{x + lCentreX, pt.y + lCentreY};
        p.lState = STATE_ENDING;
    }
}
