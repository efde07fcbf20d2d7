/*
 * Keeps a mouse pointer's picture, rectangle and hot spot, and either paints it onto the canvas or
 * hands it to the canvas manager's hardware cursor. A position means the pointing pixel, the
 * rectangle's top-left corner plus the hot spot, and moves are worked out back from that. Moving
 * and ticking only mark rectangles on the desktop's canvas; the picture itself appears when Draw
 * next runs. The soft-cursor flag and the carried picture are static, so the cursors share them
 * and they survive a switch from one cursor to another.
 */
#include "ui/Cursor.h"

#include <algorithm>
#include <vector>

#include "engine/Canvas.h"
#include "engine/ResMgr.h"
#include "engine/TimeAxis.h"
#include "platform/win/WinApi.h"
#include "ui/Desktop.h"
#include "ui/ImageLoader.h"
#include "ui/UIHelpers.h"

namespace {

constexpr int HW_CURSOR_SIZE = 32;

// The picture must not be null; Draw checks both of its pictures before asking. The whole bitmap
// is measured, so a 128 x 32 strip of four frames does not qualify and is painted on the canvas.
bool IsHardwareSize(IBitmap* pImage)
{
    return pImage->GetWidth() == HW_CURSOR_SIZE && pImage->GetHeight() == HW_CURSOR_SIZE;
}

}  // namespace

XCursor::XCursor() = default;

XCursor::~XCursor() = default;

ICanvas* XCursor::ScreenCanvas()
{
    // Marking dirty never makes a desktop.
    XDesktop* pDesktop = XDesktop::Current();
    return pDesktop ? pDesktop->GetCanvas() : nullptr;
}

void XCursor::Release()
{
    // Marked while the object still exists, since Invalidate reads its rectangle. The delete below
    // means the cursor must come from new and must not be touched after this call.
    if (s_bSoftCursor)
        Invalidate(nullptr);
    delete this;
}

IBitmap* XCursor::SetImage(IBitmap* pImage)
{
    IBitmap* pOld = m_pImage;
    m_pImage = pImage;
    return pOld;
}

IBitmap* XCursor::GetImage()
{
    return m_pImage;
}

void XCursor::SetAlpha(int nAlpha)
{
    m_nAlpha = nAlpha;
}

void XCursor::SetMask(int bMask)
{
    m_bMask = bMask;
}

void XCursor::SetRect(const RECT& rc)
{
    m_rcRect = rc;
}

void XCursor::GetRect(RECT* pRect)
{
    if (pRect)
        *pRect = m_rcRect;
}

void XCursor::SetAnimated(int bAnimated)
{
    m_bAnimated = bAnimated;
}

int XCursor::IsAnimated()
{
    return m_bAnimated;
}

void XCursor::SetInterval(int nMs)
{
    m_nInterval = nMs;
}

int XCursor::GetInterval()
{
    return m_nInterval;
}

void XCursor::SetFrameCount(int nFrames)
{
    m_nFrames = nFrames < 1 ? 1 : nFrames;
}

void XCursor::SetHotSpot(int x, int y)
{
    m_ptHot = POINT{x, y};
}

POINT XCursor::GetHotSpot()
{
    return m_ptHot;
}

void XCursor::Invalidate(const RECT* pRect)
{
    ICanvas* pCanvas = ScreenCanvas();
    if (!pCanvas)
        return;
    const RECT rc = pRect ? *pRect : m_rcRect;
    pCanvas->AddDirtyRect(&rc);
    // A canvas that already redraws everything gets no separate redraw rectangle, but the dirty
    // one is still added.
    if (!pCanvas->IsRedrawAll())
        pCanvas->AddRedrawRect(&rc);
}

void XCursor::GetPos(POINT* pPoint)
{
    if (pPoint)
        *pPoint = POINT{m_rcRect.left + m_ptHot.x, m_rcRect.top + m_ptHot.y};
}

void XCursor::PlaceAt(POINT pt)
{
    // With the corner at (100, 50) and the hot spot at (5, 3), the point (120, 60) shifts the
    // rectangle by (15, 7) to (115, 57), and 115 + 5 gives 120 back.
    OffsetRect(&m_rcRect, pt.x - m_rcRect.left - m_ptHot.x, pt.y - m_rcRect.top - m_ptHot.y);
}

