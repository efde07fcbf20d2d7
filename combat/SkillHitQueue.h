// Every hit of the game waits here and is applied on the next 10 ms tick of the world axis:
// the spread, the target's reductions, the skill's factor, the refusable Hit event, life
// steal, healing souls, statuses, then the damage or the cure. Values are held x1000 while
// they are worked on. Things are held by UID only: a listener or a status may delete the
// target or the attacker in the middle of a hit.
#pragma once
#include <cstdint>
#include <deque>

#include "combat/SkillHitRecord.h"
#include "common/EngineGlobals.h"
#include "common/FreeList.h"
#include "common/Timer.h"
#include "engine/CallbackObj.h"

class IMapThing;

class CSkillHitQueue : public ITimerHandler {
public:
    // Its blocks go round through the free lists as hits come and go.
    using HitList = std::deque<CSkillHitRecord, TFreeListAlloc<CSkillHitRecord>>;

    CSkillHitQueue() = default;
    // Takes the tick off the world axis; hits still waiting are dropped.
    ~CSkillHitQueue() override = default;

    // Puts the 10 ms tick on the world axis; false without one.
    bool Start();
    // Copies the record with the target's UID written in; the caller may reuse its record.
    void Push(IMapThing* pTarget, const CSkillHitRecord* pRecord);
    // Drains the queue, hits queued meanwhile included.
    void OnTimer(int nTimerId) override;

    // Applies one hit; the record ends up holding the resolved damage or cure.
    void Resolve(CSkillHitRecord& rec);
    // Three healing souls at the world point carrying about the amount between them.
    static void MakeCureSouls(int32_t lAmount, int32_t lX, int32_t lY);

    size_t GetWaitingNum() const { return m_lstHit.size(); }
    // The hits waiting for the next tick, in the order they will land.
    const HitList& GetWaiting() const { return m_lstHit; }

private:
    void ResolveDamage(CSkillHitRecord& rec);
    void ResolveCure(CSkillHitRecord& rec);

    HitList m_lstHit;
    static constexpr int TIMER_HIT = 0;
    CTimer m_HitTimer{&g_pTimeAxis, this, TIMER_HIT};
};
