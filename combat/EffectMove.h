// The effects that move the creature holding them: a knock-back, a hop away from projectiles,
// a fall from the sky and a rise into it. A move holds the creature's AI (and for the fall and
// the rise its skills and move state) until it ends; a status that ends sooner gives all of it
// back through Stop, so nothing stays paused for ever.
#pragma once
#include <cstdint>
#include <deque>

#include "combat/Effect.h"
#include "common/EngineGlobals.h"
#include "common/EventSubs.h"
#include "common/Timer.h"
#include "engine/CallbackObj.h"
#include "platform/win/WinTypes.h"
#include "world/CrtPropValue.h"

// Parameter 1 tile columns towards the lower columns, in three 25 ms steps, never past the
// battle area's left column.
class CEffectAttBack : public CEffect, public ITimerHandler {
public:
    bool Start(ICreature* pOwner, CStatus* pStatus) override;
    bool Stop() override;
    void OnTimer(int nTimerId) override;
    bool IsMoving() const { return m_bMoving != 0; }

protected:
    ~CEffectAttBack() override = default;

private:
    void EndMove();

    std::deque<POINT> m_lstPath;
    int32_t m_bMoving = 0;
    CTimer m_MoveTimer{&g_pTimeAxis, this, 0};
};

// Refuses a projectile by hopping one column up the row, unless a hero stands within three
// columns on that side or the column is off the map.
class CEffectPushBack : public CEffect, public IEventResponse {
public:
    bool Start(ICreature* pOwner, CStatus* pStatus) override;
    bool Stop() override;
    int OnResponse(IEvent* pEvent) override;

protected:
    ~CEffectPushBack() override = default;

private:
    CEventSubs m_Subs{this};
};

// Drops the creature from a height of 600 in 5 ms steps of 6 pixels; parameter 1 shakes the
// screen on landing, parameter 2 kills the other side's creatures on the landing tile.
class CEffectLanding : public CEffect, public ITimerHandler {
public:
    bool Start(ICreature* pOwner, CStatus* pStatus) override;
    bool Stop() override;
    void OnTimer(int nTimerId) override;
    bool IsFalling() const { return m_bFalling != 0; }

protected:
    ~CEffectLanding() override = default;

private:
    // Gives back the move state and the pauses, and ends the timer.
    void EndMove(ICreature* pOwner);

    CrtMoveState m_eSavedMoveState = CrtMoveState::Ground;
    int32_t m_bFalling = 0;
    CTimer m_MoveTimer{&g_pTimeAxis, this, 0};
};

// Lifts the creature to a height of 600; at the top it stays there held, or with parameter 1
// is taken away without dying.
class CEffectUping : public CEffect, public ITimerHandler {
public:
    bool Start(ICreature* pOwner, CStatus* pStatus) override;
    bool Stop() override;
    void OnTimer(int nTimerId) override;
    bool IsRising() const { return m_bRising != 0; }

protected:
    ~CEffectUping() override = default;

private:
    CrtMoveState m_eSavedMoveState = CrtMoveState::Ground;
    int32_t m_bRising = 0;
    CTimer m_MoveTimer{&g_pTimeAxis, this, 0};
};
