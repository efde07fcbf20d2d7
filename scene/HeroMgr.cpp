#include "scene/HeroMgr.h"

#include "common/EngineGlobals.h"
#include "engine/EventServer.h"
#include "engine/Log.h"
#include "scene/UserMgr.h"
#include "world/GameEvt.h"
#include "world/Goods.h"

IHeroMgrHost* g_pHeroMgrHost = nullptr;
CHeroMgr* g_pHeroMgr = new CHeroMgr;

namespace {
CContainer* Bag()
{
    return g_pUserMgr ? g_pUserMgr->GetContainer(CONTAINER_BAG) : nullptr;
}
}  // namespace

CHeroMgr::CHeroMgr()
{
    m_pPrevSkillHost = g_pPlayerSkillHost;
    g_pPlayerSkillHost = this;
    m_pPrevHeroMgrHost = g_pHeroMgrHost;
    g_pHeroMgrHost = this;
}

CHeroMgr::~CHeroMgr()
{
    if (g_pPlayerSkillHost == this)
        g_pPlayerSkillHost = m_pPrevSkillHost;
    if (g_pHeroMgrHost == this)
        g_pHeroMgrHost = m_pPrevHeroMgrHost;
}

bool CHeroMgr::Init()
{
    KX_LOG("[CHeroMgr] Create...");
    KX_LOG("[CHeroMgr] Over");
    return true;
}

void CHeroMgr::AddPlayerSkill(int32_t lSkillID)
{
    ++m_mapPlayerSkillNum[lSkillID];
}

void CHeroMgr::RemovePlayerSkill(int32_t lSkillID)
{
    auto it = m_mapPlayerSkillNum.find(lSkillID);
    if (it == m_mapPlayerSkillNum.end() || it->second <= 0) {
        KX_ERROR("CHeroMgr::RemovePlayerSkill, no hero carries player skill %d", lSkillID);
        return;
    }
    if (--it->second == 0)
        m_mapPlayerSkillNum.erase(it);
}

int32_t CHeroMgr::GetPlayerSkillNum(int32_t lSkillID) const
{
    auto it = m_mapPlayerSkillNum.find(lSkillID);
    return it != m_mapPlayerSkillNum.end() ? it->second : 0;
}

void CHeroMgr::AddEnergy(int32_t lAmount)
{
    m_lEnergy += lAmount;
    if (g_pEventServer)
        g_pEventServer->PostEvent(GameEvtType::Hero, HeroEvt::Changed1, nullptr, nullptr, 0);
}

bool CHeroMgr::HasFreeBagSlot()
{
    CContainer* pBag = Bag();
    if (!pBag)
        return false;
    for (int32_t lLoc = 0; lLoc < pBag->GetMaxSize(); ++lLoc) {
        if (!pBag->GetGoods(lLoc))
            return true;
    }
    return false;
}

bool CHeroMgr::AddGoodsToBag(CGoods* pGoods)
{
    CContainer* pBag = Bag();
    return pBag && pBag->AddGoods(pGoods, -1) != 0;
}
