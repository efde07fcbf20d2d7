/*
 * Carries one use of a skill from its record to the hits it queues. Create must come first, since
 * it attaches the record that GetParam reads; one of the two Start calls then copies the cast and
 * the hit record and fills in the two magics. DoAreaHit works from those copies: it shows the
 * explosion, finds the creatures on the record's tiles, and queues the hit, raised by
 * AddMultiTargetBonus, with g_pSkillMgr. The m_bTrapMade flag holds the object to one trap.
 */
#include "combat/SkillObj.h"

#include <algorithm>
#include <iterator>

#include "combat/Skill.h"
#include "combat/SkillEnhance.h"
#include "combat/SkillMgr.h"
#include "combat/SkillParam.h"
#include "display/BasicMgr.h"
#include "world/CreateInfo.h"
#include "world/Creature.h"
#include "world/FunThing.h"
#include "world/ResCreateMgr.h"

namespace {

// The explosion sits one pixel down on its tile, as the other skill magics do.
constexpr int32_t EXPLODE_OFFSET_X = 0;
constexpr int32_t EXPLODE_OFFSET_Y = 1;
// Past five further creatures the bonus stops growing.
constexpr int32_t MULTI_TARGET_MAX = 5;

}  // namespace

// The record is kept by pointer, not copied, so it must outlive the object.
bool CSkillObj::Create(const void* pParams, int32_t /*lSize*/)
{
    m_pObjRes = static_cast<const ST_SkillObjInfo*>(pParams);
    if (!m_pObjRes || !Register())
        return false;
    m_pParams = m_pObjRes;
    return true;
}

bool CSkillObj::Start(const SMapCastData* pCast, const CSkillHitRecord* pHit)
{
    if (!pCast || !pHit || !pCast->pSkill)
        return false;
    m_pSkill = pCast->pSkill;
    // A map cast has no slot: its parameters stay as the record has them.
    m_SkillSlot = SActHitData{};
    m_AttackData = SActAttackData{};
    m_MapCast = *pCast;
    // The copy comes before the two magics are set, as it would overwrite them.
    m_HitRecord = *pHit;
    m_HitRecord.m_lHitMagic = GetParam(SkillObjParam::MagicIDBeHit);
    m_HitRecord.m_lHelpMagic = GetParam(SkillObjParam::MagicIDBeHelp);
    return true;
}

bool CSkillObj::Start(const SActAttackData* pAttack, const CSkillHitRecord* pHit)
{
    if (!pAttack || !pHit || !pAttack->pSkill)
        return false;
    m_pSkill = pAttack->pSkill;
    m_SkillSlot = pAttack->HitData;
    m_AttackData = *pAttack;
    m_MapCast = SMapCastData{};
    m_HitRecord = *pHit;
    // Read after the slot is in, so the caster's enhancements reach the magics.
    m_HitRecord.m_lHitMagic = GetParam(SkillObjParam::MagicIDBeHit);
    m_HitRecord.m_lHelpMagic = GetParam(SkillObjParam::MagicIDBeHelp);
    return true;
}

int32_t CSkillObj::GetParam(int32_t lIndex) const
{
    if (!m_pParams || lIndex < 0 || lIndex >= SKILL_OBJ_PARAMS)
        return 0;
    int32_t lValue = m_pParams->lParam[lIndex];
    // A kind at or above SKILL_OBJ_CG_KINDS marks a parameter that enhancements do not touch.
    const int32_t lKind = ST_SkillObjChangeType_Table[lIndex];
    if (!m_SkillSlot.pSkill || lKind >= SKILL_OBJ_CG_KINDS)
        return lValue;
    const int32_t lCount =
        std::clamp<int32_t>(m_SkillSlot.lObjEnhanceCount, 0, static_cast<int32_t>(std::size(m_SkillSlot.pObjEnhance)));
    // The enhancements work one after another on the same lValue; the shared record stays
    // unchanged.
    for (int32_t i = 0; i < lCount; ++i) {
        if (const CSkillEnhance* pEnhance = m_SkillSlot.pObjEnhance[i])
            pEnhance->Apply(lKind, lValue);
    }
    return lValue;
}

CTargetList CSkillObj::TargetsAt(const POINT& ptTile) const
{
    if (!m_pSkill)
        return {};
    return m_pSkill->CollectTargets(m_AttackData.lCasterCamp, ptTile, &m_SkillSlot);
}

