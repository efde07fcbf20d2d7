// What things tell the hero manager: energy gathered on the battle map, goods won from boxes.
// The hero manager implements it and registers itself in g_pHeroMgrHost when it is created;
// things sit below the scene and cannot see it otherwise. Without a host the energy is lost and
// the bag counts as full.
#pragma once
#include <cstdint>

class CGoods;

class IHeroMgrHost {
public:
    virtual void AddEnergy(int32_t lAmount) = 0;
    virtual bool HasFreeBagSlot() = 0;
    // At the bag's first free location; false when the bag is full.
    virtual bool AddGoodsToBag(CGoods* pGoods) = 0;

protected:
    ~IHeroMgrHost() = default;
};

// Never null: a do-nothing host until the hero manager registers, and again once it goes.
extern IHeroMgrHost* g_pHeroMgrHost;
IHeroMgrHost* GetNullHeroMgrHost();
