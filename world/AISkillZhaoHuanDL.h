// The guard skill: four guard monsters surround their owner and follow it. A lost guard's
// place can be refilled only after a while, and only well inside the battle area.
#pragma once
#include <cstdint>

#include "common/EngineGlobals.h"
#include "common/Timer.h"
#include "engine/CallbackObj.h"
#include "platform/win/WinTypes.h"
#include "world/AISkill.h"

class ICreature;

class CAISkillZhaoHuanDL : public CAISkill, public ITimerHandler {
public:
    static constexpr int32_t GUARDS = 4;
    // World pixels from the owner, by place.
    static constexpr POINT GUARD_OFFSETS[GUARDS] = {{66, 33}, {64, -32}, {-64, 32}, {-66, -33}};
    static constexpr uint32_t REFILL_WAIT_MS = 4000;
    // Columns the owner must stand inside the battle area's left and right edges.
    static constexpr int32_t EDGE_COLUMNS = 2;

    bool CanUseAISkill() override;
    bool UseAISkill() override;
    // Its guards stay on the map as ordinary monsters.
    void OnDetach() override;
    void OnTimer(int nTimerId) override;

    // 0 for a free place.
    int32_t GetGuardUID(int32_t lPlace) const { return m_lGuardUID[lPlace]; }

protected:
    static constexpr int TIMER_FOLLOW = 0;
    static constexpr int FOLLOW_MS = 5;

    ~CAISkillZhaoHuanDL() override = default;

    // Where the owner stands plus the place's offset; a point off the map leaves the guard where
    // it is, since the map would take it off altogether.
    static void PlaceGuard(ICreature* pGuard, const POINT& ptOwnerWorld, int32_t lPlace);

    int32_t m_lGuardUID[GUARDS] = {};
    // World-axis time a guard was last lost; 0 none.
    int32_t m_lLostTime = 0;

private:
    CTimer m_FollowTimer{&g_pTimeAxis, this, TIMER_FOLLOW};
};
