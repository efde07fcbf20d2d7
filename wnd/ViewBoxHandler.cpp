/*
 * Turns mouse events on item boxes into moves, sales and skill use. A left press lifts goods, or
 * drops them when the cursor already carries something; lifting leaves the goods in their
 * container and puts the box's adapter on the cursor. Drops and right clicks pass their checks
 * first and then exchange goods through PutInPlace or the bag's own swap. Sales wait for the
 * button's release with the sell tool on the cursor. The handlers hold no state but their grid, so
 * the cursor item is what carries a drag from one box to another.
 */
#include "wnd/ViewBoxHandler.h"

#include "common/CursorItem.h"
#include "common/FunSound.h"
#include "common/GlobalSetting.h"
#include "display/SoundId.h"
#include "scene/SceneMgr.h"
#include "scene/UserMgr.h"
#include "ui/ControlBase.h"
#include "wnd/ItemBox.h"
#include "wnd/ItemBoxAdapter.h"
#include "wnd/WndMgr.h"
#include "world/Goods.h"

namespace {

// Tips stay up for a second.
constexpr int32_t TIP_SECONDS = 1;
// Scenes 100..199 are the title's chapter, which buys nothing.
constexpr int32_t NO_SALE_CHAPTER = 1;

void Tip(BoxTip eTip)
{
    g_pWndMgr->SetTipID(static_cast<int32_t>(eTip), TIP_SECONDS);
}

bool InLevel()
{
    return g_pSceneMgr->IsInLevel();
}

// The dragged goods, when they lie in a container.
CGoods* CarriedGoods()
{
    // Goods without a container have no place to go back to, so they count as not carried.
    CGoods* pGoods = g_pWndMgr->GetCursorThing();
    return pGoods && pGoods->GetContainer() ? pGoods : nullptr;
}

// The goods to a place of pTo; what lies there goes to the place they left. A place that takes
// either of them puts both back where they were, so nothing is ever lost between two boxes.
bool PutInPlace(CGoods* pGoods, CContainer* pTo, int32_t lTo)
{
    // The old place is noted before the removal, as both the exchange and the way back need it.
    // Callers must not pass the goods' own place as the target: pThere would then be pGoods
    // itself.
    CContainer* pFrom = pGoods->GetContainer();
    const int32_t lFrom = pGoods->GetLocation();
    CGoods* pThere = pTo->GetGoods(lTo);
    // Both are taken out before either goes in, so the two places are free. Goods from bag place
    // 12 dropped on equipment box 5 send what was worn there to bag place 12, so a full bag is no
    // obstacle.
    pFrom->RemoveGoods(pGoods);
    if (pThere)
        pTo->RemoveGoods(pThere);
    // An empty target counts as moved. If the old place refuses pThere, pGoods is not tried at the
    // new one.
    const bool bThereMoved = !pThere || pFrom->AddGoods(pThere, lFrom);
    if (bThereMoved && pTo->AddGoods(pGoods, lTo))
        return true;
    // Here pGoods was the one refused: pThere already lies in lFrom and must leave it before
    // pGoods can return.
    if (pThere && bThereMoved)
        pFrom->RemoveGoods(pThere);
    if (pThere)
        pTo->AddGoods(pThere, lTo);
    pFrom->AddGoods(pGoods, lFrom);
    return false;
}

// Ends a drag that succeeded. A refused drop returns before this, so the goods stay on the cursor
// for another try.
void Moved()
{
    Fun_PlaySound(ToInt(SoundId::GoodsMove), 0);
    g_pWndMgr->ClearCursorItem();
}

}  // namespace

void XGoodsBoxHandler::PickUp(int nIndex, BoxTip eInLevel)
{
    XItemBox* pBox = m_pGrid ? m_pGrid->GetBox(nIndex) : nullptr;
    // Tested before the level, so an empty box or a busy cursor shows no tip.
    if (g_pWndMgr->GetCursorItem() || !pBox || !pBox->GetGoods())
        return;
    if (InLevel()) {
        Tip(eInLevel);
        return;
    }
    // The goods stay where they are until a drop moves them.
    auto* pItem = new CCursorItem;
    pItem->SetType(CURSOR_ITEM_GOODS);
    // The cursor holds the address of the box's adapter, not of the goods, so the adapter must
    // stay alive while the cursor has the item.
    pItem->SetData(reinterpret_cast<uintptr_t>(pBox->GetAdapter()));
    g_pWndMgr->SetCursorItem(pBox->GetAdapter()->GetPicture(), pItem);
}

