/*
 * Checks that a plain cursor item carries nothing and answers -1 to map clicks and moves, and that
 * a subclass can take over one handler while the other keeps its default.
 */
#include <gtest/gtest.h>

#include "common/CursorItem.h"
#include "platform/win/WinTypes.h"

namespace {

TEST(CursorItem, FreshItemCarriesNothingAndHandlesNoMapClick)
{
    CCursorItem item;
    EXPECT_EQ(item.GetType(), CURSOR_ITEM_NONE);
    // The number itself is pinned too, so reordering the kinds fails here.
    EXPECT_EQ(item.GetType(), 4);
    EXPECT_EQ(item.GetData(), 0u);
    item.Draw(nullptr);
    EXPECT_EQ(item.OnMapLButtonDown(0, MAKELPARAM(10, 20)), -1);
    EXPECT_EQ(item.OnMapMouseMove(0, MAKELPARAM(10, 20)), -1);
}

// A carried hero answers the map itself; calls through the base reach the override.
class TakesClicks : public CCursorItem {
public:
    int OnMapLButtonDown(WPARAM, LPARAM) override { return 0; }
};

TEST(CursorItem, KeepsKindAndDataAndLetsSubclassesTakeClicks)
{
    int nPayload = 0;
    TakesClicks hero;
    CCursorItem* pItem = &hero;
    pItem->SetType(CURSOR_ITEM_HERO);
    // The data is a plain integer wide enough to hold a pointer.
    pItem->SetData(reinterpret_cast<uintptr_t>(&nPayload));
    EXPECT_EQ(pItem->GetType(), 3);
    EXPECT_EQ(reinterpret_cast<int*>(pItem->GetData()), &nPayload);
    EXPECT_EQ(pItem->OnMapLButtonDown(0, 0), 0);
    EXPECT_EQ(pItem->OnMapMouseMove(0, 0), -1);
}

}  // namespace
