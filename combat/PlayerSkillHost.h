// What a hero's skill part tells the hero manager: one more, or one fewer, hero on the map
// carries a player skill. The hero manager implements it and registers itself in
// g_pPlayerSkillHost when it is created; skills sit below the scene and cannot see it
// otherwise. Without a host nobody counts the holders.
#pragma once
#include <cstdint>

class IPlayerSkillHost {
public:
    virtual void AddPlayerSkill(int32_t lSkillID) = 0;
    virtual void RemovePlayerSkill(int32_t lSkillID) = 0;

protected:
    ~IPlayerSkillHost() = default;
};

// Never null: a do-nothing host until the hero manager registers, and again once it goes.
extern IPlayerSkillHost* g_pPlayerSkillHost;
IPlayerSkillHost* GetNullPlayerSkillHost();
