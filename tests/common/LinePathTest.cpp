/*
 * Checks CLinePath, which walks the pixels of a line and also gives a step factor from the line's
 * direction and two weights. The object keeps its place between calls: Next and Skip move on
 * regardless of the end, while Step stops there and reports it. The start point itself is never
 * handed out, so the first point is already one step along.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "common/LinePath.h"

namespace {

// Takes n points without asking for the end, so it can run past it. The path is passed by
// reference, and a second call goes on where the first stopped.
std::vector<std::pair<int, int>> Walk(CLinePath& path, int n)
{
    std::vector<std::pair<int, int>> v;
    for (int i = 0; i < n; ++i) {
        POINT pt;
        path.Next(pt);
        v.emplace_back(pt.x, pt.y);
    }
    return v;
}

TEST(LinePath, WalksBresenhamPointsThenGoesOnPastTheEnd)
{
    CLinePath path(0, 0, 5, 2);
    EXPECT_FALSE(path.IsEnd());
    auto v = Walk(path, 5);
    // y follows x * 2 / 5 rounded to the nearest pixel: 0.4, 0.8, 1.2, 1.6 and 2.0 give 0, 1, 1, 2
    // and 2.
    EXPECT_EQ(v, (std::vector<std::pair<int, int>>{{1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}));
    EXPECT_TRUE(path.IsEnd());
    EXPECT_EQ(Walk(path, 1), (std::vector<std::pair<int, int>>{{6, 2}}));
    // The walk now stands on (6, 2), so the end state can't be a plain comparison with the end
    // point.
    EXPECT_TRUE(path.IsEnd());
}

TEST(LinePath, StepStopsAtTheEndAndThenAnswersTheEndPoint)
{
    CLinePath path(0, 0, 5, 2);
    POINT pt{};
    EXPECT_FALSE(path.Step(pt, 2));
    EXPECT_EQ(pt.x, 2);
    EXPECT_EQ(pt.y, 1);
    // Only three of the ten steps are left, so the walk stops at (5, 2) and answers true.
    EXPECT_TRUE(path.Step(pt, 10));
    EXPECT_EQ(pt.x, 5);
    EXPECT_EQ(pt.y, 2);
    EXPECT_TRUE(path.Step(pt, 10));
    EXPECT_EQ(pt.x, 5);
    EXPECT_EQ(pt.y, 2);
}

TEST(LinePath, StartEqualToEndIsAtTheEndAtOnce)
{
    CLinePath path(7, -3, 7, -3);
    EXPECT_TRUE(path.IsEnd());
    POINT pt{};
    // Even with no step to take, Step fills in the point, so the caller needn't treat this case
    // apart.
    EXPECT_TRUE(path.Step(pt, 1));
    EXPECT_EQ(pt.x, 7);
    EXPECT_EQ(pt.y, -3);

    // A path built without arguments acts like a line from (0, 0) to (0, 0).
    CLinePath unset;
    EXPECT_TRUE(unset.IsEnd());
    EXPECT_TRUE(unset.Step(pt, 5));
    EXPECT_EQ(pt.x, 0);
    EXPECT_EQ(pt.y, 0);
}

TEST(LinePath, SkipWalksPastTheEndWithoutStopping)
{
    CLinePath path(0, 0, 0, 3);
    POINT pt{};
    // The line has three steps; the other two go on in the same direction to y = 5.
    path.Skip(pt, 5);
    EXPECT_EQ(pt.x, 0);
    EXPECT_EQ(pt.y, 5);
    EXPECT_TRUE(path.IsEnd());
}

struct LineCase {
    int32_t sx, sy, ex, ey;
};

class LinePathLines : public ::testing::TestWithParam<LineCase> {};

// In every octant the walk moves one pixel at a time on the driving axis and reaches the end
// after exactly max(|dx|, |dy|) points.
TEST_P(LinePathLines, ReachesTheEndInMaxDeltaUnitSteps)
{
    const LineCase& c = GetParam();
    CLinePath path(c.sx, c.sy, c.ex, c.ey);
    // From (3, 4) to (-5, -8) the distances are 8 and 12, so 12 steps.
    int lSteps = std::max(std::abs(c.ex - c.sx), std::abs(c.ey - c.sy));
    POINT prev{c.sx, c.sy};
    for (int i = 0; i < lSteps; ++i) {
        // Asked before each step, so a walk that ends too early fails just like one that ends
        // late.
        ASSERT_FALSE(path.IsEnd()) << "step " << i;
        POINT pt;
        path.Next(pt);
        ASSERT_LE(std::abs(pt.x - prev.x), 1);
        ASSERT_LE(std::abs(pt.y - prev.y), 1);
        ASSERT_EQ(std::max(std::abs(pt.x - prev.x), std::abs(pt.y - prev.y)), 1);
        prev = pt;
    }
    EXPECT_TRUE(path.IsEnd());
    EXPECT_EQ(prev.x, c.ex);
    EXPECT_EQ(prev.y, c.ey);
}

INSTANTIATE_TEST_SUITE_P(Fun, LinePathLines,
                         ::testing::Values(LineCase{0, 0, 9, 0}, LineCase{0, 0, -9, 0}, LineCase{0, 0, 0, 9},
                                           LineCase{0, 0, 0, -9}, LineCase{0, 0, 6, 6}, LineCase{3, 4, -5, -8},
                                           LineCase{1, 0, -2, 7}, LineCase{-4, 2, 13, -3},
                                           LineCase{100, 100, 97, 250}));

struct FactorCase {
    const char* szName;
    LineCase line;
    float fWeightX, fWeightY;
    float fFactor;
};

class LinePathFactor : public ::testing::TestWithParam<FactorCase> {};

TEST_P(LinePathFactor, StepFactorSlowsVerticalMovement)
{
    // Straight lines give the weight of their own axis, whatever the sign of the direction. On a
    // diagonal the factor is half the mean of the weights: 0.75 / 2 = 0.375, or 1 / 2 = 0.5 with
    // even weights. A line without length gives 0 and must not divide by its zero distance.
    const FactorCase& c = GetParam();
    CLinePath path(c.line.sx, c.line.sy, c.line.ex, c.line.ey);
    path.SetWeights(c.fWeightX, c.fWeightY);
    EXPECT_FLOAT_EQ(path.GetStepFactor(), c.fFactor);
}

INSTANTIATE_TEST_SUITE_P(
    Fun, LinePathFactor,
    ::testing::Values(FactorCase{"Horizontal", {0, 0, 10, 0}, 1.0f, 0.5f, 1.0f},
                      FactorCase{"Vertical", {0, 0, 0, -10}, 1.0f, 0.5f, 0.5f},
                      FactorCase{"Diagonal", {0, 0, 10, 10}, 1.0f, 0.5f, 0.375f},
                      FactorCase{"EvenWeightsDiagonal", {0, 0, 4, 4}, 1.0f, 1.0f, 0.5f},
                      FactorCase{"ZeroLength", {3, 3, 3, 3}, 1.0f, 0.5f, 0.0f},
                      FactorCase{"ZeroXWeight", {0, 0, 10, 0}, 0.0f, 0.5f, 0.0f}),
    [](const auto& info) { return std::string(info.param.szName); });

TEST(LinePath, InitKeepsTheWeightsForTheNewLine)
{
    CLinePath path(0, 0, 10, 0);
    path.SetWeights(1.0f, 0.5f);
    path.Init(0, 0, 0, 10);
    // The new line is vertical, so 0.5 can only come from the y weight set before Init.
    EXPECT_FLOAT_EQ(path.GetStepFactor(), 0.5f);
}

TEST(LinePath, ALineAcrossTheWholeIntRangeDoesNotOverflow)
{
    // The x distance is 2^32 - 1, more than int32_t can hold, so the differences need a wider
    // type. x is the longer axis by 5, hence exactly one pixel in x for each step.
    CLinePath path(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX - 5);
    POINT pt{};
    EXPECT_FALSE(path.Step(pt, 3));
    EXPECT_EQ(pt.x, INT32_MIN + 3);
}

}  // namespace
