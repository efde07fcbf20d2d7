/*
 * Runs the tip bar from two slots, a timed tip and a fixed one. When a slot changes, ShowCurTip
 * works out anew what to show, fills and centres the text, starts the slide and, for a fixed tip
 * with a listener, the wait before blinking. Three timers do the rest: one ends the timed tip, one
 * turns the wait into blinking, one swaps the mouse pictures. m_bBlinking gates the clicks: until
 * it is set, Click refuses them.
 */
#include "wnd/WndInfo.h"

#include <algorithm>
#include <climits>

#include "common/GlobalSetting.h"
#include "platform/win/WinApi.h"
#include "ui/Desktop.h"
#include "ui/HtmlView.h"
#include "ui/ItemContainer.h"
#include "ui/WndSysHelper.h"
#include "wnd/CtlFactory.h"
#include "wnd/TipMarkup.h"
#include "world/ConfigMgr.h"

namespace {

constexpr int64_t MS_PER_SECOND = 1000;
constexpr const char* MOUSE_PICTURES[2] = {"Common\\MouseLeft_1.tga", "Common\\MouseLeft_2.tga"};

}  // namespace

bool CWndInfo::LoadMousePictures(XControlBase* pOwner, IBitmap* pPictures[2])
{
    for (int i = 0; i < 2; ++i)
        pPictures[i] = pOwner->HoldImage(CWndSysHelper::LoadImage(MOUSE_PICTURES[i]));
    return pPictures[0] && pPictures[1];
}

bool CWndInfo::Create(int nWndId)
{
    if (!LoadMousePictures(this, m_pMousePic) || !CCtlFactory::CreateGameWnd(this, nWndId))
        return false;
    CCtlLookup find(this);
    m_pMouse = find.Get<XControlBase>(CHILD_MOUSE);
    if (!find.IsComplete())
        return false;
    m_pView = new XHtmlView;
    m_pView->SetParent(this);
    AddChild(m_pView);
    m_pView->SetRect(m_rcRect);
    // Waits below the screen for its first tip.
    Offset(0, GetHeight());
    Show(false);
    return true;
}

void CWndInfo::SetTipID(int32_t lTipId, int32_t lSeconds)
{
    m_lTipId = lTipId;
    // Stopped even when no new time is set, or a tip meant to stay would run out on its
    // predecessor's timer.
    m_TipTimer.Stop();
    if (lSeconds > 0) {
        // Multiplied in 64 bits and capped: 3000000 seconds make 3000000000 ms, more than an int
        // holds, and become INT_MAX.
        const int64_t llMs = std::min<int64_t>(int64_t{lSeconds} * MS_PER_SECOND, INT_MAX);
        m_TipTimer.Start(static_cast<int>(llMs), "CWndInfo::SetTipID");
    }
    ShowCurTip();
}

void CWndInfo::ClearTipID()
{
    m_lTipId = 0;
    m_TipTimer.Stop();
    if (!ShowCurTip())
        SlideDown();
}

void CWndInfo::SetFixedTip(int32_t lTipId, ITipClickListener* pListener)
{
    m_lFixedTip = lTipId;
    m_pFixedListener = pListener;
    ShowCurTip();
}

void CWndInfo::ClearFixedTip()
{
    m_lFixedTip = 0;
    m_pFixedListener = nullptr;
    // With no tip left ShowCurTip returns before it reaches SetOpBreak, so the hold on clicks is
    // ended here.
    if (!ShowCurTip()) {
        SetOpBreak(false);
        SlideDown();
    }
}

bool CWndInfo::ShowCurTip()
{
    const int32_t lTip = GetCurTip();
    // A click tip cleared while it waited must not start to blink on the empty bar.
    if (lTip == 0) {
        StopHighlight();
        return false;
    }
    const char* szText = g_pConfigMgr->GetTip(lTip);
    // A tip id without text still counts as a tip: the caller does not slide the bar down, and
    // text, position and highlight stay as they were.
    if (!szText)
        return true;
    const int nTextHeight = CTipMarkup::Fill(m_pView, szText, CTipMarkup::INFO_FONT_SIZE, GetWidth());
    // Centred in the band, wherever the band is on its way.
    const RECT rcText{m_rcRect.left, m_rcRect.top + (GetHeight() - nTextHeight) / 2, m_rcRect.right, m_rcRect.bottom};
    m_pView->SetRect(rcText);
    m_pView->GetContainer()->SetRect(rcText);
    const int nTargetY = g_GlobalSetting.m_lHeight - GetHeight() - m_lBottomOffset;
    SlowShowY(m_rcRect.top, nTargetY, SHOW_STEP);

    StopHighlight();
    // The timed slot is tested as well as the id, because a timed tip may carry the same id as the
    // fixed one and must not take clicks. Each pass starts the wait from zero.
    const bool bHighlight = lTip == m_lFixedTip && m_lTipId == 0 && m_pFixedListener;
    SetOpBreak(bHighlight);
    if (bHighlight)
        m_HighlightTimer.Start(HIGHLIGHT_MS, "CWndInfo::ShowCurTip");
    return true;
}

void CWndInfo::StopHighlight()
{
    m_pMouse->Show(false);
    m_bBlinking = false;
    m_HighlightTimer.Stop();
    m_BlinkTimer.Stop();
}

void CWndInfo::SlideDown()
{
    if (IsVisible())
        SlowHideY(g_GlobalSetting.m_lHeight, HIDE_STEP);
}

int CWndInfo::Click()
{
    if (!m_bBlinking || !m_pFixedListener)
        return 0;
    // No member is used after this call, so a listener that changes the fixed tip from inside it
    // does not upset Click.
    m_pFixedListener->OnTipClick(m_lFixedTip);
    return 1;
}

int CWndInfo::IsTransparentAt(int x, int y)
{
    const POINT pt{x, y};
    return PtInRect(&m_rcRect, pt) ? 0 : 1;
}

int CWndInfo::OnMouseDown(int nButton, int nMods, int x, int y)
{
    // An OpBreak window hears clicks anywhere; only those on the band are the tip's. One the
    // tip does not take goes on.
    if (nButton == MOUSE_LEFT)
        return !IsTransparentAt(x, y) && Click() ? 0 : -1;
    return XMainWnd::OnMouseDown(nButton, nMods, x, y);
}

void CWndInfo::OnTimer(int nTimerId)
{
    switch (nTimerId) {
    case TIMER_TIP: ClearTipID(); return;
    case TIMER_HIGHLIGHT:
        // Stopped by hand so that it fires once; the blink timer keeps running and swaps the
        // picture every 500 ms.
        m_HighlightTimer.Stop();
        m_bBlinking = true;
        m_bMousePic2 = false;
        m_pMouse->SetBackImage(m_pMousePic[0]);
        m_pMouse->Show(true);
        m_BlinkTimer.Start(BLINK_MS, "CWndInfo::ShowCurTip");
        return;
    case TIMER_BLINK:
        if (!m_bBlinking || !IsVisible()) {
            m_BlinkTimer.Stop();
            return;
        }
        m_bMousePic2 = !m_bMousePic2;
        m_pMouse->SetBackImage(m_pMousePic[m_bMousePic2 ? 1 : 0]);
        return;
    default: XMainWnd::OnTimer(nTimerId); return;
    }
}
