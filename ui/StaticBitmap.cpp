#include "ui/StaticBitmap.h"

#include <algorithm>

#include "engine/Canvas.h"
#include "engine/ResMgr.h"

void XStaticBitmap::DrawBackground(ICanvas* pCanvas, const RECT& rcClip)
{
    if (!m_pBackImage)
        return;
    const int nFlags = PrepareBackImage();
    if (!m_bTile) {
        m_pBackImage->DrawRect(pCanvas, rcClip.left, rcClip.top, rcClip.right - rcClip.left,
                               rcClip.bottom - rcClip.top, rcClip.left - m_rcRect.left, rcClip.top - m_rcRect.top,
                               nFlags);
        return;
    }
    const int nPicW = m_pBackImage->GetWidth();
    const int nPicH = m_pBackImage->GetHeight();
    // A picture without area would never step on.
    if (nPicW <= 0 || nPicH <= 0)
        return;
    // Cut by the control's rectangle; the canvas clip cuts the rest. Where a tile ends exactly on
    // the edge, the next one is drawn empty.
    for (int x = m_rcRect.left; x <= m_rcRect.right; x += nPicW)
        for (int y = m_rcRect.top; y <= m_rcRect.bottom; y += nPicH)
            m_pBackImage->DrawRect(pCanvas, x, y, std::min(nPicW, static_cast<int>(m_rcRect.right) - x),
                                   std::min(nPicH, static_cast<int>(m_rcRect.bottom) - y), 0, 0, nFlags);
}

namespace {

bool ReadStaticBitmapKeys(XControlBase* pCtrl, IResNode* pNode, int)
{
    auto* pPicture = dynamic_cast<XStaticBitmap*>(pCtrl);
    if (!pPicture || !pNode)
        return false;
    int nTile = 0;
    if (pNode->GetInt("stretch", &nTile, 0))
        pPicture->SetStretch(nTile);
    return true;
}

}  // namespace

const XWndType g_wndTypeStaticBitmap = WndTypeOf<XStaticBitmap>("staticbitmap", &ReadStaticBitmapKeys);
