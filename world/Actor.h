// A hero: a creature of one of the four classes, its base values following its level, its
// summon cost and cooldown following its class. It regenerates HP every second of the world
// axis and wears its equipment as body-part looks on its view.
#pragma once
#include <cstdint>

#include "common/EngineGlobals.h"
#include "common/Timer.h"
#include "engine/CallbackObj.h"
#include "world/Creature.h"

class CActorPreView;
struct ST_ActorInfo;

class CActor : public ICreature, public ITimerHandler {
public:
    static constexpr int TIMER_REGEN = 0;
    static constexpr int32_t REGEN_PERIOD_MS = 1000;
    static constexpr int32_t MIN_SUMMON_COOLDOWN = 100;
    static constexpr int32_t MIN_SUMMON_COST = 10;

    // Takes a CActorCreateInfo.
    bool Create(const void* pParams, int32_t lSize) override;
    ThingKind GetKind() override { return ThingKind::Actor; }
    EventClass GetEventClass() override { return EventClass::Hero; }
    // A hero stays in play wherever the camera is.
    bool IsInView() override { return true; }
    // Reloads the level's base values and the summon values first.
    void RecalcProps() override;
    // A hero for the windows: level 1 of the class, dressed in its defaults on a preview, not
    // on the map and not registered; false for a class without its row.
    bool CreatePreview(int32_t lClass) override;

    const ST_ActorInfo* GetActorInfo() const { return m_pActorInfo; }
    // Back to level 1 of its class at full HP; only the direction and the class are kept.
    void ResetLevel();
    // Every part from the look's part ids (0: the class default); only with a view.
    void SetEquipLooks(int32_t lLookId);
    // A part outside 0..21 is ignored; a look of 0 is the class default; on the view, else on
    // the preview. The last argument is not read.
    void SetEquipLook(int32_t lPart, int32_t lLookId, int32_t lIgnored = 0);
    // Every part back to the class default, on the view or else on the preview.
    void RefreshEquipLooks();
    // Null for a hero on the map.
    CActorPreView* GetPreview() const { return m_pPreview; }

    void OnTimer(int nTimerId) override;

protected:
    ~CActor() override;

private:
    const ST_ActorInfo* m_pActorInfo = nullptr;
    CActorPreView* m_pPreview = nullptr;  // owned
    CTimer m_RegenTimer{&g_pTimeAxis, this, TIMER_REGEN};
};
