// Particles: spawning from sampled pixels within the 500, speeds, life and frames, the alpha
// fade, the sampling of frames, the definition table with its file, and a body part drawn with
// an emitter.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/Color16.h"
#include "common/ResTextWriter.h"
#include "display/Ani.h"
#include "display/AniGroup.h"
#include "display/Particle.h"
#include "engine/Canvas.h"
#include "platform/kxengine/ResScript.h"
#include "tests/support/DisplayObjKit.h"
#include "tests/support/SeededRandom.h"

namespace {

constexpr int32_t SPARK = 95501;  // 12 frames, frame i of colour index i + 1
constexpr uint8_t RED = 40;       // 0x2828: not greyish
constexpr uint8_t GREY = 1;       // white

// The colour that the test palette gives an index: index 1 is white, and any other repeats its
// byte, so 40 gives 0x2828.
uint16_t ColourOfIndex(int i)
{
    return i == 1 ? test::WHITE : static_cast<uint16_t>(i * 0x0101);
}

// Parses text as though it were the particle file. Messages go to g_pLog, where the tests look for
// them with Logged.
std::unique_ptr<kx::CResScript> Parse(const std::string& strText)
{
    return std::unique_ptr<kx::CResScript>(
        kx::CResScript::Parse(strText.data(), strText.size(), "Particle.res", g_pLog));
}

// Gives each test the spark sprite, loaded, and an empty definition table. The table is global, so
// it is cleared at both ends to keep one test's definitions out of the next.
class ParticleTest : public test::DisplayObjTest {
protected:
    void SetUp() override
    {
        DisplayObjTest::SetUp();
        if (HasFatalFailure())
            return;
        // The spark has to be registered before LoadData, which loads what was added.
        AddMagic(SPARK, 12, "Delay = 50");
        ASSERT_TRUE(LoadData());
        GetParticleDefTable().ClearParticleDefs();
    }

    void TearDown() override
    {
        GetParticleDefTable().ClearParticleDefs();
        DisplayObjTest::TearDown();
    }

    // An emitter of the spark that neither moves nor fades.
    static CParticleEmitter StillSpark()
    {
        // Whatever is not set here stays as constructed, such as a life of 10; tests change the
        // fields they need on the copy they get back.
        CParticleEmitter def;
        def.m_lResID = SPARK;
        return CParticleEmitter(def);
    }

    test::SeededRandom m_Random;
};

TEST_F(ParticleTest, SpawnKeepsBelowFiveHundredAndNeedsPoints)
{
    // With 499 live nothing is added, but 498 live still fill up to 500, so 2 of the 5 asked for
    // appear. A draw of 0 or an empty point list adds none.
    struct Case {
        int32_t lLiveBefore, lPerDraw;
        size_t nPoints;
        int32_t lLiveAfter;
    } cases[] = {
        {499, 5, 3, 499}, {498, 5, 3, 500}, {0, 3, 3, 3}, {10, 0, 3, 10}, {0, 3, 0, 0}, {497, 1, 1, 498},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lLiveBefore << " live, " << c.lPerDraw << " a draw");
        CParticleEmitter emitter = StillSpark();
        const SamplePoints fill{PackSamplePoint(1, 2)};
        // One large spawn sets up the starting number; it falls under the same limit, so the cases
        // start below 500.
        emitter.m_lPerCaiyangNum = c.lLiveBefore;
        emitter.Spawn(fill, 0, 0);
        ASSERT_EQ(emitter.GetCount(), c.lLiveBefore);
        emitter.m_lPerCaiyangNum = c.lPerDraw;
        emitter.Spawn(SamplePoints(c.nPoints, PackSamplePoint(3, 4)), 0, 0);
        EXPECT_EQ(emitter.GetCount(), c.lLiveAfter);
    }
}

