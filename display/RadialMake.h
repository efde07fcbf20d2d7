// A flight: carries a magic from a tile towards a target tile, or after a creature view that
// walks, dropping a trail of magics on its way and remembering what it has hit. A flight that
// reaches its end without being told to stop there flies on until it has left the screen.
#pragma once
#include <cstdint>
#include <set>

#include "common/EngineGlobals.h"
#include "common/FreeList.h"
#include "common/LinePath.h"
#include "common/Timer.h"
#include "display/MakeStep.h"
#include "engine/CallbackObj.h"
#include "platform/win/WinTypes.h"

class CCreatureView;
class CMagicLife;
class IMakeResponse;

struct SRadialMakeParam {
    POINT ptStartTile{0, 0};
    POINT ptStartOffset{0, 0};
    int32_t lHeight = 0;     // drawn this far above (below 0) the way
    BOOL bStopAtEnd = FALSE;  // the flight ends at its target
    POINT ptTargetTile{0, 0};
    int32_t lMagicID = 0;  // carried
    int32_t lTrailMagicID = 0;
    int32_t lTrailMagicID2 = 0;
    int32_t lTravelTime = 0;     // ms; the speed is 576 / this points a tick
    int32_t lTrailInterval = 0;  // steps between trails; 0 none
    int32_t lTrailSpread = 0;    // pixels either way
    int32_t lTrailJitter = 0;    // frame jitter of the first trail magics
    int32_t lAccel = 0;          // / 200 is added to the speed every tick
};

class CRadialMake : public ITimerHandler, public CFreeListNew {
public:
    // Pixels of flight outside the view after which the flight is dropped.
    static constexpr int32_t OFF_SCREEN_LIMIT = 500;

    CRadialMake();
    // A sink still set is told where the flight had got to (MakeEnd::Done).
    ~CRadialMake() override;

    // False, with an error line, for a travel time below 1 ms or a carried magic id of 0 or
    // less; false when the carried magic cannot be made.
    bool Create(const SRadialMakeParam& param);
    void SetResponse(IMakeResponse* pResponse) { m_pResponse = pResponse; }
    // Once only.
    void StartRadial();
    bool IsStarted() const { return m_bStarted; }
    // Aims at the view from the next tick on, and again each time it changes tile.
    void SetTrackTarget(CCreatureView* pView);
    const POINT& GetCurTile() const { return m_ptCurTile; }
    const POINT& GetCurPos() const { return m_ptCur; }
    bool CanHit(int32_t lID) const { return m_HitSet.count(lID) == 0; }
    void SetHit(int32_t lID) { m_HitSet.insert(lID); }

    void OnTimer(int nTimerId) override;

    float GetSpeed() const { return m_fSpeed; }
    const CMagicLife* GetMagic() const { return m_pMagic; }
    bool IsTracking() const { return m_bTracking; }

private:
    // False when this has been deleted, or may have been.
    bool Tick();
    bool CheckArrival();
    void DropTrail(const POINT& ptWorld);
    void StopWatching();

    SRadialMakeParam m_Param;
    bool m_bStarted;
    CCreatureView* m_pTrackView;  // watched: the view clears it when destroyed
    bool m_bTracking;
    IMakeResponse* m_pResponse;
    float m_fSpeed;
    float m_fResidual;
    float m_fAccel;
    POINT m_ptCur;
    int32_t m_lStepCount;
    int32_t m_lOffScreen;
    POINT m_ptCurTile;
    POINT m_ptTileOffset;
    POINT m_ptLastSeen;
    CMagicLife* m_pMagic;
    CLinePath m_Path;
    std::set<int32_t, std::less<int32_t>, TFreeListAlloc<int32_t>> m_HitSet;
    CTimer m_MakeTimer{&g_pTimeAxis, this, MAKE_TIMER};
};
