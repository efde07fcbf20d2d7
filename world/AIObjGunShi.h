// The rusher: a monster that charges down its line fast without casting, strikes the first hero
// it reaches for twice its attack and leaps back; after landing it walks and casts as any other.
// Passing the battle area's right edge makes it leap without a strike.
#pragma once
#include <cstdint>

#include "common/EngineGlobals.h"
#include "common/Timer.h"
#include "engine/CallbackObj.h"
#include "world/AIObj.h"

class CAIObjGunShi : public CAIObj, public ITimerHandler {
public:
    static constexpr int32_t RUSH_SPEED_BONUS = 500;
    static constexpr int32_t LEAP_START_SPEED = -12;
    // World pixels a leap step moves the monster.
    static constexpr int32_t LEAP_STEP_X = -2;
    static constexpr int32_t LEAP_STEP_Y = -1;
    static constexpr int TIMER_RUSH = 0;
    static constexpr int TIMER_LEAP = 1;

    ~CAIObjGunShi() override = default;

    bool Start(CAIPart* pPart) override;
    void OnTimer(int nTimerId) override;

private:
    void Rush();
    void LeapStep();

    int32_t m_lLeapSpeed = 0;
    CTimer m_LeapTimer{&g_pTimeAxis, this, TIMER_LEAP};
    CTimer m_RushTimer{&g_pTimeAxis, this, TIMER_RUSH};
};
