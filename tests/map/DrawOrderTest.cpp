// The order in which map items are drawn: the middle and top lists by layer and world y, the
// low list by footprints (points and base lines), built by insertion.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "display/MapItem.h"
#include "map/DrawOrder.h"

namespace {

// An item with its footprint, rect and world points set directly.
class CTestItem : public CMapItem {
public:
    CTestItem(std::string strName, int32_t lLayer, POINT ptFootA, POINT ptFootB, RECT rcWorld,
              POINT ptWorld = {0, 0}, POINT ptTileOffset = {0, 0})
        : m_strName(std::move(strName)),
          // The rect is relative to the tile's world origin.
          m_rc{rcWorld.left - ptWorld.x, rcWorld.top - ptWorld.y, rcWorld.right - ptWorld.x,
               rcWorld.bottom - ptWorld.y}
    {
        SetLayerValue(lLayer);
        m_ptFootA = ptFootA;
        m_ptFootB = ptFootB;
        m_ptWorld = ptWorld;
        SetTileOffset(ptTileOffset);
    }
    RECT& GetRect(RECT& rcOut) override
    {
        rcOut = m_rc;
        return rcOut;
    }

    std::string m_strName;

private:
    RECT m_rc;
};

using ItemPtr = std::unique_ptr<CTestItem>;

// A point footprint; its real world point is the foot unless told otherwise.
ItemPtr Point(const char* szName, POINT pt, RECT rc, int32_t lLayer = 1)
{
    return std::make_unique<CTestItem>(szName, lLayer, pt, pt, rc, POINT{0, 0}, pt);
}

ItemPtr Line(const char* szName, POINT a, POINT b, RECT rc, int32_t lLayer = 1)
{
    return std::make_unique<CTestItem>(szName, lLayer, a, b, rc, POINT{0, 0}, a);
}

std::vector<std::string> Names(const std::vector<CMapItem*>& items)
{
    std::vector<std::string> names;
    for (CMapItem* pItem : items)
        names.push_back(static_cast<CTestItem*>(pItem)->m_strName);
    return names;
}

const RECT BIG{0, 0, 100, 300};

TEST(DrawOrderTest, DepthComparisonOfEachFootprintPairBothWays)
{
    struct Case {
        const char* szWhat;
        ItemPtr a, b;
        int32_t lAB, lBA;  // compare(a, b), compare(b, a)
    };
    Case cases[] = {
        {"lower layer first, even apart", Point("a", {10, 10}, {0, 0, 10, 10}, 3),
         Point("b", {500, 0}, {400, 0, 410, 10}, 5), -1, 1},
        {"points apart have no order", Point("a", {5, 5}, {0, 0, 10, 10}), Point("b", {5, 1}, {10, 0, 20, 10}), 0, 0},
        {"rects that only touch are apart", Point("a", {5, 5}, {0, 0, 10, 10}), Point("b", {5, 1}, {0, 10, 10, 20}),
         0, 0},
        {"overlapping points by world y", Point("a", {50, 100}, BIG), Point("b", {40, 120}, BIG), -1, 1},
        {"overlapping points at one y", Point("a", {50, 100}, BIG), Point("b", {40, 100}, BIG), 0, 0},
        {"points by the real world point, not the foot",
         std::make_unique<CTestItem>("a", 1, POINT{50, 200}, POINT{50, 200}, BIG, POINT{0, 0}, POINT{0, 90}),
         std::make_unique<CTestItem>("b", 1, POINT{50, 100}, POINT{50, 100}, BIG, POINT{0, 0}, POINT{0, 95}), -1, 1},
        {"rect placed at the tile's world origin",
         std::make_unique<CTestItem>("a", 1, POINT{5, 5}, POINT{5, 5}, RECT{1000, 0, 1010, 10}, POINT{1000, 0}),
         Point("b", {5, 9}, {0, 0, 10, 10}), 0, 0},
        {"point above a level line", Point("p", {50, 140}, BIG), Line("l", {0, 150}, {100, 150}, BIG), -1, 1},
        {"point on a level line goes after", Point("p", {50, 150}, BIG), Line("l", {0, 150}, {100, 150}, BIG), 1,
         -1},
        {"point above a sloped line", Point("p", {50, 140}, BIG), Line("l", {0, 100}, {100, 200}, BIG), -1, 1},
        {"point below a sloped line", Point("p", {50, 160}, BIG), Line("l", {0, 100}, {100, 200}, BIG), 1, -1},
        {"point on a sloped line, both ends at or below it", Point("p", {0, 100}, BIG),
         Line("l", {0, 100}, {100, 200}, BIG), -1, 1},
        {"point on a sloped line, one end above it", Point("p", {50, 150}, BIG),
         Line("l", {0, 100}, {100, 200}, BIG), 1, -1},
        {"point and line apart", Point("p", {50, 140}, {0, 0, 10, 10}), Line("l", {0, 100}, {100, 200}, {20, 0, 30, 10}),
         0, 0},
        {"line above another at the middle of the overlap", Line("a", {0, 100}, {100, 120}, BIG),
         Line("b", {0, 130}, {100, 110}, BIG), -1, 1},
        {"lines meeting at the middle: lower ends sum first", Line("a", {0, 100}, {100, 200}, BIG),
         Line("b", {50, 150}, {150, 250}, BIG), -1, 1},
        {"lines meeting with equal sums: each goes after", Line("a", {0, 100}, {100, 200}, BIG),
         Line("b", {0, 200}, {100, 100}, BIG), 1, 1},
        {"lines apart", Line("a", {0, 100}, {100, 120}, {0, 0, 10, 10}), Line("b", {0, 130}, {100, 110}, {10, 0, 20, 10}),
         0, 0},
        // Ends sharing one x: no slope, so the lower end stands for the footprint.
        {"upright footprint against a level line", Line("u", {50, 100}, {50, 200}, BIG),
         Line("l", {0, 150}, {100, 150}, BIG), 1, -1},
        {"upright footprint drawn upwards", Line("u", {50, 200}, {50, 100}, BIG), Line("l", {0, 150}, {100, 150}, BIG),
         1, -1},
        {"upright footprint against a sloped line", Line("u", {30, 100}, {30, 120}, BIG),
         Line("l", {0, 100}, {100, 200}, BIG), -1, 1},
        {"upright footprint against a point: by world y", Line("u", {50, 100}, {50, 200}, BIG),
         Point("p", {20, 150}, BIG), -1, 1},
    };
    for (Case& c : cases) {
        EXPECT_EQ(CompareMapItemDepth(c.a.get(), c.b.get()), c.lAB) << c.szWhat;
        EXPECT_EQ(CompareMapItemDepth(c.b.get(), c.a.get()), c.lBA) << c.szWhat << " (reversed)";
    }
}

TEST(DrawOrderTest, LayerOrderIsUnsignedLayerThenWorldY)
{
    struct Case {
        int32_t lLayerA, lYA, lLayerB, lYB;
        bool bALess, bBLess;
    };
    const Case cases[] = {
        {50, 900, 100, 10, true, false},         // layer first, whatever the positions
        {100, 10, 100, 20, true, false},         // then world y
        {100, -30, 100, 5, true, false},         // world y is signed
        {-1, 0, MAP_ITEM_LAYER_TOP, 0, false, true},  // negative layers come last
        {100, 40, 100, 40, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lLayerA << "/" << c.lYA << " vs " << c.lLayerB << "/" << c.lYB);
        ItemPtr a = Point("a", {0, c.lYA}, BIG, c.lLayerA);
        ItemPtr b = Point("b", {0, c.lYB}, BIG, c.lLayerB);
        EXPECT_EQ(MapItemLayerLess(a.get(), b.get()), c.bALess);
        EXPECT_EQ(MapItemLayerLess(b.get(), a.get()), c.bBLess);
    }
}

TEST(DrawOrderTest, SortingASceneKeepsTheEntryOrderOfEqualItems)
{
    std::vector<ItemPtr> scene;
    scene.push_back(Point("tree", {0, 300}, BIG, 100));
    scene.push_back(Point("hero", {0, 200}, BIG, 100));
    scene.push_back(Point("banner", {0, 50}, BIG, MAP_ITEM_LAYER_TOP));
    scene.push_back(Point("rock", {0, 200}, BIG, 100));
    scene.push_back(Point("shadow", {0, 900}, BIG, 50));
    scene.push_back(Point("odd", {0, 0}, BIG, -5));
    scene.push_back(Point("crate", {0, 200}, BIG, 100));
    std::vector<CMapItem*> items;
    for (const ItemPtr& p : scene)
        items.push_back(p.get());

    SortMapItemsByLayer(items);
    EXPECT_EQ(Names(items),
              (std::vector<std::string>{"shadow", "hero", "rock", "crate", "tree", "banner", "odd"}));
}

// Frame after frame the same list is sorted again while its items move: a few passing each
// other, or the whole crowd turned about. Each time it comes out as a stable sort of the last
// frame's order would leave it.
TEST(DrawOrderTest, ResortingAMovedCrowdMatchesAStableSort)
{
    struct Case {
        const char* szName;
        int nStride;  // every nStride-th item moves; 0: every y mirrored
        int32_t lStep;  // by so much down the screen (negative: up)
    };
    const Case cases[] = {
        {"nobody moves", 1, 0},
        {"a few pass their neighbours", 17, 45},
        {"a few walk up past many", 23, -400},
        {"the crowd turns about", 0, 0},
    };
    std::vector<ItemPtr> crowd;
    std::vector<CMapItem*> items;
    for (int i = 0; i < 150; ++i) {
        const int32_t lLayer = i % 7 == 0 ? MAP_ITEM_LAYER_TOP : 100;
        crowd.push_back(Point(std::to_string(i).c_str(), {0, (i * 37) % 500}, BIG, lLayer));
        items.push_back(crowd.back().get());
    }
    SortMapItemsByLayer(items);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        for (size_t i = 0; i < crowd.size(); ++i) {
            POINT pt;
            crowd[i]->GetRealWorld(pt);
            if (c.nStride == 0)
                pt.y = 1000 - pt.y;
            else if (static_cast<int>(i) % c.nStride == 0)
                pt.y += c.lStep;
            crowd[i]->SetTileOffset(pt);
        }
        std::vector<CMapItem*> expected = items;
        std::stable_sort(expected.begin(), expected.end(), MapItemLayerLess);
        SortMapItemsByLayer(items);
        EXPECT_EQ(Names(items), Names(expected));
    }
}