TEST_F(ParticleTest, ParticlesStartAtAPointOfTheListOnTheTileUnderTheDrawingPoint)
{
    CParticleEmitter emitter = StillSpark();
    // With 20 picks from two points, it is very unlikely that one of them is missed.
    emitter.m_lPerCaiyangNum = 20;
    const SamplePoints points{PackSamplePoint(-3, 7), PackSamplePoint(5, -2)};
    // (130, 70) lies on tile (2, 2), whose screen point is (128, 64).
    emitter.Spawn(points, 130, 70);
    ASSERT_EQ(emitter.GetCount(), 20);
    bool bSeen[2] = {};
    for (int32_t i = 0; i < emitter.GetCount(); ++i) {
        const SParticle& p = emitter.GetParticle(i);
        EXPECT_EQ(p.lTileX, 2);
        EXPECT_EQ(p.lTileY, 2);
        // A particle's place is relative to its tile: the point plus what the drawing point lies
        // beyond the tile's screen point, 130 - 128 = 2 and 70 - 64 = 6. So (-3, 7) becomes (-1,
        // 13). Such small whole numbers are exact in a float, so == is fine.
        const bool bFirst = p.fX == -3 + 2.0f && p.fY == 7 + 6.0f;
        const bool bSecond = p.fX == 5 + 2.0f && p.fY == -2 + 6.0f;
        EXPECT_TRUE(bFirst || bSecond) << p.fX << ", " << p.fY;
        bSeen[bFirst ? 0 : 1] = true;
    }
    EXPECT_TRUE(bSeen[0] && bSeen[1]) << "both points are picked";
}

TEST_F(ParticleTest, SpeedsFallBetweenMinimumAndMaximumAndEqualEndsGiveNone)
{
    // Speeds are given in hundredths of a pixel and the maximum itself is left out: -150 to -50
    // gives -1.50 to -0.51, and 7 to 8 can give just 0.07. Equal or reversed ends give 0, not the
    // value of either end.
    struct Case {
        int32_t lMin, lMax;
        float fLow, fHigh;  // every speed within
    } cases[] = {
        {50, 50, 0, 0}, {-150, -50, -1.5f, -0.51f}, {-30, 30, -0.3f, 0.29f}, {80, 10, 0, 0}, {7, 8, 0.07f, 0.07f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lMin << ".." << c.lMax);
        CParticleEmitter emitter = StillSpark();
        emitter.m_lXSpeedMin = emitter.m_lYSpeedMin = c.lMin;
        emitter.m_lXSpeedMax = emitter.m_lYSpeedMax = c.lMax;
        // 200 draws for each axis, well below the limit of 500, so a value outside the range is
        // likely to turn up.
        emitter.m_lPerCaiyangNum = 200;
        emitter.Spawn({PackSamplePoint(0, 0)}, 0, 0);
        for (int32_t i = 0; i < emitter.GetCount(); ++i) {
            const SParticle& p = emitter.GetParticle(i);
            for (float f : {p.fSpeedX, p.fSpeedY}) {
                EXPECT_GE(f, c.fLow - 1e-6f);
                EXPECT_LE(f, c.fHigh + 1e-6f);
            }
        }
    }
}

TEST_F(ParticleTest, LifeTenLastsThirtyStepsItsFrameRisingEveryThird)
{
    CParticleEmitter emitter = StillSpark();
    emitter.m_lPerCaiyangNum = 1;
    emitter.Spawn({PackSamplePoint(0, 0)}, 8, 8);
    // A unit of life is three steps, so life 10 lasts 30. At step 7 the frame is 7 / 3 = 2, drawn
    // in colour index 3, 0x0303. The loop runs through step 30, where the particle still shows;
    // the Step at its end, the 31st, removes it.
    for (int lStep = 0; lStep <= 30; ++lStep) {
        SCOPED_TRACE(lStep);
        ClearCanvas();
        emitter.Draw(m_pCanvas);
        // Frame f is of colour index f + 1; the sprite's left column is clear.
        EXPECT_EQ(Pixel(9, 8), ColourOfIndex(lStep / 3 % 12 + 1));
        ASSERT_EQ(emitter.GetCount(), 1);
        emitter.Step();
    }
    EXPECT_EQ(emitter.GetCount(), 0) << "gone at the step after its thirtieth";
}

