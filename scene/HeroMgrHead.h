// The summon cooldowns of the five head buttons: the four hero classes, then the fifth summon.
// Each level starts them ready with the lengths of the moment (a hero's from its preview, so
// its goods count); they run on the world axis and so stand still while the game is paused.
#pragma once
#include <cstdint>

#include "common/EngineGlobals.h"
#include "common/Timer.h"
#include "engine/CallbackObj.h"
#include "scene/HeroModule.h"

constexpr int32_t HERO_HEADS = 5;
constexpr int32_t FIFTH_HEAD = 4;

class CHeroMgrHead : public IHeroModule, public ITimerHandler {
public:
    static constexpr int TIMER_COLD = 0;
    static constexpr int32_t STEP_MS = 5;
    // Each summon of the fifth head makes its next cooldown this much longer, for the level.
    static constexpr int32_t FIFTH_HEAD_GROWTH = 500;

    CHeroMgrHead() = default;
    CHeroMgrHead(const CHeroMgrHead&) = delete;
    CHeroMgrHead& operator=(const CHeroMgrHead&) = delete;

    void OnChangeSceneModule() override;
    void OnCloseScene() override;
    void OnTimer(int nTimerId) override;

    // A head outside 0..4 is ignored and reads 0.
    void StartColdTime(int32_t lIndex);
    // Length less elapsed; 0 when ready.
    int32_t GetColdTimeLeft(int32_t lIndex) const;
    int32_t GetColdTime(int32_t lIndex) const;
    // Every head ready; the lengths stay.
    void ResetColdTime();

private:
    struct SColdTime {
        int32_t lElapsed = -1;  // ms; -1: ready
        int32_t lLength = 0;    // ms
    };
    static bool IsHead(int32_t lIndex) { return lIndex >= 0 && lIndex < HERO_HEADS; }

    SColdTime m_Heads[HERO_HEADS];
    CTimer m_ColdTimer{&g_pTimeAxis, this, TIMER_COLD};
};

// The hero manager's; never null after it is made.
extern CHeroMgrHead* g_pHeroMgrHead;
