// A chain of magic segments from one creature view to another that grows to its full length
// over a given time, then follows both views until one is gone or they part too far.
#pragma once
#include <cstdint>
#include <vector>

#include "common/EngineGlobals.h"
#include "common/Timer.h"
#include "display/MakeStep.h"
#include "engine/CallbackObj.h"
#include "platform/win/WinTypes.h"

class CCreatureView;
class CMagicLife;
class IMakeResponse;

struct SLinkMakeParam {
    CCreatureView* pSrcView = nullptr;
    CCreatureView* pDstView = nullptr;
    int32_t lTime = 0;  // ms to full length
    int32_t lReserved = 0;
    int32_t lMagicID = 0;  // of every segment
    int32_t lSpace = 0;    // pixels between segments
};

class CLinkMake : public ITimerHandler {
public:
    // Tiles apart beyond which the link breaks.
    static constexpr int32_t BREAK_TILES = 20;

    CLinkMake();
    ~CLinkMake() override;

    // False for a missing view, a spacing below 1 or a segment that cannot be made.
    bool Create(const SLinkMakeParam& param);
    void SetResponse(IMakeResponse* pResponse) { m_pResponse = pResponse; }
    // May end the link at once: with a sink it is told, without one the maker is gone.
    void StartLink();

    void OnTimer(int nTimerId) override;

    const std::vector<CMagicLife*>& GetSegments() const { return m_Segments; }

private:
    // True when the link is over; this may then be deleted.
    bool CheckEnd();
    // False when this may have been deleted.
    bool Tick();
    // A length below 0 lays the whole way.
    void Layout(const POINT& ptA, const POINT& ptB, int32_t lLength);
    CMagicLife* NewSegment() const;
    void RemoveTimer();

    SLinkMakeParam m_Param;
    CCreatureView* m_pSrcView;  // watched: the view clears it when destroyed
    CCreatureView* m_pDstView;
    IMakeResponse* m_pResponse;
    int32_t m_lTotalTicks;
    int32_t m_lCurTick;
    bool m_bExtended;  // full length has been told: once in a maker's life
    std::vector<CMagicLife*> m_Segments;
    CTimer m_MakeTimer{&g_pTimeAxis, this, MAKE_TIMER};
};
