/*
 * Implements goods and the containers that hold them, tied by pointers both ways: a slot points at
 * its goods, and the goods store their container and location, so a change must update both sides.
 * Goods are created from a data record, get their price from their config entry, and add their
 * attributes to a creature when equipped. A container owns what is in its slots and posts an event
 * after an add, remove, move or clear. Saving writes a byte count and 9-byte records; loading
 * turns them back into goods and keeps the records it cannot place, so the next save writes them
 * again.
 */
#include "world/Goods.h"

#include <algorithm>

#include "common/DataStream.h"
#include "common/EngineGlobals.h"
#include "common/FunMath.h"
#include "display/BasicMgr.h"
#include "engine/EventServer.h"
#include "engine/Log.h"
#include "world/Actor.h"
#include "world/ConfigMgr.h"
#include "world/Creature.h"
#include "world/GameEvt.h"
#include "world/ResCreateMgr.h"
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
        m_pContainer->ForgetGoods(this);
}

bool CGoods::Create(const void* pParams, int32_t lSize)
{
    if (!pParams || lSize < static_cast<int32_t>(sizeof(CGoodsData)) || !Register())
        return false;
    m_Data = *static_cast<const CGoodsData*>(pParams);
    m_pGoodsInfo = g_pConfigMgr->GetGoods(m_Data.wGoodsId);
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
        // A range whose minimum is 0 or less takes no part in the sum or the count, so it does not
        // pull the average down.
        if (lMin <= 0)
            continue;
        // 2000 over min + max is 1000 over the middle of the range, so an attribute at the middle
        // scores 1000. In the range 10 to 30, a 25 scores 25 * 2000 / 40 = 1250.
        fSum += static_cast<float>(m_Data.wAttr[i]) * 2000.0f / (static_cast<float>(lMin) + static_cast<float>(lMax));
        ++nCounted;
    }
    // Goods without a single ranged attribute are worth nothing rather than a division by 0.
    if (nCounted == 0) {
        m_lValue = 0;
        return;
    }
    const float fSoulBase = static_cast<float>(g_pConfigMgr->GetMonsterLv(m_pGoodsInfo->lGrade).lSoulBase);
    // A soul base of 2 and an average score of 1250 give 2 * 5 * 1250 = 12500.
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
    if (!m_pIcon && m_pGoodsInfo)
        m_pIcon = g_pBasicMgr->GetStaticBitmap(m_pGoodsInfo->lPicId);
    return m_pIcon;
}

int32_t CGoods::GetRequiredLevel() const
{
    if (!m_pGoodsInfo)
        return 1;
    // The clamp keeps an unknown type inside the table. Grade 3 of type 0 asks for 30 + 10 - 20 =
    // 20; grade 1 of type 4 comes to -2 and is raised to 1.
    const int32_t lType = std::clamp(m_pGoodsInfo->lType, 0, GOODS_TYPES - 1);
    return std::max(1, m_pGoodsInfo->lGrade * 10 + TYPE_LEVEL[lType] - 20);
}

const std::vector<int32_t>& CGoods::GetLocations() const
{
    return CThingMgr::GetEquipLocations(GetType());
}

// The sign puts the attributes on or takes the same amounts off, and the creature recalculates
// once after all three. Nothing here records that goods are worn, so Equip and Unequip must be
// called in pairs or the bonus stays or doubles.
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
    if (!pHero)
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
    if (!pHero)
        return;
    // Sets each part these goods dress to look 0, whatever look it has by then, so old goods must
    // come off before new ones for the same part go on.
    for (const auto& [lPart, lLook] : g_pConfigMgr->GetGoodsLooks(m_Data.wGoodsId))
        pHero->SetEquipLook(lPart, 0);
}

