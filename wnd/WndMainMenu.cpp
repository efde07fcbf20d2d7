/*
 * Runs the title's menu and takes the current user back to where the game was left. Phase events
 * show the window in the title menu phase and hide it in the others, while the name label is
 * refreshed both by user value events and by OnUpdateWnd. StartOrContinue chooses the way on from
 * the furthest scene reached: the prologue, a direct entry into a scene, or the chapter selection.
 */
#include "wnd/WndMainMenu.h"

#include "common/GlobalSetting.h"
#include "scene/SceneId.h"
#include "scene/SceneMgr.h"
#include "scene/UserMgr.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "wnd/CtlFactory.h"
#include "wnd/WndMgr.h"
#include "world/WndId.h"

CWndMainMenu::~CWndMainMenu()
{
    g_pWndMgr->UnSubEvent(GetID(), ToInt(WndEventId::ScenePhase));
    g_pWndMgr->UnSubEvent(GetID(), ToInt(WndEventId::UserValues));
}

bool CWndMainMenu::Create(int nWndId)
{
    if (!CCtlFactory::CreateGameWnd(this, nWndId))
        return false;
    CCtlLookup find(this);
    m_pStart = find.Get<XButton>(CHILD_START);
    m_pUsers = find.Get<XButton>(CHILD_USERS);
    m_pOptions = find.Get<XButton>(CHILD_OPTIONS);
    m_pQuit = find.Get<XButton>(CHILD_QUIT);
    m_pUserName = find.Get<XLabel>(CHILD_USER_NAME);
    if (!find.IsComplete())
        return false;
    m_pStart->m_sigClick.connect(this, &CWndMainMenu::OnStart);
    m_pUsers->m_sigClick.connect(this, &CWndMainMenu::OnUsers);
    m_pOptions->m_sigClick.connect(this, &CWndMainMenu::OnOptions);
    m_pQuit->m_sigClick.connect(this, &CWndMainMenu::OnQuit);
    Show(false);
    // Subscribed after the lookup, so ShowUserName has its label by the time an event arrives.
    g_pWndMgr->SubEvent(nWndId, ToInt(WndEventId::ScenePhase));
    g_pWndMgr->SubEvent(nWndId, ToInt(WndEventId::UserValues));
    return true;
}

int CWndMainMenu::OnWndEvent(int nEvent, intptr_t, intptr_t)
{
    if (nEvent == ToInt(WndEventId::UserValues))
        ShowUserName();
    else if (nEvent == ToInt(WndEventId::ScenePhase))
        g_pWndMgr->ShowWnd(GetID(), g_GlobalSetting.GetScenePhase() == ScenePhase::TitleMenu);
    return 1;
}

void CWndMainMenu::OnUpdateWnd(intptr_t, intptr_t)
{
    // A user made or chosen while the menu was hidden is named when it shows.
    ShowUserName();
}

void CWndMainMenu::ShowUserName()
{
    m_pUserName->SetCaption(g_GlobalSetting.m_CurUser.IsEmpty() ? "" : g_GlobalSetting.m_CurUser.m_szName);
}

bool CWndMainMenu::StartOrContinue()
{
    // Without a user nothing has been changed yet, and false tells the caller that no game was
    // started.
    if (g_GlobalSetting.m_CurUser.IsEmpty())
        return false;
    const int32_t lFurthest = g_pUserMgr->GetUserValue(UserValue::MaxScene);
    // A new game plays its prologue on the title, which enters the first level.
    if (lFurthest == 0) {
        g_pSceneMgr->ChangeSceneModule(ScenePhase::SceneStart);
        return true;
    }
    if (lFurthest < FIRST_CHAPTER_HUNDREDS * SCENES_PER_CHAPTER) {
        // Scenes below the first selectable chapter are entered directly. The && skips EnterScene
        // for a scene the tables do not hold, and the result is then false.
        g_GlobalSetting.m_lChapter = 0;
        // Loading a scene that is not there would close the title for nothing.
        return g_pSceneMgr->FindScene(lFurthest) && g_pSceneMgr->EnterScene(lFurthest);
    }
    // Turns the scene number into a chapter index from zero: a quotient equal to
    // FIRST_CHAPTER_HUNDREDS gives 0, the next one 1. The branch above has taken the smaller
    // numbers, so the index is not negative.
    g_GlobalSetting.m_lChapter = lFurthest / SCENES_PER_CHAPTER - FIRST_CHAPTER_HUNDREDS;
    g_pSceneMgr->GotoSceneSelect();
    return true;
}

void CWndMainMenu::OnUsers()
{
    g_pWndMgr->ShowWnd(ToInt(WndId::User), true);
}

void CWndMainMenu::OnOptions()
{
    g_pWndMgr->ShowWnd(ToInt(WndId::Option), true);
}

void CWndMainMenu::OnQuit()
{
    g_pWndMgr->AskQuit();
}

