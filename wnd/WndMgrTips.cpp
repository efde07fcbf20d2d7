// The window manager's hints: tooltips, the tip bar's tips, the hand hints, and the story's
// word before a player's action.
#include "common/GlobalSetting.h"
#include "scene/SceneMgr.h"
#include "scene/StoryEvent.h"
#include "wnd/ToolTipMaker.h"
#include "wnd/ToolTipWnd.h"
#include "wnd/WndHand.h"
#include "wnd/WndInfo.h"
#include "wnd/WndMgr.h"
#include "world/WndId.h"

namespace {

// The wrap width of each tooltip kind; skills wrap, goods keep one line per fact.
constexpr int TOOLTIP_WIDTHS[TOOLTIP_KIND_COUNT] = {-1, 300, -1};

}  // namespace

void CWndMgr::ShowToolTip(const void* pObject, intptr_t lArg, const RECT& rcCtrl, int32_t lKind)
{
    CToolTipWnd* pToolTip = m_pToolTips[0];
    if (!pToolTip)
        return;
    // The makers give an empty text for what has none.
    const char* szText = CToolTipMaker::Build(pObject, lArg, lKind);
    if (!szText || !*szText) {
        pToolTip->Hide();
        return;
    }
    pToolTip->SetTextEx(szText, TOOLTIP_WIDTHS[lKind]);
    // Beside the control's left edge, or its right one where the left has no room.
    const int64_t llLeft = int64_t{rcCtrl.left} - pToolTip->GetWidth();
    const POINT pt{llLeft < 0 ? rcCtrl.right : static_cast<LONG>(llLeft), rcCtrl.top};
    pToolTip->Show(&pt);
    pToolTip->ShowCompare(pObject, lKind);
}

void CWndMgr::HideToolTip()
{
    for (CToolTipWnd* pToolTip : m_pToolTips)
        if (pToolTip)
            pToolTip->Hide();
}

CWndInfo* CWndMgr::InfoWnd()
{
    return dynamic_cast<CWndInfo*>(GetWnd(ToInt(WndId::Info)));
}

CWndHand* CWndMgr::HandWnd()
{
    return dynamic_cast<CWndHand*>(GetWnd(ToInt(WndId::Hand)));
}

void CWndMgr::SetInfoOffset(int32_t lPixels)
{
    if (CWndInfo* pInfo = InfoWnd())
        pInfo->SetBottomOffset(lPixels);
}

void CWndMgr::SetTipID(int32_t lTipId, int32_t lSeconds)
{
    if (CWndInfo* pInfo = InfoWnd())
        pInfo->SetTipID(lTipId, lSeconds);
}

void CWndMgr::ClearTipID()
{
    if (CWndInfo* pInfo = InfoWnd())
        pInfo->ClearTipID();
}

void CWndMgr::SetFixedTip(int32_t lTipId, ITipClickListener* pListener)
{
    CWndInfo* pInfo = InfoWnd();
    m_bTipAwaitsClick = pInfo && pListener;
    // A tip that waits for its click takes every mouse position: what the cursor carries would
    // hang there, undroppable, over the tip's words. It goes back as a right click puts it.
    if (m_bTipAwaitsClick)
        ClearCursorItem();
    if (pInfo)
        pInfo->SetFixedTip(lTipId, pListener);
}

void CWndMgr::ClearFixedTip()
{
    m_bTipAwaitsClick = false;
    if (CWndInfo* pInfo = InfoWnd())
        pInfo->ClearFixedTip();
}

void CWndMgr::AddHand(const ST_HandTip& hint, int32_t lWidth)
{
    if (CWndHand* pHand = HandWnd())
        pHand->AddHand(hint, lWidth);
}

void CWndMgr::ShowHand(int32_t lDirection, int32_t x, int32_t y, int32_t lTipId, int32_t lWidth)
{
    AddHand(ST_HandTip{lTipId, lDirection, x, y}, lWidth);
}

void CWndMgr::ClearHand()
{
    if (CWndHand* pHand = HandWnd())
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