namespace {
// A goods' part of a save: id, location, the three attributes.
constexpr int32_t GOODS_RECORD_BYTES = 9;
// 2 bytes of id, 1 of location and 3 * 2 of attributes make 9, which holds only while the struct
// is packed.
static_assert(GOODS_RECORD_BYTES == sizeof(CGoodsData));

bool WriteGoodsRecord(IDataStream* pStream, const CGoodsData& data)
{
    bool bOk = StreamWriteU16(pStream, data.wGoodsId) && StreamWriteU8(pStream, data.byLocation);
    for (int32_t i = 0; bOk && i < CGoodsData::ATTRS; ++i)
        bOk = StreamWriteU16(pStream, data.wAttr[i]);
    return bOk;
}

bool ReadGoodsRecord(IDataStream* pStream, CGoodsData& data)
{
    // The record is packed: its fields are read into locals, never bound by reference.
    uint16_t wGoodsId = 0;
    uint8_t byLocation = 0;
    uint16_t wAttr[CGoodsData::ATTRS] = {};
    bool bOk = StreamReadU16(pStream, wGoodsId) && StreamReadU8(pStream, byLocation);
    for (int32_t i = 0; bOk && i < CGoodsData::ATTRS; ++i)
        bOk = StreamReadU16(pStream, wAttr[i]);
    data.wGoodsId = wGoodsId;
    data.byLocation = byLocation;
    for (int32_t i = 0; i < CGoodsData::ATTRS; ++i)
        data.wAttr[i] = wAttr[i];
    return bOk;
}

// The byte count opening a container's part, checked to be whole records within the stream.
bool ReadPartBytes(IDataStream* pStream, uint32_t& dwBytes)
{
    if (!StreamReadU32(pStream, dwBytes)) {
        KX_ERROR("CContainer::LoadGoodsData, no byte count");
        return false;
    }
    if (dwBytes % GOODS_RECORD_BYTES != 0) {
        KX_ERROR("CContainer::LoadGoodsData, byte count %u is not whole goods", dwBytes);
        return false;
    }
    // A negative size left becomes 0 before the cast; as unsigned it would be huge and let too
    // large a count pass.
    if (dwBytes > static_cast<uint32_t>(std::max(pStream->GetLeftSize(), 0))) {
        KX_ERROR("CContainer::LoadGoodsData, byte count %u passes the %d bytes left", dwBytes, pStream->GetLeftSize());
        return false;
    }
    return true;
}
}  // namespace

CContainer::~CContainer()
{
    // No Clear event is posted here: its sender would be a container that is going away.
    for (CGoods*& pGoods : m_vGoods) {
        if (CGoods* pHeld = pGoods) {
            pGoods = nullptr;
            pHeld->SetContainer(nullptr);
            IMapThing::Destroy(pHeld);
        }
    }
}

bool CContainer::Init(int32_t lMaxSize, ContainerType eType, int32_t lIndex)
{
    // Overwrites the slots without destroying what they hold, so call it while the container is
    // empty.
    m_vGoods.assign(static_cast<size_t>(std::clamp(lMaxSize, 0, MAX_LOCATIONS)), nullptr);
    m_eType = eType;
    m_lIndex = lIndex;
    return true;
}

CGoods* CContainer::GetGoods(int32_t lLocation) const
{
    if (lLocation < 0 || lLocation >= GetMaxSize())
        return nullptr;
    return m_vGoods[static_cast<size_t>(lLocation)];
}

int32_t CContainer::GetAEmptyLocation() const
{
    const auto it = std::find(m_vGoods.begin(), m_vGoods.end(), nullptr);
    return it == m_vGoods.end() ? -1 : static_cast<int32_t>(it - m_vGoods.begin());
}

int32_t CContainer::GetGoodsNum() const
{
    return static_cast<int32_t>(m_vGoods.size()) -
           static_cast<int32_t>(std::count(m_vGoods.begin(), m_vGoods.end(), nullptr));
}

