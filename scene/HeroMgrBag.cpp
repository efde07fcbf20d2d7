/*
 * Finds the user's bag once and passes the bag questions on to it. Each call goes through GetBag,
 * and a missing bag has no free slot, takes no goods and counts 0, so callers need not test for
 * it.
 */
#include "scene/HeroMgrBag.h"

#include "scene/UserMgr.h"
#include "world/Goods.h"
#include "world/HeroDataHost.h"

CHeroMgrBag* g_pHeroMgrBag = nullptr;

bool CHeroMgrBag::Init()
{
    m_pBag = nullptr;
    return GetBag() != nullptr;
}

CContainer* CHeroMgrBag::GetBag()
{
    // Boxes may fill the bag before start-up has reached the hero manager (tests do).
    if (!m_pBag)
        m_pBag = g_pUserMgr->GetContainer(CONTAINER_BAG);
    return m_pBag;
}

bool CHeroMgrBag::HasFreeSlot()
{
    CContainer* pBag = GetBag();
    return pBag && pBag->GetAEmptyLocation() >= 0;
}

bool CHeroMgrBag::AddGoods(CGoods* pGoods)
{
    CContainer* pBag = GetBag();
    return pBag && pBag->AddGoods(pGoods, -1);
}

int32_t CHeroMgrBag::GetGoodsNum()
{
    CContainer* pBag = GetBag();
    return pBag ? pBag->GetGoodsNum() : 0;
}
