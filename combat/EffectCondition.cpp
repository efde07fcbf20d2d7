/*
 * Changes what a creature can do, suffer or carry while an effect is started, by pausing it,
 * altering its properties, answering event questions about it or ticking on a timer. An Init of
 * its own, where a class has one, checks the parameter count first. Start goes through StartOn
 * before it touches the creature, and Stop undoes its own work before calling CEffect::Stop, which
 * clears the owner that the undoing needs. Between the two, OnResponse answers 0 to refuse and 1
 * to let pass, while OnTimer acts on the stored owner.
 */
#include "combat/EffectCondition.h"

#include <algorithm>
#include <cstring>

#include "combat/Status.h"
#include "combat/StatusLogText.h"
#include "combat/StatusPart.h"
#include "common/EngineGlobals.h"
#include "engine/EventServer.h"
#include "engine/Log.h"
#include "engine/TimeAxis.h"
#include "world/Creature.h"
#include "world/FunThing.h"
#include "world/ThingSceneHost.h"

namespace {

// The 8-byte record asked about with ThingEvt::AddStatus, or false when the data is short.
bool ReadAddStatus(IEvent* pEvent, SAddStatusEvt& evt)
{
    // A longer record passes, since only its first sizeof(evt) bytes are used; on false evt is
    // left as the caller set it.
    if (!pEvent || !pEvent->GetData() || pEvent->GetSize() < static_cast<int>(sizeof(evt)))
        return false;
    std::memcpy(&evt, pEvent->GetData(), sizeof(evt));
    return true;
}

int32_t TileRow(IMapThing* pThing)
{
    POINT pt{0, 0};
    return pThing->GetLoc(pt).y;
}

}  // namespace

// --- AddProp --------------------------------------------------------------------------------

bool CEffectAddProp::Init(const ST_EffectInfo* pInfo)
{
    // The base Init must come first: it fills m_lParamNum, which the count check reads. An odd
    // count would leave a type without its amount.
    if (!CEffect::Init(pInfo) || !CheckParamNum(m_lParamNum > 0 && m_lParamNum % 2 == 0))
        return false;
    m_vecEntry.clear();
    for (int32_t i = 0; i < m_lParamNum; i += 2) {
        // Types outside 1..21 map to -1 and reject the whole effect, so Start and Stop can use the
        // mapping unchecked. The pair (11, 50) becomes 50 on creature property 45.
        if (AttrType::ToCrtProp(m_vecParam[i]) < 0) {
            KX_ERROR(StatusLog::ATTR_TYPE);
            return false;
        }
        m_vecEntry.push_back({m_vecParam[i], m_vecParam[i + 1], 0});
    }
    return true;
}

bool CEffectAddProp::Start(ICreature* pOwner, CStatus* pStatus)
{
    if (!StartOn(pOwner, pStatus))
        return false;
    // A resistance above 1000 would turn a bonus into a penalty: it weakens to nothing at most.
    const int32_t lResist = std::min(pOwner->GetCrtPropNum(CrtProp::StatusResist), 1000);
    // Resistance only matters for a status marked lEffDown; an effect started without a status
    // gets the full amount, and a negative resistance does not make the effect stronger.
    const bool bDown = pStatus && pStatus->GetInfo()->lEffDown && lResist > 0;
    for (SEntry& entry : m_vecEntry) {
        int32_t v = entry.lAmount;
        // Amount -200 against resistance 300 gives -200 + 60 = -140, and at 1000 nothing is left.
        // The product is taken in 64 bits so a large amount cannot overflow before the division.
        if (bDown)
            v = static_cast<int32_t>(v - static_cast<int64_t>(v) * lResist / 1000);
        const int32_t lProp = AttrType::ToCrtProp(entry.lAttrType);
        const int32_t lBefore = pOwner->GetCrtPropNum(lProp);
        pOwner->AddCrtPropNum(lProp, v);
        // What really changed: a clamped property may move less than asked.
        entry.lApplied = pOwner->GetCrtPropNum(lProp) - lBefore;
    }
    pOwner->RecalcProps();
    return true;
}

bool CEffectAddProp::Stop()
{
    // Takes back lApplied, not lAmount: if a property capped at 100 stood at 90 and was asked for
    // 30 more, 10 was recorded and 10 comes off.
    if (m_bStarted && m_pOwner) {
        for (SEntry& entry : m_vecEntry) {
            m_pOwner->AddCrtPropNum(AttrType::ToCrtProp(entry.lAttrType), -entry.lApplied);
            m_pOwner->RecalcProps();
            entry.lApplied = 0;
        }
    }
    return CEffect::Stop();
}

