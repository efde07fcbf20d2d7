// Weather over a real canvas and the world time axis on a manual clock: clamping, the density
// approached one particle per frame, thinning out, pauses, what the particles draw, and the
// random mode from a fixed seed.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "common/EngineGlobals.h"
#include "common/GlobalSetting.h"
#include "engine/Canvas.h"
#include "engine/KxEngine.h"
#include "engine/TimeAxis.h"
#include "map/MapWeather.h"
#include "platform/kxengine/Engine.h"
#include "platform/win/WinPlatform.h"
#include "tests/support/CaptureLog.h"
#include "tests/support/CanvasTest.h"
#include "tests/support/ManualClock.h"
#include "tests/support/SeededRandom.h"
#include "tests/support/TempDir.h"

namespace {

constexpr uint16_t BLACK = 0;
// In 5-6-5 form this is red 31, green 0 and blue 0, so picture pixels cannot pass for the white
// blends that IsGrey accepts.
constexpr uint16_t RED = 0xF800;
// At this step 40 frames make one second, which turns the frame counts in the tests into time.
constexpr int32_t FRAME_MS = 25;

// Members are built in declaration order, so the manual clock and the random source exist before
// the weather object is made. SetUp then brings up the engine, the time axis and the canvas, and
// each test drives the weather through Frame.
class WeatherTest : public test::CanvasTest {
protected:
    void SetUp() override
    {
        // A fatal assertion inside a helper only leaves that helper; the wrapper makes SetUp stop
        // here too, before the engine pointer is used.
        ASSERT_NO_FATAL_FAILURE(StartEngine());
        g_pTimeAxis = m_pEngine->CreateTimeAxis();
        ASSERT_NE(g_pTimeAxis, nullptr);
        g_pTimeAxis->OnCheck();  // starts the axis's clock
        // The settings are global and outlive the test, so TearDown puts these sizes back.
        m_lOldW = g_GlobalSetting.m_lWidth;
        m_lOldH = g_GlobalSetting.m_lHeight;
        UseScreen(1024, 768);
    }
    void TearDown() override
    {
        // The canvas, the pictures and the weather all go while the engine is still up; StopEngine
        // has to stay last.
        ReleaseCanvas();
        for (IBitmap* pPicture : m_Pictures)
            pPicture->Release();
        m_pWeather.reset();
        g_GlobalSetting.m_lWidth = m_lOldW;
        g_GlobalSetting.m_lHeight = m_lOldH;
        StopEngine();
    }

    void UseScreen(int32_t w, int32_t h)
    {
        // Settings and canvas must get the same size, because LitPixels takes its loop limits from
        // the settings but reads from the canvas.
        g_GlobalSetting.m_lWidth = w;
        g_GlobalSetting.m_lHeight = h;
        ASSERT_NO_FATAL_FAILURE(UseCanvas(w, h, BLACK));
    }

    // One frame as the game runs it: time passes, the screen is cleared, the weather drawn.
    void Frame(uint32_t uMs = FRAME_MS)
    {
        m_clock.Advance(uMs);
        // The axis picks up the new clock reading here, so this call belongs after Advance and
        // before Draw.
        g_pTimeAxis->OnCheck();
        // Without the clear, LitPixels would also find what earlier frames painted.
        m_pCanvas->Fill(BLACK, nullptr);
        // Draw is the one call the weather gets per frame, so it starts, moves and ends particles
        // as well as painting them.
        m_pWeather->Draw(m_pCanvas, m_ptCentre.x, m_ptCentre.y);
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
            Frame();
    }

    // Pixels of the screen that are not black.
    std::vector<uint16_t> LitPixels()
    {
        std::vector<uint16_t> lit;
        for (int y = 0; y < g_GlobalSetting.m_lHeight; ++y)
            for (int x = 0; x < g_GlobalSetting.m_lWidth; ++x)
                if (uint16_t c = m_pCanvas->GetPixel(x, y); c != BLACK)
                    lit.push_back(c);
        return lit;
    }
    // White blended over black: equal red and blue, green twice as fine.
    static bool IsGrey(uint16_t c)
    {
        // Splits a 5-6-5 pixel. Half white, 0x8410, gives r 16, g 32, b 16 and a difference of 0;
        // full white gives 31, 63, 31 and a difference of 1. The margin of 3 leaves room for
        // rounding in the blend.
        const int r = c >> 11, g = (c >> 5) & 63, b = c & 31;
        return r == b && std::abs(g - 2 * r) <= 3;
    }

