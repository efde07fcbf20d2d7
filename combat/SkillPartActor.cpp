#include "combat/SkillPartActor.h"

#include <algorithm>

#include "combat/Effect.h"
#include "combat/PlayerSkillHost.h"
#include "combat/Skill.h"
#include "combat/SkillEnhance.h"
#include "combat/SkillMgr.h"
#include "combat/StatusMgr.h"
#include "common/FunRandom.h"
#include "display/MapItem.h"
#include "world/ConfigMgr.h"
#include "world/Creature.h"

namespace {

// The view's skill picture place for the class's skills 1 to 5.
constexpr int32_t SKILL_LOOK_PLACE[HERO_SKILLS] = {0, 0, 3, 1, 2};

// Casts are spread by up to a tick either way, so heroes of one class drift apart.
constexpr int32_t SPREAD_MS = 100;

const ST_ActorInfo* ActorInfoOf(ICreature* pHero)
{
    return pHero ? g_pConfigMgr->GetActor(pHero->GetCrtPropNum(CrtProp::Class)) : nullptr;
}

// The records of the list that name the skill, in order, at most the slot's ten.
void FillEnhances(const std::vector<CSkillEnhance*>& vecFrom, int32_t lSkillID, int32_t& lCount,
                  CSkillEnhance* (&pTo)[CSkillPartActor::MAX_SLOT_ENHANCE])
{
    lCount = 0;
    std::fill(std::begin(pTo), std::end(pTo), nullptr);
    for (CSkillEnhance* pRec : vecFrom) {
        if (lCount == CSkillPartActor::MAX_SLOT_ENHANCE)
            break;
        if (pRec && pRec->HasSkill(lSkillID))
            pTo[lCount++] = pRec;
    }
}

}  // namespace

CSkillPartActor::~CSkillPartActor()
{
    // Whatever was counted is given back, owner or not, so the holders always balance.
    if (m_pPlayerSkill)
        g_pPlayerSkillHost->RemovePlayerSkill(m_pPlayerSkill->GetID());
    m_pPlayerSkill = nullptr;
    std::vector<CEffect*> vecEffect;
    vecEffect.swap(m_vecEffect);
    for (CEffect* pEffect : vecEffect)
        pEffect->Release();
}

bool CSkillPartActor::Create(ICreature* pOwner, int32_t /*lArg1*/, int32_t /*lArg2*/)
{
    m_pOwner = pOwner;
    const ST_ActorInfo* pInfo = ActorInfoOf(pOwner);
    // A key without a level leaves the hero without a basic attack.
    if (pInfo)
        m_BasicSlot.pSkill = g_pSkillMgr->GetSkill(pInfo->lFirstSkill);
    // Heroes set down together do not all swing on the same tick.
    m_lBusyUntil = SPREAD_MS * Fun_Random(2);
    StartClock(pOwner);
    return true;
}

bool CSkillPartActor::AddSkillByKey(int32_t lKey)
{
    return AddSkill(g_pSkillMgr->GetSkill(lKey));
}

bool CSkillPartActor::HasSkill(int32_t lSkillID)
{
    return std::any_of(m_vecSkill.begin(), m_vecSkill.end(), [lSkillID](CSkill* p) { return p->GetID() == lSkillID; });
}

bool CSkillPartActor::AddSkill(CSkill* pSkill)
{
    if (!pSkill)
        return false;
    ShowSkillLook(pSkill);
    m_vecSkill.push_back(pSkill);
    switch (pSkill->GetParam(SkillParam::ProgramType)) {
    case SKILL_PROGRAM_ACTIVE_BASIC:
        if (m_SpecialSlot.pSkill)
            ForgetSkill(m_SpecialSlot.pSkill);
        m_SpecialSlot.pSkill = pSkill;
        RebuildEnhances();
        break;
    case SKILL_PROGRAM_PASSIVE:
        AddPassive(pSkill);
        RebuildEnhances();
        break;
    case SKILL_PROGRAM_PLAYER:
        SetPlayerSkill(pSkill);
        break;
    case SKILL_PROGRAM_ACTIVE:
        m_vecActiveSlot.push_back(MakeSkillSlot(pSkill, 0));
        RebuildEnhances();
        break;
    default:
        break;
    }
    return true;
}

void CSkillPartActor::ShowSkillLook(CSkill* pSkill)
{
    CMapItem* pView = m_pOwner ? m_pOwner->GetView() : nullptr;
    const ST_ActorInfo* pInfo = pView ? ActorInfoOf(m_pOwner) : nullptr;
    if (!pInfo)
        return;
    for (int32_t i = 0; i < HERO_SKILLS; ++i) {
        if (pInfo->lSkills[i] == pSkill->GetID()) {
            pView->OnCommand(ViewCmd::SetSkillLook, SKILL_LOOK_PLACE[i], reinterpret_cast<intptr_t>(pSkill->GetIcon()));
            return;
        }
    }
}

