/*
 * Ends a level with a window that slides to the middle of the screen and offers the way on. The
 * result message starts the slide, OnSlowShowOver enables the buttons, and a click, Enter or Space
 * then reaches MainStep, which calls the scene manager and hides the window. The buttons' enabled
 * state is the gate between these steps: MainStep tests it itself, because the keys do not pass
 * through the button.
 */
#include "wnd/WndLevelEnd.h"

#include "common/EngineGlobals.h"
#include "engine/Log.h"
#include "scene/SceneId.h"
#include "scene/SceneMgr.h"
#include "scene/UserMgr.h"
#include "ui/Button.h"
#include "ui/Desktop.h"
#include "wnd/CtlFactory.h"
#include "world/WndId.h"
#include "world/WndMsgId.h"

namespace {

void EnableAll(std::initializer_list<XButton*> buttons, bool bEnable)
{
    for (XButton* p : buttons)
        p->Enable(bEnable);
}

}  // namespace

bool Fun_IsFirstChapterScene(int32_t lSceneId)
{
    // The integer division drops the place within the chapter, so 101 and 199 give the same
    // quotient.
    return lSceneId / SCENES_PER_CHAPTER == OPENING_HUNDREDS;
}

// --- CWndLevelEnd

int CWndLevelEnd::OnEnterKey()
{
    MainStep();
    return 1;
}

int CWndLevelEnd::OnSpaceKey()
{
    MainStep();
    return 1;
}

int CWndLevelEnd::ScreenWidth()
{
    return GetDesktop()->GetWidth();
}

int CWndLevelEnd::ScreenHeight()
{
    return GetDesktop()->GetHeight();
}

void CWndLevelEnd::SlideInFromLeft()
{
    // Starts just outside the left edge: a window 400 wide on a screen of 1024 moves from x = -400
    // to (1024 - 400) / 2 = 312.
    SlowShowX(-GetWidth(), (ScreenWidth() - GetWidth()) / 2, SLIDE_STEP);
}

void CWndLevelEnd::SlideInFromBottom()
{
    SlowShowY(ScreenHeight(), (ScreenHeight() - GetHeight()) / 2, SLIDE_STEP);
}

void CWndLevelEnd::SlideOutRight()
{
    SlowHideX(ScreenWidth(), SLIDE_STEP);
}

// --- CWndNextLevel

bool CWndNextLevel::Create(int nWndId)
{
    if (!CCtlFactory::CreateGameWnd(this, nWndId))
        return false;
    CCtlLookup find(this);
    m_pNext = find.Get<XButton>(CHILD_NEXT);
    if (!find.IsComplete())
        return false;
    m_pNext->m_sigClick.connect(this, &CWndNextLevel::OnNext);
    Show(false);
    return true;
}

int CWndNextLevel::OnWndEvent(int nEvent, intptr_t, intptr_t)
{
    if (nEvent != WND_MSG_RESULT || !g_pSceneMgr->IsSceneLoaded())
        return 1;
    // What the level gave is kept before the way on is offered.
    if (!g_pUserMgr->SaveUserData())
        KX_ERROR("CWndNextLevel::OnWndEvent, the level was not saved");
    // A failed save is logged and no more, so the player can still go on. Disabling comes before
    // the slide, so that a key pressed on the way in is refused by MainStep.
    m_pNext->Enable(false);
    SlideInFromLeft();
    return 1;
}

void CWndNextLevel::OnSlowShowOver()
{
    m_pNext->Enable(true);
}

bool CWndNextLevel::MainStep()
{
    if (!m_pNext->IsEnabled())
        return false;
    g_pSceneMgr->EnterNextScene();
    Show(false);
    return true;
}

// --- CWndFailLevel

bool CWndFailLevel::Create(int nWndId)
{
    if (!CCtlFactory::CreateGameWnd(this, nWndId))
        return false;
    CCtlLookup find(this);
    m_pBack = find.Get<XButton>(CHILD_BACK);
    m_pRestart = find.Get<XButton>(CHILD_RESTART);
    if (!find.IsComplete())
        return false;
    m_pBack->m_sigClick.connect(this, &CWndFailLevel::OnBack);
    m_pRestart->m_sigClick.connect(this, &CWndFailLevel::OnRestart);
    Show(false);
    return true;
}

int CWndFailLevel::OnWndEvent(int nEvent, intptr_t, intptr_t)
{
    if (nEvent != WND_MSG_RESULT || !g_pSceneMgr->IsSceneLoaded())
        return 1;
    const bool bBack = !Fun_IsFirstChapterScene(g_pSceneMgr->GetSceneInfo().m_lId);
    m_pBack->Show(bBack);
    // Beside the back button at the right, or alone in the middle; its height stays.
    RECT rcWnd, rcRestart;
    GetRect(&rcWnd);
    m_pRestart->GetRect(&rcRestart);
    const int nWidth = rcWnd.right - rcWnd.left;
    const int nButton = rcRestart.right - rcRestart.left;
    // For a window from 100 to 500 and a button 80 wide: beside the back button x is 100 - 27 +
    // 320 = 393, which ends it at 473, 27 short of the edge; alone it is 100 + 160 = 260.
    const int x = bBack ? rcWnd.left - RESTART_RIGHT_GAP + (nWidth - nButton) : rcWnd.left + (nWidth - nButton) / 2;
    // Offset takes a distance, so the present left edge is subtracted; a later defeat starts from
    // wherever the last one left the button.
    m_pRestart->Offset(x - rcRestart.left, 0);
    EnableAll({m_pBack, m_pRestart}, false);
    SlideInFromBottom();
    return 1;
}

void CWndFailLevel::OnSlowShowOver()
{
    EnableAll({m_pBack, m_pRestart}, true);
}

void CWndFailLevel::OnBack()
{
    if (!m_pBack->IsEnabled())
        return;
    g_pSceneMgr->GotoSceneSelect();
    Show(false);
}

bool CWndFailLevel::MainStep()
{
    if (!m_pRestart->IsEnabled())
        return false;
    g_pSceneMgr->RestartScene();
    Show(false);
    return true;
}
