/*
 * Lays out, draws and drives a scroll bar made of two arrows, a track and a thumb. Mouse, key and
 * timer handlers work out a new position and hand it to SetPos, which clamps it, emits the change
 * and, when asked to redraw, moves the thumb. UpdateLayout turns range, position, visible count
 * and arrow size into the three part rectangles that hit tests and drawing read. Values set
 * without redraw therefore need a layout call before those rectangles are used. A held arrow or
 * track repeats through its own timer, started by the press and stopped on release.
 */
#include "ui/ScrollBar.h"

#include <algorithm>
#include <utility>

#include "engine/Canvas.h"
#include "engine/ResMgr.h"
#include "engine/TimeAxis.h"
#include "platform/win/WinApi.h"
#include "ui/Desktop.h"
#include "ui/UIHelpers.h"

namespace {

constexpr int DEFAULT_ARROW = 20;
// The caps a horizontal thumb keeps at either end, and the rows a vertical one skips.
constexpr int THUMB_CAP = 7;

// PtInRect leaves out the right and bottom edges, so a point on the border of two adjoining parts
// belongs to just one of them.
bool Contains(const RECT& rc, int x, int y)
{
    return PtInRect(&rc, POINT{x, y}) != FALSE;
}

}  // namespace

XScrollBar::XScrollBar() = default;

XScrollBar::~XScrollBar() = default;

// The picture holds its frames side by side in one row, so its height serves as the side of a
// square arrow: a picture 16 high gives 16 by 16. Without a desktop, a picture or a positive
// height the size is 20 by 20.
XArrowSize XScrollBar::GetDefaultArrowSize()
{
    XDesktop* pDesktop = XDesktop::Current();
    IBitmap* pImage = pDesktop ? pDesktop->GetScrollBarImage() : nullptr;
    const int h = pImage ? pImage->GetHeight() : 0;
    if (h <= 0)
        return XArrowSize{DEFAULT_ARROW, DEFAULT_ARROW};
    return XArrowSize{h, h};
}

void XScrollBar::RemoveTimers()
{
    m_ArrowTimer.Stop();
    m_TrackTimer.Stop();
}

void XScrollBar::Release()
{
    // Stopped ahead of the base release, so neither timer is still running on the bar when it
    // goes.
    RemoveTimers();
    XControlBase::Release();
}

int XScrollBar::IsTransparentAt(int, int)
{
    return 0;
}

void XScrollBar::Offset(int dx, int dy)
{
    XControlBase::Offset(dx, dy);
    // The part rectangles use the same coordinates as the bar's own, so they must move with it;
    // otherwise hits and drawing would stay at the old place until the next layout.
    OffsetRect(&m_rcThumb, dx, dy);
    OffsetRect(&m_rcFirst, dx, dy);
    OffsetRect(&m_rcSecond, dx, dy);
}

XControlBase* XScrollBar::SetOwner(XControlBase* pOwner)
{
    // Returns the previous owner.
    return std::exchange(m_pOwner, pOwner);
}

IBitmap* XScrollBar::GetImage()
{
    // The bar's own picture goes before the one shared through the desktop.
    if (m_pBackImage)
        return m_pBackImage;
    XDesktop* pDesktop = XDesktop::Current();
    return pDesktop ? pDesktop->GetScrollBarImage() : nullptr;
}

int64_t XScrollBar::BarLength()
{
    const RECT& rc = m_rcRect;
    return IsVertical() ? int64_t{rc.bottom} - rc.top : int64_t{rc.right} - rc.left;
}

int64_t XScrollBar::Span() const
{
    // Widened before subtracting: a range from the lowest to the highest int has a span that does
    // not fit an int.
    return int64_t{m_nMax} - m_nMin;
}

// The thumb takes the share of the track that the visible count has in visible count plus span,
// but at least one arrow length. A bar of 200 with arrows of 20 has a track of 160; 40 visible
// over a range of 0 to 120 gives 160 * 40 / 160 = 40.
int XScrollBar::ThumbLength()
{
    const int a = ArrowLength();
    // A negative page from a script must not make the share a division by zero.
    const int64_t llWhole = m_nVisibleCount + Span();
    if (llWhole <= 0)
        return a;
    return std::max(a, ClampToInt32(ShareOf(BarLength() - 2 * int64_t{a}, m_nVisibleCount, llWhole)));
}

