/*
 * Covers the screen after a level is loaded and holds the player there until a row of preview
 * figures is complete. The scene phase event leads to StartShow, which chooses the monster and the
 * tip, resets the count and starts the tick timer. m_lTicks ties the rest together: OnTimer raises
 * it, Draw shows that many figures, and Continue, where the keys and the mouse buttons arrive,
 * refuses until it reaches FIGURES. Hiding the window stops both timers and releases the preview.
 */
#include "wnd/WndLoading.h"

#include <random>

#include "common/EngineGlobals.h"
#include "common/GlobalSetting.h"
#include "display/ActionId.h"
#include "display/BasicMgr.h"
#include "display/CreaturePreView.h"
#include "platform/win/WinApi.h"
#include "scene/SceneInfo.h"
#include "scene/SceneMgr.h"
#include "ui/Desktop.h"
#include "ui/HtmlView.h"
#include "ui/ItemContainer.h"
#include "wnd/CtlFactory.h"
#include "wnd/TipMarkup.h"
#include "wnd/WndInfo.h"
#include "wnd/WndMgr.h"
#include "world/ConfigMgr.h"
#include "world/MonsterId.h"
#include "world/WndId.h"

namespace {

constexpr int32_t FIGURE_DIR = 3;
constexpr int32_t FIGURE_DRAW_FLAGS = 4;
constexpr int FIGURE_RIGHT_X = 812;
constexpr int FIGURE_STEP = 150;
constexpr int FIGURE_Y = 300;
constexpr RECT TIP_RECT{0, 380, 1024, 520};

// The figures' pace draws from a source of its own: a loading screen must not change the numbers
// the level it loads then draws, or a seeded level would play another way. The source starts
// afresh from the scene at every load, so a level's loading keeps its pace whatever loaded
// before it.
int TickPeriod(int32_t lScene)
{
    // The standard turns a zero seed of this generator into 1, so without the + 1 scenes 0 and 1
    // would share a pace.
    std::minstd_rand pace(static_cast<std::minstd_rand::result_type>(lScene) + 1u);
    // One draw sets the period for the whole row: at 100 to 200 ms a tick, the fifth figure stands
    // after 500 to 1000 ms.
    return std::uniform_int_distribution<int>(CWndLoading::TICK_MIN_MS, CWndLoading::TICK_MAX_MS)(pace);
}

}  // namespace

CWndLoading::~CWndLoading()
{
    g_pWndMgr->UnSubEvent(GetID(), ToInt(WndEventId::ScenePhase));
    ReleasePreview();
}

bool CWndLoading::Create(int nWndId)
{
    if (!CWndInfo::LoadMousePictures(this, m_pMousePic) || !CCtlFactory::CreateGameWnd(this, nWndId))
        return false;
    CCtlLookup find(this);
    m_pInvite = find.Get<XControlBase>(CHILD_INVITE);
    m_pMouse = find.Get<XControlBase>(CHILD_MOUSE);
    if (!find.IsComplete())
        return false;
    // Made after the lookup has succeeded, so a Create that fails earlier leaves no view behind.
    m_pView = new XHtmlView;
    m_pView->SetParent(this);
    AddChild(m_pView);
    m_pView->SetRect(TIP_RECT);
    Show(false);
    g_pWndMgr->SubEvent(nWndId, ToInt(WndEventId::ScenePhase));
    return true;
}

int CWndLoading::OnWndEvent(int nEvent, intptr_t, intptr_t)
{
    if (nEvent != ToInt(WndEventId::ScenePhase))
        return 1;
    if (g_GlobalSetting.GetScenePhase() == ScenePhase::SceneLoaded)
        StartShow();
    else
        g_pWndMgr->ShowWnd(GetID(), false);
    return 1;
}