    int CountInState(int32_t lState)
    {
        int n = 0;
        // Walks the whole pool rather than the live particles, so idle slots can be counted as
        // well.
        for (int32_t i = 0; i < CMapWeather::POOL_SIZE; ++i)
            n += m_pWeather->GetParticleState(i) == lState ? 1 : 0;
        return n;
    }

    test::ManualClock m_clock{1000};
    test::SeededRandom m_random;
    std::vector<IBitmap*> m_Pictures;
    POINT m_ptCentre{2000, 1500};
    int32_t m_lOldW = 0;
    int32_t m_lOldH = 0;
    // Large pools: on the heap, as the map manager holds it.
    std::unique_ptr<CMapWeather> m_pWeather = std::make_unique<CMapWeather>();
};

TEST_F(WeatherTest, StartsInactiveAndClampsWhatItIsGiven)
{
    EXPECT_FALSE(m_pWeather->IsActive());
    EXPECT_EQ(m_pWeather->GetKind(), 0);

    struct Case {
        int32_t lDensity, lWind, lStrength;
        int32_t lWantDensity, lWantWind, lWantStrength;
    };
    // The first two rows pass both ends of the ranges: density 20 rises to 50 and 5000 drops to
    // 1000, wind stops at 100 either way, strength stays within 1 to 10. The last two are already
    // in range, one of them right on the limits, and must come back unchanged.
    const Case cases[] = {
        {20, 150, 0, 50, 100, 1},
        {5000, -150, 11, 1000, -100, 10},
        {300, -40, 7, 300, -40, 7},
        {50, 100, 1, 50, 100, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lDensity);
        m_pWeather->SetWeather(1, false, c.lDensity, c.lWind, c.lStrength);
        EXPECT_EQ(m_pWeather->GetDensity(), c.lWantDensity);
        EXPECT_EQ(m_pWeather->GetWind(), c.lWantWind);
        EXPECT_EQ(m_pWeather->GetStrength(), c.lWantStrength);
        EXPECT_FALSE(m_pWeather->IsRandom());
        EXPECT_TRUE(m_pWeather->IsActive());
    }
}

TEST_F(WeatherTest, DensityIsReachedOneParticlePerFrameAndKindZeroThinsItOut)
{
    m_pWeather->SetWeather(2, false, 60, 0, 5);
    // Ten frames more than the target show that the count stops at 60 instead of growing on.
    for (int i = 1; i <= 70; ++i) {
        Frame();
        ASSERT_EQ(m_pWeather->GetLiveCount(), std::min(i, 60)) << "frame " << i;
    }
    // A new weather starts from no particles again.
    m_pWeather->SetWeather(1, false, 55, 0, 5);
    EXPECT_EQ(m_pWeather->GetLiveCount(), 0);
    Frames(55);
    ASSERT_EQ(m_pWeather->GetLiveCount(), 55);

    // With kind 0 the random flag and the density of 500 are both disregarded: the target becomes
    // 0 and one particle leaves per frame.
    m_pWeather->SetWeather(0, true, 500, 0, 5);
    EXPECT_EQ(m_pWeather->GetKind(), 1) << "the kind stays while it thins out";
    EXPECT_FALSE(m_pWeather->IsRandom());
    EXPECT_EQ(m_pWeather->GetDensity(), 0);
    for (int i = 1; i <= 55; ++i) {
        // Checked before the frame, so the last pass still sees one live particle; only after
        // frame 55 is the weather inactive.
        EXPECT_TRUE(m_pWeather->IsActive()) << "frame " << i;
        Frame();
        ASSERT_EQ(m_pWeather->GetLiveCount(), 55 - i);
    }
    EXPECT_FALSE(m_pWeather->IsActive());
}

TEST_F(WeatherTest, UnknownKindStopsTheWeather)
{
    m_pWeather->SetWeather(2, false, 50, 0, 5);
    Frames(10);
    m_pWeather->SetWeather(7, false, 500, 0, 5);
    EXPECT_EQ(m_pWeather->GetKind(), 2);
    // Ten frames brought in ten particles, so ten more are just enough to remove them at one per
    // frame.
    Frames(10);
    EXPECT_FALSE(m_pWeather->IsActive());
}

TEST_F(WeatherTest, PauseLongerThanASecondDoesNotMoveParticles)
{
    for (int32_t lKind : {1, 2, 3}) {
        SCOPED_TRACE(lKind);
        m_pWeather = std::make_unique<CMapWeather>();
        m_pWeather->SetWeather(lKind, false, 200, 30, 5);
        // One particle per frame means the density of 200 is not reached yet, so particles are
        // still being added during the pause frame.
        Frames(40);
        std::vector<POINT> before(CMapWeather::POOL_SIZE);
        std::vector<int32_t> states(CMapWeather::POOL_SIZE);
        for (int32_t i = 0; i < CMapWeather::POOL_SIZE; ++i) {
            before[i] = m_pWeather->GetParticlePos(i);
            states[i] = m_pWeather->GetParticleState(i);
        }

        Frame(5000);
        int nChecked = 0;
        for (int32_t i = 0; i < CMapWeather::POOL_SIZE; ++i) {
            // The states were saved before the pause, which leaves out slots that were idle or
            // ending then and may be filled anew.
            if (states[i] != CMapWeather::STATE_FALLING)
                continue;
            ++nChecked;
            EXPECT_EQ(m_pWeather->GetParticlePos(i).x, before[i].x) << "particle " << i;
            EXPECT_EQ(m_pWeather->GetParticlePos(i).y, before[i].y) << "particle " << i;
        }
        // Keeps the loop above from passing with hardly a particle compared.
        EXPECT_GT(nChecked, 10);

        // The next ordinary frame moves them on by one frame's fall.
        int nMoved = 0;
        Frame();
        for (int32_t i = 0; i < CMapWeather::POOL_SIZE; ++i) {
            if (states[i] == CMapWeather::STATE_FALLING && m_pWeather->GetParticlePos(i).y > before[i].y)
                ++nMoved;
        }
        EXPECT_GT(nMoved, 0);
    }
}

TEST_F(WeatherTest, ParticlesFallInTheWorldWhenTheViewScrolls)
{
    m_pWeather->SetWeather(1, false, 50, 0, 5);
    Frames(3);
    const POINT pt = m_pWeather->GetParticlePos(0);
    ASSERT_EQ(m_pWeather->GetParticleState(0), CMapWeather::STATE_FALLING);
    // No time passes; the view moves 30 left and 20 up, so the streak moves right and down.
    m_ptCentre.x -= 30;
    m_ptCentre.y -= 20;
    // With no time elapsed and no wind, the scroll is the sole cause of movement, so exact
    // positions can be expected. Positions are relative to the view: the centre going from 2000 to
    // 1970 adds 30 to x.
    Frame(0);
    EXPECT_EQ(m_pWeather->GetParticlePos(0).x, pt.x + 30);
    EXPECT_EQ(m_pWeather->GetParticlePos(0).y, pt.y + 20);
}

TEST_F(WeatherTest, StreaksAndFlakesDrawWhitePixelsOnTheScreen)
{
    for (int32_t lKind : {1, 2}) {
        SCOPED_TRACE(lKind);
        m_pWeather = std::make_unique<CMapWeather>();
        m_pWeather->SetWeather(lKind, false, 300, 50, 8);
        Frames(60);
        const std::vector<uint16_t> lit = LitPixels();
        // After 60 frames at most 60 particles are live, so more than 100 lit pixels means they
        // cover more than a single pixel each on average.
        EXPECT_GT(lit.size(), 100u);
        for (uint16_t c : lit)
            ASSERT_TRUE(IsGrey(c)) << std::hex << c;
        // Streaks end in a flash, flakes shed particles past their depth: both go round.
        EXPECT_GT(CountInState(CMapWeather::STATE_FALLING), 0);
    }
    // The loop leaves the kind 2 object in place, so this carries its run on to 160 frames.
    Frames(100);
    EXPECT_GT(CountInState(CMapWeather::STATE_IDLE), 0);
}

TEST_F(WeatherTest, StreakEndingLastsFiveFrames)
{
    m_pWeather->SetWeather(1, false, 50, 0, 10);
    Frame();
    ASSERT_EQ(m_pWeather->GetParticleState(0), CMapWeather::STATE_FALLING);
    int nFalling = 1;
    // The cap of 400 frames, ten seconds, keeps a streak that never ends from hanging the test;
    // the assertion after the loop then reports it.
    while (m_pWeather->GetParticleState(0) == CMapWeather::STATE_FALLING && nFalling < 400) {
        Frame();
        ++nFalling;
    }
    ASSERT_EQ(m_pWeather->GetParticleState(0), CMapWeather::STATE_ENDING);
    int nEnding = 0;
    // The frame that switched to the ending state is not counted, while the one that leaves it is.
    // The cap of 10 turns an endless ending into a failed comparison.
    while (m_pWeather->GetParticleState(0) == CMapWeather::STATE_ENDING && nEnding < 10) {
        Frame();
        ++nEnding;
    }
    EXPECT_EQ(nEnding, 5);
}

// Same seed, same spawns: only the setting differs. Integer division would make strength and
// wind round away to nothing.
TEST_F(WeatherTest, StrengthAndWindSteerTheFall)
{
    struct Move {
        int32_t dx, dy;
    };
    auto moveOfFirst = [&](int32_t lKind, int32_t lWind, int32_t lStrength) {
        // Reseeding comes before the object is built and set up, so both runs draw the same random
        // numbers from the start.
        m_random.Reseed(77);
        m_pWeather = std::make_unique<CMapWeather>();
        m_pWeather->SetWeather(lKind, false, 50, lWind, lStrength);
        Frame();
        const POINT a = m_pWeather->GetParticlePos(0);
        // The first frame brought the particle in; this longer one measures its move, and stays
        // well under the one-second pause limit.
        Frame(50);
        // A particle that had ended could be back at a new place, and the difference would no
        // longer be its fall.
        EXPECT_EQ(m_pWeather->GetParticleState(0), CMapWeather::STATE_FALLING);
        const POINT b = m_pWeather->GetParticlePos(0);
        return Move{b.x - a.x, b.y - a.y};
    };
    for (int32_t lKind : {1, 2, 3}) {
        SCOPED_TRACE(lKind);
        const Move weak = moveOfFirst(lKind, -100, 1);
        const Move strong = moveOfFirst(lKind, 100, 10);
        EXPECT_GT(strong.dy, weak.dy);
        EXPECT_LT(weak.dx, 0);
        EXPECT_GT(strong.dx, 0);
    }
}

TEST_F(WeatherTest, FlakesLiveOnAcrossAScreenWiderThan800)
{
    m_pWeather->SetWeather(2, false, 1000, 100, 3);
    int nFarRight = 0;
    for (int i = 0; i < 200; ++i) {
        Frame();
        for (int32_t k = 0; k < CMapWeather::POOL_SIZE; ++k) {
            const POINT pt = m_pWeather->GetParticlePos(k);
            // Counts sightings, not separate flakes: one flake that stays in this strip for ten
            // frames adds ten.
            if (m_pWeather->GetParticleState(k) == CMapWeather::STATE_FALLING && pt.x > 830 && pt.x < 1024 &&
                pt.y > 0 && pt.y < 768)
                ++nFarRight;
        }
    }
    EXPECT_GT(nFarRight, 100) << "flakes seen on the right part of the screen must not retire there";
}

TEST_F(WeatherTest, PicturesFallOnlyOnceTheyAreGivenAndThenSettle)
{
    m_pWeather->SetWeather(3, false, 200, 0, 10);
    Frames(40);
    EXPECT_TRUE(LitPixels().empty()) << "no pictures, nothing drawn";

    // Every picture slot is filled with red, so whichever one a particle shows, its pixels can be
    // checked against one colour.
    for (int32_t i = 0; i < CMapWeather::PICTURE_COUNT; ++i) {
        IBitmap* pPicture = g_pCanvasMgr->CreateIBitmap();
        ASSERT_TRUE(pPicture->Create(3, 3));
        pPicture->Fill(RED, nullptr);
        m_Pictures.push_back(pPicture);
        m_pWeather->SetPicture(i, pPicture);
    }
    m_pWeather->SetPicture(CMapWeather::PICTURE_COUNT, m_Pictures[0]);  // out of range: ignored
    EXPECT_EQ(m_pWeather->GetPicture(CMapWeather::PICTURE_COUNT), nullptr);

    Frames(40);
    const std::vector<uint16_t> lit = LitPixels();
    // An empty list would let the colour loop below pass without checking a pixel.
    EXPECT_FALSE(lit.empty());
    for (uint16_t c : lit)
        ASSERT_EQ(c, RED);

    int nRested = 0;
    for (int i = 0; i < 200 && nRested == 0; ++i) {
        Frame();
        // For pictures the ending state is the rest on the ground, where for streaks it is the
        // closing flash. Looking after each frame catches it even if it is short.
        nRested = CountInState(CMapWeather::STATE_ENDING);
    }
    EXPECT_GT(nRested, 0) << "pictures come to rest on the ground";
}

TEST_F(WeatherTest, RandomModeFromASeedStaysInRangeAndDrifts)
{
    UseScreen(64, 48);  // only the settings matter here; keep the frames cheap
    auto start = [&](uint32_t uSeed) {
        // The random mode picks its values inside SetWeather, so the seed must be set first; they
        // are read back before a frame can change them.
        m_random.Reseed(uSeed);
        m_pWeather->SetWeather(1, true, 0, 0, 0);
        return std::vector<int32_t>{m_pWeather->GetDensity(), m_pWeather->GetWind(), m_pWeather->GetStrength()};
    };
    const std::vector<int32_t> first = start(4242);
    EXPECT_EQ(start(4242), first) << "the same seed gives the same weather";
    EXPECT_TRUE(m_pWeather->IsRandom());
    for (uint32_t uSeed = 1; uSeed <= 50; ++uSeed) {
        const std::vector<int32_t> v = start(uSeed);
        EXPECT_GE(v[0], 50);
        EXPECT_LE(v[0], 999);
        EXPECT_GE(v[1], -100);
        EXPECT_LE(v[1], 100);
        EXPECT_GE(v[2], 1);
        EXPECT_LE(v[2], 10);
    }

    start(99);
    int nDrifts = 0;
    // At about one change in a thousand frames, 6000 frames should give around six, well inside
    // the bounds of 0 and 30 below.
    for (int i = 0; i < 6000; ++i) {
        const int32_t lWind = m_pWeather->GetWind();
        const int32_t lStrength = m_pWeather->GetStrength();
        const int32_t lDensity = m_pWeather->GetDensity();
        Frame();
        if (m_pWeather->GetWind() == lWind && m_pWeather->GetStrength() == lStrength &&
            m_pWeather->GetDensity() == lDensity)
            continue;
        ++nDrifts;
        // Wind moves in steps of 20 but stops at the limits: 90 plus 20 becomes 100, a change of
        // only 10, which the second half allows.
        EXPECT_TRUE(std::abs(m_pWeather->GetWind() - lWind) == 20 || std::abs(m_pWeather->GetWind()) == 100);
        // Strength steps by one; at 1 or 10 it may stay where it is while the other values change.
        EXPECT_TRUE(std::abs(m_pWeather->GetStrength() - lStrength) == 1 || m_pWeather->GetStrength() == 1 ||
                    m_pWeather->GetStrength() == 10);
        EXPECT_GE(m_pWeather->GetDensity(), 50);
        EXPECT_LT(m_pWeather->GetDensity(), 1000);
    }
    EXPECT_GT(nDrifts, 0);
    EXPECT_LT(nDrifts, 30) << "about one frame in a thousand";
}

}  // namespace
