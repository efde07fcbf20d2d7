// The knock-up: the target jumps, in place or two columns on, and the cells it leaves and lands
// on stay closed to heroes until it is down again. It deals no damage: the jump is the effect.
#pragma once
#include "combat/SkillObj.h"
#include "common/EngineGlobals.h"
#include "common/Timer.h"
#include "engine/CallbackObj.h"

class CSkillObjJiFei : public CSkillObj, public ITimerHandler {
public:
    CSkillObjJiFei() = default;

    using CSkillObj::Start;
    // A target already off the ground is not knocked again: the object ends at once.
    bool Start(const SActAttackData* pAttack, const CSkillHitRecord* pHit) override;
    void OnTimer(int nTimerId) override;

protected:
    ~CSkillObjJiFei() override;

private:
    POINT m_ptFrom{0, 0};  // the target's tile when knocked
    POINT m_ptTo{0, 0};    // where it lands
    // The cells this object closed; another knock-up or a shield may hold the same bit, and
    // the map counts its setters, so only these are given back.
    bool m_bFromBlocked = false;
    bool m_bToBlocked = false;
    static constexpr int TIMER_LAND = 13;
    CTimer m_LandTimer{&g_pTimeAxis, this, TIMER_LAND};
};
