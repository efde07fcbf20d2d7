/*
 * Checks the random helpers in two ways: exact values after a fixed seed, and shares counted over
 * many draws. SeededRandom sets the seed at the start of a test, and Reseed replays the sequence,
 * which shows how many draws a call has used. The share tests compare counts with a band from
 * Tolerance, so they hold without fixing the exact draws. Calls that have no valid answer are
 * expected to end the program and run as death tests.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "common/FunRandom.h"
#include "common/Random.h"
#include "tests/support/SeededRandom.h"

namespace {

constexpr int kDraws = 20000;

// Five standard deviations of a share over kDraws draws: with a fixed seed the run is
// repeatable, and the band is wide enough that another seed would not fail it either.
double Tolerance(double p)
{
    // For p = 0.5 the band is 5 * sqrt(0.25 / 20000), about 0.018. For p = 0 or 1 the root is 0
    // and only the 1e-9 remains, so such a share must be met practically exactly.
    return 5.0 * std::sqrt(p * (1.0 - p) / kDraws) + 1e-9;
}

TEST(Random, FifteenBitStepFollowsTheClassicSequence)
{
    // Seed 1 gives the well-known first values of this generator.
    test::SeededRandom seed(1);
    const int expected[] = {41, 18467, 6334, 26500, 19169};
    for (int e : expected)
        EXPECT_EQ(Fun_Rand(), e);
}

TEST(Random, RandPacksLowBitsOfThreeDraws)
{
    test::SeededRandom seed(77);
    // Three separate statements fix the order of the draws; inside one expression the compiler
    // could choose it.
    uint32_t r1 = static_cast<uint32_t>(Fun_Rand());
    uint32_t r2 = static_cast<uint32_t>(Fun_Rand());
    uint32_t r3 = static_cast<uint32_t>(Fun_Rand());
    // The low 10, 10 and 12 bits fill the 32 from the top down, so the first draw ends up highest.
    uint32_t uExpected = ((r1 & 0x3FF) << 22) | ((r2 & 0x3FF) << 12) | (r3 & 0xFFF);
    seed.Reseed(77);
    EXPECT_EQ(g_Random.Rand(), uExpected);
    // Every bit of the 32 can be set: the draws are 15 bits wide.
    uint32_t uOr = 0;
    for (int i = 0; i < 200; ++i)
        uOr |= g_Random.Rand();
    EXPECT_EQ(uOr, 0xFFFFFFFFu);
}

TEST(Random, RandomOfZeroIsZeroAndDrawsNothing)
{
    test::SeededRandom seed(5);
    uint32_t uFirst = g_Random.Rand();
    seed.Reseed(5);
    EXPECT_EQ(Fun_Random(0), 0);
    // After the same seed the next value is still the first of the sequence, so the zero bound
    // used up no draw.
    EXPECT_EQ(g_Random.Rand(), uFirst);
}

TEST(Random, RandomStaysBelowItsBoundAndReachesEveryValue)
{
    test::SeededRandom seed;
    for (uint32_t n : {1u, 2u, 7u, 1000u}) {
        std::set<int32_t> seen;
        // With the largest bound, 1000, each value is due about 20 times, enough to expect all of
        // them in the set.
        for (int i = 0; i < kDraws; ++i) {
            int32_t r = Fun_Random(n);
            ASSERT_GE(r, 0);
            ASSERT_LT(static_cast<uint32_t>(r), n);
            seen.insert(r);
        }
        EXPECT_EQ(seen.size(), n) << "bound " << n;
    }
}

struct RangeCase {
    int32_t a;
    int32_t b;
};

class RandomRange : public ::testing::TestWithParam<RangeCase> {};

TEST_P(RandomRange, IncludesBothEndsAndNothingOutside)
{
    test::SeededRandom seed;
    const RangeCase& c = GetParam();
    std::set<int32_t> seen;
    for (int i = 0; i < 2000; ++i) {
        int32_t r = Fun_RandomRange(c.a, c.b);
        ASSERT_GE(r, c.a);
        ASSERT_LE(r, c.b);
        seen.insert(r);
    }
    // Both ends belong to the range, hence the + 1: -3 to 3 must show 7 different values.
    EXPECT_EQ(seen.size(), static_cast<size_t>(c.b - c.a + 1));
}

INSTANTIATE_TEST_SUITE_P(Fun, RandomRange,
                         ::testing::Values(RangeCase{5, 5}, RangeCase{-3, 3}, RangeCase{0, 1}, RangeCase{-10, -8}));

TEST(Random, RandomRangeOverTheWholeIntRangeDoesNotOverflow)
{
    test::SeededRandom seed;
    // The full range holds 2^32 values, one more than 32 bits can count. Every int32_t is a valid
    // result, so there is nothing to compare; the calls just have to return.
    for (int i = 0; i < 100; ++i)
        Fun_RandomRange(INT32_MIN, INT32_MAX);
    EXPECT_EQ(Fun_RandomRange(INT32_MAX, INT32_MAX), INT32_MAX);
}

TEST(RandomDeathTest, RandomRangeWithEndBelowStartEndsTheProgram)
{
    // The call runs in a child process, so its end does not take the test program down.
    EXPECT_DEATH(Fun_RandomRange(5, 4), "");
}

struct DivCase {
    const char* szName;
    int64_t v;
    int32_t lDown;     // the result toward zero
    int32_t lUp;       // one step away from zero
    double dShareUp;   // how often lUp comes
};

class DivThousandRand : public ::testing::TestWithParam<DivCase> {};

TEST_P(DivThousandRand, RoundsTheRemainderAwayFromZeroByItsShare)
{
    test::SeededRandom seed;
    const DivCase& c = GetParam();
    int lUp = 0;
    for (int i = 0; i < kDraws; ++i) {
        int32_t r = Fun_DivThousandRand(c.v);
        ASSERT_TRUE(r == c.lDown || r == c.lUp) << r;
        // In exact cases lDown and lUp are equal, and counting them would report a share of 1
        // where no rounding took place.
        if (r == c.lUp && c.lUp != c.lDown)
            ++lUp;
    }
    double dShare = static_cast<double>(lUp) / kDraws;
    if (c.dShareUp == 0.0 || c.dShareUp == 1.0)
        EXPECT_EQ(dShare, c.lUp == c.lDown ? 0.0 : c.dShareUp);
    else
        EXPECT_NEAR(dShare, c.dShareUp, Tolerance(c.dShareUp));
}

INSTANTIATE_TEST_SUITE_P(
    Fun, DivThousandRand,
    ::testing::Values(DivCase{"Half", 1500, 1, 2, 0.5}, DivCase{"NegativeQuarter", -250, 0, -1, 0.25},
                      DivCase{"AlmostOne", 999, 0, 1, 0.999}, DivCase{"OnePermille", 1, 0, 1, 0.001},
                      DivCase{"NegativeAlmostTwo", -1999, -1, -2, 0.999}, DivCase{"ExactThree", 3000, 3, 3, 0.0},
                      DivCase{"ExactMinusOne", -1000, -1, -1, 0.0}, DivCase{"Zero", 0, 0, 0, 0.0}),
    [](const auto& info) { return std::string(info.param.szName); });

TEST(Random, DivThousandRandOfAHugeValueSaturates)
{
    test::SeededRandom seed;
    // Even divided by 1000 these lie far outside 32 bits, so the result is held at the limit of
    // the same sign.
    EXPECT_EQ(Fun_DivThousandRand(INT64_MAX), INT32_MAX);
    EXPECT_EQ(Fun_DivThousandRand(INT64_MIN), INT32_MIN);
}

TEST(Random, RandomPermilleStaysBetweenItsPermillePoints)
{
    test::SeededRandom seed;
    std::set<int32_t> seen;
    for (int i = 0; i < kDraws; ++i) {
        int32_t r = Fun_RandomPermille(0, 1000, 200, 800);
        ASSERT_GE(r, 200);
        ASSERT_LE(r, 800);
        seen.insert(r);
    }
    // Both permille points can be drawn: 200 and 800 are included in the range, not just
    // approached.
    EXPECT_TRUE(seen.count(200) && seen.count(800));
    EXPECT_EQ(Fun_RandomPermille(10, 10, 0, 1000), 10);
    // Equal points leave one value: halfway from 100 to 200 is 150.
    EXPECT_EQ(Fun_RandomPermille(100, 200, 500, 500), 150);
    // A range whose span times 1000 passes 32 bits still lands inside it.
    int32_t r = Fun_RandomPermille(0, 2000000000, 1000, 1000);
    EXPECT_EQ(r, 2000000000);
}

struct WeightedCase {
    const char* szName;
    std::vector<int32_t> vWeights;
    int32_t lScale;
    std::vector<double> vShares;  // expected share of each index
};

class RandomWeighted : public ::testing::TestWithParam<WeightedCase> {};

TEST_P(RandomWeighted, PicksEachIndexByItsShare)
{
    test::SeededRandom seed;
    const WeightedCase& c = GetParam();
    // Sized by the expected shares, not the weights, because an empty list of weights still
    // answers with index 0.
    std::vector<int> vCount(c.vShares.size(), 0);
    for (int i = 0; i < kDraws; ++i) {
        int32_t k = Fun_RandomWeighted(c.vWeights, c.lScale);
        ASSERT_GE(k, 0);
        ASSERT_LT(static_cast<size_t>(k), vCount.size());
        ++vCount[k];
    }
    for (size_t k = 0; k < vCount.size(); ++k) {
        double dShare = static_cast<double>(vCount[k]) / kDraws;
        EXPECT_NEAR(dShare, c.vShares[k], Tolerance(c.vShares[k])) << "index " << k;
    }
}

// {30, 70}: from either start, index 0 wins 30 % of the time: accepted first with 0.3, or
// reached last after index 1 refused with 0.3.
INSTANTIATE_TEST_SUITE_P(
    Fun, RandomWeighted,
    ::testing::Values(WeightedCase{"AllZeroPicksAnyOfThem", {0, 0, 0}, 100, {1.0 / 3, 1.0 / 3, 1.0 / 3}},
                      WeightedCase{"NegativeNeverTakesPart", {-1, 50}, 100, {0.0, 1.0}},
                      WeightedCase{"PositiveWeightsShutOutZeros", {0, 30, 0, 70}, 100, {0.0, 0.3, 0.0, 0.7}},
                      WeightedCase{"LastVisitedIsTakenUnconditionally", {30, 70}, 100, {0.3, 0.7}},
                      WeightedCase{"WeightOfScaleOrMoreAlwaysAccepts", {100, 250}, 100, {0.5, 0.5}},
                      WeightedCase{"SingleWeightIsIndexZero", {-5}, 100, {1.0}},
                      WeightedCase{"EmptyListIsIndexZero", {}, 100, {1.0}}),
    [](const auto& info) { return std::string(info.param.szName); });

TEST(RandomDeathTest, RandomWeightedWithOnlyNegativeWeightsEndsTheProgram)
{
    // Two weights are needed: a single negative one, like the -5 above, simply gives index 0.
    std::vector<int32_t> vWeights = {-1, -2};
    EXPECT_DEATH(Fun_RandomWeighted(vWeights, 100), "");
}

}  // namespace