void XScrollBar::UpdateLayout()
{
    // An empty range has no share to work out, so the rectangles keep their last values.
    if (m_nMin == m_nMax)
        return;
    const int64_t t = ThumbLength();
    const int64_t a = ArrowLength();
    // The thumb's start moves over what the arrows and the thumb itself leave free. With a bar of
    // 200, arrows of 20, a thumb of 40 and position 60 in 0 to 120, the room is 120 and the start
    // 60, so the thumb runs from 80 to 120 within the bar.
    const int64_t llStart = ShareOf(BarLength() - 2 * a - t, int64_t{m_nPos} - m_nMin, Span());
    const RECT& rc = m_rcRect;
    if (IsVertical()) {
        m_rcFirst = RECT{rc.left, rc.top, rc.right, ClampToInt32(rc.top + a)};
        m_rcSecond = RECT{rc.left, ClampToInt32(rc.bottom - a), rc.right, rc.bottom};
        const int64_t llTop = rc.top + a + llStart;
        m_rcThumb = RECT{rc.left, ClampToInt32(llTop), rc.right, ClampToInt32(llTop + t)};
    } else {
        m_rcFirst = RECT{rc.left, rc.top, ClampToInt32(rc.left + a), rc.bottom};
        m_rcSecond = RECT{ClampToInt32(rc.right - a), rc.top, rc.right, rc.bottom};
        const int64_t llLeft = rc.left + a + llStart;
        m_rcThumb = RECT{ClampToInt32(llLeft), rc.top, ClampToInt32(llLeft + t), rc.bottom};
    }
}

void XScrollBar::SetRange(int nMin, int nMax, bool bRedraw)
{
    m_nMin = nMin;
    // An end below the start is raised to it: 10 and 5 become the empty range 10 to 10. The
    // position is not touched here.
    m_nMax = std::max(nMin, nMax);
    if (bRedraw) {
        UpdateLayout();
        Invalidate(nullptr);
    }
}

void XScrollBar::SetPos(int nPos, bool bRedraw)
{
    // With an empty range the one position there is gets stored without a signal or a repaint;
    // others are ignored.
    if (m_nMin == m_nMax) {
        if (nPos == m_nMin)
            m_nPos = nPos;
        return;
    }
    if (bRedraw) {
        // The thumb is invalidated twice: here where it stands now, so that its old place is
        // repainted, and again below where the new position puts it.
        UpdateLayout();
        Invalidate(&m_rcThumb);
    }
    m_nPos = std::clamp(nPos, m_nMin, m_nMax);
    // Emitted after clamping, so listeners see a position within the range, and also when the
    // value has not changed.
    m_sigPosChanged.emit(&m_nPos);
    // Held back while SetBarPos is running, so that a position set through it is not reported back
    // on this signal.
    if (!m_bPlacedByOwner)
        m_sigBarPos.emit(m_nPos);
    if (bRedraw) {
        UpdateLayout();
        Invalidate(&m_rcThumb);
    }
}

void XScrollBar::SetBarPos(int nPos, bool bRedraw)
{
    // The flag spans just this one SetPos call. SetBarPos(150) on a range of 0 to 99 stores 99 and
    // emits m_sigPosChanged, but not m_sigBarPos.
    m_bPlacedByOwner = true;
    SetPos(nPos, bRedraw);
    m_bPlacedByOwner = false;
}

void XScrollBar::LayoutBar()
{
    UpdateLayout();
    Invalidate(nullptr);
}

void XScrollBar::LineUp()
{
    // Stepped in 64 bits, because a position near the lowest int would wrap round to a large
    // positive one before SetPos could clamp it.
    SetPos(ClampToInt32(int64_t{m_nPos} - m_nLineStep), true);
}

void XScrollBar::LineDown()
{
    SetPos(ClampToInt32(int64_t{m_nPos} + m_nLineStep), true);
}

namespace {

int PageOf(int nVisible)
{
    // A page keeps an eighth of the view in sight: 40 visible move by 35. Below 8 the eighth is 0
    // and the page is the whole count.
    return nVisible / 8 >= 1 ? nVisible - nVisible / 8 : nVisible;
}

}  // namespace

