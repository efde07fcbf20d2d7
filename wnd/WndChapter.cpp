/*
 * Builds the chapter map from script templates and keeps its tabs, title, picture and thumbnails
 * on one chosen chapter. Start-up, a tab press and the scene-phase event all lead to
 * ChooseChapter, which stores the index both here and in g_GlobalSetting before OnUpdateWnd turns
 * it into scene numbers. Create must have succeeded by then, because the tabs, title and
 * thumbnails are used without null checks.
 */
#include "wnd/WndChapter.h"

#include <algorithm>
#include <cstdio>

#include "common/GlobalSetting.h"
#include "engine/Canvas.h"
#include "engine/ResMgr.h"
#include "platform/win/WinApi.h"
#include "scene/SceneId.h"
#include "scene/SceneMgr.h"
#include "scene/UserMgr.h"
#include "ui/ImageLoader.h"
#include "ui/UIHelpers.h"
#include "wnd/ButtonPage.h"
#include "wnd/CtlFactory.h"
#include "wnd/SubWndScene.h"
#include "wnd/WndMgr.h"
#include "wnd/WndTexts.h"
#include "world/WndId.h"

namespace {

int32_t FirstScene(int32_t lChapter)
{
    return (lChapter + FIRST_CHAPTER_HUNDREDS) * SCENES_PER_CHAPTER + 1;
}

}  // namespace

CWndChapter::~CWndChapter()
{
    g_pWndMgr->UnSubEvent(GetID(), ToInt(WndEventId::ScenePhase));
}

bool CWndChapter::Create(int nWndId)
{
    if (!CCtlFactory::CreateGameWnd(this, nWndId))
        return false;
    CCtlLookup find(this);
    m_pTitle = find.Get<XControlBase>(CHILD_TITLE);
    if (!find.IsComplete())
        return false;
    IResNode* pTab = CCtlFactory::GetScriptNode(TAB_TEMPLATE);
    // Pages count from 0 while captions count from 1. The offset is added to the template's place,
    // so tab 2 stands 280 pixels to the right of tab 0.
    for (int i = 0; i < TABS; ++i) {
        m_Tabs[i] = dynamic_cast<XButton_Page*>(g_CtlFactory.CreateCtl(this, pTab, FIRST_TAB_ID + i));
        if (!m_Tabs[i])
            return false;
        m_Tabs[i]->SetPage(i);
        m_Tabs[i]->SetListener(this);
        char szCaption[32];
        std::snprintf(szCaption, sizeof(szCaption), GetWndText(WndTextId::ChapterName), i + 1);
        m_Tabs[i]->SetCaption(szCaption);
        m_Tabs[i]->Offset(i * TAB_STEP, 0);
    }
    IResNode* pScene = CCtlFactory::GetScriptNode(SCENE_TEMPLATE);
    for (int i = 0; i < SCENES; ++i) {
        m_Scenes[i] = dynamic_cast<XSubWnd_Scene*>(g_CtlFactory.CreateCtl(this, pScene, FIRST_SCENE_ID + i));
        if (!m_Scenes[i])
            return false;
        // Row by row, four to a row: index 6 is column 2 of row 1, so it moves 326 right and 109
        // down.
        m_Scenes[i]->Offset((i % SCENE_COLUMNS) * SCENE_STEP_X, (i / SCENE_COLUMNS) * SCENE_STEP_Y);
        m_Scenes[i]->SetScene(0);
    }
    Show(false);
    g_pWndMgr->SubEvent(nWndId, ToInt(WndEventId::ScenePhase));
    return true;
}

int CWndChapter::OnInit()
{
    const int nAnswer = XGeneralWnd::OnInit();
    ChooseChapter(0);
    return nAnswer;
}

int CWndChapter::OnWndEvent(int nEvent, intptr_t, intptr_t)
{
    if (nEvent != ToInt(WndEventId::ScenePhase))
        return 1;
    if (g_GlobalSetting.GetScenePhase() != ScenePhase::ChapterSelect) {
        g_pWndMgr->ShowWnd(GetID(), false);
        return 1;
    }
    g_GlobalSetting.m_lChapter = std::clamp(g_GlobalSetting.m_lChapter, 0, CHAPTER_LAST);
    ChooseChapter(g_GlobalSetting.m_lChapter);
    g_pWndMgr->ShowWnd(GetID(), true);
    return 1;
}

void CWndChapter::ChooseChapter(int32_t lChapter)
{
    // The value indexes m_Tabs below, so it is brought within 0 to 4 first; 7 becomes 4.
    lChapter = std::clamp(lChapter, 0, CHAPTER_LAST);
    for (XButton_Page* pTab : m_Tabs)
        pTab->Enable(true);
    m_lChapter = lChapter;
    g_GlobalSetting.m_lChapter = lChapter;
    m_Tabs[lChapter]->Enable(false);
    char szText[32];
    std::snprintf(szText, sizeof(szText), GetWndText(WndTextId::ChapterName), lChapter + 1);
    m_pTitle->SetCaption(szText);
    char szPicture[32];
    std::snprintf(szPicture, sizeof(szPicture), "ChapterView\\%d.jpg", lChapter);
    // The new picture is taken before the old one is let go. Choosing the same chapter again can
    // give the same bitmap, which must not be dropped while it is still shown.
    IBitmap* pOld = m_pPicture;
    m_pPicture = HoldImage(CImageLoader::Get()->Load(szPicture));
    if (pOld != m_pPicture)
        DropImage(pOld);
    OnUpdateWnd(0, 0);
}

void CWndChapter::OnHeadClick(XControlBase* pButton, intptr_t, intptr_t)
{
    // The pressed control is matched by pointer, so one that is not a tab changes nothing.
    for (XButton_Page* pTab : m_Tabs)
        if (pTab == pButton)
            ChooseChapter(pTab->GetPage());
}

void CWndChapter::OnUpdateWnd(intptr_t, intptr_t)
{
    const int32_t lFirst = FirstScene(m_lChapter);
    for (int i = 0; i < SCENES; ++i)
        m_Scenes[i]->SetScene(lFirst + i);
}

void CWndChapter::DrawBackground(ICanvas* pCanvas, const RECT& rcClip)
{
    XGeneralWnd::DrawBackground(pCanvas, rcClip);
    if (!m_pPicture)
        return;
    // Summed in 64 bits so that extreme window positions cannot overflow before ClampToRect.
    const int64_t llLeft = int64_t{m_rcRect.left} + PICTURE_X;
    const int64_t llTop = int64_t{m_rcRect.top} + PICTURE_Y;
    const RECT rcPicture = ClampToRect(llLeft, llTop, llLeft + m_pPicture->GetWidth(), llTop + m_pPicture->GetHeight());
    RECT rc;
    // The source offset skips what the clip cuts off: a picture starting at x 126 with a clip from
    // 200 is read from column 74.
    if (IntersectRect(&rc, &rcPicture, &rcClip))
        m_pPicture->DrawRect(pCanvas, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, rc.left - rcPicture.left,
                             rc.top - rcPicture.top, IsMask() ? DRAW_COLORKEY : 0);
}

