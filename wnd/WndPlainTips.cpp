#include "wnd/WndPlainTips.h"

#include <algorithm>
#include <climits>

#include "engine/TimeAxis.h"
#include "ui/Desktop.h"

namespace {

constexpr int64_t MS_PER_SECOND = 1000;

}  // namespace

CWndPlainInfo::~CWndPlainInfo()
{
    // The axis must never call a dead window.
    RemoveTipTimer();
}

void CWndPlainInfo::SetTipID(int32_t lTipId, int32_t lSeconds)
{
    m_lTipId = lTipId;
    RemoveTipTimer();
    if (lSeconds <= 0)
        return;
    const int64_t llMs = std::min<int64_t>(int64_t{lSeconds} * MS_PER_SECOND, INT_MAX);
    if (ITimeAxis* pAxis = GetTimeAxis())
        pAxis->AddTimer(TIMER_TIP, this, static_cast<int>(llMs), "CWndPlainInfo::SetTipID");
}

void CWndPlainInfo::ClearTipID()
{
    m_lTipId = 0;
    RemoveTipTimer();
}

void CWndPlainInfo::SetFixedTip(int32_t lTipId, ITipClickListener* pListener)
{
    m_lFixedTip = lTipId;
    m_pFixedListener = pListener;
}

void CWndPlainInfo::ClearFixedTip()
{
    m_lFixedTip = 0;
    m_pFixedListener = nullptr;
}

void CWndPlainInfo::OnTimer(int nTimerId)
{
    if (nTimerId == TIMER_TIP) {
        ClearTipID();
        return;
    }
    CWndPlain::OnTimer(nTimerId);
}

void CWndPlainInfo::RemoveTipTimer()
{
    // The desktop may be gone already as the window goes.
    XDesktop* pDesktop = XDesktop::Current();
    if (ITimeAxis* pAxis = pDesktop ? pDesktop->GetTimeAxis() : nullptr)
        pAxis->RemoveTimer(TIMER_TIP, this);
}
