// The summons: a skill that brings monsters onto the field. They fade in where they are made;
// some come out of the caster and jump or drop into place. A monster that cannot be made is
// skipped, and so is a place the map does not hold: a monster put there would stand on no
// tile at all, out of reach of every hit, and hold up the end of its wave.
#pragma once
#include <cstdint>

#include "combat/SkillObj.h"
#include "common/EngineGlobals.h"
#include "common/Timer.h"
#include "engine/CallbackObj.h"

class ICreature;

// Type 6: two waves of up to five imps leaping from the caster to random places near it,
// the second AttSpace ms after the first.
class CSkillObjZhaoHuanZH : public CSkillObj, public ITimerHandler {
public:
    static constexpr int32_t WAVE_TRIES = 5;
    static constexpr int32_t WAVE_SPREAD_X = 6;      // columns either side
    static constexpr int32_t WAVE_SPREAD_LINES = 2;  // lines (two rows each) either side
    static constexpr int32_t LEAP_HEIGHT = 204;      // where they start their leap from

    using CSkillObj::Start;
    // Fails without a caster; otherwise the hit and the first wave at once.
    bool Start(const SActAttackData* pAttack, const CSkillHitRecord* pHit) override;
    // The second wave, then the object goes.
    void OnTimer(int nTimerId) override;

protected:
    ~CSkillObjZhaoHuanZH() override = default;

private:
    void Wave();

    POINT m_ptCaster{0, 0};       // tile at the start
    POINT m_ptCasterWorld{0, 0};  // world point at the start, a little to the right
    static constexpr int TIMER_SECOND_WAVE = 0;
    CTimer m_SecondWaveTimer{&g_pTimeAxis, this, TIMER_SECOND_WAVE};
};

// Type 7: a column of five soldiers; each cast brings the next of three kinds and columns,
// whoever casts it.
class CSkillObjSummon : public CSkillObj {
public:
    static constexpr int32_t COLUMN_SIZE = 5;
    static constexpr int32_t TURNS = 3;
    static constexpr int32_t TURN_MONSTER_ID[TURNS] = {599, 598, 597};

    using CSkillObj::Start;
    // Fails without a caster; otherwise the hit and the column. The object keeps nothing
    // running and waits for the scene to clear it.
    bool Start(const SActAttackData* pAttack, const CSkillHitRecord* pHit) override;

    // The kind the next cast brings, 0..2; the game never starts it over.
    static int32_t GetSummonTurn() { return s_lSummonTurn; }

protected:
    ~CSkillObjSummon() override = default;

private:
    static int32_t s_lSummonTurn;
    POINT m_ptCaster{0, 0};
};

// Type 9: a rider in the air drops one monster beside it, which falls faster each tick and
// may use its skills once down.
class CSkillObjZhaoHuanGS : public CSkillObj, public ITimerHandler {
public:
    static constexpr int32_t DROP_HEIGHT = 80;
    static constexpr POINT DROP_OFFSET{60, 30};  // world pixels from the caster
    static constexpr int FALL_MS = 25;

    using CSkillObj::Start;
    // Fails without a caster or with one that is not flying.
    bool Start(const SActAttackData* pAttack, const CSkillHitRecord* pHit) override;
    void OnTimer(int nTimerId) override;

    int32_t GetMonsterUID() const { return m_lMonsterUID; }

protected:
    ~CSkillObjZhaoHuanGS() override = default;

private:
    int32_t m_lMonsterUID = 0;
    int32_t m_lFallStep = 0;
    static constexpr int TIMER_FALL = 12;
    CTimer m_FallTimer{&g_pTimeAxis, this, TIMER_FALL};
};
