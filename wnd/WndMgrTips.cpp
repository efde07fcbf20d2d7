// The window manager's hints: tooltips, the tip bar's tips, the hand hints, and the story's
// word before a player's action.
#include "common/GlobalSetting.h"
#include "scene/SceneMgr.h"
#include "scene/StoryEvent.h"
#include "ui/ToolTip.h"
#include "wnd/WndMgr.h"
#include "wnd/WndPlainTips.h"
#include "world/Goods.h"
#include "world/WndId.h"

namespace {

constexpr int32_t TOOLTIP_KIND_GOODS = 2;

// Until the tooltip makers come, goods show their name and nothing else has a text.
const char* StandInToolTipText(const void* pObject, int32_t lKind)
{
    if (lKind == TOOLTIP_KIND_GOODS && pObject)
        return static_cast<const CGoods*>(pObject)->GetName();
    return nullptr;
}

}  // namespace

void CWndMgr::ShowToolTip(const void* pObject, intptr_t, const RECT& rcCtrl, int32_t lKind)
{
    XToolTip* pToolTip = m_pToolTips[0];
    if (!pToolTip)
        return;
    const char* szText = StandInToolTipText(pObject, lKind);
    if (!szText) {
        pToolTip->Hide();
        return;
    }
    pToolTip->SetText(szText);
    pToolTip->FitToContent();
    // Beside the control's left edge, or its right one where the left has no room.
    POINT pt{rcCtrl.left - pToolTip->GetWidth(), rcCtrl.top};
    if (pt.x < 0)
        pt.x = rcCtrl.right;
    pToolTip->Show(&pt);
    // The comparison windows belong to the shared tooltip's last goods.
    for (XToolTip* pCompare : {m_pToolTips[1], m_pToolTips[2]})
        if (pCompare)
            pCompare->Hide();
}

void CWndMgr::HideToolTip()
{
    for (XToolTip* pToolTip : m_pToolTips)
        if (pToolTip)
            pToolTip->Hide();
}

CWndPlainInfo* CWndMgr::InfoWnd()
{
    return dynamic_cast<CWndPlainInfo*>(GetWnd(ToInt(WndId::Info)));
}

CWndPlainHand* CWndMgr::HandWnd()
{
    return dynamic_cast<CWndPlainHand*>(GetWnd(ToInt(WndId::Hand)));
}

void CWndMgr::SetInfoOffset(int32_t lPixels)
{
    if (CWndPlainInfo* pInfo = InfoWnd())
        pInfo->SetBottomOffset(lPixels);
}

void CWndMgr::SetTipID(int32_t lTipId, int32_t lSeconds)
{
    if (CWndPlainInfo* pInfo = InfoWnd())
        pInfo->SetTipID(lTipId, lSeconds);
}

void CWndMgr::ClearTipID()
{
    if (CWndPlainInfo* pInfo = InfoWnd())
        pInfo->ClearTipID();
}

void CWndMgr::SetFixedTip(int32_t lTipId, ITipClickListener* pListener)
{
    if (CWndPlainInfo* pInfo = InfoWnd())
        pInfo->SetFixedTip(lTipId, pListener);
}

void CWndMgr::ClearFixedTip()
{
    if (CWndPlainInfo* pInfo = InfoWnd())
        pInfo->ClearFixedTip();
}

void CWndMgr::AddHand(const ST_HandTip& hint, int32_t lWidth)
{
    if (CWndPlainHand* pHand = HandWnd())
        pHand->AddHand(hint, lWidth);
}

void CWndMgr::ShowHand(int32_t lDirection, int32_t x, int32_t y, int32_t lTipId, int32_t lWidth)
{
    AddHand(ST_HandTip{lTipId, lDirection, x, y}, lWidth);
}

void CWndMgr::ClearHand()
{
    if (CWndPlainHand* pHand = HandWnd())
        pHand->ClearHand();
}

int CWndMgr::SendStoryEvent(int32_t lEvent, intptr_t a, intptr_t b)
{
    // A stopped world takes no summons and no skills, whatever the story would say.
    const bool bWorldAction = lEvent >= static_cast<int32_t>(StoryEventId::SummonDrag) &&
        lEvent <= static_cast<int32_t>(StoryEventId::PlayerSkill);
    if (bWorldAction && g_GlobalSetting.m_bWorldPaused)
        return 0;
    return g_pSceneMgr->SendStoryEvent(lEvent, static_cast<int16_t>(a), static_cast<int16_t>(b));
}
