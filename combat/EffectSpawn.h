// The effects that make things around their creature on a timer: monsters summoned onto a
// pattern of places, and magic elements dropped at its feet now and then.
#pragma once
#include <cstdint>
#include <vector>

#include "combat/Effect.h"
#include "common/EngineGlobals.h"
#include "common/Timer.h"
#include "engine/CallbackObj.h"
#include "platform/win/WinTypes.h"

// Parameters: columns, rows, period in ms, monster id, status given to each monster made (0 or
// less: none). The places lie on every second column from the summoner's own one upward and on
// every second row centred on its row; each is used once, in random order, before any is used
// again. Missing parameters read 0.
class CEffectSummon : public CEffect, public ITimerHandler {
public:
    // No pattern holds more places than this: columns past it lie off any map.
    static constexpr int32_t MAX_PLACES = 4096;

    bool Start(ICreature* pOwner, CStatus* pStatus) override;
    bool Stop() override;
    void OnTimer(int nTimerId) override;

    // Tile offsets from the summoner, in the order they were laid out.
    const std::vector<POINT>& GetPlaces() const { return m_vecPlace; }
    // Those not used yet in this cycle.
    const std::vector<POINT>& GetPlacesLeft() const { return m_vecPlaceLeft; }

protected:
    ~CEffectSummon() override = default;

private:
    int32_t Param(size_t i) const { return i < m_vecParam.size() ? m_vecParam[i] : 0; }

    std::vector<POINT> m_vecPlace;
    std::vector<POINT> m_vecPlaceLeft;
    CTimer m_Timer{&g_pTimeAxis, this, 0};
};

// Parameters: the first delay's range in seconds (both ends included), the repeat interval in
// seconds (0 or less: a single drop), the element's life in seconds. Each drop plays the
// creature's action 8 and its sound, then the element appears on the creature's tile; the
// countdown stands still while a story holds the scene.
class CEffectMakeMagicEle : public CEffect, public ITimerHandler {
public:
    bool Init(const ST_EffectInfo* pInfo) override;
    bool Start(ICreature* pOwner, CStatus* pStatus) override;
    bool Stop() override;
    void OnTimer(int nTimerId) override;

    int32_t GetCountDown() const { return m_lCountDown; }

protected:
    ~CEffectMakeMagicEle() override = default;

private:
    void RemoveTimers();

    int32_t m_lCountDown = 0;
    // The countdown each second, the random extra delay, the wait after the action.
    static constexpr int COUNT_TIMER = 0;
    static constexpr int DELAY_TIMER = 1;
    static constexpr int MAKE_TIMER = 2;
    CTimer m_CountTimer{&g_pTimeAxis, this, COUNT_TIMER};
    CTimer m_DelayTimer{&g_pTimeAxis, this, DELAY_TIMER};
    CTimer m_MakeTimer{&g_pTimeAxis, this, MAKE_TIMER};
};