void XScrollBar::PageUp()
{
    SetPos(ClampToInt32(int64_t{m_nPos} - PageOf(m_nVisibleCount)), true);
}

void XScrollBar::PageDown()
{
    SetPos(ClampToInt32(int64_t{m_nPos} + PageOf(m_nVisibleCount)), true);
}

// Finds the part under the point, trying the thumb first, then the arrows; what remains is track
// before or after the thumb. Arrows and track scroll once right away and start their timer for the
// repeats.
int XScrollBar::OnMouseDown(int nButton, int nMods, int x, int y)
{
    // A disabled bar takes nothing, even when its owner hands a press on.
    if (!IsEnabled())
        return 0;
    if (nButton == MOUSE_RIGHT)
        return XControlBase::OnMouseDown(nButton, nMods, x, y);
    // OnTimer tells the end of the waiting time by this count, so each press has to start from 0.
    m_nRepeatTicks = 0;
    ITimeAxis* pAxis = GetTimeAxis();
    if (Contains(m_rcThumb, x, y)) {
        m_nPressed = PART_THUMB;
        // The grab point is kept relative to the thumb's corner; OnMouseMove subtracts it, so the
        // thumb does not jump to put its edge under the pointer.
        SetDragStart(ClampToInt32(int64_t{x} - m_rcThumb.left), ClampToInt32(int64_t{y} - m_rcThumb.top));
        Invalidate(&m_rcThumb);
    } else if (Contains(m_rcFirst, x, y) || Contains(m_rcSecond, x, y)) {
        const bool bFirst = Contains(m_rcFirst, x, y);
        m_nPressed = bFirst ? PART_FIRST : PART_SECOND;
        Invalidate(bFirst ? &m_rcFirst : &m_rcSecond);
        if (pAxis)
            m_ArrowTimer.Start(REPEAT_DELAY_MS, "XScrollBar::OnMouseDown");
        if (bFirst)
            LineUp();
        else
            LineDown();
    } else {
        // CheckTrackRepeat compares the thumb with this point to end the paging once it gets
        // there.
        m_ptPress = POINT{x, y};
        if (pAxis)
            m_TrackTimer.Start(REPEAT_DELAY_MS, "XScrollBar::OnMouseDown");
        const bool bBefore = IsVertical() ? y < m_rcThumb.top : x < m_rcThumb.left;
        m_nPressed = bBefore ? PART_BEFORE : PART_AFTER;
        if (bBefore)
            PageUp();
        else
            PageDown();
    }
    XDesktop* pDesktop = GetDesktop();
    if (nButton == MOUSE_LEFT) {
        SetCapture();
        if (m_pOwner)
            m_pOwner->SetFocus();
        else
            SetFocus();
        if (IsMovable()) {
            SetDragStart(x, y);
            SetDragRect(m_rcRect);
        }
    }
    // The window capture keeps mouse messages coming while the pointer is outside the window.
    pDesktop->SetActiveWnd(GetOwnerWnd());
    ::SetCapture(pDesktop->GetHwnd());
    return 0;
}

void XScrollBar::OnTimer(int nTimerId)
{
    // One counter does for both timers, as a press starts at most one of them.
    ++m_nRepeatTicks;
    ITimeAxis* pAxis = GetTimeAxis();
    if (nTimerId != TIMER_ARROW && nTimerId != TIMER_TRACK)
        return;
    // The first tick ends the wait: from now on the held part repeats quickly.
    if (m_nRepeatTicks == 1) {
        if (pAxis) {
            CTimer& timer = nTimerId == TIMER_ARROW ? m_ArrowTimer : m_TrackTimer;
            // Restarted to change from the delay to the repeat period. This tick does not scroll:
            // the press has made the first step already, and the next follows on the second tick.
            timer.Stop();
            timer.Start(REPEAT_PERIOD_MS, "XScrollBar::OnTimer");
        }
        return;
    }
    if (nTimerId == TIMER_ARROW) {
        if (m_nPressed == PART_FIRST)
            LineUp();
        else if (m_nPressed == PART_SECOND)
            LineDown();
        return;
    }
    if (m_nPressed == PART_BEFORE)
        PageUp();
    else if (m_nPressed == PART_AFTER)
        PageDown();
    // Checked after the page step, since SetPos has by then laid the thumb out at its new place.
    CheckTrackRepeat();
}

