/*
 * Shows a line of help text in a bar across the screen, from two sources: a tip that may run out
 * by time and a fixed tip that may wait for a click. Each change of either goes through
 * ShowCurTip, which resets the timers and the blinking and then hides or places the bar. A fixed
 * tip with a listener starts to blink after a delay, and only then does a click, or the automatic
 * one, reach the listener.
 */
#include "wnd/WndPlainTips.h"

#include <algorithm>
#include <climits>

#include "common/GlobalSetting.h"
#include "engine/Canvas.h"
#include "engine/TimeAxis.h"
#include "ui/Desktop.h"
#include "world/ConfigMgr.h"
#include "wnd/AutoPlay.h"

namespace {

constexpr int64_t MS_PER_SECOND = 1000;
constexpr uint16_t BAR_COLOR = 0x0000;
constexpr int BAR_ALPHA = 160;
constexpr uint16_t TEXT_COLOR = 0xFFFF;
constexpr uint16_t BLINK_COLOR = 0xFFE0;  // yellow: the tip waits for its click

}  // namespace

CWndPlainInfo::~CWndPlainInfo()
{
    // The axis must never call a dead window.
    RemoveTimer(TIMER_TIP);
    RemoveTimer(TIMER_HIGHLIGHT);
    RemoveTimer(TIMER_AUTO);
}

void CWndPlainInfo::SetTipID(int32_t lTipId, int32_t lSeconds)
{
    m_lTipId = lTipId;
    // Otherwise the previous tip's timer would clear the new one too early. With lSeconds at 0 or
    // below no timer is set, and the tip stays until it is cleared or replaced.
    RemoveTimer(TIMER_TIP);
    if (lSeconds > 0) {
        // Multiplied in 64 bits and then capped, as the timer takes an int: 3,000,000 seconds
        // would be 3,000,000,000 ms, which a 32-bit int cannot hold.
        const int64_t llMs = std::min<int64_t>(int64_t{lSeconds} * MS_PER_SECOND, INT_MAX);
        if (ITimeAxis* pAxis = GetTimeAxis())
            pAxis->AddTimer(TIMER_TIP, this, static_cast<int>(llMs), "CWndPlainInfo::SetTipID");
    }
    ShowCurTip();
}

void CWndPlainInfo::ClearTipID()
{
    m_lTipId = 0;
    RemoveTimer(TIMER_TIP);
    ShowCurTip();
}

void CWndPlainInfo::SetFixedTip(int32_t lTipId, ITipClickListener* pListener)
{
    m_lFixedTip = lTipId;
    // A plain pointer that Click calls through, so the listener has to outlive the fixed tip or
    // clear it first.
    m_pFixedListener = pListener;
    ShowCurTip();
}

void CWndPlainInfo::ClearFixedTip()
{
    m_lFixedTip = 0;
    m_pFixedListener = nullptr;
    ShowCurTip();
}

void CWndPlainInfo::ShowCurTip()
{
    // The wait for the click starts afresh with each change, and until it is over Click does
    // nothing.
    RemoveTimer(TIMER_HIGHLIGHT);
    RemoveTimer(TIMER_AUTO);
    m_bBlinking = false;
    if (GetCurTip() == 0) {
        if (IsVisible())
            Hide();
        return;
    }
    // The offset lifts the bar from the screen's lower edge: a height of 768 and an offset of 100
    // put its bottom at 668.
    const int32_t lBottom = g_GlobalSetting.m_lHeight - m_lBottomOffset;
    SetRect(RECT{0, lBottom - BAR_HEIGHT, g_GlobalSetting.m_lWidth, lBottom});
    if (!IsVisible())
        Show(true);
    // Only the fixed tip asks for a click; a timed one over it waits until it is gone.
    if (m_lTipId == 0 && m_pFixedListener)
        if (ITimeAxis* pAxis = GetTimeAxis())
            pAxis->AddTimer(TIMER_HIGHLIGHT, this, HIGHLIGHT_MS, "CWndPlainInfo::ShowCurTip");
}

int CWndPlainInfo::Click()
{
    if (!m_bBlinking || !m_pFixedListener)
        return 0;
    // Nothing of the window's state is read after this call, since the listener may change or
    // clear the tip in it.
    m_pFixedListener->OnTipClick(m_lFixedTip);
    return 1;
}

int CWndPlainInfo::OnMouseDown(int nButton, int nMods, int x, int y)
{
    if (nButton == MOUSE_LEFT && Click())
        return 0;
    return CWndPlain::OnMouseDown(nButton, nMods, x, y);
}

void CWndPlainInfo::Draw(ICanvas* pCanvas, const RECT& rcClip)
{
    pCanvas->FillRect(&rcClip, BAR_COLOR, DRAW_MODE_BLEND, BAR_ALPHA);
    ITTFont* pFont = GetDefaultFont();
    const char* szText = g_pConfigMgr ? g_pConfigMgr->GetTip(GetCurTip()) : "";
    if (pFont && szText && *szText) {
        ITimeAxis* pAxis = GetTimeAxis();
        // Time is split into stretches of BLINK_MS, and the text is yellow in the even ones: at 3
        // * BLINK_MS the quotient is odd and it is white.
        const bool bLit = m_bBlinking && pAxis && (pAxis->GetTime() / BLINK_MS) % 2 == 0;
        const int x = m_rcRect.left + (GetWidth() - pFont->GetTextWidth(szText)) / 2;
        const int y = m_rcRect.top + (GetHeight() - pFont->GetHeight()) / 2;
        pCanvas->DrawTextFontClip(pFont, x, y, szText, bLit ? BLINK_COLOR : TEXT_COLOR, rcClip, 1);
    }
    CWndPlain::Draw(pCanvas, rcClip);
}

void CWndPlainInfo::OnTimer(int nTimerId)
{
    if (nTimerId == TIMER_TIP) {
        ClearTipID();
        return;
    }
    if (nTimerId == TIMER_HIGHLIGHT) {
        // Timers repeat until removed, and the highlight is wanted once.
        RemoveTimer(TIMER_HIGHLIGHT);
        m_bBlinking = true;
        if (CAutoPlay::IsWindows())
            if (ITimeAxis* pAxis = GetTimeAxis())
                pAxis->AddTimer(TIMER_AUTO, this, AUTO_MS, "CWndPlainInfo::OnTimer");
        return;
    }
    if (nTimerId == TIMER_AUTO) {
        // Removed first: the listener's answer may set the next tip and its timers.
        RemoveTimer(TIMER_AUTO);
        Click();
        return;
    }
    CWndPlain::OnTimer(nTimerId);
}

void CWndPlainInfo::RemoveTimer(int nTimerId)
{
    // The desktop may be gone already as the window goes.
    XDesktop* pDesktop = XDesktop::Current();
    if (ITimeAxis* pAxis = pDesktop ? pDesktop->GetTimeAxis() : nullptr)
        pAxis->RemoveTimer(nTimerId, this);
}