// --- ForbidSkill, ForbidAI ------------------------------------------------------------------

bool CEffectForbidSkill::Start(ICreature* pOwner, CStatus* pStatus)
{
    if (!StartOn(pOwner, pStatus))
        return false;
    pOwner->PauseSkill(true);
    return true;
}

bool CEffectForbidSkill::Stop()
{
    // Only a started effect lifts the pause, so a repeated Stop sends no second PauseSkill(false)
    // without a PauseSkill(true) from here to match it.
    if (m_bStarted && m_pOwner)
        m_pOwner->PauseSkill(false);
    return CEffect::Stop();
}

bool CEffectForbidAI::Start(ICreature* pOwner, CStatus* pStatus)
{
    if (!StartOn(pOwner, pStatus))
        return false;
    pOwner->PauseAI(true);
    return true;
}

bool CEffectForbidAI::Stop()
{
    if (m_bStarted && m_pOwner)
        m_pOwner->PauseAI(false);
    return CEffect::Stop();
}

// --- ForbidAtt2 -----------------------------------------------------------------------------

bool CEffectForbidAtt2::Init(const ST_EffectInfo* pInfo)
{
    return CEffect::Init(pInfo) && CheckParamNum(m_lParamNum >= 1);
}

bool CEffectForbidAtt2::Start(ICreature* pOwner, CStatus* pStatus)
{
    if (!StartOn(pOwner, pStatus))
        return false;
    // The hold is taken at once wherever the creature stands; the first tick releases it if the
    // creature is outside the zone. m_bHolding records whether a PauseSkill(true) from this effect
    // is outstanding.
    m_bHolding = 1;
    pOwner->PauseSkill(true);
    m_Timer.Start(5, "CEffectForbidAtt2::Start");
    return true;
}

void CEffectForbidAtt2::OnTimer(int)
{
    if (!m_pOwner)
        return;
    POINT pt{0, 0};
    const int32_t lLeft = g_pThingSceneHost->GetBattleRect().left;
    // With left edge 2 and parameter 3, columns up to 4 are inside and column 5 is outside.
    // Columns left of the edge count as inside too.
    const bool bInZone = m_pOwner->GetLoc(pt).x < lLeft + m_vecParam[0];
    if (bInZone && !m_bHolding) {
        m_bHolding = 1;
        m_pOwner->PauseSkill(true);
    } else if (!bInZone && m_bHolding) {
        m_bHolding = 0;
        m_pOwner->PauseSkill(false);
    }
}

bool CEffectForbidAtt2::Stop()
{
    if (m_bStarted && m_pOwner) {
        // Outside the zone OnTimer has already released the creature, so only a hold still in
        // force is given back.
        if (m_bHolding) {
            m_pOwner->PauseSkill(false);
            m_bHolding = 0;
        }
        m_Timer.Stop();
    }
    return CEffect::Stop();
}

// --- BlockHit, PreventDeath -----------------------------------------------------------------

bool CEffectRefuseEvent::Start(ICreature* pOwner, CStatus* pStatus)
{
    if (!StartOn(pOwner, pStatus))
        return false;
    m_Subs.Query(EventClass::AnyCreature, m_eSub, Sender(pOwner));
    return true;
}

bool CEffectRefuseEvent::Stop()
{
    if (m_bStarted && m_pOwner)
        m_Subs.UnQuery(EventClass::AnyCreature, m_eSub, Sender(m_pOwner));
    return CEffect::Stop();
}

int CEffectRefuseEvent::OnResponse(IEvent*)
{
    // 0 refuses, whatever the event carries; being subscribed is the whole condition, so the
    // refusal ends with UnQuery.
    return 0;
}

CEffectBlockHit::CEffectBlockHit() : CEffectRefuseEvent(ThingEvt::Hit) {}

CEffectPreventDeath::CEffectPreventDeath() : CEffectRefuseEvent(ThingEvt::Die) {}

// --- ClearStatus ----------------------------------------------------------------------------