// Ends the paging once the thumb's leading edge has reached or passed the press point. For a press
// at y 50 on a vertical bar with the thumb's top going 90, 60, 30, the timer stops at 30.
void XScrollBar::CheckTrackRepeat()
{
    bool bReached = false;
    if (m_nPressed == PART_BEFORE)
        bReached = IsVertical() ? m_rcThumb.top <= m_ptPress.y : m_rcThumb.left <= m_ptPress.x;
    else if (m_nPressed == PART_AFTER)
        bReached = IsVertical() ? m_ptPress.y < m_rcThumb.bottom : m_ptPress.x < m_rcThumb.right;
    if (bReached && GetTimeAxis())
        m_TrackTimer.Stop();
}

int XScrollBar::OnMouseUp(int nButton, int nMods, int x, int y)
{
    if (IsEnabled()) {
        ITimeAxis* pAxis = GetTimeAxis();
        switch (m_nPressed) {
        case PART_THUMB: Invalidate(&m_rcThumb); break;
        case PART_FIRST:
        case PART_SECOND:
            Invalidate(m_nPressed == PART_FIRST ? &m_rcFirst : &m_rcSecond);
            if (pAxis)
                m_ArrowTimer.Stop();
            break;
        case PART_BEFORE:
        case PART_AFTER:
            if (pAxis)
                m_TrackTimer.Stop();
            break;
        default: break;
        }
        // Cleared after the switch, which needs it to choose the part to repaint and the timer to
        // stop.
        m_nPressed = PART_NONE;
        // A drag may end away from the parts, so the cursor type is set from where the button came
        // up.
        const bool bOnPart = Contains(m_rcThumb, x, y) || Contains(m_rcFirst, x, y) || Contains(m_rcSecond, x, y);
        SetCursorType(bOnPart ? 1 : 0);
    }
    return XControlBase::OnMouseUp(nButton, nMods, x, y);
}

int XScrollBar::OnMouseMove(int nButtons, int nMods, int x, int y)
{
    if (IsEnabled()) {
        if ((nButtons & MOUSE_LEFT) && m_nPressed == PART_THUMB) {
            // An empty range has no position to drag to.
            if (m_nMin < m_nMax) {
                const POINT ptGrab = GetDragStart();
                const int64_t llRoom = BarLength() - 2 * int64_t{ArrowLength()} - ThumbLength();
                // How far the thumb's start would lie from the end of the first arrow. It may be
                // negative or exceed the room when the pointer leaves the bar; SetPos clamps the
                // result.
                const int64_t llAlong = IsVertical() ? int64_t{y} - m_rcRect.top - m_szArrow.cy - ptGrab.y
                                                     : int64_t{x} - m_rcRect.left - m_szArrow.cx - ptGrab.x;
                // The reverse of the sum in UpdateLayout: with 120 pixels of room and a range of 0
                // to 240, 30 pixels along is position 60. Without room the 0 passed on is clamped
                // into the range.
                const int nPos = llRoom > 0 ? ClampToInt32(m_nMin + ShareOf(Span(), llAlong, llRoom)) : 0;
                SetPos(nPos, true);
            }
        } else {
            const bool bOnPart =
                Contains(m_rcThumb, x, y) || Contains(m_rcFirst, x, y) || Contains(m_rcSecond, x, y);
            SetCursorType(bOnPart ? 1 : 0);
        }
    }
    return XControlBase::OnMouseMove(nButtons, nMods, x, y);
}

int XScrollBar::OnMouseWheel(int nButtons, int nMods, int16_t nDelta, int x, int y)
{
    // The bar does not scroll by itself on the wheel; its owner decides what a notch does, and
    // without an owner nothing happens.
    if (m_pOwner)
        return m_pOwner->OnMouseWheel(nButtons, nMods, nDelta, x, y);
    return 0;
}

