// Projectiles: skill objects that send flights from the caster to what they hit. The flying
// base works out the launch point and what a flight meets on a tile; the straight shot flies
// one flight along each of up to nine battle rows, the tracking bolt one flight after its
// target. Flights are owned by their projectile and never outlive it; the projectile deletes
// itself once its last flight has hit or ended.
#pragma once
#include <cstdint>
#include <vector>

#include "combat/SkillObj.h"
#include "common/EngineGlobals.h"
#include "common/FreeList.h"
#include "common/Timer.h"
#include "display/MakeResponse.h"
#include "engine/CallbackObj.h"

class CRadialMake;
struct SRadialMakeParam;

class CSkillObjFly : public CSkillObj {
public:
    using CSkillObj::Start;
    // Fails without a caster that has a creature view, and for an unknown launch type.
    bool Start(const SActAttackData* pAttack, const CSkillHitRecord* pHit) override;

protected:
    ~CSkillObjFly() override = default;

    // The flight record from the launch point and the parameters; the target is the caller's.
    SRadialMakeParam FlightParam() const;
    // True when the flight is used up on the tile: a shield took it, or a creature it did not
    // pierce.
    bool HitTile(CRadialMake* pFlight, const POINT& ptTile);
    // A shield on the tile takes the hit for the creature it guards.
    bool CheckShield(const POINT& ptTile);
    // Whether a flight that hit the creature goes on through it.
    bool Pierces(ICreature* pCrt);

    POINT m_ptStartTile{0, 0};
    POINT m_ptStartOffset{0, 0};  // of the launch point inside that tile
    int32_t m_lStartHeight = 0;
};

// Type 1: straight flights along the caster's row and the rows two, four... either side of it.
class CSkillObjFlyLine : public CSkillObjFly, public ITimerHandler, public IMakeResponse {
public:
    // One row per flight, at most nine.
    static constexpr int32_t MAX_FLIGHTS = 9;

    CSkillObjFlyLine() = default;

    using CSkillObj::Start;
    bool Start(const SActAttackData* pAttack, const CSkillHitRecord* pHit) override;
    void OnTimer(int nTimerId) override;
    int32_t OnMakeEnd(MakeEnd eKind, CCallbackObj* pMaker, int32_t x, int32_t y, int32_t lExtra) override;

    int32_t GetFlightNum() const { return m_lFlightNum; }
    int32_t GetFlightDone() const { return m_lFlightDone; }
    // Null once that flight is done.
    CRadialMake* GetFlight(int32_t lIndex) const;

protected:
    ~CSkillObjFlyLine() override;

private:
    // Drops the flight; the last one takes the projectile with it.
    void FinishFlight(size_t uIndex);

    TFreeListVector<CRadialMake*> m_vecFlight;  // owned
    int32_t m_lFlightNum = 0;
    int32_t m_lFlightDone = 0;
    static constexpr int TIMER_CHECK = 1;
    CTimer m_CheckTimer{&g_pTimeAxis, this, TIMER_CHECK};
};

// Type 2: one flight after the attack's target, looking for another when it is gone.
class CSkillObjFlyTrack : public CSkillObjFly, public ITimerHandler, public IMakeResponse {
public:
    CSkillObjFlyTrack() = default;

    using CSkillObj::Start;
    bool Start(const SActAttackData* pAttack, const CSkillHitRecord* pHit) override;
    void OnTimer(int nTimerId) override;
    int32_t OnMakeEnd(MakeEnd eKind, CCallbackObj* pMaker, int32_t x, int32_t y, int32_t lExtra) override;

    CRadialMake* GetFlight() const { return m_pFlight; }
    int32_t GetTargetUID() const { return m_lTargetUID; }

protected:
    ~CSkillObjFlyTrack() override;

private:
    // Looks for a target every lPeriod ms until it has one.
    void Retarget(int32_t lPeriod, const char* szLabel);
    // The first creature of the skill's attack tiles round the caster's tile that the skill may
    // hit and this flight has not hit yet.
    ICreature* FindNewTarget() const;

    CRadialMake* m_pFlight = nullptr;  // owned
    int32_t m_lTargetUID = 0;
    static constexpr int TIMER_CHECK = 1;
    static constexpr int TIMER_RETARGET = 2;
    CTimer m_CheckTimer{&g_pTimeAxis, this, TIMER_CHECK};
    CTimer m_RetargetTimer{&g_pTimeAxis, this, TIMER_RETARGET};
};
