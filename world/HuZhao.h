// Guard zones: a shield raised round one monster. While it lasts every hit aimed at that
// monster is refused and wears the shield down instead; its cells are covered, and any hero
// standing on them is taken off the map. Several zones may stand at once: the tile queries
// know each zone's cells and creature, and the two globals beside them follow the newest.
#pragma once
#include <cstdint>
#include <vector>

#include "common/EngineGlobals.h"
#include "common/EventSubs.h"
#include "common/Timer.h"
#include "engine/CallbackObj.h"
#include "platform/win/WinTypes.h"
#include "world/ViewThing.h"

class ICreature;
struct ST_TrapInfo;

// What the monster info window reads of a zone: its bar shows the current shield of the most.
class IHuZhao : public CViewThing {
public:
    // Wears the shield down by the amount; below 1 the zone is deleted.
    virtual void Damage(int32_t lAmount) = 0;
    virtual int32_t GetMax() = 0;
    virtual int32_t GetCurrent() = 0;
};

class CHuZhao : public IHuZhao, public ITimerHandler {
public:
    static constexpr int TIMER_GUARD = 0;
    static constexpr int GUARD_PERIOD_MS = 25;
    static constexpr int32_t BAR_PICTURE = 11130;

    CHuZhao();
    // Takes an ST_HuZhaoParam.
    bool Create(const void* pParams, int32_t lSize) override;
    ThingKind GetKind() override { return ThingKind::HuZhao; }
    void Damage(int32_t lAmount) override;
    int32_t GetMax() override { return m_lShieldMax; }
    int32_t GetCurrent() override { return m_lShield; }
    // Removes the heroes standing on the cells.
    void OnTimer(int nTimerId) override;

    ICreature* GetGuarded() const { return m_pGuarded; }
    const ST_TrapInfo* GetTrapInfo() const { return m_pTrapInfo; }

protected:
    ~CHuZhao() override = default;
    // Uncovers the cells, lets go of the creature and the globals, takes the bar down; the view
    // goes last.
    void OnRelease() override;

private:
    // One per subscription, so that each knows what it was told about.
    class CListener : public IEventResponse {
    public:
        using Handler = int (CHuZhao::*)(IEvent*);
        CListener(CHuZhao& zone, Handler pfn) : m_zone(zone), m_pfn(pfn) {}
        int OnResponse(IEvent* pEvent) override { return (m_zone.*m_pfn)(pEvent); }

    private:
        CHuZhao& m_zone;
        Handler m_pfn;
    };

    int OnGuardedReleased(IEvent* pEvent);
    // Always refuses: the shield takes the hit, the one that breaks it included.
    int OnGuardedHit(IEvent* pEvent);
    // False once the shield is broken and the zone deleted.
    bool Wear(int64_t llAmount);
    // The covered cells, round the zone's tile.
    std::vector<POINT> Cells();
    void SetCover(bool bCover);
    void Unsubscribe();

    CListener m_ReleaseListener;
    CListener m_HitListener;
    CEventSubs m_ReleaseSubs{&m_ReleaseListener};
    CEventSubs m_HitSubs{&m_HitListener};
    const ST_TrapInfo* m_pTrapInfo = nullptr;
    ICreature* m_pGuarded = nullptr;
    int32_t m_lShieldMax = 0;
    int32_t m_lShield = 0;
    bool m_bCovered = false;
    bool m_bAnnounced = false;
    bool m_bSubscribed = false;
    CTimer m_GuardTimer{&g_pTimeAxis, this, TIMER_GUARD};
};
