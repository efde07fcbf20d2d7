/*
 * Wires the menu's buttons to the scene and window managers and darkens the screen behind it. The
 * buttons are looked up and connected once, on creation; after that a click leads straight to a
 * manager call. The loaded scene decides at each update whether the chapter map can be reached.
 */
#include "wnd/WndGameMenu.h"

#include "common/GlobalSetting.h"
#include "engine/Canvas.h"
#include "scene/SceneId.h"
#include "scene/SceneMgr.h"
#include "ui/Button.h"
#include "wnd/CtlFactory.h"
#include "wnd/WndMgr.h"
#include "world/WndId.h"

bool CWndGameMenu::Create(int nWndId)
{
    if (!CCtlFactory::CreateGameWnd(this, nWndId))
        return false;
    CCtlLookup find(this);
    XButton* pRestart = find.Get<XButton>(CHILD_RESTART);
    m_pChapters = find.Get<XButton>(CHILD_CHAPTERS);
    XButton* pOptions = find.Get<XButton>(CHILD_OPTIONS);
    XButton* pTitle = find.Get<XButton>(CHILD_TITLE);
    XButton* pClose = find.Get<XButton>(CHILD_CLOSE);
    if (!find.IsComplete())
        return false;
    pRestart->m_sigClick.connect(this, &CWndGameMenu::OnRestart);
    m_pChapters->m_sigClick.connect(this, &CWndGameMenu::OnChapters);
    pOptions->m_sigClick.connect(this, &CWndGameMenu::OnOptions);
    pTitle->m_sigClick.connect(this, &CWndGameMenu::OnTitle);
    pClose->m_sigClick.connect(this, &CWndGameMenu::OnClose);
    Show(false);
    return true;
}

void CWndGameMenu::OnUpdateWnd(intptr_t, intptr_t)
{
    // IsSceneLoaded stands first so that the scene info is read only with a scene loaded; without
    // one the button is off. The integer division drops the remainder, so all ids of one group
    // compare alike.
    const bool bOnMap =
        g_pSceneMgr->IsSceneLoaded() && g_pSceneMgr->GetSceneInfo().m_lId / SCENES_PER_CHAPTER != OPENING_HUNDREDS;
    m_pChapters->Enable(bOnMap);
}

void CWndGameMenu::DrawBackground(ICanvas* pCanvas, const RECT& rcClip)
{
    // The veil covers the whole screen, beyond the menu's own rectangle.
    const RECT rcScreen{0, 0, g_GlobalSetting.m_lWidth, g_GlobalSetting.m_lHeight};
    if (pCanvas->SetClipRect(&rcScreen))
        pCanvas->FillRect(&rcScreen, 0, DRAW_MODE_BLEND, VEIL_ALPHA);
    // The veil widened the clip to the screen; without this the base class would draw outside the
    // caller's rectangle.
    pCanvas->SetClipRect(&rcClip);
    XGeneralWnd::DrawBackground(pCanvas, rcClip);
}

void CWndGameMenu::OnRestart()
{
    g_pSceneMgr->RestartScene();
}

void CWndGameMenu::OnChapters()
{
    g_pSceneMgr->GotoSceneSelect();
}

void CWndGameMenu::OnOptions()
{
    g_pWndMgr->ShowWnd(ToInt(WndId::Option), true);
}

void CWndGameMenu::OnTitle()
{
    g_pSceneMgr->GotoMainScene();
}

int CWndGameMenu::Close()
{
    g_pWndMgr->ShowWnd(GetID(), false);
    return 1;
}
