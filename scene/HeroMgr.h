// The hero manager: battle energy, hero heads and player skills.
#pragma once
#include <cstdint>
#include <unordered_map>

#include "combat/PlayerSkillHost.h"

class CHeroMgr : public IPlayerSkillHost {
public:
    CHeroMgr();
    ~CHeroMgr();
    bool Init();

    // One more, or one fewer, hero on the map carrying the player skill.
    void AddPlayerSkill(int32_t lSkillID) override;
    void RemovePlayerSkill(int32_t lSkillID) override;
    // The heroes carrying it.
    int32_t GetPlayerSkillNum(int32_t lSkillID) const;

private:
    IPlayerSkillHost* m_pPrevSkillHost = nullptr;
    std::unordered_map<int32_t, int32_t> m_mapPlayerSkillNum;
};

extern CHeroMgr* g_pHeroMgr;
