/*
 * Keeps the row of summon heads and the energy label up to date and fits the window to the number
 * of heads. Events drive it: goods refresh the heads, energy refreshes the label, and a ready
 * battle does a full layout before the window is shown. Layout shares its result through
 * g_GlobalSetting, where it leaves the energy icon's corner as the target point.
 */
#include "wnd/WndHeroHead.h"

#include "common/GlobalSetting.h"
#include "engine/ResMgr.h"
#include "scene/HeroMgr.h"
#include "scene/HeroMgrHead.h"
#include "scene/SceneInfo.h"
#include "scene/SceneMgr.h"
#include "scene/UserMgr.h"
#include "ui/Label.h"
#include "wnd/ButtonHead.h"
#include "wnd/CtlFactory.h"
#include "wnd/WndMgr.h"
#include "world/WndId.h"

namespace {

constexpr WndEventId EVENTS[] = {WndEventId::HeroEnergy, WndEventId::Goods, WndEventId::ScenePhase};

}  // namespace

CWndHeroHead::~CWndHeroHead()
{
    for (WndEventId eEvent : EVENTS)
        g_pWndMgr->UnSubEvent(GetID(), ToInt(eEvent));
}

bool CWndHeroHead::Create(int nWndId)
{
    if (!CCtlFactory::CreateGameWnd(this, nWndId))
        return false;
    CCtlLookup find(this);
    m_pEnergy = find.Get<XLabel>(CHILD_ENERGY);
    m_pEnergyIcon = find.Get<XControlBase>(CHILD_ENERGY_ICON);
    if (!find.IsComplete())
        return false;
    IResNode* pTemplate = CCtlFactory::GetScriptNode(HEAD_TEMPLATE);
    for (int i = 0; i < HEAD_COUNT; ++i) {
        m_Heads[i] = dynamic_cast<XButton_WndHeadHead*>(g_CtlFactory.CreateCtl(this, pTemplate, FIRST_HEAD_ID + i));
        if (!m_Heads[i])
            return false;
        m_Heads[i]->SetHero(HEAD_CLASSES[i]);
    }
    // One pixel less than the head's width, so neighbouring heads overlap by a pixel. Layout
    // multiplies by this step and must come after it.
    m_nStep = m_Heads[0]->GetWidth() - 1;
    Layout();
    Show(false);
    for (WndEventId eEvent : EVENTS)
        g_pWndMgr->SubEvent(nWndId, ToInt(eEvent));
    return true;
}

int CWndHeroHead::OnWndEvent(int nEvent, intptr_t, intptr_t)
{
    switch (static_cast<WndEventId>(nEvent)) {
    case WndEventId::Goods:
        for (XButton_WndHeadHead* pHead : m_Heads)
            pHead->OnUpdateWnd(0, 0);
        break;
    case WndEventId::HeroEnergy: OnUpdateWnd(0, 0); break;
    case WndEventId::ScenePhase:
        if (g_GlobalSetting.GetScenePhase() == ScenePhase::BattleReady) {
            OnUpdateWnd(0, 0);
            Layout();
            g_pWndMgr->ShowWnd(GetID(), true);
        }
        break;
    default: break;
    }
    return 1;
}

void CWndHeroHead::OnUpdateWnd(intptr_t, intptr_t)
{
    m_pEnergy->SetCaptionInt(g_pHeroMgr->GetEnergy());
    Invalidate(nullptr);
}

bool CWndHeroHead::IsHeadAvailable(int32_t lClass)
{
    // The special head depends on the scene and has no level in the profile, so it is decided
    // before GetHeroLv is asked. The loaded check guards the read of the scene info.
    if (lClass == FIFTH_HEAD)
        return g_pSceneMgr->IsSceneLoaded() && !g_pSceneMgr->GetSceneInfo().m_bNoSpecialHead;
    return g_pUserMgr->GetHeroLv(lClass) >= 1;
}

void CWndHeroHead::Layout()
{
    int nCount = 0;
    for (XButton_WndHeadHead* pHead : m_Heads) {
        const bool bShow = IsHeadAvailable(pHead->GetHero());
        pHead->Show(bShow);
        nCount += bShow ? 1 : 0;
    }
    if (nCount != m_nShown) {
        m_nShown = nCount;
        const int nOldLeft = m_rcRect.left;
        RECT rc = m_rcRect;
        // With a step of 60 and three heads the left edge is 1024 - (3 * 60 + 83) = 761.
        rc.left = SCREEN_RIGHT - (nCount * m_nStep + EXTRA_WIDTH);
        rc.right = SCREEN_RIGHT;
        SetRect(rc);
        const int dx = rc.left - nOldLeft;
        // Shifts the scripted children by as much as the left edge moved. The walk ends at the
        // first unused id, so their ids must run from 0 without a gap; the heads, from 100 on, are
        // left out and placed below.
        for (int nId = 0; nId < MOVED_CHILDREN_MAX; ++nId) {
            XControlBase* pChild = GetChild(nId);
            if (!pChild)
                break;
            pChild->Offset(dx, 0);
        }
    }
    // Placed again even at the same count: another set of heads may show, one that stood
    // hidden where the last layout left it.
    int k = 0;
    for (XButton_WndHeadHead* pHead : m_Heads) {
        if (!pHead->IsVisible())
            continue;
        RECT rcHead;
        pHead->GetRect(&rcHead);
        // k advances only for visible heads, so hidden ones leave no hole: from a left edge of 761
        // and a step of 60 they stand at 835, 895 and 955.
        pHead->MoveTo(m_rcRect.left + HEADS_LEFT + k++ * m_nStep, rcHead.top);
    }
    // Read last, because the move above may have shifted the icon.
    RECT rcIcon;
    m_pEnergyIcon->GetRect(&rcIcon);
    g_GlobalSetting.m_ptEnergyTarget = POINT{rcIcon.left, rcIcon.top};
}
