// What every skill part shares: its owner, a clock of skill milliseconds that runs with the
// owner's attack speed on the world axis, the time until which the last cast keeps it busy,
// and the counted forbid. All cooldowns are read on that clock, so a hasted creature's
// cooldowns run out sooner and a paused world stops them.
#pragma once
#include <cstdint>
#include <vector>

#include "common/EngineGlobals.h"
#include "common/Timer.h"
#include "display/ViewCmd.h"
#include "engine/CallbackObj.h"
#include "world/CreaturePart.h"

class CSkill;

// A slot for the skill, ready from the given clock value, with no enhancement records.
inline SActHitData MakeSkillSlot(CSkill* pSkill, int32_t lReadyTime)
{
    SActHitData slot{};
    slot.pSkill = pSkill;
    slot.lReadyTime = lReadyTime;
    return slot;
}

// The hero's skill part as the battle set-up, the equip button and the windows see it.
class ISkillPartActor : public ISkillPart {
public:
    // False only for a null skill.
    virtual bool AddSkill(CSkill* pSkill) = 0;
    // The level of the key.
    virtual bool AddSkillByKey(int32_t lKey) = 0;
    // Every skill added, in order.
    virtual const std::vector<CSkill*>& GetSkills() = 0;
    // Any level of the skill id.
    virtual bool HasSkill(int32_t lSkillID) = 0;
    // A skill holds the basic attack's place.
    virtual bool HasSpecialSkill() = 0;
};

class CSkillPart : public ITimerHandler {
public:
    // Skill milliseconds a 100 ms tick adds at that attack speed (per mille of normal).
    static int32_t ClockStep(int32_t lAttackSpeed);

    int32_t GetClock() const { return m_lClock; }
    int32_t GetBusyUntil() const { return m_lBusyUntil; }
    int32_t GetForbidCount() const { return m_lForbid; }

protected:
    static constexpr int TIMER_TICK = 0;
    static constexpr int TICK_MS = 100;

    CSkillPart() = default;
    // Takes the tick off the world axis.
    ~CSkillPart() override = default;

    // Remembers the owner and starts the tick.
    void StartClock(ICreature* pOwner);
    // Advances the clock by one tick at the owner's attack speed.
    void AdvanceClock();
    void CountForbid(bool bForbid) { m_lForbid += bForbid ? 1 : -1; }
    // Neither still busy nor forbidden.
    bool CanCast() const { return m_lClock >= m_lBusyUntil && m_lForbid <= 0; }
    // False when the owner went during the last call (and this part with it). Registered
    // owners are looked up again by UID, which is never reused.
    static bool OwnerStillThere(int32_t lOwnerUID);

    ICreature* m_pOwner = nullptr;
    int32_t m_lClock = 0;
    int32_t m_lBusyUntil = 0;
    int32_t m_lForbid = 0;

private:
    CTimer m_TickTimer{&g_pTimeAxis, this, TIMER_TICK};
};
