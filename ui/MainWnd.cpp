/*
 * Routes mouse, key, activation and timer events for a window that sits on the desktop. Mouse
 * messages go to the control that MouseTarget picks from the current hover, or to the base class
 * when it picks none, while keys go to the focused child alone. A slide begins in StartSlide,
 * which stores the distance left, the signed step and the axis; OnTimer then uses up that distance
 * tick by tick and finishes by reporting the show or by hiding the window. Both directions share
 * these three fields, so only one slide can run at a time.
 */
#include "ui/MainWnd.h"

#include <cstdlib>

#include "engine/ResMgr.h"
#include "engine/TimeAxis.h"
#include "platform/win/WinApi.h"
#include "ui/Desktop.h"

namespace {

// The cursor in desktop coordinates, as a mouse message would give it.
POINT CursorPoint(XDesktop* pDesktop)
{
    // The zeros keep the point defined if GetCursorPos fails.
    POINT pt{0, 0};
    GetCursorPos(&pt);
    ScreenToClient(pDesktop->GetHwnd(), &pt);
    const POINT ptOrigin = pDesktop->GetOrigin();
    // Client coordinates become desktop ones by adding the origin: client x 10 with an origin at
    // 200 gives 210.
    pt.x += ptOrigin.x;
    pt.y += ptOrigin.y;
    return pt;
}

// |nStep| pointing the way of nDistance.
int TowardTarget(int nDistance, int nStep)
{
    // The caller's sign is dropped, so a distance of -100 with a step of 8 or -8 gives -8 either
    // way.
    const int nSize = std::abs(nStep);
    return nDistance < 0 ? -nSize : nSize;
}

}  // namespace

XMainWnd::XMainWnd()
{
    m_dwStyle |= XS_MOVABLE;
}

void XMainWnd::BeforeScriptKeys(XControlBase* pCtrl, IResNode*)
{
    pCtrl->SetMovable(true);
    pCtrl->ApplyAlign();
}

XMainWnd::~XMainWnd() = default;

int XMainWnd::Show(bool bShow)
{
    const int nShown = XControlBase::Show(bShow);
    if (bShow && nShown) {
        XDesktop* pDesktop = GetDesktop();
        const POINT pt = CursorPoint(pDesktop);
        // Asked after the base call, when the window is already shown. If a child control is the
        // deepest hit, the hover is left alone.
        if (pDesktop->DeepChildFromPoint(pt.x, pt.y, HIT_VISIBLE) == this)
            SetHover();
    }
    return nShown;
}

void XMainWnd::Enable(bool bEnable)
{
    XControlBase::Enable(bEnable);
}

// Works from the hover, not from the message's coordinates. Null tells the caller to use the base
// class handling.
XControlBase* XMainWnd::MouseTarget(bool bNeedEnabled)
{
    XControlBase* pHover = GetHover();
    if (!pHover || pHover->IsWindow())
        return nullptr;
    // A plain container catches the mouse for everything inside it.
    for (XControlBase* p = pHover; p; p = p->GetParent())
        if (p->GetType() == XCtrlType::Control)
            return p;
    // Reached only when no plain container is found on the way up, so bNeedEnabled has no say over
    // a container.
    if (pHover->GetOwnerWnd() == this && (!bNeedEnabled || pHover->IsEnabled()))
        return pHover;
    return nullptr;
}

int XMainWnd::OnMouseDown(int nButton, int nMods, int x, int y)
{
    if (XControlBase* pTarget = MouseTarget(true))
        return pTarget->OnMouseDown(nButton, nMods, x, y);
    return XControlBase::OnMouseDown(nButton, nMods, x, y);
}

int XMainWnd::OnMouseUp(int nButton, int nMods, int x, int y)
{
    if (XControlBase* pTarget = MouseTarget(true))
        return pTarget->OnMouseUp(nButton, nMods, x, y);
    return XControlBase::OnMouseUp(nButton, nMods, x, y);
}

int XMainWnd::OnMouseMove(int nButtons, int nMods, int x, int y)
{
    // Moving over a disabled control still reaches it.
    if (XControlBase* pTarget = MouseTarget(false))
        return pTarget->OnMouseMove(nButtons, nMods, x, y);
    return XControlBase::OnMouseMove(nButtons, nMods, x, y);
}

int XMainWnd::OnKeyDown(int nKey, int nMods)
{
    return m_pFocusChild ? m_pFocusChild->OnKeyDown(nKey, nMods) : -1;
}

