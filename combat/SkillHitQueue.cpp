#include "combat/SkillHitQueue.h"

#include <algorithm>
#include <limits>

#include "combat/CreaturePartOps.h"
#include "common/EngineGlobals.h"
#include "common/FunRandom.h"
#include "common/FunSound.h"
#include "display/MapItem.h"
#include "display/ViewCmd.h"
#include "engine/TimeAxis.h"
#include "world/CreateInfo.h"
#include "world/Creature.h"
#include "world/CreaturePart.h"
#include "world/FunThing.h"
#include "world/ResCreateMgr.h"
#include "world/ThingMsgHandler.h"

namespace {

constexpr int HIT_PERIOD_MS = 10;
// The spread around a base damage d: d - 1, d and d + 1 about a third each.
constexpr int32_t SPREAD_LOW = -999;
constexpr int32_t SPREAD_HIGH = 1999;

// Hit values come from scripts and traps; a wild one must pin at the end of the range rather
// than wrap into a heal or a huge hit of the other sign.
int64_t SatAdd(int64_t a, int64_t b)
{
    int64_t r = 0;
    if (__builtin_add_overflow(a, b, &r))
        return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    return r;
}

int64_t SatSub(int64_t a, int64_t b)
{
    int64_t r = 0;
    if (__builtin_sub_overflow(a, b, &r))
        return b < 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    return r;
}

int64_t SatMul(int64_t a, int64_t b)
{
    int64_t r = 0;
    if (__builtin_mul_overflow(a, b, &r))
        return (a < 0) != (b < 0) ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
    return r;
}

int64_t AtLeast1(int64_t v)
{
    return v < 1 ? 1 : v;
}

// Cut by a share of per-denominator of itself, as reductions and cuts take theirs.
int64_t CutBy(int64_t v, int32_t lShare, int64_t llDenom)
{
    return AtLeast1(SatSub(v, SatMul(v, lShare) / llDenom));
}

// A creature in the middle of its own release counts as gone.
ICreature* Alive(int32_t lUID)
{
    ICreature* pCrt = Fun_GetCreature(lUID);
    return pCrt && !pCrt->IsDestroying() ? pCrt : nullptr;
}

void ShowMagic(ICreature* pCrt, int32_t lMagicId)
{
    if (lMagicId <= 0)
        return;
    if (CMapItem* pView = pCrt->GetView())
        pView->OnCommand(ViewCmd::ShowMagic, lMagicId, 0);
}

// Adds the statuses in order; false as soon as the creature is gone, since a status may
// kill or release whoever it lands on.
bool AddStatuses(int32_t lUID, const int32_t* pIds, int32_t lNum)
{
    const int32_t n = std::clamp(lNum, 0, HIT_STATUS_MAX);
    for (int32_t i = 0; i < n; ++i) {
        ICreature* pCrt = Alive(lUID);
        if (!pCrt)
            return false;
        if (IStatusPart* pPart = StatusPartOf(pCrt))
            pPart->AddStatus(pIds[i], 0);
    }
    return Alive(lUID) != nullptr;
}

}  // namespace

bool CSkillHitQueue::Start()
{
    return m_HitTimer.Start(HIT_PERIOD_MS, "CSkillObjGeneric::Start");
}

void CSkillHitQueue::Push(IMapThing* pTarget, const CSkillHitRecord* pRecord)
{
    if (!pTarget || !pRecord)
        return;
    CSkillHitRecord& rec = m_lstHit.emplace_back(*pRecord);
    rec.m_lTargetUID = pTarget->GetUID();
}

void CSkillHitQueue::OnTimer(int /*nTimerId*/)
{
    // Taken off before it is resolved: listeners may queue more while it runs.
    while (!m_lstHit.empty()) {
        CSkillHitRecord rec = m_lstHit.front();
        m_lstHit.pop_front();
        Resolve(rec);
    }
}

void CSkillHitQueue::Resolve(CSkillHitRecord& rec)
{
    ICreature* pTarget = Alive(rec.m_lTargetUID);
    if (!pTarget)
        return;
    if (Fun_IsEnemyCamp(rec.m_lCamp, pTarget))
        ResolveDamage(rec);
    else if (Fun_IsSameCamp(rec.m_lCamp, pTarget))
        ResolveCure(rec);
}