void CContainer::PostEvent(GoodsEvt eSub, CGoods* pGoods, int32_t lLocation)
{
    // Move and Clear come this way with no data, so a listener has to read the container again.
    if (!pGoods) {
        PostEvt(GameEvtType::Goods, eSub, this);
        return;
    }
    const GoodsEvtData data{pGoods, lLocation};
    PostEvt(GameEvtType::Goods, eSub, this, &data, static_cast<int>(sizeof(data)));
}

bool CContainer::AddGoods(CGoods* pGoods, int32_t lLocation)
{
    if (!pGoods)
        return false;
    if (pGoods->GetContainer()) {
        KX_ERROR("CContainer::AddGoods pGoods->GetContainer() != NULL");
        return false;
    }
    if (lLocation >= GetMaxSize())
        return false;
    if (lLocation < 0) {
        lLocation = GetAEmptyLocation();
        if (lLocation < 0) {
            KX_ERROR("CContainer::AddGoods, GetAEmptyLocation fail!");
            return false;
        }
    }
    if (GetGoods(lLocation)) {
        KX_ERROR("CContainer::AddGoods, GetGoods(lLocation) != NULL!");
        return false;
    }
    m_vGoods[static_cast<size_t>(lLocation)] = pGoods;
    pGoods->SetContainer(this);
    pGoods->SetLocation(lLocation);
    PostEvent(GoodsEvt::Add, pGoods, lLocation);
    return true;
}

bool CContainer::RemoveGoods(CGoods* pGoods)
{
    if (!pGoods || pGoods->GetContainer() != this)
        return false;
    const int32_t lLocation = pGoods->GetLocation();
    if (GetGoods(lLocation) != pGoods) {
        KX_ERROR("CContainer::RemoveGoods, GetGoods(pGoods->GetLocation()) != pGoods!");
        return false;
    }
    // The goods are only detached, not destroyed: from here on the caller has to keep or destroy
    // them. Their stored location stays as it was.
    m_vGoods[static_cast<size_t>(lLocation)] = nullptr;
    pGoods->SetContainer(nullptr);
    PostEvent(GoodsEvt::Remove, pGoods, lLocation);
    return true;
}

void CContainer::ForgetGoods(CGoods* pGoods)
{
    // The slot is cleared only if it still holds these goods, so a stale location cannot empty
    // another's slot. No event is posted.
    if (pGoods && GetGoods(pGoods->GetLocation()) == pGoods)
        m_vGoods[static_cast<size_t>(pGoods->GetLocation())] = nullptr;
}

bool CContainer::SwapGoods(int32_t lLocA, int32_t lLocB)
{
    if (lLocA == lLocB)
        return true;
    if (lLocA < 0 || lLocA >= GetMaxSize() || lLocB < 0 || lLocB >= GetMaxSize())
        return false;
    // These are references to the slots themselves, so the swap changes the container, and
    // afterwards pA is what now lies at lLocA. Either slot may be empty, which makes this a plain
    // move.
    CGoods*& pA = m_vGoods[static_cast<size_t>(lLocA)];
    CGoods*& pB = m_vGoods[static_cast<size_t>(lLocB)];
    std::swap(pA, pB);
    if (pA)
        pA->SetLocation(lLocA);
    if (pB)
        pB->SetLocation(lLocB);
    PostEvent(GoodsEvt::Move, nullptr, 0);
    return true;
}

void CContainer::ArrangeGoods()
{
    if (m_eType != ContainerType::Bag)
        return;
    // Stable, so goods that compare equal keep the order the player left them in.
    std::stable_sort(m_vGoods.begin(), m_vGoods.end(), [](const CGoods* pA, const CGoods* pB) {
        // Empty slots go behind all goods and two empty slots compare equal, as the sort needs a
        // consistent order. The goods thus end up without gaps from slot 0.
        if (!pA || !pB)
            return pA && !pB;
        const int32_t lRankA = GoodsClassOrder(pA->GetClass());
        const int32_t lRankB = GoodsClassOrder(pB->GetClass());
        if (lRankA != lRankB)
            return lRankA < lRankB;
        return pA->GetGoodsId() < pB->GetGoodsId();
    });
    // The stored locations must follow the sort, since RemoveGoods and ForgetGoods find the slot
    // through them.
    for (int32_t lLoc = 0; lLoc < GetMaxSize(); ++lLoc) {
        if (CGoods* pGoods = m_vGoods[static_cast<size_t>(lLoc)])
            pGoods->SetLocation(lLoc);
    }
    PostEvent(GoodsEvt::Move, nullptr, 0);
}

