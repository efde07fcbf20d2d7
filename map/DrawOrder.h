// The order in which map items are drawn; later items appear in front.
#pragma once
#include <cstdint>
#include <vector>

class CMapItem;

// Middle and top lists: lower layer value first (unsigned, so negative values come last),
// then lower world y.
bool MapItemLayerLess(CMapItem* pA, CMapItem* pB);
// Stable, so items that compare equal keep the order in which they entered the view.
void SortMapItemsByLayer(std::vector<CMapItem*>& items);

// Low list: -1 when a goes before b, 1 after, 0 when they do not overlap and have no order.
// A footprint whose ends share one x is taken as a point at its lower end.
int32_t CompareMapItemDepth(CMapItem* pA, CMapItem* pB);
// Inserts before the first item it must precede, then pulls every later item that must
// precede it to just before it. The list is never re-sorted.
void InsertLowListItem(std::vector<CMapItem*>& items, CMapItem* pItem);
