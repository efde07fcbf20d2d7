/*
 * Shows the start button for the intro and turns a click or a key into the end of the scene view.
 * Create subscribes to phase changes; OnWndEvent answers them and the hold message by sliding the
 * window in or out. Click, Enter and Space meet in Start, which checks the phase itself.
 */
#include "wnd/WndStartBattle.h"

#include "common/GlobalSetting.h"
#include "scene/SceneInfo.h"
#include "scene/SceneMgr.h"
#include "ui/Button.h"
#include "wnd/CtlFactory.h"
#include "wnd/WndMgr.h"
#include "world/WndId.h"
#include "world/WndMsgId.h"

namespace {

constexpr intptr_t HOLD_HIDDEN = 1;

}  // namespace

CWndStartBattle::~CWndStartBattle()
{
    g_pWndMgr->UnSubEvent(GetID(), ToInt(WndEventId::ScenePhase));
}

bool CWndStartBattle::Create(int nWndId)
{
    if (!CCtlFactory::CreateGameWnd(this, nWndId))
        return false;
    CCtlLookup find(this);
    m_pStart = find.Get<XButton>(CHILD_START);
    // Checked before the connect below, which goes through m_pStart.
    if (!find.IsComplete())
        return false;
    m_pStart->m_sigClick.connect(this, &CWndStartBattle::OnStartClick);
    Show(false);
    g_pWndMgr->SubEvent(nWndId, ToInt(WndEventId::ScenePhase));
    return true;
}

int CWndStartBattle::OnWndEvent(int nEvent, intptr_t a, intptr_t)
{
    // The phase comes from the settings, not from the message, so both messages act on the phase
    // as it is now.
    const ScenePhase ePhase = g_GlobalSetting.GetScenePhase();
    if (nEvent == ToInt(WndEventId::ScenePhase)) {
        if (ePhase == ScenePhase::Intro)
            SlideIn();
        else if (ePhase == ScenePhase::CameraToBase)
            SlowHideY(g_GlobalSetting.m_lHeight, HIDE_STEP);
    } else if (nEvent == WND_MSG_OPEN) {
        if (a == HOLD_HIDDEN)
            Show(false);
        else if (ePhase == ScenePhase::Intro)
            SlideIn();
    }
    return 1;
}

void CWndStartBattle::SlideIn()
{
    // A level that starts by itself has no button.
    if (!g_pSceneMgr->IsSceneLoaded() || g_pSceneMgr->GetSceneInfo().m_bAutoStart)
        return;
    const int nBottom = g_GlobalSetting.m_lHeight;
    // Rises from just under the screen: with a height of 768 and a window 100 high, y goes from
    // 768 to 668.
    SlowShowY(nBottom, nBottom - GetHeight(), SHOW_STEP);
}

bool CWndStartBattle::Start()
{
    if (g_GlobalSetting.GetScenePhase() != ScenePhase::Intro)
        return false;
    return g_pSceneMgr->EndSceneView();
}

int CWndStartBattle::OnEnterKey()
{
    // The result is dropped: the key returns 1 even outside the intro.
    Start();
    return 1;
}

int CWndStartBattle::OnSpaceKey()
{
    Start();
    return 1;
}