void CSkillPartActor::AddPassive(CSkill* pSkill)
{
    std::vector<int32_t> vecIds;
    pSkill->GetParamVec(SkillList::EffectList, vecIds);
    for (int32_t lId : vecIds) {
        CEffect* pEffect = g_pStatusMgr->CreateEffect(lId);
        if (!pEffect)
            continue;
        pEffect->Start(m_pOwner, nullptr);
        m_vecEffect.push_back(pEffect);
    }
    pSkill->GetParamVec(SkillList::SkillAddEffList, vecIds);
    for (int32_t lKey : vecIds)
        if (CSkillEnhance* pRec = g_pSkillMgr->GetSkillAddEff(lKey))
            m_vecSkillAddEff.push_back(pRec);
    pSkill->GetParamVec(SkillList::SkillObjAddEffList, vecIds);
    for (int32_t lKey : vecIds)
        if (CSkillEnhance* pRec = g_pSkillMgr->GetSkillObjAddEff(lKey))
            m_vecSkillObjAddEff.push_back(pRec);
}

void CSkillPartActor::SetPlayerSkill(CSkill* pSkill)
{
    // One player skill a hero: a new one takes the old one's place, and the old one is
    // given back so the hero manager does not count it for this hero any more.
    if (m_pPlayerSkill) {
        ForgetSkill(m_pPlayerSkill);
        g_pPlayerSkillHost->RemovePlayerSkill(m_pPlayerSkill->GetID());
    }
    m_pPlayerSkill = pSkill;
    g_pPlayerSkillHost->AddPlayerSkill(pSkill->GetID());
}

void CSkillPartActor::ForgetSkill(CSkill* pSkill)
{
    auto it = std::find(m_vecSkill.begin(), m_vecSkill.end(), pSkill);
    if (it != m_vecSkill.end())
        m_vecSkill.erase(it);
}

void CSkillPartActor::RebuildEnhances()
{
    RebuildEnhances(m_BasicSlot);
    RebuildEnhances(m_SpecialSlot);
    for (SActHitData& slot : m_vecActiveSlot)
        RebuildEnhances(slot);
}

void CSkillPartActor::RebuildEnhances(SActHitData& slot) const
{
    if (!slot.pSkill)
        return;
    if (!m_vecSkillAddEff.empty())
        FillEnhances(m_vecSkillAddEff, slot.pSkill->GetID(), slot.lEnhanceCount, slot.pEnhance);
    if (!m_vecSkillObjAddEff.empty())
        FillEnhances(m_vecSkillObjAddEff, slot.pSkill->GetID(), slot.lObjEnhanceCount, slot.pObjEnhance);
}

void CSkillPartActor::OnTimer(int nTimerId)
{
    if (nTimerId == TIMER_TICK)
        Tick();
}

bool CSkillPartActor::CastSlot(const SActHitData& slot, bool& bGone)
{
    // The cast reads its slot after the act, whose listeners may delete the hero and this
    // part with it: it gets the copy.
    const int32_t lUID = m_pOwner->GetUID();
    const bool bCast = slot.pSkill->Cast(m_pOwner, &slot);
    bGone = !OwnerStillThere(lUID);
    return bCast && !bGone;
}

void CSkillPartActor::AfterCast(const SActHitData& cast, SActHitData* pWait)
{
    const int32_t lBusySpread = Fun_RandomRange(-1, 1);
    m_lBusyUntil = m_lClock + cast.pSkill->GetParam(SkillParam::Time, &cast) + SPREAD_MS * lBusySpread;
    if (!pWait)
        return;
    const int32_t lColdSpread = Fun_RandomRange(-1, 1);
    pWait->lReadyTime = m_lClock + cast.pSkill->GetParam(SkillParam::ColdTime, &cast) + SPREAD_MS * lColdSpread;
}

void CSkillPartActor::Tick()
{
    AdvanceClock();
    if (!m_pOwner || !CanCast())
        return;
    bool bGone = false;
    for (size_t i = 0; i < m_vecActiveSlot.size(); ++i) {
        if (m_vecActiveSlot[i].lReadyTime > m_lClock)
            continue;
        const SActHitData slot = m_vecActiveSlot[i];
        const bool bCast = CastSlot(slot, bGone);
        if (bGone)
            return;
        if (!bCast)
            continue;
        // What heard the act may have changed the slots; only the one cast waits.
        SActHitData* pWait = i < m_vecActiveSlot.size() && m_vecActiveSlot[i].pSkill == slot.pSkill ? &m_vecActiveSlot[i] : nullptr;
        AfterCast(slot, pWait);
        return;
    }
    if (m_SpecialSlot.pSkill) {
        // The special skill holds the basic attack's place even while it cools down.
        if (m_SpecialSlot.lReadyTime > m_lClock)
            return;
        const SActHitData slot = m_SpecialSlot;
        if (CastSlot(slot, bGone))
            AfterCast(slot, &m_SpecialSlot);
        return;
    }
    if (m_BasicSlot.pSkill) {
        const SActHitData slot = m_BasicSlot;
        if (CastSlot(slot, bGone))
            AfterCast(slot, nullptr);
    }
}