bool XGoodsBoxHandler::FitsHero(CGoods* pGoods)
{
    const int32_t lHero = g_GlobalSetting.m_lHeroIndex;
    const int32_t lClass = pGoods->GetClass();
    if (lClass != GOODS_CLASS_ANY && lClass != lHero) {
        Tip(BoxTip::WrongClass);
        return false;
    }
    // A level equal to the requirement passes: goods of level 10 are refused at 9 and accepted at
    // 10.
    if (pGoods->GetRequiredLevel() > g_pUserMgr->GetHeroLv(lHero)) {
        Tip(BoxTip::LevelTooLow);
        return false;
    }
    return true;
}

CContainer* XGoodsBoxHandler::HeroContainer()
{
    // Uses the same hero index as FitsHero, so the hero checked is the hero dressed. The result
    // may be null, which the callers test.
    return g_pUserMgr->GetContainer(g_GlobalSetting.m_lHeroIndex);
}

int XEquipBoxHandler::OnMouseDown(int nButton, int, int, int, int nIndex)
{
    if (nButton != MOUSE_LEFT)
        return 0;
    if (g_pWndMgr->GetCursorItem())
        Drop(nIndex);
    else
        PickUp(nIndex, BoxTip::EquipInLevel);
    return 0;
}

int XEquipBoxHandler::OnMouseUp(int nButton, int, int, int, int nIndex)
{
    // The sell tool gets only a tip here; worn goods have to go to the bag before they can be
    // sold.
    if (nButton == MOUSE_LEFT && g_pWndMgr->GetCursorItemType() == CURSOR_ITEM_SELL_TOOL && m_pGrid &&
        m_pGrid->GetGoods(nIndex))
        Tip(BoxTip::EquippedNotSold);
    return 0;
}

void XEquipBoxHandler::Drop(int nIndex)
{
    CGoods* pGoods = CarriedGoods();
    if (!pGoods)
        return;
    if (InLevel()) {
        Tip(BoxTip::EquipInLevel);
        return;
    }
    CContainer* pFrom = pGoods->GetContainer();
    // Boxes 5 and 6 both give kind 6 and box 7 gives 4; an index outside 0..7 gives -1.
    const int32_t lKind = EquipBoxKind(nIndex);
    switch (pFrom->GetContainerType()) {
    case ContainerType::Bag:
        // The hero is checked before the place, so goods that fail both show the hero's tip.
        if (!FitsHero(pGoods))
            return;
        if (lKind != pGoods->GetType()) {
            Tip(BoxTip::WrongPlace);
            return;
        }
        break;
    case ContainerType::Equip:
        // Worn goods only change between the two boxes of their kind.
        if (pGoods->GetType() != GOODS_TYPE_TWO_BOXES || lKind != GOODS_TYPE_TWO_BOXES ||
            nIndex == pGoods->GetLocation())
            return;
        break;
    default: return;
    }
    CContainer* pHero = HeroContainer();
    if (!pHero || !PutInPlace(pGoods, pHero, nIndex))
        return;
    Moved();
}

int XBagBoxHandler::OnMouseDown(int nButton, int, int, int, int nIndex)
{
    if (nButton == MOUSE_LEFT) {
        if (g_pWndMgr->GetCursorItem())
            Drop(nIndex);
        else
            PickUp(nIndex, BoxTip::BagInLevel);
    } else if (nButton == MOUSE_RIGHT) {
        QuickEquip(nIndex);
    }
    return 0;
}

int XBagBoxHandler::OnMouseUp(int nButton, int, int, int, int nIndex)
{
    if (nButton == MOUSE_LEFT)
        Sell(nIndex);
    return 0;
}