TEST_F(ParticleTest, LifeAndSamplingStepsAreHeldWhereTheyCanWork)
{
    // Life is held to 1..85 and lasts three steps a unit, so the longest is 85 * 3 = 255 steps,
    // the most that a one-byte age can count; a life of 86 or 1000 gives the same. Sampling steps
    // are held to 1..255, so -7 becomes 1 and 256 becomes 255.
    struct Case {
        int32_t lLife, lStep;
        int32_t lSteps;  // it survives
        int32_t lHeldStep;
    } cases[] = {
        {0, 0, 3, 1}, {-4, -7, 3, 1}, {85, 255, 255, 255}, {86, 256, 255, 255}, {1000, 3, 255, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "Life " << c.lLife << ", step " << c.lStep);
        CParticleEmitter def;
        def.m_lResID = SPARK;
        def.m_lLife = c.lLife;
        def.m_lXCaiYang = def.m_lYCaiYang = c.lStep;
        def.m_lAlphaEnd = 0;
        CParticleEmitter emitter(def);
        // The held values come from GetSampleStep; the fields were filled with the raw numbers
        // above.
        int32_t x = 0, y = 0;
        emitter.GetSampleStep(x, y);
        EXPECT_EQ(x, c.lHeldStep);
        EXPECT_EQ(y, c.lHeldStep);
        emitter.m_lPerCaiyangNum = 1;
        emitter.Spawn({PackSamplePoint(0, 0)}, 0, 0);
        for (int32_t i = 0; i < c.lSteps; ++i)
            emitter.Step();
        ASSERT_EQ(emitter.GetCount(), 1);
        // The fade is spread over the held life, so it reaches the end alpha at the last step; the
        // tolerance covers rounding added up over up to 255 steps.
        EXPECT_NEAR(emitter.GetParticle(0).fAlpha, 0.0f, 0.01f) << "faded to the end alpha";
        emitter.Step();
        EXPECT_EQ(emitter.GetCount(), 0) << "the age never wraps past the life";
    }
}

TEST_F(ParticleTest, AlphaFadesFromBeginToEndAndSpeedsGrowBySteps)
{
    CParticleEmitter def;
    def.m_lResID = SPARK;
    def.m_lLife = 10;
    def.m_lAlphaBegin = 255;
    def.m_lAlphaEnd = 0;
    def.m_lYSpeedMin = def.m_lYSpeedMax = -100;
    def.m_lYAddSpeed = 5;
    CParticleEmitter emitter(def);
    emitter.m_lPerCaiyangNum = 1;
    emitter.Spawn({PackSamplePoint(0, 0)}, 0, 10);
    // Equal ends give no speed: the rise comes from the acceleration alone.
    emitter.Step();
    // Each step moves the particle first and then adds 5 / 100 to its speed. The first step moves
    // it by 0, the second by 0.05, which leaves y at 10.05 and the speed at 0.10. The alpha loses
    // 255 / 30 = 8.5 a step, so it stands at 238.
    emitter.Step();
    const SParticle& p = emitter.GetParticle(0);
    EXPECT_NEAR(p.fSpeedY, 0.10f, 1e-5f);
    EXPECT_NEAR(p.fY, 10 + 0.05f, 1e-4f);
    EXPECT_NEAR(p.fAlpha, 255 - 2 * 255 / 30.0f, 1e-3f);
}

