/*
 * Runs the bag window: a grid showing the bag's goods and two buttons, one to sort them and one to
 * take up the sell tool. Create ties the boxes to adapters and to the bag handler, and then
 * subscribes to the goods event, on which OnUpdateWnd refills the boxes from the container. Hiding
 * the window outside a level saves the user's data.
 */
#include "wnd/WndBag.h"

#include "common/CursorItem.h"
#include "common/EngineGlobals.h"
#include "common/GlobalSetting.h"
#include "engine/Log.h"
#include "scene/SceneMgr.h"
#include "scene/UserMgr.h"
#include "ui/Button.h"
#include "wnd/CtlFactory.h"
#include "wnd/ItemBox.h"
#include "wnd/ItemBoxAdapter.h"
#include "wnd/ViewBoxMgr.h"
#include "wnd/WndMgr.h"
#include "world/Goods.h"
#include "world/HeroDataHost.h"
#include "world/WndId.h"

namespace {

constexpr int32_t TIP_SECONDS = 1;
constexpr unsigned char GBK_LEAD_MIN = 0x81;
constexpr char FULL_WIDTH_COMMA[] = "\xA3\xAC";

}  // namespace

CWndBag::~CWndBag()
{
    g_pWndMgr->UnSubEvent(GetID(), ToInt(WndEventId::Goods));
}

// Steps by whole characters, so the comma's bytes are not matched across two of them: in B0 A3 AC
// D7 the pairs are B0 A3 and AC D7, and nothing is replaced. Null gives an empty string.
std::string CWndBag::WithPlainCommas(const char* szText)
{
    std::string str;
    for (const char* p = szText ? szText : ""; *p;) {
        // A lead byte right before the end is copied alone, so the step does not jump over the
        // terminator.
        const bool bDouble = static_cast<unsigned char>(p[0]) >= GBK_LEAD_MIN && p[1] != '\0';
        if (bDouble && p[0] == FULL_WIDTH_COMMA[0] && p[1] == FULL_WIDTH_COMMA[1])
            str += ',';
        else
            str.append(p, bDouble ? 2 : 1);
        p += bDouble ? 2 : 1;
    }
    return str;
}

bool CWndBag::Create(int nWndId)
{
    if (!CCtlFactory::CreateGameWnd(this, nWndId))
        return false;
    CCtlLookup find(this);
    m_pGrid = find.Get<XViewBoxMgr>(CHILD_GRID);
    m_pArrange = find.Get<XButton>(CHILD_ARRANGE);
    m_pSell = find.Get<XButton>(CHILD_SELL);
    if (!find.IsComplete())
        return false;
    for (int i = 0; i < m_pGrid->GetBoxCount(); ++i)
        m_pGrid->GetBox(i)->SetAdapter(new XGoodsBoxAdapter);
    m_pGrid->SetHandler(&m_BagHandler);
    Bag();
    for (XButton* pButton : {m_pArrange, m_pSell})
        pButton->SetToolTipText(WithPlainCommas(pButton->GetToolTipText()).c_str());
    m_pArrange->m_sigClick.connect(this, &CWndBag::OnArrange);
    m_pSell->m_sigClick.connect(this, &CWndBag::OnSell);
    Show(false);
    // Subscribed last, when the grid and its adapters are there for OnUpdateWnd to fill.
    g_pWndMgr->SubEvent(nWndId, ToInt(WndEventId::Goods));
    return true;
}

CContainer* CWndBag::Bag()
{
    // Asked for anew at each call, and handed to the grid even when null, so the handler's drops
    // and sales work on the same container.
    CContainer* pBag = g_pUserMgr->GetContainer(CONTAINER_BAG);
    m_pGrid->SetContainer(pBag);
    return pBag;
}

int CWndBag::OnWndEvent(int nEvent, intptr_t, intptr_t)
{
    if (nEvent == ToInt(WndEventId::Goods))
        OnUpdateWnd(0, 0);
    return 1;
}

void CWndBag::OnUpdateWnd(intptr_t, intptr_t)
{
    CContainer* pBag = Bag();
    // Box i shows location i of the bag; without a bag the boxes are emptied.
    for (int i = 0; i < m_pGrid->GetBoxCount(); ++i)
        if (auto* pAdapter = dynamic_cast<XGoodsBoxAdapter*>(m_pGrid->GetAdapter(i)))
            pAdapter->SetGoods(pBag ? pBag->GetGoods(i) : nullptr);
    // The veils over goods the shown hero cannot wear follow the hero.
    Invalidate(nullptr);
}

void CWndBag::OnArrange()
{
    if (g_pSceneMgr->IsInLevel()) {
        g_pWndMgr->SetTipID(static_cast<int32_t>(BoxTip::BagInLevel), TIP_SECONDS);
        return;
    }
    // Carried goods are named by the box they came from, which the sort fills anew.
    if (g_pWndMgr->GetCursorItemType() == CURSOR_ITEM_GOODS)
        g_pWndMgr->ClearCursorItem();
    // No box is refilled here; that is left to OnUpdateWnd.
    if (CContainer* pBag = Bag())
        pBag->ArrangeGoods();
}

void CWndBag::OnSell()
{
    if (g_pSceneMgr->IsInLevel()) {
        g_pWndMgr->SetTipID(static_cast<int32_t>(BoxTip::BagInLevel), TIP_SECONDS);
        return;
    }
    // The tool carries no data, as it names no box: the sale takes the goods of the box under the
    // mouse.
    auto* pTool = new CCursorItem;
    pTool->SetType(CURSOR_ITEM_SELL_TOOL);
    g_pWndMgr->SetCursorItemByIndex(CURSOR_SELL, pTool);
}

// The save is tried only on hiding outside a level. Whether a user is loaded is tested after it
// and decides just if a failure is logged.
void CWndBag::OnShow(bool bShow)
{
    XMainWnd::OnShow(bShow);
    // With no profile loaded yet (the windows made at start, the profile window's first start)
    // there is nothing to save.
    if (!bShow && !g_pSceneMgr->IsInLevel() && !g_pUserMgr->SaveUserData() && g_GlobalSetting.m_bUserLoaded)
        KX_ERROR("CWndBag::OnShow, the goods were not saved");
}
