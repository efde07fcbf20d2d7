// The third scene module: moves the map view along a straight line to a target origin, a few
// pixels every 5 ms on the world axis or all at once, and tells the scene manager when it has
// arrived. A new move replaces a running one; a scene's close stops one without a word.
#pragma once
#include <cstdint>
#include <deque>

#include "common/EngineGlobals.h"
#include "common/Timer.h"
#include "engine/CallbackObj.h"
#include "platform/win/WinTypes.h"
#include "scene/SceneModule.h"

class CSceneMgrCamera : public ISceneModule, public ITimerHandler {
public:
    static constexpr int TIMER_MOVE = 0;
    static constexpr int STEP_MS = 5;
    static constexpr int32_t SPEED_JUMP = 999;

    CSceneMgrCamera() = default;
    CSceneMgrCamera(const CSceneMgrCamera&) = delete;
    CSceneMgrCamera& operator=(const CSceneMgrCamera&) = delete;

    bool OnCloseScene() override;

    // x, y: the view origin to come to, in world pixels; speed: pixels of the line per step,
    // 999 a jump that has arrived (and said so) before this returns.
    void MoveSceneMgrCamera(int32_t lX, int32_t lY, int32_t lSpeed);
    bool IsMoving() const { return m_bMoving; }

    void OnTimer(int nTimerId) override;

private:
    std::deque<POINT> m_Queue;  // the origins still to visit, in order
    bool m_bMoving = false;
    uint32_t m_uMove = 0;  // counts the moves begun, so a jump knows when another replaced it
    CTimer m_MoveTimer{&g_pTimeAxis, this, TIMER_MOVE};
};

// Made with the scene manager; never null after it.
extern CSceneMgrCamera* g_pSceneMgrCamera;
