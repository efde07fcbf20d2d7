/*
 * Shows one hero at a time and keeps the panel, the bag and the skill page in step with that
 * choice. The choice lives in g_GlobalSetting, not in the window: SelectHero writes it, and the
 * refresh and the painting read it back through CurHero. Level events, goods events and head
 * clicks all lead to OnUpdateWnd, which fills the panel again from the profile, the config tables
 * and the hero's creature. The figure is drawn apart from that, in Paint.
 */
#include "wnd/WndHero.h"

#include <cstdio>

#include "common/GlobalSetting.h"
#include "display/CreaturePreView.h"
#include "engine/Canvas.h"
#include "engine/ResMgr.h"
#include "scene/HeroMgr.h"
#include "scene/UserMgr.h"
#include "ui/Button.h"
#include "ui/ProgressBar.h"
#include "wnd/ButtonHead.h"
#include "wnd/CtlFactory.h"
#include "wnd/ItemBox.h"
#include "wnd/ItemBoxAdapter.h"
#include "wnd/ViewBoxMgr.h"
#include "wnd/WndMgr.h"
#include "world/Actor.h"
#include "world/ConfigMgr.h"
#include "world/Creature.h"
#include "world/Goods.h"
#include "world/WndId.h"
#include "world/WndMsgId.h"

namespace {

// Create subscribes from this table and the destructor unsubscribes from it, so an event added
// here is covered on both sides.
constexpr WndEventId EVENTS[] = {WndEventId::HeroLevels, WndEventId::Goods, WndEventId::ScenePhase};
constexpr int BAG = ToInt(WndId::Bag);
constexpr int SKILL = ToInt(WndId::Skill);
constexpr double PER_TEN_THOUSAND_TO_PER_CENT = 0.01;

int32_t CurHero()
{
    return g_GlobalSetting.m_lHeroIndex;
}

}  // namespace

CWndHero::~CWndHero()
{
    for (WndEventId e : EVENTS)
        g_pWndMgr->UnSubEvent(GetID(), ToInt(e));
}

bool CWndHero::Create(int nWndId)
{
    if (!CCtlFactory::CreateGameWnd(this, nWndId))
        return false;
    CCtlLookup find(this);
    m_pClose = find.Get<XButton>(CHILD_CLOSE);
    m_pEquip = find.Get<XViewBoxMgr>(CHILD_EQUIP);
    m_pName = find.Get<XControlBase>(CHILD_NAME);
    m_pDesc = find.Get<XControlBase>(CHILD_DESC);
    m_pExp = find.Get<XProgressBar>(CHILD_EXP);
    m_pLevel = find.Get<XControlBase>(CHILD_LEVEL);
    m_pMaxHP = find.Get<XControlBase>(CHILD_MAX_HP);
    m_pAttack = find.Get<XControlBase>(CHILD_ATTACK);
    m_pDefence = find.Get<XControlBase>(CHILD_DEFENCE);
    m_pReduction = find.Get<XControlBase>(CHILD_REDUCTION);
    if (!find.IsComplete())
        return false;
    IResNode* pTemplate = CCtlFactory::GetScriptNode(SELECTOR_TEMPLATE);
    for (int i = 0; i < SELECTORS; ++i) {
        auto* pSelector = dynamic_cast<XButton_Head*>(g_CtlFactory.CreateCtl(this, pTemplate, FIRST_SELECTOR_ID + i));
        if (!pSelector)
            return false;
        // The offset is added to the template's place: the third selector, i = 2, moves by 24
        // across and 2 * 128 + 46 = 302 down.
        pSelector->Offset(SELECTOR_DX, i * SELECTOR_STEP + SELECTOR_DY);
        pSelector->SetHeroClass(SELECTOR_CLASSES[i]);
        pSelector->SetListener(this);
        m_Selectors[i] = pSelector;
    }
    // The boxes need their goods adapters before the first refresh, because OnUpdateWnd skips a
    // box whose adapter is not an XGoodsBoxAdapter.
    for (int i = 0; i < m_pEquip->GetBoxCount(); ++i)
        m_pEquip->GetBox(i)->SetAdapter(new XGoodsBoxAdapter);
    m_pEquip->SetHandler(&m_EquipHandler);
    m_pEquip->SetContainer(g_pUserMgr->GetContainer(CurHero()));
    m_pClose->m_sigClick.connect(this, &CWndHero::OnCloseClick);
    Show(false);
    // Subscribing comes after the last check that can fail, so a failed Create leaves no
    // subscription of its own behind.
    for (WndEventId e : EVENTS)
        g_pWndMgr->SubEvent(nWndId, ToInt(e));
    return true;
}