void XBagBoxHandler::Drop(int nIndex)
{
    CGoods* pGoods = CarriedGoods();
    if (!pGoods || !m_pGrid)
        return;
    if (InLevel()) {
        Tip(BoxTip::BagInLevel);
        return;
    }
    CContainer* pFrom = pGoods->GetContainer();
    CContainer* pBag = m_pGrid->GetContainer();
    switch (pFrom->GetContainerType()) {
    case ContainerType::Bag:
        if (pFrom != pBag)
            return;
        // Onto its own box too: the bag swaps the place with itself.
        pBag->SwapGoods(pGoods->GetLocation(), nIndex);
        break;
    case ContainerType::Equip:
        // Worn goods need an empty bag box. An exchange would put the bag's goods on the hero
        // without the class, level and kind checks.
        if (!pBag || pBag->GetGoods(nIndex) || !PutInPlace(pGoods, pBag, nIndex))
            return;
        break;
    default: return;
    }
    Moved();
}

void XBagBoxHandler::QuickEquip(int nIndex)
{
    CGoods* pGoods = m_pGrid ? m_pGrid->GetGoods(nIndex) : nullptr;
    if (g_pWndMgr->GetCursorItem() || !pGoods)
        return;
    if (InLevel()) {
        Tip(BoxTip::EquipInLevel);
        return;
    }
    if (!FitsHero(pGoods))
        return;
    const std::vector<int32_t>& vPlaces = pGoods->GetLocations();
    CContainer* pHero = HeroContainer();
    CContainer* pBag = pGoods->GetContainer();
    if (vPlaces.empty() || !pHero || !pBag)
        return;
    // The first free place of its kind, else the first place.
    int32_t lTarget = vPlaces.front();
    // Were the places 5 and 6, with 5 taken and 6 free, the goods would go to 6. With both taken
    // they go to 5, and what was worn there gets their place in the bag.
    for (int32_t lPlace : vPlaces) {
        if (!pHero->GetGoods(lPlace)) {
            lTarget = lPlace;
            break;
        }
    }
    if (!PutInPlace(pGoods, pHero, lTarget))
        return;
    // Moved is not needed: the cursor was found empty above, so there is nothing to clear.
    Fun_PlaySound(ToInt(SoundId::GoodsMove), 0);
}

void XBagBoxHandler::Sell(int nIndex)
{
    XItemBox* pBox = m_pGrid ? m_pGrid->GetBox(nIndex) : nullptr;
    CGoods* pGoods = pBox ? pBox->GetGoods() : nullptr;
    if (g_pWndMgr->GetCursorItemType() != CURSOR_ITEM_SELL_TOOL || !pGoods)
        return;
    if (InLevel()) {
        Tip(BoxTip::BagInLevel);
        return;
    }
    // Integer division gives the chapter: scene 150 gives 1 and refuses, scene 200 gives 2 and
    // sells. HasScene comes first, so no scene's data is asked for when there is none.
    if (!g_pSceneMgr->HasScene() || g_pSceneMgr->GetSceneInfo().m_lId / 100 == NO_SALE_CHAPTER) {
        Tip(BoxTip::NoSaleHere);
        return;
    }
    g_pUserMgr->AddUserValue(static_cast<int32_t>(UserValue::Souls), pGoods->GetValue());
    if (CContainer* pBag = m_pGrid->GetContainer())
        pBag->RemoveGoods(pGoods);
    // The box would show the goods until the bag's event arrives.
    if (auto* pAdapter = dynamic_cast<XGoodsBoxAdapter*>(pBox->GetAdapter()))
        pAdapter->SetGoods(nullptr);
    // Comes after the price is read and the goods are taken from bag and box, since pGoods must
    // not be used from here on.
    IMapThing::Destroy(pGoods);
    // The tool stays: the next goods may be sold at once.
    Fun_PlaySound(ToInt(SoundId::Sell), 0);
}

int XQuickBoxHandler::OnMouseDown(int nButton, int, int, int, int nIndex)
{
    if (nButton == MOUSE_LEFT)
        UseSkill(nIndex);
    return 0;
}

void XQuickBoxHandler::UseSkill(int nIndex)
{
    XItemBoxAdapter* pAdapter = m_pGrid ? m_pGrid->GetAdapter(nIndex) : nullptr;
    // Anything on the cursor blocks casting, so a press while goods are dragged does not use the
    // skill.
    if (g_pWndMgr->GetCursorItem() || !pAdapter || !m_pGrid->GetSkill(nIndex))
        return;
    pAdapter->Use();
}
