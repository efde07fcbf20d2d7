/*
 * Runs the automatic player from a timer while a battle is on. The window subscribes to scene
 * phase events; each one removes the timer and adds it again only in the battle phase with map
 * auto play on. Each tick then makes one player step.
 */
#include "wnd/WndPlainFlow.h"

#include "common/GlobalSetting.h"
#include "engine/TimeAxis.h"
#include "ui/Desktop.h"
#include "wnd/WndMgr.h"
#include "world/WndId.h"

namespace {

// The desktop may be gone already as a window goes.
ITimeAxis* UiAxis()
{
    XDesktop* pDesktop = XDesktop::Current();
    return pDesktop ? pDesktop->GetTimeAxis() : nullptr;
}

}  // namespace

CWndPlainHeads::~CWndPlainHeads()
{
    RemovePlayTimer();
    // Undoes the subscription made in Create, so that phase events stop coming to this id.
    g_pWndMgr->UnSubEvent(GetID(), ToInt(WndEventId::ScenePhase));
}

bool CWndPlainHeads::Create(int nWndId)
{
    if (!CWndPlain::Create(nWndId))
        return false;
    g_pWndMgr->SubEvent(nWndId, ToInt(WndEventId::ScenePhase));
    return true;
}

int CWndPlainHeads::OnWndEvent(int nEvent, intptr_t a, intptr_t b)
{
    if (nEvent == ToInt(WndEventId::ScenePhase)) {
        // Removed first in every case, so repeated phase events cannot leave two timers running.
        RemovePlayTimer();
        if (g_GlobalSetting.GetScenePhase() == ScenePhase::Battle && CAutoPlay::IsMap())
            if (ITimeAxis* pAxis = UiAxis())
                pAxis->AddTimer(TIMER_PLAY, this, PLAY_MS, "CWndPlainHeads::OnWndEvent");
    }
    return CWndPlain::OnWndEvent(nEvent, a, b);
}

void CWndPlainHeads::OnTimer(int nTimerId)
{
    if (nTimerId != TIMER_PLAY) {
        CWndPlain::OnTimer(nTimerId);
        return;
    }
    // Stops the play even if the phase changed without an event reaching this window.
    if (g_GlobalSetting.GetScenePhase() != ScenePhase::Battle) {
        RemovePlayTimer();
        return;
    }
    m_Player.Step();
}

void CWndPlainHeads::RemovePlayTimer()
{
    if (ITimeAxis* pAxis = UiAxis())
        pAxis->RemoveTimer(TIMER_PLAY, this);
}