int CWndHero::OnInit()
{
    SelectHero(m_Selectors[0]);
    return XGeneralWnd::OnInit();
}

int CWndHero::OnWndEvent(int nEvent, intptr_t, intptr_t)
{
    switch (nEvent) {
    case ToInt(WndEventId::HeroLevels):
    case ToInt(WndEventId::Goods): OnUpdateWnd(0, 0); break;
    case ToInt(WndEventId::ScenePhase):
        if (g_GlobalSetting.GetScenePhase() == ScenePhase::TitleMenu)
            Show(false);
        else if (g_GlobalSetting.GetScenePhase() == ScenePhase::Intro)
            SelectHero(m_Selectors[0]);
        break;
    case WND_MSG_OPEN: TogglePage(BAG, SKILL); break;
    // Here 257 is the skill page's button, which opens its page as 256 opens the bag.
    case WND_MSG_CLOSE: TogglePage(SKILL, BAG); break;
    default: break;
    }
    return 1;
}

void CWndHero::TogglePage(int nPage, int nOther)
{
    // With panel and bag open, a second bag message closes the panel, and OnShow takes the bag
    // along. With the skill page open instead, the same message falls through and swaps the pages.
    // A page standing open without the panel also falls through, and the panel joins it.
    if (IsVisible() && g_pWndMgr->IsWndVisible(nPage)) {
        g_pWndMgr->ShowWnd(GetID(), false);
        return;
    }
    g_pWndMgr->ShowWnd(nOther, false);
    g_pWndMgr->ShowWnd(nPage, true);
    g_pWndMgr->ShowWnd(GetID(), true);
}

int CWndHero::Close()
{
    Show(false);
    return 1;
}

void CWndHero::OnShow(bool bShow)
{
    XGeneralWnd::OnShow(bShow);
    if (bShow)
        return;
    g_pWndMgr->ShowWnd(BAG, false);
    g_pWndMgr->ShowWnd(SKILL, false);
}

void CWndHero::OnHeadClick(XControlBase* pButton, intptr_t, intptr_t)
{
    // Selectors are matched by pointer, so a click from another control selects nothing.
    for (XButton_Head* pSelector : m_Selectors)
        if (pSelector == pButton)
            SelectHero(pSelector);
}

void CWndHero::SelectHero(XButton_Head* pSelector)
{
    // The order matters: the carried item is cleared while the old hero is still current, and the
    // new index is written before the three updates, since OnUpdateWnd reads it through CurHero.
    // Deselecting all heads first leaves just the chosen one lit.
    g_pWndMgr->ClearCursorItem();
    for (XButton_Head* p : m_Selectors)
        p->SetSelected(false);
    g_GlobalSetting.m_lHeroIndex = pSelector->GetHeroClass();
    pSelector->SetSelected(true);
    OnUpdateWnd(0, 0);
    g_pWndMgr->UpdateWnd(BAG, 0, 0);
    g_pWndMgr->UpdateWnd(SKILL, 0, 0);
}

