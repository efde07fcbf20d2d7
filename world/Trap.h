// Traps: left on the map by skills, they hit every creature on their cells at a fixed period
// for their life, with the damage and statuses of their TrapInfo record. Friend or foe is the
// hit queue's business.
#pragma once
#include <cstdint>

#include "common/EngineGlobals.h"
#include "common/Timer.h"
#include "engine/CallbackObj.h"
#include "world/ViewThing.h"

struct ST_TrapInfo;

class CTrap : public CViewThing, public ITimerHandler {
public:
    static constexpr int TIMER_LIFE = 0;
    static constexpr int TIMER_TRIGGER = 1;

    // Takes an ST_TrapParam. A life of 0 or less lasts until the scene closes; a period of 0
    // or less triggers once, at creation.
    bool Create(const void* pParams, int32_t lSize) override;
    ThingKind GetKind() override { return ThingKind::Trap; }
    void OnTimer(int nTimerId) override;

    const ST_TrapInfo* GetTrapInfo() const { return m_pTrapInfo; }
    // Queues one hit on every creature standing on each cell of the list.
    void Trigger();

protected:
    ~CTrap() override = default;
    // The timers go before the view does.
    void OnRelease() override;

private:
    const ST_TrapInfo* m_pTrapInfo = nullptr;
    CTimer m_LifeTimer{&g_pTimeAxis, this, TIMER_LIFE};
    CTimer m_TriggerTimer{&g_pTimeAxis, this, TIMER_TRIGGER};
};
