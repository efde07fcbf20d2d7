#include "map/DrawOrder.h"

#include <algorithm>

#include "display/MapItem.h"

namespace {

struct SFoot {
    int64_t ax, ay, bx, by;
    bool bPoint;
};

SFoot GetFoot(const CMapItem* pItem)
{
    const POINT& a = pItem->GetFootA();
    const POINT& b = pItem->GetFootB();
    if (a.x != b.x)
        return SFoot{a.x, a.y, b.x, b.y, false};
    // No slope to compare against: the end nearer the viewer stands for it.
    const LONG y = std::max(a.y, b.y);
    return SFoot{a.x, y, a.x, y, true};
}

RECT WorldRect(CMapItem* pItem)
{
    RECT rc;
    pItem->GetRect(rc);
    const POINT& pt = pItem->GetWorld();
    return RECT{rc.left + pt.x, rc.top + pt.y, rc.right + pt.x, rc.bottom + pt.y};
}

bool Intersect(const RECT& a, const RECT& b, RECT& out)
{
    out = RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
               std::min(a.bottom, b.bottom)};
    return out.left < out.right && out.top < out.bottom;
}

int64_t LineY(const SFoot& l, int64_t x)
{
    return (x - l.ax) * (l.by - l.ay) / (l.bx - l.ax) + l.ay;
}

int32_t ComparePointLine(const SFoot& p, const SFoot& l)
{
    if (l.ay == l.by)
        return p.ay < l.ay ? -1 : 1;
    const int64_t y = LineY(l, p.ax);
    if (p.ay < y || (p.ay == y && l.ay >= y && l.by >= y))
        return -1;
    return 1;
}

int64_t WorldY(CMapItem* pItem)
{
    POINT pt;
    return pItem->GetRealWorld(pt).y;
}

}  // namespace

bool MapItemLayerLess(CMapItem* pA, CMapItem* pB)
{
    const uint32_t a = static_cast<uint32_t>(pA->GetLayerValue());
    const uint32_t b = static_cast<uint32_t>(pB->GetLayerValue());
    if (a != b)
        return a < b;
    return WorldY(pA) < WorldY(pB);
}

void SortMapItemsByLayer(std::vector<CMapItem*>& items)
{
    // Each item's keys read once, its place breaking ties, so a plain sort is as stable as
    // stable_sort without its buffer; the keys' buffer stays from frame to frame.
    struct SKey {
        uint32_t uLayer;
        int64_t llY;
        size_t nPlace;
        CMapItem* pItem;
    };
    static std::vector<SKey> s_vKeys;
    s_vKeys.clear();
    for (size_t i = 0; i < items.size(); ++i)
        s_vKeys.push_back(SKey{static_cast<uint32_t>(items[i]->GetLayerValue()), WorldY(items[i]), i, items[i]});
    auto less = [](const SKey& a, const SKey& b) {
        if (a.uLayer != b.uLayer)
            return a.uLayer < b.uLayer;
        if (a.llY != b.llY)
            return a.llY < b.llY;
        return a.nPlace < b.nPlace;
    };
    // Frame to frame the order mostly holds, and only the few items that walked past each
    // other are out of place: each is moved back to where it belongs, the rest cost one
    // comparison. A view shaken up more than that is sorted whole.
    const size_t nBudget = 4 * s_vKeys.size() + 16;
    size_t nMoved = 0;
    for (size_t i = 1; i < s_vKeys.size() && nMoved <= nBudget; ++i) {
        if (!less(s_vKeys[i], s_vKeys[i - 1]))
            continue;
        const SKey key = s_vKeys[i];
        size_t j = i;
        for (; j > 0 && less(key, s_vKeys[j - 1]); --j)
            s_vKeys[j] = s_vKeys[j - 1];
        s_vKeys[j] = key;
        nMoved += i - j;
    }
    if (nMoved == 0)
        return;
    if (nMoved > nBudget)
        std::sort(s_vKeys.begin(), s_vKeys.end(), less);
    for (size_t i = 0; i < items.size(); ++i)
        items[i] = s_vKeys[i].pItem;
}

int32_t CompareMapItemDepth(CMapItem* pA, CMapItem* pB)
{
    const int32_t la = pA->GetLayerValue();
    const int32_t lb = pB->GetLayerValue();
    if (la != lb)
        return la < lb ? -1 : 1;
    RECT rc;
    if (!Intersect(WorldRect(pA), WorldRect(pB), rc))
        return 0;
    const SFoot a = GetFoot(pA);
    const SFoot b = GetFoot(pB);
    if (a.bPoint && b.bPoint) {
        const int64_t ya = WorldY(pA);
        const int64_t yb = WorldY(pB);
        return ya < yb ? -1 : (ya > yb ? 1 : 0);
    }
    if (a.bPoint)
        return ComparePointLine(a, b);
    if (b.bPoint)
        return -ComparePointLine(b, a);
    const int64_t x = (static_cast<int64_t>(rc.left) + rc.right) / 2;
    const int64_t ya = LineY(a, x);
    const int64_t yb = LineY(b, x);
    if (ya != yb)
        return ya < yb ? -1 : 1;
    return a.ay + a.by < b.ay + b.by ? -1 : 1;
}

void InsertLowListItem(std::vector<CMapItem*>& items, CMapItem* pItem)
{
    size_t i = 0;
    while (i < items.size() && CompareMapItemDepth(pItem, items[i]) != -1)
        ++i;
    if (i == items.size()) {
        items.push_back(pItem);
        return;
    }
    items.insert(items.begin() + static_cast<std::ptrdiff_t>(i), pItem);
    size_t lNew = i;  // where the new item stands
    for (size_t j = lNew + 2; j < items.size(); ++j) {
        if (CompareMapItemDepth(pItem, items[j]) != 1)
            continue;
        CMapItem* pBehind = items[j];
        items.erase(items.begin() + static_cast<std::ptrdiff_t>(j));
        items.insert(items.begin() + static_cast<std::ptrdiff_t>(lNew), pBehind);
        ++lNew;
    }
}