TEST_F(ParticleTest, SamplingTakesColouredPixelsOnTheStepGridAndNoGrey)
{
    tools::SpriteFrame frame = test::MakeFrame(9, 5, RED);
    for (int x = 0; x < 9; ++x)
        frame.indices[static_cast<size_t>(4 * 9 + x)] = GREY;  // the last row is white
    const std::vector<uint16_t> pal = test::MakePalette(64);
    // The frame is written as a sprite file and loaded again, so sampling works on a frame as CAni
    // delivers it.
    m_MagicFs.Add("grid.mfp", tools::WriteAniFile({frame}, pal.data(), 64));
    CAni ani;
    ASSERT_TRUE(ani.Load(&m_MagicFs, "grid.mfp", 1, 1));
    // 256 entries, so that any one-byte index has a colour, though the test palette fills just the
    // first 64.
    std::vector<CColor16> palette(256);
    for (size_t i = 0; i < pal.size(); ++i)
        palette[i] = CColor16::FromWord(pal[i]);
    // Points are expected row by row. A step of 4 by 4 looks at x 0, 4, 8 and y 0, 4; with column
    // 0 clear and row 4 white, (4, 0) and (8, 0) remain. Steps of 10 reach just the clear pixel
    // (0, 0), and finding nothing still counts as success.
    struct Case {
        int32_t lXStep, lYStep;
        std::vector<std::pair<int, int>> points;
    } cases[] = {
        // Column 0 is clear and row 4 white.
        {4, 4, {{4, 0}, {8, 0}}},
        {4, 2, {{4, 0}, {8, 0}, {4, 2}, {8, 2}}},
        {0, -3, {}},  // held at 1: every coloured pixel
        {10, 10, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lXStep << " x " << c.lYStep);
        // The list starts with a point that is not in the frame, to show that SampleFrame replaces
        // old contents instead of adding to them.
        SamplePoints points{PackSamplePoint(99, 99)};
        ASSERT_TRUE(CParticleSampleSet::SampleFrame(c.lXStep, c.lYStep, ani.GetFrame(0), palette.data(), points));
        if (c.lXStep <= 0) {
            // Steps of 0 and -3 both become 1, so the 8 coloured columns of the 4 coloured rows
            // are all taken.
            EXPECT_EQ(points.size(), 8u * 4u);
            continue;
        }
        std::vector<std::pair<int, int>> got;
        for (uint32_t dw : points)
            got.emplace_back(SamplePointX(dw), SamplePointY(dw));
        EXPECT_EQ(got, c.points);
    }
}