int XScrollBar::OnKeyDown(int nKey, int nMods)
{
    switch (nKey) {
    case VK_PRIOR: PageUp(); break;
    case VK_NEXT: PageDown(); break;
    case VK_END: SetPos(m_nMax, true); break;
    case VK_HOME: SetPos(0, true); break;
    case VK_LEFT:
    case VK_UP: LineUp(); break;
    case VK_RIGHT:
    case VK_DOWN: LineDown(); break;
    default: return XControlBase::OnKeyDown(nKey, nMods);
    }
    // Reached for the scrolling keys alone; other keys have returned through the base.
    Invalidate(nullptr);
    return 0;
}

void XScrollBar::OnMouseEnter()
{
    if (IsEnabled())
        SetCursorType(1);
}

void XScrollBar::OnMouseLeave()
{
    if (IsEnabled())
        SetCursorType(0);
}

void XScrollBar::Paint(ICanvas* pCanvas)
{
    if (!IsVisible() || !pCanvas)
        return;
    // An owned bar may lie outside its own parent's box, but never outside its owner's.
    RECT rcClip = m_rcRect;
    XControlBase* pChain = m_pParent;
    if (m_pOwner) {
        RECT rcOwner;
        m_pOwner->GetRect(&rcOwner);
        IntersectRect(&rcClip, &rcClip, &rcOwner);
        // The owner's box has been applied already, so the walk up goes on from its parent.
        pChain = m_pOwner->GetParent();
    }
    for (XControlBase* p = pChain; p; p = p->GetParent()) {
        RECT rcUp;
        p->GetRect(&rcUp);
        // Where two boxes do not meet, IntersectRect leaves an empty rectangle; it stays empty
        // through the remaining steps, and the check below ends the paint.
        IntersectRect(&rcClip, &rcClip, &rcUp);
    }
    // The parts are drawn tile by tile within the clip: never more of it than the screen.
    XDesktop* pDesktop = GetDesktop();
    const RECT rcScreen{0, 0, pDesktop->GetWidth(), pDesktop->GetHeight()};
    IntersectRect(&rcClip, &rcClip, &rcScreen);
    if (IsRectEmpty(&rcClip) || !pCanvas->SetClipRect(&rcClip))
        return;
    DrawBackground(pCanvas, rcClip);
    Draw(pCanvas, rcClip);
}

void XScrollBar::DrawBackground(ICanvas*, const RECT&) {}

void XScrollBar::Draw(ICanvas* pCanvas, const RECT& rcClip)
{
    IBitmap* pImage = GetImage();
    if (pImage) {
        const int nFlags = PrepareImage(pImage);
        DrawFirstArrow(pCanvas, rcClip, pImage, nFlags);
        DrawTrack(pCanvas, rcClip, pImage, nFlags);
        // Has to follow the track, whose tiles run the full way between the arrows and would cover
        // the thumb.
        DrawThumb(pCanvas, rcClip, pImage, nFlags);
        DrawSecondArrow(pCanvas, rcClip, pImage, nFlags);
    }
    XControlBase::Draw(pCanvas, rcClip);
}

// Draws one piece of a frame, cut to the clip. The source offset moves by what is cut off at the
// left and top, so the picture does not shift.
void XScrollBar::DrawPiece(ICanvas* pCanvas, const RECT& rcClip, IBitmap* pImage, int nFlags, int64_t x, int64_t y,
                           int64_t w, int64_t h, int nFrame, int sx, int sy)
{
    if (w <= 0 || h <= 0)
        return;
    // Cut in 64 bits: what is left lies inside the clip, so it fits an int.
    const int64_t llLeft = std::max<int64_t>(x, rcClip.left);
    const int64_t llTop = std::max<int64_t>(y, rcClip.top);
    const int64_t llRight = std::min<int64_t>(x + w, rcClip.right);
    const int64_t llBottom = std::min<int64_t>(y + h, rcClip.bottom);
    if (llLeft >= llRight || llTop >= llBottom)
        return;
    // Frames are one arrow width apart. Frame 3 with arrows 20 wide starts at 60; a piece at x 100
    // clipped from 105 reads from 65.
    const int64_t llSrcX = int64_t{nFrame} * m_szArrow.cx + sx + (llLeft - x);
    pImage->DrawRect(pCanvas, static_cast<int>(llLeft), static_cast<int>(llTop), static_cast<int>(llRight - llLeft),
                     static_cast<int>(llBottom - llTop), ClampToInt32(llSrcX), ClampToInt32(sy + (llTop - y)), nFlags);
}

