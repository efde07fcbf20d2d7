// The formation skill: four monsters summoned onto the battle lines. Once the owner acts they
// shift, every 12 s, through four formations round the tile it acted on; a move pauses their
// skills for its second of waiting and its 200 ms of travel. Left by its part, the skill
// stays while its monsters do.
#pragma once
#include <cstdint>
#include <vector>

#include "common/EngineGlobals.h"
#include "common/EventSubs.h"
#include "common/Timer.h"
#include "engine/CallbackObj.h"
#include "platform/win/WinTypes.h"
#include "world/AISkill.h"

class CAISkillZhaoHuanHB : public CAISkill, public ITimerHandler, public IEventResponse {
public:
    static constexpr int32_t SUMMONS = 4;
    static constexpr int32_t FORMATIONS = 4;
    // By summoned monster: its id and the battle line it starts on, two columns in.
    static constexpr int32_t SUMMON_IDS[SUMMONS] = {496, 496, 495, 495};
    static constexpr int32_t SUMMON_LINES[SUMMONS] = {0, 4, 1, 3};
    static constexpr int32_t START_COLUMNS = 2;
    // Tiles from the centre, by summoned monster and formation.
    static constexpr POINT FORMATION_OFFSETS[SUMMONS][FORMATIONS] = {
        {{3, 2}, {0, -4}, {3, 4}, {0, -2}},
        {{3, -2}, {0, 4}, {3, -4}, {0, 2}},
        {{0, 4}, {5, -2}, {0, 2}, {5, -4}},
        {{0, -4}, {5, 2}, {0, -2}, {5, 4}},
    };
    static constexpr int32_t MOVE_STEPS = 10;
    static constexpr int TIMER_CYCLE = 100;
    static constexpr int TIMER_PLAN = 101;
    static constexpr int TIMER_STEP = 102;
    static constexpr int CYCLE_MS = 12000;
    static constexpr int PLAN_MS = 1000;
    static constexpr int STEP_MS = 20;

    // Summons four new monsters and waits for the owner to act.
    bool UseAISkill() override;
    // Goes at once when the owner never acted; otherwise when a cycle finds its monsters gone.
    void OnDetach() override;
    void OnTimer(int nTimerId) override;
    int OnResponse(IEvent* pEvent) override;

    // 0 when that monster could not be made.
    int32_t GetSummonUID(int32_t lIndex) const { return m_lSummonUID[lIndex]; }
    const POINT& GetCentre() const { return m_ptCentre; }
    int32_t GetFormation() const { return m_lFormation; }
    const std::vector<POINT>& GetMovePoints(int32_t lIndex) const { return m_vecMove[lIndex]; }

protected:
    ~CAISkillZhaoHuanHB() override;

    // Timer 100: pauses the monsters' skills and plans the move a second later. May delete
    // this skill.
    void StartCycle();
    void PlanMove();
    void MoveStep();
    // Gives back every skill pause this skill holds on a monster still there.
    void LiftPauses();
    bool AnySummonAlive() const;

    POINT m_ptCentre{0, 0};
    int32_t m_lSummonUID[SUMMONS] = {};
    std::vector<POINT> m_vecMove[SUMMONS];
    int32_t m_lMoveStep = 0;
    int32_t m_lFormation = 0;
    // Which monsters carry a skill pause of ours.
    bool m_bPaused[SUMMONS] = {};
    bool m_bListening = false;
    bool m_bActed = false;
    CEventSubs m_Subs{this};

private:
    CTimer m_CycleTimer{&g_pTimeAxis, this, TIMER_CYCLE};
    CTimer m_PlanTimer{&g_pTimeAxis, this, TIMER_PLAN};
    CTimer m_StepTimer{&g_pTimeAxis, this, TIMER_STEP};
};