TEST_F(ParticleTest, GreyishColoursAreWhiteBlackAndGreys)
{
    // The last two cases mark the edge: with green at 32 and blue at 16, a red of 17 still passes
    // as grey and a red of 18 does not.
    struct Case {
        uint16_t wColor;
        bool bGrey;
    } cases[] = {
        {0xFFFF, true}, {0x0000, true}, {0x8410, true}, {0x4208, true}, {0xF800, false},
        {0x07E0, false}, {0x001F, false}, {0x2828, false}, {0x8C10, true}, {0x9410, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CParticleSampleSet::IsGreyish(c.wColor), c.bGrey) << std::hex << c.wColor;
}

// A sprite group of one action whose frames are 6 x 6 of one colour, drawn with an emitter.
class ParticleDrawTest : public ParticleTest {
protected:
    // Builds, loads and keeps a group, so the pointer returned is good until TearDown. The load is
    // checked with EXPECT because gtest's ASSERT macros need a function that returns void. The
    // file is named after the colour index, which keeps the groups of one test apart.
    CAniGroup* Group(uint8_t byIndex)
    {
        std::vector<std::vector<tools::SpriteFrame>> groups(8);
        for (auto& g : groups)
            g.push_back(test::MakeFrame(6, 6, byIndex));
        const std::vector<uint16_t> pal = test::MakePalette(64);
        const std::string strName = std::to_string(byIndex) + ".msp";
        m_MagicFs.Add(strName, tools::WriteAniGroupFile(groups, pal.data(), 64));
        m_Groups.push_back(std::make_unique<CAniGroup>());
        EXPECT_TRUE(m_Groups.back()->Load(&m_MagicFs, strName.c_str(), 400001));
        return m_Groups.back().get();
    }

    void TearDown() override
    {
        m_Groups.clear();  // their frames go before the engine
        ParticleTest::TearDown();
    }

    // Held by pointer, so a group stays in place when the vector grows.
    std::vector<std::unique_ptr<CAniGroup>> m_Groups;
};

TEST_F(ParticleDrawTest, APartWithAnEmitterSpawnsFromItsColouredPixelsOnly)
{
    // Three is the number per draw an emitter is constructed with; a definition file that leaves
    // it out gets 5 instead. The white part yields no sample points, so it spawns nothing.
    struct Case {
        uint8_t byIndex;
        int32_t lAfterOneDraw;
    } cases[] = {{RED, 3}, {GREY, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.byIndex));
        CAniGroup* pGroup = Group(c.byIndex);
        CParticleEmitter emitter = StillSpark();
        emitter.m_lXCaiYang = emitter.m_lYCaiYang = 2;
        pGroup->Draw(m_pCanvas, 20, 30, 0, 0, 0, 0, nullptr, &emitter);
        ASSERT_EQ(emitter.GetCount(), c.lAfterOneDraw);
        for (int32_t i = 0; i < emitter.GetCount(); ++i) {
            const SParticle& p = emitter.GetParticle(i);
            // Sampled at even x from 2 (column 0 is clear) and even y, from (20, 30) on tile (0, 0).
            const int x = static_cast<int>(p.fX) - 20, y = static_cast<int>(p.fY) - 30;
            EXPECT_TRUE(x >= 2 && x <= 4 && x % 2 == 0 && y >= 0 && y <= 4 && y % 2 == 0) << x << ", " << y;
        }
        // Drawing again adds another batch and removes none, since ageing happens in Step and no
        // Step is called here.
        pGroup->Draw(m_pCanvas, 20, 30, 0, 0, 0, 0, nullptr, &emitter);
        EXPECT_EQ(emitter.GetCount(), 2 * c.lAfterOneDraw);
    }
}

TEST_F(ParticleDrawTest, ThePartTakesTheEmittersAlphaAndEachParticleItsOwn)
{
    CParticleEmitter def;
    def.m_lPartAlpha = 0;
    // The held value comes from GetPartAlpha, as with the sampling steps.
    EXPECT_EQ(CParticleEmitter(def).GetPartAlpha(), 1) << "0 counts as 1";

    CAniGroup* pGroup = Group(RED);
    def.m_lResID = SPARK;
    def.m_lPartAlpha = 128;
    def.m_lAlphaBegin = def.m_lAlphaEnd = 255;
    // Forty sparks from sampling every pixel, so the white area below is well covered after a
    // single draw.
    def.m_lPerCaiyangNum = 40;
    def.m_lXCaiYang = def.m_lYCaiYang = 1;
    def.m_lXDrawOffset = 12;  // the sparks drawn left of the part
    CParticleEmitter emitter(def);
    // Asked for opaque, the part blends at the emitter's 128; the sparks at their own 255
    // draw their first frame (white) whole.
    pGroup->Draw(m_pCanvas, 20, 30, 0, 0, 0, 0, nullptr, &emitter);
    // The pixel lies inside the 6 x 6 part at (20, 30). Being neither the background nor the plain
    // colour, it must be a blend of the two.
    EXPECT_NE(Pixel(23, 32), test::BACK);
    EXPECT_NE(Pixel(23, 32), ColourOfIndex(RED));
    // The part's coloured columns start at x 21, so with 12 taken off the sparks start from x 9.
    // Counting exact white finds sparks drawn whole, as a blended one would have another colour.
    int nSparks = 0;
    for (int y = 30; y < 40; ++y)
        for (int x = 8; x < 18; ++x)
            nSparks += Pixel(x, y) == test::WHITE;
    EXPECT_GT(nSparks, 10);
}