int XMainWnd::OnKeyUp(int nKey, int nMods)
{
    return m_pFocusChild ? m_pFocusChild->OnKeyUp(nKey, nMods) : -1;
}

int XMainWnd::OnChar(int nChar)
{
    return m_pFocusChild ? m_pFocusChild->OnChar(nChar) : -1;
}

void XMainWnd::OnActivate(bool bActive)
{
    // The focused child is remembered while the window is inactive, so the next activation hands
    // the focus back to the same control.
    if (m_pFocusChild) {
        if (bActive) {
            GetDesktop()->SetFocus(m_pFocusChild);
            m_pFocusChild->OnSetFocus();
        } else {
            m_pFocusChild->OnKillFocus();
        }
    }
    Invalidate(nullptr);
}

void XMainWnd::Release()
{
    // The keys are unbound while the object surely still exists; nothing here touches it after the
    // base Release.
    UnbindAllKeys();
    XControlBase::Release();
}

int XMainWnd::IsEscapeClose()
{
    return (m_dwStyle & XS_ESCAPE) != 0 ? 1 : 0;
}

void XMainWnd::OnEscape()
{
    Show(false);
}

void XMainWnd::AttachToDesktop()
{
    GetDesktop()->AddChild(this);
}

void XMainWnd::OnSlowShowOver() {}

void XMainWnd::OnSlowHideOver() {}

void XMainWnd::StopSlides()
{
    m_SlideInTimer.Stop();
    m_SlideOutTimer.Stop();
}

void XMainWnd::StartSlide(int nTimerId, int nDistance, int nStep, int nAxis, const char* szLabel)
{
    m_nSlideDistance = nDistance;
    m_nSlideStep = TowardTarget(nDistance, nStep);
    m_nSlideAxis = nAxis;
    // Both timers stop before one is started, or a tick of the earlier slide would use up the new
    // distance.
    StopSlides();
    if (GetTimeAxis())
        SlideTimer(nTimerId).Start(SLIDE_PERIOD_MS, szLabel);
}

void XMainWnd::SlowShowX(int nStartX, int nTargetX, int nStep)
{
    // The window jumps to its start before it is shown, so it does not appear at its old place
    // first. With left at 50, a start of -200 and a target of 0, it moves by -250 and then has 200
    // to slide.
    Offset(nStartX - m_rcRect.left, 0);
    StartSlide(TIMER_SLIDE_IN, nTargetX - nStartX, nStep, 0, "XMainWnd::SlowShowX");
    Show(true);
}

void XMainWnd::SlowShowY(int nStartY, int nTargetY, int nStep)
{
    Offset(0, nStartY - m_rcRect.top);
    StartSlide(TIMER_SLIDE_IN, nTargetY - nStartY, nStep, 1, "XMainWnd::SlowShowY");
    Show(true);
}

void XMainWnd::SlowHideX(int nTargetX, int nStep)
{
    // Hiding starts from wherever the window is now: left 100 and target -200 give a distance of
    // -300.
    StartSlide(TIMER_SLIDE_OUT, nTargetX - m_rcRect.left, nStep, 0, "XMainWnd::SlowHideX");
}

void XMainWnd::SlowHideY(int nTargetY, int nStep)
{
    StartSlide(TIMER_SLIDE_OUT, nTargetY - m_rcRect.top, nStep, 1, "XMainWnd::SlowHideY");
}

void XMainWnd::OnTimer(int nTimerId)
{
    if (nTimerId != TIMER_SLIDE_IN && nTimerId != TIMER_SLIDE_OUT)
        return;
    // The last move lands exactly on the target; the tick after it ends the slide.
    const int d = std::abs(m_nSlideStep) < std::abs(m_nSlideDistance) ? m_nSlideStep : m_nSlideDistance;
    // With distance 20 and step 8 the ticks move 8, 8 and 4, and the fourth finds d at 0 and ends
    // the slide. A step of 0 ends it on the first tick.
    if (d != 0) {
        m_nSlideDistance -= d;
        if (m_nSlideAxis == 0)
            Offset(d, 0);
        else
            Offset(0, d);
        return;
    }
    // Stopped before the hooks below run, so a slide started from within a hook is not cut off
    // here.
    if (GetTimeAxis())
        SlideTimer(nTimerId).Stop();
    if (nTimerId == TIMER_SLIDE_IN) {
        OnSlowShowOver();
        // The control that came to lie under a resting mouse takes the hover.
        GetDesktop()->UpdateHover();
    } else {
        Show(false);
        OnSlowHideOver();
    }
}
