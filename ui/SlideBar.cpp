#include "ui/SlideBar.h"

#include <algorithm>

#include "engine/Canvas.h"
#include "engine/ResMgr.h"
#include "platform/win/WinApi.h"
#include "ui/ImageLoader.h"

int XSlideBar::IsTransparentAt(int, int)
{
    return 0;
}

void XSlideBar::LoadImages()
{
    XControlBase::LoadImages();
    if (m_pResObject)
        if (IBitmap* pBlock = CImageLoader::Get()->Load(m_pResObject->GetString("blockimg")))
            m_pBlockImage = pBlock;
}

void XSlideBar::FreeImages()
{
    XControlBase::FreeImages();
}

void XSlideBar::SetRange(int nMin, int nMax, int bRedraw)
{
    m_nMin = nMin;
    m_nMax = nMax;
    if (bRedraw)
        Invalidate(nullptr);
}

void XSlideBar::GetRange(int* pMin, int* pMax)
{
    if (pMin)
        *pMin = m_nMin;
    if (pMax)
        *pMax = m_nMax;
}

void XSlideBar::SetPos(int nPos)
{
    if (m_nMin == m_nMax)
        return;
    m_nPos = std::clamp(nPos, std::min(m_nMin, m_nMax), std::max(m_nMin, m_nMax));
    const long long nDone = m_nPos - m_nMin;
    const long long nSpan = m_nMax - m_nMin;
    if (m_nStyle == 1) {
        const int h = m_rcBlock.bottom - m_rcBlock.top;
        m_rcBlock.top = static_cast<int>(nDone * (GetHeight() - h) / nSpan);
        m_rcBlock.bottom = m_rcBlock.top + h;
    } else {
        const int w = m_rcBlock.right - m_rcBlock.left;
        m_rcBlock.left = static_cast<int>(nDone * (GetWidth() - w) / nSpan);
        m_rcBlock.right = m_rcBlock.left + w;
    }
    m_sigPosChanged.emit(m_nPos);
    Invalidate(nullptr);
}

bool XSlideBar::HasBlock() const
{
    return IsRectEmpty(&m_rcBlock) == FALSE ? true : false;
}

void XSlideBar::JumpTo(int lx, int ly)
{
    // A bar without length has no point to jump to.
    const int nLength = m_nStyle == 1 ? GetHeight() : GetWidth();
    if (nLength <= 0)
        return;
    const long long nSpan = m_nMax - m_nMin;
    SetPos(m_nMin + static_cast<int>((m_nStyle == 1 ? ly : lx) * nSpan / nLength));
}

int XSlideBar::OnMouseDown(int nButton, int nMods, int x, int y)
{
    const int lx = x - m_rcRect.left;
    const int ly = y - m_rcRect.top;
    if (nButton == MOUSE_LEFT && (m_nStyle == 0 || m_nStyle == 1)) {
        if (!HasBlock()) {
            JumpTo(lx, ly);
        } else if (PtInRect(&m_rcBlock, POINT{lx, ly})) {
            SetCapture();
            SetDragStart(lx - m_rcBlock.left, ly - m_rcBlock.top);
        }
    }
    return XControlBase::OnMouseDown(nButton, nMods, x, y);
}

int XSlideBar::OnMouseMove(int nButtons, int nMods, int x, int y)
{
    const int lx = x - m_rcRect.left;
    const int ly = y - m_rcRect.top;
    if (m_nStyle == 0 || m_nStyle == 1) {
        if (nButtons & MOUSE_LEFT) {
            if (!HasBlock()) {
                JumpTo(lx, ly);
            } else {
                const POINT ptGrab = GetDragStart();
                const bool bVertical = m_nStyle == 1;
                // A block as long as the bar has nowhere to go.
                const int nRoom = bVertical ? GetHeight() - (m_rcBlock.bottom - m_rcBlock.top)
                                            : GetWidth() - (m_rcBlock.right - m_rcBlock.left);
                if (nRoom > 0) {
                    const long long nSpan = m_nMax - m_nMin;
                    const int nAlong = bVertical ? ly - ptGrab.y : lx - ptGrab.x;
                    SetPos(m_nMin + static_cast<int>(nAlong * nSpan / nRoom));
                }
            }
        } else if (PtInRect(&m_rcBlock, POINT{lx, ly})) {
            SetHover();
        }
    }
    return XControlBase::OnMouseMove(nButtons, nMods, x, y);
}

void XSlideBar::OnMouseEnter()
{
    SetCursorType(1);
}

void XSlideBar::OnMouseLeave()
{
    SetCursorType(0);
}

void XSlideBar::Draw(ICanvas* pCanvas, const RECT& rcClip)
{
    if (m_pBlockImage) {
        RECT rcBlock = m_rcBlock;
        OffsetRect(&rcBlock, m_rcRect.left, m_rcRect.top);
        RECT rcCut;
        if (IntersectRect(&rcCut, &rcBlock, &rcClip)) {
            int nFlags = 0;
            if (m_nAlpha < 256) {
                m_pBlockImage->SetAlpha(m_nAlpha);
                nFlags = DRAW_ALPHA;
            }
            if (IsMask())
                nFlags |= DRAW_COLORKEY;
            m_pBlockImage->DrawRect(pCanvas, rcCut.left, rcCut.top, rcCut.right - rcCut.left,
                                    rcCut.bottom - rcCut.top, rcCut.left - rcBlock.left, rcCut.top - rcBlock.top,
                                    nFlags);
        }
    }
    XControlBase::Draw(pCanvas, rcClip);
}

bool ReadSlideBarKeys(XControlBase* pCtrl, IResNode* pNode, int)
{
    auto* pBar = dynamic_cast<XSlideBar*>(pCtrl);
    if (!pBar || !pNode)
        return false;
    IBitmap* pBlock = CImageLoader::Get()->Load(pNode->GetString("blockimg"));
    if (pBlock)
        pBar->SetBlockImage(pBlock);
    int aRect[4] = {0, 0, 0, 0};
    if (pNode->GetIntArray("blockrect", aRect, 4) >= 4)
        pBar->SetBlockRect(RECT{aRect[0], aRect[1], aRect[2], aRect[3]});
    else if (pBlock)
        pBar->SetBlockRect(RECT{0, 0, pBlock->GetWidth(), pBlock->GetHeight()});
    else
        pBar->SetBlockRect(RECT{});
    int nStyle = 0;
    pNode->GetInt("style", &nStyle, 0);
    pBar->SetStyle(nStyle);
    int aRange[2] = {0, 99};
    if (pNode->GetIntArray("range", aRange, 2) < 2) {
        aRange[0] = 0;
        aRange[1] = 99;
    }
    pBar->SetRange(aRange[0], aRange[1], 0);
    int nPos = 0;
    pNode->GetInt("pos", &nPos, 0);
    pBar->SetPos(nPos);
    return true;
}

const XWndType g_wndTypeSlideBar = WndTypeOf<XSlideBar>("slidebar", &ReadSlideBarKeys);
