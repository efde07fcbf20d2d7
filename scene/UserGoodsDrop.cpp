#include "scene/UserGoodsDrop.h"

#include <algorithm>

#include "common/EngineGlobals.h"
#include "common/FunRandom.h"
#include "engine/Log.h"
#include "scene/UserData.h"
#include "world/ConfigMgr.h"

namespace {
// How often a pair seen more than the least is traded for one of the least, in a hundred.
constexpr int32_t STEER_IN_100 = 90;
// Amulets and rings, which any hero wears, count twice, so they come back less often.
constexpr int32_t TWICE_FROM_TYPE = 5;
}  // namespace

void CUserGoodsDrop::Reset()
{
    m_llMin = INT32_MAX;
    m_vLeast.clear();
}

void CUserGoodsDrop::Refresh()
{
    const uint32_t* pCounts = m_pData->m_adwDrops;
    m_llMin = *std::min_element(pCounts, pCounts + DROP_PAIRS);
    m_vLeast.clear();
    for (int32_t i = 0; i < DROP_PAIRS; ++i) {
        if (pCounts[i] == m_llMin)
            m_vLeast.push_back(i);
    }
}

void CUserGoodsDrop::Count(int32_t lPair)
{
    uint32_t& dwCount = m_pData->m_adwDrops[lPair];
    const uint32_t dwOld = dwCount++;
    if (dwOld > m_llMin)
        return;
    std::erase(m_vLeast, lPair);
    if (m_vLeast.empty())
        Refresh();
}

int32_t CUserGoodsDrop::MakeDropGoodsId(int32_t lLevel)
{
    int32_t lClass = Fun_Random(DROP_CLASSES);
    int32_t lType = Fun_Random(DROP_TYPES);
    int32_t lPair = CUserData::DropIndex(lClass, lType);
    if (m_pData->m_adwDrops[lPair] > m_llMin && !m_vLeast.empty() && Fun_Random(100) < STEER_IN_100) {
        lPair = m_vLeast[static_cast<size_t>(Fun_Random(static_cast<uint32_t>(m_vLeast.size())))];
        lClass = lPair / DROP_TYPES;
        lType = lPair % DROP_TYPES;
    }
    const int32_t lGoodsId = CConfigMgr::MakeGoodsId(lLevel, lClass, lType);
    const ST_GoodsInfo* pInfo = g_pConfigMgr->GetGoods(lGoodsId);
    if (!pInfo) {
        KX_ERROR("CUserMgr::MakeDropGoodsId, no goods %d for drop level %d!", lGoodsId, lLevel);
        return 0;
    }
    Count(lPair);
    if (pInfo->lType >= TWICE_FROM_TYPE)
        Count(lPair);
    return lGoodsId;
}
