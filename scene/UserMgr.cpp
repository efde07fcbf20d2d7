#include "scene/UserMgr.h"

#include "common/EngineGlobals.h"
#include "common/GlobalSetting.h"
#include "common/FunRandom.h"
#include "engine/EventServer.h"
#include "engine/Log.h"
#include "world/ConfigMgr.h"
#include "world/GameEvt.h"

CUserMgr* g_pUserMgr = new CUserMgr;

CUserMgr::CUserMgr()
{
    m_pPrevHeroHost = g_pHeroDataHost;
    g_pHeroDataHost = this;
}

CUserMgr::~CUserMgr()
{
    if (g_pHeroDataHost == this)
        g_pHeroDataHost = m_pPrevHeroHost;
}

bool CUserMgr::Init()
{
    KX_LOG("[CUserMgr] Create...");
    KX_LOG("[CUserMgr] Over");
    return true;
}

int CUserMgr::LoadUserSave(int)
{
    // No profile can be stored yet.
    g_GlobalSetting.m_bUserLoaded = 0;
    return 0;
}

int CUserMgr::SaveUserData()
{
    if (g_GlobalSetting.m_bQuitting)
        return 1;
    if (g_GlobalSetting.m_szSaveName[0] == '\0')
        return 0;
    return 0;
}

int32_t CUserMgr::GetHeroLv(int32_t lClass)
{
    return lClass >= 0 && lClass < HERO_CLASS_COUNT ? m_lHeroLv[lClass] : 0;
}

void CUserMgr::SetHeroLv(int32_t lClass, int32_t lLevel)
{
    if (lClass >= 0 && lClass < HERO_CLASS_COUNT)
        m_lHeroLv[lClass] = lLevel;
}

CContainer* CUserMgr::GetContainer(int32_t lIndex)
{
    if (lIndex == CONTAINER_BAG)
        return &m_Bag;
    return lIndex >= 0 && lIndex < HERO_CLASS_COUNT ? &m_Equip[lIndex] : nullptr;
}

void CUserMgr::AddUserValue(UserValue eValue, int32_t lAmount)
{
    const int32_t lIndex = static_cast<int32_t>(eValue);
    if (lIndex < 0 || lIndex >= USER_VALUE_COUNT) {
        KX_ERROR("CUserMgr::AddUserValue, user value %d is unknown!", lIndex);
        return;
    }
    m_lUserValue[lIndex] += lAmount;
    if (g_pEventServer)
        g_pEventServer->PostEvent(GameEvtType::User, UserEvt::ValueChanged, nullptr, nullptr, 0);
}

int32_t CUserMgr::GetUserValue(UserValue eValue) const
{
    const int32_t lIndex = static_cast<int32_t>(eValue);
    return lIndex >= 0 && lIndex < USER_VALUE_COUNT ? m_lUserValue[lIndex] : 0;
}

int32_t CUserMgr::MakeDropGoodsId(int32_t lDropLevel)
{
    const int32_t lClass = Fun_Random(HERO_CLASS_COUNT);
    const int32_t lType = Fun_Random(GOODS_TYPES);
    const int32_t lGoodsId = CConfigMgr::MakeGoodsId(lDropLevel, lClass, lType);
    if (!g_pConfigMgr || !g_pConfigMgr->GetGoods(lGoodsId)) {
        KX_ERROR("CUserMgr::MakeDropGoodsId, no goods %d for drop level %d!", lGoodsId, lDropLevel);
        return 0;
    }
    return lGoodsId;
}
