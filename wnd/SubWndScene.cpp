/*
 * Builds a thumbnail button for one scene, loads its pictures and enters the scene on a press.
 * Create binds the name label, and must succeed before SetScene, which writes to that label
 * untested. SetScene stores the id and sets visibility, looks and enabled state; drawing and mouse
 * presses then work from that state.
 */
#include "wnd/SubWndScene.h"

#include <cstdio>

#include "common/GlobalSetting.h"
#include "engine/Canvas.h"
#include "platform/win/WinApi.h"
#include "scene/SceneMgr.h"
#include "scene/UserMgr.h"
#include "ui/ImageLoader.h"
#include "ui/UIHelpers.h"
#include "wnd/CtlFactory.h"

bool XSubWnd_Scene::Create(XControlBase* pParent, IResNode* pNode, int nIndex)
{
    // The frame under "src" stands for every state of the button, so pressing keeps it.
    static constexpr ST_CtlCreateSteps STEPS{false,
                                             [](XControlBase* pCtl, IResNode*) {
                                                 auto* p = static_cast<XSubWnd_Scene*>(pCtl);
                                                 p->SetUpImage(p->GetBackImage());
                                                 return true;
                                             },
                                             true, [](XControlBase* pCtl) {
                                                 auto* p = static_cast<XSubWnd_Scene*>(pCtl);
                                                 CCtlLookup find(p);
                                                 p->m_pName = find.Get<XControlBase>(NAME_ID);
                                                 return find.IsComplete();
                                             }};
    return CCtlFactory::CreateSteps(this, pParent, pNode, nIndex, STEPS);
}

void XSubWnd_Scene::SetScene(int32_t lSceneId)
{
    m_lSceneId = lSceneId;
    const SceneInfo* pScene = g_pSceneMgr->FindScene(lSceneId);
    // An unknown id leaves the looks, caption and enabled state of the scene before it in place;
    // only the stored id and visibility change.
    if (!pScene) {
        Show(false);
        return;
    }
    Show(true);
    for (int i = 0; i < LOOK_COUNT; ++i) {
        char szName[64];
        // Scene 12 with look 2 gives "SceneView\1202.jpg": the id, a literal 0, then the look.
        std::snprintf(szName, sizeof(szName), "SceneView\\%d0%d.jpg", lSceneId, i);
        IBitmap* pOld = m_pLooks[i];
        m_pLooks[i] = HoldImage(CImageLoader::Get()->Load(szName));
        if (pOld != m_pLooks[i])
            DropImage(pOld);
    }
    m_pName->SetCaption(pScene->m_szName);
    // The user value is asked for only with a profile current. With a MaxScene of 5, scene 5 is
    // enabled and scene 6 is not.
    const bool bReached = !g_GlobalSetting.m_CurUser.IsEmpty() &&
                          lSceneId <= g_pUserMgr->GetUserValue(UserValue::MaxScene);
    Enable(bReached);
}

IBitmap* XSubWnd_Scene::GetShownPicture()
{
    // Tested before the hover, so a disabled scene does not brighten under the mouse.
    if (!IsEnabled())
        return m_pLooks[LOOK_DISABLED];
    return m_pLooks[IsHover() ? LOOK_HIGHLIGHT : LOOK_NORMAL];
}

void XSubWnd_Scene::DrawBackground(ICanvas* pCanvas, const RECT& rcClip)
{
    if (IBitmap* pPicture = GetShownPicture()) {
        // A script may place the thumbnail anywhere in int.
        const int64_t llLeft = int64_t{m_rcRect.left} + PICTURE_OFFSET;
        const int64_t llTop = int64_t{m_rcRect.top} + PICTURE_OFFSET;
        const RECT rcPicture =
            ClampToRect(llLeft, llTop, llLeft + pPicture->GetWidth(), llTop + pPicture->GetHeight());
        RECT rc;
        // Only the part inside the clip is drawn. With the picture's left at 102 and the clip's at
        // 110, drawing starts 8 pixels into the picture.
        if (IntersectRect(&rc, &rcPicture, &rcClip))
            pPicture->DrawRect(pCanvas, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top,
                               rc.left - rcPicture.left, rc.top - rcPicture.top, IsMask() ? DRAW_COLORKEY : 0);
    }
    // The frame, when the script gives one, lies over the view.
    if (m_pBackImage)
        XControlBase::DrawBackground(pCanvas, rcClip);
}

int XSubWnd_Scene::OnMouseDown(int nButton, int nMods, int x, int y)
{
    XButton::OnMouseDown(nButton, nMods, x, y);
    // Looked up again because SetScene can leave the button enabled while holding an id that has
    // no scene.
    if (IsEnabled() && g_pSceneMgr->FindScene(m_lSceneId))
        g_pSceneMgr->EnterScene(m_lSceneId);
    return 0;
}