bool CEffectClearStatus::Start(ICreature* pOwner, CStatus* pStatus)
{
    if (!StartOn(pOwner, pStatus))
        return false;
    if (CStatusPart* pPart = GetStatusPart(pOwner)) {
        // A removal's follow-ups may take the creature away, and its status with it, whose start
        // sees that and goes no further: nothing more is done here either.
        const int32_t lOwner = pPart->WatchOwner();
        for (int32_t lID : m_vecParam) {
            pPart->RemoveStatus(lID);
            if (CStatusPart::IsGone(lOwner))
                return true;
        }
    }
    m_Subs.Query(EventClass::AnyCreature, ThingEvt::AddStatus, Sender(pOwner));
    return true;
}

bool CEffectClearStatus::Stop()
{
    if (m_bStarted && m_pOwner)
        m_Subs.UnQuery(EventClass::AnyCreature, ThingEvt::AddStatus, Sender(m_pOwner));
    return CEffect::Stop();
}

int CEffectClearStatus::OnResponse(IEvent* pEvent)
{
    SAddStatusEvt evt{};
    if (!ReadAddStatus(pEvent, evt))
        return 1;
    // ClearStatus makes no count check: with an empty list the search finds nothing and every
    // status passes.
    return std::find(m_vecParam.begin(), m_vecParam.end(), evt.lStatusID) == m_vecParam.end() ? 1 : 0;
}

// --- ClearStatusFlag ------------------------------------------------------------------------

bool CEffectClearStatusFlag::Init(const ST_EffectInfo* pInfo)
{
    if (!CEffect::Init(pInfo) || !CheckParamNum(m_lParamNum >= 1))
        return false;
    uint32_t uMask = 0;
    for (int32_t lFlag : m_vecParam) {
        // Flag numbers start at 1 for bit 0, so 32 is the top bit; 0 or 33 would shift by -1 or 32
        // places, which is undefined for a 32-bit value.
        if (lFlag < 1 || lFlag > 32) {
            KX_ERROR(StatusLog::FLAG_RANGE);
            return false;
        }
        uMask += 1u << (lFlag - 1);
    }
    m_lMask = static_cast<int32_t>(uMask);
    return true;
}

bool CEffectClearStatusFlag::Start(ICreature* pOwner, CStatus* pStatus)
{
    if (!StartOn(pOwner, pStatus))
        return false;
    if (CStatusPart* pPart = GetStatusPart(pOwner)) {
        // As with ClearStatus: the removals' follow-ups may take the creature away.
        const int32_t lOwner = pPart->WatchOwner();
        pPart->RemoveStatusByFlag(m_lMask, -1);
        if (CStatusPart::IsGone(lOwner))
            return true;
    }
    m_Subs.Query(EventClass::AnyCreature, ThingEvt::AddStatus, Sender(pOwner));
    return true;
}

bool CEffectClearStatusFlag::Stop()
{
    if (m_bStarted && m_pOwner)
        m_Subs.UnQuery(EventClass::AnyCreature, ThingEvt::AddStatus, Sender(m_pOwner));
    return CEffect::Stop();
}

int CEffectClearStatusFlag::OnResponse(IEvent* pEvent)
{
    SAddStatusEvt evt{};
    if (!ReadAddStatus(pEvent, evt))
        return 1;
    // All flags of the mask must be present. With mask 9 (flags 1 and 4), a status with flags 13
    // gives 13 & 9 = 9 and is refused, while 8 gives 8 and passes.
    return (evt.lFlags & m_lMask) == m_lMask ? 0 : 1;
}

// --- RowStatus ------------------------------------------------------------------------------

bool CEffectRowStatus::Init(const ST_EffectInfo* pInfo)
{
    return CEffect::Init(pInfo) && CheckParamNum(m_lParamNum == 1);
}

bool CEffectRowStatus::Start(ICreature* pOwner, CStatus* pStatus)
{
    if (!StartOn(pOwner, pStatus))
        return false;
    // The row is fixed here; OnResponse and Stop compare against it even after the owner has moved
    // to another row.
    m_lRow = TileRow(pOwner);
    // Heroes are looked up again by UID: a status added to one may remove another.
    std::vector<IMapThing*> vecThings;
    g_pThingSceneHost->GetThings(vecThings);
    std::vector<int32_t> vecUIDs;
    for (IMapThing* pThing : vecThings)
        if (pThing->GetKind() == ThingKind::Actor && TileRow(pThing) == m_lRow)
            vecUIDs.push_back(pThing->GetUID());
    for (int32_t lUID : vecUIDs) {
        vecThings.clear();
        g_pThingSceneHost->GetThings(vecThings);
        for (IMapThing* pThing : vecThings)
            if (pThing->GetUID() == lUID && pThing->IsCreature())
                if (CStatusPart* pPart = GetStatusPart(static_cast<ICreature*>(pThing)))
                    pPart->AddStatus(m_vecParam[0], 0);
    }
    // Not tied to one sender, so OnResponse also hears of heroes made on other rows and has to
    // check the row itself.
    m_Subs.Post(EventClass::Hero, ThingEvt::Created);
    return true;
}

