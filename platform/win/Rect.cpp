/*
 * Rectangle arithmetic on RECTs the caller owns, with no state kept between calls. Right and
 * bottom lie just outside the rectangle, so it has area only when left < right and top < bottom.
 * HasArea makes that test for the emptiness check, the intersection and the union. A null
 * destination gives FALSE.
 */
#include <algorithm>

#include "platform/win/WinApi.h"

namespace {

// Windows wraps on overflow rather than failing; unsigned sums keep that free of undefined behaviour.
LONG Add(LONG a, int b)
{
    return static_cast<LONG>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

bool HasArea(const RECT& rc)
{
    return rc.left < rc.right && rc.top < rc.bottom;
}

}  // namespace

BOOL SetRect(RECT* pRect, int left, int top, int right, int bottom)
{
    if (!pRect)
        return FALSE;
    *pRect = RECT{left, top, right, bottom};
    return TRUE;
}

BOOL SetRectEmpty(RECT* pRect)
{
    return SetRect(pRect, 0, 0, 0, 0);
}

BOOL CopyRect(RECT* pDst, const RECT* pSrc)
{
    if (!pDst || !pSrc)
        return FALSE;
    *pDst = *pSrc;
    return TRUE;
}

BOOL IsRectEmpty(const RECT* pRect)
{
    return !pRect || !HasArea(*pRect) ? TRUE : FALSE;
}

BOOL EqualRect(const RECT* pA, const RECT* pB)
{
    if (!pA || !pB)
        return FALSE;
    // Edges are compared as they stand, so two empty rectangles at different places are not equal.
    return pA->left == pB->left && pA->top == pB->top && pA->right == pB->right && pA->bottom == pB->bottom
               ? TRUE
               : FALSE;
}

BOOL PtInRect(const RECT* pRect, POINT pt)
{
    if (!pRect)
        return FALSE;
    return pt.x >= pRect->left && pt.x < pRect->right && pt.y >= pRect->top && pt.y < pRect->bottom ? TRUE : FALSE;
}

BOOL OffsetRect(RECT* pRect, int dx, int dy)
{
    if (!pRect)
        return FALSE;
    *pRect = RECT{Add(pRect->left, dx), Add(pRect->top, dy), Add(pRect->right, dx), Add(pRect->bottom, dy)};
    return TRUE;
}

// Negative amounts shrink: {0, 0, 10, 10} by -6 each way becomes {6, 6, 4, 4}, stored inverted,
// which HasArea then counts as empty.
BOOL InflateRect(RECT* pRect, int dx, int dy)
{
    if (!pRect)
        return FALSE;
    *pRect = RECT{Add(pRect->left, -dx), Add(pRect->top, -dy), Add(pRect->right, dx), Add(pRect->bottom, dy)};
    return TRUE;
}

BOOL IntersectRect(RECT* pDst, const RECT* pA, const RECT* pB)
{
    if (!pDst)
        return FALSE;
    if (!pA || !pB) {
        SetRectEmpty(pDst);
        return FALSE;
    }
    // Built apart from pDst, which may be one of the sources. Rectangles that only touch, as right
    // 10 against left 10, leave no width and so don't intersect.
    const RECT rc{std::max(pA->left, pB->left), std::max(pA->top, pB->top), std::min(pA->right, pB->right),
                  std::min(pA->bottom, pB->bottom)};
    if (!HasArea(rc)) {
        SetRectEmpty(pDst);
        return FALSE;
    }
    *pDst = rc;
    return TRUE;
}

BOOL UnionRect(RECT* pDst, const RECT* pA, const RECT* pB)
{
    if (!pDst)
        return FALSE;
    // A null or empty source is left out, so {0, 0, 0, 0} with {5, 5, 9, 9} gives {5, 5, 9, 9},
    // not {0, 0, 9, 9}.
    const bool bA = pA && HasArea(*pA);
    const bool bB = pB && HasArea(*pB);
    if (!bA && !bB) {
        SetRectEmpty(pDst);
        return FALSE;
    }
    if (!bB) {
        *pDst = *pA;
    } else if (!bA) {
        *pDst = *pB;
    } else {
        *pDst = RECT{std::min(pA->left, pB->left), std::min(pA->top, pB->top), std::max(pA->right, pB->right),
                     std::max(pA->bottom, pB->bottom)};
    }
    return TRUE;
}