class LowListTest : public ::testing::Test {
protected:
    CMapItem* Add(ItemPtr p)
    {
        m_Owned.push_back(std::move(p));
        return m_Owned.back().get();
    }
    void Insert(ItemPtr p) { InsertLowListItem(m_List, Add(std::move(p))); }

    std::vector<ItemPtr> m_Owned;
    std::vector<CMapItem*> m_List;
};

TEST_F(LowListTest, ItemOverlappingTwoUnorderedItemsIsPlacedAgainstEach)
{
    // Left and right do not overlap, so neither is ordered against the other.
    Insert(Point("left", {20, 80}, {0, 0, 50, 200}));
    Insert(Point("right", {80, 120}, {60, 0, 110, 200}));
    EXPECT_EQ(Names(m_List), (std::vector<std::string>{"left", "right"}));

    // In front of left, behind right.
    Insert(Point("middle", {55, 100}, {40, 0, 70, 200}));
    EXPECT_EQ(Names(m_List), (std::vector<std::string>{"left", "middle", "right"}));
}

TEST_F(LowListTest, LaterItemsThatMustComeFirstArePulledInFrontOfTheNewOne)
{
    Insert(Point("a", {20, 100}, {0, 0, 50, 200}));
    Insert(Point("b", {80, 50}, {60, 0, 110, 200}));
    Insert(Point("c", {200, 50}, {300, 0, 310, 10}));  // overlaps nothing
    ASSERT_EQ(Names(m_List), (std::vector<std::string>{"a", "b", "c"}));

    // Behind a, in front of b: it goes before a, and b is pulled before it; c stays.
    Insert(Point("n", {50, 80}, {0, 0, 110, 200}));
    EXPECT_EQ(Names(m_List), (std::vector<std::string>{"b", "n", "a", "c"}));
}

