/*
 * Draws the carried hero with that hero's own preview and settles the drop on a click. The item
 * holds just the hero's class and looks the hero up again each time, so a hero that is gone draws
 * nothing and ends the drag.
 */
#include "wnd/HeroCursorItem.h"

#include "common/EngineGlobals.h"
#include "common/FunSound.h"
#include "common/GlobalSetting.h"
#include "display/ActionId.h"
#include "display/CreaturePreView.h"
#include "display/SoundId.h"
#include "engine/Canvas.h"
#include "engine/EventServer.h"
#include "map/MapMgr.h"
#include "scene/HeroMgr.h"
#include "scene/SceneMgr.h"
#include "wnd/ButtonHead.h"
#include "wnd/WndMgr.h"
#include "world/Actor.h"
#include "world/CreateInfo.h"
#include "world/FunThing.h"
#include "world/GameEvt.h"
#include "world/MagicEle.h"
#include "world/ResCreateMgr.h"

namespace {

constexpr int32_t DIR_CARRIED = 7;
constexpr int32_t DIR_STANDING = 4;

// The placement cell under the mouse, when no hero stands on it.
bool FreeCellUnderMouse(POINT& ptCell)
{
    // The cell is tested first because ptCell means nothing when GetCursorCell fails.
    return g_pSceneMgr->GetCursorCell(ptCell) && Fun_IsTileFreeOfActor(&g_pMapMgr->GetTile(ptCell));
}

}  // namespace

CHeroCursorItem::CHeroCursorItem(int32_t lClass)
{
    SetType(CURSOR_ITEM_HERO);
    SetData(static_cast<uintptr_t>(lClass));
}

void CHeroCursorItem::Draw(ICanvas* pCanvas)
{
    auto* pHero = dynamic_cast<CActor*>(g_pHeroMgr->GetHero(GetHeroClass()));
    CActorPreView* pPreview = pHero ? pHero->GetPreview() : nullptr;
    if (!pPreview || !pCanvas)
        return;
    pPreview->SetState(ToInt(ActionId::IdleAlt));
    pPreview->SetDir(DIR_CARRIED);
    POINT ptCell{};
    if (FreeCellUnderMouse(ptCell))
        pPreview->Draw(pCanvas, g_pMapMgr->TileToScreen(ptCell), DRAW_COLORKEY, 1);
    else
        pPreview->Draw(pCanvas, g_GlobalSetting.m_ptCursor, DRAW_ALPHA_KEY, 0);
    // The preview belongs to the hero, not to this item, so the carried facing must not stay in it
    // after the drawing.
    pPreview->SetState(ToInt(ActionId::IdleAlt));
    pPreview->SetDir(DIR_STANDING);
}

int CHeroCursorItem::OnMapLButtonDown(WPARAM, LPARAM)
{
    const int32_t lClass = GetHeroClass();
    ICreature* pHero = g_pHeroMgr->GetHero(lClass);
    POINT ptCell{};
    // Nowhere to stand, or no hero to send: the drag ends.
    if (!pHero || !FreeCellUnderMouse(ptCell)) {
        g_pWndMgr->ClearCursorItem();
        return 0;
    }
    const int32_t lCost = pHero->GetCrtPropNum(CrtProp::SummonCost);
    if (lCost > g_pHeroMgr->GetEnergy())
        return 0;
    // Asked after the energy test and before anything is paid, so a refusal costs nothing and
    // starts no cooldown.
    if (!QueryEvt(GameEvtType::Summon, SummonEvt::Ask, this, &ptCell, static_cast<int>(sizeof(ptCell))))
        return 0;
    g_pHeroMgr->StartHeadColdTime(lClass);
    g_pHeroMgr->AddEnergy(-lCost);
    ST_MgcEleMakeParam param;
    // Whole division drops the rest: if ENERGY were 25, a cost of 60 would make 2 elements, though
    // all 60 are paid.
    param.lCount = lCost / CMagicEle::ENERGY;
    param.ptTile = ptCell;
    param.lSummon = lClass;
    g_pResCreateMgr->CreateMgcEleMakeTh(param);
    // Clearing deletes this item: nothing of it is touched afterwards.
    g_pWndMgr->ClearCursorItem();
    Fun_PlaySound(ToInt(SoundId::Summon), 0);
    return 0;
}

// Anything but -1 stops the map's own move handling, so 0 keeps it from hovering or marking.
int CHeroCursorItem::OnMapMouseMove(WPARAM, LPARAM)
{
    return 0;
}
