// The monsters' skill part: the skills of the monster's record in slots, cast when its AI
// tick asks, the first ready one in slot order. A cast keeps the part busy for the skill's
// Time; each skill waits out its own ColdTime, and a one-time skill leaves the part once cast.
#pragma once
#include <cstdint>
#include <vector>

#include "combat/SkillPart.h"
#include "common/FreeList.h"

class CSkillPartMonster : public ISkillPartMonster, public CSkillPart {
public:
    CSkillPartMonster() = default;

    bool Create(ICreature* pOwner, int32_t lArg1, int32_t lArg2) override;
    CrtPartType GetPartType() override { return CrtPartType::Skill; }
    ICreature* GetOwner() override { return m_pOwner; }
    void Forbid(bool bForbid) override { CountForbid(bForbid); }
    bool IsBusy() override { return m_lClock < m_lBusyUntil; }
    bool UseSkill() override;
    // By key; false for a key without a level, and in a story for a skill stories may not use.
    bool AddSkill(int32_t lKey) override;
    // The first slot of the key; false when there is none.
    bool RemoveSkill(int32_t lKey) override;

    void OnTimer(int nTimerId) override;

    const TFreeListVector<SActHitData>& GetSlots() const { return m_vecSlot; }

protected:
    ~CSkillPartMonster() override = default;

    TFreeListVector<SActHitData> m_vecSlot;  // a monster of every wave has one
};