void CSkillHitQueue::ResolveDamage(CSkillHitRecord& rec)
{
    const int32_t lUID = rec.m_lTargetUID;
    ICreature* pTarget = Alive(lUID);
    if (rec.m_llDamage > 0) {
        int64_t llDam = SatAdd(SatMul(rec.m_llDamage, 1000), Fun_RandomRange(SPREAD_LOW, SPREAD_HIGH));
        llDam = CutBy(llDam, pTarget->GetCrtPropNum(CrtProp::DamageReduce), 10000);
        for (CrtPropId eCut : {CrtProp::DamageCut1, CrtProp::DamageCut2}) {
            const int32_t lCut = pTarget->GetCrtPropNum(eCut);
            if (lCut > 0)
                llDam = CutBy(llDam, lCut, 1000);
        }
        if (rec.m_lDamCoeffient != 1000)
            llDam = SatMul(llDam, rec.m_lDamCoeffient) / 1000;
        llDam = AtLeast1(llDam / 1000);
        rec.m_llDamage = llDam;

        // Listeners see the resolved damage and may refuse the hit, or delete anyone.
        const bool bAllowed = pTarget->QueryEvent(ThingEvt::Hit, &rec, sizeof(rec));
        pTarget = Alive(lUID);
        if (!bAllowed || !pTarget)
            return;
        pTarget->SendEvent(ThingEvt::Hit, &rec, sizeof(rec));
        if (!(pTarget = Alive(lUID)))
            return;
        pTarget->PostEvent(ThingEvt::Hit, &rec, sizeof(rec));
        if (!(pTarget = Alive(lUID)))
            return;

        if (ICreature* pAttacker = Alive(rec.m_lAttackerUID)) {
            const int32_t lSteal = pAttacker->GetCrtPropNum(CrtProp::LifeSteal);
            if (lSteal > 0)
                pAttacker->AddCrtPropNum(CrtProp::HP, Fun_DivThousandRand(SatMul(llDam, lSteal)));
        }
        if (rec.m_lDamToCure > 0) {
            POINT ptWorld{0, 0};
            pTarget->GetRealWorld(ptWorld);
            MakeCureSouls(Fun_DivThousandRand(SatMul(llDam, rec.m_lDamToCure)), ptWorld.x, ptWorld.y);
            if (!(pTarget = Alive(lUID)))
                return;
        }
    }

    ShowMagic(pTarget, rec.m_lHitMagic);
    Fun_PlaySound(rec.m_lBeHitSound, 0);
    if (!AddStatuses(lUID, rec.m_BadStatus, rec.m_lBadStatusNum))
        return;
    if (rec.m_llDamage > 0)
        Alive(lUID)->SendMsg(ThingMsg::Damage, &rec.m_llDamage, sizeof(rec.m_llDamage));
}

void CSkillHitQueue::ResolveCure(CSkillHitRecord& rec)
{
    const int32_t lUID = rec.m_lTargetUID;
    ShowMagic(Alive(lUID), rec.m_lHelpMagic);
    Fun_PlaySound(rec.m_lBeHitSound, 0);
    if (!AddStatuses(lUID, rec.m_HelpStatus, rec.m_lHelpStatusNum))
        return;
    if (rec.m_llCure <= 0)
        return;
    int64_t llCure = SatAdd(SatMul(rec.m_llCure, 1000), Fun_RandomRange(SPREAD_LOW, SPREAD_HIGH));
    if (rec.m_lCureCoeffient != 1000)
        llCure = SatMul(llCure, rec.m_lCureCoeffient) / 1000;
    llCure = AtLeast1(llCure / 1000);
    rec.m_llCure = llCure;
    Alive(lUID)->SendMsg(ThingMsg::Heal, &rec.m_llCure, sizeof(rec.m_llCure));
}

void CSkillHitQueue::MakeCureSouls(int32_t lAmount, int32_t lX, int32_t lY)
{
    if (lAmount <= 0)
        return;
    int32_t lPart = lAmount / 3;
    const int32_t lRest = lAmount % 3;
    if (lRest > 0 && Fun_Random(3) < lRest)
        ++lPart;
    ST_SoulCureParam param;
    param.ptWorld = POINT{lX, lY};
    param.lAmount = std::max(lPart, 1);
    for (int i = 0; i < 3; ++i)
        g_pResCreateMgr->CreateSoulCure(param);
}
