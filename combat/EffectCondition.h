// The effects that change a creature's condition: properties, forbidden skills and AI,
// refused hits, deaths and statuses, a status along a row, regeneration and a timed end.
#pragma once
#include <cstdint>
#include <vector>

#include "combat/Effect.h"
#include "common/EngineGlobals.h"
#include "common/EventSubs.h"
#include "common/Timer.h"
#include "engine/CallbackObj.h"
#include "world/MapThing.h"

// Pairs (attribute type, amount); stopping takes back exactly what starting changed.
class CEffectAddProp : public CEffect {
public:
    bool Init(const ST_EffectInfo* pInfo) override;
    bool Start(ICreature* pOwner, CStatus* pStatus) override;
    bool Stop() override;

    struct SEntry {
        int32_t lAttrType;
        int32_t lAmount;
        int32_t lApplied;
    };
    const TFreeListVector<SEntry>& GetEntries() const { return m_vecEntry; }

private:
    TFreeListVector<SEntry> m_vecEntry;
};

class CEffectForbidSkill : public CEffect {
public:
    bool Start(ICreature* pOwner, CStatus* pStatus) override;
    bool Stop() override;
};

class CEffectForbidAI : public CEffect {
public:
    bool Start(ICreature* pOwner, CStatus* pStatus) override;
    bool Stop() override;
};

// Skills forbidden while the creature stands within parameter 1 columns of the battle
// area's left edge.
class CEffectForbidAtt2 : public CEffect, public ITimerHandler {
public:
    bool Init(const ST_EffectInfo* pInfo) override;
    bool Start(ICreature* pOwner, CStatus* pStatus) override;
    bool Stop() override;
    void OnTimer(int nTimerId) override;

protected:
    ~CEffectForbidAtt2() override = default;

private:
    int32_t m_bHolding = 0;
    CTimer m_Timer{&g_pTimeAxis, this, 0};
};

// Refuses every question of one thing event about the creature.
class CEffectRefuseEvent : public CEffect, public IEventResponse {
public:
    explicit CEffectRefuseEvent(ThingEvt eSub) : m_eSub(eSub) {}
    bool Start(ICreature* pOwner, CStatus* pStatus) override;
    bool Stop() override;
    int OnResponse(IEvent* pEvent) override;

protected:
    ~CEffectRefuseEvent() override = default;

private:
    ThingEvt m_eSub;
    CEventSubs m_Subs{this};
};

class CEffectBlockHit : public CEffectRefuseEvent {
public:
    CEffectBlockHit();
};

class CEffectPreventDeath : public CEffectRefuseEvent {
public:
    CEffectPreventDeath();
};

// Removes the listed statuses at start and refuses them while started.
class CEffectClearStatus : public CEffect, public IEventResponse {
public:
    bool Start(ICreature* pOwner, CStatus* pStatus) override;
    bool Stop() override;
    int OnResponse(IEvent* pEvent) override;

protected:
    ~CEffectClearStatus() override = default;

private:
    CEventSubs m_Subs{this};
};

// The same by flags: statuses carrying every listed flag.
class CEffectClearStatusFlag : public CEffect, public IEventResponse {
public:
    bool Init(const ST_EffectInfo* pInfo) override;
    bool Start(ICreature* pOwner, CStatus* pStatus) override;
    bool Stop() override;
    int OnResponse(IEvent* pEvent) override;
    int32_t GetMask() const { return m_lMask; }

protected:
    ~CEffectClearStatusFlag() override = default;

private:
    CEventSubs m_Subs{this};
    int32_t m_lMask = 0;
};

// Gives a status to every hero on the creature's row at start, and to heroes made there later.
class CEffectRowStatus : public CEffect, public IEventResponse {
public:
    bool Init(const ST_EffectInfo* pInfo) override;
    bool Start(ICreature* pOwner, CStatus* pStatus) override;
    bool Stop() override;
    int OnResponse(IEvent* pEvent) override;

protected:
    ~CEffectRowStatus() override = default;

private:
    CEventSubs m_Subs{this};
    int32_t m_lRow = 0;
};

// Parameter 1 HP a second, in 25 ms ticks; the fraction carries over.
class CEffectRegenerate : public CEffect, public ITimerHandler {
public:
    bool Init(const ST_EffectInfo* pInfo) override;
    bool Start(ICreature* pOwner, CStatus* pStatus) override;
    bool Stop() override;
    void OnTimer(int nTimerId) override;

protected:
    ~CEffectRegenerate() override = default;

private:
    float m_fPerTick = 0.0f;
    float m_fCarried = 0.0f;
    CTimer m_Timer{&g_pTimeAxis, this, 0};
};

// Ends the creature after parameter 1 ms: 0 takes it away without a death.
class CEffectTimeDie : public CEffect, public ITimerHandler {
public:
    bool Init(const ST_EffectInfo* pInfo) override;
    bool Start(ICreature* pOwner, CStatus* pStatus) override;
    bool Stop() override;
    void OnTimer(int nTimerId) override;

protected:
    ~CEffectTimeDie() override = default;

private:
    CTimer m_Timer{&g_pTimeAxis, this, 0};
};
