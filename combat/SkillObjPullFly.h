// The hook: a chain grows from the caster to its target, pulls the target in to two columns in
// front of the caster, holds it there a moment, then hurls it down its row, so that it strikes
// every creature it passes once and is struck itself where it lands. A broken chain drops the
// target where it is.
#pragma once
#include <deque>
#include <unordered_set>

#include "combat/SkillObj.h"
#include "common/EngineGlobals.h"
#include "common/Timer.h"
#include "display/MakeResponse.h"
#include "engine/CallbackObj.h"

class CLinkMake;

class CSkillObjPullFly : public CSkillObj, public IMakeResponse, public ITimerHandler {
public:
    CSkillObjPullFly() = default;

    using CSkillObj::Start;
    bool Start(const SActAttackData* pAttack, const CSkillHitRecord* pHit) override;
    // The chain's reports: 3 it has reached the target, 4 it broke. Non-zero: this is gone.
    int32_t OnMakeEnd(MakeEnd eKind, CCallbackObj* pMaker, int32_t x, int32_t y, int32_t lExtra) override;
    void OnTimer(int nTimerId) override;

protected:
    ~CSkillObjPullFly() override;

private:
    int32_t OnLinkReached();
    int32_t OnLinkBroken();
    void PullStep();
    void ThrowStart();
    void ThrowStep();
    // Every creature on the tile the thrown one has reached, each once a throw.
    void StrikeTile(const POINT& ptTile);
    // Ten points from the start to the end, the last the end itself.
    static std::deque<POINT> MakePath(const POINT& ptFrom, const POINT& ptTo);

    CLinkMake* m_pLink = nullptr;  // owned until the pull is done
    std::deque<POINT> m_lstPull;   // world points
    std::deque<POINT> m_lstThrow;
    std::unordered_set<int32_t> m_mapHit;  // UIDs struck by this throw
    POINT m_ptThrowFrom{0, 0};
    bool m_bPullBegun = false;  // the target's AI is held from then on
    bool* m_pGone = nullptr;    // set by the destructor, for a caller to see it went
    static constexpr int TIMER_PULL = 5;
    static constexpr int TIMER_PAUSE = 6;
    static constexpr int TIMER_THROW = 7;
    CTimer m_PullTimer{&g_pTimeAxis, this, TIMER_PULL};
    CTimer m_PauseTimer{&g_pTimeAxis, this, TIMER_PAUSE};
    CTimer m_ThrowTimer{&g_pTimeAxis, this, TIMER_THROW};
};
