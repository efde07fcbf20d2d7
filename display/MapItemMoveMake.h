// Moves a display item in a straight line with a speed and an acceleration: across the map,
// changing tiles as it goes, or only by its draw offset while it stays filed at its tile
// (pictures flying to a window's counter, which keep moving while the world is paused).
#pragma once
#include <cstdint>

#include "common/EngineGlobals.h"
#include "common/LinePath.h"
#include "common/Timer.h"
#include "display/MakeStep.h"
#include "engine/CallbackObj.h"
#include "platform/win/WinTypes.h"

class CMapItem;
class IMakeResponse;

// Points left unset (0, 0) are not given.
struct SMapItemMoveParam {
    float fSpeed = 0.0f;  // line points per tick
    float fAccel = 0.0f;  // added to the speed every tick
    POINT ptStartWorld{0, 0};
    POINT ptStartScreen{0, 0};
    POINT ptTargetTile{0, 0};
    POINT ptTargetWorld{0, 0};
    POINT ptTargetScreen{0, 0};
    BOOL bOnMap = FALSE;  // on the world axis, moving between tiles
    BOOL bTop = FALSE;
    BOOL bLaterTop = FALSE;  // taken when the countdown runs out
    int32_t lCountdown = 0;  // ticks
};

class CMapItemMoveMake : public ITimerHandler {
public:
    CMapItemMoveMake();
    // A sink still set is told where the item had got to.
    ~CMapItemMoveMake() override;

    // Not owned.
    bool SetItem(CMapItem* pItem);
    void SetResponse(IMakeResponse* pResponse) { m_pResponse = pResponse; }
    void StartMove(const SMapItemMoveParam& param);

    void OnTimer(int nTimerId) override;

    const POINT& GetCurPos() const { return m_ptCur; }

private:
    void RemoveTimers();

    CMapItem* m_pItem;
    IMakeResponse* m_pResponse;
    POINT m_ptCur;
    float m_fResidual;
    SMapItemMoveParam m_Param;
    CLinePath m_Path;
    // On the map the world's clock moves it, above the map the interface's.
    CTimer m_MapTimer{&g_pTimeAxis, this, MAKE_TIMER};
    CTimer m_TopTimer{&g_pTimeAxisNormal, this, MAKE_TIMER};
};