// --- The definition table and Particle.res

constexpr const char* SAMPLE_DEFS = R"(Embers #1 {
    ID = 1
    ResID = 95501
    Life = 10
    PerCaiyangNum = 3
    X_Speed_Min = -30
    X_Speed_Max = 30
    Y_Speed_Min = -150
    Y_Speed_Max = -50
    Y_Add_Speed = 5
    X_CaiYang = 4
    Y_CaiYang = 4
    Alpha_Begin = 255
    Alpha_End = 0
}
Frost #2 {
    ResID = 95502
}
)";

// Frost has no ID line and is still found as 2: the number after # serves as the ID unless the
// block gives its own.
TEST_F(ParticleTest, TheTableLoadsWithTheFilesDefaultsAndMakesCopies)
{
    CParticleDefTable& table = GetParticleDefTable();
    EXPECT_EQ(table.CreateEmitter(1), nullptr) << "an empty table makes none";
    auto pScript = Parse(SAMPLE_DEFS);
    ASSERT_TRUE(pScript);
    ASSERT_TRUE(table.LoadParticleDefs(pScript.get()));
    EXPECT_EQ(table.GetCount(), 2u);
    EXPECT_EQ(table.GetHighestId(), 2);
    // One past the highest ID and 0, which no definition has, both make no emitter.
    EXPECT_EQ(table.CreateEmitter(3), nullptr);
    EXPECT_EQ(table.CreateEmitter(0), nullptr);

    const CParticleEmitter* pFrost = table.FindParticleDef(2);
    ASSERT_NE(pFrost, nullptr);
    EXPECT_STREQ(pFrost->GetName(), "Frost");
    // What a file leaves out: 5 a draw, steps of 5, the rest as constructed.
    EXPECT_EQ(pFrost->m_lPerCaiyangNum, 5);
    EXPECT_EQ(pFrost->m_lXCaiYang, 5);
    EXPECT_EQ(pFrost->m_lLife, 10);
    EXPECT_EQ(pFrost->m_lAlphaEnd, 255);

    // The emitter is a copy with the definition's settings and no particles yet. It must go back
    // through ReleaseEmitter, while a definition that is merely found stays with the table.
    CParticleEmitter* pEmitter = table.CreateEmitter(1);
    ASSERT_NE(pEmitter, nullptr);
    EXPECT_EQ(pEmitter->m_lYSpeedMin, -150);
    EXPECT_EQ(pEmitter->m_lYAddSpeed, 5);
    EXPECT_EQ(pEmitter->GetCount(), 0);
    EXPECT_STREQ(pEmitter->GetName(), "Embers");
    EXPECT_NE(pEmitter, table.FindParticleDef(1));
    table.ReleaseEmitter(pEmitter);
}

TEST_F(ParticleTest, ARepeatedIdStopsTheLoad)
{
    // C is numbered 6, but its ID line makes it 4, which A already has. Loading stops there with A
    // and B in the table, and D is not reached.
    auto pScript = Parse("A #4 {\n}\nB #5 {\n}\nC #6 {\n    ID = 4\n}\nD #7 {\n}\n");
    ASSERT_TRUE(pScript);
    CParticleDefTable& table = GetParticleDefTable();
    EXPECT_FALSE(table.LoadParticleDefs(pScript.get()));
    EXPECT_TRUE(Logged("ID 4 is already in use"));
    EXPECT_EQ(table.GetCount(), 2u) << "the ones before it stay";
    EXPECT_EQ(table.FindParticleDef(7), nullptr);
}

