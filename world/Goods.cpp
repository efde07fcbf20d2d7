#include "world/Goods.h"

#include <algorithm>

#include "common/EngineGlobals.h"
#include "engine/Log.h"
#include "world/ConfigMgr.h"
#include "world/Creature.h"

namespace {
// Where each attribute goes on the wearer: attack, defence, max HP.
constexpr int32_t ATTR_PROPS[CGoodsData::ATTRS] = {CrtProp::BonusAttack, CrtProp::BonusDefenseRating,
                                                   CrtProp::BonusMaxHP};
// A location travels in one byte.
constexpr int32_t MAX_LOCATIONS = 256;
}  // namespace

CGoods::~CGoods()
{
    if (m_pContainer)
        m_pContainer->RemoveGoods(this);
}

bool CGoods::Create(const void* pParams, int32_t lSize)
{
    if (!pParams || lSize < static_cast<int32_t>(sizeof(CGoodsData)) || !Register())
        return false;
    m_Data = *static_cast<const CGoodsData*>(pParams);
    m_pGoodsInfo = g_pConfigMgr ? g_pConfigMgr->GetGoods(m_Data.wGoodsId) : nullptr;
    if (!m_pGoodsInfo) {
        // 找不到物品配置信息
        KX_ERROR("CGoods::Create, \xd5\xd2\xb2\xbb\xb5\xbd\xce\xef\xc6\xb7\xc5\xe4\xd6\xc3\xd0\xc5\xcf\xa2, Goods=%d!",
                 m_Data.wGoodsId);
        return false;
    }
    SetName(m_pGoodsInfo->szName);
    return true;
}

void CGoods::Equip(ICreature* pCreature)
{
    if (!pCreature)
        return;
    for (int32_t i = 0; i < CGoodsData::ATTRS; ++i)
        pCreature->AddCrtPropNum(ATTR_PROPS[i], m_Data.wAttr[i]);
    pCreature->RecalcProps();
    // The goods' looks are dressed by the hero class, which does not exist yet.
}

CContainer::CContainer(int32_t lSize) : m_vGoods(static_cast<size_t>(std::clamp(lSize, 0, MAX_LOCATIONS)), nullptr) {}

CContainer::~CContainer()
{
    // Goods outliving their container must not point back at it.
    for (CGoods* pGoods : m_vGoods) {
        if (pGoods)
            pGoods->SetContainer(nullptr);
    }
}

CGoods* CContainer::GetGoods(int32_t lLocation) const
{
    if (lLocation < 0 || lLocation >= GetMaxSize())
        return nullptr;
    return m_vGoods[static_cast<size_t>(lLocation)];
}

int32_t CContainer::AddGoods(CGoods* pGoods, int32_t lLocation)
{
    if (!pGoods)
        return 0;
    if (pGoods->GetContainer()) {
        KX_ERROR("CContainer::AddGoods pGoods->GetContainer() != NULL");
        return 0;
    }
    if (lLocation == -1) {
        const auto it = std::find(m_vGoods.begin(), m_vGoods.end(), nullptr);
        if (it == m_vGoods.end()) {
            KX_ERROR("CContainer::AddGoods, GetAEmptyLocation fail!");
            return 0;
        }
        lLocation = static_cast<int32_t>(it - m_vGoods.begin());
    }
    if (lLocation < 0 || lLocation >= GetMaxSize()) {
        KX_ERROR("CContainer::AddGoods, location %d outside 0..%d!", lLocation, GetMaxSize() - 1);
        return 0;
    }
    if (GetGoods(lLocation)) {
        KX_ERROR("CContainer::AddGoods, GetGoods(lLocation) != NULL!");
        return 0;
    }
    m_vGoods[static_cast<size_t>(lLocation)] = pGoods;
    pGoods->SetContainer(this);
    pGoods->SetLocation(lLocation);
    // The goods events come with the bag and its windows.
    return 1;
}

int32_t CContainer::RemoveGoods(CGoods* pGoods)
{
    if (!pGoods || pGoods->GetContainer() != this)
        return 0;
    if (GetGoods(pGoods->GetLocation()) != pGoods) {
        KX_ERROR("CContainer::RemoveGoods, GetGoods(pGoods->GetLocation()) != pGoods!");
        return 0;
    }
    m_vGoods[static_cast<size_t>(pGoods->GetLocation())] = nullptr;
    pGoods->SetContainer(nullptr);
    return 1;
}
