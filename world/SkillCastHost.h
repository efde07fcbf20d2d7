// What things ask the skill manager to cast: a gate's sword casts the player's map skill when
// an enemy reaches the gate. The skill manager implements it and registers itself when it
// starts; things sit below combat and cannot see the skills otherwise. Without a host nothing
// is cast.
#pragma once
#include <cstdint>

#include "platform/win/WinTypes.h"
#include "world/CrtPropValue.h"

class ISkillCastHost {
public:
    // The skill of that key cast as the player casts it, from the gate monster's UID on the
    // tile; false when there is no such skill or the cast is refused. The cast may delete the
    // gate monster.
    virtual bool CastPlayerSkill(int32_t lSkillKey, int32_t lGateUID, CrtCamp eCamp, const POINT& ptTile) = 0;

protected:
    ~ISkillCastHost() = default;
};

// Never null: a do-nothing host until the skill manager registers, and again once it goes.
extern ISkillCastHost* g_pSkillCastHost;
ISkillCastHost* GetNullSkillCastHost();