namespace {

// Normal, pressed or disabled.
int ArrowFrame(int nFirstFrame, bool bEnabled, bool bPressed)
{
    // Disabled is tested first, so a bar disabled while an arrow is held shows the disabled frame.
    return nFirstFrame + (!bEnabled ? 2 : bPressed ? 1 : 0);
}

}  // namespace

void XScrollBar::DrawFirstArrow(ICanvas* pCanvas, const RECT& rcClip, IBitmap* pImage, int nFlags)
{
    // Both arrows are left out when they would overlap: arrows of 20 need a bar of at least 40.
    if (BarLength() < 2 * int64_t{ArrowLength()})
        return;
    const int nFrame = ArrowFrame(IsVertical() ? FRAME_UP : FRAME_LEFT, IsEnabled(), m_nPressed == PART_FIRST);
    DrawPiece(pCanvas, rcClip, pImage, nFlags, m_rcFirst.left, m_rcFirst.top, m_szArrow.cx, m_szArrow.cy, nFrame, 0,
              0);
}

void XScrollBar::DrawSecondArrow(ICanvas* pCanvas, const RECT& rcClip, IBitmap* pImage, int nFlags)
{
    if (BarLength() < 2 * int64_t{ArrowLength()})
        return;
    const int nFrame = ArrowFrame(IsVertical() ? FRAME_DOWN : FRAME_RIGHT, IsEnabled(), m_nPressed == PART_SECOND);
    DrawPiece(pCanvas, rcClip, pImage, nFlags, m_rcSecond.left, m_rcSecond.top, m_szArrow.cx, m_szArrow.cy, nFrame,
              0, 0);
}

void XScrollBar::DrawTrack(ICanvas* pCanvas, const RECT& rcClip, IBitmap* pImage, int nFlags)
{
    const int64_t aw = m_szArrow.cx;
    const int64_t ah = m_szArrow.cy;
    if (aw <= 0 || ah <= 0)
        return;
    // A bar may be far longer than the screen: only the tiles the repaint area touches.
    const RECT& rc = m_rcRect;
    if (!IsVertical()) {
        // Whole tiles from the track's left; the last one cut flush with its right end.
        const int64_t llStart = rc.left + aw;
        const int64_t llEnd = rc.right - aw;
        const int64_t llStop = std::min<int64_t>(llEnd, rcClip.right);
        int64_t x = llStart;
        // Skips whole tiles left of the clip and stays on the tile grid: with tiles of 20 from 20
        // and a clip from 75, 55 / 20 * 20 = 40 puts the first tile at 60.
        if (rcClip.left > llStart)
            x += (rcClip.left - llStart) / aw * aw;
        for (; x < llStop; x += aw)
            DrawPiece(pCanvas, rcClip, pImage, nFlags, x, rc.top, std::min(aw, llEnd - x), ah, FRAME_HTRACK, 0, 0);
        return;
    }
    // Tiles from the top of what is repainted, the last one cut at the bottom.
    const int64_t llTop = std::max<int64_t>(rc.top + ah, rcClip.top);
    const int64_t llBottom = std::min<int64_t>(rc.bottom - ah, rcClip.bottom);
    // A bar 16 wide with frames 20 wide shows just the first 16 columns.
    const int64_t w = std::min<int64_t>(aw, int64_t{rc.right} - rc.left);
    for (int64_t y = llTop; y < llBottom; y += ah)
        DrawPiece(pCanvas, rcClip, pImage, nFlags, rc.left, y, w, std::min(ah, llBottom - y), FRAME_VTRACK, 0, 0);
}

