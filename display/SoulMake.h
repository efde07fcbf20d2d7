// A soul's motion: thrown up in an arc until it falls back to its floor, then flown to a
// target point while its height goes to a target height, its trail following it.
#pragma once
#include <cstdint>

#include "common/FreeList.h"
#include "common/EngineGlobals.h"
#include "common/LinePath.h"
#include "common/Timer.h"
#include "display/MakeStep.h"
#include "engine/CallbackObj.h"
#include "platform/win/WinTypes.h"

class CMagicSoul;
class IMakeResponse;

struct SSoulMakeParam {
    POINT ptStartWorld{0, 0};
    POINT ptStartScreen{0, 0};  // used when the world point is unset
    int32_t lHeight = 0;
    int32_t lMagicID = 0;  // the soul's inner magic
    int32_t lTrail = 10;   // the frame the trail starts at
};

// Thrown: speeds per tick, height below 0 is above the ground.
struct SSoulMoveParam {
    float fSpeedX = 0.0f;
    float fSpeedY = 0.0f;
    float fSpeedHeight = 0.0f;
    float fGravity = 0.0f;
    int32_t lFloor = 0;  // the throw ends at this height or below it
    BOOL bTop = FALSE;   // above the map, on the axis that runs while the world is paused
};

// Flying to the target.
struct SSoulMoveParam2 {
    float fSpeed = 0.0f;
    float fAccel = 0.0f;
    float fSpeedHeight = 0.0f;  // signed towards the target height
    int32_t lTargetHeight = 0;
    POINT ptTargetWorld{0, 0};
    POINT ptTargetScreen{0, 0};  // used when the world point is unset
    BOOL bTop = FALSE;
};

class CSoulMake : public ITimerHandler, public CFreeListNew {
public:
    enum Mode : int32_t { MODE_NONE = 0, MODE_THROWN = 1, MODE_FLYING = 2 };

    CSoulMake();
    // A sink still set is told where the soul had got to (MakeEnd::Done).
    ~CSoulMake() override;

    // False when the soul magic cannot be made.
    bool Create(const SSoulMakeParam& param);
    void SetResponse(IMakeResponse* pResponse) { m_pResponse = pResponse; }
    void StartMove(const SSoulMoveParam& param);
    void StartMove(const SSoulMoveParam2& param);

    void OnTimer(int nTimerId) override;

    const POINT& GetCurPos() const { return m_ptCur; }
    int32_t GetHeight() const { return m_lHeight; }
    int32_t GetMode() const { return m_lMode; }
    const CMagicSoul* GetSoul() const { return m_pSoul; }

private:
    void StartTimer(BOOL bTop, const char* szLabel);
    void TickThrown();
    void TickFlying();
    void RemoveTimers();

    SSoulMakeParam m_Param;
    IMakeResponse* m_pResponse;
    POINT m_ptCurTile;
    POINT m_ptCur;
    int32_t m_lHeight;
    float m_fResidualX;
    float m_fResidualY;
    float m_fResidualHeight;
    CMagicSoul* m_pSoul;
    SSoulMoveParam m_Move;
    SSoulMoveParam2 m_Move2;
    int32_t m_lMode;
    bool m_bFinished;
    CLinePath m_Path;
    // A soul on top flies on the interface's clock, one on the map on the world's.
    CTimer m_MapTimer{&g_pTimeAxis, this, MAKE_TIMER};
    CTimer m_TopTimer{&g_pTimeAxisNormal, this, MAKE_TIMER};
};
