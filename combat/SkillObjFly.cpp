#include "combat/SkillObjFly.h"

#include "combat/Skill.h"
#include "combat/SkillMgr.h"
#include "common/EngineGlobals.h"
#include "common/FunRandom.h"
#include "display/CreatureView.h"
#include "display/RadialMake.h"
#include "engine/Log.h"
#include "world/Creature.h"
#include "world/FunThing.h"

namespace {

// Launch types 0..7 name an attack point of the caster's view; these two are not points.
constexpr int32_t LAUNCH_HALF_HEIGHT = -1;
constexpr int32_t LAUNCH_GROUND = -2;
constexpr int32_t LAUNCH_POINTS = 8;
// Pierce chances are per mille.
constexpr uint32_t PIERCE_SCALE = 1000;

}  // namespace

bool CSkillObjFly::Start(const SActAttackData* pAttack, const CSkillHitRecord* pHit)
{
    if (!CSkillObj::Start(pAttack, pHit) || !m_pSkill)
        return false;
    ICreature* pCaster = Fun_GetCreature(m_AttackData.lCasterUID);
    auto* pView = pCaster ? dynamic_cast<CCreatureView*>(pCaster->GetView()) : nullptr;
    if (!pView)
        return false;
    pCaster->GetLoc(m_ptStartTile);
    pCaster->GetTileOffset(m_ptStartOffset);
    const int32_t lBegin = GetParam(SkillObjParam::Fly_BeginType);
    if (lBegin >= 0 && lBegin < LAUNCH_POINTS) {
        // The attack point is seen in the picture: its horizontal part runs along the
        // ground, which rises half as fast as it goes across; the rest is height.
        const POINT ptAtt = pView->GetAttPt(lBegin);
        m_ptStartOffset.x += ptAtt.x;
        m_ptStartOffset.y += ptAtt.x / 2;
        m_lStartHeight = ptAtt.y - ptAtt.x / 2;
    } else if (lBegin == LAUNCH_HALF_HEIGHT) {
        m_lStartHeight = pView->GetCrtHalfHeight();
    } else if (lBegin == LAUNCH_GROUND) {
        m_lStartHeight = 0;
    } else {
        KX_ERROR("CSkillObjFly::Start, launch type %d is unknown!", lBegin);
        return false;
    }
    return true;
}

SRadialMakeParam CSkillObjFly::FlightParam() const
{
    SRadialMakeParam p;
    p.ptStartTile = m_ptStartTile;
    p.ptStartOffset = m_ptStartOffset;
    p.lHeight = m_lStartHeight;
    p.ptTargetTile = m_ptStartTile;
    p.lMagicID = GetParam(SkillObjParam::MagicIDRun);
    p.lTrailMagicID = GetParam(SkillObjParam::Fly_TailMagicID);
    p.lTrailMagicID2 = GetParam(SkillObjParam::Fly_LeaveMagicID);
    p.lTravelTime = GetParam(SkillObjParam::Fly_TimeTile);
    p.lTrailInterval = GetParam(SkillObjParam::Fly_MagicDis);
    p.lTrailSpread = GetParam(SkillObjParam::Fly_JumpDis);
    p.lTrailJitter = GetParam(SkillObjParam::Fly_MagicFrameRand);
    p.lAccel = GetParam(SkillObjParam::Fly_AddTime);
    return p;
}

bool CSkillObjFly::CheckShield(const POINT& ptTile)
{
    IMapThing* pZone = Fun_GetHuZhaoAtTile(ptTile);
    // The zone is no creature: the hit goes to the one it guards, and the zone, listening for
    // hits on it, refuses that hit and wears its shield down instead.
    ICreature* pGuarded = Fun_GetHuZhaoTarget(pZone);
    if (!pGuarded || !m_pSkill || !m_pSkill->IsValidTarget(m_AttackData.lCasterCamp, pGuarded, &m_SkillSlot, false))
        return false;
    g_pSkillMgr->QueueHit(pGuarded, &m_HitRecord);
    MakeTrapAtThing(pZone);
    return true;
}

bool CSkillObjFly::Pierces(ICreature* pCrt)
{
    const int32_t lCamp = m_AttackData.lCasterCamp;
    const int32_t lEnemy = GetParam(SkillObjParam::Fly_PierceProEnemy);
    if (lEnemy > 0 && Fun_IsEnemyCamp(lCamp, pCrt) && Fun_Random(PIERCE_SCALE) < lEnemy)
        return true;
    const int32_t lFriend = GetParam(SkillObjParam::Fly_PierceProFriend);
    return lFriend > 0 && Fun_IsSameCamp(lCamp, pCrt) && Fun_Random(PIERCE_SCALE) < lFriend;
}

bool CSkillObjFly::HitTile(CRadialMake* pFlight, const POINT& ptTile)
{
    if (!pFlight)
        return false;
    if (CheckShield(ptTile))
        return true;
    if (!m_pSkill)
        return false;
    // By UID: the questions below go to listeners, which may take creatures away.
    TFreeListVector<int32_t> vecUID;
    for (ICreature* pCrt : m_pSkill->CollectTargets(m_AttackData.lCasterCamp, ptTile, &m_SkillSlot))
        vecUID.push_back(pCrt->GetUID());
    const bool bLowerX = m_AttackData.lAttackDir == 0;
    for (const int32_t lUID : vecUID) {
        ICreature* pCrt = Fun_GetCreature(lUID);
        if (!pCrt || !pFlight->CanHit(lUID))
            continue;
        // Still short of it: the flight meets it once it has come level with it.
        POINT ptWorld{0, 0};
        pCrt->GetRealWorld(ptWorld);
        const int32_t lFlightY = pFlight->GetCurPos().y;
        if (bLowerX ? lFlightY > ptWorld.y : lFlightY < ptWorld.y)
            continue;
        if (!pCrt->QueryEvent(ThingEvt::ProjectileHit)) {
            // Dodged: this flight leaves it alone from now on.
            pFlight->SetHit(lUID);
            continue;
        }
        pCrt = Fun_GetCreature(lUID);
        if (!pCrt)
            continue;
        AddMultiTargetBonus();
        g_pSkillMgr->QueueHit(pCrt, &m_AreaHitRecord);
        MakeTrapAtThing(pCrt);
        if (!Pierces(pCrt))
            return true;
        pFlight->SetHit(lUID);
    }
    return false;
}