void XScrollBar::DrawThumb(ICanvas* pCanvas, const RECT& rcClip, IBitmap* pImage, int nFlags)
{
    // The thumb is at least one arrow long, so it needs room for three lengths: 60 with arrows of
    // 20. A disabled bar shows none.
    if (!IsEnabled() || BarLength() < 3 * int64_t{ArrowLength()})
        return;
    const bool bDragged = m_nPressed == PART_THUMB;
    const RECT& rc = m_rcThumb;
    const int64_t aw = m_szArrow.cx;
    const int64_t ah = m_szArrow.cy;
    if (!IsVertical()) {
        const int nFrame = FRAME_HTHUMB + (bDragged ? 1 : 0);
        const int64_t llWidth = int64_t{rc.right} - rc.left;
        if (llWidth <= 0)
            return;
        DrawPiece(pCanvas, rcClip, pImage, nFlags, rc.left, rc.top, std::min<int64_t>(THUMB_CAP, llWidth), ah, nFrame,
                  0, 0);
        // A frame no wider than its two caps has no middle to repeat. Only the middle tiles
        // the repaint area touches: a long bar's thumb may be long too.
        const int64_t llTile = aw - 2 * THUMB_CAP;
        const int64_t llStart = int64_t{rc.left} + THUMB_CAP;
        const int64_t llMidEnd = int64_t{rc.right} - THUMB_CAP;
        if (llTile > 0) {
            int64_t x = llStart;
            if (rcClip.left > llStart)
                x += (rcClip.left - llStart) / llTile * llTile;
            for (const int64_t llStop = std::min<int64_t>(llMidEnd, rcClip.right); x < llStop; x += llTile)
                DrawPiece(pCanvas, rcClip, pImage, nFlags, x, rc.top, std::min(llTile, llMidEnd - x), ah, nFrame,
                          THUMB_CAP, 0);
        }
        // The right cap comes from the frame's last 7 columns, from 13 on in a frame 20 wide.
        DrawPiece(pCanvas, rcClip, pImage, nFlags, llMidEnd, rc.top, THUMB_CAP, ah, nFrame,
                  ClampToInt32(aw - THUMB_CAP), 0);
        return;
    }
    const int nFrame = FRAME_VTHUMB + (bDragged ? 1 : 0);
    const int64_t llTile = ah - 2 * THUMB_CAP;
    const int64_t llTop = std::max<int64_t>(rc.top, rcClip.top);
    const int64_t llBottom = std::min<int64_t>(rc.bottom, rcClip.bottom);
    const int64_t w = std::min<int64_t>(aw, int64_t{rc.right} - rc.left);
    // Just the rows between the caps repeat, read from row 7 down; a frame 14 high or less has
    // none, and the loop does not run.
    for (int64_t y = llTop; llTile > 0 && y < llBottom; y += llTile)
        DrawPiece(pCanvas, rcClip, pImage, nFlags, rc.left, y, w, std::min(llTile, llBottom - y), nFrame, 0, THUMB_CAP);
}

// Sets the bar up from its resource node, with a default for each key that is absent. False means
// that the control is not a scroll bar or there is no node.
bool ReadScrollBarKeys(XControlBase* pCtrl, IResNode* pNode, int)
{
    auto* pBar = dynamic_cast<XScrollBar*>(pCtrl);
    if (!pBar || !pNode)
        return false;
    int nStyle = 0;
    pNode->GetInt("style", &nStyle, 0);
    pBar->SetStyle(nStyle);
    int aRange[2] = {0, 99};
    if (pNode->GetIntArray("range", aRange, 2) < 2) {
        // Both ends are set again, so that a list with a single number does not leave half a
        // range.
        aRange[0] = 0;
        aRange[1] = 99;
    }
    pBar->SetRange(aRange[0], aRange[1], false);
    int aSize[2] = {0, 0};
    if (pNode->GetIntArray("size", aSize, 2) >= 2)
        pBar->SetArrowSize(XArrowSize{aSize[0], aSize[1]});
    else
        pBar->SetArrowSize(XScrollBar::GetDefaultArrowSize());
    int nPos = 0;
    pNode->GetInt("pos", &nPos, 0);
    // Must follow SetRange, which gives the limits this position is clamped to.
    pBar->SetPos(nPos, false);
    int nVisible = 0;
    pNode->GetInt("visiblecount", &nVisible, 0);
    pBar->SetVisibleCount(nVisible);
    // Comes last because the thumb depends on the range, arrow size, position and visible count
    // read above, none of which has laid it out.
    pBar->UpdateLayout();
    return true;
}

const XWndType g_wndTypeScrollBar = WndTypeOf<XScrollBar>("scrollbar", &ReadScrollBarKeys);