ICreature* CSkillObj::MakeAppearingMonster(int32_t lMonsterId, const POINT& ptTile)
{
    CMonsterCreateInfo info;
    info.lMonsterId = lMonsterId;
    info.ptTile = ptTile;
    info.bAppear = 1;
    return g_pResCreateMgr->CreateMonster(info);
}

void CSkillObj::DoAreaHit()
{
    if (!m_pObjRes)
        return;
    // Shown on the target tile even when the area is centred on the caster.
    if (const int32_t lExplode = GetParam(SkillObjParam::MagicIDExplode); lExplode > 0) {
        g_pBasicMgr->CreateMagic(lExplode, m_AttackData.ptTargetTile.x, m_AttackData.ptTargetTile.y, EXPLODE_OFFSET_X,
                                 EXPLODE_OFFSET_Y);
    }

    // Without tiles the plain m_HitRecord goes to the aimed creature, with no bonus; if that
    // creature is gone nothing is hit.
    if (m_pObjRes->vecAttTile.empty()) {
        if (ICreature* pTarget = Fun_GetCreature(m_AttackData.lTargetUID)) {
            g_pSkillMgr->QueueHit(pTarget, &m_HitRecord);
            MakeTrapAtThing(pTarget);
        }
        return;
    }

    const POINT ptCentre =
        GetParam(SkillObjParam::AttPtType) == SKILL_OBJ_AT_CASTER ? m_AttackData.ptCasterTile : m_AttackData.ptTargetTile;
    // The centre gets the trap before any creature's tile can take it.
    MakeTrap(ptCentre.x, ptCentre.y);
    // Must run before the loop, since it fills the m_AreaHitRecord queued there.
    AddMultiTargetBonus();
    for (const POINT& ptOff : m_pObjRes->vecAttTile) {
        for (ICreature* pCrt : TargetsAt(POINT{ptCentre.x + ptOff.x, ptCentre.y + ptOff.y})) {
            g_pSkillMgr->QueueHit(pCrt, &m_AreaHitRecord);
            MakeTrapAtThing(pCrt);
        }
    }
}

void CSkillObj::AddMultiTargetBonus()
{
    m_AreaHitRecord = m_HitRecord;
    if (m_AreaHitRecord.m_llDamage <= 0 || !m_pObjRes || m_pObjRes->vecAttTile.empty())
        return;
    ICreature* pCaster = Fun_GetCreature(m_AttackData.lCasterUID);
    const int32_t lBonus = pCaster ? pCaster->GetCrtPropNum(CrtProp::MultiTargetBonus) : 0;
    if (lBonus <= 0)
        return;
    // The same centre as in DoAreaHit; with another one the count would not match the creatures
    // hit.
    const POINT ptCentre =
        GetParam(SkillObjParam::AttPtType) == SKILL_OBJ_AT_CASTER ? m_AttackData.ptCasterTile : m_AttackData.ptTargetTile;
    // The first creature is the hit itself; each one after it earns a bonus.
    int32_t lCount = -1;
    for (const POINT& ptOff : m_pObjRes->vecAttTile) {
        // Starting at -1, tiles holding 2, 0 and 3 creatures give 1, 1 and 4, so a bonus of 30
        // adds 120. Eight creatures would give 7, cut to 5, which adds 150.
        lCount += static_cast<int32_t>(TargetsAt(POINT{ptCentre.x + ptOff.x, ptCentre.y + ptOff.y}).size());
        if (lCount >= MULTI_TARGET_MAX) {
            lCount = MULTI_TARGET_MAX;
            break;
        }
    }
    // An empty area hits nobody; it takes nothing off either.
    lCount = std::max(lCount, 0);
    m_AreaHitRecord.m_llDamage += int64_t{lBonus} * lCount;
}

// The flag also covers MakeTrapAtThing, so the first call with a trap id decides the tile and
// later ones do nothing.
void CSkillObj::MakeTrap(int32_t lX, int32_t lY)
{
    const int32_t lTrapID = GetParam(SkillObjParam::TrapID);
    if (lTrapID <= 0 || m_bTrapMade)
        return;
    m_bTrapMade = 1;
    ST_TrapParam param;
    param.lTrapId = lTrapID;
    param.ptTile = POINT{lX, lY};
    g_pResCreateMgr->CreateTrap(param);
}

void CSkillObj::MakeTrapAtThing(IMapThing* pThing)
{
    if (!pThing)
        return;
    POINT pt{0, 0};
    pThing->GetLoc(pt);
    MakeTrap(pt.x, pt.y);
}