RECT XCursor::ItemPictureRect() const
{
    if (!s_pItemPicture)
        return RECT{};
    const int w = s_pItemPicture->GetWidth();
    const int h = s_pItemPicture->GetHeight();
    // The halves round down: a picture 33 wide around x = 100 runs from 84 to 117, so its width
    // stays exact.
    const int x = m_rcRect.left + m_ptHot.x - w / 2;
    const int y = m_rcRect.top + m_ptHot.y - h / 2;
    return RECT{x, y, x + w, y + h};
}

void XCursor::SetItemPicture(IBitmap* pPicture)
{
    // The old area is marked before the pointer changes, because ItemPictureRect measures
    // whichever picture is current.
    if (s_pItemPicture) {
        const RECT rc = ItemPictureRect();
        Invalidate(&rc);
    }
    s_pItemPicture = pPicture;
}

IBitmap* XCursor::GetItemPicture()
{
    return s_pItemPicture;
}

void XCursor::SetItemData(CCursorItem* pItem)
{
    s_pItemData = pItem;
}

CCursorItem* XCursor::GetItemData()
{
    return s_pItemData;
}

void XCursor::Draw(ICanvas* pCanvas)
{
    if (!s_bSoftCursor || !pCanvas || !m_pImage)
        return;
    // A carried picture may be larger than the cursor: it shows whole.
    RECT rcClip = m_rcRect;
    if (s_pItemPicture) {
        const RECT rcItem = ItemPictureRect();
        UnionRect(&rcClip, &rcClip, &rcItem);
    }
    if (!pCanvas->SetClipRect(&rcClip))
        return;
    int nFlags = m_bMask ? DRAW_COLORKEY : 0;
    // The carried picture replaces the cursor's own, so this branch returns before the alpha and
    // animation code.
    if (s_pItemPicture) {
        if (IsHardwareSize(s_pItemPicture) && m_bHWAllowed) {
            if (UICanvasMgr())
                UICanvasMgr()->SetHWCursor(s_pItemPicture, 1, m_ptHot.x, m_ptHot.y);
        } else {
            if (UICanvasMgr())
                UICanvasMgr()->SetHWCursor(nullptr, 0, 0, 0);
            const RECT rcItem = ItemPictureRect();
            s_pItemPicture->Draw(pCanvas, rcItem.left, rcItem.top, nFlags);
        }
        pCanvas->SetClipRect(nullptr);
        return;
    }
    // Zero or less paints nothing, 1 to 255 blends, and 256 or more draws without the alpha flag.
    if (m_nAlpha > 0) {
        if (m_nAlpha < 256) {
            m_pImage->SetAlpha(m_nAlpha);
            nFlags |= DRAW_ALPHA;
        }
        if (IsHardwareSize(m_pImage) && m_bHWAllowed) {
            if (UICanvasMgr())
                UICanvasMgr()->SetHWCursor(m_pImage, 1, m_ptHot.x, m_ptHot.y);
        } else {
            if (UICanvasMgr())
                UICanvasMgr()->SetHWCursor(nullptr, 0, 0, 0);
            if (m_bAnimated)
                m_pImage->DrawRect(pCanvas, m_rcRect.left, m_rcRect.top, m_rcRect.right - m_rcRect.left,
                                   m_rcRect.bottom - m_rcRect.top, m_nFrameX, 0, nFlags);
            else
                m_pImage->Draw(pCanvas, m_rcRect.left, m_rcRect.top, nFlags);
        }
    }
    // What draws after the cursor is not cut by its rectangle.
    pCanvas->SetClipRect(nullptr);
}

