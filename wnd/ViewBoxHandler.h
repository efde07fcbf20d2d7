// The inventory's rules behind the grids: goods picked up and dropped between the bag and the
// shown hero's equipment with their class, level and place checks, equipping by right click,
// selling with the sell tool, and the player's skills cast from the quick slots. Goods move
// only through their containers; every refusal shows its tip and changes nothing.
#pragma once
#include <cstdint>

#include "wnd/ViewBoxMgr.h"

class CContainer;
class CGoods;

// The tips the rules show.
enum class BoxTip : int32_t {
    WrongClass = 3,
    LevelTooLow = 4,
    WrongPlace = 5,
    EquipInLevel = 11,
    BagInLevel = 13,
    NoSaleHere = 14,
    EquippedNotSold = 15,
};

// The kind of goods each of the hero panel's eight equipment boxes takes; the two rings' kind
// has two boxes.
constexpr int32_t EQUIP_BOX_COUNT = 8;
constexpr int32_t EQUIP_BOX_KINDS[EQUIP_BOX_COUNT] = {0, 1, 2, 3, 5, 6, 6, 4};
constexpr int32_t GOODS_TYPE_TWO_BOXES = 6;
// -1 for an index that is no equipment box.
constexpr int32_t EquipBoxKind(int32_t lIndex)
{
    return lIndex >= 0 && lIndex < EQUIP_BOX_COUNT ? EQUIP_BOX_KINDS[lIndex] : -1;
}

// What picking up and the class and level checks share.
class XGoodsBoxHandler : public XViewBoxHandler {
protected:
    // The box's goods on the cursor, unless the cursor carries something, the box is empty or a
    // level runs (then the tip).
    void PickUp(int nIndex, BoxTip eInLevel);
    // The shown hero may wear the goods; else its tip is shown.
    static bool FitsHero(CGoods* pGoods);
    static CContainer* HeroContainer();
};

class XEquipBoxHandler : public XGoodsBoxHandler {
public:
    int OnMouseDown(int nButton, int nMods, int x, int y, int nIndex) override;
    int OnMouseUp(int nButton, int nMods, int x, int y, int nIndex) override;
    void Drop(int nIndex);
};

class XBagBoxHandler : public XGoodsBoxHandler {
public:
    int OnMouseDown(int nButton, int nMods, int x, int y, int nIndex) override;
    int OnMouseUp(int nButton, int nMods, int x, int y, int nIndex) override;
    void Drop(int nIndex);
    void QuickEquip(int nIndex);
    void Sell(int nIndex);
};

class XQuickBoxHandler : public XViewBoxHandler {
public:
    int OnMouseDown(int nButton, int nMods, int x, int y, int nIndex) override;
    void UseSkill(int nIndex);
};
