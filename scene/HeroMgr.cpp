#include "scene/HeroMgr.h"

#include "common/EngineGlobals.h"
#include "engine/Log.h"

CHeroMgr* g_pHeroMgr = new CHeroMgr;

CHeroMgr::CHeroMgr()
{
    m_pPrevSkillHost = g_pPlayerSkillHost;
    g_pPlayerSkillHost = this;
}

CHeroMgr::~CHeroMgr()
{
    if (g_pPlayerSkillHost == this)
        g_pPlayerSkillHost = m_pPrevSkillHost;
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
