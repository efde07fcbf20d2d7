#include "wnd/WndPlainFlow.h"

#include <algorithm>

#include "common/GlobalSetting.h"
#include "engine/TimeAxis.h"
#include "scene/SceneMgr.h"
#include "scene/UserMgr.h"
#include "ui/Desktop.h"
#include "wnd/WndMgr.h"
#include "world/ConfigMgr.h"
#include "world/WndId.h"

namespace {

constexpr int32_t CHAPTER_SCENES = 100;

int32_t FurthestScene()
{
    return g_pUserMgr->GetUserValue(UserValue::MaxScene);
}

bool HasUser()
{
    return !g_GlobalSetting.m_CurUser.IsEmpty();
}

// The desktop may be gone already as a window goes.
ITimeAxis* UiAxis()
{
    XDesktop* pDesktop = XDesktop::Current();
    return pDesktop ? pDesktop->GetTimeAxis() : nullptr;
}

}  // namespace

// --- CWndPlainFlow

CWndPlainFlow::~CWndPlainFlow()
{
    RemoveAutoTimer();
    if (Subscribes())
        g_pWndMgr->UnSubEvent(GetID(), ToInt(WndEventId::ScenePhase));
}

bool CWndPlainFlow::Create(int nWndId)
{
    if (!CWndPlain::Create(nWndId))
        return false;
    if (Subscribes())
        g_pWndMgr->SubEvent(nWndId, ToInt(WndEventId::ScenePhase));
    return true;
}

bool CWndPlainFlow::Subscribes()
{
    switch (static_cast<WndId>(GetID())) {
    case WndId::Chapter: return true;
    default: return false;
    }
}

int CWndPlainFlow::OnWndEvent(int nEvent, intptr_t a, intptr_t b)
{
    if (nEvent == ToInt(WndEventId::ScenePhase) && Subscribes())
        OnScenePhase();
    return CWndPlain::OnWndEvent(nEvent, a, b);
}

void CWndPlainFlow::OnScenePhase()
{
    const ScenePhase ePhase = g_GlobalSetting.GetScenePhase();
    bool bShow = false;
    switch (static_cast<WndId>(GetID())) {
    case WndId::Chapter:
        bShow = ePhase == ScenePhase::ChapterSelect;
        if (bShow)
            g_GlobalSetting.m_lChapter = std::clamp(g_GlobalSetting.m_lChapter, 0, CHAPTER_LAST);
        break;
    default: return;
    }
    g_pWndMgr->ShowWnd(GetID(), bShow);
}

bool CWndPlainFlow::Act()
{
    if (!IsVisible())
        return false;
    const ScenePhase ePhase = g_GlobalSetting.GetScenePhase();
    switch (static_cast<WndId>(GetID())) {
    case WndId::Chapter: return ePhase == ScenePhase::ChapterSelect && StartFromChapters();
    default: return false;
    }
}

bool CWndPlainFlow::StartFromChapters()
{
    if (!HasUser())
        return false;
    const int32_t lFurthest = FurthestScene();
    int32_t lScene = (std::clamp(g_GlobalSetting.m_lChapter, 0, CHAPTER_LAST) + 2) * CHAPTER_SCENES + 1;
    if (!g_pSceneMgr->FindScene(lScene) || lScene > lFurthest)
        lScene = lFurthest;
    // Loading a scene that is not there would close the title for nothing.
    return g_pSceneMgr->FindScene(lScene) && g_pSceneMgr->EnterScene(lScene);
}

void CWndPlainFlow::OnShow(bool bShow)
{
    CWndPlain::OnShow(bShow);
    RemoveAutoTimer();
    if (bShow && CAutoPlay::IsWindows())
        if (ITimeAxis* pAxis = UiAxis())
            pAxis->AddTimer(TIMER_AUTO, this, AUTO_MS, "CWndPlainFlow::OnShow");
}

void CWndPlainFlow::OnTimer(int nTimerId)
{
    if (nTimerId != TIMER_AUTO) {
        CWndPlain::OnTimer(nTimerId);
        return;
    }
    RemoveAutoTimer();
    // A step not yet possible (the profile still loading) is tried again a second later.
    if (!Act() && IsVisible())
        if (ITimeAxis* pAxis = UiAxis())
            pAxis->AddTimer(TIMER_AUTO, this, AUTO_MS, "CWndPlainFlow::OnTimer");
}

void CWndPlainFlow::RemoveAutoTimer()
{
    if (ITimeAxis* pAxis = UiAxis())
        pAxis->RemoveTimer(TIMER_AUTO, this);
}