bool CEffectRowStatus::Stop()
{
    if (m_bStarted && m_pOwner) {
        // Heroes are looked up again by UID: a status taken from one may, through its
        // follow-ups, take anyone away, this effect's own creature included.
        std::vector<IMapThing*> vecThings;
        g_pThingSceneHost->GetThings(vecThings);
        std::vector<int32_t> vecUIDs;
        for (IMapThing* pThing : vecThings)
            if (pThing != Sender(m_pOwner) && pThing->GetKind() == ThingKind::Actor && pThing->IsCreature() &&
                TileRow(pThing) == m_lRow)
                vecUIDs.push_back(pThing->GetUID());
        for (int32_t lUID : vecUIDs)
            if (CStatusPart* pPart = GetStatusPart(Fun_GetCreature(lUID)))
                pPart->RemoveStatus(m_vecParam[0]);
        m_Subs.UnPost(EventClass::Hero, ThingEvt::Created);
    }
    return CEffect::Stop();
}

int CEffectRowStatus::OnResponse(IEvent* pEvent)
{
    if (!m_pOwner || !pEvent || !pEvent->GetSender())
        return 1;
    auto* pThing = static_cast<IMapThing*>(pEvent->GetSender());
    if (pThing->IsCreature() && TileRow(pThing) == m_lRow)
        if (CStatusPart* pPart = GetStatusPart(static_cast<ICreature*>(pThing)))
            pPart->AddStatus(m_vecParam[0], 0);
    return 1;
}

// --- Regenerate -----------------------------------------------------------------------------

bool CEffectRegenerate::Init(const ST_EffectInfo* pInfo)
{
    if (!CEffect::Init(pInfo) || !CheckParamNum(m_lParamNum == 1))
        return false;
    // A second holds 1000 / 25 = 40 ticks of the timer that Start sets going.
    m_fPerTick = static_cast<float>(m_vecParam[0]) / 40.0f;
    return true;
}

bool CEffectRegenerate::Start(ICreature* pOwner, CStatus* pStatus)
{
    if (!StartOn(pOwner, pStatus))
        return false;
    m_Timer.Start(25, "CEffectRegenerate::Start");
    return true;
}

void CEffectRegenerate::OnTimer(int)
{
    if (!m_pOwner)
        return;
    // At 50 HP a second a tick is worth 1.25: the ticks add 1, 1, 1 and then 2, as the carried
    // fraction grows to 0.75 and completes a whole point. The cast cuts toward zero, so a negative
    // rate carries a negative fraction.
    const float x = m_fPerTick + m_fCarried;
    const auto lWhole = static_cast<int32_t>(x);
    m_fCarried = x - static_cast<float>(lWhole);
    m_pOwner->AddCrtPropNum(CrtProp::HP, lWhole);
}

bool CEffectRegenerate::Stop()
{
    if (m_bStarted)
        m_Timer.Stop();
    return CEffect::Stop();
}

// --- TimeDie --------------------------------------------------------------------------------

bool CEffectTimeDie::Init(const ST_EffectInfo* pInfo)
{
    return CEffect::Init(pInfo) && CheckParamNum(m_lParamNum >= 1);
}

bool CEffectTimeDie::Start(ICreature* pOwner, CStatus* pStatus)
{
    if (!StartOn(pOwner, pStatus))
        return false;
    m_Timer.Start(m_vecParam[0], "CEffectTimeDie::Start");
    return true;
}

void CEffectTimeDie::OnTimer(int)
{
    ICreature* pOwner = m_pOwner;
    if (!pOwner)
        return;
    // Either call deletes the creature, whose status part stops this effect: nothing after it.
    if (m_vecParam[0] == 0)
        IMapThing::Destroy(pOwner);
    else
        pOwner->Die();
}

bool CEffectTimeDie::Stop()
{
    // When OnTimer ends the creature, its status part comes through here, so the timer is stopped
    // before this object goes.
    if (m_bStarted)
        m_Timer.Stop();
    return CEffect::Stop();
}
