// A treasure box a dying monster drops on the battle map. The mouse passing over it, or a won
// battle, opens it: it rolls a piece of goods into the bag and flies its picture to the bag
// button, then on down off the screen, and goes.
#pragma once
#include <cstdint>

#include "common/EngineGlobals.h"
#include "common/EventSubs.h"
#include "common/Timer.h"
#include "display/MakeResponse.h"
#include "engine/CallbackObj.h"
#include "world/ViewThing.h"

class CMapItemMoveMake;

class CBox : public CViewThing, public ITimerHandler, public IEventResponse, public IMakeResponse {
public:
    static constexpr int TIMER_PLAY_STATES = 0;
    static constexpr int32_t PLAY_STATES_DELAY = 100;  // ms at the bag button before leaving
    static constexpr int32_t FULL_BAG_TIP = 6;
    static constexpr int32_t FULL_BAG_TIP_SECONDS = 1;
    static constexpr float TO_BAG_SPEED = 4.0f;  // pixels per motion tick
    static constexpr float LEAVE_SPEED = 0.7f;
    static constexpr int32_t MIN_DROP_LEVEL = 1;
    static constexpr int32_t MAX_DROP_LEVEL = 5;

    enum State : int32_t {
        Closed = 0,
        ToBag = 1,
        Leaving = 2,
    };

    // Makes the motion of an opened box; null when none can be made.
    using MakerAllocFn = CMapItemMoveMake* (*)();
    // Null puts back the plain one; returns the one it replaced.
    static MakerAllocFn SetMakerClass(MakerAllocFn pfnAlloc);

    // Takes a CBoxCreateInfo.
    bool Create(const void* pParams, int32_t lSize) override;
    ThingKind GetKind() override { return ThingKind::Box; }
    EventClass GetEventClass() override { return EventClass::Box; }
    // The mouse went over the box: a full bag loses the box, otherwise it opens.
    void OnPick() override;

    void OnTimer(int nTimerId) override;
    // The battle was won.
    int OnResponse(IEvent* pEvent) override;
    int32_t OnMakeEnd(MakeEnd eKind, CCallbackObj* pMaker, int32_t x, int32_t y, int32_t lExtra) override;

    int32_t GetState() const { return m_lState; }
    int32_t GetGoodsId() const { return m_lGoodsId; }

protected:
    ~CBox() override;
    // The motion, the subscription and the timer go before the view does.
    void OnRelease() override;

private:
    // May delete the box (when it cannot fly).
    void Open();
    void OnPlayStates();
    void StartFlight(float fSpeed, const POINT& ptScreen);
    void CancelBattleWon();
    void StopAll();

    CMapItemMoveMake* m_pMaker = nullptr;
    int32_t m_lState = Closed;
    int32_t m_lGoodsId = 0;
    int32_t m_lQualityLow = 0;
    int32_t m_lQualityHigh = 0;
    bool m_bBattleWonSub = false;
    CEventSubs m_Subs{this};
    CTimer m_PlayStatesTimer{&g_pTimeAxisNormal, this, TIMER_PLAY_STATES};
};