void CWndLoading::StartShow()
{
    g_pWndMgr->ShowWnd(GetID(), true);
    // Should the loaded phase come again without a hide between, the earlier preview is released
    // here before its pointer is overwritten.
    ReleasePreview();

    const SceneInfo& scene = g_pSceneMgr->GetSceneInfo();
    const int32_t lMonster = scene.m_lLoadingMonster < 1 ? ToInt(MonsterId::LoadingFigure) : scene.m_lLoadingMonster;
    // A monster without a row or a look shows no figures; the loading goes on all the same.
    const ST_MonsterInfo* pInfo = g_pConfigMgr->GetMonster(lMonster);
    if (pInfo)
        m_pPreview = g_pBasicMgr->CreateMonsterPreView(pInfo->lViewRes);
    if (m_pPreview) {
        m_pPreview->SetDir(FIGURE_DIR);
        // pInfo cannot be null here: ReleasePreview cleared m_pPreview, and it is set again only
        // when a row was found.
        m_pPreview->SetState(pInfo->lPosture ? ToInt(ActionId::WalkPosture) : ToInt(ActionId::Walk));
    }

    const char* szTip = nullptr;
    // Zero draws a random tip for the scene, a positive number names one row, and a negative
    // number leaves szTip null for no tip.
    if (scene.m_lLoadingTip == 0)
        szTip = g_pConfigMgr->GetRandomTech(scene.m_lId);
    else if (scene.m_lLoadingTip > 0)
        szTip = g_pConfigMgr->GetTech(scene.m_lLoadingTip);
    // Cleared even when there is no new tip, or the last level's would stay on the screen.
    m_pView->GetContainer()->Clear();
    if (szTip) {
        CTipMarkup::Fill(m_pView, szTip, CTipMarkup::LOADING_FONT_SIZE, GetWidth());
        m_pView->SetRect(TIP_RECT);
        m_pView->GetContainer()->SetRect(TIP_RECT);
    }

    m_lTicks = 0;
    m_pInvite->Show(false);
    m_pMouse->Show(false);
    // Stops a blink timer left from an earlier showing, which would otherwise run on beside the
    // new ticks.
    RemoveTimers();
    m_TickTimer.Start(TickPeriod(scene.m_lId), "CWndLoading::StartShow()");
}

bool CWndLoading::Continue()
{
    if (g_GlobalSetting.GetScenePhase() != ScenePhase::SceneLoaded || m_lTicks < FIGURES)
        return false;
    return g_pSceneMgr->StartSceneView(false);
}

int CWndLoading::OnEscapeKey()
{
    Continue();
    return 1;
}

int CWndLoading::OnEnterKey()
{
    Continue();
    return 1;
}

int CWndLoading::OnSpaceKey()
{
    Continue();
    return 1;
}

int CWndLoading::IsTransparentAt(int x, int y)
{
    const POINT pt{x, y};
    return PtInRect(&m_rcRect, pt) ? 0 : 1;
}

int CWndLoading::OnMouseDown(int nButton, int nMods, int x, int y)
{
    // Any button goes on, as any of the keys does.
    if (Continue())
        return 0;
    return nButton == MOUSE_LEFT ? -1 : XMainWnd::OnMouseDown(nButton, nMods, x, y);
}

void CWndLoading::OnShow(bool bShow)
{
    XMainWnd::OnShow(bShow);
    if (bShow)
        return;
    RemoveTimers();
    // The figures animate on a timer of their own; nothing of the loading outlives it.
    ReleasePreview();
}

void CWndLoading::OnTimer(int nTimerId)
{
    switch (nTimerId) {
    case TIMER_TICK:
        // Ticks 1 to 4 return here and just add a figure; the fifth completes the row and brings
        // up the invitation.
        if (++m_lTicks < FIGURES)
            return;
        m_TickTimer.Stop();
        m_pInvite->Show(true);
        // The blinking begins on picture 0, so the first blink, BLINK_MS later, changes to picture
        // 1.
        m_bMousePic2 = false;
        m_pMouse->SetBackImage(m_pMousePic[0]);
        m_pMouse->Show(true);
        m_BlinkTimer.Start(BLINK_MS, "CWndInfo::ShowCurTip");
        return;
    case TIMER_BLINK:
        m_bMousePic2 = !m_bMousePic2;
        m_pMouse->SetBackImage(m_pMousePic[m_bMousePic2 ? 1 : 0]);
        return;
    default: XMainWnd::OnTimer(nTimerId); return;
    }
}

void CWndLoading::Draw(ICanvas* pCanvas, const RECT& rcClip)
{
    XMainWnd::Draw(pCanvas, rcClip);
    if (!IsVisible() || !m_pPreview)
        return;
    // Drawn from the highest number down, so where neighbours overlap the left one lies on top.
    // After three ticks figures 3, 2 and 1 stand at x = 512, 362 and 212.
    for (int32_t i = FIGURES; i >= 1; --i)
        if (i <= m_lTicks)
            m_pPreview->Draw(pCanvas, FigurePoint(i), FIGURE_DRAW_FLAGS, 0);
}

POINT CWndLoading::FigurePoint(int32_t i)
{
    // Counted back from the right end: figure 5 stands at 812, figure 1 at 812 - 4 * 150 = 212.
    return POINT{FIGURE_RIGHT_X - (FIGURES - i) * FIGURE_STEP, FIGURE_Y};
}

void CWndLoading::ReleasePreview()
{
    if (m_pPreview)
        m_pPreview->Release();
    m_pPreview = nullptr;
}

void CWndLoading::RemoveTimers()
{
    m_TickTimer.Stop();
    m_BlinkTimer.Stop();
}
