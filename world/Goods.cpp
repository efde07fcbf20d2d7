#include "world/Goods.h"

#include <algorithm>

#include "common/EngineGlobals.h"
#include "common/FunMath.h"
#include "display/BasicMgr.h"
#include "engine/Log.h"
#include "world/Actor.h"
#include "world/ConfigMgr.h"
#include "world/Creature.h"
#include "world/ThingMgr.h"

namespace {
// Where each attribute goes on the wearer: attack, defence, max HP.
constexpr int32_t ATTR_PROPS[CGoodsData::ATTRS] = {CrtProp::BonusAttack, CrtProp::BonusDefenseRating,
                                                   CrtProp::BonusMaxHP};
// A location travels in one byte.
constexpr int32_t MAX_LOCATIONS = 256;
// The level each goods type asks for on top of its grade's ten.
constexpr int32_t TYPE_LEVEL[GOODS_TYPES] = {10, 10, 12, 12, 8, 14, 16};
constexpr int32_t SOULS_PER_GOODS = 5;

// Only heroes wear looks.
CActor* AsHero(ICreature* pCreature)
{
    return pCreature && pCreature->GetKind() == ThingKind::Actor ? dynamic_cast<CActor*>(pCreature) : nullptr;
}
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
    ComputeValue();
    return true;
}

void CGoods::ComputeValue()
{
    // Each attribute against the middle of its range; in floats, as the shop's prices were set.
    float fSum = 0.0f;
    int32_t nCounted = 0;
    for (int32_t i = 0; i < CGoodsData::ATTRS; ++i) {
        const int32_t lMin = m_pGoodsInfo->lAttr[i][0];
        const int32_t lMax = m_pGoodsInfo->lAttr[i][1];
        if (lMin <= 0)
            continue;
        fSum += static_cast<float>(m_Data.wAttr[i]) * 2000.0f / (static_cast<float>(lMin) + static_cast<float>(lMax));
        ++nCounted;
    }
    // Goods without a single ranged attribute are worth nothing rather than a division by 0.
    if (nCounted == 0) {
        m_lValue = 0;
        return;
    }
    const float fSoulBase = g_pConfigMgr ? static_cast<float>(g_pConfigMgr->GetMonsterLv(m_pGoodsInfo->lGrade).lSoulBase) : 0.0f;
    m_lValue = Fun_Round(fSoulBase * static_cast<float>(SOULS_PER_GOODS) * fSum / static_cast<float>(nCounted));
}

int32_t CGoods::GetType() const
{
    return m_pGoodsInfo ? m_pGoodsInfo->lType : 0;
}

int32_t CGoods::GetClass() const
{
    return m_pGoodsInfo ? m_pGoodsInfo->lClass : GOODS_CLASS_ANY;
}

IBitmap* CGoods::GetIcon()
{
    if (!m_pIcon && m_pGoodsInfo && g_pBasicMgr)
        m_pIcon = g_pBasicMgr->GetStaticBitmap(m_pGoodsInfo->lPicId);
    return m_pIcon;
}

int32_t CGoods::GetRequiredLevel() const
{
    if (!m_pGoodsInfo)
        return 1;
    const int32_t lType = std::clamp(m_pGoodsInfo->lType, 0, GOODS_TYPES - 1);
    return std::max(1, m_pGoodsInfo->lGrade * 10 + TYPE_LEVEL[lType] - 20);
}

const std::vector<int32_t>& CGoods::GetLocations() const
{
    return CThingMgr::GetEquipLocations(GetType());
}

void CGoods::AddAttrs(ICreature* pCreature, int32_t lSign)
{
    for (int32_t i = 0; i < CGoodsData::ATTRS; ++i)
        pCreature->AddCrtPropNum(ATTR_PROPS[i], lSign * static_cast<int32_t>(m_Data.wAttr[i]));
    pCreature->RecalcProps();
}

void CGoods::Equip(ICreature* pCreature)
{
    if (!pCreature)
        return;
    AddAttrs(pCreature, 1);
    CActor* pHero = AsHero(pCreature);
    if (!pHero || !g_pConfigMgr)
        return;
    for (const auto& [lPart, lLook] : g_pConfigMgr->GetGoodsLooks(m_Data.wGoodsId))
        pHero->SetEquipLook(lPart, lLook);
}

void CGoods::Unequip(ICreature* pCreature)
{
    if (!pCreature)
        return;
    AddAttrs(pCreature, -1);
    CActor* pHero = AsHero(pCreature);
    if (!pHero || !g_pConfigMgr)
        return;
    for (const auto& [lPart, lLook] : g_pConfigMgr->GetGoodsLooks(m_Data.wGoodsId))
        pHero->SetEquipLook(lPart, 0);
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

void CContainer::Clear()
{
    // Each goods leaves its location as it goes; the goods events come with the bag's windows.
    for (CGoods*& pGoods : m_vGoods) {
        if (CGoods* pHeld = pGoods)
            IMapThing::Destroy(pHeld);
        pGoods = nullptr;
    }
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
