// The sword of a gate monster: it falls from the sky onto the gate in half a second, then casts
// the player's gate skill whenever an enemy reaches the tile before it, and fades out while the
// battle runs and in while it is halted.
#pragma once
#include <cstdint>

#include "common/EngineGlobals.h"
#include "common/Timer.h"
#include "engine/CallbackObj.h"
#include "world/AIObj.h"

class CEffectDefendSword : public CAIObj, public ITimerHandler {
public:
    static constexpr int32_t DROP_HEIGHT = 600;
    static constexpr int32_t DROP_STEP = 6;
    static constexpr int TIMER_DROP = 0;
    static constexpr int TIMER_HALT = 1;
    static constexpr int TIMER_GUARD = 2;

    ~CEffectDefendSword() override = default;

    bool Start(CAIPart* pPart) override;
    void OnTimer(int nTimerId) override;

private:
    void Drop();
    void CheckHalt();
    // The cast may delete the gate monster, and this sword with its AI part.
    void Guard();

    // The battle-halt flag last sent to the view.
    int32_t m_bHaltSent = 1;
    CTimer m_DropTimer{&g_pTimeAxis, this, TIMER_DROP};
    CTimer m_GuardTimer{&g_pTimeAxis, this, TIMER_GUARD};
    CTimer m_HaltTimer{&g_pTimeAxis, this, TIMER_HALT};
};
