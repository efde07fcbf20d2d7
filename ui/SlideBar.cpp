/*
 * Turns mouse points and script values into a position within a range, and that position into the
 * place of a block along the bar. Presses, drags and the script reader go through SetPos, which
 * clamps the value, moves the block, emits the signal and asks for a repaint. The block's
 * rectangle is kept relative to the control, so mouse points are shifted into that space and the
 * block is shifted back for drawing. With an empty block rectangle, the pointer's place on the bar
 * gives the value directly.
 */
#include "ui/SlideBar.h"

#include <algorithm>

#include "engine/Canvas.h"
#include "engine/ResMgr.h"
#include "platform/win/WinApi.h"
#include "ui/ImageLoader.h"
#include "ui/UIHelpers.h"

namespace {

// A rectangle's extent in 64 bits: a script's rectangle may be wider than an int holds.
int64_t Extent(LONG nFrom, LONG nTo)
{
    return int64_t{nTo} - nFrom;
}

}  // namespace

int XSlideBar::IsTransparentAt(int, int)
{
    return 0;
}

void XSlideBar::LoadImages()
{
    // Only the pictures are loaded again; the block's rectangle, the range and the position keep
    // their values.
    XControlBase::LoadImages();
    if (m_pResObject)
        if (IBitmap* pBlock = HoldImage(CImageLoader::Get()->Load(m_pResObject->GetString("blockimg"))))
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
    // This also keeps the span, the divisor below, from being zero.
    if (m_nMin == m_nMax)
        return;
    // The bounds may come in falling order, but std::clamp needs the lower one first. With a range
    // of 10 to 0 and position 4, done is -6 and span is -10, so the block still lands six tenths
    // of the way along.
    m_nPos = std::clamp(nPos, std::min(m_nMin, m_nMax), std::max(m_nMin, m_nMax));
    // In 64 bits: a script's range and rectangles may lie near either end of int.
    const int64_t llDone = int64_t{m_nPos} - m_nMin;
    const int64_t llSpan = int64_t{m_nMax} - m_nMin;
    if (m_nStyle == 1) {
        // The length is taken before the edges change, and the block travels only the bar's length
        // less its own: bar 200, block 20, range 0 to 90, position 30 puts the top at 60.
        const int64_t h = Extent(m_rcBlock.top, m_rcBlock.bottom);
        const int64_t llTop = ShareOf(llDone, Extent(m_rcRect.top, m_rcRect.bottom) - h, llSpan);
        m_rcBlock.top = ClampToInt32(llTop);
        m_rcBlock.bottom = ClampToInt32(llTop + h);
    } else {
        const int64_t w = Extent(m_rcBlock.left, m_rcBlock.right);
        const int64_t llLeft = ShareOf(llDone, Extent(m_rcRect.left, m_rcRect.right) - w, llSpan);
        m_rcBlock.left = ClampToInt32(llLeft);
        m_rcBlock.right = ClampToInt32(llLeft + w);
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
    const int64_t llLength =
        m_nStyle == 1 ? Extent(m_rcRect.top, m_rcRect.bottom) : Extent(m_rcRect.left, m_rcRect.right);
    if (llLength <= 0)
        return;
    const int64_t llSpan = int64_t{m_nMax} - m_nMin;
    // With a range of 0 to 100 and a bar of 200, a point at 50 gives 25. Points beyond either end
    // give values outside the range, which SetPos clamps.
    SetPos(ClampToInt32(m_nMin + ShareOf(m_nStyle == 1 ? ly : lx, llSpan, llLength)));
}

int XSlideBar::OnMouseDown(int nButton, int nMods, int x, int y)
{
    const int lx = ClampToInt32(int64_t{x} - m_rcRect.left);
    const int ly = ClampToInt32(int64_t{y} - m_rcRect.top);
    if (nButton == MOUSE_LEFT && (m_nStyle == 0 || m_nStyle == 1)) {
        if (!HasBlock()) {
            JumpTo(lx, ly);
        } else if (PtInRect(&m_rcBlock, POINT{lx, ly})) {
            // Where inside the block it was grabbed is remembered, so the block does not jump to
            // put its edge under the pointer. A press beside the block moves nothing.
            SetCapture();
            SetDragStart(ClampToInt32(int64_t{lx} - m_rcBlock.left), ClampToInt32(int64_t{ly} - m_rcBlock.top));
        }
    }
    return XControlBase::OnMouseDown(nButton, nMods, x, y);
}

int XSlideBar::OnMouseMove(int nButtons, int nMods, int x, int y)
{
    const int lx = ClampToInt32(int64_t{x} - m_rcRect.left);
    const int ly = ClampToInt32(int64_t{y} - m_rcRect.top);
    if (m_nStyle == 0 || m_nStyle == 1) {
        if (nButtons & MOUSE_LEFT) {
            if (!HasBlock()) {
                JumpTo(lx, ly);
            } else {
                const POINT ptGrab = GetDragStart();
                const bool bVertical = m_nStyle == 1;
                // A block as long as the bar has nowhere to go.
                const int64_t llRoom = bVertical
                    ? Extent(m_rcRect.top, m_rcRect.bottom) - Extent(m_rcBlock.top, m_rcBlock.bottom)
                    : Extent(m_rcRect.left, m_rcRect.right) - Extent(m_rcBlock.left, m_rcBlock.right);
                if (llRoom > 0) {
                    const int64_t llSpan = int64_t{m_nMax} - m_nMin;
                    // The block's wanted leading edge, turned into a value by the inverse of
                    // SetPos's sum: grabbed at 5 with the pointer at 65 gives 60, and with room
                    // 180 and range 0 to 90 that is position 30.
                    const int64_t llAlong = bVertical ? int64_t{ly} - ptGrab.y : int64_t{lx} - ptGrab.x;
                    SetPos(ClampToInt32(m_nMin + ShareOf(llAlong, llSpan, llRoom)));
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
            const int nFlags = PrepareImage(m_pBlockImage);
            // The source offset is what the clip cut off the block's left and top: a block at 30
            // with a clip starting at 35 is drawn from column 5 of the picture.
            m_pBlockImage->DrawRect(pCanvas, rcCut.left, rcCut.top, rcCut.right - rcCut.left, rcCut.bottom - rcCut.top,
                                    ClampToInt32(Extent(rcBlock.left, rcCut.left)),
                                    ClampToInt32(Extent(rcBlock.top, rcCut.top)), nFlags);
        }
    }
    XControlBase::Draw(pCanvas, rcClip);
}

bool ReadSlideBarKeys(XControlBase* pCtrl, IResNode* pNode, int)
{
    auto* pBar = dynamic_cast<XSlideBar*>(pCtrl);
    if (!pBar || !pNode)
        return false;
    IBitmap* pBlock = pBar->HoldImage(CImageLoader::Get()->Load(pNode->GetString("blockimg")));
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
        // A list with fewer than two numbers is dropped whole, so one given bound is not paired
        // with a default.
        aRange[0] = 0;
        aRange[1] = 99;
    }
    pBar->SetRange(aRange[0], aRange[1], 0);
    int nPos = 0;
    pNode->GetInt("pos", &nPos, 0);
    // Comes last because it needs the range to clamp to, the style to pick the axis and the
    // block's size. With a range of 5 to 10 and no "pos", the 0 becomes 5.
    pBar->SetPos(nPos);
    return true;
}

const XWndType g_wndTypeSlideBar = WndTypeOf<XSlideBar>("slidebar", &ReadSlideBarKeys);