std::string CWndHero::ReductionText(int32_t lPerTenThousand)
{
    char sz[32];
    // 550 becomes 5.5 and prints as "5.50%". The longest result, from the smallest int32_t, has 13
    // characters, so the buffer holds any value.
    std::snprintf(sz, sizeof(sz), "%.2f%%", lPerTenThousand * PER_TEN_THOUSAND_TO_PER_CENT);
    return sz;
}

void CWndHero::OnUpdateWnd(intptr_t, intptr_t)
{
    const int32_t lHero = CurHero();
    const int32_t lLevel = g_pUserMgr->GetHeroLv(lHero);
    const ST_ActorInfo* pRow = g_pConfigMgr->GetActor(lHero);
    ICreature* pThing = g_pHeroMgr->GetHero(lHero);
    // A hero without a config row gets empty texts rather than those of the hero shown before.
    m_pName->SetCaption(pRow ? pRow->szName : "");
    m_pDesc->SetCaption(pRow ? pRow->szDesc : "");
    m_pExp->SetMax(g_pConfigMgr->GetActorLv(lHero, lLevel).lExp);
    m_pExp->SetPos(g_pUserMgr->GetHeroExp(lHero));
    m_pLevel->SetCaptionInt(lLevel);
    // Without its thing (the heroes not made yet) a hero has no values to show.
    if (pThing) {
        m_pAttack->SetCaptionInt(pThing->GetCrtPropNum(CrtProp::Attack));
        m_pDefence->SetCaptionInt(pThing->GetCrtPropNum(CrtProp::DefenseRating));
        m_pMaxHP->SetCaptionInt(pThing->GetCrtPropNum(CrtProp::MaxHP));
        m_pReduction->SetCaption(ReductionText(pThing->GetCrtPropNum(CrtProp::DamageReduce)).c_str());
    } else {
        for (XControlBase* pLabel : {m_pAttack, m_pDefence, m_pMaxHP, m_pReduction})
            pLabel->SetCaption("");
    }
    // The box index is also the place in the worn container. Without a container each adapter gets
    // null, so no goods of the previous hero stay in the boxes.
    CContainer* pWorn = g_pUserMgr->GetContainer(lHero);
    m_pEquip->SetContainer(pWorn);
    for (int i = 0; i < m_pEquip->GetBoxCount(); ++i)
        if (auto* pAdapter = dynamic_cast<XGoodsBoxAdapter*>(m_pEquip->GetAdapter(i)))
            pAdapter->SetGoods(pWorn ? pWorn->GetGoods(i) : nullptr);
    Invalidate(nullptr);
}

void CWndHero::OnCursorItemChanged()
{
    XGeneralWnd::OnCursorItemChanged();
    m_pEquip->SetHighlight(-1, false);
    // The places the goods can go to are box indexes too, the same numbering OnUpdateWnd fills the
    // boxes by. With an empty cursor nothing is lit.
    if (CGoods* pGoods = g_pWndMgr->GetCursorThing())
        for (int32_t lPlace : pGoods->GetLocations())
            m_pEquip->SetHighlight(lPlace, true);
}

void CWndHero::Paint(ICanvas* pCanvas)
{
    XGeneralWnd::Paint(pCanvas);
    if (!IsVisible() || !pCanvas)
        return;
    // The cast gives null both for a hero not made yet and for a creature that is no CActor;
    // either way the panel is painted without a figure.
    auto* pHero = dynamic_cast<CActor*>(g_pHeroMgr->GetHero(CurHero()));
    CActorPreView* pFigure = pHero ? pHero->GetPreview() : nullptr;
    RECT rcClip;
    if (!pFigure || !GetPaintClip(&rcClip) || !pCanvas->SetClipRect(&rcClip))
        return;
    // The point is in screen coordinates: with the window's corner at (100, 50) the figure stands
    // at (380, 330).
    pFigure->Draw(pCanvas, POINT{m_rcRect.left + FIGURE_X, m_rcRect.top + FIGURE_Y}, DRAW_COLORKEY, 0);
}