int XCursor::SetPos(int x, int y)
{
    const int dx = x - m_rcRect.left - m_ptHot.x;
    const int dy = y - m_rcRect.top - m_ptHot.y;
    if (dx == 0 && dy == 0)
        return 0;
    // While a picture is carried its own area is marked, before and after the shift, instead of
    // the cursor's rectangle.
    if (s_pItemPicture) {
        RECT rc = ItemPictureRect();
        Invalidate(&rc);
        OffsetRect(&m_rcRect, dx, dy);
        rc = ItemPictureRect();
        Invalidate(&rc);
        return 0;
    }
    if (s_bSoftCursor)
        Invalidate(nullptr);
    OffsetRect(&m_rcRect, dx, dy);
    if (s_bSoftCursor)
        Invalidate(nullptr);
    return 0;
}

void XCursor::Show(bool bShow)
{
    // The guard covers stopping too: once the soft flag or the animation is off, Show(false) no
    // longer reaches the timer, so stop it before clearing either.
    if (!s_bSoftCursor || !m_bAnimated)
        return;
    if (!bShow) {
        m_FrameTimer.Stop();
        return;
    }
    XDesktop* pDesktop = XDesktop::Current();
    ITimeAxis* pAxis = pDesktop ? pDesktop->GetTimeAxis() : nullptr;
    if (!pAxis)
        return;
    m_FrameTimer.Start(pAxis, m_nInterval, "XCursor::Show");
}

void XCursor::SetHWAllowed(int bAllowed)
{
    m_bHWAllowed = bAllowed;
}

void XCursor::SetSoftCursor(int bOn)
{
    // The flag goes up before Show, which does nothing while it is down.
    s_bSoftCursor = bOn;
    if (bOn) {
        ::SetCursor(nullptr);
        Show(true);
        return;
    }
    // Hidden while the flag is still on, so the frame timer really stops.
    s_bSoftCursor = 1;
    Show(false);
    s_bSoftCursor = 0;
    ::SetCursor(LoadCursor(nullptr, IDC_ARROW));
    // With the flag down Draw returns at once, so repainting this area leaves the cursor out.
    Invalidate(nullptr);
}

void XCursor::OnTimer(int)
{
    if (!m_bAnimated || !s_bSoftCursor || !m_pImage)
        return;
    // The comparison also brings the frame back to 0 when the count was lowered since the last
    // tick.
    if (++m_nFrame >= m_nFrames)
        m_nFrame = 0;
    // Multiplying first spreads the rounding over the strip: 101 pixels in 3 frames start at 0, 33
    // and 67.
    m_nFrameX = m_pImage->GetWidth() * m_nFrame / m_nFrames;
    Invalidate(nullptr);
}

XCursor* XCursor::CreateFromNode(IResNode* pNode)
{
    const char* szSrc = pNode ? pNode->GetString("src") : nullptr;
    IBitmap* pImage = szSrc ? CImageLoader::Get()->Load(szSrc) : nullptr;
    // A null node, a missing "src" and a picture that does not load all end here, before a cursor
    // is allocated.
    if (!pImage)
        return nullptr;
    auto* pCursor = new XCursor;
    pCursor->SetImage(pCursor->HoldImage(pImage));
    pCursor->SetAlpha(pNode->GetValue("alpha", 256));
    pCursor->SetMask(pNode->GetValue("mask", 1));
    pCursor->SetAnimated(pNode->GetValue("animate", 0));
    pCursor->SetInterval(pNode->GetValue("interval", 0));
    // Without "hot" the cursor points with its top-left pixel.
    int aHot[2] = {0, 0};
    if (pNode->GetIntArray("hot", aHot, 2) < 2)
        aHot[0] = aHot[1] = 0;
    // Within the range of mouse positions, so moving the cursor never overflows.
    for (int& n : aHot)
        n = std::clamp(n, -32767, 32767);
    pCursor->SetHotSpot(aHot[0], aHot[1]);
    // The count is set before the rectangle, which divides the strip by it; a missing value of 0
    // becomes 1. A 128 x 32 strip with 4 frames gives a 32 x 32 rectangle.
    pCursor->SetFrameCount(pNode->GetValue("frames", 0));
    RECT rc{0, 0, pImage->GetWidth() / pCursor->m_nFrames, pImage->GetHeight()};
    OffsetRect(&rc, aHot[0], aHot[1]);
    pCursor->SetRect(rc);
    return pCursor;
}
