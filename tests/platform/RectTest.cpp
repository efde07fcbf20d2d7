/*
 * Checks the rectangle calls against worked cases. A table of pairs goes through intersection and
 * union, each with its expected answer and rectangle, and separate tests cover points, emptiness,
 * equality and the calls that set or move edges. One rule runs through them: a rectangle whose
 * right is not beyond its left, or whose bottom is not beyond its top, is empty.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "platform/win/WinApi.h"

// RECT lives in the global namespace, so its printer must too.
static std::ostream& operator<<(std::ostream& os, const RECT& rc)
{
    return os << "(" << rc.left << "," << rc.top << "," << rc.right << "," << rc.bottom << ")";
}

namespace {

// RECT is a plain struct without an == of its own. This comparison does not go through EqualRect,
// which has its own test below.
bool Same(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

struct PairCase {
    const char* szName;
    RECT a;
    RECT b;
    BOOL bIntersects;
    RECT rcIntersect;
    BOOL bUnion;
    RECT rcUnion;
};

std::ostream& operator<<(std::ostream& os, const PairCase& c)
{
    return os << c.szName;
}

// An intersection takes the inner edges and a union the outer ones. For the negative pair the
// larger left and top are -10 and -20, and the smaller right and bottom are -5 and -8; the union
// is (-20, -30, 0, -5).
const PairCase kPairs[] = {
    {"overlap", {0, 0, 10, 10}, {5, 5, 20, 20}, TRUE, {5, 5, 10, 10}, TRUE, {0, 0, 20, 20}},
    {"inside", {0, 0, 100, 100}, {10, 20, 30, 40}, TRUE, {10, 20, 30, 40}, TRUE, {0, 0, 100, 100}},
    // Right and bottom are outside the rectangle, so touching edges share nothing.
    {"touching edges", {0, 0, 10, 10}, {10, 0, 20, 10}, FALSE, {0, 0, 0, 0}, TRUE, {0, 0, 20, 10}},
    {"apart", {0, 0, 10, 10}, {30, 30, 40, 40}, FALSE, {0, 0, 0, 0}, TRUE, {0, 0, 40, 40}},
    {"negative coordinates", {-20, -20, -5, -5}, {-10, -30, 0, -8}, TRUE, {-10, -20, -5, -8}, TRUE,
     {-20, -30, 0, -5}},
    // An empty source adds nothing to a union and meets nothing.
    {"one empty", {50, 50, 50, 80}, {0, 0, 10, 10}, FALSE, {0, 0, 0, 0}, TRUE, {0, 0, 10, 10}},
    {"inverted", {10, 10, 0, 0}, {0, 0, 10, 10}, FALSE, {0, 0, 0, 0}, TRUE, {0, 0, 10, 10}},
    {"both empty", {5, 5, 5, 5}, {7, 7, 3, 9}, FALSE, {0, 0, 0, 0}, FALSE, {0, 0, 0, 0}},
};

class RectPair : public testing::TestWithParam<PairCase> {};

TEST_P(RectPair, IntersectionAndUnionZeroAnEmptyResult)
{
    const PairCase& c = GetParam();
    // Starting from non-zero edges shows that an empty result is written as zeros and not just
    // left alone.
    RECT rc{1, 2, 3, 4};
    EXPECT_EQ(IntersectRect(&rc, &c.a, &c.b), c.bIntersects);
    EXPECT_PRED2(Same, rc, c.rcIntersect);
    rc = RECT{1, 2, 3, 4};
    EXPECT_EQ(UnionRect(&rc, &c.a, &c.b), c.bUnion);
    EXPECT_PRED2(Same, rc, c.rcUnion);

    // Both are symmetric, and the destination may be a source.
    RECT rcSelf = c.b;
    // The second source is also the destination, so an edge written before both sources are read
    // would spoil the edges worked out after it.
    EXPECT_EQ(IntersectRect(&rcSelf, &c.a, &rcSelf), c.bIntersects);
    EXPECT_PRED2(Same, rcSelf, c.rcIntersect);
    rcSelf = c.b;
    EXPECT_EQ(UnionRect(&rcSelf, &rcSelf, &c.a), c.bUnion);
    EXPECT_PRED2(Same, rcSelf, c.rcUnion);
}

INSTANTIATE_TEST_SUITE_P(Table, RectPair, testing::ValuesIn(kPairs));

TEST(Rect, PointsOnTheLeftAndTopEdgesAreInsideThoseOnTheRightAndBottomAreNot)
{
    const RECT rc{10, 20, 30, 40};
    const struct {
        POINT pt;
        BOOL bIn;
    } kPoints[] = {
        {{10, 20}, TRUE}, {{29, 39}, TRUE}, {{30, 25}, FALSE}, {{15, 40}, FALSE},
        {{9, 25}, FALSE}, {{15, 19}, FALSE}, {{20, 30}, TRUE},
    };
    for (const auto& p : kPoints)
        EXPECT_EQ(PtInRect(&rc, p.pt), p.bIn) << p.pt.x << "," << p.pt.y;
    // Not even its own corner lies in an empty rectangle: 5 is at the left edge but not below the
    // right edge of 5.
    const RECT rcEmpty{5, 5, 5, 5};
    EXPECT_FALSE(PtInRect(&rcEmpty, POINT{5, 5}));
}

TEST(Rect, EmptinessAndEquality)
{
    const struct {
        RECT rc;
        BOOL bEmpty;
    } kRects[] = {
        {{0, 0, 1, 1}, FALSE}, {{0, 0, 0, 10}, TRUE}, {{0, 0, 10, 0}, TRUE}, {{10, 10, 0, 20}, TRUE},
        {{-5, -5, -4, -4}, FALSE},
    };
    for (const auto& r : kRects)
        EXPECT_EQ(IsRectEmpty(&r.rc), r.bEmpty) << r.rc;
    EXPECT_TRUE(IsRectEmpty(nullptr));

    const RECT a{1, 2, 3, 4};
    EXPECT_TRUE(EqualRect(&a, &a));
    // Each b differs from a in a single edge, so a comparison that skipped one edge would be
    // caught.
    for (RECT b : {RECT{0, 2, 3, 4}, RECT{1, 0, 3, 4}, RECT{1, 2, 0, 4}, RECT{1, 2, 3, 0}})
        EXPECT_FALSE(EqualRect(&a, &b)) << b;
    // Two different empty rectangles are not equal.
    const RECT e1{0, 0, 0, 0}, e2{5, 5, 5, 5};
    EXPECT_FALSE(EqualRect(&e1, &e2));
}

TEST(Rect, SetCopyOffsetAndInflateMoveEveryEdge)
{
    RECT rc;
    EXPECT_TRUE(SetRect(&rc, 1, 2, 3, 4));
    EXPECT_PRED2(Same, rc, (RECT{1, 2, 3, 4}));
    // The offset is added to both edges of its axis: 1 - 11 = -10 and 3 - 11 = -8 across, 2 + 20 =
    // 22 and 4 + 20 = 24 down.
    EXPECT_TRUE(OffsetRect(&rc, -11, 20));
    EXPECT_PRED2(Same, rc, (RECT{-10, 22, -8, 24}));
    // Opposite edges move apart by the amount given, and a negative amount brings them together:
    // left -10 - 2 = -12 and right -8 + 2 = -6, but top 22 + 1 = 23 and bottom 24 - 1 = 23. The
    // rectangle is now empty, and the call still answers TRUE.
    EXPECT_TRUE(InflateRect(&rc, 2, -1));
    EXPECT_PRED2(Same, rc, (RECT{-12, 23, -6, 23}));
    RECT rcCopy{};
    EXPECT_TRUE(CopyRect(&rcCopy, &rc));
    EXPECT_PRED2(Same, rcCopy, rc);
    EXPECT_TRUE(SetRectEmpty(&rc));
    EXPECT_PRED2(Same, rc, (RECT{0, 0, 0, 0}));

    // Null rectangles are refused, never written through.
    EXPECT_FALSE(SetRect(nullptr, 0, 0, 1, 1));
    EXPECT_FALSE(OffsetRect(nullptr, 1, 1));
    EXPECT_FALSE(CopyRect(&rc, nullptr));
    EXPECT_FALSE(IntersectRect(nullptr, &rc, &rc));
}

}  // namespace