void CContainer::Clear()
{
    // Each goods is let go before it is destroyed, so one destroyed later (while its own event
    // is told) never reaches back into the container.
    for (CGoods*& pGoods : m_vGoods) {
        if (CGoods* pHeld = pGoods) {
            pGoods = nullptr;
            pHeld->SetContainer(nullptr);
            IMapThing::Destroy(pHeld);
        }
    }
    // Without this the next save would still write the records that found no place.
    m_vKept.clear();
    PostEvent(GoodsEvt::Clear, nullptr, 0);
}

bool CContainer::SaveGoodsData(IDataStream* pStream)
{
    // The count is not known yet, so a 0 holds its place and is overwritten at the end. Two goods
    // and one kept record move the position by 31 bytes; less the 4 of the count, 27 is written.
    const int32_t lStart = pStream->GetPos();
    if (!StreamWriteU32(pStream, 0))
        return false;
    for (CGoods* pGoods : m_vGoods) {
        if (pGoods && !WriteGoodsRecord(pStream, pGoods->GetData()))
            return false;
    }
    // Kept records follow the held goods, so on the next load the held ones claim their slots
    // first.
    for (const CGoodsData& data : m_vKept) {
        if (!WriteGoodsRecord(pStream, data))
            return false;
    }
    const int32_t lEnd = pStream->GetPos();
    pStream->SeekTo(lStart);
    StreamWriteU32(pStream, static_cast<uint32_t>(lEnd - lStart - 4));
    pStream->SeekTo(lEnd);
    return true;
}

bool CContainer::SkipGoodsData(IDataStream* pStream)
{
    uint32_t dwBytes = 0;
    return ReadPartBytes(pStream, dwBytes) && pStream->Seek(static_cast<int32_t>(dwBytes)) >= 0;
}

bool CContainer::LoadGoodsData(IDataStream* pStream)
{
    uint32_t dwBytes = 0;
    if (!ReadPartBytes(pStream, dwBytes))
        return false;
    // A record that cannot be placed does not fail the load. Slots are filled directly, without an
    // Add event, and goods already held are not cleared first, so a record for a taken slot goes
    // to m_vKept.
    for (uint32_t dwDone = 0; dwDone < dwBytes; dwDone += GOODS_RECORD_BYTES) {
        CGoodsData data;
        ReadGoodsRecord(pStream, data);  // whole records within the stream: checked above
        CGoods* pGoods = g_pResCreateMgr->CreateGoodsByData(data);
        if (!pGoods) {
            KX_ERROR("CContainer::LoadGoodsData pGoods == NULL %d", data.wGoodsId);
            m_vKept.push_back(data);
            continue;
        }
        // Goods kept nowhere would live on unseen: they go, their record stays.
        const int32_t lLocation = pGoods->GetLocation();
        if (lLocation < 0 || lLocation >= GetMaxSize()) {
            KX_ERROR("CContainer::LoadGoodsData, lLocation < 0 || lLocation >= m_lMaxSize!");
            IMapThing::Destroy(pGoods);
            m_vKept.push_back(data);
            continue;
        }
        if (GetGoods(lLocation)) {
            KX_ERROR("CContainer::LoadGoodsData, GetGoods(lLocation) != NULL!");
            IMapThing::Destroy(pGoods);
            m_vKept.push_back(data);
            continue;
        }
        m_vGoods[static_cast<size_t>(lLocation)] = pGoods;
        pGoods->SetContainer(this);
    }
    return true;
}
