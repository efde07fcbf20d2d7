// The plain hit: the base's area hit, AttNum times, AttSpace ms apart on the world axis, the
// first at once. The object deletes itself after its last hit, inside Start when there is one.
#pragma once
#include "combat/SkillObj.h"
#include "common/EngineGlobals.h"
#include "common/Timer.h"
#include "engine/CallbackObj.h"

class CSkillObjGeneric : public CSkillObj, public ITimerHandler {
public:
    CSkillObjGeneric() = default;

    using CSkillObj::Start;
    bool Start(const SActAttackData* pAttack, const CSkillHitRecord* pHit) override;
    void OnTimer(int nTimerId) override;

protected:
    ~CSkillObjGeneric() override = default;

private:
    static constexpr int TIMER_HIT = 0;
    CTimer m_HitTimer{&g_pTimeAxis, this, TIMER_HIT};
};