TEST_F(ParticleTest, OutOfRangeLifeAndStepsAreHeldWithAnErrorLine)
{
    // Values out of range are corrected and the load still succeeds. Life 0 and life 200 each log
    // an error, which makes two; 85 is the limit itself and logs none.
    auto pScript = Parse("Wild #1 {\n    Life = 0\n    X_CaiYang = 0\n    Y_CaiYang = -2\n}\n"
                         "Long #2 {\n    Life = 200\n}\nTame #3 {\n    Life = 85\n}\n");
    ASSERT_TRUE(pScript);
    CParticleDefTable& table = GetParticleDefTable();
    ASSERT_TRUE(table.LoadParticleDefs(pScript.get()));
    EXPECT_EQ(table.FindParticleDef(1)->m_lLife, 1);
    EXPECT_EQ(table.FindParticleDef(1)->m_lXCaiYang, 1);
    EXPECT_EQ(table.FindParticleDef(1)->m_lYCaiYang, 1);
    EXPECT_EQ(table.FindParticleDef(2)->m_lLife, 85);
    EXPECT_EQ(CountErrors("Life held to 1..85"), 2);
    EXPECT_TRUE(Logged("[Wild]"));
}

TEST_F(ParticleTest, SavedDefinitionsLoadBackTheSame)
{
    CParticleDefTable& table = GetParticleDefTable();
    auto pScript = Parse(SAMPLE_DEFS);
    ASSERT_TRUE(pScript);
    ASSERT_TRUE(table.LoadParticleDefs(pScript.get()));
    // A name past the bound is cut; one with blanks is written so it reads back.
    ASSERT_TRUE(table.AddParticleDef(std::string(300, 'n').c_str()));
    ASSERT_TRUE(table.AddParticleDef("cold mist"));
    ASSERT_NE(table.FindParticleDef(3), nullptr);
    EXPECT_EQ(std::string(table.FindParticleDef(3)->GetName()), std::string(PARTICLE_NAME_SIZE - 1, 'n'));
    table.FindParticleDef(4)->m_lXDrawOffset = -6;

    CResTextWriter first;
    ASSERT_TRUE(table.SaveParticleDefs(first));
    auto pSaved = Parse(first.GetText());
    ASSERT_TRUE(pSaved) << first.GetText();
    // Loading replaces what the table held: the count stays 4, though the saved text repeats the
    // IDs that were there before.
    ASSERT_TRUE(table.LoadParticleDefs(pSaved.get()));
    EXPECT_EQ(table.GetCount(), 4u);
    EXPECT_EQ(table.FindParticleDef(4)->m_lXDrawOffset, -6);
    // The blank was saved as an underscore, so the name changes once in the first save.
    EXPECT_STREQ(table.FindParticleDef(4)->GetName(), "cold_mist");
    EXPECT_EQ(table.FindParticleDef(1)->m_lYSpeedMin, -150);
    CResTextWriter second;
    ASSERT_TRUE(table.SaveParticleDefs(second));
    // A second save gives the same text, so saving and loading again loses nothing more.
    EXPECT_EQ(second.GetText(), first.GetText());
}

TEST_F(ParticleTest, AMissingFileLeavesTheTableEmptyAndABrokenOneIsRefused)
{
    CParticleDefTable& table = GetParticleDefTable();
    // A leftover definition, to show that a missing file empties the table and still counts as
    // success, with no error logged.
    ASSERT_TRUE(table.AddParticleDef("stale"));
    EXPECT_TRUE(LoadParticleFile("Particle.res"));
    EXPECT_EQ(table.GetCount(), 0u);
    EXPECT_TRUE(m_log.errors.empty());

    // From here on the load must fail. LoadParticleDefs alone keeps the entries before a repeated
    // ID, but after a failed LoadParticleFile the table must be empty.
    m_dir.Write("Script/Particle.res", "A #1 {\n}\nB #1 {\n}\n");
    m_ScriptFs.Add("Particle.res", {'x'});  // the pack holds it
    EXPECT_FALSE(LoadParticleFile("Particle.res"));
    EXPECT_EQ(table.GetCount(), 0u) << "nothing of a file that did not load";
    EXPECT_TRUE(Logged("particle load failed[Particle.res]"));
}

}  // namespace
