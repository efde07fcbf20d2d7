/*
 * Flies one homing bolt from the launch point to a target creature and settles what happens when
 * it gets there. Start creates the flight and points it at the attack's target. From then on a
 * check timer tests the bolt's tile for shields, while the flight reports its arrival or the loss
 * of its target through OnMakeEnd. A dodge, a pierce or a lost target starts the retarget timer,
 * which runs until OnTimer has a creature with a view to steer at.
 */
#include "combat/Skill.h"
#include "combat/SkillMgr.h"
#include "combat/SkillObjFly.h"
#include "common/EngineGlobals.h"
#include "common/TimeAxisHost.h"
#include "display/CreatureView.h"
#include "display/RadialMake.h"
#include "engine/TimeAxis.h"
#include "world/Creature.h"
#include "world/FunThing.h"

namespace {

constexpr int32_t CHECK_MS = 5;
// How often a bolt whose target vanished looks for another.
constexpr int32_t LOST_RETARGET_MS = 100;

CCreatureView* ViewOf(ICreature* pCrt)
{
    return pCrt ? dynamic_cast<CCreatureView*>(pCrt->GetView()) : nullptr;
}

}  // namespace

CSkillObjFlyTrack::~CSkillObjFlyTrack()
{
    if (CRadialMake* pFlight = m_pFlight) {
        m_pFlight = nullptr;
        // Detached before deletion, so the flight cannot call back into an object that is being
        // destroyed.
        pFlight->SetResponse(nullptr);
        delete pFlight;
    }
}

bool CSkillObjFlyTrack::Start(const SActAttackData* pAttack, const CSkillHitRecord* pHit)
{
    // Without a clock the flight would never move: nothing to start.
    if (!CSkillObjFly::Start(pAttack, pHit) || g_pTimeAxis == GetNullTimeAxis())
        return false;
    SRadialMakeParam param = FlightParam();
    param.ptTargetTile = m_AttackData.ptTargetTile;
    param.bStopAtEnd = FALSE;
    m_pFlight = new CRadialMake;
    if (!m_pFlight->Create(param)) {
        delete m_pFlight;
        m_pFlight = nullptr;
        return false;
    }
    m_pFlight->SetResponse(this);
    m_pFlight->StartRadial();
    m_lTargetUID = m_AttackData.lTargetUID;
    // A target already gone at launch takes the same path as one lost in flight: the bolt is under
    // way and the retarget timer looks for another.
    if (CCreatureView* pView = ViewOf(Fun_GetCreature(m_lTargetUID)))
        m_pFlight->SetTrackTarget(pView);
    else
        OnMakeEnd(MakeEnd::TargetGone, m_pFlight, 0, 0, 0);
    m_CheckTimer.Start(CHECK_MS, "CSkillObjFlyTrack::Start");
    return true;
}

void CSkillObjFlyTrack::Retarget(int32_t lPeriod, const char* szLabel)
{
    m_RetargetTimer.Start(lPeriod, szLabel);
}

ICreature* CSkillObjFlyTrack::FindNewTarget() const
{
    if (!m_pSkill || !m_pFlight)
        return nullptr;
    const POINT& ptCaster = m_AttackData.ptCasterTile;
    for (const POINT& ptOff : m_pSkill->GetAttTiles()) {
        // Offsets count from the caster's tile as stored in the attack, not from the bolt: caster
        // (10, 4) with offset (3, 0) searches (13, 4).
        const POINT ptTile{ptCaster.x + ptOff.x, ptCaster.y + ptOff.y};
        int32_t lIndex = 0;
        while (ICreature* pCrt = Fun_GetNextCreatureAtTile(ptTile, lIndex)) {
            if (m_pFlight->CanHit(pCrt->GetUID()) &&
                m_pSkill->IsValidTarget(m_AttackData.lCasterCamp, pCrt, &m_SkillSlot, true))
                return pCrt;
        }
    }
    return nullptr;
}

void CSkillObjFlyTrack::OnTimer(int nTimerId)
{
    if (!m_pFlight)
        return;
    if (nTimerId == TIMER_CHECK) {
        // A tracking flight meets no creature on its way, only shields.
        if (CheckShield(m_pFlight->GetCurTile()))
            IMapThing::Destroy(this);
        return;
    }
    if (nTimerId != TIMER_RETARGET)
        return;
    // The current target comes first, so a creature that dodged is tried again as long as it
    // exists; the search runs only when the lookup fails.
    ICreature* pCrt = Fun_GetCreature(m_lTargetUID);
    if (!pCrt)
        pCrt = FindNewTarget();
    CCreatureView* pView = ViewOf(pCrt);
    if (!pView)
        return;  // the timer tries again
    m_RetargetTimer.Stop();
    m_lTargetUID = pCrt->GetUID();
    m_pFlight->SetTrackTarget(pView);
}

int32_t CSkillObjFlyTrack::OnMakeEnd(MakeEnd eKind, CCallbackObj* pMaker, int32_t, int32_t, int32_t)
{
    if (!m_pFlight || static_cast<CCallbackObj*>(m_pFlight) != pMaker)
        return 0;
    switch (eKind) {
    case MakeEnd::Done:
        // The flight deletes itself.
        m_pFlight = nullptr;
        IMapThing::Destroy(this);
        return 1;
    case MakeEnd::Arrived: {
        const int32_t lAgainMs = GetParam(SkillObjParam::AttSpace);
        const int32_t lUID = m_lTargetUID;
        ICreature* pCrt = Fun_GetCreature(lUID);
        // The query runs listeners that may remove the creature, hence the second lookup by UID. A
        // refusal leaves m_lTargetUID and the flight's hit list unchanged.
        if (!pCrt || !pCrt->QueryEvent(ThingEvt::ProjectileHit) || !(pCrt = Fun_GetCreature(lUID))) {
            Retarget(lAgainMs, "CSkillObjGeneric::Start");
            return 0;
        }
        g_pSkillMgr->QueueHit(pCrt, &m_HitRecord);
        MakeTrapAtThing(pCrt);
        if (!Pierces(pCrt)) {
            // Answering 1 lets the flight delete itself.
            m_pFlight = nullptr;
            IMapThing::Destroy(this);
            return 1;
        }
        // Through it and on to another: this one is not to be hit again by the same bolt.
        m_pFlight->SetHit(lUID);
        m_lTargetUID = 0;
        Retarget(lAgainMs, "CSkillObjGeneric::Start");
        return 0;
    }
    case MakeEnd::TargetGone: Retarget(LOST_RETARGET_MS, "CSkillObjFlyLine::Start"); return 0;
    default:
        return 0;
    }
}
