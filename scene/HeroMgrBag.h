// The hero manager's way to the bag: the user's fifth container.
#pragma once
#include <cstdint>

#include "scene/HeroModule.h"

class CContainer;
class CGoods;

class CHeroMgrBag : public IHeroModule {
public:
    // False when the user manager has no bag yet.
    bool Init() override;
    // Null without a user manager. Taken at Init; asked for afresh until then.
    CContainer* GetBag();
    bool HasFreeSlot();
    // At the first free location; false when the bag is full or there is none.
    bool AddGoods(CGoods* pGoods);
    int32_t GetGoodsNum();

private:
    CContainer* m_pBag = nullptr;  // the user data's
};

// The hero manager's; never null after it is made.
extern CHeroMgrBag* g_pHeroMgrBag;
