// The monsters' AI part: every 10 ms of the world axis, when the skill part is neither busy
// nor casting, the monster keeps walking in its advance direction, unless something forbids
// it. Forbids are counted; the first stops the monster on its tile.
#pragma once
#include <cstdint>

#include "common/EngineGlobals.h"
#include "common/Timer.h"
#include "world/AIPart.h"

struct ST_MonsterInfo;

class CAIPartMonster : public CAIPart {
public:
    void OnPartsReady() override;
    bool Create(ICreature* pOwner, int32_t lArg1, int32_t lArg2) override;
    void Forbid(bool bForbid) override;
    void OnTimer(int nTimerId) override;

    int32_t GetDir() const { return m_lDir; }
    int32_t GetForbidCount() const { return m_lForbid; }
    CAIObj* GetAIObj() const { return m_pAIObj; }

protected:
    static constexpr int TIMER_TICK = 0;
    static constexpr int TICK_MS = 10;

    ~CAIPartMonster() override;

    // Null when the owner has no record.
    const ST_MonsterInfo* GetMonsterInfo() const;
    void Tick();

    ISkillPartMonster* m_pSkillPart = nullptr;
    CAIObj* m_pAIObj = nullptr;
    int32_t m_lDir = -1;
    int32_t m_lForbid = 0;

private:
    CTimer m_TickTimer{&g_pTimeAxis, this, TIMER_TICK};
};
