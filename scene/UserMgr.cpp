#include "scene/UserMgr.h"

#include "common/EngineGlobals.h"
#include "common/GlobalSetting.h"
#include "engine/Log.h"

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
    return lIndex >= 0 && lIndex < HERO_CLASS_COUNT ? &m_Equip[lIndex] : nullptr;
}