TEST_F(LowListTest, GoesToTheFrontOrTheBack)
{
    Insert(Point("mid", {50, 100}, BIG));
    Insert(Point("back", {50, 50}, BIG));
    Insert(Point("front", {50, 150}, BIG));
    Insert(Point("apart", {500, 0}, {400, 0, 410, 10}));
    EXPECT_EQ(Names(m_List), (std::vector<std::string>{"back", "mid", "front", "apart"}));
    // A lower layer goes before everything, overlapping or not.
    Insert(Point("ground", {500, 900}, {900, 900, 901, 901}, 0));
    EXPECT_EQ(m_List.front(), m_Owned.back().get());
}

TEST_F(LowListTest, WallWithThingsInFrontAndBehind)
{
    // A wall running down to the right, a post behind it, a barrel in front, an upright torch.
    Insert(Line("wall", {0, 100}, {200, 200}, {0, 0, 200, 220}));
    Insert(Point("barrel", {100, 180}, {80, 120, 120, 190}));
    Insert(Point("post", {100, 120}, {90, 60, 110, 130}));
    Insert(Line("torch", {150, 150}, {150, 190}, {140, 100, 160, 200}));
    EXPECT_EQ(Names(m_List), (std::vector<std::string>{"post", "wall", "barrel", "torch"}));
}

}  // namespace
