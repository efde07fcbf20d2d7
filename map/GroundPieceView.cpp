/*
 * Tracks which grid pieces the view shows and which ones around it count as active, and tells the
 * listener when pieces drop out. Init and SetViewSize rebuild both piece rects with a margin of
 * one piece on each side and send no notice. Move clamps the step, shifts the view and reports the
 * pieces that leave. In all rects right and bottom are exclusive.
 */
#include "map/GroundPieceView.h"

#include <algorithm>

#include "map/MapGround.h"

namespace {

// Rounds down for negative a as well, given b above 0. With b = 400, -1 gives -((1 + 399) / 400) =
// -1, where plain division would give 0 and mix it up with the first piece.
int FloorDiv(int a, int b)
{
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

bool Contains(const RECT& rc, int x, int y)
{
    return x >= rc.left && x < rc.right && y >= rc.top && y < rc.bottom;
}

// Limits the step so the new origin lies between 0 and nMap - nSize. Origin 100, size 800 and map
// 2000 allow -100 to 1100. An origin already outside is pulled back in, even by a step of 0.
int ClampAxis(int d, int nOrigin, int nSize, int nMap)
{
    if (nSize >= nMap)
        return 0;
    return std::clamp(d, -nOrigin, nMap - nSize - nOrigin);
}

}  // namespace

void CGroundPieceView::Init(CMapGround* pListener, int nMapW, int nMapH, int nPieceW, int nPieceH, int nColumns,
                            int nRows, const RECT& rcView)
{
    m_pListener = pListener;
    m_nMapW = nMapW;
    m_nMapH = nMapH;
    // Both sizes are divisors in VisibleOf, so they must not be 0.
    m_nPieceW = std::max(1, nPieceW);
    m_nPieceH = std::max(1, nPieceH);
    m_rcMap = RECT{0, 0, nMapW, nMapH};
    m_rcGrid = RECT{0, 0, nColumns, nRows};
    m_rcView = rcView;
    m_ptOrigin = POINT{rcView.left, rcView.top};
    m_nViewW = rcView.right - rcView.left;
    m_nViewH = rcView.bottom - rcView.top;
    m_rcVisible = VisibleOf(m_rcView);
    m_rcActive = ClipToGrid(RECT{m_rcVisible.left - 1, m_rcVisible.top - 1, m_rcVisible.right + 1,
                                 m_rcVisible.bottom + 1});
}

RECT CGroundPieceView::ClipToGrid(const RECT& rc) const
{
    RECT out{std::max(rc.left, m_rcGrid.left), std::max(rc.top, m_rcGrid.top), std::min(rc.right, m_rcGrid.right),
             std::min(rc.bottom, m_rcGrid.bottom)};
    // A rect wholly outside the grid comes out inverted here and is made empty, so loops over it
    // do nothing.
    if (out.right < out.left)
        out.right = out.left;
    if (out.bottom < out.top)
        out.bottom = out.top;
    return out;
}

RECT CGroundPieceView::VisibleOf(const RECT& rcView) const
{
    const int w = rcView.right - rcView.left;
    const int h = rcView.bottom - rcView.top;
    if (w <= 0 || h <= 0)
        return RECT{0, 0, 0, 0};
    // Works from the last pixel inside the view: 800 pixels from x 0 over 400-pixel pieces end at
    // 799 / 400 + 1 = 2, so pieces 0 and 1, not a third.
    return ClipToGrid(RECT{FloorDiv(rcView.left, m_nPieceW), FloorDiv(rcView.top, m_nPieceH),
                           FloorDiv(rcView.left + w - 1, m_nPieceW) + 1, FloorDiv(rcView.top + h - 1, m_nPieceH) + 1});
}

bool CGroundPieceView::Move(int dx, int dy)
{
    dx = ClampAxis(dx, m_ptOrigin.x, m_nViewW, m_nMapW);
    dy = ClampAxis(dy, m_ptOrigin.y, m_nViewH, m_nMapH);
    if (dx == 0 && dy == 0)
        return false;
    m_ptOrigin.x += dx;
    m_ptOrigin.y += dy;
    m_rcView = RECT{m_ptOrigin.x, m_ptOrigin.y, m_ptOrigin.x + m_nViewW, m_ptOrigin.y + m_nViewH};
    const RECT rcVisible = VisibleOf(m_rcView);
    if (rcVisible.left == m_rcVisible.left && rcVisible.top == m_rcVisible.top &&
        rcVisible.right == m_rcVisible.right && rcVisible.bottom == m_rcVisible.bottom)
        return true;
    // The active area runs one piece ahead in the direction of the move.
    const int sx = (dx > 0) - (dx < 0);
    // The signs are -1, 0 or 1, so an axis that did not move gets no margin. Visible columns 2 to
    // 5 moving right make columns 2 to 6 active, and a column 1 left from before is reported
    // below.
    const int sy = (dy > 0) - (dy < 0);
    const RECT rcActive = ClipToGrid(RECT{std::min(rcVisible.left, rcVisible.left + sx),
                                          std::min(rcVisible.top, rcVisible.top + sy),
                                          std::max(rcVisible.right, rcVisible.right + sx),
                                          std::max(rcVisible.bottom, rcVisible.bottom + sy)});
    for (int y = m_rcActive.top; y < m_rcActive.bottom; ++y)
        for (int x = m_rcActive.left; x < m_rcActive.right; ++x)
            if (!Contains(rcActive, x, y) && !Contains(rcVisible, x, y) && m_pListener)
                m_pListener->OnBlockLeave(x, y);
    m_rcVisible = rcVisible;
    m_rcActive = rcActive;
    return true;
}

bool CGroundPieceView::SetViewSize(int w, int h)
{
    if (w <= 0 || h <= 0)
        return false;
    m_nViewW = w;
    m_nViewH = h;
    m_rcView = RECT{m_ptOrigin.x, m_ptOrigin.y, m_ptOrigin.x + w, m_ptOrigin.y + h};
    m_rcVisible = VisibleOf(m_rcView);
    m_rcActive = ClipToGrid(RECT{m_rcVisible.left - 1, m_rcVisible.top - 1, m_rcVisible.right + 1,
                                 m_rcVisible.bottom + 1});
    return true;
}
